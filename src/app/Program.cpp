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
#include <malloc.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void hata_yaz(const QString& Metin)
{
    QTextStream(stderr) << "Tunestra: " << Metin << Qt::endl;
}

} // namespace

void Bellegi_Hazirla()
{
    // A mark for huge pages stays with the part of the heap's mapping that exists when it
    // is set; a later growth of the heap is a mapping of its own, without it. So the heap is
    // made to reserve room for the whole model first: space reserved is not memory taken,
    // only what is touched is, and it is never given back piecemeal, which would shrink the
    // marked part.
    constexpr size_t kAyrilan = size_t(256) << 20;
    mallopt(M_TRIM_THRESHOLD, int(kAyrilan * 2));
    mallopt(M_TOP_PAD, int(kAyrilan));
    // Blocks below the size that would be mapped apart come from the heap: taken until one
    // makes it grow, by the reserve.
    const auto bas = reinterpret_cast<quintptr>(::sbrk(0));
    std::vector<std::unique_ptr<char[]>> bloklar;
    while (reinterpret_cast<quintptr>(::sbrk(0)) - bas < kAyrilan / 2 && bloklar.size() < 64)
        bloklar.push_back(std::make_unique_for_overwrite<char[]>(120 << 10));
    const auto son = reinterpret_cast<quintptr>(::sbrk(0));
    if (son > bas)
        ::madvise(reinterpret_cast<void*>(bas), son - bas, MADV_HUGEPAGE);
}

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
