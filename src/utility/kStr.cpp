#include "utility/kStr.h"

#include "utility/Evrensel_Sabitler.h"
#include "utility/kEncoding.h"

namespace {

constexpr char16_t kTurkishUpper[] = u"ĞÜŞİÖÇ";
constexpr char16_t kTurkishLower[] = u"ğüşıöç";
constexpr char16_t kTurkishBase[] = u"GUSIOCgusioc";

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

int hexDigit(QChar c)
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

template <typename Map> QString mapChars(const QString& s, Map map)
{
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
    out.removeIf(isBlank);
    return out;
}

QChar Buyut(QChar C)
{
    const char16_t u = C.unicode();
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

QByteArray HexToBytes(const QString& Hex_Veri)
{
    QByteArray out;
    out.reserve((Hex_Veri.size() + 1) / 2);
    for (qsizetype i = 0; i < Hex_Veri.size(); i += 2) {
        const int hi = hexDigit(Hex_Veri[i]);
        if (i + 1 == Hex_Veri.size()) {
            out.append(static_cast<char>(hi < 0 ? 0 : hi));
            break;
        }
        const int lo = hexDigit(Hex_Veri[i + 1]);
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
    out.removeIf([](QChar c) { return hexDigit(c) < 0; });
    return out;
}

QByteArray Sifrele(const QByteArray& S)
{
    QByteArray out = S;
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
    return BytesToStr(Sifrele(kEncoding::ToAnsi(S)), true);
}

QString Sifresini_Coz(const QString& S)
{
    return Sifre_Coz(HexToBytes(S));
}

} // namespace kStr
