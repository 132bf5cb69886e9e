/*
 * Converts text to and from bytes in several encodings, and bytes to and from Base64. The table
 * kAnsiHigh backs both the ToAnsi/FromAnsi pair (through ansiByte and ansiChar) and the kUnicode
 * table conversions. encodeSingleByte is shared by the Windows-1254, Latin-5 and Latin-1 encoders,
 * each supplying its own byte function. Decode and Encode pick the conversion by TEncoding, and
 * ConvertToBytes chains the two: it decodes from the source encoding, then encodes to the
 * destination.
 */
#include "utility/kEncoding.h"

#include <array>

namespace {

// Windows-1254 for the bytes 0x80..0xFF; 0 where the page defines no character.
constexpr std::array<quint16, 128> kAnsiHigh = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x0000, 0x0000, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x0000, 0x0178, // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // 0xC8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // 0xE8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF, // 0xF8
};

// The seven bytes the page leaves undefined stand for the C1 control of the same
// number, as the platform conversion does, so every byte survives a round trip
// through a text (device file names may hold them).
bool undefinedInPage(quint32 b)
{
    // The range test keeps the index b - 0x80 within 0..127, so callers may pass any code point.
    return b >= 0x80 && b < 0x100 && kAnsiHigh[b - 0x80] == 0;
}

// Byte for a character, or -1. Below 0x80 the page is ASCII.
int ansiByte(char32_t c)
{
    if (c < 0x80)
        return int(c);
    if (undefinedInPage(c))
        return int(c);
    // Reached only for c >= 0x80 that is not an undefined byte, so a zero entry in the table can
    // never match; the linear search over 128 entries returns the first position holding c.
    for (int i = 0; i < 128; ++i)
        if (kAnsiHigh[i] == c)
            return 0x80 + i;
    return -1;
}

// Character for a byte; an undefined byte gives the C1 control of its number.
char16_t ansiChar(quint8 b)
{
    if (b < 0x80 || undefinedInPage(b))
        return char16_t(b);
    return char16_t(kAnsiHigh[b - 0x80]);
}

// Character for a byte as the character table has it: 0 for an undefined byte.
char16_t tableChar(quint8 b)
{
    // Unlike ansiChar, an undefined byte gives 0 here rather than the control character of its
    // number.
    return b < 0x80 ? char16_t(b) : char16_t(kAnsiHigh[b - 0x80]);
}

// One byte per character (a surrogate pair is one character); Byte gives -1 for a
// character the page lacks, which becomes "?" like the platform's conversion.
template <typename ByteOf> QByteArray encodeSingleByte(const QString& Text, ByteOf Byte)
{
    QByteArray out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        // A surrogate pair consumes two code units but yields one "?", so the result can be
        // shorter than Text and the reserve is only an upper bound: "a" plus a pair gives "a?", 2
        // bytes from 3 units. A lone surrogate also becomes "?".
        if (c.isHighSurrogate() && i + 1 < n && Text.at(i + 1).isLowSurrogate()) {
            ++i;
            out.append('?');
            continue;
        }
        const int b = c.isSurrogate() ? -1 : Byte(c.unicode());
        out.append(b >= 0 ? char(b) : '?');
    }
    return out;
}

// The six characters listed first move to the positions Latin-5 gives them. The Latin-1 characters
// at those same positions have no byte in this page and give -1; every other code below 0x100
// keeps its own value. This is the inverse of Get_8859_9_Charset.
int latin5Byte(char16_t c)
{
    switch (c) {
    case 0x011E:
        return 0xD0;
    case 0x0130:
        return 0xDD;
    case 0x015E:
        return 0xDE;
    case 0x011F:
        return 0xF0;
    case 0x0131:
        return 0xFD;
    case 0x015F:
        return 0xFE;
    case 0xD0:
    case 0xDD:
    case 0xDE:
    case 0xF0:
    case 0xFD:
    case 0xFE:
        return -1;
    default:
        return c < 0x100 ? int(c) : -1;
    }
}

} // namespace

namespace kUnicode {

// Going to Unicode, an undefined byte or a value of 0x100 and above gives 0. Going the other way,
// the table is searched. A code below 0x80 maps to itself in both directions, so 0 stays 0.
quint16 ConvertTo(quint16 AChar, TUnicodeConvertType ConvertType)
{
    if (AChar < 0x80)
        return AChar;
    if (ConvertType == uctOEMCPToUnicode)
        return AChar < 0x100 ? kAnsiHigh[AChar - 0x80] : 0;
    for (int i = 0; i < 128; ++i)
        if (kAnsiHigh[i] == AChar)
            return quint16(0x80 + i);
    return 0;
}

QChar ConvertTo(QChar AChar, TUnicodeConvertType ConvertType)
{
    return QChar(ConvertTo(AChar.unicode(), ConvertType));
}

char ConvertTo(QChar AUnicodeChar)
{
    return char(ConvertTo(AUnicodeChar.unicode(), uctUnicodeToOEMCP));
}

QString ConvertTo(const QString& AString, TUnicodeConvertType ConvertType)
{
    QString out;
    out.reserve(AString.size());
    for (QChar c : AString) {
        const quint16 v = ConvertTo(c.unicode(), ConvertType);
        // A NUL character also converts to 0 and is therefore dropped along with the unmapped
        // ones.
        if (v == 0)
            continue;
        // For uctUnicodeToOEMCP, the byte v found at table position i is read back as
        // kAnsiHigh[i], which is the same character. The result is therefore the input with the
        // characters outside the page removed.
        out.append(ConvertType == uctOEMCPToUnicode ? QChar(v) : QChar(tableChar(quint8(v))));
    }
    return out;
}

QChar Get_8859_9_Charset(int ASCII_Index)
{
    switch (ASCII_Index) {
    case 0xD0:
        return QChar(0x011E);
    case 0xDD:
        return QChar(0x0130);
    case 0xDE:
        return QChar(0x015E);
    case 0xF0:
        return QChar(0x011F);
    case 0xFD:
        return QChar(0x0131);
    case 0xFE:
        return QChar(0x015F);
    default:
        return QChar(char16_t(ASCII_Index));
    }
}

} // namespace kUnicode

namespace kEncoding {

QByteArray ToAnsi(const QString& Text)
{
    return encodeSingleByte(Text, [](char16_t c) { return ansiByte(c); });
}

// For example, "ab" with Size 4 gives "ab" followed by two Fill bytes; with Size 1 it gives "a"; a
// negative Size gives an empty field.
QByteArray ToAnsi_Field(const QString& Text, int Size, char Fill)
{
    QByteArray out = ToAnsi(Text);
    const int size = qMax(Size, 0);
    if (out.size() > size)
        out.truncate(size);
    else
        out.append(QByteArray(size - out.size(), Fill));
    return out;
}

QString FromAnsi(const char* Data, qsizetype Size)
{
    QString out;
    out.reserve(Size);
    for (qsizetype i = 0; i < Size; ++i)
        out.append(QChar(ansiChar(quint8(Data[i]))));
    return out;
}

QString FromAnsi(const QByteArray& Bytes)
{
    return FromAnsi(Bytes.constData(), Bytes.size());
}

QString Decode(const QByteArray& Bytes, TEncoding Encoding)
{
    switch (Encoding) {
    case TEncoding::Ansi:
        return FromAnsi(Bytes);
    // Decoded byte by byte, so each byte always yields exactly one character.
    case TEncoding::Iso8859_9: {
        QString out;
        out.reserve(Bytes.size());
        for (char b : Bytes)
            out.append(kUnicode::Get_8859_9_Charset(quint8(b)));
        return out;
    }
    case TEncoding::Latin1:
        return QString::fromLatin1(Bytes);
    case TEncoding::Utf8:
        return QString::fromUtf8(Bytes);
    case TEncoding::Utf16LE: {
        QString out;
        out.reserve(Bytes.size() / 2);
        // UTF-16 units are copied as they are, low byte first, so surrogate pairs stay intact. A
        // trailing odd byte is ignored: 3 bytes give one character.
        for (qsizetype i = 0; i + 1 < Bytes.size(); i += 2)
            out.append(QChar(char16_t(quint8(Bytes[i]) | (quint8(Bytes[i + 1]) << 8))));
        return out;
    }
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QByteArray Encode(const QString& Text, TEncoding Encoding)
{
    switch (Encoding) {
    case TEncoding::Ansi:
        return ToAnsi(Text);
    case TEncoding::Iso8859_9:
        return encodeSingleByte(Text, [](char16_t c) { return latin5Byte(c); });
    case TEncoding::Latin1:
        return encodeSingleByte(Text, [](char16_t c) { return c < 0x100 ? int(c) : -1; });
    case TEncoding::Utf8:
        return Text.toUtf8();
    case TEncoding::Utf16LE: {
        QByteArray out;
        out.reserve(Text.size() * 2);
        for (QChar c : Text) {
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
        return out;
    }
    }
    return {};
}

QByteArray ConvertToBytes(const QByteArray& Bytes, TEncoding Src, TEncoding Dest, int Count)
{
    // Bytes.left with a Count beyond the size returns everything, so a Count of 3 takes 3 bytes of
    // 10, while a Count of 50 takes all 10.
    const QByteArray part = Count < 1 ? Bytes : Bytes.left(Count);
    return Encode(Decode(part, Src), Dest);
}

QString ConvertToString(const QByteArray& Bytes, TEncoding Src, TEncoding Dest, int Count)
{
    // The text is re-read in Dest, so it keeps only what Dest can carry. For example, with Src
    // Utf8 and Dest Ansi, a character outside the page comes back as "?".
    return Decode(ConvertToBytes(Bytes, Src, Dest, Count), Dest);
}

char Convert_6Bits_To_Base64_Byte(quint8 Value)
{
    if (Value <= 25)
        return char('A' + Value);
    if (Value <= 51)
        return char('a' + Value - 26);
    if (Value <= 61)
        return char('0' + Value - 52);
    if (Value == 62)
        return '+';
    if (Value == 63)
        return '/';
    // Any value above 63 gives the padding character.
    return '=';
}

quint8 Convert_Base64_Byte_To_6Bits(quint8 Value)
{
    if (Value == '+')
        return 62;
    if (Value == '/')
        return 63;
    // The arithmetic relies on the alphabet's character codes: '0'..'9' (48..57) plus 4 gives
    // 52..61, 'A'..'Z' minus 65 gives 0..25, and 'a'..'z' (97..122) minus 71 gives 26..51.
    if (Value < 58)
        return quint8(Value + 4);
    if (Value <= 90)
        return quint8(Value - 65);
    if (Value >= 123)
        return 0;
    return quint8(Value - 71);
}

QByteArray Encode_Base64(const QByteArray& Data)
{
    QByteArray out;
    out.reserve((Data.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < Data.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, Data.size() - i);
        const quint32 b0 = quint8(Data[i]);
        const quint32 b1 = n > 1 ? quint8(Data[i + 1]) : 0;
        const quint32 b2 = n > 2 ? quint8(Data[i + 2]) : 0;
        // Three bytes are packed into 24 bits and split into four 6-bit groups; a missing byte
        // counts as zero and its group is written as "=". For example, "M" (77) gives groups 19
        // and 16, which produce "TQ==".
        const quint32 v = (b0 << 16) | (b1 << 8) | b2;
        out.append(Convert_6Bits_To_Base64_Byte((v >> 18) & 0x3F));
        out.append(Convert_6Bits_To_Base64_Byte((v >> 12) & 0x3F));
        out.append(n > 1 ? Convert_6Bits_To_Base64_Byte((v >> 6) & 0x3F) : '=');
        out.append(n > 2 ? Convert_6Bits_To_Base64_Byte(v & 0x3F) : '=');
    }
    return out;
}

QByteArray Decode_Base64(const QByteArray& Data)
{
    // Every group must be 4 characters long; otherwise the whole input is rejected with an empty
    // result.
    if (Data.isEmpty() || Data.size() % 4 != 0)
        return {};
    QByteArray out;
    out.reserve(Data.size() / 4 * 3);
    for (qsizetype i = 0; i < Data.size(); i += 4) {
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 6) | (Convert_Base64_Byte_To_6Bits(quint8(Data[i + k])) & 0x3F);
        // The bits a "=" contributes fall only into bytes that n leaves out, so padding never
        // alters the output. For example, "TQ==" gives n = 1 and the single byte (19 << 2) | (16
        // >> 4) = 77.
        int n = 3;
        if (Data[i + 3] == '=')
            n = Data[i + 2] == '=' ? 1 : 2;
        out.append(char(v >> 16));
        if (n > 1)
            out.append(char(v >> 8));
        if (n > 2)
            out.append(char(v));
    }
    return out;
}

} // namespace kEncoding
