/*
 * Exercises the kSistem helpers through what they visibly do: starting programs and reading their
 * results, taking single-instance lock files, splitting and renaming file names, sizing, copying
 * and moving files, deleting folders, locating tools, freeing owned objects and formatting memory
 * sizes. Small helpers create unique lock names, write and read files, and poll for effects that
 * detached processes produce later. Tests that touch the disk work inside a fresh QTemporaryDir.
 * Lock tests use names from uniqueName, so no earlier run's lock can interfere.
 */
#include "utility/kSistem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The Id128 form is 32 plain hex digits with no braces or dashes, so every call yields a lock name
// that no earlier or parallel run has used.
QString uniqueName()
{
    return QStringLiteral("tunestra-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from the helper. The calling test is marked failed
    // but keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// A file that cannot be opened reads as an empty array, so a missing file simply compares unequal
// to any expected non-empty content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits for something another process does; the limit only stops a broken test.
bool eventually(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 20000)
            return false;
        // Sleeping 10 ms between checks keeps the poll from spinning while the other process
        // works.
        QThread::msleep(10);
    }
    return true;
}

// Exit codes 0, 1 and 3 must come back unchanged. A shell that kills itself with SIGKILL or
// SIGTERM has no normal exit, so it must give Bekleme_Hatasi rather than 0 or a code derived from
// the signal.
TEST(ProgramCalistir, ResultIsTheExitCodeAndZeroOnlyForANormalZeroExit)
{
    const QString sh = QStringLiteral("/bin/sh");
    struct Case
    {
        QString program;
        QStringList args;
        quint32 expected;
    } cases[] = {
        {QStringLiteral("true"), {}, 0},
        {QStringLiteral("false"), {}, 1},
        {sh, {QStringLiteral("-c"), QStringLiteral("exit 3")}, 3},
        {sh, {QStringLiteral("-c"), QStringLiteral("kill -KILL $$")}, kSistem::Bekleme_Hatasi},
        {sh, {QStringLiteral("-c"), QStringLiteral("kill -TERM $$")}, kSistem::Bekleme_Hatasi},
    };
    for (const auto& c : cases) {
        // All cases share one EXPECT, so the trace labels each failure with its command line.
        SCOPED_TRACE((c.program + QLatin1Char(' ') + c.args.join(QLatin1Char(' '))).toStdString());
        EXPECT_EQ(kSistem::Program_Calistir(c.program, true, c.args, 0), c.expected);
    }
}

// Three names that cannot start: an absolute path that does not exist, a bare name not found on
// the search path, and an empty string. Each is tried both waiting and not waiting, and each must
// raise ESistemError. Reaching ADD_FAILURE means the call returned instead.
TEST(ProgramCalistir, AMissingProgramRaises)
{
    for (const QString& p : {QStringLiteral("/nonexistent/tunestra-no-such-program"),
                             QStringLiteral("tunestra-no-such-program-on-path"), QString()}) {
        SCOPED_TRACE(p.toStdString());
        for (bool wait : {true, false}) {
            try {
                kSistem::Program_Calistir(p, wait, {});
                ADD_FAILURE() << "started";
            } catch (const kSistem::ESistemError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                    QStringLiteral("Program çalıştırılamadı..! ")));
            }
        }
    }
}

TEST(ProgramCalistir, ArgumentsArriveUnchangedInTheProgramsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("yaz.sh"));
    writeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > out.txt\npwd >> out.txt\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList args = {QStringLiteral("a b"), QStringLiteral("x'; rm -rf \"$HOME\"; '"),
                              QStringLiteral("$(id)"), QStringLiteral("şarkı")};
    // The test first moves to the temp root, so out.txt appearing inside dir shows the program ran
    // in its own folder rather than the caller's.
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(kSistem::Program_Calistir(script, true, args), 0u);
    const QString out = QString::fromUtf8(readFile(dir.filePath(QStringLiteral("out.txt"))));
    // The folder is compared in canonical form so that a temp path reached through symbolic links
    // still matches.
    EXPECT_EQ(out, args.join(QLatin1Char('|')) + QStringLiteral("|") +
                       QDir(dir.path()).canonicalPath() + QLatin1Char('\n'));
}

// With sh -c, the word after the command text becomes $0, so the marker path reaches the script as
// $0. The call returns 0 once the shell has started, and eventually waits for the file to appear.
TEST(ProgramCalistir, WithoutWaitingStartsDetached)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    EXPECT_EQ(kSistem::Program_Calistir(
                  QStringLiteral("/bin/sh"), false,
                  {QStringLiteral("-c"), QStringLiteral("echo ok > \"$0\""), marker}),
              0u);
    EXPECT_TRUE(eventually([&] { return readFile(marker) == "ok\n"; }));
}

TEST(SingleInstance, ASecondLockFailsAndTheHolderKeepsIt)
{
    const QString name = uniqueName();
    // The first call takes the lock for a fresh name and returns 0. The second returns Zaten_Var,
    // so the first call keeps holding the lock and its file stays at the Kilit_Dosyasi path.
    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name), 0u);
    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name), kSistem::Zaten_Var);
    EXPECT_TRUE(QFile::exists(kSistem::Kilit_Dosyasi(name)));

    // Another live holder of the same kind of lock file.
    const QString other = uniqueName();
    // A QLockFile taken directly on another name's path must also be seen as held, not only locks
    // from earlier calls of the function itself.
    QLockFile holder(kSistem::Kilit_Dosyasi(other));
    ASSERT_TRUE(holder.tryLock(0));
    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(other), kSistem::Zaten_Var);
}

// This builds an abandoned lock whose pid belongs to a process that has already exited. The
// function must take it over (0) and then hold it, giving Zaten_Var on the next call.
TEST(SingleInstance, ALockLeftByAnEndedProcessIsRecovered)
{
    const QString name = uniqueName();
    const QString path = kSistem::Kilit_Dosyasi(name);
    QByteArray content;
    {
        QLockFile model(path);
        ASSERT_TRUE(model.tryLock(0));
        // The content is read while model still holds the lock. Leaving the block releases it, and
        // writeFile then recreates the file with the edited content.
        content = readFile(path);
    }
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    // QLockFile content begins with the pid on its own line. Requiring eol > 0 ensures there is a
    // pid to replace, and mid(eol) keeps the newline and everything after it.
    const qsizetype eol = content.indexOf('\n');
    ASSERT_GT(eol, 0);
    writeFile(path, QByteArray::number(deadPid) + content.mid(eol));

    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name), 0u);
    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name), kSistem::Zaten_Var);
}

// Names containing "../" must become a single file name in the same folder as a plain name such as
// "T". The single-slash and double-slash spellings must still map to different paths, so distinct
// names never share a lock.
TEST(SingleInstance, NamesStayInsideTheRuntimeFolder)
{
    const QString a = kSistem::Kilit_Dosyasi(QStringLiteral("../../etc/x"));
    const QString b = kSistem::Kilit_Dosyasi(QStringLiteral("..//..//etc/x"));
    EXPECT_FALSE(QFileInfo(a).fileName().contains(QLatin1Char('/')));
    EXPECT_EQ(QFileInfo(a).absolutePath(),
              QFileInfo(kSistem::Kilit_Dosyasi(QStringLiteral("T"))).absolutePath());
    EXPECT_NE(a, b);
}

// Only the last dot splits a name: "a.b.a.b" gives "b" and "a.b.a". For " /x/song.mp3 " the folder
// comes back as "/x/" and the extension keeps its trailing space, while the stem is taken from the
// trimmed name. A dot inside a folder name is not an extension, and "/" yields a folder but no
// stem.
TEST(FileNames, Parts)
{
    struct Case
    {
        QString name, path, ext, stem;
    } cases[] = {
        {QStringLiteral("a.b.a.b"), QString(), QStringLiteral("b"), QStringLiteral("a.b.a")},
        {QStringLiteral(" /x/song.mp3 "), QStringLiteral("/x/"), QStringLiteral("mp3 "),
         QStringLiteral("song")},
        {QStringLiteral("/x.d/noext"), QStringLiteral("/x.d/"), QString(), QStringLiteral("noext")},
        {QStringLiteral("/a/b/wav.wav"), QStringLiteral("/a/b/"), QStringLiteral("wav"),
         QStringLiteral("wav")},
        {QStringLiteral("/"), QStringLiteral("/"), QString(), QString()},
        {QStringLiteral("Şarkı Adı.WAV"), QString(), QStringLiteral("WAV"),
         QStringLiteral("Şarkı Adı")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(kSistem::ExtractFilePath(c.name), c.path);
        EXPECT_EQ(kSistem::ExtractFileExtNoName(c.name), c.ext);
        EXPECT_EQ(kSistem::ExtractFileNameNoExt(c.name.trimmed()), c.stem);
    }
}

// The extension is replaced. With true, existing files are skipped by inserting _0, _1 and so on
// before it; with false, the replaced name is returned even if that file exists. " .wav " works
// like "wav", and a blank extension leaves the name as it is.
TEST(FileNames, DosyaAdiAyarlaNumbersUntilFree)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("song.mp3"));
    const QString wav = dir.filePath(QStringLiteral("song.wav"));
    EXPECT_EQ(kSistem::Dosya_Adi_Ayarla(base, QStringLiteral("wav"), true), wav);
    EXPECT_EQ(kSistem::Dosya_Adi_Ayarla(base, QStringLiteral(" .wav "), false), wav);
    EXPECT_EQ(kSistem::Dosya_Adi_Ayarla(base, QStringLiteral("  "), false), base);
    writeFile(wav, "x");
    EXPECT_EQ(kSistem::Dosya_Adi_Ayarla(base, QStringLiteral("wav"), false), wav);
    EXPECT_EQ(kSistem::Dosya_Adi_Ayarla(base, QStringLiteral("wav"), true),
              dir.filePath(QStringLiteral("song_0.wav")));
    writeFile(dir.filePath(QStringLiteral("song_0.wav")), "x");
    EXPECT_EQ(kSistem::Dosya_Adi_Ayarla(base, QStringLiteral("wav"), true),
              dir.filePath(QStringLiteral("song_1.wav")));
    EXPECT_EQ(kSistem::Dosya_Adi_Ayarla(dir.filePath(QStringLiteral("noext")), QString(), true),
              dir.filePath(QStringLiteral("noext")));
}

TEST(Files, SizeOfFilesFoldersAndLargeFiles)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small"));
    writeFile(small, "12345");
    EXPECT_EQ(kSistem::FileSize(small), 5);
    // A folder and a missing path both report size 0 rather than failing.
    EXPECT_EQ(kSistem::FileSize(dir.path()), 0);
    EXPECT_EQ(kSistem::FileSize(dir.filePath(QStringLiteral("missing"))), 0);
    QFile big(dir.filePath(QStringLiteral("big")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    if (big.resize(5LL * 1024 * 1024 * 1024)) { // sparse where the file system allows
        big.close();
        // 5 × 1024³ = 5368709120 exceeds 2³² = 4294967296, so this checks that the size is not cut
        // down to 32 bits.
        EXPECT_EQ(kSistem::FileSize(big.fileName()), 5368709120LL);
    }
}

TEST(Files, CopyKeepsNamesAndNeverLosesTheDestination)
{
    QTemporaryDir dir;
    // Characters outside the 8-bit page must not be altered or dropped.
    const QString src = dir.filePath(QStringLiteral("şarkı 中文 €.wav"));
    const QString dst = dir.filePath(QStringLiteral("kopya ğ 日本.wav"));
    writeFile(src, "new");
    ASSERT_TRUE(kSistem::CopyFile(src, dst, true));
    EXPECT_EQ(readFile(dst), "new");

    writeFile(dst, "old");
    // With true, an existing destination is refused and keeps "old". With false, it is replaced.
    EXPECT_FALSE(kSistem::CopyFile(src, dst, true));
    EXPECT_EQ(readFile(dst), "old");
    EXPECT_TRUE(kSistem::CopyFile(src, dst, false));
    EXPECT_EQ(readFile(dst), "new");

    writeFile(dst, "old");
    EXPECT_FALSE(kSistem::CopyFile(dir.filePath(QStringLiteral("missing")), dst, false));
    EXPECT_EQ(readFile(dst), "old");
    // A failed copy from a missing source leaves the destination intact. Counting hidden files,
    // only src and dst may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no work file left behind";

    const QString moved = dir.filePath(QStringLiteral("taşındı.wav"));
    // MoveFile refuses the existing dst, then succeeds to a free name and removes the source.
    EXPECT_FALSE(kSistem::MoveFile(src, dst, true));
    EXPECT_TRUE(kSistem::MoveFile(src, moved, true));
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_EQ(readFile(moved), "new");
}

TEST(Folders, DeleteATreeAndMakeGuids)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("a"));
    // Intermediate folders a and b are created along with c.
    ASSERT_TRUE(kSistem::Dizin_Olustur(tree + QStringLiteral("/b/c")));
    writeFile(tree + QStringLiteral("/b/c/f"), "x");
    EXPECT_TRUE(kSistem::Dizin_Sil(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    // Deleting a tree that is already gone, or an empty path, returns false.
    EXPECT_FALSE(kSistem::Dizin_Sil(tree));
    EXPECT_FALSE(kSistem::Dizin_Sil(QString()));
    const QString g = kSistem::NewGuid();
    // A braced GUID is 32 hex digits + 4 dashes + 2 braces = 38 characters.
    EXPECT_EQ(g.size(), 38);
    EXPECT_TRUE(g.startsWith(QLatin1Char('{')));
    EXPECT_NE(g, kSistem::NewGuid());
}

TEST(Folders, TempAndProgramFoldersEndInASlash)
{
    EXPECT_TRUE(kSistem::Sistem_Temp_Klasoru().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(kSistem::Sistem_Temp_Klasoru()).isDir());
    EXPECT_TRUE(kSistem::GetApplicationDirectory().endsWith(QLatin1Char('/')));
    EXPECT_EQ(kSistem::Programi_Bul(QStringLiteral("sh")), QStringLiteral("/usr/bin/sh"))
        << "falls back to the search path";
    EXPECT_TRUE(kSistem::Programi_Bul(QStringLiteral("tunestra-no-such-tool")).isEmpty());
}

// The fake firewall-config lives in dir, and dir is the only folder passed to search. Ag_Ayarlari
// finds nothing there and returns false, while Guvenlik_Duvari starts the script. The marker
// holding only "\n" shows it ran with no arguments.
TEST(SystemTools, StartsTheFirstInstalledToolOrReportsNone)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString tool = dir.filePath(QStringLiteral("firewall-config"));
    // The marker path is single-quoted inside the script, so spaces in the temp path cannot split
    // it.
    writeFile(tool, "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(kSistem::Sistem_Araci_Calistir(kSistem::TSistemAraci::Ag_Ayarlari, {dir.path()}));
    EXPECT_TRUE(
        kSistem::Sistem_Araci_Calistir(kSistem::TSistemAraci::Guvenlik_Duvari, {dir.path()}));
    EXPECT_TRUE(eventually([&] { return readFile(marker) == "\n"; }));
}

struct Throws
{
    // Without noexcept(false), a throwing destructor would call std::terminate instead of letting
    // the exception reach FreeAndNilSafe.
    ~Throws() noexcept(false) { throw std::runtime_error("boom"); }
};

// The pointer must end up null even when the destructor throws, with false returned. Normal
// deletion and an already-empty pointer both return true. For QPointer, a second watcher going
// null proves the QObject itself was deleted.
TEST(Freeing, FreeAndNilSafeContainsAThrowingDestructor)
{
    auto bad = std::make_unique<Throws>();
    EXPECT_FALSE(kSistem::FreeAndNilSafe(bad));
    EXPECT_EQ(bad, nullptr);
    auto good = std::make_unique<int>(1);
    EXPECT_TRUE(kSistem::FreeAndNilSafe(good));
    EXPECT_EQ(good, nullptr);
    std::unique_ptr<int> none;
    EXPECT_TRUE(kSistem::FreeAndNilSafe(none));
    QPointer<QObject> obj(new QObject);
    QPointer<QObject> watch(obj);
    EXPECT_TRUE(kSistem::FreeAndNilSafe(obj));
    EXPECT_TRUE(obj.isNull());
    EXPECT_TRUE(watch.isNull());
}

TEST(Machine, MemoryTextsAndUnits)
{
    struct Case
    {
        double bytes;
        const char* text;
        const char* unit;
    } cases[] = {
        {512, "512 Byte(s)", "Bytes"},
        {1024, "1024 Byte(s)", "KB"},
        {1536, "2 KB", "KB"},
        {3.0 * 1024 * 1024 * 1024 + 1, "3 GB", "GB"},
        {5.0 * 1024 * 1024 * 1024 * 1024, "5120 GB", "TB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kSistem::Bellek_Metni(c.bytes), QString::fromLatin1(c.text));
        EXPECT_EQ(kSistem::Bayt_Birimi(c.bytes), QString::fromLatin1(c.unit));
    }
    const auto m = kSistem::Bellek_Durumu();
    EXPECT_GT(m.Kapasite, 0);
    EXPECT_DOUBLE_EQ(m.Kullanilan, m.Kapasite - m.Bos);
}

} // namespace
