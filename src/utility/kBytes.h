#pragma once

#include "utility/DateTime.h"
#include "utility/kEncoding.h"
#include "utility/kMath.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <initializer_list>

class QIODevice;

// How the program builds and reads byte arrays: device frames, list files,
// firmware files, FIFOs and receive buffers all go through here, so the byte
// layouts are fixed in one place.
//
// Positions (Poz) are 0-based byte indexes and counts (Miktar) byte counts.
// One range rule holds unless a function says otherwise: a negative position
// counts as 0, a position at or past the end gives an empty result, a count
// below 1 means "to the end", and a range running past the end is cut there.
// Integers on the wire are unsigned; decoders hand back the unsigned value in
// 64 bits and a caller wanting a signed narrow value takes its low bits.
//
// "ANSI" is the device code page (Windows-1254).
namespace kBytes {

// --- numbers and booleans ---------------------------------------------------

// Uzunluk bytes of the value's two's complement; widths above 8 are taken as 8.
QByteArray Sayisal_Veri(qint64 Sayi, int Uzunluk, bool Little_Endian = false);
// Reads Uzunluk bytes (0 means 1, above 8 means 8) without sign extension.
// A field that does not lie wholly inside Veri reads as 0.
qint64 Veri_Sayisal(const QByteArray& Veri, qsizetype Poz, int Uzunluk, bool Little_Endian = false);
QByteArray Mantiksal_Veri(bool Veri);
bool Veri_Mantiksal(const QByteArray& Veri, qsizetype Poz);

// The devices' date-time layouts, one byte a field holding the number itself:
//   date and time: day, month, year mod 100, weekday (1 = Sunday), hour, minute, second
//   date only:     day, month, year mod 100, weekday (0 = Sunday)
//   time only:     hour, minute, second
QByteArray Tarihsel_Veri(const TDateTime& Zaman, bool Tarih, bool Saat);
// Reads day, month, year - 2000, hour, minute, second (no weekday), or the date
// or the time alone. A position outside the data, a field that does not lie
// wholly inside it, or neither flag gives the zero value; fields that form no
// valid date or time throw DateEncodeError.
TDateTime Veri_Tarihsel(const QByteArray& Veri, qsizetype Poz, bool Tarih, bool Saat);

// --- appending, cutting, copying ----------------------------------------------

qsizetype AddBytes(QByteArray& Bytes, const QByteArray& Eklenen);
qsizetype AddBytes(QByteArray& Bytes, const QString& Eklenen); // its ANSI bytes
qsizetype AddByte(QByteArray& Bytes, const QByteArray& Eklenen);
qsizetype AddByte(QByteArray& Bytes, quint8 Eklenen);
// Appends 1 or 0. Only a real bool picks this; an int goes to the byte form.
template <std::same_as<bool> B> qsizetype AddByte(QByteArray& Bytes, B Eklenen)
{
    return AddByte(Bytes, quint8(Eklenen ? 1 : 0));
}

QByteArray GetBytes(const QByteArray& Source, qsizetype Poz, qsizetype Miktar);
QByteArray FromBytes(const QByteArray& Source, qsizetype Source_Poz, qsizetype Miktar);
qsizetype FromBytes(QByteArray& Dest, const QByteArray& Source, qsizetype Source_Poz,
                    qsizetype Miktar);
// Writes the range of Source into Dest at Dest_Poz, growing Dest when needed.
qsizetype CopyBytes(QByteArray& Dest, const QByteArray& Source, qsizetype Dest_Poz,
                    qsizetype Source_Poz, qsizetype Miktar);
void Delete(QByteArray& Bytes, qsizetype Poz, qsizetype Silinecek_Miktar);
QByteArray NewBytes(qsizetype Size, quint8 Fill = 0, const QByteArray& From = {},
                    bool Random_Fill = false);
QByteArray FromPointer(const void* Buffer, quint32 Count);
void FillChar(QByteArray& Buffer, quint8 Value);
void ZeroMemory(QByteArray& Buffer);
// 0 equal, 1 when Bytes1 sorts first, 2 when it sorts last (unsigned bytes).
int Compare(const QByteArray& Bytes1, const QByteArray& Bytes2);
int Compare(const QByteArray& Bytes1, const QString& Str);

// --- text and hex ---------------------------------------------------------------

// The ANSI bytes of a part of Str: Poz is a 1-based character position (below 1
// is the first), Miktar a character count (below 1 is to the end).
QByteArray FromString(const QString& Str, qsizetype Poz = 0, qsizetype Miktar = 0);
QByteArray ToBytes(const QString& Str, qsizetype Poz = 0, qsizetype Miktar = 0);
// The bytes of an 8-bit string as they stand, selected like FromString.
QByteArray ToBytes(const QByteArray& Str, qsizetype Poz, qsizetype Miktar);
QString ToString(const QByteArray& Bytes, kEncoding::TEncoding E = kEncoding::TEncoding::Ansi);
// One item a byte: hex pair, decimal value, or the character U+0000..U+00FF.
QString ToString(const QByteArray& Bytes, bool Hex, const QString& Seperator = {},
                 bool Numeric = false);
// Upper-case hex pairs; after every N-th byte a carriage return replaces the separator.
QString ToStringHex(const QByteArray& Bytes, const QString& Ayirac = {},
                    int Satirdaki_Karakter_Sayisi = 0);
QString ToOrdinal(const QByteArray& Bytes, const QString& Ayirac);
QString Copy(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar);
// Tolerant: an odd length gets a leading "0", a pair that is not hex is 0.
QByteArray HexToBytes(const QString& Hex_Veri);
QByteArray HexToBytes(const QByteArray& Hex_Veri);
QByteArray FromIP(const QString& IPAddr);

// --- files and streams ----------------------------------------------------------

QByteArray FromStream(QIODevice& AStream, qint64 Poz = 0, qint64 Miktar = 0,
                      bool Simdiki_Pozisyonu_Koru = false);
// Throws std::runtime_error when the file cannot be opened or written.
QByteArray FromFile(const QString& AFileName, qint64 Poz = 0, qint64 Miktar = 0);
bool SaveToFile(const QString& AFileName, const QByteArray& B);

// --- searching, order, length-prefixed blocks ----------------------------------

// Index of the first (or, from the end, the last) match at or after Start_Pos;
// its last index with Find_End_Pos; -1 when there is none.
qsizetype Find(const QByteArray& Src_Buf, const QByteArray& Find_Bytes,
               bool Search_From_The_End = false, bool Find_End_Pos = false,
               qsizetype Start_Pos = 0);
QByteArray SwapBytes(QByteArray& Buffer); // reverses in place and returns it
// A one-byte length at BufferPos, then that many bytes (cut at the end). Past
// the end nothing is read and BufferPos stays.
void GetData(const QByteArray& Buffer, quint32& DataCount, quint32& BufferPos, QByteArray& Dest);
void GetData(const QByteArray& Src, QByteArray& Dst, quint32& SrcPos);
// Bytes up to (not including) the first one equal to Sign, the rest zero; a
// negative Sign keeps them all.
QByteArray FromBytesSign(const QByteArray& Bytes, int Sign);
QString ToStringSign(const QString& B, int Sign);
QByteArray FromBytesArr(std::initializer_list<quint8> Bytes);
// Miktar bytes (below 1: all) from the stream's position, cut at its end.
QByteArray GetBytes(QIODevice& Source, qint64 Miktar);
quint8 ToByte(const QByteArray& Bytes, qsizetype Poz); // 0 outside the array

// --- re-encodings -----------------------------------------------------------------

QByteArray ConvertTo(const QByteArray& Bytes, kEncoding::TEncoding Src, kEncoding::TEncoding Dest,
                     qsizetype Miktar);
// Miktar characters (below 1: all) from the 1-based position Poz, encoded.
QByteArray ConvertTo(const QString& Str, kEncoding::TEncoding Dest, qsizetype Poz = 0,
                     qsizetype Miktar = 0);
// The source encoding is the one whose preamble starts Bytes, else ANSI.
QByteArray ConvertTo(const QByteArray& Bytes, kEncoding::TEncoding Dest, qsizetype Miktar);
QString ConvertTo(const QByteArray& Bytes, kEncoding::TEncoding E);
QString ConvertToString(const QByteArray& Bytes, kEncoding::TEncoding Src,
                        kEncoding::TEncoding Dest, qsizetype Miktar = 0);
// XToY re-reads the bytes of Str in encoding X as encoding Y, e.g. DefaultToUTF8
// repairs UTF-8 text that was read as ANSI. ASCII turns everything above 127 into "?".
QString UnicodeToASCII(const QString& Str);
QString ASCIIToUnicode(const QString& Str);
QString UnicodeToDefault(const QString& Str);
QString DefaultToUnicode(const QString& Str);
QString UTF8ToDefault(const QString& Str);
QString DefaultToUTF8(const QString& Str);
QByteArray FromUnicodeString(const QString& Str); // ANSI bytes up to the first zero byte
// The low byte of each 16-bit unit up to the first unit whose low byte is 0.
QByteArray FromUnicode(const char16_t* Buffer);

// --- numbers as bytes and as digit text -------------------------------------------

// Little-endian memory images: 4, 8 and 4 bytes, and the 10-byte extended format.
QByteArray ToBytes(qint32 Sayi);
QByteArray ToBytes(qint64 Sayi);
QByteArray ToBytes(quint32 Sayi);
QByteArray ToBytes(long double Sayi);
QByteArray ToBytes(double Sayi);           // as the extended format
QByteArray ToBytes(kMath::TCurrency Sayi); // the 64-bit count of ten-thousandths
// The range (kBytes::Copy) read as digit text by kMath's tolerant parsers, default 0.
qint32 ToStrInt(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar);
quint16 ToStrUInt16(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar);
quint32 ToStrUInt32(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar);
qint64 ToStrInt64(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar);
double ToStrFloat(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar,
                  const QString& Mevcut_Halindeki_Ondalik_Ayiraci);
kMath::TCurrency ToStrCurrency(const QByteArray& Bytes, qsizetype Poz, qsizetype Miktar);
// The ANSI text of the bytes as a hexadecimal number; 0 for none. Text that is
// not hex throws std::invalid_argument.
int HexToInt(const QByteArray& Bytes);
// "0"/"1" characters, most significant bit first, eight a byte; an incomplete
// last group is filled with 0 bits at its end.
QByteArray BinaryToBytes(const QByteArray& Bin);

// --- dumps ------------------------------------------------------------------------

QString ToText(const QByteArray& B); // "." for bytes below 32
// Lines of Line_Character_Count bytes (one line when 0 or less): with Hex a hex
// column, three spaces, then the characters. Full lines end with CR LF.
QString ToStringAscii(const QByteArray& Bytes, const QString& Seperator, int Line_Character_Count,
                      bool Hex);

// --- byte arrays handed to other components ---------------------------------------

// A fixed-size byte array handed to another component as one value.
struct TSafeBytes
{
    QByteArray Safe_Array;
};
TSafeBytes SafeBytesCreate(qsizetype BufferSize);
TSafeBytes SafeBytesCreate(const QByteArray& Bytes);
TSafeBytes SafeBytesCreate(const QString& S);
QByteArray SafeBytesRead(const TSafeBytes& Safe_Bytes);
void SafeBytesWrite(TSafeBytes& Safe_Bytes, const QByteArray& Bytes); // as many as both hold
void SafeBytesDestroy(TSafeBytes& Safe_Bytes);

// --- files and the scrambler ------------------------------------------------------

// Appends B to the file, creating it and its folders. False when the folder
// cannot be made; open and write failures throw std::runtime_error.
bool AddToFile(const QString& AFileName, const QByteArray& B);
// Appends B at the stream's end; false when that fails.
bool AddToFile(QIODevice& AFile, const QByteArray& B);
// The stored-text scrambler's bit permutation on every byte, in place.
// The ANSI bytes of kStr's URL forms.
QByteArray URLEncode(const QString& Str, bool InQueryString);
QByteArray URLEncode(const QByteArray& B, bool InQueryString);
QByteArray URLDecode(const QString& Str);
QByteArray URLDecode(const QByteArray& B);
QByteArray Sifrele(QByteArray& B);
QByteArray Sifre_Coz(QByteArray& B);

} // namespace kBytes
