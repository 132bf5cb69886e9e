/*
 * Process, file, folder and machine helpers built on Qt and the platform's own calls. The
 * single-instance check keeps each QLockFile it takes in a function-static map keyed by lock path,
 * so the locks last until the process ends and a repeat request from this process is answered from
 * the map. Program_Calistir either starts a detached process or waits for it in a local event
 * loop. Sistem_Araci_Calistir tries its candidates through Program_Calistir and ignores the
 * ESistemError it raises. The path helpers split names at the last "/" and the last ".";
 * Dosya_Adi_Ayarla and ExtractFilePath build on them, and Bellek_Durumu parses /proc/meminfo.
 */
#include "utility/kSistem.h"

#include "utility/kStr.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace kSistem {

ESistemError::ESistemError(const QString& Message, int Code)
    : std::runtime_error(Message.toStdString()), FCode(Code)
{}

// --- single instance --------------------------------------------------------------------------

namespace {

QString runtimeFolder()
{
    // The runtime location can be empty when the platform reports none; the temp folder then holds
    // the lock files instead.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

// Locks taken by this process, kept until it ends.
std::map<QString, std::unique_ptr<QLockFile>>& heldLocks()
{
    // Entries are never erased, so a handle given out stays valid until static destruction deletes
    // the locks at process exit.
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

} // namespace

QString Kilit_Dosyasi(const QString& Program_Adi)
{
    // The name becomes part of a file name: letters and digits stay readable, anything else
    // (separators, "..") is replaced, and a hash keeps distinct names apart.
    QString safe;
    // Only ASCII letters and digits survive: "My App/x" becomes "My_App_x", and each non-ASCII
    // letter also becomes "_".
    for (QChar c : Program_Adi)
        safe.append(c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_'));
    // The first 8 hex digits of the SHA-256 keep names apart that clean up alike, such as "a b"
    // and "a_b", which both give "a_b".
    const QByteArray hash =
        QCryptographicHash::hash(Program_Adi.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    // Cutting the cleaned name to 64 characters bounds the file name's length; the hash still
    // separates long names that share a prefix.
    return runtimeFolder() + QLatin1Char('/') + safe.left(64) + QLatin1Char('-') +
           QString::fromLatin1(hash) + QStringLiteral(".lock");
}

quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi)
{
    QLockFile* handle = nullptr;
    return Programin_Baska_Kopyasi_Calisiyormu(Program_Adi, handle);
}

quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi, QLockFile*& MutexHandle)
{
    MutexHandle = nullptr;
    const QString path = Kilit_Dosyasi(Program_Adi);
    // This process's own lock is found here before any file access, so asking twice returns the
    // held handle instead of making a second QLockFile on the same file.
    if (const auto held = heldLocks().find(path); held != heldLocks().end()) {
        MutexHandle = held->second.get();
        return Zaten_Var;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(path);
    // Age alone never makes the lock stale: a copy may run for weeks. Only a holder that no
    // longer runs does.
    lock->setStaleLockTime(0);
    // A timeout of 0 makes tryLock answer at once instead of waiting for the holder to let go.
    if (!lock->tryLock(0))
        return Zaten_Var;
    MutexHandle = lock.get();
    // The map takes ownership; MutexHandle points into it.
    heldLocks().emplace(path, std::move(lock));
    return 0;
}

// --- processes --------------------------------------------------------------------------------

quint32 Program_Calistir(const QString& Program_Adi, bool Calismasi_Bitene_Kadar_Bekle,
                         const QStringList& Parametreler, int Pencere_Gorunum_Sekli)
{
    Q_UNUSED(Pencere_Gorunum_Sekli); // nothing here opens a console window
    const QString program = Program_Adi.trimmed();
    // A bare name such as "ls" has no folder, so the child keeps the caller's working directory.
    const QString folder = ExtractFilePath(program);
    // This only builds the error; each caller throws it. The code is always
    // QProcess::FailedToStart.
    auto fail = [&](const QString& reason) {
        return ESistemError(QStringLiteral("Program çalıştırılamadı..! %1. Hata Kodu %2 (%3)")
                                .arg(program)
                                .arg(int(QProcess::FailedToStart))
                                .arg(reason),
                            int(QProcess::FailedToStart));
    };
    if (program.isEmpty())
        throw fail(QStringLiteral("program adı boş"));

    QProcess p;
    p.setProgram(program);
    p.setArguments(Parametreler);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    // With all three streams on the null device, no pipe is left open that the child could fill or
    // wait on while nobody reads it.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    if (!Calismasi_Bitene_Kadar_Bekle) {
        if (!p.startDetached())
            throw fail(QStringLiteral("başlatılamadı"));
        return 0;
    }

    QEventLoop loop;
    bool startFailed = false;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only FailedToStart ends the wait here; a crash still ends in finished.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            startFailed = true;
            loop.quit();
        }
    });
    // A start failure can be reported during start() itself, which sets startFailed before the
    // loop would run. Hence the check before exec.
    p.start();
    if (!startFailed && p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (startFailed || p.error() == QProcess::FailedToStart)
        throw fail(p.errorString());
    if (p.state() != QProcess::NotRunning) {
        // The loop ended without the process ending: the wait failed, which is not success.
        p.kill();
        p.waitForFinished(1000);
        return Bekleme_Hatasi;
    }
    // A crash gives Bekleme_Hatasi. A normal exit code is cast: 3 gives 3, but -1 gives
    // 0xFFFFFFFF, the same value as Bekleme_Hatasi.
    if (p.exitStatus() != QProcess::NormalExit)
        return Bekleme_Hatasi;
    return quint32(p.exitCode());
}

QString Programi_Bul(const QString& Program_Adi, const QStringList& Arama_Yollari)
{
    const QString name = Program_Adi.trimmed();
    if (name.isEmpty())
        return {};
    const QString own = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    const QFileInfo info(own);
    // A name without "/" that sits beside the executable wins over the search path: "ffmpeg" there
    // is chosen before a system-wide one.
    if (!name.contains(QLatin1Char('/')) && info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    // An empty Arama_Yollari makes findExecutable use the system's PATH.
    return QStandardPaths::findExecutable(name, Arama_Yollari);
}

bool Sistem_Araci_Calistir(TSistemAraci Arac, const QStringList& Arama_Yollari)
{
    struct Candidate
    {
        const char* program;
        QStringList args;
    };
    const std::vector<Candidate> network = {
        {"nm-connection-editor", {}},
        {"gnome-control-center", {QStringLiteral("network")}},
        {"systemsettings", {QStringLiteral("kcm_networkmanagement")}},
    };
    const std::vector<Candidate> firewall = {
        {"firewall-config", {}},
        {"gufw", {}},
    };
    // Any value other than Ag_Ayarlari picks the firewall list. Candidates are tried in list
    // order, and one that is found but fails to start is skipped for the next.
    for (const Candidate& c : Arac == TSistemAraci::Ag_Ayarlari ? network : firewall) {
        const QString path =
            QStandardPaths::findExecutable(QString::fromLatin1(c.program), Arama_Yollari);
        if (path.isEmpty())
            continue;
        try {
            Program_Calistir(path, false, c.args);
            return true;
        } catch (const ESistemError&) {
        }
    }
    return false;
}

void Thread_Safe_Terminate(QThread* AThread)
{
    if (!AThread)
        return;
    try {
        // requestInterruption only sets a flag that the thread's own code must poll; quit only
        // ends the thread's event loop if it runs one.
        AThread->requestInterruption();
        AThread->quit();
        QCoreApplication::processEvents();
    } catch (...) {
    }
}

// --- files and folders --------------------------------------------------------------------------

qint64 FileSize(const QString& Dosya)
{
    const QFileInfo info(Dosya);
    return info.isFile() ? info.size() : 0;
}

bool IsDirectory(const QString& Dosya)
{
    return !Dosya.isEmpty() && QFileInfo(Dosya).isDir();
}

bool Dizin_Olustur(const QString& Klasor)
{
    if (IsDirectory(Klasor))
        return true;
    // A blank name is refused before mkpath is asked to make it.
    return !Klasor.trimmed().isEmpty() && QDir().mkpath(Klasor);
}

bool Dizin_Sil(const QString& Klasor)
{
    if (Klasor.trimmed().isEmpty() || !IsDirectory(Klasor))
        return false;
    return QDir(Klasor).removeRecursively();
}

QString NewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString Slash_Ekle(const QString& S)
{
    return kStr::Slash_Ekle(S);
}

QString ExtractFilePath(const QString& FileName)
{
    const QString name = FileName.trimmed();
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // "a/b/c.txt" gives "a/b/", "/x" gives "/", and "c.txt" gives the empty string.
    return slash < 0 ? QString() : Slash_Ekle(name.left(slash + 1));
}

namespace {

QString fileNamePart(const QString& FileName)
{
    // With no "/", lastIndexOf gives -1, so mid starts at 0 and returns the whole name.
    return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}

// Position of the extension's dot in a bare name, or -1. A name that is only ".x" has the
// extension x and an empty stem, as the platform's own name functions treat it.
qsizetype extensionDot(const QString& Name)
{
    // ".bashrc" gives dot 0 (extension "bashrc", empty stem); "a." gives dot 1 (empty extension,
    // stem "a").
    return Name.lastIndexOf(QLatin1Char('.'));
}

} // namespace

QString ExtractFileExtNoName(const QString& FileName)
{
    const QString name = fileNamePart(FileName);
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString ExtractFileNameNoExt(const QString& FileName)
{
    const QString name = fileNamePart(FileName);
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

QString Dosya_Adi_Ayarla(const QString& Dosya, const QString& Ext, bool Numaralandir)
{
    const QString folder = ExtractFilePath(Dosya);
    const QString stem = ExtractFileNameNoExt(Dosya);
    QString ext = Ext.trimmed();
    if (ext.isEmpty())
        ext = ExtractFileExtNoName(Dosya);
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    const QString dot = ext.isEmpty() ? QString() : QStringLiteral(".");
    // "out/rec.wav" with Ext ".mp3" gives "out/rec.mp3"; with Numaralandir, if that exists,
    // "out/rec_0.mp3" is tried, then "out/rec_1.mp3", and so on.
    QString result = folder + stem + dot + ext;
    if (Numaralandir)
        for (qint64 i = 0; QFileInfo::exists(result); ++i)
            result = folder + stem + QLatin1Char('_') + QString::number(i) + dot + ext;
    return result;
}

bool CopyFile(const QString& SourceFile, const QString& DestFile, bool FailIfExists)
{
    if (!QFileInfo(SourceFile).isFile())
        return false;
    if (QFileInfo::exists(DestFile) && FailIfExists)
        return false;
    // Copy beside the destination first, then put it in place in one rename.
    const QString folder = QFileInfo(DestFile).absolutePath();
    QString temp;
    // The temp name is hidden and in the destination's folder, ".<name>.kopya0", then ".kopya1",
    // and so on, counting up until the name is unused. QFile::copy will not write over an existing
    // file.
    for (int i = 0; temp.isEmpty() || QFileInfo::exists(temp); ++i)
        temp = folder + QStringLiteral("/.") + QFileInfo(DestFile).fileName() +
               QStringLiteral(".kopya") + QString::number(i);
    if (!QFile::copy(SourceFile, temp))
        return false;
    if (FailIfExists) {
        // A hard link refuses an existing name, so a file that appeared meanwhile stays.
        const bool ok = ::link(QFile::encodeName(temp).constData(),
                               QFile::encodeName(DestFile).constData()) == 0;
        QFile::remove(temp);
        return ok;
    }
    // Because temp sits in the destination's folder, rename replaces the destination in one step
    // without crossing file systems.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(DestFile).constData()) !=
        0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool MoveFile(const QString& SourceFile, const QString& DestFile, bool FailIfExists)
{
    if (!QFileInfo(SourceFile).isFile())
        return false;
    if (QFileInfo::exists(DestFile)) {
        if (FailIfExists)
            return false;
        // QFile::rename will not overwrite, so an existing destination is removed first.
        if (!QFile::remove(DestFile))
            return false;
    }
    return QFile::rename(SourceFile, DestFile);
}

bool Sistem_Temp_Klasoru(QString& TempDir)
{
    const QString t = QDir::tempPath().trimmed();
    if (t.isEmpty())
        return false;
    TempDir = t;
    return true;
}

QString Sistem_Temp_Klasoru()
{
    QString t;
    return Sistem_Temp_Klasoru(t) ? Slash_Ekle(t) : QString();
}

bool Sistem_Klasoru(QString& SysDir)
{
    // The folder is fixed, so this never fails.
    SysDir = QStringLiteral("/usr/bin");
    return true;
}

QString Sistem_Klasoru()
{
    QString s;
    return Sistem_Klasoru(s) ? Slash_Ekle(s) : QString();
}

QString GetApplicationDirectory()
{
    return Slash_Ekle(QCoreApplication::applicationDirPath());
}

// --- the machine --------------------------------------------------------------------------------

QString Bilgisayar_Adi()
{
    return QSysInfo::machineHostName().trimmed();
}

QString GetOSName()
{
    return QSysInfo::prettyProductName().trimmed();
}

QString Bellek_Metni(double Bayt)
{
    struct Unit
    {
        double size;
        const char* name;
    };
    const Unit units[] = {{1024.0 * 1024 * 1024, " GB"}, {1024.0 * 1024, " MB"}, {1024.0, " KB"}};
    // The comparison is strict: 1536 bytes gives 1.5, rounded to "2 KB", but exactly 1024 gives
    // "1024 Byte(s)".
    for (const Unit& u : units)
        if (Bayt > u.size)
            return QString::number(qRound64(Bayt / u.size)) + QLatin1String(u.name);
    return QString::number(qRound64(Bayt)) + QStringLiteral(" Byte(s)");
}

TBellekDurumu Bellek_Durumu()
{
    TBellekDurumu d;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (f.open(QIODevice::ReadOnly)) {
        std::map<QString, double> kb;
        for (const QByteArray& line : f.readAll().split('\n')) {
            // "MemTotal:   16318460 kB" splits into "MemTotal:", "16318460" and "kB"; chopped(1)
            // drops the colon from the key.
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2)
                kb[QString::fromLatin1(parts[0]).chopped(1)] = parts[1].toDouble();
        }
        // Operator [] inserts 0 for a missing key, so absent fields read as zero bytes.
        auto bytes = [&](const char* key) { return kb[QString::fromLatin1(key)] * 1024.0; };
        d.Kapasite = bytes("MemTotal");
        // MemAvailable is preferred; when the kernel doesn't report it, MemFree is used.
        d.Bos = kb.count(QStringLiteral("MemAvailable")) ? bytes("MemAvailable") : bytes("MemFree");
        d.Toplam_Sayfa_Dosyasi = bytes("SwapTotal");
        d.Bos_Sayfa_Dosyasi = bytes("SwapFree");
        d.Toplam_Sanal_Bellek = d.Kapasite + d.Toplam_Sayfa_Dosyasi;
        d.Bos_Sanal_Bellek = d.Bos + d.Bos_Sayfa_Dosyasi;
    }
    // If the file cannot be opened, all figures stay 0 and each text is "0 Byte(s)".
    d.Kullanilan = d.Kapasite - d.Bos;
    d.Kapasite_Str = Bellek_Metni(d.Kapasite);
    d.Kullanilan_Str = Bellek_Metni(d.Kullanilan);
    d.Bos_Str = Bellek_Metni(d.Bos);
    return d;
}

QString Bayt_Birimi(double Bayt)
{
    static const char* const units[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    int i = 0;
    // Unlike Bellek_Metni, this uses >=: exactly 1024 gives "KB", and 1048576 gives "MB". The
    // index stops at 8, "YB".
    while (i < 8 && Bayt >= 1024.0) {
        Bayt /= 1024.0;
        ++i;
    }
    return QString::fromLatin1(units[i]);
}

TSystemName SystemName(QString& Build)
{
    Build = QStringLiteral(" Build ") + QSysInfo::kernelVersion();
    // The result is fixed. Build gets the kernel version after " Build ".
    return wnWin10;
}

TSystemName Sistem_Tipi()
{
    QString b;
    return SystemName(b);
}

} // namespace kSistem
