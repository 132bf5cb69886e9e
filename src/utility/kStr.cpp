/*
 * String helpers with Turkish-aware case and ordering: trimming, case mapping, letter tests,
 * padding, hex and binary text, URL and name formatting, splitting, and wrapping text to a pixel
 * width. Three tables pair each Turkish upper letter with its lower letter and its ASCII base
 * letter by index. Buyut, Kucult, Turkce_den_Ingilizceye, orderKey and the letter tests all read
 * these tables. Text-to-byte conversions go through kEncoding's ANSI functions, so the hex, URL
 * and scrambling helpers work on those bytes. Width functions call a TTextWidth given by the
 * caller and never measure text themselves.
 */
#include "utility/kStr.h"

#include "utility/Evrensel_Sabitler.h"
#include "utility/kEncoding.h"

#include <utility>

namespace {

// Index k in the upper and lower tables is the same letter; kTurkishBase holds its ASCII base at k
// for the upper letter and at k + 6 for the lower one. Reordering one table breaks every lookup.
constexpr char16_t kTurkishUpper[] = u"ĞÜŞİÖÇ";
constexpr char16_t kTurkishLower[] = u"ğüşıöç";
constexpr char16_t kTurkishBase[] = u"GUSIOCgusioc";

bool isBlank(QChar c)
{
    // Every code up to 32, control characters included, counts as blank; Unicode spaces above that
    // do not.
    return c.unicode() <= 32;
}

template <typename Map> QString mapChars(const QString& s, Map map)
{
    // Maps each UTF-16 unit of a copy; the input is left unchanged.
    QString out = s;
    for (QChar& c : out)
        c = map(c);
    return out;
}

} // namespace

namespace kStr {

QString TrimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.left(n);
}

QString Trim(const QString& s)
{
    return TrimLeft(TrimRight(s));
}

QString Bosluk_At(const QString& Kaynak)
{
    QString out = Kaynak;
    // Removes blanks everywhere, not only at the ends.
    out.removeIf(isBlank);
    return out;
}

QChar Buyut(QChar C)
{
    const char16_t u = C.unicode();
    // i is checked before the a-z range so it becomes İ and not I.
    if (u == u'i')
        return QChar(u'İ');
    if (u >= 'a' && u <= 'z')
        return QChar(u - 'a' + 'A');
    if (u == u'ı')
        return QChar(u'I');
    for (int k = 0; k < 6; ++k)
        if (u == kTurkishLower[k])
            return QChar(kTurkishUpper[k]);
    return C;
}

QChar Kucult(QChar C)
{
    const char16_t u = C.unicode();
    if (u == u'I')
        return QChar(u'ı');
    if (u >= 'A' && u <= 'Z')
        return QChar(u - 'A' + 'a');
    if (u == u'İ')
        return QChar(u'i');
    for (int k = 0; k < 6; ++k)
        if (u == kTurkishUpper[k])
            return QChar(kTurkishLower[k]);
    return C;
}

QString Buyuk_Harfe_Cevir(const QString& Kaynak)
{
    return mapChars(Kaynak, Buyut);
}

QString Kucuk_Harfe_Cevir(const QString& Kaynak)
{
    return mapChars(Kaynak, Kucult);
}

QChar Turkce_den_Ingilizceye(QChar C)
{
    const char16_t u = C.unicode();
    for (int k = 0; k < 6; ++k) {
        // For example, ş sits at index 2 of the lower table and maps to kTurkishBase[8], which is
        // s.
        if (u == kTurkishUpper[k])
            return QChar(kTurkishBase[k]);
        if (u == kTurkishLower[k])
            return QChar(kTurkishBase[k + 6]);
    }
    return C;
}

QChar Standart_Karaktere_Cevir(QChar C)
{
    return Turkce_den_Ingilizceye(C);
}

QString Buyuk_Harfe_Cevir_Ingilizce(const QString& Kaynak)
{
    return mapChars(Kaynak, [](QChar c) {
        // Letters are mapped to ASCII first and then uppercased, so "ğı" becomes "GI".
        c = Turkce_den_Ingilizceye(c);
        return c.unicode() >= 'a' && c.unicode() <= 'z' ? QChar(c.unicode() - 'a' + 'A') : c;
    });
}

QString Kucuk_Harfe_Cevir_Ingilizce(const QString& Kaynak)
{
    return mapChars(Kaynak, [](QChar c) {
        c = Turkce_den_Ingilizceye(c);
        return c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() - 'A' + 'a') : c;
    });
}

QByteArray StringToBytes(const QString& S)
{
    return kEncoding::ToAnsi(S);
}

QString BytesToString(const QByteArray& Bytes)
{
    return kEncoding::FromAnsi(Bytes);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

QByteArray HexToBytes(const QString& Hex_Veri)
{
    QByteArray out;
    out.reserve((Hex_Veri.size() + 1) / 2);
    // Reads two digits per byte; a pair with a non-hex digit gives 0. A final lone digit is one
    // byte on its own, so "A1F" gives 0xA1 and 0x0F.
    for (qsizetype i = 0; i < Hex_Veri.size(); i += 2) {
        const int hi = HexDigit(Hex_Veri[i]);
        if (i + 1 == Hex_Veri.size()) {
            out.append(static_cast<char>(hi < 0 ? 0 : hi));
            break;
        }
        const int lo = HexDigit(Hex_Veri[i + 1]);
        out.append(static_cast<char>(hi < 0 || lo < 0 ? 0 : hi * 16 + lo));
    }
    return out;
}

QString HexToString(const QString& Hex_Veri)
{
    return kEncoding::FromAnsi(HexToBytes(Hex_Veri));
}

QString StringToHex(const QString& S)
{
    return BytesToStr(kEncoding::ToAnsi(S), true);
}

QString BytesToStr(const QByteArray& Bytes, bool Hex_Yap, const QString& Ayirac)
{
    // Without a separator, the whole array is turned to upper hex at once; otherwise each byte
    // becomes two upper hex digits or its Latin-1 character, so {0x0A, 0xFF} with "-" gives
    // "0A-FF".
    if (Hex_Yap && Ayirac.isEmpty())
        return QString::fromLatin1(Bytes.toHex().toUpper());
    QStringList items;
    items.reserve(Bytes.size());
    for (const char b : Bytes) {
        const auto v = static_cast<quint8>(b);
        items << (Hex_Yap ? QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper()
                          : QString(QChar(v)));
    }
    return items.join(Ayirac);
}

QString BytesToStrByte(const QByteArray& Bytes, const QString& Ayirac)
{
    QStringList items;
    items.reserve(Bytes.size());
    for (const char b : Bytes)
        items << QString::number(static_cast<quint8>(b));
    return items.join(Ayirac);
}

QString GetHex(const QString& S)
{
    QString out = S;
    // Keeps only the characters HexDigit accepts.
    out.removeIf([](QChar c) { return HexDigit(c) < 0; });
    return out;
}

QByteArray Sifrele(const QByteArray& S)
{
    QByteArray out = S;
    // Each byte goes through Evrensel_Sabitler::Scramble_Byte on its own, so length is kept.
    for (char& b : out)
        b = static_cast<char>(Evrensel_Sabitler::Scramble_Byte(static_cast<quint8>(b)));
    return out;
}

QString Sifre_Coz(const QByteArray& S)
{
    QByteArray out = S;
    for (char& b : out)
        b = static_cast<char>(Evrensel_Sabitler::Unscramble_Byte(static_cast<quint8>(b)));
    return kEncoding::FromAnsi(out);
}

QString Sifreli_Yazi(const QString& S)
{
    // ANSI bytes are scrambled and written as upper hex with no separator; Sifresini_Coz reads
    // such hex back into bytes before unscrambling.
    return BytesToStr(Sifrele(kEncoding::ToAnsi(S)), true);
}

QString Sifresini_Coz(const QString& S)
{
    return Sifre_Coz(HexToBytes(S));
}

} // namespace kStr

namespace {

bool isAsciiLetter(char16_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isDigit(char16_t u)
{
    return u >= '0' && u <= '9';
}

QString padded(const QString& text, int width, QChar fill, bool left)
{
    const QString t = kStr::Trim(text);
    // Text already long enough is cut to its first width characters; for example, padded("12345",
    // 3) gives "123", and a negative width gives an empty string.
    if (t.size() >= width)
        return t.left(std::max(width, 0));
    const QString pad(width - t.size(), fill);
    // With left, the fill goes in front and right-aligns the text: "7" with width 3 and '0' gives
    // "007".
    return left ? pad + t : t + pad;
}

// Sort key of one character in Turkish alphabetical order: the base letter first, then the
// ASCII letter before its Turkish twin, except that dotless ı comes before i.
std::pair<char16_t, int> orderKey(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'ı')
        return {u'i', 0};
    if (u == u'i')
        return {u'i', 1};
    const QChar base = kStr::Turkce_den_Ingilizceye(c);
    // For example, c, ç and d give (c,0), (c,2) and (d,0). Base letters compare by code, so every
    // uppercase ASCII letter sorts before every lowercase one.
    return {base.unicode(), base == c ? 0 : 2};
}

QString capitaliseWords(const QString& lower, const std::function<bool(QChar)>& isBreak)
{
    QString out = lower;
    bool atStart = true;
    for (QChar& c : out) {
        // Only a letter or digit right after a break is uppercased; atStart is then taken from the
        // current character, so a digit at a word start also ends the start.
        if (atStart && kStr::CharInSet_Harf_ve_Rakam(c))
            c = kStr::Buyut(c);
        atStart = isBreak(c);
    }
    return out;
}

} // namespace

namespace kStr {

QString Saga_Yanastir(const QString& Sayi, int Uzunluk, QChar Dolgu)
{
    return padded(Sayi, Uzunluk, Dolgu, true);
}

QString Saga_Yanastir(qint64 Sayi, int Uzunluk, QChar Dolgu)
{
    return padded(QString::number(Sayi), Uzunluk, Dolgu, true);
}

QString Sola_Yanastir(const QString& Sayi, int Uzunluk, QChar Dolgu)
{
    return padded(Sayi, Uzunluk, Dolgu, false);
}

QString Sola_Yanastir(int Sayi, int Uzunluk, QChar Dolgu)
{
    return padded(QString::number(Sayi), Uzunluk, Dolgu, false);
}

QString Slash_Ekle(const QString& S)
{
    QString out = S;
    Slash_Kontrol(out);
    return out;
}

void Slash_Kontrol(QString& S)
{
    // Folders of this platform end in "/".
    if (!S.isEmpty() && !S.endsWith(u'/'))
        S.append(u'/');
}

QString CopyEx(const QString& Source, int APos, int ACount)
{
    // Positions are 1-based and anything below 1 counts as 1; a negative count runs to the end, so
    // CopyEx("abcdef", 2, 3) gives "bcd".
    const qsizetype from = std::max(APos, 1) - 1;
    return ACount < 0 ? Source.mid(from) : Source.mid(from, ACount);
}

QString SubStr(const QString& Source, int APos, int ACount)
{
    const qsizetype from = std::max(APos, 1) - 1;
    if (ACount == 0)
        return Source.mid(from);
    if (ACount > 0)
        return Source.mid(from, ACount);
    // A negative count drops that many characters from the end; SubStr("abcdef", 2, -2) gives
    // "bcd", and a zero count runs to the end.
    return Source.mid(from, std::max<qsizetype>(Source.size() - from + ACount, 0));
}

QStringList Explode(const QString& Separator, const QString& S, bool RemoveSeparator)
{
    QStringList pieces;
    if (Separator.isEmpty())
        return S.isEmpty() ? pieces : QStringList{S};
    qsizetype from = 0;
    for (qsizetype at; (at = S.indexOf(Separator, from)) >= 0; from = at + Separator.size())
        pieces << S.mid(from, at - from + (RemoveSeparator ? 0 : 1));
    if (from < S.size())
        pieces << S.mid(from);
    return pieces;
}

QString Implode(const QString& Separator, const QStringList& Items)
{
    return Items.join(Separator);
}

QString URLEncode(const QString& Str, const QString& NoConversion, bool InQueryString)
{
    QString out;
    for (const char b : kEncoding::ToAnsi(Str)) {
        const auto v = static_cast<quint8>(b);
        // Only ASCII bytes can be kept as they are. A space becomes "+" or "%20" unless
        // NoConversion lists it, and any other byte becomes %XX in upper hex.
        if (v < 0x80 && NoConversion.contains(QChar(v)))
            out += QChar(v);
        else if (v == ' ')
            out += InQueryString ? QStringLiteral("+") : QStringLiteral("%20");
        else
            out += QStringLiteral("%%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString URLEncode(const QString& Str, bool InQueryString)
{
    static const QString kSafe =
        QStringLiteral("!#$&'()*,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_"
                       "abcdefghijklmnopqrstuvwxyz~");
    return URLEncode(Str, kSafe, InQueryString);
}

QString URLEncode(qint64 Sayi)
{
    return URLEncode(QString::number(Sayi), false);
}

QString URLDecode(const QString& S)
{
    QString out;
    for (qsizetype i = 0; i < S.size(); ++i) {
        const QChar c = S[i];
        if (c == u'+') {
            out += u' ';
        } else if (c == u'%' && i + 2 < S.size()) {
            const int hi = HexDigit(S[i + 1]);
            const int lo = HexDigit(S[i + 2]);
            const char byte = static_cast<char>(hi < 0 || lo < 0 ? 255 : hi * 16 + lo);
            // Each byte is decoded on its own through the ANSI code page.
            out += kEncoding::FromAnsi(QByteArray(1, byte));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QString HTML_Duzelt(const QString& S)
{
    static const std::pair<const char*, char16_t> kEntities[] = {
        {"&#286;", u'Ğ'}, {"&#287;", u'ğ'}, {"&#220;", u'Ü'}, {"&#252;", u'ü'},
        {"&#350;", u'Ş'}, {"&#351;", u'ş'}, {"&#304;", u'İ'}, {"&#305;", u'ı'},
        {"&#214;", u'Ö'}, {"&#246;", u'ö'}, {"&#199;", u'Ç'}, {"&#231;", u'ç'}};
    QString out = S;
    // Only these twelve decimal references are replaced; every other entity is left in the text.
    for (const auto& [entity, letter] : kEntities)
        out.replace(QLatin1String(entity), QString(QChar(letter)));
    return out;
}

QString ClearChars(const QString& S, const QString& NoDeletedChars)
{
    QString out = S;
    // Keeps only the characters listed in NoDeletedChars.
    out.removeIf([&](QChar c) { return !NoDeletedChars.contains(c); });
    return out;
}

QString Son_Karakter(const QString& Kaynak)
{
    return Kaynak.right(1);
}

QString Ilk_Karakter(const QString& Kaynak)
{
    return Kaynak.left(1);
}

int Karakter_Sayisi(const QString& Str, QChar Sayilan)
{
    return static_cast<int>(Str.count(Sayilan));
}

bool CharInArray(QChar C, const QString& CharSet)
{
    return CharSet.contains(C);
}

int Sondan_Ara(const QString& Str, QChar Aranan)
{
    const qsizetype at = Str.lastIndexOf(Aranan);
    // The result is 1-based, and -1 when the character is absent.
    return at < 0 ? -1 : static_cast<int>(at) + 1;
}

void Sona_Kadar_Sil(QString& Str, int Poz)
{
    // Keeps the first Poz - 1 characters, so Poz 3 on "abcdef" leaves "ab".
    Str.truncate(std::max(Poz - 1, 0));
}

bool CharInSet_Turkce_Harf(QChar C)
{
    // True exactly for the twelve letters in the tables, since only those change under the
    // mapping.
    return Turkce_den_Ingilizceye(C) != C;
}

bool CharInSet_Harf(QChar C, bool Sadece_Buyuk_Harf)
{
    const char16_t u = C.unicode();
    if (Sadece_Buyuk_Harf)
        return (u >= 'A' && u <= 'Z') || QStringView(kTurkishUpper, 6).contains(C);
    return isAsciiLetter(u) || CharInSet_Turkce_Harf(C);
}

bool CharInSet_Harf_ve_Rakam(QChar C)
{
    return CharInSet_Harf(C, false) || isDigit(C.unicode());
}

bool CharInSet_Turkce_Harf(char C)
{
    // Byte input comes from devices and files whose code page is not known here, so a byte is
    // never taken for one of the Turkish letters.
    Q_UNUSED(C);
    return false;
}

bool CharInSet_Harf(char C, bool Sadece_Buyuk_Harf)
{
    // The byte is read as Latin-1, and only ASCII letters count.
    const auto u = static_cast<char16_t>(static_cast<quint8>(C));
    return Sadece_Buyuk_Harf ? (u >= 'A' && u <= 'Z') : isAsciiLetter(u);
}

bool CharInSet_Harf_ve_Rakam(char C)
{
    return CharInSet_Harf(C, false) || isDigit(static_cast<quint8>(C));
}

QString Harfleri_Al(const QString& S)
{
    QString out = S;
    out.removeIf([](QChar c) { return !CharInSet_Harf(c, false); });
    return out;
}

QString ToText(const QString& AStrValue)
{
    // Only codes below 32 become '.'; code 127 and above are kept.
    return mapChars(AStrValue, [](QChar c) { return c.unicode() < 32 ? QChar(u'.') : c; });
}

QString StringToBinary(const QString& S)
{
    QString out;
    out.reserve(S.size() * 8);
    for (const QChar c : S)
        out += QStringLiteral("%1").arg(c.unicode() & 0xFF, 8, 2, QLatin1Char('0'));
    return out;
}

QString BinaryToString(const QString& Bin)
{
    QString out;
    for (qsizetype i = 0; i < Bin.size(); i += 8) {
        char16_t code = 0;
        // Any character other than '1' counts as 0, and a short last group is read as fewer bits,
        // so "101" gives code 5.
        for (const QChar bit : QStringView(Bin).mid(i, 8))
            code = static_cast<char16_t>(code << 1 | (bit == u'1' ? 1 : 0));
        out += QChar(code);
    }
    return out;
}

QByteArray PWideCharToBytes(const char16_t* Buf, qsizetype Count)
{
    // A negative count gives an empty array; Buf must hold at least Count units, and each keeps
    // only its low byte.
    QByteArray out(std::max<qsizetype>(Count, 0), Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(Buf[i] & 0xFF);
    return out;
}

QString PWideCharToStr(const char16_t* Buf, qsizetype Count, bool Hex_Yap, const QString& Ayirac)
{
    QStringList items;
    for (qsizetype i = 0; i < Count; ++i)
        items << (Hex_Yap ? QStringLiteral("%1").arg(Buf[i], 2, 16, QLatin1Char('0')).toUpper()
                          : QString(QChar(Buf[i])));
    return items.join(Ayirac);
}

QString FromUnicode(const char16_t* Buffer)
{
    return QString::fromLatin1(StringToAnsiString(Buffer));
}

QByteArray StringToAnsiString(const char16_t* Buffer)
{
    qsizetype n = 0;
    // Counts up to the terminating zero; a null Buffer gives length 0 and is never read.
    while (Buffer && Buffer[n] != 0)
        ++n;
    return PWideCharToBytes(Buffer, n);
}

QString BooleanToStr(bool B)
{
    return B ? QStringLiteral("True") : QStringLiteral("False");
}

bool StrToBoolean(const QString& S)
{
    const QString t = Buyuk_Harfe_Cevir(Bosluk_At(S));
    // Blanks are removed and the text uppercased; empty text or text starting with T is true, so "
    // true" and "" are true and "1" is false.
    return t.isEmpty() || t.startsWith(u'T');
}

QString Bas_Harfleri_Buyut(const QString& S)
{
    // The whole text is lowercased first, so only the first letter of each word stays capital.
    return capitaliseWords(Kucuk_Harfe_Cevir(S),
                           [](QChar c) { return !CharInSet_Harf_ve_Rakam(c); });
}

QString Bas_Harfleri_Buyut_Ingilizce(const QString& S)
{
    // Turkish case would turn a capital i into İ again, so the letters are mapped once more.
    return mapChars(Bas_Harfleri_Buyut(mapChars(S, Turkce_den_Ingilizceye)),
                    Turkce_den_Ingilizceye);
}

void Isim_Parcala(const QString& AdSoyad, QString& Ad, QString& Soyad, bool Soyad_Buyuk_Olsun)
{
    static const QString kKept = QStringLiteral("._-&@ ");
    QString clean;
    for (const QChar c : Trim(AdSoyad)) {
        // Only letters, digits and the kept separators survive; a separator equal to the last one
        // kept is dropped, so "x.  y   z" cleans to "x. y z".
        if (!CharInSet_Harf_ve_Rakam(c) && !kKept.contains(c))
            continue;
        if (kKept.contains(c) && clean.endsWith(c))
            continue; // a run of one separator counts once
        clean += c;
    }
    // Spaces around a dot are removed, so "x. y z" becomes "x.y z", which gives Ad "x.y" and Soyad
    // "z".
    clean.replace(QStringLiteral(". "), QStringLiteral("."));
    clean.replace(QStringLiteral(" ."), QStringLiteral("."));
    // The surname is the last word; initials such as "A." stay with the given names.
    QStringList words = Trim(clean).split(u' ', Qt::SkipEmptyParts);
    Soyad = words.isEmpty() ? QString() : words.takeLast();
    Ad = words.join(u' ');
    if (Soyad_Buyuk_Olsun)
        Soyad = Buyuk_Harfe_Cevir(Soyad);
}

QString Isim_Duzenle(const QString& Isim, bool Soyad_Buyuk_Olsun)
{
    static const QString kBreaks = QStringLiteral(" !%&()*,-./:;<=>?@[\\]_{|}");
    // Words are capitalised after any break character before the split, so "x ve y z" becomes "X
    // ve Y Z", with Ad "X ve Y" and Soyad "Z".
    QString text =
        capitaliseWords(Kucuk_Harfe_Cevir(Isim), [](QChar c) { return kBreaks.contains(c); });
    // "ve" between names is a word of the language, not a name.
    text.replace(QStringLiteral(" Ve "), QStringLiteral(" ve "));
    QString ad, soyad;
    Isim_Parcala(text, ad, soyad, Soyad_Buyuk_Olsun);
    return ad.isEmpty() ? soyad : ad + u' ' + soyad;
}

TKarsilastir Karsilastir(const QString& S1, const QString& S2)
{
    const qsizetype n = std::min(S1.size(), S2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto a = orderKey(S1[i]);
        const auto b = orderKey(S2[i]);
        // The first differing key decides; when one string is a prefix of the other, the shorter
        // one sorts first.
        if (a != b)
            return a < b ? kKucuk : kBuyuk;
    }
    if (S1.size() == S2.size())
        return kEsit;
    return S1.size() < S2.size() ? kKucuk : kBuyuk;
}

void Sirala(QStringList& S)
{
    // A stable sort keeps strings with equal keys in their input order.
    std::stable_sort(S.begin(), S.end(), [](const QString& a, const QString& b) {
        return Karsilastir(a, b) == kKucuk;
    });
}

int String_Pozisyonu(QStringList& Liste, const QString& Item, bool Harf_Duyarli,
                     bool Bosluk_Duyarli, bool Yoksa_Ekle)
{
    const auto norm = [&](const QString& s) {
        QString t = Harf_Duyarli ? s : Kucuk_Harfe_Cevir(s);
        return Bosluk_Duyarli ? t : Bosluk_At(t);
    };
    // Both sides are normalised the same way; when nothing matches, Item is appended as given and
    // its new index returned.
    const QString wanted = norm(Item);
    for (qsizetype i = 0; i < Liste.size(); ++i)
        if (norm(Liste[i]) == wanted)
            return static_cast<int>(i);
    if (!Yoksa_Ekle)
        return -1;
    Liste << Item;
    return static_cast<int>(Liste.size() - 1);
}

void StringObject_Temizle(TStringObjectList& Liste, bool DoFree)
{
    for (auto& item : Liste) {
        // Each pointer is cleared before the optional delete; with DoFree false the objects are
        // left to their other owners.
        QObject* object = std::exchange(item.second, nullptr);
        if (DoFree)
            delete object;
    }
    Liste.clear();
}

bool Temizle(const QString& Silinecek_Veri, QString& Kaynak)
{
    // Every occurrence is removed; false means there was nothing to remove.
    if (Silinecek_Veri.isEmpty() || !Kaynak.contains(Silinecek_Veri))
        return false;
    Kaynak.remove(Silinecek_Veri);
    return true;
}

QString VariantToString(const QVariant& V, bool* Ok)
{
    const bool ok = V.isValid() && V.canConvert<QString>();
    if (Ok)
        *Ok = ok;
    return ok ? V.toString() : QString();
}

QString ConvertTo(const QString& Str, kEncoding::TEncoding E)
{
    // The text is turned into ANSI bytes and those bytes are decoded as E.
    return kEncoding::Decode(kEncoding::ToAnsi(Str), E);
}

void GetLines(const TTextWidth& Width, int PixelSize, QString SourceString, QStringList& Lines,
              bool TrimEnabled, QChar Separator)
{
    Lines.clear();
    while (!SourceString.isEmpty()) {
        qsizetype taken = 0;
        bool separatorTaken = false;
        while (taken < SourceString.size()) {
            // No width check is made until a separator has been taken, so a first word wider than
            // the line stays whole. After that, the line grows while the next character still
            // fits.
            if (separatorTaken && Width(SourceString.left(taken + 1)) > PixelSize)
                break;
            separatorTaken = separatorTaken || SourceString[taken] == Separator;
            ++taken;
        }
        qsizetype lineLength = taken;
        // A cut inside a word moves back to just after the last separator. With one pixel per
        // character, width 5 and "ab cd ef", the lines are "ab cd" and then " ef", which trimming
        // turns into "ef".
        if (taken < SourceString.size() && SourceString[taken] != Separator) {
            const qsizetype lastSeparator = SourceString.left(taken).lastIndexOf(Separator);
            if (lastSeparator >= 0)
                lineLength = lastSeparator + 1;
        }
        const QString line = SourceString.left(lineLength);
        Lines << (TrimEnabled ? Trim(line) : line);
        // Each pass removes at least one character, so the loop always ends.
        SourceString.remove(0, lineLength);
    }
}

void GetSeperatorLines(const QString& Source, QStringList& Lines, const QString& Separator)
{
    Lines.clear();
    // Separators are removed and each piece trimmed; an empty tail after a final separator is not
    // added.
    for (const QString& piece : Explode(Separator, Source, true))
        Lines << Trim(piece);
}

namespace {
QString padToPixels(const TTextWidth& Width, const QString& Sayi, int Uzunluk, bool left)
{
    QString text = Trim(Sayi);
    int width = Width(text);
    // Adds one blank at a time while the width is below Uzunluk, so the result can overshoot by
    // part of a blank's width.
    while (width < Uzunluk) {
        const QString next = left ? u' ' + text : text + u' ';
        const int nextWidth = Width(next);
        if (nextWidth <= width)
            break; // a blank of no width would never get there
        text = next;
        width = nextWidth;
    }
    return text;
}
} // namespace

QString Saga_Yanastir_Px(const TTextWidth& Width, const QString& Sayi, int Uzunluk)
{
    // Blanks go in front, which right-aligns the text to Uzunluk pixels.
    return padToPixels(Width, Sayi, Uzunluk, true);
}

QString Sola_Yanastir_Px(const TTextWidth& Width, const QString& Sayi, int Uzunluk)
{
    return padToPixels(Width, Sayi, Uzunluk, false);
}

} // namespace kStr
