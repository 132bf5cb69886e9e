/*
 * Tests TIniFileEx: the hex and scrambled text forms of values, typed round trips, string lists
 * that replace a section, file permissions and preserved foreign lines, reported failures and
 * values written together. The fixture gives each test a fresh temporary folder and a Settings.ini
 * path that does not exist yet. raw, setRaw and stored read and write the file bytes directly, so
 * expectations about the stored text do not go through the reader under test. Most tests write
 * with the static Ini_Yaz and read back with Ini_Oku or an instance's Read methods.
 */
#include "support/WithoutRoot.h"
#include "utility/TIniFileEx.h"
#include "utility/kStr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Settings.ini"));
    }
    QByteArray raw() const
    {
        QFile f(path);
        // A missing file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void setRaw(const QByteArray& b)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // The value as it stands in the file, found without our reader.
    QByteArray stored(const QByteArray& key) const
    {
        // Splits on '\n' only and takes the first line with the key, whatever section it is in;
        // "<missing>" tells an absent key from an empty value.
        for (const QByteArray& line : raw().split('\n'))
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        return "<missing>";
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(IniFile, HexFormsOfText)
{
    // WriteHex of text stores the hex of the hex of its ANSI bytes: "A" is 0x41, "41" as
    // characters is 0x34 0x31, giving "3431"; an empty value is stored empty and reads back as the
    // default.
    struct Case
    {
        QString value;
        QByteArray stored;
    } cases[] = {
        {QStringLiteral("A"), "3431"},
        {QStringLiteral("ş"), "4645"}, // ANSI 0xFE
        {QStringLiteral("C:/P/Data/"),
         QByteArray("C:/P/Data/").toHex().toUpper().toHex().toUpper()},
        {QString(), ""},
    };
    TIniFileEx ini(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ini.WriteHex(QStringLiteral("Settings"), QStringLiteral("prm1"), c.value);
        EXPECT_EQ(stored("prm1"), c.stored);
        EXPECT_EQ(ini.ReadHex(QStringLiteral("Settings"), QStringLiteral("prm1"),
                              QStringLiteral("default")),
                  c.value.isEmpty() ? QStringLiteral("default") : c.value);
    }
    // Each character takes four digits in the double hex form, so 10 characters make 40.
    EXPECT_EQ(QStringLiteral("C:/P/Data/").size() * 4, 40);
    EXPECT_EQ(ini.ReadHex(QStringLiteral("Settings"), QStringLiteral("nokey"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadHex(QStringLiteral("NoSection"), QStringLiteral("prm1"), QString()),
              QString());
}

TEST_F(IniFile, HexFormOfBytes)
{
    TIniFileEx ini(path);
    const QByteArray bytes("\x00\x7F\xFF", 3);
    // Bytes 00 7F FF become the text "007FFF", whose hex is "303037464646".
    ini.WriteHex(QStringLiteral("S"), QStringLiteral("b"), bytes);
    EXPECT_EQ(stored("b"), "303037464646");
    EXPECT_EQ(ini.ReadHex(QStringLiteral("S"), QStringLiteral("b")), bytes);
    EXPECT_TRUE(ini.ReadHex(QStringLiteral("S"), QStringLiteral("none")).isEmpty());
}

TEST_F(IniFile, ScrambledTextForm)
{
    const QString value = QStringLiteral("Ğüzel");
    ASSERT_TRUE(
        TIniFileEx::Ini_Yaz(path, QStringLiteral("Settings"), QStringLiteral("prm_2"), value));
    const QByteArray s = stored("prm_2");
    // Five characters, each one ANSI byte, make 40 digits.
    EXPECT_EQ(s.size(), 40) << "8 digits per ANSI byte";
    // Unwrap by hand: hex of hex of the scrambled bytes.
    const QString scrambledHex = QString::fromLatin1(QByteArray::fromHex(QByteArray::fromHex(s)));
    EXPECT_EQ(kStr::Sifresini_Coz(scrambledHex), value);
    // The UTF-8 bytes of "Ğ" must not appear in the file, so the value is not stored in the clear.
    EXPECT_FALSE(raw().contains(QByteArray::fromHex(QByteArray("C49E"))));
    EXPECT_EQ(TIniFileEx::Ini_Oku(path, QStringLiteral("Settings"), QStringLiteral("prm_2")),
              value);
}

TEST_F(IniFile, EveryTypedFormRoundTrips)
{
    const QString S = QStringLiteral("T");
    // The extra arguments are passed to both the write and the read; empty starts different from
    // written, so a read that leaves it untouched fails.
    auto roundTrip = [&](auto written, auto empty, const char* key, auto... extra) {
        SCOPED_TRACE(key);
        const QString k = QString::fromLatin1(key);
        ASSERT_TRUE(TIniFileEx::Ini_Yaz(path, S, k, written, extra...));
        auto read = empty;
        ASSERT_TRUE(TIniFileEx::Ini_Oku(path, S, k, read, extra...));
        EXPECT_EQ(read, written);
    };
    for (qint64 v : {qint64(0), qint64(-1), qint64(1234567890123),
                     std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        roundTrip(v, qint64(99), "int");
    for (double v : {0.0, -2.5, 1.0 / 3.0, 123456.789, 1e-9})
        roundTrip(v, 99.0, "float");
    for (bool v : {true, false})
        roundTrip(v, !v, "bool");
    for (const QByteArray& v : {QByteArray(), QByteArray("\x01\x02\xFE", 3)})
        roundTrip(v, QByteArray("x"), "bytes");
    for (const QString& v : {QString(), QStringLiteral("çok=değer;[x]"), QStringLiteral(" a ")})
        roundTrip(v, QStringLiteral("x"), "text");
    const TDateTime times[] = {TDateTime::encode(2024, 3, 5, 14, 7, 9, 123),
                               TDateTime::encode(1, 1, 1, 0, 3, 25),
                               TDateTime::encode(1899, 12, 30), TDateTime::encode(1850, 6, 1, 6)};
    for (const TDateTime& v : times) {
        // The number form keeps four-digit years only (lower ones read as 2xxx or 1xxx).
        if (v.year() >= 1000)
            roundTrip(v, TDateTime::encode(2000, 1, 1), "numeric-time", true);
        roundTrip(v, TDateTime::encode(2000, 1, 1), "binary-time", false);
    }
}

TEST_F(IniFile, AStoredDateNumberOutsideTheCalendarIsAReadError)
{
    const QString S = QStringLiteral("T");
    struct Case
    {
        double value;
        bool readable;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
        {-std::numeric_limits<double>::infinity(), false},
        {1e300, false},
        {45'356.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        qint64 bits;
        // The double's bits are copied into a qint64 so the integer writer stores exactly the
        // pattern the binary time reader decodes. NaN, both infinities and 1e300 must be refused,
        // while 45356.5 reads as noon on 2024-03-05.
        std::memcpy(&bits, &c.value, sizeof bits);
        ASSERT_TRUE(TIniFileEx::Ini_Yaz(path, S, QStringLiteral("d"), bits));
        TDateTime read = TDateTime::encode(2000, 1, 1);
        EXPECT_EQ(TIniFileEx::Ini_Oku(path, S, QStringLiteral("d"), read, false), c.readable);
        if (c.readable) {
            EXPECT_EQ(read, TDateTime::encode(2024, 3, 5, 12));
        }
    }
}

TEST_F(IniFile, TypedFormsStoreTheirDocumentedText)
{
    const QString S = QStringLiteral("T");
    auto text = [&](const char* key) {
        return TIniFileEx::Ini_Oku(path, S, QString::fromLatin1(key));
    };
    TIniFileEx::Ini_Yaz(path, S, QStringLiteral("i0"), 0);
    TIniFileEx::Ini_Yaz(path, S, QStringLiteral("i"), 42);
    TIniFileEx::Ini_Yaz(path, S, QStringLiteral("b"), true);
    TIniFileEx::Ini_Yaz(path, S, QStringLiteral("s"), "literal");
    TIniFileEx::Ini_Yaz(path, S, QStringLiteral("t"), TDateTime::encode(2024, 3, 5, 14, 7, 9, 123),
                        true);
    // A zero integer is stored as an empty value, a bool as "True", and a numeric time as
    // yyyyMMddhhmmsszzz digits.
    EXPECT_EQ(text("i0"), QString());
    EXPECT_EQ(text("i"), QStringLiteral("42"));
    EXPECT_EQ(text("b"), QStringLiteral("True"));
    EXPECT_EQ(text("s"), QStringLiteral("literal"));
    EXPECT_EQ(text("t"), QStringLiteral("20240305140709123"));

    struct BoolCase
    {
        const char* stored;
        bool value;
    } bools[] = {{"", true}, {" true", true}, {"t", true}, {"False", false}, {"0", false}};
    for (const auto& c : bools) {
        TIniFileEx::Ini_Yaz(path, S, QStringLiteral("flag"), QString::fromUtf8(c.stored));
        bool v = !c.value;
        TIniFileEx::Ini_Oku(path, S, QStringLiteral("flag"), v);
        EXPECT_EQ(v, c.value) << c.stored;
    }
}

TEST_F(IniFile, StringListReplacesTheWholeSection)
{
    const QString S = QStringLiteral("Liste");
    const QStringList longer = {QStringLiteral("bir"), QStringLiteral("iki=2"), QString(),
                                QStringLiteral("dört")};
    ASSERT_TRUE(TIniFileEx::Ini_Yaz(path, S, longer));
    TIniFileEx::Ini_Yaz(path, QStringLiteral("Other"), QStringLiteral("k"), "v");
    // List items go under keys P0, P1 and so on, each in the scrambled hex form; the empty third
    // item must survive.
    EXPECT_EQ(stored("P0"),
              kStr::StringToHex(kStr::Sifreli_Yazi(QStringLiteral("bir"))).toLatin1());
    QStringList read;
    ASSERT_TRUE(TIniFileEx::Ini_Oku(path, S, read));
    EXPECT_EQ(read, longer);

    const QStringList shorter = {QStringLiteral("tek")};
    // The shorter list replaces the whole section, so the old P1 to P3 are gone while the Other
    // section is untouched.
    ASSERT_TRUE(TIniFileEx::Ini_Yaz(path, S, shorter));
    ASSERT_TRUE(TIniFileEx::Ini_Oku(path, S, read));
    EXPECT_EQ(read, shorter);
    EXPECT_EQ(TIniFileEx::Ini_Oku(path, QStringLiteral("Other"), QStringLiteral("k")),
              QStringLiteral("v"));

    // An empty list is refused and leaves the section as it was.
    EXPECT_FALSE(TIniFileEx::Ini_Yaz(path, S, QStringList()));
    ASSERT_TRUE(TIniFileEx::Ini_Oku(path, S, read));
    EXPECT_EQ(read, shorter) << "an empty list writes nothing";
}

TEST_F(IniFile, FileIsOwnerOnlyAndKeepsForeignLines)
{
    // The file starts with CRLF line ends, a comment, spaces around "=" and group- and
    // world-readable permissions.
    setRaw("; kept comment\r\n[Settings]\r\nprm1=3431\r\n\r\n[Other]\r\nx = 1\r\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    TIniFileEx ini(path);
    // Sections and keys are found regardless of case.
    EXPECT_EQ(ini.ReadString(QStringLiteral("other"), QStringLiteral("X")), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadHex(QStringLiteral("SETTINGS"), QStringLiteral("PRM1"), QString()),
              QStringLiteral("A"));
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("prm_1"), QStringLiteral("AB"));
    const QByteArray after = raw();
    // After a write the lines end in LF, the comment is kept and the new key is added at the end
    // of its section, before the blank line.
    EXPECT_TRUE(after.startsWith("; kept comment\n[Settings]\nprm1=3431\nprm_1=AB\n\n[Other]\n"))
        << after.toStdString();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Rewriting narrows the permissions to owner read and write only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QString fresh = dir.filePath(QStringLiteral("sub/new.ini"));
    // A file in a folder that does not exist yet is created together with the folder, also
    // owner-only.
    ASSERT_TRUE(TIniFileEx::Ini_Yaz(fresh, QStringLiteral("S"), QStringLiteral("k"), "v"));
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniFile, FailedWritesAreReported)
{
    // A folder in the file's place: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Settings.ini")));
    EXPECT_FALSE(TIniFileEx::Ini_Yaz(path, QStringLiteral("S"), QStringLiteral("k"), "v"));
    EXPECT_FALSE(TIniFileEx::Ini_Yaz(path, QStringLiteral("S"), QStringList{QStringLiteral("a")}));
    EXPECT_THROW(
        TIniFileEx(path).WriteHex(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")),
        EIniError);
    QString v = QStringLiteral("old");
    EXPECT_FALSE(TIniFileEx::Ini_Oku(path, QStringLiteral("S"), QStringLiteral("k"), v));
    // A failed read reports false and clears the output.
    EXPECT_TRUE(v.isEmpty());
}

TEST_F(IniFile, AFolderThatMayNotBeWrittenIsReported)
{
    // Root writes into any folder whatever its mode.
    TUNESTRA_TEST_WITHOUT_ROOT("TUNESTRA_INI_WITHOUT_ROOT");
    const QString readOnlyDir = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(readOnlyDir));
    // The folder is made read-only for its owner, so creating the file inside must fail.
    ASSERT_TRUE(QFile::setPermissions(readOnlyDir, QFile::ReadOwner | QFile::ExeOwner));
    const QString file = readOnlyDir + QStringLiteral("/x.ini");
    EXPECT_FALSE(TIniFileEx::Ini_Yaz(file, QStringLiteral("S"), QStringLiteral("k"), "v"));
    EXPECT_FALSE(QFile::exists(file));
    // Write permission is given back so the temporary folder can be removed.
    QFile::setPermissions(readOnlyDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(IniFile, SeveralValuesAreStoredTogetherOrNotAtAll)
{
    const QString S = QStringLiteral("Settings");
    const QString other = dir.filePath(QStringLiteral("one-by-one.ini"));
    ASSERT_TRUE(TIniFileEx::Ini_Yaz(path, S, QStringLiteral("prm_2"), "eski"));
    ASSERT_TRUE(TIniFileEx::Ini_Yaz(other, S, QStringLiteral("prm_2"), "eski"));
    const QByteArray before = raw();

    // Refused: the file stays as it was, and the reason is told.
    const auto previous = TIniFileEx::Yazma_Izni_Ayarla([](const QString&) { return false; });
    QString why;
    EXPECT_FALSE(TIniFileEx::Ini_Yaz(path, S,
                                     {{QStringLiteral("prm_1"), QStringLiteral("durum")},
                                      {QStringLiteral("prm_2"), QStringLiteral("yeni")}},
                                     &why));
    // The previous check is restored before the writes below, which must be allowed.
    TIniFileEx::Yazma_Izni_Ayarla(previous);
    EXPECT_EQ(raw(), before);
    EXPECT_TRUE(why.contains(path)) << why.toStdString();

    // Taken: the same text as the values written one by one.
    EXPECT_TRUE(TIniFileEx::Ini_Yaz(path, S,
                                    {{QStringLiteral("prm_1"), QStringLiteral("durum")},
                                     {QStringLiteral("prm_2"), QStringLiteral("yeni")}}));
    ASSERT_TRUE(TIniFileEx::Ini_Yaz(other, S, QStringLiteral("prm_1"), "durum"));
    ASSERT_TRUE(TIniFileEx::Ini_Yaz(other, S, QStringLiteral("prm_2"), "yeni"));
    QFile oneByOne(other);
    ASSERT_TRUE(oneByOne.open(QIODevice::ReadOnly));
    // Writing both values in one call must give the same file text as writing them one at a time.
    EXPECT_EQ(raw(), oneByOne.readAll());
    EXPECT_EQ(TIniFileEx::Ini_Oku(path, S, QStringLiteral("prm_2")), QStringLiteral("yeni"));
}

} // namespace
