#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The time-synchronisation helper's work, free of its main(): reading its
// switches and switching the system's network time synchronisation through
// "timedatectl set-ntp". Every text here reaches the operator, so it is Turkish.
namespace kZamanEsitleme {

// The helper's exit codes; the main window only tells success from failure, the
// text on the error output says why.
enum TCikisKodu : int
{
    Basarili = 0,
    Hatali_Kullanim = 2,
    Arac_Yok = 3,
    Arac_Reddetti = 4,
    Arac_Yanit_Vermedi = 5,
};

struct TKomut
{
    bool Kur = false;             // "/install": synchronisation on; "/uninstall": off
    bool Sessiz = false;          // "/silent": the helper asks nothing of its own
    bool Otomatik_Baslat = false; // "/autostart": kept on across restarts
};

// The switches as the main window passes them ("/install /silent /autostart" or
// "/uninstall /silent"), case-insensitive, "-" accepted for "/". Exactly one of
// install and uninstall; anything unknown is refused with the reason in Hata.
std::optional<TKomut> Anahtarlari_Coz(const QStringList& Anahtarlar, QString& Hata);

// How to use the helper, for a refused command line.
QString Kullanim();

struct TSonuc
{
    int Kod = Basarili;
    QString Hata; // empty on success
};

// Runs "timedatectl set-ntp true|false" (found on PATH, started with an
// argument list) and waits at most Zaman_Asimi_ms for it; the system's own
// authorisation may ask the user meanwhile.
TSonuc Ntp_Ayarla(bool Acik, int Zaman_Asimi_ms = 120000);

// The whole helper: switches in, exit code out, the reason of a failure
// written to Hata_Cikisi.
int Calistir(const QStringList& Anahtarlar, QString& Hata_Cikisi);

} // namespace kZamanEsitleme
