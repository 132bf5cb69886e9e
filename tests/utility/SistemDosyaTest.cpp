/*
 * Tests the kSistem helpers on a real temporary file system. Covered are file search by pattern
 * and entry kind, single-entry records and file times, size texts, block copying, desktop-entry
 * shortcuts, os-release parsing, clock setting and the single-instance lock. The helpers at the
 * top write, read and time-stamp files through Qt and POSIX directly, so expectations do not
 * depend on the code under test. Fixtures put back what they change: the default locale in
 * BoyutTest and the clock setter in SaatTest. One test also restores the current folder itself,
 * and the shell-folder test runs under a TTempHome.
 */
#include "support/TempHome.h"
#include "utility/kSistem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kSistem;

namespace {

// ASSERT macros in a void helper end only this helper on failure; the calling test goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets a file's access and write times directly, in UTC milliseconds since 1970.
void setTimes(const QString& path, qint64 accessMs, qint64 writeMs)
{
    // Element 0 holds the access time and element 1 the write time. Milliseconds are split into
    // seconds and nanoseconds: 1234 ms gives 1 s and 234000000 ns.
    struct timespec t[2];
    t[0].tv_sec = accessMs / 1000;
    t[0].tv_nsec = (accessMs % 1000) * 1'000'000;
    t[1].tv_sec = writeMs / 1000;
    t[1].tv_nsec = (writeMs % 1000) * 1'000'000;
    // AT_SYMLINK_NOFOLLOW sets a link's own times rather than its target's.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, AT_SYMLINK_NOFOLLOW),
              0);
}

qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // The fields are read as UTC, so the result does not depend on the machine's zone.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

QStringList names(const TFindList& list)
{
    QStringList out;
    for (const TFindRecord& r : list)
        out << r.Dosya_Adi;
    // Sorted so comparisons do not depend on the order the directory returns entries in.
    out.sort();
    return out;
}

// A folder with one entry of every kind the search tells apart.
class DosyaAraTest : public ::testing::Test
{
protected:
    // One entry of each kind: two mp3 files whose extensions differ in case, a wav, a dot-file, a
    // name with brackets, a read-only file, a subfolder, a symbolic link and a FIFO.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeFile(path("a.mp3"), "12345");
        writeFile(path("b.MP3"), "1");
        writeFile(path("c.wav"), "12");
        writeFile(path(".gizli"), "x");
        writeFile(path("x[1].mp3"), "x");
        writeFile(path("ro.txt"), "x");
        // Write permission is removed for everyone, so only the read bits remain.
        ASSERT_TRUE(QFile::setPermissions(path("ro.txt"),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("alt")));
        // The link target is relative, so it resolves to the a.mp3 beside it.
        ASSERT_EQ(::symlink("a.mp3", QFile::encodeName(path("bag")).constData()), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("boru")).constData(), 0600), 0);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

TEST_F(DosyaAraTest, PatternsAndKinds)
{
    // All nine entries, sorted the way names() sorts them.
    const QStringList all = {
        QStringLiteral(".gizli"), QStringLiteral("a.mp3"),  QStringLiteral("alt"),
        QStringLiteral("b.MP3"),  QStringLiteral("bag"),    QStringLiteral("boru"),
        QStringLiteral("c.wav"),  QStringLiteral("ro.txt"), QStringLiteral("x[1].mp3")};
    // Worked cases: "*", "*.*" and an empty pattern all match every entry, including names without
    // a dot. "*.mp3" is case-sensitive and skips b.MP3. Brackets are literal: "[ax].mp3" matches
    // nothing, while '?' matches them in "x?1?.mp3". Wanted kinds 0 match nothing. Unwanted kinds
    // filter out entries: regular files count as ftArchive, so excluding ftArchive empties
    // "*.wav".
    struct Case
    {
        const char* pattern;
        TFindType wanted;
        int unwanted; // -1: the overload without unwanted kinds
        QStringList expected;
    } cases[] = {
        {"*", ftAnyFile, -1, all},
        {"*.*", ftAnyFile, -1, all},
        {"", ftAnyFile, -1, all},
        {"*.mp3", ftAnyFile, -1, {QStringLiteral("a.mp3"), QStringLiteral("x[1].mp3")}},
        {"?.mp3", ftAnyFile, -1, {QStringLiteral("a.mp3")}},
        {"x[1].mp3", ftAnyFile, -1, {QStringLiteral("x[1].mp3")}},
        {"x?1?.mp3", ftAnyFile, -1, {QStringLiteral("x[1].mp3")}},
        {"[ax].mp3", ftAnyFile, -1, {}},
        {"*", ftDirectory, -1, {QStringLiteral("alt")}},
        {"*", ftHidden, -1, {QStringLiteral(".gizli")}},
        {"*", ftReadOnly, -1, {QStringLiteral("ro.txt")}},
        {"*", ftSymLink, -1, {QStringLiteral("bag")}},
        {"*", ftSysFile, -1, {QStringLiteral("boru")}},
        {"*", ftVolumeID, -1, {}},
        {"*", 0, -1, {}},
        {"*",
         0,
         ftDirectory | ftHidden | ftSymLink | ftSysFile,
         {QStringLiteral("a.mp3"), QStringLiteral("b.MP3"), QStringLiteral("c.wav"),
          QStringLiteral("ro.txt"), QStringLiteral("x[1].mp3")}},
        {"*",
         ftArchive,
         ftReadOnly | ftHidden,
         {QStringLiteral("a.mp3"), QStringLiteral("b.MP3"), QStringLiteral("c.wav"),
          QStringLiteral("x[1].mp3")}},
        {"*.wav", ftAnyFile, ftArchive, {}},
        {"missing.txt", ftAnyFile, -1, {}},
    };
    for (const Case& c : cases) {
        // An empty pattern leaves just the folder path with a trailing slash.
        const QString yol = dir.path() + QLatin1Char('/') + QString::fromUtf8(c.pattern);
        TFindList found(3); // a list that was in use is emptied first
        // The result is true exactly when at least one entry was found.
        const bool ok = c.unwanted < 0 ? Dosya_Ara(yol, c.wanted, found)
                                       : Dosya_Ara(yol, c.wanted, TFindType(c.unwanted), found);
        EXPECT_EQ(names(found), c.expected) << c.pattern << " " << int(c.wanted);
        EXPECT_EQ(ok, !c.expected.isEmpty()) << c.pattern;
    }
}

TEST_F(DosyaAraTest, RecordsAndTheCurrentFolder)
{
    TFindList found;
    ASSERT_TRUE(Dosya_Ara(dir.path() + QStringLiteral("/*"), ftAnyFile, found));
    for (const TFindRecord& r : found) {
        // The folder part of each record keeps its trailing slash.
        EXPECT_EQ(r.Dosya_Klasoru, dir.path() + QLatin1Char('/')) << r.Dosya_Adi.toStdString();
        // The folder, the link and the FIFO report size 0; the link does not report the 5 bytes of
        // its target. Every other file holds one byte.
        const qint64 expected = r.Dosya_Adi == QLatin1String("a.mp3")   ? 5
                                : r.Dosya_Adi == QLatin1String("c.wav") ? 2
                                : r.Dosya_Adi == QLatin1String("b.MP3") ? 1
                                : r.Dosya_Adi == QLatin1String("alt") ||
                                        r.Dosya_Adi == QLatin1String("bag") ||
                                        r.Dosya_Adi == QLatin1String("boru")
                                    ? 0
                                    : 1;
        EXPECT_EQ(r.Dosya_Boyu, expected) << r.Dosya_Adi.toStdString();
        EXPECT_TRUE(r.Onceki_Dosya_Adi.isEmpty());
        EXPECT_EQ(r.Ayrilmis0, 0u);
    }

    // A blank path searches the current folder.
    const QString saved = QDir::currentPath();
    // The process's current folder changes here. It is restored before any later assertion can
    // leave the test early and keep it changed.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TFindList here;
    // A path of only spaces counts as blank and searches the current folder.
    const bool ok = Dosya_Ara(QStringLiteral("  "), ftDirectory, here);
    TFindList byName;
    const bool okName = Dosya_Ara(QStringLiteral("c.wav"), ftAnyFile, byName);
    QDir::setCurrent(saved);
    EXPECT_TRUE(ok);
    EXPECT_EQ(names(here), QStringList{QStringLiteral("alt")});
    ASSERT_TRUE(okName);
    // A bare name is resolved against the canonical current folder, which may differ from
    // dir.path() when the temporary path runs through a link.
    EXPECT_EQ(byName.front().Dosya_Klasoru, QDir(dir.path()).canonicalPath() + QLatin1Char('/'));
}

TEST_F(DosyaAraTest, OneEntrysRecordAndTimes)
{
    writeFile(path("y*.mp3"), "x"); // a name this system allows, looked up as it stands
    // The two times lie decades apart and differ in every field, so swapping access and write time
    // in the record would be caught.
    const qint64 access = utcMs(2021, 3, 4, 5, 6, 7, 89);
    const qint64 write = utcMs(1999, 12, 31, 23, 59, 59, 999);
    setTimes(path("a.mp3"), access, write);

    TFindRecord r;
    ASSERT_TRUE(Dosya_Bilgisi(path("a.mp3"), r));
    EXPECT_EQ(r.Dosya_Adi, QStringLiteral("a.mp3"));
    EXPECT_EQ(r.Dosya_Boyu, 5);
    // A plain writable file reports ftArchive alone.
    EXPECT_EQ(r.Dosya_Tipi, TFindType(ftArchive));
    EXPECT_EQ(r.Erisim_Tarihi, TDateTime::encode(2021, 3, 4));
    EXPECT_EQ(r.Erisim_Saati, TDateTime::encodeTime(5, 6, 7, 89));
    EXPECT_EQ(r.Degistirme_Tarihi, TDateTime::encode(1999, 12, 31));
    EXPECT_EQ(r.Degistirme_Saati, TDateTime::encodeTime(23, 59, 59, 999));
    // The record's creation time is expected to stay at day zero.
    EXPECT_EQ(r.Olusturma_Saati.day(), 0);
    // Get_File_Time returns the write time as it was stored in UTC, down to the millisecond.
    EXPECT_EQ(Get_File_Time(path("a.mp3")), TDateTime::encode(1999, 12, 31, 23, 59, 59, 999));

    // Worked cases: trailing slashes still find the folder. The link reports ftSymLink alone. A
    // read-only or dot-file adds its flag to ftArchive. A name with '*' is looked up as it stands,
    // so "*.mp3" fails while the real file "y*.mp3" is found. An empty name and "/" fail.
    struct Case
    {
        QString name;
        bool found;
        TFindType kinds;
    } cases[] = {
        {path("alt"), true, ftDirectory},
        {path("alt") + QStringLiteral("//"), true, ftDirectory},
        {path("bag"), true, ftSymLink},
        {path("ro.txt"), true, TFindType(ftArchive | ftReadOnly)},
        {path(".gizli"), true, TFindType(ftArchive | ftHidden)},
        {path("x[1].mp3"), true, ftArchive},
        {path("*.mp3"), false, 0}, // one name, never a pattern
        {path("y*.mp3"), true, ftArchive},
        {path("yok"), false, 0},
        {QString(), false, 0},
        {QStringLiteral("/"), false, 0},
    };
    for (const Case& c : cases) {
        TFindRecord one;
        EXPECT_EQ(Dosya_Bilgisi(c.name, one), c.found) << c.name.toStdString();
        if (c.found) {
            EXPECT_EQ(one.Dosya_Tipi, c.kinds) << c.name.toStdString();
        }
    }
    EXPECT_TRUE(IsDirectory(path("alt")));
    // A missing file gives a zero time, not an error.
    EXPECT_TRUE(Get_File_Time(path("yok")).isZero());
}

TEST(FileTimes, LocalTimeIsWrittenAsTheSystemsTime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    writeFile(file, "x");
    const TDateTime local = TDateTime::encode(2022, 7, 15, 10, 20, 30, 400);
    // The time given is local and is applied to both the access and the write time.
    ASSERT_TRUE(Dosya_Zamanini_Degistir(file, local));

    const qint64 expectedMs =
        QDateTime(QDate(2022, 7, 15), QTime(10, 20, 30, 400), Qt::LocalTime).toMSecsSinceEpoch();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000, expectedMs);
    EXPECT_EQ(qint64(st.st_atim.tv_sec) * 1000 + st.st_atim.tv_nsec / 1'000'000, expectedMs);

    // Reading back gives UTC, so the local value returns shifted by the zone offset in force on
    // that date.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(expectedMs, QTimeZone::utc());
    EXPECT_EQ(Get_File_Time(file),
              TDateTime::encode(utc.date().year(), utc.date().month(), utc.date().day(),
                                utc.time().hour(), utc.time().minute(), utc.time().second(),
                                utc.time().msec()));

    // A missing file makes the call fail and is not created by it.
    EXPECT_FALSE(Dosya_Zamanini_Degistir(dir.filePath(QStringLiteral("yok")), local));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("yok")))) << "nothing is created";
}

class BoyutTest : public ::testing::Test
{
protected:
    // Turkish formatting uses a comma as the decimal separator. 'saved' is constructed before
    // SetUp runs, so it holds the default locale that TearDown puts back.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

TEST_F(BoyutTest, SizeTextsInTheLargestUnit)
{
    // The largest unit not above the size is used, always with two decimals. 1536 / 1024 = 1.5
    // gives "1,50 KB", 1023 stays in bytes, three quarters of a TB shows as 768 GB, and a full
    // 1024^4 bytes switches to TB.
    struct Case
    {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0,00 Bytes"},
        {1023, "1023,00 Bytes"},
        {1024, "1,00 KB"},
        {1536, "1,50 KB"},
        {1024.0 * 1024 * 5 / 2, "2,50 MB"},
        {5.0 * 1024 * 1024 * 1024, "5,00 GB"},
        {1024.0 * 1024 * 1024 * 1024 * 3 / 4, "768,00 GB"},
        {1024.0 * 1024 * 1024 * 1024, "1,00 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Boyut_Metni(c.bytes), QString::fromUtf8(c.text)) << c.bytes;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    writeFile(file, QByteArray(1536, 'x'));
    EXPECT_EQ(FileSizeString(file), QStringLiteral("1,50 KB"));
    // A folder and a missing file both give a zero size text.
    EXPECT_EQ(FileSizeString(dir.path()), QStringLiteral("0,00 Bytes"));
    EXPECT_EQ(FileSizeString(dir.filePath(QStringLiteral("yok"))), QStringLiteral("0,00 Bytes"));
}

TEST(DosyaKopyala, CopiesInBlocksAndNeverLeavesHalfAFile)
{
    QTemporaryDir dir;
    QByteArray data;
    // 2 MiB + 512 KiB + 7 = 2621447 bytes, so the final block is partial whatever power-of-two
    // block size is used.
    for (int i = 0; i < 2 * 1024 * 1024 + 1024 * 512 + 7; ++i)
        data.append(char(i * 31 % 251));
    const QString src = dir.filePath(QStringLiteral("kaynak.bin"));
    const QString dst = dir.filePath(QStringLiteral("hedef.bin"));
    writeFile(src, data);
    // An existing destination must be replaced completely.
    writeFile(dst, "old");

    ASSERT_TRUE(Dosya_Kopyala(src, dst));
    EXPECT_EQ(readFile(dst), data);

    const QString empty = dir.filePath(QStringLiteral("bos"));
    writeFile(empty, {});
    // An empty source truncates the destination to 0 bytes.
    ASSERT_TRUE(Dosya_Kopyala(empty, dst));
    EXPECT_EQ(QFileInfo(dst).size(), 0);

    writeFile(dst, "keep");
    // A failed copy leaves the old destination content untouched.
    EXPECT_FALSE(Dosya_Kopyala(dir.filePath(QStringLiteral("yok")), dst));
    EXPECT_EQ(readFile(dst), "keep");
    EXPECT_FALSE(Dosya_Kopyala(dir.path(), dst)) << "a folder is no source";
    EXPECT_FALSE(Dosya_Kopyala(src, dir.filePath(QStringLiteral("yok/x.bin"))));
    // Only the three files written here remain (source, destination, empty file): no temporary or
    // partial file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3)
        << "no temporary file stays behind";
}

// Reads the start line of a desktop entry back into its arguments, by the entry format's own
// rules: first the value escapes, then double-quoted arguments with backslash escapes and
// "%%" for a percent sign.
QStringList execArguments(const QString& entry)
{
    // When there are several Exec= lines, the last one wins.
    QString value;
    for (const QString& line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Exec=")))
            value = line.mid(5);
    QString unescaped;
    // First pass: \n, \t, \r and \s become their characters, and any other escaped character is
    // kept as itself, so a doubled backslash gives one backslash.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            unescaped += n == QLatin1Char('n')   ? QChar('\n')
                         : n == QLatin1Char('t') ? QChar('\t')
                         : n == QLatin1Char('r') ? QChar('\r')
                         : n == QLatin1Char('s') ? QChar(' ')
                                                 : n;
        } else {
            unescaped += value[i];
        }
    }
    QStringList args;
    QString cur;
    bool inQuote = false, any = false;
    // Second pass: every argument must be quoted. Any unquoted non-space character, or a lone '%'
    // inside quotes, returns a marker list so the comparison fails visibly. 'any' records that a
    // quoted argument was opened, so "" yields an empty argument: "a b" "" gives two arguments,
    // the second empty.
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (inQuote) {
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size())
                cur += unescaped[++i];
            else if (c == QLatin1Char('"'))
                inQuote = false;
            else if (c == QLatin1Char('%') && i + 1 < unescaped.size() &&
                     unescaped[i + 1] == QLatin1Char('%'))
                cur += unescaped[++i];
            else if (c == QLatin1Char('%'))
                return {QStringLiteral("<field code>")};
            else
                cur += c;
        } else if (c == QLatin1Char(' ')) {
            if (any)
                args << cur;
            cur.clear();
            any = false;
        } else if (c == QLatin1Char('"')) {
            inQuote = any = true;
        } else {
            return {QStringLiteral("<unquoted>")};
        }
    }
    if (any)
        args << cur;
    return args;
}

TEST(KisaYol, StartLineGivesBackEveryArgument)
{
    // The first element is the program, the rest its arguments. Among them are spaces, percent
    // signs, a field-code look-alike, shell characters, quotes, backslashes, a newline, an empty
    // argument, a tab and Turkish letters.
    const QStringList cases[] = {
        {QStringLiteral("/usr/bin/tunestra")},
        {QStringLiteral("/opt/my app/run"), QStringLiteral("--mode"), QStringLiteral("a b")},
        {QStringLiteral("/bin/x"), QStringLiteral("100%"), QStringLiteral("%f"),
         QStringLiteral("$HOME"), QStringLiteral("`id`"), QStringLiteral("say \"hi\"")},
        {QStringLiteral("/bin/x"), QStringLiteral("C:\\dir\\"), QStringLiteral("two\nlines"),
         QStringLiteral(""), QStringLiteral("tab\there"), QStringLiteral("Şarkı Ğğ")},
    };
    for (const QStringList& c : cases) {
        // The name contains a newline, which must appear in the entry as the escape \n.
        const QString entry = Kisa_Yol_Metni(c.first(), c.mid(1), QStringLiteral("/tmp/w d"),
                                             QStringLiteral("Zil\nProgramı"));
        EXPECT_EQ(execArguments(entry), c) << entry.toStdString();
        EXPECT_TRUE(entry.startsWith(QLatin1String("[Desktop Entry]\nType=Application\n")));
        EXPECT_TRUE(entry.contains(QStringLiteral("\nName=Zil\\nProgramı\n")));
        EXPECT_TRUE(entry.contains(QLatin1String("\nPath=/tmp/w d\n")));
    }
    // An empty working folder means no Path= line at all.
    EXPECT_FALSE(Kisa_Yol_Metni(QStringLiteral("/bin/x"), {}, QString(), QStringLiteral("a"))
                     .contains(QLatin1String("Path=")));
}

TEST(KisaYol, WritesAnEntryIntoThePrivateFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("yeni/alt"));
    // The target folder is two levels deep and does not exist yet; it is created.
    ASSERT_TRUE(Kisa_Yol_Olustur(QStringLiteral("/usr/bin/tunestra"), {QStringLiteral("-x")},
                                 QStringLiteral("/tmp"), folder, QStringLiteral("Tunestra")));
    const QString file = folder + QStringLiteral("/Tunestra.desktop");
    const QByteArray text = readFile(file);
    EXPECT_TRUE(text.contains("Exec=\"/usr/bin/tunestra\" \"-x\"\n")) << text.toStdString();
    // The owner's execute bit is set on the entry.
    EXPECT_TRUE(QFileInfo(file).permissions() & QFile::ExeOwner);

    ASSERT_TRUE(Kisa_Yol_Olustur(QStringLiteral("/usr/bin/other"), {}, QString(), folder,
                                 QStringLiteral("Tunestra")));
    // A second call with the same name overwrites the existing entry.
    EXPECT_TRUE(readFile(file).contains("Exec=\"/usr/bin/other\"\n")) << "replaced";

    // An empty name, a dot, two dots or a name containing a slash are rejected, so no entry can
    // land outside the folder.
    for (const char* bad : {"", ".", "..", "../kacak", "a/b"})
        EXPECT_FALSE(Kisa_Yol_Olustur(QStringLiteral("/bin/x"), {}, QString(), folder,
                                      QString::fromUtf8(bad)))
            << bad;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("yeni/kacak.desktop"))));
    // An empty target program is rejected.
    EXPECT_FALSE(Kisa_Yol_Olustur(QString(), {}, QString(), folder, QStringLiteral("Bos hedef")));
    // Only the single replaced entry remains in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(KisaYol, EntriesInTheDesktopsOwnFolders)
{
    TTempHome home;
    ASSERT_TRUE(home.isValid());
    // Paths may come back under the canonical home, which differs from home.path() when that runs
    // through a link.
    const QString root = QDir(home.path()).canonicalPath();
    struct Case
    {
        TSistemKabuguKlasorTipi kind;
        const char* endsWith;
    } cases[] = {
        {ktDesktop, "/Desktop"},        {ktStartup, "/autostart"}, {ktPrograms, "/applications"},
        {ktStartMenu, "/applications"}, {ktMyMusic, "/Music"},     {ktTemplates, "/Templates"},
    };
    QList<TSistemKabuguKlasorTipi> kinds;
    for (const Case& c : cases) {
        const QString p = Shell_Paths(c.kind);
        EXPECT_TRUE(p.startsWith(home.path()) || p.startsWith(root)) << p.toStdString();
        EXPECT_TRUE(p.endsWith(QString::fromUtf8(c.endsWith))) << p.toStdString();
        kinds << c.kind;
    }
    // These kinds have no folder and give an empty path.
    for (TSistemKabuguKlasorTipi none : {ktCookies, ktQuickLaunch, KtCDBurning, ktSendTo})
        EXPECT_TRUE(Shell_Paths(none).isEmpty()) << int(none);

    // The list form writes the same entry into the folder of each kind.
    ASSERT_TRUE(Kisa_Yol_Olustur(QStringLiteral("/usr/bin/tunestra"), {}, QString(), kinds,
                                 QStringLiteral("Tunestra")));
    for (const Case& c : cases)
        EXPECT_TRUE(QFile::exists(Shell_Paths(c.kind) + QStringLiteral("/Tunestra.desktop")))
            << c.endsWith;
    // A kind without a folder fails the whole request; the others still get their entry.
    QFile::remove(Shell_Paths(ktDesktop) + QStringLiteral("/Tunestra.desktop"));
    EXPECT_FALSE(Kisa_Yol_Olustur(QStringLiteral("/usr/bin/tunestra"), {}, QString(),
                                  QList<TSistemKabuguKlasorTipi>{ktCookies, ktDesktop},
                                  QStringLiteral("Tunestra")));
    // The desktop entry exists again although the call failed because of ktCookies.
    EXPECT_TRUE(QFile::exists(Shell_Paths(ktDesktop) + QStringLiteral("/Tunestra.desktop")));
}

TEST(SistemSurumu, ReleaseTextsAndNames)
{
    // Worked cases: VERSION_ID "22.04" gives major 22, minor 4 (shown as v22.4), and "3.17.2"
    // gives 3 and 17 with the rest dropped. Single quotes and backslash escapes in NAME are
    // undone, and '#' lines are skipped. A missing NAME gives "Linux" and missing numbers 0.0.
    // VERSION_CODENAME follows the build after a colon.
    struct Case
    {
        const char* text;
        const char* build;
        const char* name;
        int major;
        int minor;
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\nID=debian\n",
         "6.1.0-18-amd64", "Debian GNU/Linux - v12.0 (Build 6.1.0-18-amd64: bookworm)", 12, 0},
        {"# comment\nNAME='Örnek Dağıtım'\nVERSION_ID=\"22.04\"\n", "5.15.0",
         "Örnek Dağıtım - v22.4 (Build 5.15.0)", 22, 4},
        {"NAME=\"Say \\\"Hi\\\" \\$x\"\nVERSION_ID=3.17.2\n", "6.6",
         "Say \"Hi\" $x - v3.17 (Build 6.6)", 3, 17},
        {"ID=minimal\n", "6.1", "Linux - v0.0 (Build 6.1)", 0, 0},
        {"", "", "Linux - v0.0 (Build )", 0, 0},
    };
    for (const Case& c : cases) {
        TSistemSurumu s;
        Os_Release_Oku(QByteArray(c.text), s);
        // Build is set after parsing so the expected name text stays fixed.
        s.Build = QString::fromUtf8(c.build);
        EXPECT_EQ(s.Major, c.major) << c.text;
        EXPECT_EQ(s.Minor, c.minor) << c.text;
        EXPECT_EQ(Sistem_Adi(s), QString::fromUtf8(c.name)) << c.text;
    }

    TSistemSurumu here;
    // The version code is wnWin10 here, and Build comes from the kernel release file.
    EXPECT_EQ(SystemInfo(here), wnWin10);
    EXPECT_EQ(here.Build,
              QString::fromUtf8(readFile(QStringLiteral("/proc/sys/kernel/osrelease"))).trimmed());
    // The form without arguments describes the running system and includes its build.
    EXPECT_TRUE(Sistem_Adi().contains(QStringLiteral("(Build ") + here.Build));
}

// Records what setting the clock would ask, so the machine's clock is never touched.
class SaatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is installed in place of the real setter, and the previous setter returned
        // here is put back in TearDown.
        saved = Saat_Ayarlayici_Ayarla([this](const TSaatIstegi& i) {
            asked.push_back(i);
            return answer;
        });
    }
    void TearDown() override { Saat_Ayarlayici_Ayarla(saved); }

    TSaatAyarlayici saved;
    std::vector<TSaatIstegi> asked;
    // What the recorder answers, standing in for whether the system accepted the new time.
    bool answer = true;
};

TEST_F(SaatTest, AsksForTheUtcTimeOfTheLocalDateOnce)
{
    struct Case
    {
        TDateTime local;
    } cases[] = {
        {TDateTime::encode(2024, 1, 15, 8, 30, 0, 250)},
        {TDateTime::encode(2024, 7, 15, 23, 59, 59, 999)},
        {TDateTime::encode(1970, 1, 2, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        asked.clear();
        ASSERT_TRUE(Sistem_Zamanini_Degistir(c.local));
        // Exactly one request is made per call.
        ASSERT_EQ(asked.size(), 1u);
        const TDateTime::Parts p = c.local.decode();
        // The expected request is the local time turned into UTC seconds and nanoseconds: 250 ms
        // gives 250000000 ns.
        const qint64 ms = QDateTime(QDate(p.year, p.month, p.day),
                                    QTime(p.hour, p.minute, p.second, p.msec), Qt::LocalTime)
                              .toMSecsSinceEpoch();
        EXPECT_EQ(asked[0].Saniye, ms / 1000);
        EXPECT_EQ(asked[0].Nano_Saniye, ms % 1000 * 1'000'000);
    }
    // When the setter answers false, the call reports failure.
    answer = false; // the system refused: no right to set the clock
    EXPECT_FALSE(Sistem_Zamanini_Degistir(TDateTime::encode(2024, 1, 15, 8, 30)));
}

TEST(SingleInstanceHandle, TheHeldLockIsHandedBack)
{
    // A random suffix keeps the lock name unique between test runs.
    const QString name =
        QStringLiteral("tunestra-handle-") + QUuid::createUuid().toString(QUuid::Id128);
    QLockFile* first = nullptr;
    // The first call in this process returns 0 and hands back the lock it now holds.
    EXPECT_EQ(Programin_Baska_Kopyasi_Calisiyormu(name, first), 0u);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isLocked());
    // The out pointer is pre-set to a non-null value to prove the call overwrites it.
    QLockFile* second = reinterpret_cast<QLockFile*>(1);
    // A second call in the same process reports Zaten_Var and returns the lock it already holds.
    EXPECT_EQ(Programin_Baska_Kopyasi_Calisiyormu(name, second), Zaten_Var);
    EXPECT_EQ(second, first);

    const QString other = name + QStringLiteral("-b");
    // A lock held through a separate QLockFile on the same path also reports Zaten_Var, but hands
    // back null since this process's search holds no lock of its own.
    QLockFile holder(Kilit_Dosyasi(other));
    ASSERT_TRUE(holder.tryLock(0));
    QLockFile* none = reinterpret_cast<QLockFile*>(1);
    EXPECT_EQ(Programin_Baska_Kopyasi_Calisiyormu(other, none), Zaten_Var);
    EXPECT_EQ(none, nullptr);
}

} // namespace
