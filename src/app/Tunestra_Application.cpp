#include "app/Tunestra_Application.h"

#include "device/Devices_Lib.h"
#include "utility/Qt_Turkcesi.h"

#include <QTextStream>
#include <exception>

TTunestraApplication::TTunestraApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    QString yer;
    if (!Qt_Turkcesini_Yukle(*this, &yer))
        QTextStream(stderr) << "Tunestra: Qt's Turkish translation is not in " << yer
                            << "; its dialogs stay in English" << Qt::endl;
}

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
