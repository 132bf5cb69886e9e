#include "app/Tunestra_Application.h"

#include "device/Devices_Lib.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <exception>

TTunestraApplication::TTunestraApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    QString yer;
    if (!Qt_Turkcesini_Yukle(*this, &yer))
        QTextStream(stderr) << "Tunestra: Qt's Turkish translation is not in " << yer
                            << "; its dialogs stay in English" << Qt::endl;
}

QTranslator* Qt_Turkcesini_Yukle(QCoreApplication& App, QString* Aranan_Yer)
{
    const QString yer = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (Aranan_Yer)
        *Aranan_Yer = yer;
    auto* cevirmen = new QTranslator(&App);
    if (!cevirmen->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                        QStringLiteral("_"), yer)) {
        delete cevirmen;
        return nullptr;
    }
    QCoreApplication::installTranslator(cevirmen);
    return cevirmen;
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
