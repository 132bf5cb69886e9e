#include "app/Program.h"

#include "app/Form_Main.h"
#include "app/Sifre.h"
#include "data/widgets/DB_Settings.h"
#include "data/widgets/Main_Class.h"
#include "utility/kSistem.h"
#include "utility/widgets/kMesaj.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTextStream>
#include <exception>
#include <memory>

namespace {

void hata_yaz(const QString& Metin)
{
    QTextStream(stderr) << "Tunestra: " << Metin << Qt::endl;
}

} // namespace

int Programi_Calistir(const TProgramAyarlari& Ayarlar)
{
    // A second copy ends before it opens anything: the first copy's database is not read,
    // not offered for a new location and not locked while it saves.
    if (kSistem::Programin_Baska_Kopyasi_Calisiyormu(Ayarlar.Program_Adi, false, false) ==
        kSistem::Zaten_Var)
        return 0; // another copy runs: end silently

    // The model loads everything stored before anything else happens.
    std::unique_ptr<TMainClass> model;
    try {
        model = std::make_unique<TMainClass>();
        MainClass = model.get();
        if (!model->Baslat()) {
            hata_yaz(QStringLiteral("no database at %1").arg(model->DB.DB_File()));
            // The operator learns where it was looked for before being asked for a place.
            kMesaj::Mesaj(QVariantList{QStringLiteral("Veritabanı bulunamadı:"),
                                       model->DB.DB_File(), QString(),
                                       QStringLiteral("Veritabanının yerini seçiniz.")},
                          QLatin1Char('\r'), kMesaj::TMsgDlgType::mtWarning);
            const auto sonuc = TFormDBSettings::SetDBLocation(model->DB, nullptr);
            // A stored location is used by the next start; anything else leaves the
            // program without a database.
            return sonuc == TFormDBSettings::Kaydedildi ? 0 : 1;
        }
    } catch (const std::exception& e) {
        const QString neden = QString::fromLocal8Bit(e.what());
        hata_yaz(QStringLiteral("the database could not be opened: %1").arg(neden));
        kMesaj::Mesaj(QVariantList{QStringLiteral("Veritabanı açılamadı!"), QString(), neden},
                      QLatin1Char('\r'), kMesaj::TMsgDlgType::mtError);
        return 2;
    }
    const auto model_birak = qScopeGuard([] { MainClass = nullptr; });

    TSifre Sifre;
    Sifre.Yukle();

    QCoreApplication::setApplicationName(Ayarlar.Program_Adi);
    if (!Sifre.Sifre_Sor(nullptr))
        return 0;

    const bool eski = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto geri_al = qScopeGuard([eski] { QGuiApplication::setQuitOnLastWindowClosed(eski); });
    TFormMain FormMain(*model);
    QObject::connect(&FormMain, &TFormMain::Kapandi, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
