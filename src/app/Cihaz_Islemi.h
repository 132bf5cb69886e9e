#pragma once

#include <QString>
#include <QStringList>

// What a device operation needs of the window that runs it.
class TCihazPenceresi
{
public:
    virtual ~TCihazPenceresi() = default;
    // Enables or disables the panels from which another operation could start.
    virtual void SetForm(bool AEnable) = 0;
    // Presence check of the current device; shows its own message on failure.
    virtual bool DeviceControl(bool KumSaati) = 0;
    // Asks the device to hold playback (true) or to release it (false).
    virtual bool WaitPlay(bool AWait) = 0;
    // A warning of the window.
    virtual void Uyari(const QString& Mesaj) = 0;
    // A device operation that failed: the same box with the error icon, so that a failure
    // never looks like a notice.
    virtual void Hata(const QString& Mesaj);
    // The last device command changes the device and its connection ended
    // before the reply: the device may have carried it out.
    virtual bool Komut_Uygulanmis_Olabilir() const { return false; }
};

// The window's device operations. They follow one pattern and differ only in
// the choices of their rule (TCihazIslemiKurali).
enum class TCihazIslemiTuru
{
    PlayList_Gonder,
    TimeList_Gonder,
    Dosya_Yukle,
    Dosya_Sil,
    Dosya_Listele,
    Disk_Bilgisi,
    Durdur,
    Duraklat,
    Ses_Ac_Kapa,
    Role,
    Dosya_Yurut,
    Gezinti,
    Ses_Seviyesi
};

struct TCihazIslemiKurali
{
    enum class TDenetim
    {
        Yok,
        Imlecsiz,
        Imlecli,
        // Only asked when a device is configured; the operation is skipped otherwise.
        Imlecsiz_Kayitli_Cihazla
    };
    enum class TBekletme
    {
        Yok,
        // Hold before the transfer; the release goes out also after a failed check.
        Her_Zaman_Birak,
        // The release goes out only when the hold was asked for.
        Tutulduysa_Birak
    };

    bool Paneller_Kapali = false;
    TDenetim Denetim = TDenetim::Yok;
    // The busy cursor stays on from the start to the end of the operation.
    bool Tum_Islem_Kum_Saati = false;
    TBekletme Bekletme = TBekletme::Yok;
    // What the operation shows when its device work failed; empty for nothing.
    QString Hata_Mesaji;
    // A wait, with events running, before the release.
    int Birakma_Oncesi_Bekleme = 0;
};

const TCihazIslemiKurali& Cihaz_Islemi_Kurali(TCihazIslemiTuru Tur);

// Why a device command failed, in the operator's words, from the command library's result
// code (its ResponseCmd). It is asked only after a failure, so 0 names a reply that said all
// went well but lacked what the command needed.
QString Cihaz_Hata_Nedeni(quint8 Kod);
// The same, for a command that changes the device when Uygulanmis_Olabilir says
// that it may have been carried out before the connection ended (code 8).
QString Cihaz_Hata_Nedeni(quint8 Kod, bool Uygulanmis_Olabilir);
// A failure's message: its first line, and under it why (Cihaz_Hata_Nedeni).
QString Cihaz_Hata_Mesaji(const QString& Ilk_Satir, quint8 Kod, bool Uygulanmis_Olabilir = false);
// What a failed presence check says, with why it failed; a check refused because another
// command still runs says so instead of calling the device unreachable.
QString Baglanti_Hatasi(quint8 Kod);

// One running device operation. Whatever happens inside it (a refused
// command, a device that is not there, an exception of the database or the
// link), leaving its scope sends the release when its rule asks for one,
// restores the normal cursor and enables the panels again.
class TCihazIslemi
{
public:
    TCihazIslemi(TCihazPenceresi& Pencere, TCihazIslemiTuru Tur);
    ~TCihazIslemi();
    TCihazIslemi(const TCihazIslemi&) = delete;
    TCihazIslemi& operator=(const TCihazIslemi&) = delete;

    // The presence check of the rule; true when the rule has none. With
    // Kayitli_Cihaz_Var false an operation that needs a configured device is
    // refused without asking the device.
    bool Denetle(bool Kayitli_Cihaz_Var = true);
    // Asks the device to hold playback; the release follows at the end.
    bool Beklet();
    // The release, now: after the rule's wait, when the hold was asked for; the end then
    // sends none. True when the device took it or nothing was held.
    bool Birak();
    // Shows the rule's failure message, if it has one, with the reason for the command
    // library's result code Kod (its ResponseCmd) under it and then the lines of Ayrinti.
    void Basarisiz(quint8 Kod = 0, const QStringList& Ayrinti = {});
    // The same for an operation whose message depends on what it was asked to do.
    void Basarisiz(const QString& Mesaj, quint8 Kod, const QStringList& Ayrinti = {});

private:
    TCihazPenceresi& FPencere;
    const TCihazIslemiKurali& FKural;
    bool FBirak = false;
};
