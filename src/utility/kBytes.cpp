#include "utility/kBytes.h"

#include "utility/kEncoding.h"

#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace kBytes {

namespace {

// Start and length of a range after the range rule; length 0 when nothing is left.
struct Range
{
    qsizetype start = 0;
    qsizetype count = 0;
};

Range ClampRange(qsizetype size, qsizetype poz, qsizetype miktar)
{
    if (poz < 0)
        poz = 0;
    if (poz >= size)
        return {};
    const qsizetype left = size - poz;
    return {poz, (miktar < 1 || miktar > left) ? left : miktar};
}

// Character range for the text forms: 1-based position, count below 1 = to the end.
Range ClampCharRange(qsizetype length, qsizetype poz, qsizetype miktar)
{
    return ClampRange(length, poz < 1 ? 0 : poz - 1, miktar);
}

QByteArray AnsiBytes(QStringView text)
{
    return kEncoding::ToAnsi(text.toString());
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray Sayisal_Veri(qint64 Sayi, int Uzunluk, bool Little_Endian)
{
    const int width = qBound(0, Uzunluk, 8);
    QByteArray out(width, '\0');
    const auto value = static_cast<quint64>(Sayi);
    for (int k = 0; k < width; ++k) {
        const char b = static_cast<char>((value >> (8 * k)) & 0xFF);
        out[Little_Endian ? k : width - 1 - k] = b;
    }
    return out;
}

qint64 Veri_Sayisal(const QByteArray& Veri, qsizetype Poz, int Uzunluk, bool Little_Endian)
{
    const int width = qBound(1, Uzunluk, 8);
    if (Poz < 0)
        Poz = 0;
    // A truncated field would give a value the sender never meant; 0 is what
    // callers already treat as "nothing there".
    if (Poz >= Veri.size() || Veri.size() - Poz < width)
        return 0;
    quint64 value = 0;
    for (int i = 0; i < width; ++i) {
        const int k = Little_Endian ? width - 1 - i : i;
        value = (value << 8) | static_cast<quint8>(Veri.at(Poz + k));
    }
    return static_cast<qint64>(value);
}

QByteArray Mantiksal_Veri(bool Veri)
{
    return QByteArray(1, Veri ? '\1' : '\0');
}

bool Veri_Mantiksal(const QByteArray& Veri, qsizetype Poz)
{
    return Poz >= 0 && Poz < Veri.size() && Veri.at(Poz) != 0;
}

QByteArray Tarihsel_Veri(const TDateTime& Zaman, bool Tarih, bool Saat)
{
    const TDateTime::Parts p = Zaman.decode();
    const int sundayFirst = Zaman.dayOfWeek() % 7; // 0 = Sunday .. 6 = Saturday
    QByteArray out;
    if (Tarih) {
        out.append(char(p.day)).append(char(p.month)).append(char(p.year % 100));
        out.append(char(Saat ? sundayFirst + 1 : sundayFirst));
    }
    if (Saat)
        out.append(char(p.hour)).append(char(p.minute)).append(char(p.second));
    return out;
}

TDateTime Veri_Tarihsel(const QByteArray& Veri, qsizetype Poz, bool Tarih, bool Saat)
{
    const qsizetype width = (Tarih ? 3 : 0) + (Saat ? 3 : 0);
    if (width == 0 || Poz < 0 || Poz >= Veri.size() || Veri.size() - Poz < width)
        return {};
    auto field = [&](int i) { return static_cast<quint8>(Veri.at(Poz + i)); };
    if (Tarih && Saat)
        return TDateTime::encode(2000 + field(2), field(1), field(0), field(3), field(4), field(5));
    if (Tarih)
        return TDateTime::encode(2000 + field(2), field(1), field(0));
    return TDateTime::encodeTime(field(0), field(1), field(2));
}

qsizetype AddBytes(QByteArray& Bytes, const QByteArray& Eklenen)
{
    Bytes.append(Eklenen);
    return Bytes.size();
}

qsizetype AddBytes(QByteArray& Bytes, const QString& Eklenen)
{
    return AddBytes(Bytes, AnsiBytes(Eklenen));
}

qsizetype AddByte(QByteArray& Bytes, const QByteArray& Eklenen)
{
    return AddBytes(Bytes, Eklenen);
}

qsizetype AddByte(QByteArray& Bytes, quint8 Eklenen)
{
    Bytes.append(static_cast<char>(Eklenen));
    return Bytes.size();
}

QByteArray GetBytes(const QByteArray& Source, qsizetype Poz, qsizetype Miktar)
{
    const Range r = ClampRange(Source.size(), Poz, Miktar);
    return Source.mid(r.start, r.count);
}

QByteArray FromBytes(const QByteArray& Source, qsizetype Source_Poz, qsizetype Miktar)
{
    return GetBytes(Source, Source_Poz, Miktar);
}

qsizetype FromBytes(QByteArray& Dest, const QByteArray& Source, qsizetype Source_Poz,
                    qsizetype Miktar)
{
    Dest = GetBytes(Source, Source_Poz, Miktar);
    return Dest.size();
}

qsizetype CopyBytes(QByteArray& Dest, const QByteArray& Source, qsizetype Dest_Poz,
                    qsizetype Source_Poz, qsizetype Miktar)
{
    const Range r = ClampRange(Source.size(), Source_Poz, Miktar);
    if (r.count == 0)
        return 0;
    if (Dest_Poz < 0)
        Dest_Poz = 0;
    if (Dest.size() < Dest_Poz + r.count)
        Dest.resize(Dest_Poz + r.count, '\0');
    Dest.replace(Dest_Poz, r.count, Source.constData() + r.start, r.count);
    return r.count;
}

void Delete(QByteArray& Bytes, qsizetype Poz, qsizetype Silinecek_Miktar)
{
    if (Poz < 0 || Poz >= Bytes.size() || Silinecek_Miktar < 1)
        return;
    Bytes.remove(Poz, qMin(Silinecek_Miktar, Bytes.size() - Poz));
}

QByteArray NewBytes(qsizetype Size, quint8 Fill, const QByteArray& From, bool Random_Fill)
{
    if (Size <= 0)
        return {};
    QByteArray out(Size, static_cast<char>(Fill));
    if (Random_Fill) {
        for (char& b : out)
            b = static_cast<char>(QRandomGenerator::global()->bounded(255));
    }
    if (!From.isEmpty())
        CopyBytes(out, From, 0, 0, 0);
    return out;
}

QByteArray FromPointer(const void* Buffer, quint32 Count)
{
    if (!Buffer || Count == 0)
        return {};
    return QByteArray(static_cast<const char*>(Buffer), Count);
}

void FillChar(QByteArray& Buffer, quint8 Value)
{
    Buffer.fill(static_cast<char>(Value));
}

void ZeroMemory(QByteArray& Buffer)
{
    FillChar(Buffer, 0);
}

int Compare(const QByteArray& Bytes1, const QByteArray& Bytes2)
{
    // QByteArray orders by unsigned bytes with a prefix first, which is the rule here.
    const int c = QByteArrayView(Bytes1).compare(Bytes2);
    return c == 0 ? 0 : (c < 0 ? 1 : 2);
}

int Compare(const QByteArray& Bytes1, const QString& Str)
{
    return Compare(Bytes1, AnsiBytes(Str));
}

QByteArray FromString(const QString& Str, qsizetype Poz, qsizetype Miktar)
{
    const Range r = ClampCharRange(Str.size(), Poz, Miktar);
    return AnsiBytes(QStringView(Str).mid(r.start, r.count));
}

QByteArray ToBytes(const QString& Str, qsizetype Poz, qsizetype Miktar)
{
    return FromString(Str, Poz, Miktar);
}

QByteArray ToBytes(const QByteArray& Str, qsizetype Poz, qsizetype Miktar)
{
    const Range r = ClampCharRange(Str.size(), Poz, Miktar);
    return Str.mid(r.start, r.count);
}

QString ToString(const QByteArray& Bytes, kEncoding::TEncoding E)
{
    return kEncoding::Decode(Bytes, E);
}

QString ToString(const QByteArray& Bytes, bool Hex, const QString& Seperator, bool Numeric)
{
    QString out;
    out.reserve(Bytes.size() * (2 + Seperator.size()));
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        if (i > 0)
            out += Seperator;
        const auto b = static_cast<quint8>(Bytes.at(i));
        if (Hex)
            out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        else if (Numeric)
            out += QString::number(b);
        else
            out += QChar(b);
    }
    return out;
}

QString ToStringHex(const QByteArray& Bytes, const QString& Ayirac, int Satirdaki_Karakter_Sayisi)
{
    QString out;
    const QString hex = QString::fromLatin1(Bytes.toHex().toUpper());
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        out += QStringView(hex).mid(2 * i, 2);
        const bool lineEnd =
            Satirdaki_Karakter_Sayisi > 0 && (i + 1) % Satirdaki_Karakter_Sayisi == 0;
        if (lineEnd)
            out += QChar(13);
        else if (i + 1 < Bytes.size())
            out += Ayirac;
    }
    return out;
}

QString ToOrdinal(const QByteArray& Bytes, const QString& Ayirac)
{
    return ToString(Bytes, false, Ayirac, true);
}

QString Copy(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar)
{
    return QString::fromLatin1(GetBytes(Bytes, Poz, Miktar));
}

QByteArray HexToBytes(const QByteArray& Hex_Veri)
{
    if (Hex_Veri.isEmpty())
        return {};
    const QByteArray hex = (Hex_Veri.size() % 2) ? QByteArray(1, '0') + Hex_Veri : Hex_Veri;
    QByteArray out(hex.size() / 2, '\0');
    for (qsizetype k = 0; k < out.size(); ++k) {
        const int hi = HexDigit(hex.at(2 * k));
        const int lo = HexDigit(hex.at(2 * k + 1));
        out[k] = (hi < 0 || lo < 0) ? '\0' : static_cast<char>(hi * 16 + lo);
    }
    return out;
}

QByteArray HexToBytes(const QString& Hex_Veri)
{
    // Non-Latin characters are not hex digits; mapping them to '?' keeps the
    // pairing of the rest intact.
    return HexToBytes(Hex_Veri.toLatin1());
}

QByteArray FromIP(const QString& IPAddr)
{
    QByteArray out(4, '\0');
    QString text;
    for (QChar c : IPAddr)
        if (c.unicode() > 32)
            text += c;
    const QStringList parts = text.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i) {
        bool ok = false;
        const QString& part = parts.at(i);
        const qint64 v = part.startsWith(QLatin1Char('$')) ? part.mid(1).toLongLong(&ok, 16)
                                                           : part.toLongLong(&ok, 10);
        out[i] = ok ? static_cast<char>(v & 0xFF) : '\0';
    }
    return out;
}

QByteArray FromStream(QIODevice& AStream, qint64 Poz, qint64 Miktar, bool Simdiki_Pozisyonu_Koru)
{
    if (Poz < 0)
        Poz = 0;
    const qint64 size = AStream.size();
    if (size <= Poz)
        return {};
    if (Miktar <= 0 || Miktar > size - Poz)
        Miktar = size - Poz;
    const qint64 former = AStream.pos();
    AStream.seek(Poz);
    QByteArray out = AStream.read(Miktar);
    if (Simdiki_Pozisyonu_Koru)
        AStream.seek(former);
    return out;
}

QByteArray FromFile(const QString& AFileName, qint64 Poz, qint64 Miktar)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            ("Cannot open file " + AFileName + ": " + file.errorString()).toStdString());
    return FromStream(file, Poz, Miktar, false);
}

bool SaveToFile(const QString& AFileName, const QByteArray& B)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(B) != B.size())
        throw std::runtime_error(
            ("Cannot create file " + AFileName + ": " + file.errorString()).toStdString());
    return true;
}

} // namespace kBytes
