#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <stdexcept>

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

// The user's temporary folder; the text form ends in "/".
bool Sistem_Temp_Klasoru(QString& TempDir);
QString Sistem_Temp_Klasoru();
// The folder of the system's programs (where tools such as the decoder are installed).
bool Sistem_Klasoru(QString& SysDir);
QString Sistem_Klasoru();
// The executable's folder with a trailing "/".
QString GetApplicationDirectory();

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

} // namespace kSistem
