#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The program's "ANSI" code page is Windows-1254 (Turkish) on every machine, whatever the
// locale: device texts, list files, FIFO texts and the ini hex forms all travel in it, so
// one table of our own does the conversion instead of the platform's locale codec.
namespace kUnicode {

enum TUnicodeConvertType
{
    uctUnicodeToOEMCP,
    uctOEMCPToUnicode
};

// One code in, one code out; 0 means "no character" (an undefined byte, or a character the
// page does not hold).
quint16 ConvertTo(quint16 AChar, TUnicodeConvertType ConvertType);
QChar ConvertTo(QChar AChar, TUnicodeConvertType ConvertType);
// The page's byte for a character, 0 when it has none.
char ConvertTo(QChar AUnicodeChar);
// Characters that convert to 0 are dropped (this table conversion, unlike ToAnsi, never
// puts a "?" in their place). The result of uctUnicodeToOEMCP is turned back
// into text through the page, so it holds exactly the characters the page can carry.
QString ConvertTo(const QString& AString, TUnicodeConvertType ConvertType);

// ISO 8859-9 (Latin-5): Latin-1 with the six Turkish letters in place of Icelandic ones.
QChar Get_8859_9_Charset(int ASCII_Index);

} // namespace kUnicode

namespace kEncoding {

enum class TEncoding
{
    Ansi,      // Windows-1254
    Iso8859_9, // Latin-5
    Latin1,
    Utf8,
    Utf16LE,
};

// Windows-1254 text <-> bytes, one byte per character. A character outside the page
// becomes "?"; the seven bytes the page leaves undefined (81, 8D, 8E, 8F, 90, 9D, 9E) stand
// for U+0081 ... U+009E, so every byte 00..FF comes back unchanged through a text.
QByteArray ToAnsi(const QString& Text);
// A fixed-size field: the text converted first, then cut or filled with Fill in bytes,
// so the field is always exactly Size bytes whatever the text holds.
QByteArray ToAnsi_Field(const QString& Text, int Size, char Fill = '\0');
QString FromAnsi(const QByteArray& Bytes);
QString FromAnsi(const char* Data, qsizetype Size);

QString Decode(const QByteArray& Bytes, TEncoding Encoding);
QByteArray Encode(const QString& Text, TEncoding Encoding);

// The first Count bytes (all when Count < 1) re-encoded from Src to Dest.
QByteArray ConvertToBytes(const QByteArray& Bytes, TEncoding Src, TEncoding Dest, int Count = 0);
QString ConvertToString(const QByteArray& Bytes, TEncoding Src, TEncoding Dest, int Count = 0);

char Convert_6Bits_To_Base64_Byte(quint8 Value);
// Deliberately unchecked: callers feed it characters of the Base64 alphabet.
quint8 Convert_Base64_Byte_To_6Bits(quint8 Value);
QByteArray Encode_Base64(const QByteArray& Data);
// Empty unless the length is a positive multiple of 4.
QByteArray Decode_Base64(const QByteArray& Data);

} // namespace kEncoding
