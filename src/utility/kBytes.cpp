/*
 * Builds, slices, converts and dumps the byte arrays used for device frames and files. Byte ranges
 * go through ClampRange and 1-based character ranges through ClampCharRange, so the range rule is
 * applied in one place. Text becomes bytes through AnsiBytes (kEncoding's ANSI encoder) and
 * returns through kEncoding::Decode. Numbers are written either as fixed-width unsigned fields
 * (Sayisal_Veri and Veri_Sayisal) or as little-endian memory images (MemoryImage). The file
 * helpers throw std::runtime_error when opening or writing fails. The functions keep no state
 * between calls.
 */
#include "utility/kBytes.h"

#include "utility/Evrensel_Sabitler.h"
#include "utility/kEncoding.h"
#include "utility/kStr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kBytes {

namespace {

// Start and length of a range after the range rule; length 0 when nothing is left.
struct Range
{
    // First byte index of the range, already clamped to 0 or more.
    qsizetype start = 0;
    // Bytes in the range; 0 means the range is empty, and start then carries no meaning.
    qsizetype count = 0;
};

// Example with size 10: poz 7 and miktar 5 leave left = 3, so the result is {7, 3}; poz -2 becomes
// 0; poz 10 gives {0, 0}.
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
    // Turns the 1-based position into a 0-based index before the byte rule applies: positions 0
    // and 1 both become index 0, and position 3 becomes index 2.
    return ClampRange(length, poz < 1 ? 0 : poz - 1, miktar);
}

QByteArray AnsiBytes(QStringView text)
{
    return kEncoding::ToAnsi(text.toString());
}

} // namespace

QByteArray Sayisal_Veri(qint64 Sayi, int Uzunluk, bool Little_Endian)
{
    // Width 0 or less gives an empty array. Because Sayi is cast to quint64, a negative value
    // writes its two's complement, so -1 at width 2 gives FF FF.
    const int width = qBound(0, Uzunluk, 8);
    QByteArray out(width, '\0');
    const auto value = static_cast<quint64>(Sayi);
    for (int k = 0; k < width; ++k) {
        const char b = static_cast<char>((value >> (8 * k)) & 0xFF);
        // Byte k is the k-th least significant byte. Big-endian stores it from the right, so
        // 0x1234 at width 2 gives 12 34, and little-endian gives 34 12.
        out[Little_Endian ? k : width - 1 - k] = b;
    }
    return out;
}

qint64 Veri_Sayisal(const QByteArray& Veri, qsizetype Poz, int Uzunluk, bool Little_Endian)
{
    // Unlike the writer, the reader has a minimum width of 1, so a width of 0 reads one byte.
    const int width = qBound(1, Uzunluk, 8);
    if (Poz < 0)
        Poz = 0;
    // A truncated field would give a value the sender never meant; 0 is what
    // callers already treat as "nothing there".
    if (Poz >= Veri.size() || Veri.size() - Poz < width)
        return 0;
    quint64 value = 0;
    for (int i = 0; i < width; ++i) {
        // Bytes are taken most significant first. Big-endian reads 12 34 as 0x12 and then 0x1234;
        // little-endian walks k from the end and reads the same bytes as 0x3412. Nothing is
        // sign-extended, so FF FF reads as 65535.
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
        // The weekday byte shifts by one when a time follows. A Sunday gives 1 in the seven-byte
        // form and 0 in the date-only form.
        out.append(char(Saat ? sundayFirst + 1 : sundayFirst));
    }
    if (Saat)
        out.append(char(p.hour)).append(char(p.minute)).append(char(p.second));
    return out;
}

TDateTime Veri_Tarihsel(const QByteArray& Veri, qsizetype Poz, bool Tarih, bool Saat)
{
    // The layout read here has no weekday byte, so date and time together take six bytes, with
    // hour, minute and second at offsets 3 to 5.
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
    // Only the source range is clamped; Dest_Poz may lie past Dest's end.
    const Range r = ClampRange(Source.size(), Source_Poz, Miktar);
    if (r.count == 0)
        return 0;
    if (Dest_Poz < 0)
        Dest_Poz = 0;
    // Example: Dest has 2 bytes, Dest_Poz is 4 and 3 bytes are copied. Dest grows to 7 bytes, and
    // the gap at indexes 2 and 3 is zero-filled.
    if (Dest.size() < Dest_Poz + r.count)
        Dest.resize(Dest_Poz + r.count, '\0');
    Dest.replace(Dest_Poz, r.count, Source.constData() + r.start, r.count);
    return r.count;
}

void Delete(QByteArray& Bytes, qsizetype Poz, qsizetype Silinecek_Miktar)
{
    if (Poz < 0 || Poz >= Bytes.size() || Silinecek_Miktar < 1)
        return;
    // The count is cut at the end: size 5, Poz 3 and a count of 10 remove 2 bytes.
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
    // The copy from From starts at index 0 and can grow the result beyond Size when From is
    // longer.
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
    // Maps the sign of the comparison to 0, 1 or 2. "ab" against "abc" gives c < 0, so the result
    // is 1.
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
        // Example with 5 bytes, N = 2 and separator " ": the result is "01 02\r03 04\r05". No
        // separator follows the last byte, but a CR does when the byte count is a multiple of N.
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

QByteArray HexToBytes(const QString& Hex_Veri)
{
    // A leading "0" pairs an odd text from its end, as a number is written.
    return kStr::HexToBytes(Hex_Veri.size() % 2 ? QLatin1Char('0') + Hex_Veri : Hex_Veri);
}

QByteArray HexToBytes(const QByteArray& Hex_Veri)
{
    return HexToBytes(QString::fromLatin1(Hex_Veri));
}

QByteArray FromIP(const QString& IPAddr)
{
    QByteArray out(4, '\0');
    const QStringList parts = kStr::Bosluk_At(IPAddr).split(QLatin1Char('.'));
    // A part above 255 keeps only its low byte, so 300 gives 44. With fewer than four parts the
    // remaining bytes stay 0, and parts after the fourth are ignored.
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        out[i] = static_cast<char>(kMath::Str_Int(parts.at(i), 0) & 0xFF);
    return out;
}

QByteArray FromStream(QIODevice& AStream, qint64 Poz, qint64 Miktar, bool Simdiki_Pozisyonu_Koru)
{
    if (Poz < 0)
        Poz = 0;
    // Example: with size 10, Poz 4 and Miktar 0, the last 6 bytes are read.
    const qint64 size = AStream.size();
    if (size <= Poz)
        return {};
    if (Miktar <= 0 || Miktar > size - Poz)
        Miktar = size - Poz;
    const qint64 former = AStream.pos();
    AStream.seek(Poz);
    QByteArray out = AStream.read(Miktar);
    // Without this flag the stream is left just after the bytes that were read.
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
    // The QFile closes when it goes out of scope, including when FromStream returns.
    return FromStream(file, Poz, Miktar, false);
}

bool SaveToFile(const QString& AFileName, const QByteArray& B)
{
    QFile file(AFileName);
    // A short write also throws, so the function returns only true.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(B) != B.size())
        throw std::runtime_error(
            ("Cannot create file " + AFileName + ": " + file.errorString()).toStdString());
    return true;
}

} // namespace kBytes

namespace kBytes {

qsizetype Find(const QByteArray& Src_Buf, const QByteArray& Find_Bytes, bool Search_From_The_End,
               bool Find_End_Pos, qsizetype Start_Pos)
{
    if (Src_Buf.isEmpty() || Find_Bytes.isEmpty() || Find_Bytes.size() > Src_Buf.size())
        return -1;
    Start_Pos = qMax<qsizetype>(Start_Pos, 0);
    qsizetype at = -1;
    if (Search_From_The_End) {
        // Takes the last match in the whole buffer and drops it when it starts before Start_Pos;
        // no earlier match is looked for.
        at = Src_Buf.lastIndexOf(Find_Bytes);
        if (at < Start_Pos)
            at = -1;
    } else {
        at = Src_Buf.indexOf(Find_Bytes, Start_Pos);
    }
    // Example: a 3-byte pattern found at index 2 gives 4 with Find_End_Pos.
    return (at >= 0 && Find_End_Pos) ? at + Find_Bytes.size() - 1 : at;
}

QByteArray SwapBytes(QByteArray& Buffer)
{
    std::reverse(Buffer.begin(), Buffer.end());
    return Buffer;
}

void GetData(const QByteArray& Buffer, quint32& DataCount, quint32& BufferPos, QByteArray& Dest)
{
    Dest.clear();
    DataCount = 0;
    if (BufferPos >= static_cast<quint64>(Buffer.size()))
        return;
    // DataCount stays the value of the length byte even when fewer bytes remain. Example: from 03
    // 41 42 43 44 at position 0, Dest is "ABC" and BufferPos becomes 4.
    DataCount = static_cast<quint8>(Buffer.at(BufferPos));
    BufferPos += 1;
    Dest = Buffer.mid(BufferPos, DataCount);
    // BufferPos moves by the full length, so after a cut read it can lie past the end.
    BufferPos += DataCount;
}

void GetData(const QByteArray& Src, QByteArray& Dst, quint32& SrcPos)
{
    quint32 count = 0;
    GetData(Src, count, SrcPos, Dst);
}

QByteArray FromBytesSign(const QByteArray& Bytes, int Sign)
{
    if (Sign < 0)
        return Bytes;
    const qsizetype end = Bytes.indexOf(static_cast<char>(Sign));
    if (end < 0)
        return Bytes;
    // The result keeps the input's length. "AB;CD" with ';' gives "AB" followed by three zero
    // bytes.
    return Bytes.left(end) + QByteArray(Bytes.size() - end, '\0');
}

QString ToStringSign(const QString& B, int Sign)
{
    const QByteArray cut = FromBytesSign(FromString(B), Sign);
    // The zero fill would come back as characters; the text ends where the bytes do.
    const qsizetype end = Sign >= 0 ? cut.indexOf('\0') : -1;
    return ToString(end < 0 ? cut : cut.left(end));
}

QByteArray FromBytesArr(std::initializer_list<quint8> Bytes)
{
    QByteArray out;
    for (quint8 b : Bytes)
        out.append(static_cast<char>(b));
    return out;
}

QByteArray GetBytes(QIODevice& Source, qint64 Miktar)
{
    const qint64 size = Source.size();
    if (size == 0)
        return {};
    if (Miktar < 1)
        Miktar = size;
    // Reads from the current position, never past the end; at the end nothing is read.
    Miktar = qMin(Miktar, size - Source.pos());
    return Miktar > 0 ? Source.read(Miktar) : QByteArray();
}

quint8 ToByte(const QByteArray& Bytes, qsizetype Poz)
{
    return (Poz >= 0 && Poz < Bytes.size()) ? static_cast<quint8>(Bytes.at(Poz)) : 0;
}

QByteArray ConvertTo(const QByteArray& Bytes, kEncoding::TEncoding Src, kEncoding::TEncoding Dest,
                     qsizetype Miktar)
{
    // Miktar counts source bytes before conversion, not characters.
    return kEncoding::ConvertToBytes(Bytes.left(Miktar < 1 ? Bytes.size() : Miktar), Src, Dest);
}

QByteArray ConvertTo(const QString& Str, kEncoding::TEncoding Dest, qsizetype Poz, qsizetype Miktar)
{
    const Range r = ClampCharRange(Str.size(), Poz, Miktar);
    return kEncoding::Encode(Str.mid(r.start, r.count), Dest);
}

QByteArray ConvertTo(const QByteArray& Bytes, kEncoding::TEncoding Dest, qsizetype Miktar)
{
    kEncoding::TEncoding src = kEncoding::TEncoding::Ansi;
    qsizetype preamble = 0;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        src = kEncoding::TEncoding::Utf8;
        preamble = 3;
    } else if (Bytes.startsWith("\xFF\xFE")) {
        src = kEncoding::TEncoding::Utf16LE;
        preamble = 2;
    }
    // The preamble is dropped before Miktar is applied, so Miktar counts bytes after it.
    return ConvertTo(Bytes.mid(preamble), src, Dest, Miktar);
}

QString ConvertTo(const QByteArray& Bytes, kEncoding::TEncoding E)
{
    return ToString(Bytes, E);
}

QString ConvertToString(const QByteArray& Bytes, kEncoding::TEncoding Src,
                        kEncoding::TEncoding Dest, qsizetype Miktar)
{
    return ToString(ConvertTo(Bytes, Src, Dest, Miktar), Dest);
}

namespace {

QByteArray AsciiBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
    return out;
}

QString AsciiText(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(static_cast<quint8>(b) < 128 ? QLatin1Char(b) : QLatin1Char('?'));
    return out;
}

} // namespace

QString UnicodeToASCII(const QString& Str)
{
    // Each character becomes two characters, its UTF-16LE bytes: "A" becomes "A" followed by
    // U+0000.
    return AsciiText(kEncoding::Encode(Str, kEncoding::TEncoding::Utf16LE));
}

QString ASCIIToUnicode(const QString& Str)
{
    // Every two characters of Str are read as one UTF-16LE unit; an odd last character is left to
    // kEncoding::Decode.
    return kEncoding::Decode(AsciiBytes(Str), kEncoding::TEncoding::Utf16LE);
}

QString UnicodeToDefault(const QString& Str)
{
    return kEncoding::Decode(kEncoding::Encode(Str, kEncoding::TEncoding::Utf16LE),
                             kEncoding::TEncoding::Ansi);
}

QString DefaultToUnicode(const QString& Str)
{
    return kEncoding::Decode(AnsiBytes(Str), kEncoding::TEncoding::Utf16LE);
}

QString UTF8ToDefault(const QString& Str)
{
    return kEncoding::Decode(Str.toUtf8(), kEncoding::TEncoding::Ansi);
}

QString DefaultToUTF8(const QString& Str)
{
    return QString::fromUtf8(AnsiBytes(Str));
}

QByteArray FromUnicodeString(const QString& Str)
{
    const QByteArray bytes = AnsiBytes(Str);
    const qsizetype end = bytes.indexOf('\0');
    // Cuts at the first zero, so text with an embedded U+0000 is shortened.
    return end < 0 ? bytes : bytes.left(end);
}

QByteArray FromUnicode(const char16_t* Buffer)
{
    QByteArray out;
    if (!Buffer)
        return out;
    // Only the low byte is tested, so a unit such as U+0100 also ends the copy.
    for (const char16_t* p = Buffer; (*p & 0xFF) != 0; ++p)
        out.append(static_cast<char>(*p & 0xFF));
    return out;
}

namespace {

template <class T> QByteArray MemoryImage(const T& value, qsizetype size = sizeof(T))
{
    // The image is the object's bytes exactly as stored, so the static_assert ties the byte order
    // to little-endian machines.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "memory images are defined little-endian");
    return QByteArray(reinterpret_cast<const char*>(&value), size);
}

} // namespace

QByteArray ToBytes(qint32 Sayi)
{
    return MemoryImage(Sayi);
}

QByteArray ToBytes(qint64 Sayi)
{
    return MemoryImage(Sayi);
}

QByteArray ToBytes(quint32 Sayi)
{
    return MemoryImage(Sayi);
}

QByteArray ToBytes(long double Sayi)
{
    // The x87 extended format: 64-bit mantissa, 15-bit exponent, sign - ten bytes.
    static_assert(std::numeric_limits<long double>::digits == 64,
                  "the extended format needs the 80-bit long double");
    // Copies only the first ten bytes, leaving out any padding beyond the ten-byte format.
    return MemoryImage(Sayi, 10);
}

QByteArray ToBytes(double Sayi)
{
    // Widening a double to long double is exact, so the ten bytes hold the same value.
    return ToBytes(static_cast<long double>(Sayi));
}

QByteArray ToBytes(kMath::TCurrency Sayi)
{
    return MemoryImage(Sayi.Value);
}

qint32 ToStrInt(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar)
{
    // The conversion keeps the low 32 bits of the 64-bit result; the unsigned forms below keep 16
    // or 32.
    return static_cast<qint32>(ToStrInt64(Bytes, Poz, Miktar));
}

quint16 ToStrUInt16(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar)
{
    return static_cast<quint16>(ToStrInt64(Bytes, Poz, Miktar));
}

quint32 ToStrUInt32(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar)
{
    return static_cast<quint32>(ToStrInt64(Bytes, Poz, Miktar));
}

qint64 ToStrInt64(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar)
{
    return kMath::Str_Int(Copy(Bytes, Poz, Miktar), 0);
}

double ToStrFloat(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar,
                  const QString& Mevcut_Halindeki_Ondalik_Ayiraci)
{
    return kMath::Str_Float(Copy(Bytes, Poz, Miktar), Mevcut_Halindeki_Ondalik_Ayiraci);
}

kMath::TCurrency ToStrCurrency(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar)
{
    // The "#" passed here is the decimal separator argument that kMath::Str_Currency takes.
    return kMath::Str_Currency(Copy(Bytes, Poz, Miktar), QStringLiteral("#"));
}

int HexToInt(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return 0;
    bool ok = false;
    // Text of more than 8 hex digits does not fit a uint and so throws. "FFFFFFFF" gives -1 after
    // the cast to int.
    const uint value = ToString(Bytes).toUInt(&ok, 16);
    if (!ok)
        throw std::invalid_argument("'" + Bytes.toStdString() + "' is not a valid integer value");
    return static_cast<int>(value);
}

QByteArray BinaryToBytes(const QByteArray& Bin)
{
    // Example: "101" gives one byte with bits 0x80 and 0x20 set, i.e. 0xA0. Any character other
    // than '1' counts as 0.
    QByteArray out((Bin.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < Bin.size(); ++i)
        if (Bin.at(i) == '1')
            out[i / 8] = static_cast<char>(out.at(i / 8) | (0x80 >> (i % 8)));
    return out;
}

QString ToText(const QByteArray& B)
{
    QString out;
    out.reserve(B.size());
    for (char b : B) {
        const auto code = static_cast<quint8>(b);
        // Bytes from 32 upward map to U+0020..U+00FF, so the result does not depend on a code
        // page.
        out.append(code < 32 ? QChar(u'.') : QChar(code));
    }
    return out;
}

QString ToStringAscii(const QByteArray& Bytes, const QString& Seperator, int Line_Character_Count,
                      bool Hex)
{
    // An empty input makes perLine 0, and then the loop never runs.
    const qsizetype perLine = Line_Character_Count > 0 ? Line_Character_Count : Bytes.size();
    QString out;
    for (qsizetype at = 0; at < Bytes.size(); at += perLine) {
        const QByteArray line = Bytes.mid(at, perLine);
        if (Hex)
            out += ToString(line, true, Seperator, false) + QStringLiteral("   ");
        out += ToText(line);
        // Only full lines get CR LF. With no line length the single line is full, so it gets one
        // too.
        if (line.size() == perLine)
            out += QStringLiteral("\r\n");
    }
    return out;
}

TSafeBytes SafeBytesCreate(qsizetype BufferSize)
{
    // A negative size gives an empty array.
    return {QByteArray(qMax<qsizetype>(BufferSize, 0), '\0')};
}

TSafeBytes SafeBytesCreate(const QByteArray& Bytes)
{
    return {Bytes};
}

TSafeBytes SafeBytesCreate(const QString& S)
{
    return {AnsiBytes(S)};
}

QByteArray SafeBytesRead(const TSafeBytes& Safe_Bytes)
{
    return Safe_Bytes.Safe_Array;
}

void SafeBytesWrite(TSafeBytes& Safe_Bytes, const QByteArray& Bytes)
{
    const qsizetype n = qMin(Safe_Bytes.Safe_Array.size(), Bytes.size());
    // The size of Safe_Array never changes. Writing 2 bytes into 4 keeps the last 2, and writing 6
    // bytes keeps only the first 4.
    Safe_Bytes.Safe_Array.replace(qsizetype(0), n, QByteArrayView(Bytes.constData(), n));
}

void SafeBytesDestroy(TSafeBytes& Safe_Bytes)
{
    Safe_Bytes.Safe_Array = QByteArray();
}

bool AddToFile(const QString& AFileName, const QByteArray& B)
{
    const QFileInfo info(AFileName);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(B) != B.size())
        throw std::runtime_error(
            ("Cannot write file " + AFileName + ": " + file.errorString()).toStdString());
    return true;
}

bool AddToFile(QIODevice& AFile, const QByteArray& B)
{
    // Seeks to the end first, so the write appends even when the device's position is elsewhere.
    return AFile.seek(AFile.size()) && AFile.write(B) == B.size();
}

QByteArray URLEncode(const QString& Str, bool InQueryString)
{
    return AnsiBytes(kStr::URLEncode(Str, InQueryString));
}

QByteArray URLEncode(const QByteArray& B, bool InQueryString)
{
    // The bytes are read as ANSI text before kStr encodes them.
    return URLEncode(ToString(B), InQueryString);
}

QByteArray URLDecode(const QString& Str)
{
    return AnsiBytes(kStr::URLDecode(Str));
}

QByteArray URLDecode(const QByteArray& B)
{
    return URLDecode(ToString(B));
}

QByteArray Sifrele(QByteArray& B)
{
    // B is replaced by the scrambled bytes, and a copy is returned as well.
    B = kStr::Sifrele(B);
    return B;
}

QByteArray Sifre_Coz(QByteArray& B)
{
    // Each byte is mapped on its own through Evrensel_Sabitler::Unscramble_Byte, so the length
    // stays the same.
    for (char& b : B)
        b = static_cast<char>(Evrensel_Sabitler::Unscramble_Byte(static_cast<quint8>(b)));
    return B;
}

} // namespace kBytes
