#pragma once

#include "utility/DateTime.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QLockFile;
class QThread;

// Processes, files, folders and the machine. Message boxes and the web link need the GUI
// and live in utility/widgets/kSistem_Gui.h, in the same namespace.
namespace kSistem {

class ESistemError : public std::runtime_error
{
public:
    ESistemError(const QString& Message, int Code = 0);
    int Code() const { return FCode; }

private:
    int FCode;
};

// --- single instance ------------------------------------------------------------------------

// The code the check reports when another holder of the name is alive.
inline constexpr quint32 Zaten_Var = 183;

// The lock file that stands for a program name (in the user's runtime folder).
QString Kilit_Dosyasi(const QString& Program_Adi);
// Takes the name's lock for the rest of the process's life: 0 when it was free (a lock left by
// a process that no longer runs is recovered), Zaten_Var when a live process holds it. The
// same process asking twice also gets Zaten_Var, as it already holds the lock.
quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi);
// The same check, also giving the lock this process holds for the name: set when the check
// took it now or had taken it before, null when another process holds it. The lock stays
// owned by this module until the process ends.
quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi, QLockFile*& MutexHandle);

// --- processes ------------------------------------------------------------------------------

// Failure code of Program_Calistir when the program crashed or the wait itself failed.
inline constexpr quint32 Bekleme_Hatasi = 0xFFFFFFFFu;

// Starts a program with an argument list (never through a shell) in the program's own
// folder. With Calismasi_Bitene_Kadar_Bekle it waits in a local event loop and returns the
// exit code; 0 only when the program exited normally with code 0. Without waiting, 0 once
// started. Raises ESistemError when the program cannot be started.
quint32 Program_Calistir(const QString& Program_Adi, bool Calismasi_Bitene_Kadar_Bekle,
                         const QStringList& Parametreler = {}, int Pencere_Gorunum_Sekli = 0);

// A program by name: the program's own folder first, then the system's search path. Empty
// when none is found.
QString Programi_Bul(const QString& Program_Adi, const QStringList& Arama_Yollari = {});

// The desktop tools that stand in for the system's network and firewall settings.
enum class TSistemAraci
{
    Ag_Ayarlari,
    Guvenlik_Duvari
};
// Starts the first installed tool of the kind, detached and with the user's own rights; false
// when none is installed (the caller tells the operator). Arama_Yollari replaces the system's
// search path, for tests.
bool Sistem_Araci_Calistir(TSistemAraci Arac, const QStringList& Arama_Yollari = {});

// --- freeing --------------------------------------------------------------------------------

// Frees and empties the owner; a destructor that throws is contained (false), so clean-up
// code can go on with the next object.
template <typename T> bool FreeAndNilSafe(std::unique_ptr<T>& Obj)
{
    // Deleted by hand: the standard deleter is noexcept and would end the program instead.
    T* taken = Obj.release();
    try {
        delete taken;
    } catch (...) {
        return false;
    }
    return true;
}

template <typename T> bool FreeAndNilSafe(QPointer<T>& Obj)
{
    T* taken = Obj.data();
    Obj.clear();
    try {
        delete taken;
    } catch (...) {
        return false;
    }
    return true;
}

// Asks the thread to stop without waiting for it, and lets pending events run once.
void Thread_Safe_Terminate(QThread* AThread);

// --- files and folders ----------------------------------------------------------------------

// Size in bytes; 0 for a missing file or a folder.
qint64 FileSize(const QString& Dosya);
bool IsDirectory(const QString& Dosya);
bool Dizin_Olustur(const QString& Klasor);

// Deletes a folder with everything in it; true when it is gone.
bool Dizin_Sil(const QString& Klasor);
// A new GUID as text ("{xxxxxxxx-...}").
QString NewGuid();

// "/" appended unless empty or already there.
QString Slash_Ekle(const QString& S);
// The folder part of the trimmed name with a trailing "/"; empty for a bare name.
QString ExtractFilePath(const QString& FileName);
// The last extension without its dot ("wav" for "a/b.c.wav").
QString ExtractFileExtNoName(const QString& FileName);
// The name without folder and without its last extension ("a.b.a" for "x/a.b.a.b").
QString ExtractFileNameNoExt(const QString& FileName);
// Dosya with the extension Ext (Dosya's own when Ext is blank); with Numaralandir "_0", "_1",
// ... goes before the extension until the name is free.
QString Dosya_Adi_Ayarla(const QString& Dosya, const QString& Ext, bool Numaralandir);

// Copies a file under the exact names given. An existing destination is replaced only when
// FailIfExists is false, and only once the new copy is complete, so a failed copy leaves it.
bool CopyFile(const QString& SourceFile, const QString& DestFile, bool FailIfExists);
// Moves a file; an existing destination is replaced unless FailIfExists.
bool MoveFile(const QString& SourceFile, const QString& DestFile, bool FailIfExists);

// --- file search and file times ---------------------------------------------------------------

// Kinds of directory entry, as bits of one byte. The system's own notions stand behind them:
// read-only is a file the user may not write, hidden a name that begins with ".", a system
// file anything that is neither a regular file, a folder nor a link (devices, pipes, sockets),
// archive a regular file. Nothing is a volume label here.
enum TFindTypeBit : quint8
{
    ftReadOnly = 1,
    ftHidden = 2,
    ftSysFile = 4,
    ftVolumeID = 8,
    ftDirectory = 16,
    ftArchive = 32,
    ftSymLink = 64,
    ftAnyFile = 128,
};
using TFindType = quint8;
// Every kind but the volume label: what a look-up of one name asks for.
inline constexpr TFindType ftHerTur =
    ftReadOnly | ftHidden | ftSysFile | ftDirectory | ftArchive | ftSymLink | ftAnyFile;

// One entry found. Each time stamp is split into its date (time of day 0) and its time of
// day (on day 0) and is in UTC, as the file system keeps it. Where the file system does not
// record a creation time, the last status change stands in for it.
struct TFindRecord
{
    TFindType Dosya_Tipi = 0;
    TDateTime Olusturma_Tarihi;
    TDateTime Olusturma_Saati;
    TDateTime Erisim_Tarihi;
    TDateTime Erisim_Saati;
    TDateTime Degistirme_Tarihi;
    TDateTime Degistirme_Saati;
    qint64 Dosya_Boyu = 0;
    quint32 Ayrilmis0 = 0; // reserved, always 0 here
    quint32 Ayrilmis1 = 0; // reserved, always 0 here
    QString Dosya_Klasoru; // the searched folder, ending in "/"
    QString Dosya_Adi;
    QString Onceki_Dosya_Adi; // a short alias; this file system has none, so always empty
};
using TFindList = std::vector<TFindRecord>;

// The kinds of one entry (without ftAnyFile).
TFindType Dosya_Tipi(const QString& Dosya);

// Lists the entries that match Yol: a folder with a last part that may hold "*" and "?"
// ("*.*" is every entry, as is a blank Yol, which searches the current folder). Every other
// character matches only itself, so a name is found exactly as written. "." and ".." are
// never listed. An entry is taken when one of its kinds is wanted, or when ftAnyFile is. True
// when anything was found; with no wanted kind nothing is searched.
bool Dosya_Ara(const QString& Yol, TFindType Aranan_Tipler, TFindList& Bulunanlar);
// The same, taking an empty AramaTipi as ftAnyFile and skipping every entry that has any kind
// of Istenmeyenler.
bool Dosya_Ara(const QString& Yol, TFindType AramaTipi, TFindType Istenmeyenler,
               TFindList& Bulunanlar);
// The record of one file or folder, by its name as it stands ("*" and "?" included); false
// when there is none.
bool Dosya_Bilgisi(const QString& Dosya, TFindRecord& Dosya_Bilgisi);

// The file's size in the largest unit it reaches, e.g. "1,50 KB"; "0,00 Bytes" when the
// file is missing.
QString FileSizeString(const QString& Dosya);
// The number text and unit of a byte count, as FileSizeString writes it.
QString Boyut_Metni(double Bayt);

// Copies in blocks of 1 MiB into a new file beside the destination, which replaces the
// destination only once complete: a failed copy never leaves half a file under its name.
// False when the source is missing or a read or write fails.
bool Dosya_Kopyala(const QString& Kaynak, const QString& Hedef);

// The last write of a file, in UTC as the file system keeps it; the zero date when the file
// is missing.
TDateTime Get_File_Time(const QString& Dosya);
// Sets the file's last access and last write to a local date and time (turned into the file
// system's time). The creation time cannot be set on this system and stays. False when the
// file is missing or the times cannot be set.
bool Dosya_Zamanini_Degistir(const QString& Dosya, const TDateTime& Tarih_Saat);
// A local date and time as seconds and nanoseconds since 1970 in UTC; nothing for a local
// time that does not exist or lies outside the system's range.
bool Yerel_Zamani_Cevir(const TDateTime& Yerel, qint64& Saniye, qint64& Nano_Saniye);

// The user's temporary folder; the text form ends in "/".
bool Sistem_Temp_Klasoru(QString& TempDir);
QString Sistem_Temp_Klasoru();
// The folder of the system's programs (where tools such as the decoder are installed).
bool Sistem_Klasoru(QString& SysDir);
QString Sistem_Klasoru();
// The executable's folder with a trailing "/".
QString GetApplicationDirectory();

// --- desktop folders and shortcuts ------------------------------------------------------------

// The user's folders that shortcuts and documents go into, in the desktop's own places.
enum TSistemKabuguKlasorTipi
{
    ktAdminTools,
    ktAppData,
    ktCache,
    KtCDBurning,
    ktCookies,
    ktDesktop,
    ktFavorites,
    ktFonts,
    ktHistory,
    ktLocalAppData,
    ktLocalSettings,
    ktMyMusic,
    ktMyPictures,
    ktMyVideo,
    ktNetHood,
    ktPersonal,
    ktPrintHood,
    ktPrograms,
    ktRecent,
    ktSendTo,
    ktStartMenu,
    ktStartup,
    ktTemplates,
    ktQuickLaunch,
};
// The folder of a kind, without a trailing "/"; empty for a kind the desktop has no folder
// for (burning, cookies, favourites, history, network and printer places, send-to, quick
// launch). Programs and the start menu are the user's application entries; start-up is the
// autostart folder.
QString Shell_Paths(TSistemKabuguKlasorTipi Tip);

// The text of a desktop entry that starts Hedef with Parametreler in Baslama_Yeri, shown as
// Kisayol_Adi. Every argument is quoted as the entry format asks, so nothing in a name or an
// argument is read as a field code or splits into two arguments.
QString Kisa_Yol_Metni(const QString& Hedef, const QStringList& Parametreler,
                       const QString& Baslama_Yeri, const QString& Kisayol_Adi);
// Writes that entry as "<Kisayol_Adi>.desktop" into Kisayol_Klasoru (made when missing),
// replacing an entry of the same name in one step. A name that holds "/" or is "." or ".."
// is refused. False when it cannot be written.
bool Kisa_Yol_Olustur(const QString& Hedef, const QStringList& Parametreler,
                      const QString& Baslama_Yeri, const QString& Kisayol_Klasoru,
                      const QString& Kisayol_Adi);
// The same in the folder of each kind; true when every kind has a folder and got its entry.
bool Kisa_Yol_Olustur(const QString& Hedef, const QStringList& Parametreler,
                      const QString& Baslama_Yeri, const QList<TSistemKabuguKlasorTipi>& Klasorler,
                      const QString& Kisayol_Adi);

// --- the machine ----------------------------------------------------------------------------

QString Bilgisayar_Adi();
QString GetOSName();

struct TBellekDurumu
{
    double Kapasite = 0;
    double Kullanilan = 0;
    double Bos = 0;
    QString Kapasite_Str;
    QString Kullanilan_Str;
    QString Bos_Str;
    int Length = 64;
    double Toplam_Sayfa_Dosyasi = 0;
    double Bos_Sayfa_Dosyasi = 0;
    double Toplam_Sanal_Bellek = 0;
    double Bos_Sanal_Bellek = 0;
};
TBellekDurumu Bellek_Durumu();
// A byte count in the largest of GB, MB and KB it exceeds, whole, e.g. "3 GB", "512 Byte(s)".
QString Bellek_Metni(double Bayt);

// The names of the size units in steps of 1024, and the largest that a count reaches.
QString Bayt_Birimi(double Bayt);

enum TSystemName
{
    wnUnknown,
    wnWin95,
    wnWin98,
    wnWin98SE,
    wnWinME,
    wnWinNT,
    wnWin2000,
    wnWinXP,
    wnVista,
    wnWin7,
    wnWin8,
    wnWin10,
};
// Callers choose layouts by this; every system this program runs on counts as the newest.
TSystemName SystemName(QString& Build);
TSystemName Sistem_Tipi();

// The version of the running system: the distribution's name and version from os-release,
// the kernel's release as the build.
struct TSistemSurumu
{
    QString Ad;       // "Debian GNU/Linux"
    QString Surum;    // "12"
    int Major = 0;    // of Surum: 12
    int Minor = 0;    // of Surum: 0
    QString Build;    // the kernel release, "6.1.0-18-amd64"
    QString Ek_Bilgi; // the version's code name, "bookworm"; empty when none
    QString Tam_Ad;   // the distribution's own display name
};
// The fields of an os-release text (KEY=value lines, values optionally in single or double
// quotes with backslash escapes in double quotes); unknown keys are ignored.
void Os_Release_Oku(const QByteArray& Metin, TSistemSurumu& Surum);
// Fills Surum from the system (/etc/os-release, else /usr/lib/os-release, and the kernel);
// every system this program runs on counts as the newest kind.
TSystemName SystemInfo(TSistemSurumu& Surum);
// "<name> - v<major>.<minor> (Build <kernel release>)", or "...: <code name>)" when the
// version has one; "Linux" when the distribution does not name itself.
QString Sistem_Adi(const TSistemSurumu& Surum);
QString Sistem_Adi();

// --- the system clock -------------------------------------------------------------------------

// What setting the clock asks of the system: the wall-clock time in UTC.
struct TSaatIstegi
{
    qint64 Saniye = 0;      // since 1970-01-01 00:00:00 UTC
    qint64 Nano_Saniye = 0; // 0 .. 999 999 999
};
// The step that sets the system clock; true when the system took it. Tests replace it so
// that they see the request instead of moving the machine's clock.
using TSaatAyarlayici = std::function<bool(const TSaatIstegi&)>;
// Installs Ayarlayici; an empty function restores the system's call. Returns the previous.
TSaatAyarlayici Saat_Ayarlayici_Ayarla(TSaatAyarlayici Ayarlayici);
// The request for a local date and time; false for a time that does not exist locally.
bool Saat_Istegi(const TDateTime& Yerel, TSaatIstegi& Istek);
// Sets the system clock to a local date and time. Needs the right to set the clock, which
// this program does not ask for: without it the system refuses and the result is false.
bool Sistem_Zamanini_Degistir(const TDateTime& Yerel);

} // namespace kSistem
