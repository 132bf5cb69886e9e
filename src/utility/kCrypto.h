#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

class QIODevice;

// Sums and codes of the program's own: the additive checksum of the bootloader
// frames, the 8-character device password as a 64-bit number, and a family of
// keyless scramblers (bit pairs exchanged inside 16-byte blocks, a byte mask,
// and a permutation of the bits of a byte). The scramblers hide data from a
// casual look only; they are no protection against anyone who has this code.
namespace kCrypto {

// Fixed for good: data scrambled with them must stay readable.
namespace Sabitler {
// 64 pairs of bit positions of a 16-byte block (bit p is bit p % 8 of byte
// p / 8), covering each of the 128 positions once.
inline constexpr std::array<std::pair<int, int>, 64> Bit_Pairs = {{
    {114, 11}, {49, 102},  {54, 123},  {38, 105}, {32, 10},  {52, 18},  {107, 42}, {35, 121},
    {39, 19},  {86, 62},   {58, 21},   {73, 41},  {93, 118}, {76, 17},  {3, 48},   {28, 101},
    {22, 31},  {97, 30},   {47, 23},   {71, 69},  {80, 126}, {82, 37},  {89, 78},  {83, 91},
    {108, 55}, {94, 64},   {66, 127},  {51, 27},  {61, 57},  {46, 56},  {25, 5},   {77, 92},
    {63, 81},  {12, 0},    {20, 33},   {85, 125}, {50, 103}, {116, 96}, {84, 68},  {119, 87},
    {24, 90},  {113, 29},  {106, 43},  {9, 53},   {74, 70},  {104, 16}, {8, 79},   {34, 4},
    {65, 117}, {110, 98},  {88, 95},   {13, 7},   {1, 6},    {14, 115}, {100, 40}, {26, 44},
    {2, 15},   {109, 120}, {122, 111}, {59, 99},  {75, 60},  {124, 67}, {112, 36}, {45, 72},
}};
// Bit i of a plain byte moves to bit Byte_Permutation[i].
inline constexpr std::array<int, 8> Byte_Permutation = {5, 0, 2, 7, 3, 4, 6, 1};
// The second mask of the stream and 64-bit forms.
inline constexpr quint8 Mask_Byte = 0xA7;
} // namespace Sabitler

constexpr int Block_Size = 16;

quint32 Checksum(const QByteArray& Bytes);
// Trimmed, cut or zero-padded to 8 characters, the first the most significant byte.
quint64 Convert_ASCII_To_UInt64(const QString& ASCII);
// The bytes above 32, most significant first; fill, blanks and control codes are skipped.
QString Convert_UInt64_To_ASCII(quint64 Value);

// The bit-pair exchange of the first 16 bytes (its own inverse). An array
// shorter than a block is left alone.
void Encrypt128_16Bytes(QByteArray& Buf);
void Encrypt128_16Bytes(void* Buf);
void Decrypt128_16Bytes(QByteArray& Buf);
void Decrypt128_16Bytes(void* Buf);
// Whole 16-byte blocks only; a shorter tail stays as it is.
bool Encrypt128_Buffer(QByteArray& Buf, quint8 XOR_Byte);
bool Decrypt128_Buffer(QByteArray& Buf, quint8 XOR_Byte);
// In place from position 0; false on a short read or write.
bool Encrypt128(QIODevice& Stream, quint8 XOR_Byte);
bool Decrypt128(QIODevice& Stream, quint8 XOR_Byte);
// From Src to Dst, both from position 0; Src_Size below 1 means all of Src. A
// tail shorter than a block is not written.
bool Encrypt128(QIODevice& Src, QIODevice& Dst, qint64 Src_Size, quint8 XOR_Byte);
bool Decrypt128(QIODevice& Src, QIODevice& Dst, qint64 Src_Size, quint8 XOR_Byte);
void Crypto(quint64& Value1, quint64& Value2);
void Decrypto(quint64& Value1, quint64& Value2);

quint8 Encode_Byte(quint8 B, bool Invert);
quint8 Decode_Byte(quint8 B, bool Invert);
QByteArray Encode_Buffer(const QByteArray& Buf, bool Invert);
QByteArray Decode_Buffer(const QByteArray& Buf, bool Invert);
// In place for [Offset, Offset + Count), cut at the end of the array.
void Encode_Buffer(QByteArray& Buf, qsizetype Offset, qsizetype Count, bool Invert);
void Decode_Buffer(QByteArray& Buf, qsizetype Offset, qsizetype Count, bool Invert);

// Draws a new bit-pair table for blocks of Size bytes and writes it to AList
// as one line of "(FromBytePos: n; FromBitPos:n; ToBytePos: n; ToBitPos:n)"
// items separated by ", ".
void CreateCryptoAlgoritma(int Size, QStringList& AList);

} // namespace kCrypto
