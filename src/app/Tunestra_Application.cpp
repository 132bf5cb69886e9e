#include "app/Tunestra_Application.h"

#include "device/Devices_Lib.h"
#include "utility/Qt_Turkcesi.h"

#include <QTextStream>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The card's file list, tens of thousands of rows in the model and in the window, is
// loaded and shown again after changes on the card. Memory handed back to the system
// between two such fills has to be taken again page by page by the next one, which costs
// more than the fill's own work: freed memory stays with the program for its next use.
void Bosalan_Bellegi_Tut()
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace

TTunestraApplication::TTunestraApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Bosalan_Bellegi_Tut();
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
