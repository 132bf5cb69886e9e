/*
 * Checks the kEncoding and kUnicode conversions between text and single-byte code pages against
 * the C library's iconv tables, used as an independent reference. The main page is Windows CP1254.
 * It covers every byte in both directions, the Turkish letters, characters outside the page
 * becoming '?' or being dropped by the character table, fixed-size byte fields, embedded NUL
 * bytes, and ISO-8859-9 round trips. It also covers count-limited conversion and Base64 with its
 * six-bit alphabet.
 */
#include "utility/kEncoding.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>

namespace {

// The C library's own CP1254 tables are an independent reference for ours.
std::optional<char16_t> referenceCp1254(quint8 byte)
{
    // Converts one byte through iconv into UTF-16LE. Returns nullopt when the converter can't be
    // opened, when the byte is undefined in the page, or when the output is not exactly one
    // two-byte unit.
    iconv_t cd = iconv_open("UTF-16LE", "CP1254");
    if (cd == iconv_t(-1))
        return std::nullopt;
    char in[1] = {char(byte)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    // outLeft falling by exactly 2 means one UTF-16 unit was written.
    if (r == size_t(-1) || outLeft != sizeof out - 2)
        return std::nullopt;
    // Little-endian: the low byte comes first.
    return char16_t(quint8(out[0]) | (quint8(out[1]) << 8));
}

TEST(AnsiCodec, EveryByteMatchesTheReferenceBothWays)
{
    // 'A' is defined in the page, so nullopt here means iconv lacks the CP1254 converter.
    ASSERT_TRUE(referenceCp1254('A')) << "the C library's CP1254 module is missing";
    int undefined = 0;
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        all.append(char(b));
        const QByteArray one(1, char(b));
        const QString text = kEncoding::FromAnsi(one);
        // Each byte maps to exactly one UTF-16 unit.
        ASSERT_EQ(text.size(), 1);
        // Every byte comes back, the page's undefined ones included.
        EXPECT_EQ(kEncoding::ToAnsi(text), one);
        const auto ref = referenceCp1254(quint8(b));
        if (!ref) {
            // Undefined in the page: the C1 control of the same number; the
            // character table still has no character for it.
            EXPECT_EQ(text[0].unicode(), char16_t(b));
            // The character table answers 0 for these bytes in both directions.
            EXPECT_EQ(kUnicode::ConvertTo(quint16(b), kUnicode::uctOEMCPToUnicode), 0);
            EXPECT_EQ(kUnicode::ConvertTo(quint16(b), kUnicode::uctUnicodeToOEMCP), 0);
            ++undefined;
            continue;
        }
        EXPECT_EQ(text[0].unicode(), *ref);
        EXPECT_EQ(kUnicode::ConvertTo(quint16(*ref), kUnicode::uctUnicodeToOEMCP), b);
        EXPECT_EQ(kUnicode::ConvertTo(QChar(*ref)), char(b));
    }
    EXPECT_EQ(undefined, 7); // 0x81 0x8D 0x8E 0x8F 0x90 0x9D 0x9E
    // The whole 256-byte run also survives a round trip in a single call.
    EXPECT_EQ(kEncoding::ToAnsi(kEncoding::FromAnsi(all)), all);
}

TEST(AnsiCodec, TurkishLettersAndTheirBytes)
{
    const QString letters = QStringLiteral("ÇĞİÖŞÜçğıöşü");
    // Upper case then lower case, in the same order as the letters: for example, Ğ is 0xD0 and ğ
    // is 0xF0.
    const QByteArray bytes("\xC7\xD0\xDD\xD6\xDE\xDC\xE7\xF0\xFD\xF6\xFE\xFC");
    EXPECT_EQ(kEncoding::ToAnsi(letters), bytes);
    EXPECT_EQ(kEncoding::FromAnsi(bytes), letters);
}

struct OutsideCase
{
    const char16_t* text;
    QByteArray ansi;   // the PC's conversion: "?" in place of each missing character
    QByteArray latin1; // the same rule for Latin-1
    const char* table; // the character table's conversion, which drops them
};

TEST(AnsiCodec, CharactersOutsideThePageBecomeAQuestionMarkExceptInTheTable)
{
    // CP1254 has the euro sign (0x80), while Latin-1 gives '?'. A character above the 16-bit
    // range, written as two code units, becomes a single '?'.
    const OutsideCase cases[] = {
        {u"a\u4E2Db", "a?b", "a?b", "ab"},       // CJK
        {u"\u00D0x", "?x", "\xD0x", "x"},        // Icelandic Eth: its byte holds Ğ here
        {u"\u00FE\u00DD", "??", "\xFE\xDD", ""}, // thorn, Y acute
        {u"\u20AC1",
         "\x80"
         "1",
         "?1", "\u20AC1"},                             // the euro sign is in the page
        {u"x\U0001F600y", "x?y", "x?y", "xy"},         // one character, two halves
        {u"\u0081\u009E", "\x81\x9E", "\x81\x9E", ""}, // the page's undefined bytes
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(kEncoding::ToAnsi(text), c.ansi);
        EXPECT_EQ(kEncoding::Encode(text, kEncoding::TEncoding::Latin1), c.latin1);
        EXPECT_EQ(kUnicode::ConvertTo(text, kUnicode::uctUnicodeToOEMCP),
                  QString::fromUtf8(c.table));
    }
}

TEST(AnsiCodec, FieldsAreExactlyTheirSizeInBytes)
{
    // ToAnsi_Field converts, then cuts or pads with fill to exactly size bytes. "abcdef" in 4
    // gives "abcd", empty text in 3 gives three fills, and the two-unit emoji costs one '?' byte.
    struct Case
    {
        const char16_t* text;
        int size;
        char fill;
        QByteArray expected;
    } cases[] = {
        {u"zil\u4E2D.snd", 12, '\0', QByteArray("zil?.snd\0\0\0\0", 12)},
        {u"\U0001F600\u011F", 4, ' ', QByteArray("?\xF0  ")},
        {u"abcdef", 4, '\0', "abcd"},
        {u"", 3, ' ', "   "},
        {u"\u0081", 2, '\0', QByteArray("\x81\0", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(kEncoding::ToAnsi_Field(QString::fromUtf16(c.text), c.size, c.fill), c.expected);
    }
    // A long name that needs two code units for a character still fills its
    // field exactly.
    const QString longName = QString(126, u'a') + QString::fromUtf16(u"\U0001F600") + u'b';
    // The text is 129 UTF-16 units but encodes to 128 bytes, because the emoji becomes one '?';
    // the field must still be exactly 128 bytes.
    EXPECT_EQ(kEncoding::ToAnsi_Field(longName, 128).size(), 128);
}

TEST(AnsiCodec, NulIsKeptInsideBytes)
{
    const QByteArray bytes("a\0b", 3);
    // An embedded zero byte must not end the conversion: three bytes give three characters and
    // back.
    EXPECT_EQ(kEncoding::FromAnsi(bytes).size(), 3);
    EXPECT_EQ(kEncoding::ToAnsi(kEncoding::FromAnsi(bytes)), bytes);
}

TEST(UnicodeTable, SingleCodes)
{
    using namespace kUnicode;
    // 0 is the table's answer for no mapping: for a character outside the page (0x4E2D), for an
    // undefined byte (0x81), and for input above one byte (0x100).
    struct Case
    {
        quint16 in;
        TUnicodeConvertType type;
        quint16 out;
    } cases[] = {
        {0x011F, uctUnicodeToOEMCP, 0xF0}, {0x20AC, uctUnicodeToOEMCP, 0x80},
        {0x4E2D, uctUnicodeToOEMCP, 0},    {0x00DB, uctUnicodeToOEMCP, 0xDB},
        {0x0041, uctUnicodeToOEMCP, 0x41}, {0x81, uctOEMCPToUnicode, 0},
        {0xFD, uctOEMCPToUnicode, 0x0131}, {0x100, uctOEMCPToUnicode, 0},
        {0x7F, uctOEMCPToUnicode, 0x7F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ConvertTo(c.in, c.type), c.out);
    }
    EXPECT_EQ(ConvertTo(QStringLiteral("a\u0081b"), uctOEMCPToUnicode), QStringLiteral("ab"));
}

TEST(UnicodeTable, Latin5MatchesTheReference)
{
    iconv_t cd = iconv_open("UTF-16LE", "ISO-8859-9");
    // Every one of the 256 bytes must be defined in ISO-8859-9, so a failed conversion fails the
    // test, unlike the CP1254 check.
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 0; b < 256; ++b) {
        char in[1] = {char(b)};
        char out[4] = {};
        char* inp = in;
        char* outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), size_t(-1));
        const char16_t ref = char16_t(quint8(out[0]) | (quint8(out[1]) << 8));
        EXPECT_EQ(kUnicode::Get_8859_9_Charset(b).unicode(), ref) << b;
    }
    iconv_close(cd);
    EXPECT_EQ(kUnicode::Get_8859_9_Charset(0x41), QChar('A'));
    const QByteArray all = [] {
        QByteArray a;
        for (int b = 0; b < 256; ++b)
            a.append(char(b));
        return a;
    }();
    using kEncoding::TEncoding;
    // Latin-5 to UTF-8 and back gives the same 256 bytes.
    EXPECT_EQ(kEncoding::ConvertToBytes(
                  kEncoding::ConvertToBytes(all, TEncoding::Iso8859_9, TEncoding::Utf8),
                  TEncoding::Utf8, TEncoding::Iso8859_9),
              all);
}

TEST(EncodingConvert, CountLimitsTheSource)
{
    using kEncoding::TEncoding;
    const QByteArray ansi("\xDE\xFD\x6B", 3); // "Şık"
    // A count of 2 converts only the first two bytes (Ş and ı), each of which takes two bytes in
    // UTF-8.
    EXPECT_EQ(kEncoding::ConvertToBytes(ansi, TEncoding::Ansi, TEncoding::Utf8, 2),
              QByteArray("\xC5\x9E\xC4\xB1"));
    // A count of 0 converts the whole input.
    EXPECT_EQ(kEncoding::ConvertToString(ansi, TEncoding::Ansi, TEncoding::Utf16LE, 0),
              QStringLiteral("Şık"));
    // These three bytes mean the same letters in CP1254 and ISO-8859-9, so they come back
    // unchanged.
    EXPECT_EQ(kEncoding::ConvertToBytes(ansi, TEncoding::Ansi, TEncoding::Iso8859_9), ansi);
}

TEST(Base64, MatchesTheStandardForm)
{
    // Padding follows the leftover: one leftover byte gives "==" and two give "=". The last case
    // mixes high bytes and a NUL so that '+' and '/' appear.
    struct Case
    {
        QByteArray raw, encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {QByteArray("\xFF\xFE\x00\xFB\xEF", 5), "//4A++8="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(kEncoding::Encode_Base64(c.raw), c.encoded);
        EXPECT_EQ(kEncoding::Encode_Base64(c.raw), c.raw.toBase64());
        EXPECT_EQ(kEncoding::Decode_Base64(c.encoded), c.raw);
    }
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(kEncoding::Decode_Base64(kEncoding::Encode_Base64(all)), all);
}

TEST(Base64, LengthNotAMultipleOfFourGivesNothing)
{
    // Input whose length is not a multiple of four decodes to empty, even when it carries padding
    // ("Zg=").
    for (const QByteArray& in : {QByteArray("Zm9vY"), QByteArray("Zg="), QByteArray("Z")})
        EXPECT_TRUE(kEncoding::Decode_Base64(in).isEmpty()) << in.toStdString();
}

TEST(Base64, SixBitAlphabet)
{
    for (int v = 0; v < 64; ++v) {
        const char c = kEncoding::Convert_6Bits_To_Base64_Byte(quint8(v));
        EXPECT_EQ(
            c, QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")[v]);
        EXPECT_EQ(kEncoding::Convert_Base64_Byte_To_6Bits(quint8(c)), v);
    }
    // Values above 63 encode as the padding character.
    EXPECT_EQ(kEncoding::Convert_6Bits_To_Base64_Byte(64), '=');
    EXPECT_EQ(kEncoding::Convert_6Bits_To_Base64_Byte(255), '=');
    // A character outside the alphabet decodes to 0.
    EXPECT_EQ(kEncoding::Convert_Base64_Byte_To_6Bits('{'), 0);
}

} // namespace
