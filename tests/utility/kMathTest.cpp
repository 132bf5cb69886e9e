/*
 * Checks kMath's lenient integer and float parsing, random numbers, rounding, locale-dependent
 * separators, grouped and fixed-decimal formatting, bit and byte helpers, version and percentage
 * helpers, and Turkish number words. Tests using the kMathTurkish fixture switch the process-wide
 * default QLocale to Turkish and put it back afterwards. That way the expected "," decimals and
 * "." grouping hold without changing the locale seen by other tests. The other tests do not depend
 * on the locale.
 */
#include "utility/kMath.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {

using namespace kMath;

// The operators' machines run in Turkish: "," for decimals, "." for thousands.
class kMathTurkish : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void TearDown() override { QLocale::setDefault(saved); }
    // Default-constructed at fixture construction, before SetUp, so it holds the locale that was
    // the default beforehand.
    QLocale saved;
};

TEST(kMath, IntegerTexts)
{
    struct Case
    {
        QString text;
        qint64 def;
        qint64 value;
    };
    // Spaces inside the text are removed, and $ or 0x prefixes read hex. Malformed text and
    // anything outside qint64 give the default, while both exact qint64 limits parse.
    const Case cases[] = {
        {QStringLiteral(" 1 2 "), 7, 12},
        {QStringLiteral("abc"), 7, 7},
        {QStringLiteral("$1F"), 0, 31},
        {QStringLiteral("0x1f"), 0, 31},
        {QStringLiteral("-42"), 0, -42},
        {QStringLiteral("--4"), 5, 5},
        {QStringLiteral("12a"), 5, 5},
        {QString(), 9, 9},
        {QStringLiteral("99999999999999999999"), 3, 3},
        {QStringLiteral("-9223372036854775808"), 3, std::numeric_limits<qint64>::min()},
        {QStringLiteral("-9223372036854775809"), 3, 3},
        {QStringLiteral("9223372036854775808"), 3, 3},
        {QStringLiteral("9223372036854775807"), 3, std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str_Int(c.text, c.def), c.value) << c.text.toStdString();
    // Zero is shown as the given placeholder.
    EXPECT_EQ(Str_Int(0, QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(Str_Int(5, QStringLiteral("-")), QStringLiteral("5"));
    EXPECT_EQ(Rakamlari_Al(QStringLiteral("V3.7.0B")), QStringLiteral("370"));
    // Only hex digits survive, so x, -, g, Z and : are dropped.
    EXPECT_EQ(Hex_Rakamlari_Al(QStringLiteral("0x1F-gZ:a")), QStringLiteral("01Fa"));
    EXPECT_EQ(HexToInt(QStringLiteral(" 1 A ")), 26);
    EXPECT_EQ(HexToInt(QStringLiteral("xyz")), 0);
    // A zero or negative divisor gives 0 instead of dividing.
    EXPECT_EQ(Bol(10, 0), 0);
    EXPECT_EQ(Bol(10, -2), 0);
    EXPECT_EQ(Bol(10, 4), 2.5);
}

TEST(kMath, RandomNumbersStayInTheirRange)
{
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Sayi_Uret(10, 5); // swapped to 5..9
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    // Calls in quick succession must not repeat one value, as a per-call clock reseed did.
    EXPECT_EQ(seen.size(), 5u);
    // Equal bounds give that bound.
    EXPECT_EQ(Sayi_Uret(3, 3), 3);
    const QString code = Kod_Uret(50);
    ASSERT_EQ(code.size(), 50);
    for (const QChar c : code)
        EXPECT_TRUE(c >= u'A' && c <= u'Y') << int(c.unicode());
}

TEST(kMath, Rounding)
{
    struct Case
    {
        double value;
        qint64 rounded;
    };
    // Halves round away from zero (-2.5 gives -3), while Kesirsiz_Sayi truncates toward zero.
    for (const Case c :
         {Case{2.5, 3}, Case{-2.5, -3}, Case{2.49, 2}, Case{-2.49, -2}, Case{0.5, 1}})
        EXPECT_EQ(Yuvarla(c.value), c.rounded) << c.value;
    EXPECT_EQ(Kesirsiz_Sayi(-2.9), -2);
    EXPECT_EQ(Kesirsiz_Sayi(2.9), 2);
    // A negative digit count rounds to decimals, and a positive one rounds to tens, hundreds or
    // thousands, so 3 turns 1234567 into 1235000.
    EXPECT_DOUBLE_EQ(RoundTo(1234.5678, -2), 1234.57);
    EXPECT_DOUBLE_EQ(RoundTo(1234567, 3), 1235000);
    EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 2); // half to even
    EXPECT_DOUBLE_EQ(RoundTo(3.5, 0), 4);
    // 1250 to hundreds gives 1200, so the half goes to the even hundred here too.
    EXPECT_EQ(Round(1250, 2), 1200);
}

TEST_F(kMathTurkish, SeparatorsFollowTheLocale)
{
    EXPECT_EQ(Ondalik_Ayiraci(), u',');
    EXPECT_EQ(Basamak_Ayiraci(), u'.');
    // The separators are read from the default locale on each call, so changing it takes effect at
    // once.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Ondalik_Ayiraci(), u'.');
    EXPECT_EQ(Basamak_Ayiraci(), u',');
}

TEST_F(kMathTurkish, TolerantFloatParsing)
{
    struct Case
    {
        QString text;
        QString separator;
        double value;
    };
    // With no separator given, the decimal separator is worked out from the text, so both
    // "1.234.567,89" and "1,234.5" parse. A separator of "#" that is not found still gives 12.5,
    // and " . " is trimmed. When "," is named, the dot in "1.234" is grouping. Trailing words are
    // ignored, and text with no digits gives 0.
    const Case cases[] = {
        {QStringLiteral("1.234.567,89"), QString(), 1234567.89},
        {QStringLiteral("1,234.5"), QString(), 1234.5},
        {QStringLiteral("12,5"), QStringLiteral("#"), 12.5},
        {QStringLiteral("12.5"), QStringLiteral(" . "), 12.5},
        {QStringLiteral("1.234"), QStringLiteral(","), 1234},
        {QStringLiteral("-3,25 TL"), QString(), -3.25},
        {QStringLiteral(" 7 "), QString(), 7},
        {QStringLiteral("abc"), QString(), 0},
        {QStringLiteral("--"), QString(), 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Str_Float(c.text, c.separator), c.value) << c.text.toStdString();
    // The currency value is held in ten-thousandths, and 12,34567 rounds at the fourth decimal to
    // 123457.
    EXPECT_EQ(Str_Currency(QStringLiteral("12,34567"), QString()).Value, 123457);
    EXPECT_EQ(Gercek_Sayiya_Cevir_Str(QStringLiteral("1.234.567,89"), u' ', u'.'),
              QStringLiteral("1234567.89"));
    EXPECT_EQ(Gercek_Sayiya_Cevir_Str(QStringLiteral("1,234.5"), u' ', u' '),
              QStringLiteral("1234,5"));
}

TEST_F(kMathTurkish, FixedDecimalFormatting)
{
    struct Case
    {
        QString text;
        bool round;
        bool pad;
        QString out;
    };
    // Without rounding, extra decimals are cut; with rounding, a carry can reach a new group, as
    // in -999,996 to -1.000,00. Padding fills to two decimals, and when padding is off a rounded
    // all-zero fraction is dropped (13). Blank text gives empty.
    const Case cases[] = {
        {QStringLiteral("1234567,891"), false, false, QStringLiteral("1.234.567,89")},
        {QStringLiteral("1234567,891"), true, false, QStringLiteral("1.234.567,89")},
        {QStringLiteral("1234,5"), false, false, QStringLiteral("1.234,5")},
        {QStringLiteral("1234,5"), false, true, QStringLiteral("1.234,50")},
        {QStringLiteral("12,999"), true, true, QStringLiteral("13,00")},
        {QStringLiteral("12,999"), true, false, QStringLiteral("13")},
        {QStringLiteral("-0,5"), false, false, QStringLiteral("-0,5")},
        {QStringLiteral("-999,996"), true, true, QStringLiteral("-1.000,00")},
        {QStringLiteral("-123456"), false, false, QStringLiteral("-123.456")},
        {QStringLiteral("123"), false, true, QStringLiteral("123,00")},
        {QStringLiteral(" "), false, true, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Basamakla_Ozel(c.text, u',', u'.', true, true, 2, c.round, c.pad), c.out)
            << c.text.toStdString() << ' ' << c.round << c.pad;
    // With the fifth argument false, an all-zero fraction is dropped even with padding. With the
    // fourth false, the fraction is dropped entirely.
    EXPECT_EQ(Basamakla_Ozel(QStringLiteral("5,00"), u',', u'.', true, false, 2, false, true),
              QStringLiteral("5"));
    EXPECT_EQ(Basamakla_Ozel(QStringLiteral("5,25"), u',', u'.', false, true, 2, false, true),
              QStringLiteral("5"));
    EXPECT_EQ(Basamakla_Ozel(qint64(1234567), u',', u'.', true, true, 2, false, true),
              QStringLiteral("1.234.567,00"));

    // Zero shows as "0", or as empty when the last flag is set. Values that round to zero also
    // give "0" rather than "0,00", and 0.005 rounds up to 0,01.
    EXPECT_EQ(Basamakla_2_Kesirli(0.0, true, true, false), QStringLiteral("0"));
    EXPECT_EQ(Basamakla_2_Kesirli(0.0, true, true, true), QString());
    EXPECT_EQ(Basamakla_2_Kesirli(1234.5, true, true, false), QStringLiteral("1.234,50"));
    EXPECT_EQ(Basamakla_2_Kesirli(0.001, true, true, false), QStringLiteral("0"));
    EXPECT_EQ(Basamakla_2_Kesirli(-0.001, true, true, false), QStringLiteral("0"));
    EXPECT_EQ(Basamakla_2_Kesirli(-0.001, true, true, true), QString());
    EXPECT_EQ(Basamakla_2_Kesirli(0.005, true, true, true), QStringLiteral("0,01"));
    EXPECT_EQ(Basamakla_2_Kesirli(-0.006, true, true, false), QStringLiteral("-0,01"));
    EXPECT_EQ(Basamakla_2_Kesirli(0.004, false, true, true), QString());
    EXPECT_EQ(Basamakla_2_Kesirli(1000000.0, true, true, false), QStringLiteral("1.000.000,00"));
    // TCurrency carries four implied decimals, so 12345678 is 1234,5678.
    EXPECT_EQ(Basamakla_4_Kesirli(TCurrency{12'345'678}, false, true, false),
              QStringLiteral("1.234,5678"));
    EXPECT_EQ(Basamakla_4_Kesirli(0.00001, true, true, false), QStringLiteral("0,0000"));
    EXPECT_EQ(Basamakla(QStringLiteral("1234567,5"), u',', u'.'), QStringLiteral("1.234.567,5"));
    // The dot is taken as existing grouping and the digits are regrouped.
    EXPECT_EQ(Basamakla(QStringLiteral("-1.234567"), u',', u'.'), QStringLiteral("-1.234.567"));
    EXPECT_EQ(Basamakla(0.0, 2, true, true, true, true), QString());
    EXPECT_EQ(Basamakla(2.5, 2, true, true, true, false), QStringLiteral("2,5"));
    EXPECT_EQ(Str_Currency(TCurrency{0}), QString());
    // 15000 ten-thousandths is 1,50. Zero gives the placeholder followed by the suffix.
    EXPECT_EQ(Str_Currency(TCurrency{15'000}, 2, QStringLiteral(" TL"), QStringLiteral("-")),
              QStringLiteral("1,50 TL"));
    EXPECT_EQ(Str_Currency(TCurrency{0}, 2, QStringLiteral(" TL"), QStringLiteral("-")),
              QStringLiteral("- TL"));
}

TEST_F(kMathTurkish, TwoDecimalPattern)
{
    struct Case
    {
        double value;
        bool round;
        QString out;
    };
    // There is no grouping, and two decimals are always shown. Without rounding, extra digits are
    // cut; with rounding, 9.999 carries to 10,00.
    const Case cases[] = {
        {1234.5678, false, QStringLiteral("1234,56")}, {1234.5678, true, QStringLiteral("1234,57")},
        {9.999, true, QStringLiteral("10,00")},        {-9.999, true, QStringLiteral("-10,00")},
        {-0.25, false, QStringLiteral("-0,25")},       {3.0, true, QStringLiteral("3,00")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kalipla(c.value, c.round), c.out) << c.value;
    // 12345 is 1,2345 and rounds down to 1,23, while 12351 rounds up to 1,24.
    EXPECT_EQ(Kalipla(TCurrency{12'345}, true), QStringLiteral("1,23"));
    EXPECT_EQ(Kalipla(TCurrency{12'351}, true), QStringLiteral("1,24"));
    EXPECT_EQ(Str_Kalipla(0, true, true), QString());
    EXPECT_EQ(Str_Kalipla(0, false, true), QStringLiteral("0,00"));
    EXPECT_EQ(FloatToString(0, QStringLiteral("-")), QStringLiteral("-"));
    // The default form shows 18 decimals. With ffFixed, whole numbers show none, 1.5 is padded to
    // two decimals and 1.125 shows four.
    EXPECT_EQ(FloatToString(1.5, QString()), QStringLiteral("1,500000000000000000"));
    EXPECT_EQ(FloatToString(1.5, ffFixed, QString()), QStringLiteral("1,50"));
    EXPECT_EQ(FloatToString(2.0, ffFixed, QString()), QStringLiteral("2"));
    EXPECT_EQ(FloatToString(1.125, ffFixed, QString()), QStringLiteral("1,1250"));
}

TEST_F(kMathTurkish, SeparatorRepairs)
{
    EXPECT_EQ(Kesir_ve_Basamak_Ayiraclarini_Duzenle(QStringLiteral("1,234,567.89"), u',', u'.',
                                                    u',', true),
              QStringLiteral("1.234.567,89"));
    EXPECT_EQ(
        Kesir_ve_Basamak_Ayiraclarini_Duzenle(QStringLiteral("-1234"), u'.', u'.', u',', false),
        QStringLiteral("-1234"));
    // Digits, a leading sign and the given separator are kept, and other characters are dropped. A
    // leading separator is removed, so ",5" gives 5.
    EXPECT_EQ(Sayisal_Yap(QStringLiteral(" -1 2a,5,"), u' '), QStringLiteral("-12,5,"));
    EXPECT_EQ(Sayisal_Yap(QStringLiteral(",5"), u','), QStringLiteral("5"));
    EXPECT_EQ(Int64_Yap(QStringLiteral(" +12x3 ")), QStringLiteral("+123"));
    // Zero gives empty rather than "0".
    EXPECT_EQ(FromInt(0), QString());
    EXPECT_EQ(FromInt(-4), QStringLiteral("-4"));
    EXPECT_EQ(FromExtended(2.5), QStringLiteral("2,5"));
}

TEST(kMath, BitsAndBytes)
{
    // Bits from..to inclusive are shifted down to bit 0, so 0xF0 bits 4..7 give 15. The full range
    // 0..63 returns the whole value.
    EXPECT_EQ(Bit_Al(quint64(0xF0), 4, 7), 15u);
    EXPECT_EQ(Bit_Al(char(0xF0), 0, 3), 0u);
    EXPECT_EQ(Bit_Al(~quint64(0), 0, 63), ~quint64(0));
    // Byte index 1 counts from the low end, giving 0x33.
    EXPECT_EQ(Bayt_Al(0x11223344, 1), 0x33);
    EXPECT_EQ(Bit_Al1(quint64(1) << 63, 63), 1);
    EXPECT_EQ(Bit_Al1(char(0x80), 7), 1);
    EXPECT_EQ(Write_Bit2(0, 63, 1), quint64(1) << 63);
    EXPECT_EQ(Write_Bit2(0xFF, 0, 0), 0xFEu);
    quint64 v = 0;
    Set_Bit(v, 3);
    EXPECT_TRUE(Get_Bit(v, 3));
    Clr_Bit(v, 3);
    EXPECT_EQ(v, 0u);

    EXPECT_EQ(UInt32_SwapBytes(0x11223344u), 0x44332211u);
    EXPECT_EQ(UInt16_SwapBytes(0x1122), 0x2211);
    EXPECT_EQ(UInt64_SwapBytes(0x0102030405060708ull), 0x0807060504030201ull);
    // SwapBits reverses the order of the bits, so bit 0 moves to the top bit.
    EXPECT_EQ(UInt16_SwapBits(1), 0x8000);
    EXPECT_EQ(UInt32_SwapBits(0x00000003u), 0xC0000000u);
    EXPECT_EQ(UInt64_SwapBits(1), quint64(1) << 63);
    int a = 1, b = 2;
    Swap(a, b);
    EXPECT_EQ(std::pair(a, b), std::pair(2, 1));

    // With trimming on, leading zeros are cut to an even digit count, and zero gives "00". With it
    // off, all 16 digits are shown.
    EXPECT_EQ(ToHex(0x1A2B, true), QStringLiteral("1A2B"));
    EXPECT_EQ(ToHex(0x0A2B, true), QStringLiteral("0A2B"));
    EXPECT_EQ(ToHex(0, true), QStringLiteral("00"));
    EXPECT_EQ(ToHex(0x1A2B, false), QStringLiteral("0000000000001A2B"));
    EXPECT_EQ(Hex_Tamamla(QStringLiteral(" a")), QStringLiteral("0A"));
    // The hex digits are read as decimal digits, so 0x25 gives 25, and HexToDec does the reverse.
    EXPECT_EQ(DecToHex(0x25), 25);
    EXPECT_EQ(HexToDec(25), 0x25);

    // The 64 bits come in space-separated groups of four, with lines starting with "\r". This
    // value has exactly two set bits and two line starts.
    const QString bits = ToBits(0x8000000000000001ull);
    EXPECT_EQ(bits.left(6), QStringLiteral("\r1000 "));
    EXPECT_TRUE(bits.endsWith(QStringLiteral(" 0001")));
    EXPECT_EQ(bits.count(u'\r'), 2);
    EXPECT_EQ(bits.count(u'1'), 2);
}

TEST(kMath, VersionsAndPercentages)
{
    struct Case
    {
        quint64 version;
        int parts;
        QString text;
    };
    // The last `parts` digits are split off singly, so 12345 with 2 gives 123.4.5. With fewer
    // digits only those present are split, and 0 parts leaves the plain number.
    for (const auto& c : {Case{370, 2, "3.7.0"}, Case{12345, 2, "123.4.5"}, Case{5, 3, "5"},
                          Case{45, 3, "4.5"}, Case{100, 2, "1.0.0"}, Case{370, 0, "370"}})
        EXPECT_EQ(Get_Version(c.version, c.parts), c.text) << c.version;
    EXPECT_TRUE(StrToBoolean(QStringLiteral("true")));
    // Empty text counts as true.
    EXPECT_TRUE(StrToBoolean(QString()));
    EXPECT_FALSE(StrToBoolean(QStringLiteral("no")));
    // Yuzde_Kaci(200,50) gives 25, Yuzdesi(200,10) gives 20, Yuzdesiz(20,120) gives 100 (120 less
    // its 20 percent increase), and Kare_Daire_Capini_Hesapla(2) gives 2·√2.
    EXPECT_DOUBLE_EQ(Yuzde_Kaci(200, 50), 25);
    EXPECT_DOUBLE_EQ(Yuzdesi(200, 10), 20);
    EXPECT_DOUBLE_EQ(Yuzdesiz(20, 120), 100);
    EXPECT_DOUBLE_EQ(Kare_Daire_Capini_Hesapla(2), 2 * std::sqrt(2.0));
}

TEST(kMath, TurkishNumberWords)
{
    TYaziyla parts;
    // The optional TYaziyla output gets the words and digits of the whole and fractional parts
    // separately.
    EXPECT_EQ(Yazili_Sayi(QStringLiteral("1250,75"), QStringLiteral("LİRA"),
                          QStringLiteral("KURUŞ"), u',', &parts),
              QStringLiteral("BİN İKİ YÜZ ELLİ LİRA YETMİŞ BEŞ KURUŞ"));
    EXPECT_EQ(parts.Kesirsiz_Kisim.Yazi, QStringLiteral("BİN İKİ YÜZ ELLİ"));
    EXPECT_EQ(parts.Kesirli_Kisim.Yazi, QStringLiteral("YETMİŞ BEŞ"));
    EXPECT_EQ(parts.Kesirli_Kisim.Rakam, QStringLiteral("75"));

    struct Case
    {
        QString number;
        QString words;
    };
    // A thousand alone is BİN without BİR, yet 101000 says YÜZ BİR BİN. Leading zeros are ignored,
    // and zero is SIFIR.
    const Case cases[] = {
        {QStringLiteral("0"), QStringLiteral("SIFIR")},
        {QStringLiteral("100"), QStringLiteral("YÜZ")},
        {QStringLiteral("101000"), QStringLiteral("YÜZ BİR BİN")},
        {QStringLiteral("2001"), QStringLiteral("İKİ BİN BİR")},
        {QStringLiteral("1000000"), QStringLiteral("BİR MİLYON")},
        {QStringLiteral("007"), QStringLiteral("YEDİ")},
        {QStringLiteral("3000000000000"), QStringLiteral("ÜÇ TRİLYON")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Yazili_Sayi(c.number, QString(), QString(), u','), c.words)
            << c.number.toStdString();
}

} // namespace
