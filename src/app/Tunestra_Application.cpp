#include "app/Tunestra_Application.h"

#include "device/Devices_Lib.h"

#include <exception>

TTunestraApplication::TTunestraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTunestraApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& e) {
        TDevicesLib::___Exception(Receiver, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TDevicesLib::___Exception(Receiver, QStringLiteral("unknown exception"));
    }
    return false;
}
