/*
 * Pins down kBytes behaviour through tables of inputs and expected bytes, with each expected value
 * written as hex and turned into bytes by Hex. The cases cover numbers of chosen width and byte
 * order, range clamping, code-page text, hex, decimal and IP forms, streams and files, device date
 * layouts, searching, length-prefixed blocks, re-encoding, memory images, dumps, fixed-size
 * buffers and the byte scrambler. Most functions here never fail loudly: out-of-range positions,
 * short data or malformed text give an empty or zero result. Only the file, date and hex-integer
 * paths throw, and those cases are checked separately.
 */
#include "utility/kBytes.h"

#include "utility/kStr.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so literals such as "050318
// 0E0709" can be spaced for readability without changing the bytes.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(kBytesNumbers, WritesTheLowBytesInEitherOrder)
{
    struct Case
    {
        qint64 value;
        int width;
        bool littleEndian;
        const char* expected;
    };
    // Only the low width bytes are kept, so 0x1FF at width 1 gives FF. Width 12 is capped at eight
    // bytes, width 0 gives nothing, and negative values come out in two's complement, so -2 at
    // width 2 is FFFE.
    const Case cases[] = {
        {258, 2, false, "0102"},
        {258, 4, true, "02010000"},
        {-2, 2, false, "FFFE"},
        {-1, 8, false, "FFFFFFFFFFFFFFFF"},
        {0x123456789A, 8, true, "9A78563412000000"},
        {0x1FF, 1, false, "FF"},
        {5, 12, false, "0000000000000005"},
        {5, 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kBytes::Sayisal_Veri(c.value, c.width, c.littleEndian), Hex(c.expected))
            << c.value << " width " << c.width;
}

TEST(kBytesNumbers, ReadsUnsignedValuesAndNeverPastTheData)
{
    struct Case
    {
        const char* data;
        qsizetype pos;
        int width;
        bool littleEndian;
        qint64 expected;
    };
    // Values are read as unsigned: four FF bytes give 4294967295, not -1, and eight FF bytes give
    // -1 only because they fill all of qint64. A field that would run past the end gives 0 rather
    // than a partial value.
    const Case cases[] = {
        {"FFFFFFFFFFFFFFFF", 0, 8, false, -1},
        {"FFFFFFFFFFFFFFFF", 0, 4, false, 4294967295LL},
        {"FFFF", 0, 2, false, 65535},
        {"0102", 0, 2, false, 258},
        {"0201", 0, 2, true, 258},
        {"AA0102", 1, 2, false, 258},
        {"0102", -5, 2, false, 258}, // negative position counts as 0
        {"7F01", 0, 0, false, 0x7F}, // width 0 reads one byte
        {"0102030405060708090A0B0C", 0, 12, false, 0x0102030405060708LL}, // above 8 reads 8
        {"0102", 2, 1, false, 0},                                         // at the end
        {"0102", 1, 2, false, 0},                                         // field runs past the end
        {"010203", 0, 4, true, 0},
        {"", 0, 1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kBytes::Veri_Sayisal(Hex(c.data), c.pos, c.width, c.littleEndian), c.expected)
            << c.data << " at " << c.pos << " width " << c.width;
}

TEST(kBytesNumbers, BooleansAreOneByte)
{
    EXPECT_EQ(kBytes::Mantiksal_Veri(true), Hex("01"));
    EXPECT_EQ(kBytes::Mantiksal_Veri(false), Hex("00"));
    // A nonzero byte reads as true. Positions -1 and 2 lie outside the two bytes and read as
    // false.
    const QByteArray data = Hex("00 02");
    EXPECT_FALSE(kBytes::Veri_Mantiksal(data, -1));
    EXPECT_FALSE(kBytes::Veri_Mantiksal(data, 0));
    EXPECT_TRUE(kBytes::Veri_Mantiksal(data, 1));
    EXPECT_FALSE(kBytes::Veri_Mantiksal(data, 2));
}

TEST(kBytesRanges, FollowTheRangeRule)
{
    const QByteArray ten = Hex("00010203040506070809");
    struct Case
    {
        qsizetype pos;
        qsizetype count;
        const char* expected;
    };
    // A negative position is treated as 0, and a count of zero or less takes the rest. For example
    // {9,-4} gives "09", and {8,5} is cut at the end to two bytes.
    const Case cases[] = {
        {8, 5, "0809"},   {10, 1, ""},   {-3, 0, "00010203040506070809"},
        {2, 3, "020304"}, {9, -4, "09"}, {100, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kBytes::GetBytes(ten, c.pos, c.count), Hex(c.expected))
            << c.pos << "," << c.count;
        // dest starts non-empty so the cases show that FromBytes replaces its contents rather than
        // appending, and that the returned count equals the new size.
        QByteArray dest = "old";
        const qsizetype taken = kBytes::FromBytes(dest, ten, c.pos, c.count);
        EXPECT_EQ(taken, dest.size());
        EXPECT_EQ(dest, Hex(c.expected));
        EXPECT_EQ(kBytes::Copy(ten, c.pos, c.count), QString::fromLatin1(Hex(c.expected)));
    }
}

TEST(kBytesRanges, DeleteCutsAndIgnoresOutsideRequests)
{
    struct Case
    {
        qsizetype pos;
        qsizetype count;
        const char* expected;
    };
    // Unlike GetBytes, Delete does not clamp a negative position. Requests at -1 or 10, or with
    // count 0, leave the data untouched, while a count past the end cuts through to the end, so
    // {3,100} keeps 000102.
    const Case cases[] = {
        {8, 3, "0001020304050607"},
        {0, 1, "010203040506070809"},
        {3, 2, "0001020506070809"},
        {10, 1, "00010203040506070809"},
        {-1, 2, "00010203040506070809"},
        {3, 0, "00010203040506070809"},
        {3, 100, "000102"},
    };
    for (const Case& c : cases) {
        QByteArray b = Hex("00010203040506070809");
        kBytes::Delete(b, c.pos, c.count);
        EXPECT_EQ(b, Hex(c.expected)) << c.pos << "," << c.count;
    }
}

TEST(kBytesRanges, CopyBytesGrowsTheTargetButNeverShrinksIt)
{
    QByteArray dest = Hex("AABBCC");
    // In this call bytes of the source from index 1 (0203) land at destination index 2, which
    // grows AABBCC to four bytes. The return value is the number of bytes written, and a trailing
    // 0 count means all of the source.
    EXPECT_EQ(kBytes::CopyBytes(dest, Hex("010203"), 2, 1, 0), 2);
    EXPECT_EQ(dest, Hex("AABB0203"));
    // Writing one byte at 0 keeps the four-byte size, because the target only grows.
    EXPECT_EQ(kBytes::CopyBytes(dest, Hex("09"), 0, 0, 0), 1);
    EXPECT_EQ(dest, Hex("09BB0203"));
    // Source index 1 is past the end of the one-byte source, so nothing is written and 0 is
    // returned.
    EXPECT_EQ(kBytes::CopyBytes(dest, Hex("09"), 0, 1, 0), 0);
    EXPECT_EQ(dest, Hex("09BB0203"));
    QByteArray gap;
    // Writing at index 3 of an empty target fills the gap before it with zero bytes.
    kBytes::CopyBytes(gap, Hex("01"), 3, 0, 0);
    EXPECT_EQ(gap, Hex("00000001"));
}

TEST(kBytesRanges, NewBytesCopiesTheSourceOverTheFill)
{
    const QByteArray name = kBytes::FromString(QStringLiteral("a.wav"));
    // The source is copied over the front of a 128-byte block of the fill value, and the rest
    // stays 0.
    const QByteArray record = kBytes::NewBytes(128, 0, name);
    EXPECT_EQ(record.size(), 128);
    EXPECT_EQ(record.left(5), QByteArray("a.wav"));
    EXPECT_EQ(record.mid(5), QByteArray(123, '\0'));
    // A source longer than the requested size comes back whole, at 130 bytes, while size 0 gives
    // nothing even when a source is given.
    EXPECT_EQ(kBytes::NewBytes(128, 0, QByteArray(130, 'x')), QByteArray(130, 'x'));
    EXPECT_EQ(kBytes::NewBytes(0, 7, name), QByteArray());
    EXPECT_EQ(kBytes::NewBytes(3, 0x20), QByteArray("   "));
    // With the last flag set the fill is random. Only the absence of the value 255 is checked,
    // over 4096 bytes.
    for (char b : kBytes::NewBytes(4096, 0, {}, true))
        EXPECT_NE(static_cast<quint8>(b), 255);
}

TEST(kBytesRanges, CompareOrdersUnsignedBytesAndPrefixesFirst)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // The result is 0 for equal data, 1 when the first is smaller and 2 when it is larger. A
    // prefix sorts first, and bytes compare unsigned, so 80 against 7F gives 2.
    const Case cases[] = {{"0102", "010203", 1}, {"0103", "010203", 2}, {"", "", 0},
                          {"", "00", 1},         {"80", "7F", 2},       {"0102", "0102", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(kBytes::Compare(Hex(c.a), Hex(c.b)), c.expected) << c.a << " vs " << c.b;
    // The QString side is compared through its code-page bytes, where Ç is C7.
    EXPECT_EQ(kBytes::Compare(Hex("C7"), QStringLiteral("Ç")), 0);
}

TEST(kBytesText, AnsiBytesOfAPartOfTheText)
{
    // In the code page Ç is C7, ı is FD and ş is FE. A count running past the end is cut, so
    // position 4 with count 10 gives FDFE.
    const QString text = QStringLiteral("Çalış");
    EXPECT_EQ(kBytes::FromString(text), Hex("C7616CFDFE"));
    EXPECT_EQ(kBytes::FromString(text, 0, 3), Hex("C7616C"));
    EXPECT_EQ(kBytes::FromString(text, 4, 10), Hex("FDFE"));
    // A negative position is clamped to the first character.
    EXPECT_EQ(kBytes::ToBytes(text, -2, 1), Hex("C7"));
    EXPECT_EQ(kBytes::ToString(Hex("C7616CFDFE")), text);
    // For this byte overload position 2 starts at the second byte (01), and count 0 takes the
    // rest.
    EXPECT_EQ(kBytes::ToBytes(QByteArray("\xFF\x01\x02", 3), 2, 0), Hex("0102"));
}

TEST(kBytesText, HexAndDecimalForms)
{
    // A carriage return replaces the separator after every two bytes. When the length is an exact
    // multiple, the text ends with that "\r", as the next line shows.
    EXPECT_EQ(kBytes::ToStringHex(Hex("001FA0"), " ", 2), QStringLiteral("00 1F\rA0"));
    EXPECT_EQ(kBytes::ToStringHex(Hex("001F"), " ", 2), QStringLiteral("00 1F\r"));
    EXPECT_EQ(kBytes::ToStringHex(Hex("001FA0"), "-"), QStringLiteral("00-1F-A0"));
    EXPECT_EQ(kBytes::ToOrdinal(Hex("C0A8010A"), "."), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(kBytes::ToString(Hex("0AFF"), true, ":"), QStringLiteral("0A:FF"));
    // With the hex flag off each byte becomes the character of the same code (FD gives ý), not the
    // code-page character that ToString with one argument gives (ı).
    EXPECT_EQ(kBytes::ToString(Hex("41FD"), false, ""), QStringLiteral("A\u00FD"));

    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Text is read in pairs, left-padded with a 0 when its length is odd (ABC gives 0ABC). Any
    // pair holding a non-hex character becomes 00, so zz10 gives 0010 and "g1 2" gives 0000.
    const Case cases[] = {{"ABC", "0ABC"},  {"zz10", "0010"}, {"", ""},
                          {"ff0a", "FF0A"}, {"1", "01"},      {"g1 2", "0000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(kBytes::HexToBytes(QString::fromLatin1(c.text)), Hex(c.expected)) << c.text;
        EXPECT_EQ(kBytes::HexToBytes(QByteArray(c.text)), Hex(c.expected)) << c.text;
    }
}

TEST(kBytesText, FromIPReadsFourTolerantParts)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each part keeps only its low byte, so 300 gives 2C (44). Spaces are trimmed, missing parts
    // are 0, a fifth part is ignored and non-numeric parts are 0.
    const Case cases[] = {{"192.168.1.300", "C0A8012C"}, {" 10. 0 .0.1 ", "0A000001"},
                          {"10.1", "0A010000"},          {"1.2.3.4.5", "01020304"},
                          {"a.b.c.d", "00000000"},       {"", "00000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(kBytes::FromIP(QString::fromLatin1(c.text)), Hex(c.expected)) << c.text;
}

TEST(kBytesStreams, FromStreamKeepsOrMovesThePosition)
{
    QBuffer buffer;
    buffer.setData(Hex("0102030405"));
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(1);
    // Position 9 is past the five bytes, so the read is empty and the stream stays at 1.
    EXPECT_EQ(kBytes::FromStream(buffer, 9, 1), QByteArray());
    EXPECT_EQ(buffer.pos(), 1);
    // The flag restores the position after reading, and the count is cut to the two bytes left
    // from position 3.
    EXPECT_EQ(kBytes::FromStream(buffer, 3, 10, true), Hex("0405"));
    EXPECT_EQ(buffer.pos(), 1);
    // Without the flag, a negative position reads from the start here and the stream is left just
    // after the bytes read.
    EXPECT_EQ(kBytes::FromStream(buffer, -1, 2), Hex("0102"));
    EXPECT_EQ(buffer.pos(), 2);
}

TEST(kBytesStreams, FilesRoundTripAndMissingFilesThrow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.bin"));
    // FromFile positions count from 0, so (1,2) gives 0B0C. Missing files and missing folders
    // throw rather than returning empty, unlike AddToFile further down, which creates folders.
    EXPECT_TRUE(kBytes::SaveToFile(path, Hex("0A0B0C0D")));
    EXPECT_EQ(kBytes::FromFile(path), Hex("0A0B0C0D"));
    EXPECT_EQ(kBytes::FromFile(path, 1, 2), Hex("0B0C"));
    EXPECT_THROW(kBytes::FromFile(dir.filePath(QStringLiteral("missing"))), std::runtime_error);
    EXPECT_THROW(kBytes::SaveToFile(dir.filePath(QStringLiteral("no/such/dir")), {}),
                 std::runtime_error);
}

} // namespace

namespace {

TEST(kBytesDates, DeviceLayoutsOfDateAndTime)
{
    // Day, month and year minus 2000 come first (05 03 18), then the weekday byte, then hour,
    // minute and second. Milliseconds are dropped. The weekday is numbered differently in the two
    // date layouts: with time, Tuesday is 03 and Sunday 01; date only, Tuesday is 02 and Sunday
    // 00.
    const TDateTime tuesday = TDateTime::encode(2024, 3, 5, 14, 7, 9, 500);
    EXPECT_EQ(kBytes::Tarihsel_Veri(tuesday, true, true), Hex("050318030E0709"));
    EXPECT_EQ(kBytes::Tarihsel_Veri(tuesday, true, false), Hex("05031802"));
    EXPECT_EQ(kBytes::Tarihsel_Veri(tuesday, false, true), Hex("0E0709"));
    EXPECT_EQ(kBytes::Tarihsel_Veri(tuesday, false, false), QByteArray());
    const TDateTime sunday = TDateTime::encode(2023, 12, 31);
    EXPECT_EQ(kBytes::Tarihsel_Veri(sunday, true, true), Hex("1F0C1701000000"));
    EXPECT_EQ(kBytes::Tarihsel_Veri(sunday, true, false), Hex("1F0C1700"));

    struct Case
    {
        const char* data;
        qsizetype pos;
        bool date;
        bool time;
        TDateTime expected;
    };
    // Reading expects no weekday byte, so date and time together take six bytes. If any field is
    // short or the position lies outside the data, a default TDateTime comes back rather than a
    // partial one.
    const Case cases[] = {
        {"050318 0E0709", 0, true, true, TDateTime::encode(2024, 3, 5, 14, 7, 9)},
        {"AA050318", 1, true, false, TDateTime::encode(2024, 3, 5)},
        {"0E0709", 0, false, true, TDateTime::encodeTime(14, 7, 9)},
        {"050318", 0, false, false, TDateTime()},
        {"050318", 3, true, false, TDateTime()},
        {"050318", -1, true, false, TDateTime()},
        {"0503180E07", 0, true, true, TDateTime()}, // a field short: nothing is read
        {"0E07", 0, false, true, TDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kBytes::Veri_Tarihsel(Hex(c.data), c.pos, c.date, c.time), c.expected) << c.data;
    // Month 0D (13) and hour 18 (24) are out of range, and they throw instead of returning a
    // default value.
    EXPECT_THROW(kBytes::Veri_Tarihsel(Hex("050D18"), 0, true, false), DateEncodeError);
    EXPECT_THROW(kBytes::Veri_Tarihsel(Hex("180000"), 0, false, true), DateEncodeError);
}

} // namespace

namespace {

TEST(kBytesSearch, FindsForwardBackwardAndEnds)
{
    const QByteArray src = Hex("0102030203");
    struct Case
    {
        const char* find;
        bool fromEnd;
        bool endPos;
        qsizetype start;
        qsizetype expected;
    };
    // The source is 01 02 03 02 03. By default the index of the first byte of the match is
    // returned, and the endPos flag gives the index of its last byte instead. The first 0203 is at
    // 1 or 2, and searching from the end finds 3 or 4. A pattern longer than the source, an absent
    // pattern and an empty pattern all give -1.
    const Case cases[] = {
        {"0203", false, false, 0, 1}, {"0203", false, true, 0, 2},
        {"0203", true, false, 0, 3},  {"0203", true, true, 0, 4},
        {"0203", false, false, 2, 3}, {"0203", true, false, 4, -1},
        {"0102", true, false, 1, -1}, {"0102030203FF", false, false, 0, -1},
        {"09", false, false, 0, -1},  {"", false, false, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kBytes::Find(src, Hex(c.find), c.fromEnd, c.endPos, c.start), c.expected)
            << c.find << " end " << c.fromEnd << " start " << c.start;
    EXPECT_EQ(kBytes::Find({}, Hex("01")), -1);

    QByteArray b = Hex("010203");
    // SwapBytes reverses the data in place and also returns it.
    EXPECT_EQ(kBytes::SwapBytes(b), Hex("030201"));
    EXPECT_EQ(b, Hex("030201"));
}

TEST(kBytesSearch, LengthPrefixedBlocksStayInsideTheData)
{
    // Each block is one count byte followed by that many bytes.
    const QByteArray buffer = Hex("02AABB"
                                  "05DD");
    quint32 count = 99;
    quint32 pos = 0;
    QByteArray dest;
    // The count byte 02 sets count, dest gets AABB, and pos moves past the count and data to 3.
    kBytes::GetData(buffer, count, pos, dest);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(dest, Hex("AABB"));
    EXPECT_EQ(pos, 3u);
    // Byte 05 announces five bytes where only DD remains. dest gets what is there, but pos still
    // advances by 1+5 to 9.
    kBytes::GetData(buffer, dest, pos);
    EXPECT_EQ(dest, Hex("DD")); // five announced, one there
    EXPECT_EQ(pos, 9u);
    // At pos 9, past the end, count is 0, dest is emptied and pos stays put.
    kBytes::GetData(buffer, count, pos, dest);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(dest.isEmpty());
    EXPECT_EQ(pos, 9u);
}

TEST(kBytesSearch, SignCutsAndSmallHelpers)
{
    // Every byte from the first one equal to the sign value onward is zeroed and the size is kept.
    // A sign of -1 leaves the data as it is, and 0x42 zeroes from index 1.
    EXPECT_EQ(kBytes::FromBytesSign(Hex("41420043"), 0), Hex("41420000"));
    EXPECT_EQ(kBytes::FromBytesSign(Hex("41420043"), -1), Hex("41420043"));
    EXPECT_EQ(kBytes::FromBytesSign(Hex("41420043"), 0x42), Hex("41000000"));
    EXPECT_EQ(kBytes::ToStringSign(QStringLiteral("Ağ;x"), ';'), QStringLiteral("Ağ"));
    EXPECT_EQ(kBytes::FromBytesArr({1, 2, 255}), Hex("0102FF"));
    // ToByte returns 0 for an index past the end.
    EXPECT_EQ(kBytes::ToByte(Hex("0102"), 1), 2);
    EXPECT_EQ(kBytes::ToByte(Hex("0102"), 2), 0);
    QByteArray grown;
    // AddByte returns the new size. true is stored as 01, and text is appended in its code-page
    // bytes (ş as FE).
    EXPECT_EQ(kBytes::AddByte(grown, true), 1);
    EXPECT_EQ(kBytes::AddByte(grown, 7), 2);
    EXPECT_EQ(kBytes::AddBytes(grown, QStringLiteral("ş")), 3);
    EXPECT_EQ(grown, Hex("0107FE"));

    QBuffer stream;
    stream.setData(Hex("0102030405"));
    stream.open(QIODevice::ReadOnly);
    stream.seek(3);
    // A count of 0 reads from the current position to the end, and a count of 2 reads two bytes
    // from wherever the stream stands.
    EXPECT_EQ(kBytes::GetBytes(stream, 0), Hex("0405"));
    stream.seek(1);
    EXPECT_EQ(kBytes::GetBytes(stream, 2), Hex("0203"));
}

TEST(kBytesEncodings, ReReadingTextInAnotherEncoding)
{
    using kEncoding::TEncoding;
    // DefaultToUTF8 takes the characters' codes as UTF-8 bytes, so Ã§ becomes ç, and UTF8ToDefault
    // does the reverse.
    EXPECT_EQ(kBytes::DefaultToUTF8(QStringLiteral("Ã§")), QStringLiteral("ç"));
    EXPECT_EQ(kBytes::UTF8ToDefault(QStringLiteral("ç")), QStringLiteral("Ã§"));
    // Each character becomes two characters with a zero second one. é comes out as '?', and the
    // reverse calls drop the zero characters.
    EXPECT_EQ(kBytes::UnicodeToASCII(QStringLiteral("Aé")), QString::fromLatin1("A\0?\0", 4));
    EXPECT_EQ(kBytes::ASCIIToUnicode(QStringLiteral("A\u0000B\u0000")), QStringLiteral("AB"));
    EXPECT_EQ(kBytes::UnicodeToDefault(QStringLiteral("A")), QString::fromLatin1("A\0", 2));
    EXPECT_EQ(kBytes::DefaultToUnicode(QStringLiteral("A\u0000")), QStringLiteral("A"));

    EXPECT_EQ(kBytes::ConvertTo(Hex("C7FD"), TEncoding::Ansi, TEncoding::Utf8, 0),
              QStringLiteral("Çı").toUtf8());
    // The last argument limits how many characters are taken, with 0 meaning all, so 1 keeps only
    // Ç.
    EXPECT_EQ(kBytes::ConvertTo(Hex("C7FD"), TEncoding::Ansi, TEncoding::Utf8, 1),
              QStringLiteral("Ç").toUtf8());
    // For QString input this call starts at the second character, taking "al" from "Çalış".
    EXPECT_EQ(kBytes::ConvertTo(QStringLiteral("Çalış"), TEncoding::Ansi, 2, 2), Hex("616C"));
    // A UTF-8 or UTF-16LE byte-order mark at the front decides how the source is read, and the
    // mark itself does not reach the output.
    EXPECT_EQ(kBytes::ConvertTo(Hex("EFBBBF C387"), TEncoding::Ansi, 0), Hex("C7"));
    EXPECT_EQ(kBytes::ConvertTo(Hex("FFFE C700"), TEncoding::Ansi, 0), Hex("C7"));
    EXPECT_EQ(kBytes::ConvertTo(Hex("C7"), TEncoding::Utf8, 0), QStringLiteral("Ç").toUtf8());
    EXPECT_EQ(kBytes::ConvertToString(Hex("C7"), TEncoding::Ansi, TEncoding::Utf16LE),
              QStringLiteral("Ç"));
    // Conversion stops at the first NUL character.
    EXPECT_EQ(kBytes::FromUnicodeString(QString::fromLatin1("AB\0C", 4)), QByteArray("AB"));
    const char16_t wide[] = {u'A', u'\u0142', 0x0100, u'B'};
    EXPECT_EQ(kBytes::FromUnicode(wide), QByteArray("AB")); // stops at U+0100
}

TEST(kBytesNumbers, MemoryImagesAndDigitForms)
{
    // Values come out as their little-endian memory images: TCurrency as eight bytes, and long
    // double and double alike as ten-byte extended values.
    EXPECT_EQ(kBytes::ToBytes(qint32(-2)), Hex("FEFFFFFF"));
    EXPECT_EQ(kBytes::ToBytes(qint64(258)), Hex("0201000000000000"));
    EXPECT_EQ(kBytes::ToBytes(quint32(0x01020304)), Hex("04030201"));
    EXPECT_EQ(kBytes::ToBytes(kMath::TCurrency{12345}), Hex("3930000000000000"));
    EXPECT_EQ(kBytes::ToBytes(1.0L), Hex("0000000000000080FF3F"));
    EXPECT_EQ(kBytes::ToBytes(-2.0), Hex("000000000000008000C0"));

    // The record is "x 12 3,25$1F", with positions counting from 0. Padding spaces are ignored, a
    // $ prefix reads hex (1F gives 31), a field past the end or text such as "x 12" gives 0, and
    // the float takes the given decimal separator.
    const QByteArray record = QByteArray("x 12 ") + QByteArray("3,25") + QByteArray("$1F");
    EXPECT_EQ(kBytes::ToStrInt(record, 1, 4), 12);
    EXPECT_EQ(kBytes::ToStrInt64(record, 0, 4), 0); // "x 12" is no number
    EXPECT_EQ(kBytes::ToStrUInt16(record, 9, 3), 31);
    EXPECT_EQ(kBytes::ToStrUInt32(record, 20, 3), 0u);
    EXPECT_DOUBLE_EQ(kBytes::ToStrFloat(record, 5, 4, QStringLiteral(",")), 3.25);

    // The result is a 32-bit int, so ffffffff gives -1. An empty string gives 0, but any non-hex
    // character throws.
    EXPECT_EQ(kBytes::HexToInt({}), 0);
    EXPECT_EQ(kBytes::HexToInt("1F"), 31);
    EXPECT_EQ(kBytes::HexToInt("ffffffff"), -1);
    EXPECT_THROW(kBytes::HexToInt("1G"), std::invalid_argument);

    struct Case
    {
        const char* bits;
        const char* expected;
    };
    // Bits fill each byte from the top, and a short last byte is padded with zeros below, so 1010
    // gives A0. Any character other than 1 counts as 0, as the x in "11111111x1" does, giving FF
    // 40.
    const Case cases[] = {{"1010", "A0"},
                          {"000000011", "0180"},
                          {"", ""},
                          {"11111111x1", "FF40"},
                          {"00000001", "01"}};
    for (const Case& c : cases)
        EXPECT_EQ(kBytes::BinaryToBytes(c.bits), Hex(c.expected)) << c.bits;
}

TEST(kBytesDumps, TextAndHexColumns)
{
    // Bytes that are not printable show as '.'.
    EXPECT_EQ(kBytes::ToText(Hex("410A42")), QStringLiteral("A.B"));
    // Each line holds the given number of bytes as hex, then three spaces and their characters,
    // and lines are joined by "\r\n". With hex off and 0 bytes per line, all the characters come
    // out on one line ending in "\r\n".
    EXPECT_EQ(kBytes::ToStringAscii(Hex("414243"), " ", 2, true),
              QStringLiteral("41 42   AB\r\n43   C"));
    EXPECT_EQ(kBytes::ToStringAscii(Hex("414243"), " ", 0, false), QStringLiteral("ABC\r\n"));
    EXPECT_EQ(kBytes::ToStringAscii(Hex("4142"), "", 2, false), QStringLiteral("AB\r\n"));
    EXPECT_EQ(kBytes::ToStringAscii({}, " ", 2, true), QString());
}

TEST(kBytesFiles, AppendingCreatesFoldersAndSafeBytesKeepTheirSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/log.bin"));
    // The missing folders a/b are created, and each call appends to the file.
    EXPECT_TRUE(kBytes::AddToFile(path, Hex("01")));
    EXPECT_TRUE(kBytes::AddToFile(path, Hex("0203")));
    EXPECT_EQ(kBytes::FromFile(path), Hex("010203"));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("ab");
    stream.seek(0);
    // The stream overload appends at the end even when the stream is positioned at 0.
    EXPECT_TRUE(kBytes::AddToFile(stream, "cd"));
    EXPECT_EQ(stream.data(), QByteArray("abcd"));

    // The buffer keeps the size it was created with. A longer write is cut to three bytes, and a
    // shorter write overwrites only its prefix.
    kBytes::TSafeBytes safe = kBytes::SafeBytesCreate(3);
    kBytes::SafeBytesWrite(safe, Hex("0A0B0C0D"));
    EXPECT_EQ(kBytes::SafeBytesRead(safe), Hex("0A0B0C"));
    kBytes::SafeBytesWrite(safe, Hex("FF"));
    EXPECT_EQ(kBytes::SafeBytesRead(safe), Hex("FF0B0C"));
    // Created from text, the buffer takes the text's code-page bytes and their size.
    EXPECT_EQ(kBytes::SafeBytesRead(kBytes::SafeBytesCreate(QStringLiteral("ş"))), Hex("FE"));
    // Encoding and decoding work on code-page bytes, so decoding gives back FromString of the
    // original text. The byte form agrees with kStr's text form.
    EXPECT_EQ(kBytes::URLDecode(kBytes::URLEncode(QStringLiteral("a b&ç"), true)),
              kBytes::FromString(QStringLiteral("a b&ç")));
    EXPECT_EQ(kBytes::URLEncode(QByteArray("a/b"), false),
              kBytes::FromString(kStr::URLEncode(QStringLiteral("a/b"), false)));
    kBytes::SafeBytesDestroy(safe);
    // After destroy, reading gives empty data.
    EXPECT_TRUE(kBytes::SafeBytesRead(safe).isEmpty());
}

TEST(kBytesScrambler, ByteFormRestoresEveryValueAndAgreesWithTheTextForm)
{
    QByteArray all;
    // All 256 byte values are scrambled, so each value is checked to come back.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    QByteArray scrambled = all;
    kBytes::Sifrele(scrambled);
    EXPECT_NE(scrambled, all);
    // The byte form must give the same result as kStr's text form for the same input.
    EXPECT_EQ(kStr::Sifrele(all), scrambled);
    QByteArray back = scrambled;
    // Sifre_Coz restores the data in place and also returns it.
    EXPECT_EQ(kBytes::Sifre_Coz(back), all);
    EXPECT_EQ(back, all);
    QByteArray empty;
    EXPECT_TRUE(kBytes::Sifrele(empty).isEmpty());
}

} // namespace
