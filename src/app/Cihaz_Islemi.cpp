#include "app/Cihaz_Islemi.h"

#include "device/MDevice_Lib.h"
#include "utility/Timing.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QGuiApplication>
#include <QTextStream>
#include <array>
#include <exception>

namespace {

using TDenetim = TCihazIslemiKurali::TDenetim;
using TBekletme = TCihazIslemiKurali::TBekletme;

TCihazIslemiKurali kural(bool paneller, TDenetim denetim, bool tum_islem, TBekletme bekletme,
                         const QString& mesaj, int bekleme)
{
    TCihazIslemiKurali k;
    k.Paneller_Kapali = paneller;
    k.Denetim = denetim;
    k.Tum_Islem_Kum_Saati = tum_islem;
    k.Bekletme = bekletme;
    k.Hata_Mesaji = mesaj;
    k.Birakma_Oncesi_Bekleme = bekleme;
    return k;
}

// Runs one step of the clean-up; a failing step must not keep the others from
// running, and a destructor must not throw.
template <class F> void adim(F&& f) noexcept
{
    try {
        f();
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Device operation clean-up failed: " << e.what() << Qt::endl;
    } catch (...) {
        QTextStream(stderr) << "Device operation clean-up failed" << Qt::endl;
    }
}

} // namespace

const TCihazIslemiKurali& Cihaz_Islemi_Kurali(TCihazIslemiTuru Tur)
{
    static const std::array<TCihazIslemiKurali, 13> kurallar = {
        // PlayList_Gonder
        kural(true, TDenetim::Imlecsiz, false, TBekletme::Her_Zaman_Birak,
              QStringLiteral("Hata: PlayList gönderilemedi!"), 0),
        // TimeList_Gonder
        kural(true, TDenetim::Imlecsiz, false, TBekletme::Her_Zaman_Birak,
              QStringLiteral("Hata: TimeList gönderilemedi!"), 0),
        // Dosya_Yukle
        kural(true, TDenetim::Imlecli, false, TBekletme::Tutulduysa_Birak,
              QStringLiteral("Hata: Dosyalar gönderilemedi!"), 500),
        // Dosya_Sil
        kural(true, TDenetim::Imlecli, false, TBekletme::Tutulduysa_Birak,
              QStringLiteral("Cihazdaki dosyalar yüklenemedi!"), 500),
        // Dosya_Listele
        kural(true, TDenetim::Imlecsiz, false, TBekletme::Yok,
              QStringLiteral("Cihazdaki dosyalar yüklenemedi!"), 0),
        // Disk_Bilgisi
        kural(true, TDenetim::Imlecli, false, TBekletme::Her_Zaman_Birak, {}, 500),
        // Durdur
        kural(true, TDenetim::Imlecli, false, TBekletme::Yok, {}, 0),
        // Duraklat
        kural(true, TDenetim::Imlecsiz, true, TBekletme::Yok, {}, 0),
        // Ses_Ac_Kapa
        kural(true, TDenetim::Imlecsiz_Kayitli_Cihazla, true, TBekletme::Yok, {}, 0),
        // The relay, a play and a step through the play list send one command without a check,
        // but their reply waits run the window's events as well: the panels go off so that no
        // click starts a second command that the library would refuse meanwhile.
        // Role: its two messages depend on the direction; the caller names them.
        kural(true, TDenetim::Yok, true, TBekletme::Yok, {}, 0),
        // Dosya_Yurut
        kural(true, TDenetim::Yok, false, TBekletme::Yok, QStringLiteral("Dosya yürütülemiyor!"),
              0),
        // Gezinti
        kural(true, TDenetim::Yok, false, TBekletme::Yok, {}, 0),
        // Ses_Seviyesi: sent by the slider's timers, which no panel holds back; a send refused
        // while another command runs is dropped as any failed one is.
        kural(false, TDenetim::Yok, false, TBekletme::Yok, {}, 0),
    };
    return kurallar.at(static_cast<size_t>(Tur));
}

TCihazIslemi::TCihazIslemi(TCihazPenceresi& Pencere, TCihazIslemiTuru Tur)
    : FPencere(Pencere), FKural(Cihaz_Islemi_Kurali(Tur))
{
    if (FKural.Paneller_Kapali)
        FPencere.SetForm(false);
    if (FKural.Tum_Islem_Kum_Saati)
        kEkran::Kum_Saati();
}

TCihazIslemi::~TCihazIslemi()
{
    adim([&] { Birak(); });
    adim([] { kEkran::Normal_Imlec(); });
    if (FKural.Paneller_Kapali)
        adim([&] { FPencere.SetForm(true); });
}

bool TCihazIslemi::Denetle(bool Kayitli_Cihaz_Var)
{
    if (FKural.Bekletme == TBekletme::Her_Zaman_Birak)
        FBirak = true;
    switch (FKural.Denetim) {
    case TDenetim::Yok:
        return true;
    case TDenetim::Imlecsiz:
        return FPencere.DeviceControl(false);
    case TDenetim::Imlecli:
        return FPencere.DeviceControl(true);
    case TDenetim::Imlecsiz_Kayitli_Cihazla:
        return Kayitli_Cihaz_Var && FPencere.DeviceControl(false);
    }
    return false;
}

bool TCihazIslemi::Beklet()
{
    if (FKural.Bekletme == TBekletme::Yok)
        return true;
    FBirak = true;
    return FPencere.WaitPlay(true);
}

bool TCihazIslemi::Birak()
{
    if (!FBirak)
        return true;
    FBirak = false;
    // The wait ends early only by an exception of an event inside it; the release goes all the
    // same.
    if (FKural.Birakma_Oncesi_Bekleme > 0)
        kZaman::Bekle(quint32(FKural.Birakma_Oncesi_Bekleme));
    return FPencere.WaitPlay(false);
}

void TCihazIslemi::Basarisiz(quint8 Kod, const QStringList& Ayrinti)
{
    if (!FKural.Hata_Mesaji.isEmpty())
        Basarisiz(FKural.Hata_Mesaji, Kod, Ayrinti);
}

void TCihazIslemi::Basarisiz(const QString& Mesaj, quint8 Kod, const QStringList& Ayrinti)
{
    const QStringList satirlar{Cihaz_Hata_Mesaji(Mesaj, Kod, FPencere.Komut_Uygulanmis_Olabilir())};
    FPencere.Hata((satirlar + Ayrinti).join(QLatin1Char('\n')));
}

void TCihazPenceresi::Hata(const QString& Mesaj)
{
    kMesaj::Mesaj(nullptr, Mesaj, QGuiApplication::applicationDisplayName(), kMesaj::MB_ICONERROR);
}

QString Cihaz_Hata_Mesaji(const QString& Ilk_Satir, quint8 Kod, bool Uygulanmis_Olabilir)
{
    const QString Neden = Cihaz_Hata_Nedeni(Kod, Uygulanmis_Olabilir);
    return Neden.isEmpty() ? Ilk_Satir : Ilk_Satir + QLatin1Char('\n') + Neden;
}

QString Baglanti_Hatasi(quint8 Kod)
{
    // A check the library refused because another command still runs never reached the
    // device, which may well be there: it is not a lost connection.
    if (Kod == TMDeviceLib::Hat_Mesgul)
        return Cihaz_Hata_Mesaji(QStringLiteral("İşlem başlatılamadı!"), Kod);
    return Cihaz_Hata_Mesaji(QStringLiteral("Cihaz ile bağlantı kurulamıyor!"), Kod);
}

QString Cihaz_Hata_Nedeni(quint8 Kod, bool Uygulanmis_Olabilir)
{
    if (Kod == 8 && Uygulanmis_Olabilir)
        return QStringLiteral("Bağlantı yanıt gelmeden kesildi. Cihaz komutu uygulamış olabilir; "
                              "durumunu kontrol edin.");
    return Cihaz_Hata_Nedeni(Kod);
}

QString Cihaz_Hata_Nedeni(quint8 Kod)
{
    switch (Kod) {
    case 0:
        // No code from the device, yet the work failed: it was stopped on the way, or a reply
        // lacked what the command reads. The operator still hears that it did not finish.
        return QStringLiteral("İşlem tamamlanamadı; cihaz bir hata kodu bildirmedi.");
    case 3:
        return QStringLiteral("Cihaz yanıt vermedi.");
    case 5:
        return QStringLiteral("Cihaza bağlanılamadı.");
    case 6:
        return QStringLiteral("Cihazın yanıtı bozuk geldi.");
    case 8:
        return QStringLiteral("Bağlantı yanıt gelmeden kesildi.");
    case TMDeviceLib::Ad_Sigmiyor:
        return QStringLiteral(
            "Bir dosya adı cihazın ad alanına sığmıyor; hiçbir şey gönderilmedi.");
    case TMDeviceLib::Dosya_Okunamadi:
        return QStringLiteral("Bilgisayardaki dosya boş ya da okunamıyor; cihaza gönderilmedi.");
    case TMDeviceLib::Hat_Mesgul:
        return QStringLiteral("Cihaz başka bir işlemi sürdürüyor; o bitince yeniden deneyin.");
    default:
        return QStringLiteral("Cihaz komutu reddetti (kod %1).").arg(Kod);
    }
}
