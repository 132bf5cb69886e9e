// The network tool by itself: finds, configures and pings devices. When the
// operator picks a device (double click) the tool prints its address and
// listening port, the way the main program's device pick reads them.

#include "controls/KvnListView.h"
#include "controls/Number_Edit.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "utility/Qt_Turkcesi.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tunestra-network-tool"));
    // The input and confirmation dialogs use Qt's standard buttons.
    QString yer;
    if (!Qt_Turkcesini_Yukle(app, &yer))
        QTextStream(stderr) << "tunestra-network-tool: Qt's Turkish translation is not in " << yer
                            << "; its dialogs stay in English" << Qt::endl;
    TNetworkAraci arac;
    TFormNetworkMain& form = arac.Form();
    form.Kapanis_Bekleme_Ms = 0;
    QObject::connect(&form, &TFormNetworkMain::Arama_Bitti, [](int Count) {
        std::printf("ARAMA BITTI %d\n", Count);
        std::fflush(stdout);
    });
    const int result = form.exec();
    if (result == TFormNetworkMain::kSecimSonucu) {
        if (form.Board_List()->Count() == 0) {
            std::printf("SECIM YOK\n");
        } else {
            std::printf("SECILDI %lld.%lld.%lld.%lld %lld\n", form.IP_Adr(1)->Value(),
                        form.IP_Adr(2)->Value(), form.IP_Adr(3)->Value(), form.IP_Adr(4)->Value(),
                        form.Dinleme_Portu()->Value());
        }
        std::fflush(stdout);
    }
    return 0;
}
