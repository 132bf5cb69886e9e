#include "utility/kMath.h"

#include "utility/kStr.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Accepts only ASCII 0 to 9, unlike QChar::isDigit, which also accepts digits of other scripts;
// every digit filter in this file relies on that.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Adds one to a run of decimal digits ("99" -> "100").
QString incremented(QString digits)
{
    // Walks from the last digit with a carry: a 9 becomes 0 and the carry moves left, while any
    // other digit is raised by one and ends the walk; "199" gives "200".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Every digit was 9 and is now 0, so the carry becomes a new leading 1; an empty text gives
    // "1".
    return u'1' + digits;
}

// An integer text moved one away from zero, its sign kept ("-0" -> "-1").
QString awayFromZero(const QString& integer)
{
    const bool negative = integer.startsWith(u'-');
    // A leading '+' is dropped and not put back, so "+5" gives "6".
    QString digits = negative || integer.startsWith(u'+') ? integer.mid(1) : integer;
    // A bare sign has no digits; reading it as 0 makes "-" give "-1".
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + incremented(digits);
}

// Inserts the separator every three characters from the right and stops before position 0, so no
// separator leads: "1234567" gives "1,234,567" and "123456" gives "123,456". Callers pass only a
// sign and integer digits, because any other character would be counted as a digit.
QString grouped(const QString& integer, QChar separator)
{
    const bool signed_ = integer.startsWith(u'-') || integer.startsWith(u'+');
    const QString sign = signed_ ? integer.left(1) : QString();
    QString digits = signed_ ? integer.mid(1) : integer;
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    return sign + digits;
}

bool readsAsZero(const QString& text)
{
    // Does a full parse with the separator found in the text; since Gercek_Sayiya_Cevir gives 0
    // for a text it can't read, an empty or non-numeric text also counts as zero.
    return kMath::Gercek_Sayiya_Cevir(text, QLatin1Char(' ')) == 0.0;
}

// readsAsZero for a number the program wrote itself (digits, a sign, its own separators):
// such a text reads as zero exactly when no digit in it is other than 0. Card lists format
// tens of thousands of sizes, so the full reading is spared there.
bool writtenAsZero(const QString& text)
{
    // An empty text also counts as zero, since no character in it is a non-zero digit.
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return isDigit(c) && c != u'0'; });
}

// The integer part and the 18 decimal digits of the fraction, as FloatToString writes them.
std::pair<QString, QString> integerAndFraction(double value)
{
    // The fraction's magnitude is printed with 18 decimals as "0." plus 18 digits, and mid(2)
    // keeps the digits. For -0.5 the whole part truncates to 0, so the integer is written "-0" to
    // keep the sign, and the fraction is "500000000000000000".
    const double whole = std::trunc(value);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.18f", std::fabs(value - whole));
    QString integer = QString::number(static_cast<qint64>(whole));
    if (value < 0 && whole == 0)
        integer = QStringLiteral("-0");
    QString fraction = QString::fromLatin1(buffer).mid(2);
    if (buffer[0] == '1') // the fraction rounded up to a whole one
        integer = awayFromZero(integer);
    return {integer, fraction};
}

// Writes ten-thousandths as a decimal text with trailing fraction zeros removed: Value 123450
// gives whole 12 and rest 3450, so "12", the separator and "345". A whole amount gets no separator
// at all.
QString currencyText(kMath::TCurrency c, QChar separator)
{
    const qint64 whole = c.Value / 10'000;
    const qint64 rest = std::llabs(c.Value % 10'000);
    QString text = QString::number(whole);
    // Integer division truncates toward zero, so Value -5000 gives whole 0 and would lose its
    // sign; the '-' is restored to give "-0,5".
    if (c.Value < 0 && whole == 0)
        text.prepend(u'-');
    if (rest != 0) {
        QString fraction = QStringLiteral("%1").arg(rest, 4, 10, QLatin1Char('0'));
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        text += separator + fraction;
    }
    return text;
}

// Always gives two decimals and no grouping. The fraction is padded or cut to three digits; the
// first two are kept and the third only decides rounding. With integer "12" and fraction "995",
// rounding turns "99" into "100", which overflows to "00" and moves the integer to "13".
QString kalipla(const QString& integer, QString fraction, bool round)
{
    fraction = (fraction + QStringLiteral("000")).left(3);
    QString result = integer;
    QString two = fraction.left(2);
    if (round && fraction[2] >= u'5') {
        two = incremented(two);
        if (two.size() > 2) {
            two = QStringLiteral("00");
            result = awayFromZero(result);
        }
    }
    // The locale's decimal separator is used, whatever separator the caller's text had.
    return result + kMath::Ondalik_Ayiraci() + two;
}

// Calls Basamakla_Ozel with the locale's separators, the fraction always allowed and zero
// fractions shown. A result with no non-zero digit, such as "0,00" after rounding 0.001 to two
// places, becomes empty when emptyIfZero is set, and otherwise "0" for the two-decimal wrappers. A
// double 0 arrives here as an empty text from FloatToString, so the wrappers with four or more
// decimals return empty either way.
QString basamaklaKesirli(const QString& text, int decimals, bool round, bool pad, bool emptyIfZero,
                         bool twoDecimalsZeroIsPlain)
{
    const QString result = kMath::Basamakla_Ozel(
        text, kMath::Ondalik_Ayiraci(), kMath::Basamak_Ayiraci(), true, true, decimals, round, pad);
    if (writtenAsZero(result)) {
        if (emptyIfZero)
            return {};
        if (twoDecimalsZeroIsPlain)
            return QStringLiteral("0");
    }
    return result;
}

// Indexed by the digit value; index 0 is empty because a zero digit adds no word.
const char16_t* const kUnits[10] = {u"",    u"BİR",  u"İKİ",  u"ÜÇ",    u"DÖRT",
                                    u"BEŞ", u"ALTI", u"YEDİ", u"SEKİZ", u"DOKUZ"};
const char16_t* const kTens[10] = {u"",     u"ON",     u"YİRMİ",  u"OTUZ",   u"KIRK",
                                   u"ELLİ", u"ALTMIŞ", u"YETMİŞ", u"SEKSEN", u"DOKSAN"};
// Indexed by the group's place, counting groups of three from the right: 0 has no word, 1 is the
// thousands, up to 5 for the sixth group.
const char16_t* const kScales[6] = {u"", u"BİN", u"MİLYON", u"MİLYAR", u"TRİLYON", u"KATRİLYON"};

// Expects digits without leading zeros, as Yazili_Sayi passes them. The text is left-padded to
// whole groups of three, and each non-zero group is spoken as hundreds, tens and units followed by
// its scale word. For "1250" the padded "001250" gives "BİN" for the group 001 and "İKİ YÜZ ELLİ"
// for 250; a hundreds digit of 1 gives "YÜZ" alone.
QString numberWords(const QString& digits)
{
    if (digits == QStringLiteral("0"))
        return QStringLiteral("SIFIR");
    QStringList words;
    const qsizetype groups = (digits.size() + 2) / 3;
    const QString padded = digits.rightJustified(groups * 3, u'0');
    for (qsizetype g = 0; g < groups; ++g) {
        const int h = padded[g * 3].digitValue();
        const int t = padded[g * 3 + 1].digitValue();
        const int u = padded[g * 3 + 2].digitValue();
        const auto scale = static_cast<int>(groups - 1 - g);
        if (h == 0 && t == 0 && u == 0)
            continue;
        if (h > 1)
            words << QString::fromUtf16(kUnits[h]);
        if (h > 0)
            words << QStringLiteral("YÜZ");
        if (t > 0)
            words << QString::fromUtf16(kTens[t]);
        // One thousand is "BİN", never "BİR BİN".
        if (u > 0 && !(scale == 1 && h == 0 && t == 0 && u == 1))
            words << QString::fromUtf16(kUnits[u]);
        if (scale > 0)
            words << QString::fromUtf16(kScales[std::min(scale, 5)]);
    }
    return words.join(u' ');
}

} // namespace

namespace kMath {

TCurrency TCurrency::FromDouble(double v)
{
    // Rounds to the nearest ten-thousandth, with halves away from zero: 2.5 gives Value 25000.
    return {std::llround(v * 10'000)};
}

qint64 Str_Int(const QString& Sayi, qint64 Default)
{
    QString text = kStr::Bosluk_At(Sayi);
    bool negative = false;
    // One leading sign is taken before the hex prefix, so "-$10" and "-0x10" both give -16.
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // A second sign, or nothing left after the prefix, is refused here rather than passed on to
    // toULongLong.
    if (text.isEmpty() || text.startsWith(u'-') || text.startsWith(u'+'))
        return Default;
    bool ok = false;
    const quint64 magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return Default;
    // The magnitude of the smallest value is one more than the largest one's,
    // so it is read unsigned and negated in unsigned arithmetic.
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    // For "-9223372036854775808" the magnitude is 2^63, one above largest, and 0 - 2^63 in
    // unsigned arithmetic converts to the smallest qint64.
    if (negative)
        return magnitude <= largest + 1 ? qint64(quint64(0) - magnitude) : Default;
    return magnitude <= largest ? qint64(magnitude) : Default;
}

QString Str_Int(qint64 Sayi, const QString& Varsayilan)
{
    return Sayi == 0 ? Varsayilan : QString::number(Sayi);
}

QString Rakamlari_Al(const QString& S)
{
    // Keeps ASCII digits only, so signs and separators drop: "-1.5" gives "15".
    QString out = S;
    out.removeIf([](QChar c) { return !isDigit(c); });
    return out;
}

QString Hex_Rakamlari_Al(const QString& S)
{
    QString out = S;
    out.removeIf([](QChar c) { return !isHexDigit(c); });
    return out;
}

double Bol(double Bolunen, double Bolen)
{
    return Bolen <= 0 ? 0 : Bolunen / Bolen;
}

int Sayi_Uret(int AFrom, int ATo)
{
    if (ATo < AFrom)
        std::swap(AFrom, ATo);
    if (AFrom == ATo)
        return AFrom;
    // bounded with qint64 arguments returns a value from AFrom up to ATo - 1, so ATo itself is
    // never produced.
    return static_cast<int>(QRandomGenerator::global()->bounded(qint64(AFrom), qint64(ATo)));
}

QString Kod_Uret(int Kod_Uzunlugu)
{
    QString code;
    // Each character comes from Sayi_Uret('A', 'Z'), whose upper bound is exclusive, so 'Z' never
    // appears; a length of 0 or less gives an empty text.
    for (int i = 0; i < Kod_Uzunlugu; ++i)
        code += QChar(Sayi_Uret('A', 'Z'));
    return code;
}

QChar Ondalik_Ayiraci()
{
    // Reads the default QLocale's separator on each call; only its first character is used, and
    // '.' is used when it is empty.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point[0];
}

QChar Basamak_Ayiraci()
{
    // Derived from the decimal separator, not read as the locale's group separator: ',' when the
    // decimal separator is '.', otherwise '.'.
    return Ondalik_Ayiraci() == u'.' ? QChar(u',') : QChar(u'.');
}

namespace {
// Maps the caller's separator text to what Gercek_Sayiya_Cevir expects: a space for empty (find it
// in the text), the locale's separator for "#", and otherwise the first character of kStr::Trim's
// result.
QChar separatorArgument(const QString& argument)
{
    const QString s = kStr::Trim(argument);
    if (s.isEmpty())
        return u' ';
    return s == QStringLiteral("#") ? Ondalik_Ayiraci() : s[0];
}
} // namespace

double Str_Float(const QString& Sayi, const QString& Mevcut_Halindeki_Ondalik_Ayiraci)
{
    return Gercek_Sayiya_Cevir(Sayi, separatorArgument(Mevcut_Halindeki_Ondalik_Ayiraci));
}

TCurrency Str_Currency(const QString& Sayi, const QString& Mevcut_Halindeki_Ondalik_Ayiraci)
{
    // The text is read as a double first and then rounded to ten-thousandths, so the amount
    // carries only the double's precision.
    return TCurrency::FromDouble(Str_Float(Sayi, Mevcut_Halindeki_Ondalik_Ayiraci));
}

QString Str_Float(double Sayi, const QString& Default)
{
    return Sayi == 0 ? Default : FloatToString(Sayi, Default);
}

QString FloatToString(double Sayi, const QString& Default)
{
    if (Sayi == 0)
        return Default;
    // 1.5 gives "1" and "500000000000000000", written "1,500000000000000000" in a ',' locale; the
    // fraction always has 18 digits and the integer is not grouped.
    const auto [integer, fraction] = integerAndFraction(Sayi);
    return integer + Ondalik_Ayiraci() + fraction;
}

QString FloatToString(double Sayi, TFloatFormat Float_Format, const QString& Default)
{
    if (Sayi == 0)
        return Default;
    // ffFixed and ffNumber both use 'f'. A precision of 18 means 18 decimals for 'f' and 'e', and
    // 18 significant digits for 'g'.
    const char format = Float_Format == ffExponent ? 'e' : (Float_Format == ffGeneral ? 'g' : 'f');
    QString text = QString::number(Sayi, format, 18);
    if (Float_Format == ffNumber) {
        const qsizetype point = text.indexOf(u'.');
        text = grouped(text.left(point), Basamak_Ayiraci()) + text.mid(point);
    }
    // The mantissa's fraction loses its trailing zeros and is then padded to an even count. In a
    // ',' locale, fixed 1.5 becomes "1,50", 2.0 becomes "2", and the 'e' output
    // "1.234500000000000000e+03" becomes "1,2345e+03", with the exponent kept as written.
    qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        const qsizetype exponent = text.indexOf(u'e');
        QString mantissaFraction = text.mid(point + 1, exponent < 0 ? -1 : exponent - point - 1);
        const QString tail = exponent < 0 ? QString() : text.mid(exponent);
        while (mantissaFraction.endsWith(u'0'))
            mantissaFraction.chop(1);
        if (mantissaFraction.size() % 2 != 0)
            mantissaFraction += u'0';
        text = text.left(point) +
               (mantissaFraction.isEmpty() ? QString() : Ondalik_Ayiraci() + mantissaFraction) +
               tail;
    }
    return text;
}

qint64 Kesirsiz_Sayi(double E)
{
    // Truncates toward zero: -2.7 gives -2.
    return static_cast<qint64>(std::trunc(E));
}

qint64 Kesirsiz_Sayi_Real(double R)
{
    return Kesirsiz_Sayi(R);
}

qint64 Yuvarla(double Sayi)
{
    return std::llround(Sayi); // half away from zero
}

double RoundTo(double AValue, int ADigit)
{
    // A negative ADigit counts decimal places and a positive one powers of ten: RoundTo(0.125, -2)
    // scales to 12.5, rounds to 12 and gives 0.12; RoundTo(250, 2) scales to 2.5, rounds to 2 and
    // gives 200.
    const double factor = std::pow(10.0, std::abs(ADigit));
    // nearbyint rounds half to even in the default rounding mode.
    if (ADigit < 0)
        return std::nearbyint(AValue * factor) / factor;
    return std::nearbyint(AValue / factor) * factor;
}

qint64 Round(double AValue, int ADigit)
{
    // The cast drops whatever fraction RoundTo leaves: Round(1.26, -1) gives 1.3 and then 1.
    return static_cast<qint64>(RoundTo(AValue, ADigit));
}

QString Basamakla_Ozel(const QString& Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla)
{
    // The text is split at its first Ondalik; without one, the fraction is taken as "00".
    const QString text = kStr::Trim(Sayi);
    if (text.isEmpty())
        return {};
    // A length below 1 means two decimals.
    const int k = Kesir_Uzunlugu < 1 ? 2 : Kesir_Uzunlugu;
    const qsizetype point = text.indexOf(Ondalik);
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QStringLiteral("00") : text.mid(point + 1);
    // Only the first dropped digit decides rounding. With k = 2, "1234,5678" keeps "56", the
    // dropped '7' turns it into "57", and grouping gives "1.234,57". A carry out of the fraction,
    // as in "9,996", gives "00" and moves the integer to "10".
    if (fraction.size() > k) {
        const QChar dropped = fraction[k];
        fraction.truncate(k);
        if (Kesir_Yuvarla && dropped >= u'5') {
            fraction = incremented(fraction);
            if (fraction.size() > k) {
                fraction = QString(k, u'0');
                integer = awayFromZero(integer);
            }
        }
    }
    // Also true for an empty fraction, as in "12,"; Rakamlari_Al keeps non-digit characters from
    // counting.
    const bool fractionIsZero = Rakamlari_Al(fraction).count(u'0') == Rakamlari_Al(fraction).size();
    const bool showFraction = Kesir_Var && (Kesir_Sifir_Olabilir || !fractionIsZero);
    // Texts shorter than four characters can't need a separator; a sign counts toward the four,
    // and grouped keeps it out of the grouping.
    integer = integer.size() >= 4 ? grouped(integer, Basamak) : integer;
    if (!showFraction)
        return integer;
    // Padding to k restores zeros: "1,5" with k = 2 gives "1,50". Without padding, trailing zeros
    // go and a fraction of only zeros also drops the separator, so "1,00" gives "1".
    if (Kesiri_Tamamla)
        return integer + Ondalik + fraction.leftJustified(k, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return fraction.isEmpty() ? integer : integer + Ondalik + fraction;
}

QString Basamakla_Ozel(double Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla)
{
    // FloatToString writes the locale's separator, which is swapped for Ondalik so the text
    // overload splits at it. A 0 gives an empty text and so an empty result. The fraction has 18
    // digits, so a longer Kesir_Uzunlugu cuts nothing.
    QString text = FloatToString(Sayi, QString());
    text.replace(Ondalik_Ayiraci(), Ondalik);
    return Basamakla_Ozel(text, Ondalik, Basamak, Kesir_Var, Kesir_Sifir_Olabilir, Kesir_Uzunlugu,
                          Kesir_Yuvarla, Kesiri_Tamamla);
}

QString Basamakla_Ozel(TCurrency Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla)
{
    // currencyText is written with Ondalik and has at most four fraction digits, so lengths of
    // four or more never round.
    return Basamakla_Ozel(currencyText(Sayi, Ondalik), Ondalik, Basamak, Kesir_Var,
                          Kesir_Sifir_Olabilir, Kesir_Uzunlugu, Kesir_Yuvarla, Kesiri_Tamamla);
}

QString Basamakla_Ozel(qint64 Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla)
{
    // An integer has no separator, so its fraction is taken as "00".
    return Basamakla_Ozel(QString::number(Sayi), Ondalik, Basamak, Kesir_Var, Kesir_Sifir_Olabilir,
                          Kesir_Uzunlugu, Kesir_Yuvarla, Kesiri_Tamamla);
}

QString Basamakla_2_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur)
{
    return basamaklaKesirli(FloatToString(Sayi, QString()), 2, Kesir_Yuvarla, Kesiri_Tamamla,
                            Sifir_ise_Bos_Dondur, true);
}

QString Basamakla_2_Kesirli(TCurrency Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur)
{
    return basamaklaKesirli(currencyText(Sayi, Ondalik_Ayiraci()), 2, Kesir_Yuvarla, Kesiri_Tamamla,
                            Sifir_ise_Bos_Dondur, true);
}

QString Basamakla_4_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur)
{
    return basamaklaKesirli(FloatToString(Sayi, QString()), 4, Kesir_Yuvarla, Kesiri_Tamamla,
                            Sifir_ise_Bos_Dondur, false);
}

QString Basamakla_4_Kesirli(TCurrency Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur)
{
    return basamaklaKesirli(currencyText(Sayi, Ondalik_Ayiraci()), 4, Kesir_Yuvarla, Kesiri_Tamamla,
                            Sifir_ise_Bos_Dondur, false);
}

QString Basamakla_6_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur)
{
    return basamaklaKesirli(FloatToString(Sayi, QString()), 6, Kesir_Yuvarla, Kesiri_Tamamla,
                            Sifir_ise_Bos_Dondur, false);
}

QString Basamakla_8_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur)
{
    return basamaklaKesirli(FloatToString(Sayi, QString()), 8, Kesir_Yuvarla, Kesiri_Tamamla,
                            Sifir_ise_Bos_Dondur, false);
}

QString Basamakla_Tum_Kesirler(double Sayi)
{
    // A length of a billion never cuts the 18-digit fraction, so all of it shows, with trailing
    // zeros removed. readsAsZero parses the result back, and zero or an unreadable text gives the
    // empty text.
    const QString result = Basamakla_Ozel(Sayi, Ondalik_Ayiraci(), Basamak_Ayiraci(), true, true,
                                          1'000'000'000, true, false);
    return readsAsZero(result) ? QString() : result;
}

QString Basamakla(const QString& Sayi, int Kesir_Uzunlugu, bool Kesir_Yuvarla, bool Kesir_Var,
                  bool Kesir_Sifir_Olabilir, bool Sifir_ise_Bos_Dondur)
{
    // Fraction padding is always off here; the result is parsed back by readsAsZero only when
    // empty-for-zero is asked.
    const QString result =
        Basamakla_Ozel(Sayi, Ondalik_Ayiraci(), Basamak_Ayiraci(), Kesir_Var, Kesir_Sifir_Olabilir,
                       Kesir_Uzunlugu, Kesir_Yuvarla, false);
    return Sifir_ise_Bos_Dondur && readsAsZero(result) ? QString() : result;
}

QString Basamakla(double Sayi, int Kesir_Uzunlugu, bool Kesir_Yuvarla, bool Kesir_Var,
                  bool Kesir_Sifir_Olabilir, bool Sifir_ise_Bos_Dondur)
{
    return Basamakla(FloatToString(Sayi, QString()), Kesir_Uzunlugu, Kesir_Yuvarla, Kesir_Var,
                     Kesir_Sifir_Olabilir, Sifir_ise_Bos_Dondur);
}

QString Basamakla(TCurrency Sayi, int Kesir_Uzunlugu, bool Kesir_Yuvarla, bool Kesir_Var,
                  bool Kesir_Sifir_Olabilir, bool Sifir_ise_Bos_Dondur)
{
    return Basamakla(currencyText(Sayi, Ondalik_Ayiraci()), Kesir_Uzunlugu, Kesir_Yuvarla,
                     Kesir_Var, Kesir_Sifir_Olabilir, Sifir_ise_Bos_Dondur);
}

QString Basamakla(const QString& Sayi, QChar Ondalik, QChar Basamak)
{
    // Any sign is set aside first and the old Basamak characters are removed, so an already
    // grouped text is regrouped: "1.234567,8" with ',' and '.' gives "1.234.567,8".
    QString text = Sayi;
    QString sign;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        sign = text.left(1);
        text.remove(0, 1);
    }
    text.remove(Basamak);
    const qsizetype point = text.indexOf(Ondalik);
    const QString integer = point < 0 ? text : text.left(point);
    return sign + grouped(integer, Basamak) + (point < 0 ? QString() : text.mid(point));
}

QString Kalipla(double Sayi, bool Kesir_Yuvarla)
{
    // Zero is written as "0" plus the separator plus "00" here rather than through FloatToString,
    // which has no digits for 0.
    if (Sayi == 0)
        return kalipla(QStringLiteral("0"), QString(), Kesir_Yuvarla);
    const auto [integer, fraction] = integerAndFraction(Sayi);
    return kalipla(integer, fraction, Kesir_Yuvarla);
}

QString Kalipla(TCurrency Sayi, bool Kesir_Yuvarla)
{
    // Written with '.' so the split does not depend on the locale. Value 12345 gives "1.2345";
    // kalipla keeps "23", and the third digit '4' does not round, giving "1,23" in a ',' locale.
    const QString text = currencyText(Sayi, u'.');
    const qsizetype point = text.indexOf(u'.');
    return kalipla(point < 0 ? text : text.left(point), point < 0 ? QString() : text.mid(point + 1),
                   Kesir_Yuvarla);
}

QString Str_Kalipla(double Sayi, bool Sifirsa_Bosluk_Donsun, bool Kesir_Yuvarla)
{
    if (Sayi == 0)
        return Sifirsa_Bosluk_Donsun ? QString() : QStringLiteral("0") + Ondalik_Ayiraci() + "00";
    return Kalipla(Sayi, Kesir_Yuvarla);
}

QString Str_Currency(TCurrency Sayi)
{
    // Gives four decimals, rounded and not padded: Value 15000 gives "1,5" in a ',' locale, and
    // zero gives an empty text.
    return Sayi.Value == 0 ? QString() : Basamakla_4_Kesirli(Sayi, true, false, false);
}

QString Str_Currency(TCurrency Sayi, int Kesir_Uzunlugu, const QString& Parabirimi,
                     const QString& Default)
{
    // Zero skips formatting and gives the caller's text followed by the currency name.
    if (Sayi.Value == 0)
        return Default + Parabirimi;
    // The fraction is rounded and padded to Kesir_Uzunlugu and the integer grouped: Value
    // 12345678900 with 2 gives "1.234.567,89" before the currency name.
    return Basamakla_Ozel(Sayi, Ondalik_Ayiraci(), Basamak_Ayiraci(), true, true, Kesir_Uzunlugu,
                          true, true) +
           Parabirimi;
}

QString Kesir_ve_Basamak_Ayiraclarini_Duzenle(const QString& Sayi, QChar Basamak,
                                              QChar Yeni_Basamak_Ayiraci, QChar Ondalik,
                                              bool Sayiyi_Basamakla)
{
    QString text = Sayi;
    // The old group separator is removed first, so the last non-digit left is taken as the decimal
    // separator: "1.234,5" with Basamak '.' leaves "1234,5", giving fraction "5".
    text.remove(Basamak);
    QString sign;
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        sign = text.left(1);
    qsizetype lastOther = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (!isDigit(text[i])) {
            lastOther = i;
            break;
        }
    // A non-digit at the sign's position is the sign itself, not a separator, so "-12" has no
    // fraction.
    const bool hasFraction = lastOther >= 0 && lastOther >= sign.size();
    const QString fraction = hasFraction ? text.mid(lastOther + 1) : QString();
    // Rakamlari_Al drops the sign and any stray characters from the integer; the sign is put back
    // in front, and a text ending in its separator loses that separator.
    QString integer = Rakamlari_Al(hasFraction ? text.left(lastOther) : text);
    if (Sayiyi_Basamakla)
        integer = grouped(integer, Yeni_Basamak_Ayiraci);
    return sign + integer + (fraction.isEmpty() ? QString() : Ondalik + fraction);
}

QString Sayisal_Yap(const QString& S, QChar Ondalik)
{
    // A space means the locale's separator. A sign is kept only as the first character, and the
    // separator anywhere after it; other characters drop.
    const QChar point = Ondalik == u' ' ? Ondalik_Ayiraci() : Ondalik;
    const QString text = kStr::Bosluk_At(S);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c) || (i == 0 && (c == u'+' || c == u'-')) || (i > 0 && c == point))
            out += c;
    }
    return out;
}

QString Int64_Yap(const QString& S)
{
    // Keeps digits, plus a sign only as the first character of the kStr::Trim result; separators
    // drop, so "-1.5" gives "-15".
    const QString text = kStr::Trim(S);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isDigit(text[i]) || (i == 0 && (text[i] == u'+' || text[i] == u'-')))
            out += text[i];
    return out;
}

QString Gercek_Sayiya_Cevir_Str(const QString& StrNumber, QChar Default_Fraction_Separator,
                                QChar New_Fraction_Separator)
{
    // ',' and '.' always count as separators; Default_Fraction_Separator adds a third unless it is
    // a space.
    const auto isSeparator = [&](QChar c) {
        return c == u',' || c == u'.' ||
               (Default_Fraction_Separator != u' ' && c == Default_Fraction_Separator);
    };
    const QString blankless = kStr::Bosluk_At(StrNumber);
    QString text;
    for (qsizetype i = 0; i < blankless.size(); ++i) {
        const QChar c = blankless[i];
        // '-' is kept only as the first character and '+' never. A separator is kept only once
        // something has been kept, so leading separators drop.
        if (isDigit(c) || (c == u'-' && i == 0) || (isSeparator(c) && !text.isEmpty()))
            text += c;
    }
    // Trailing separators and a bare '-' are cut: "12," gives "12".
    while (!text.isEmpty() && !isDigit(text.back()))
        text.chop(1);

    QChar fractionSeparator = Default_Fraction_Separator;
    if (fractionSeparator == u' ') {
        // Auto-detect: scanning from the right, the first ',' or '.' that occurs exactly once is
        // the fraction separator. "1.234.567,89" picks ','. In "1.234.567" the '.' occurs three
        // times, so no fraction is assumed and every separator drops, giving "1234567". "1,234"
        // reads as 1.234.
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            if ((text[i] == u',' || text[i] == u'.') && text.count(text[i]) == 1) {
                fractionSeparator = text[i];
                break;
            }
    }
    const QChar newSeparator =
        New_Fraction_Separator == u' ' ? Ondalik_Ayiraci() : New_Fraction_Separator;
    QString out;
    bool fractionDone = fractionSeparator == u' ';
    // Scanning from the right, only the last fraction separator becomes newSeparator; all other
    // separators drop, leaving digits with at most one separator.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (isDigit(c) || c == u'-') {
            out.prepend(c);
        } else if (!fractionDone && c == fractionSeparator) {
            out.prepend(newSeparator);
            fractionDone = true;
        }
    }
    return out;
}

double Gercek_Sayiya_Cevir(const QString& StrNumber, QChar Default_Fraction_Separator)
{
    bool ok = false;
    const double value =
        Gercek_Sayiya_Cevir_Str(StrNumber, Default_Fraction_Separator, u'.').toDouble(&ok);
    return ok ? value : 0;
}

QString FromExtended(double Sayi)
{
    // Uses fifteen significant digits in 'g' form, with '.' swapped for the locale's separator; 0
    // gives an empty text.
    return Sayi == 0 ? QString() : QString::number(Sayi, 'g', 15).replace(u'.', Ondalik_Ayiraci());
}

QString FromInt(qint64 Sayi)
{
    return Sayi == 0 ? QString() : QString::number(Sayi);
}

quint8 Bit_Al1(quint64 Veri, quint8 Poz)
{
    // Shifting a 64-bit value by 64 or more is undefined, so such positions give 0.
    return Poz < 64 ? static_cast<quint8>((Veri >> Poz) & 1u) : 0;
}

quint8 Bit_Al1(char Veri, quint8 Poz)
{
    // Going through quint8 keeps a negative char from sign-extending, so only bits 0 to 7 can be
    // set.
    return Bit_Al1(static_cast<quint64>(static_cast<quint8>(Veri)), Poz);
}

quint64 Bit_Al(quint64 Veri, quint8 Ilk, quint8 Son)
{
    // Takes bits Ilk to Son inclusive, shifted down: Bit_Al(0xF0, 4, 7) gives 0xF. An inverted or
    // out-of-range span gives 0.
    if (Ilk > Son || Son > 63)
        return 0;
    const int width = Son - Ilk + 1;
    // A 64-bit width needs its own all-ones mask because 1 << 64 is undefined.
    const quint64 mask = width == 64 ? ~quint64(0) : (quint64(1) << width) - 1;
    return (Veri >> Ilk) & mask;
}

quint64 Bit_Al(char Veri, quint8 Ilk, quint8 Son)
{
    return Bit_Al(static_cast<quint64>(static_cast<quint8>(Veri)), Ilk, Son);
}

quint8 Bayt_Al(quint64 Veri, quint8 Bayt_Poz)
{
    // Byte 0 is the least significant; positions of 8 or more give 0.
    return Bayt_Poz < 8 ? static_cast<quint8>(Veri >> (8 * Bayt_Poz)) : 0;
}

bool Get_Bit(quint64 Veri, quint8 Bit_Poz)
{
    return Bit_Al1(Veri, Bit_Poz) != 0;
}

void Set_Bit(quint64& Veri, quint8 Bit_Poz)
{
    if (Bit_Poz < 64)
        Veri |= quint64(1) << Bit_Poz;
}

void Clr_Bit(quint64& Veri, quint8 Bit_Poz)
{
    if (Bit_Poz < 64)
        Veri &= ~(quint64(1) << Bit_Poz);
}

void Write_Bit(quint64& Veri, quint8 Bit_Poz, quint8 Bit_Value)
{
    // Any non-zero Bit_Value sets the bit.
    if (Bit_Value != 0)
        Set_Bit(Veri, Bit_Poz);
    else
        Clr_Bit(Veri, Bit_Poz);
}

quint64 Write_Bit2(quint64 Veri, quint8 Bit_Poz, quint8 Bit_Value)
{
    // Works on the copy and returns it; the caller's value is not changed.
    Write_Bit(Veri, Bit_Poz, Bit_Value);
    return Veri;
}

namespace {
// Shifts v's lowest bit into out's lowest bit once per bit of T, so the first bit read ends up
// highest: quint16 0x0001 gives 0x8000.
template <typename T> T reversedBits(T v)
{
    T out = 0;
    for (unsigned i = 0; i < sizeof(T) * 8; ++i, v >>= 1)
        out = static_cast<T>((out << 1) | (v & 1u));
    return out;
}
} // namespace

quint16 UInt16_SwapBits(quint16 V)
{
    return reversedBits(V);
}

quint32 UInt32_SwapBits(quint32 V)
{
    return reversedBits(V);
}

quint64 UInt64_SwapBits(quint64 V)
{
    return reversedBits(V);
}

quint16 UInt16_SwapBytes(quint16 V)
{
    // Reverses byte order: 0x1234 gives 0x3412.
    return qbswap(V);
}

quint32 UInt32_SwapBytes(quint32 V)
{
    return qbswap(V);
}

quint64 UInt64_SwapBytes(quint64 V)
{
    return qbswap(V);
}

QString ToHex(quint64 Number, bool ClearFirstZeros)
{
    // Pads with zeros to 16 digits, then removes leading "00" pairs while more than two digits
    // remain: 0x1A gives "1A", 0x123 gives "0123" and 0 gives "00".
    QString text = QStringLiteral("%1").arg(Number, 16, 16, QLatin1Char('0')).toUpper();
    if (ClearFirstZeros)
        while (text.size() > 2 && text.startsWith(QStringLiteral("00")))
            text.remove(0, 2);
    return text;
}

QString Hex_Tamamla(const QString& Hex)
{
    // Upper-cases the text and gives a single digit a leading zero: "a" gives "0A"; longer texts
    // are kept whole.
    return kStr::Bosluk_At(Hex.toUpper()).rightJustified(2, u'0');
}

qint64 HexToInt(const QString& Hex_Sayi)
{
    // The '$' makes Str_Int read base 16. A sign in the text lands after the '$' and is refused,
    // as is any non-hex text, giving 0.
    return Str_Int(u'$' + kStr::Bosluk_At(Hex_Sayi), 0);
}

qint64 DecToHex(qint64 Desimal_Sayi)
{
    // The quotient by 16 becomes the tens digit and the remainder the units: 37 (0x25) gives 2 *
    // 10 + 5 = 25.
    return Desimal_Sayi / 16 * 10 + Desimal_Sayi % 16;
}

qint64 HexToDec(qint64 Hex_Sayi)
{
    // The reverse step: 25 gives 2 * 16 + 5 = 37.
    return Hex_Sayi / 10 * 16 + Hex_Sayi % 10;
}

QString ToBits(quint64 Value)
{
    QString out;
    // Writes 64 digits from bit 63 down. A '\r' goes before bits 63 and 31 and a space before each
    // other group of four, so the text is two lines of eight nibbles.
    for (int bit = 63; bit >= 0; --bit) {
        if (bit == 63 || bit == 31)
            out += u'\r';
        else if ((bit + 1) % 4 == 0)
            out += u' ';
        out += Get_Bit(Value, static_cast<quint8>(bit)) ? u'1' : u'0';
    }
    return out;
}

QString Get_Version(quint64 Version, int SubVerCnt)
{
    QStringList parts;
    // Takes digits from the right, one per part, for SubVerCnt parts, and what is left becomes the
    // first part: 370 with 2 gives 0, then 7, then 3. The loop stops early when the value runs
    // out, so 37 with 2 gives "3.7" and 0 gives "0".
    for (int i = 0; i < SubVerCnt; ++i) {
        parts.prepend(QString::number(Version % 10));
        Version /= 10;
        if (Version == 0)
            return parts.join(u'.');
    }
    parts.prepend(QString::number(Version));
    return parts.join(u'.');
}

QString BooleanToStr(bool B)
{
    return kStr::BooleanToStr(B);
}

bool StrToBoolean(const QString& S)
{
    return kStr::StrToBoolean(S);
}

double Yuzde_Kaci(double Sayi1, double Sayi2)
{
    // Gives Sayi2 as a percentage of Sayi1: (200, 50) gives 25.
    return Sayi2 / Sayi1 * 100;
}

double Yuzdesi(double Sayi, double Oran)
{
    // Gives Oran percent of Sayi: (200, 15) gives 30.
    return Sayi / 100 * Oran;
}

double Yuzdesiz(double Sayi, double Oran)
{
    // Divides Oran by 1 + Sayi / 100: Sayi 18 and Oran 118 give 100.
    return Oran / ((Sayi + 100) / 100);
}

double Kare_Daire_Capini_Hesapla(double Kare_Kenar_Uzunlugu)
{
    // Gives the square's diagonal, the diameter of the circle through its corners: a side of 10
    // gives about 14.14.
    return Kare_Kenar_Uzunlugu * std::sqrt(2.0);
}

QString Yazili_Sayi(const QString& Sayi, const QString& Para_Birimi, const QString& Alt_Para_Birimi,
                    QChar KesirAyiraci, PYaziyla Yaziyla)
{
    const qsizetype point = Sayi.indexOf(KesirAyiraci);
    // Keeps digits only, drops leading zeros, gives "0" when none are left and keeps at most the
    // first 18, so numberWords needs no scale past its table. The fraction is read as a whole
    // number, so "12,05" says five for the fraction and "12,50" says fifty.
    const auto digitsOf = [](const QString& s) {
        QString d = Rakamlari_Al(s);
        while (d.startsWith(u'0'))
            d.remove(0, 1);
        return d.isEmpty() ? QStringLiteral("0") : d.left(18);
    };
    const QString whole = digitsOf(point < 0 ? Sayi : Sayi.left(point));
    const QString fraction = digitsOf(point < 0 ? QString() : Sayi.mid(point + 1));
    const QString wholeWords = numberWords(whole);
    const QString fractionWords = numberWords(fraction);
    QStringList all{wholeWords, Para_Birimi};
    // A zero fraction adds neither its words nor Alt_Para_Birimi; removeAll then drops empty
    // currency names so the join leaves no double spaces.
    if (fraction != QStringLiteral("0"))
        all << fractionWords << Alt_Para_Birimi;
    all.removeAll(QString());
    const QString text = all.join(u' ');
    // Filled only when a target is given; it receives the digit texts, their words and the joined
    // text.
    if (Yaziyla)
        *Yaziyla = {{whole, wholeWords}, {fraction, fractionWords}, text};
    return text;
}

} // namespace kMath
