/*
 * Keyless scramblers and small codes built from fixed tables. The scramblers are a byte mask (NOT
 * of XOR) and a swap of fixed bit pairs inside each 16-byte block, chained into buffer, stream and
 * 64-bit-pair forms, plus a per-byte bit permutation with optional inversion. Every stream, buffer
 * and block form touches only whole blocks, and each decrypt runs the encrypt steps in reverse
 * order. Data therefore round-trips only with the same XOR byte and the same form. Beside them sit
 * an additive checksum, the packing of up to 8 characters into a 64-bit number and back, and a
 * generator of random bit-pair tables.
 */
#include "utility/kCrypto.h"

#include "utility/kBytes.h"
#include "utility/kEncoding.h"
#include "utility/kStr.h"

#include <QIODevice>
#include <QRandomGenerator>
#include <algorithm>
#include <numeric>
#include <vector>

namespace kCrypto {

namespace {

// Forward, bit i of b goes to bit Byte_Permutation[i]; with inverse set, bit Byte_Permutation[i]
// goes back to bit i, so Permute(Permute(b, false), true) returns b as long as the table names
// each of the 8 positions once.
constexpr quint8 Permute(quint8 b, bool inverse)
{
    quint8 out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int to = Sabitler::Byte_Permutation[bit];
        if (inverse ? (b & (1u << to)) : (b & (1u << bit)))
            out |= static_cast<quint8>(1u << (inverse ? bit : to));
    }
    return out;
}

void ExchangePairs(quint8* block)
{
    // Flipping both bits when they differ is the same as swapping them; equal bits need no change.
    for (const auto& [a, b] : Sabitler::Bit_Pairs) {
        const bool bitA = block[a / 8] & (1u << (a % 8));
        const bool bitB = block[b / 8] & (1u << (b % 8));
        if (bitA == bitB)
            continue;
        block[a / 8] ^= static_cast<quint8>(1u << (a % 8));
        block[b / 8] ^= static_cast<quint8>(1u << (b % 8));
    }
}

quint8* Bytes(QByteArray& buf)
{
    return reinterpret_cast<quint8*>(buf.data());
}

// NOT (b XOR mask) on the way in, (NOT b) XOR mask on the way out: the same
// operation, since NOT and XOR commute.
void MaskAll(quint8* data, qsizetype n, quint8 mask)
{
    // Applying this twice with the same mask restores the input, since ~((~(x ^ m)) ^ m) equals x,
    // which is what lets decryption reuse it unchanged.
    for (qsizetype i = 0; i < n; ++i)
        data[i] = static_cast<quint8>(~(data[i] ^ mask));
}

qsizetype WholeBlocks(qsizetype n)
{
    // Rounds down to a multiple of Block_Size, e.g. 37 gives 32; every caller leaves the remaining
    // 5 bytes out.
    return n - n % Block_Size;
}

void EncryptBlocks(quint8* data, qsizetype n, quint8 mask)
{
    // The bound at + Block_Size <= n stops before a partial block, so a tail shorter than 16 bytes
    // is never read or written.
    for (qsizetype at = 0; at + Block_Size <= n; at += Block_Size) {
        MaskAll(data + at, Block_Size, mask);
        ExchangePairs(data + at);
    }
}

void DecryptBlocks(quint8* data, qsizetype n, quint8 mask)
{
    for (qsizetype at = 0; at + Block_Size <= n; at += Block_Size) {
        // Decryption undoes the steps in reverse order: the pair swap first, then the mask.
        ExchangePairs(data + at);
        MaskAll(data + at, Block_Size, mask);
    }
}

// A piece of a stream, both masks applied in the order of the direction.
void TransformPiece(QByteArray& piece, quint8 xorByte, bool encrypt)
{
    // Pieces cut by the stream functions are multiples of Block_Size, so n equals the whole piece
    // there.
    const qsizetype n = WholeBlocks(piece.size());
    if (encrypt) {
        // Encryption applies the caller's XOR byte, then the fixed Mask_Byte mask with the pair
        // swap per block; the decrypt branch runs the same three steps backwards.
        MaskAll(Bytes(piece), n, xorByte);
        EncryptBlocks(Bytes(piece), n, Sabitler::Mask_Byte);
    } else {
        DecryptBlocks(Bytes(piece), n, Sabitler::Mask_Byte);
        MaskAll(Bytes(piece), n, xorByte);
    }
}

// 1000 blocks of 16 bytes per read and write.
constexpr qint64 kPiece = 16000; // a multiple of the block size

bool InPlace(QIODevice& stream, quint8 xorByte, bool encrypt)
{
    // Example: a 40-byte stream gives end 32; bytes 32 to 39 are neither read nor rewritten.
    const qint64 end = WholeBlocks(stream.size());
    for (qint64 at = 0; at < end; at += kPiece) {
        const qint64 n = qMin(kPiece, end - at);
        // Seeking back to at before the write puts the transformed piece over the bytes it was
        // read from.
        stream.seek(at);
        QByteArray piece = stream.read(n);
        // On a short read or write the loop stops, and the pieces already written stay
        // transformed.
        if (piece.size() != n)
            return false;
        TransformPiece(piece, xorByte, encrypt);
        stream.seek(at);
        if (stream.write(piece) != n)
            return false;
    }
    return true;
}

bool Copying(QIODevice& src, QIODevice& dst, qint64 srcSize, quint8 xorByte, bool encrypt)
{
    // A Src_Size of 0 or less takes the whole device, e.g. -1 on a 40-byte source processes 32
    // bytes.
    if (srcSize <= 0)
        srcSize = src.size();
    const qint64 end = WholeBlocks(srcSize);
    // Both devices start at position 0 whatever their current positions are; the reads and writes
    // then run sequentially.
    src.seek(0);
    dst.seek(0);
    for (qint64 at = 0; at < end; at += kPiece) {
        const qint64 n = qMin(kPiece, end - at);
        QByteArray piece = src.read(n);
        if (piece.size() != n)
            return false;
        TransformPiece(piece, xorByte, encrypt);
        if (dst.write(piece) != n)
            return false;
    }
    return true;
}

std::array<quint8, 16> ValuesToBlock(quint64 v1, quint64 v2)
{
    std::array<quint8, 16> block{};
    // v1 fills bytes 0 to 7 and v2 bytes 8 to 15, the layout BlockToValues reads back with the
    // same offsets.
    const QByteArray bytes = kBytes::Sayisal_Veri(static_cast<qint64>(v1), 8) +
                             kBytes::Sayisal_Veri(static_cast<qint64>(v2), 8);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

void BlockToValues(const std::array<quint8, 16>& block, quint64& v1, quint64& v2)
{
    const QByteArray bytes(reinterpret_cast<const char*>(block.data()), 16);
    v1 = static_cast<quint64>(kBytes::Veri_Sayisal(bytes, 0, 8));
    v2 = static_cast<quint64>(kBytes::Veri_Sayisal(bytes, 8, 8));
}

} // namespace

quint32 Checksum(const QByteArray& Bytes)
{
    // Bytes are summed as unsigned, so 0xFF counts 255, not -1; e.g. the bytes FF 01 give 256, and
    // the sum wraps modulo 2^32.
    return std::accumulate(Bytes.begin(), Bytes.end(), quint32(0),
                           [](quint32 sum, char b) { return sum + static_cast<quint8>(b); });
}

quint64 Convert_ASCII_To_UInt64(const QString& ASCII)
{
    // Each character stands for one byte: its byte in the device code page, so a
    // character above U+00FF cannot spill into its neighbours.
    const QString text = kStr::Trim(ASCII).left(8);
    // Shifting left before each OR puts the first character in the top byte; a two-character text
    // leaves the low six bytes zero.
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        const quint8 code =
            i < text.size() ? static_cast<quint8>(kUnicode::ConvertTo(text.at(i))) : 0;
        value = (value << 8) | code;
    }
    return value;
}

QString Convert_UInt64_To_ASCII(quint64 Value)
{
    QByteArray bytes;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const auto b = static_cast<quint8>(Value >> shift);
        // Dropping every byte up to 32 removes the zero fill of a short password, so a
        // two-character text comes back as the same two characters; a blank inside the text is
        // dropped too.
        if (b > 32)
            bytes.append(static_cast<char>(b));
    }
    return kEncoding::FromAnsi(bytes);
}

void Encrypt128_16Bytes(void* Buf)
{
    // The caller must supply at least 16 writable bytes; there is no length to check here.
    ExchangePairs(static_cast<quint8*>(Buf));
}

void Encrypt128_16Bytes(QByteArray& Buf)
{
    if (Buf.size() >= Block_Size)
        ExchangePairs(Bytes(Buf));
}

void Decrypt128_16Bytes(void* Buf)
{
    // Same call as encryption, since the pair swap undoes itself.
    ExchangePairs(static_cast<quint8*>(Buf));
}

void Decrypt128_16Bytes(QByteArray& Buf)
{
    // Forwards to the encrypt overload, which also leaves an array shorter than a block alone.
    Encrypt128_16Bytes(Buf);
}

bool Encrypt128_Buffer(QByteArray& Buf, quint8 XOR_Byte)
{
    // This form masks with XOR_Byte alone, without Mask_Byte, so its output differs from that of
    // the stream forms for the same XOR byte. It returns true in every case.
    EncryptBlocks(Bytes(Buf), Buf.size(), XOR_Byte);
    return true;
}

bool Decrypt128_Buffer(QByteArray& Buf, quint8 XOR_Byte)
{
    DecryptBlocks(Bytes(Buf), Buf.size(), XOR_Byte);
    return true;
}

bool Encrypt128(QIODevice& Stream, quint8 XOR_Byte)
{
    return InPlace(Stream, XOR_Byte, true);
}

bool Decrypt128(QIODevice& Stream, quint8 XOR_Byte)
{
    return InPlace(Stream, XOR_Byte, false);
}

bool Encrypt128(QIODevice& Src, QIODevice& Dst, qint64 Src_Size, quint8 XOR_Byte)
{
    return Copying(Src, Dst, Src_Size, XOR_Byte, true);
}

bool Decrypt128(QIODevice& Src, QIODevice& Dst, qint64 Src_Size, quint8 XOR_Byte)
{
    return Copying(Src, Dst, Src_Size, XOR_Byte, false);
}

void Crypto(quint64& Value1, quint64& Value2)
{
    auto block = ValuesToBlock(Value1, Value2);
    // One pass with the fixed Mask_Byte as the mask; Decrypto runs the reverse pass with the same
    // mask.
    EncryptBlocks(block.data(), Block_Size, Sabitler::Mask_Byte);
    BlockToValues(block, Value1, Value2);
}

void Decrypto(quint64& Value1, quint64& Value2)
{
    auto block = ValuesToBlock(Value1, Value2);
    DecryptBlocks(block.data(), Block_Size, Sabitler::Mask_Byte);
    BlockToValues(block, Value1, Value2);
}

quint8 Encode_Byte(quint8 B, bool Invert)
{
    const quint8 out = Permute(B, false);
    // Encoding permutes first and then inverts; Decode_Byte inverts first and then permutes back,
    // so each undoes the other for the same Invert flag.
    return Invert ? static_cast<quint8>(~out) : out;
}

quint8 Decode_Byte(quint8 B, bool Invert)
{
    return Permute(Invert ? static_cast<quint8>(~B) : B, true);
}

void Encode_Buffer(QByteArray& Buf, qsizetype Offset, qsizetype Count, bool Invert)
{
    // The range is clamped into the array: Offset -3 with Count 5 gives indices 0 and 1 only, and
    // a Count past the end stops at Buf.size().
    const qsizetype from = qMax<qsizetype>(Offset, 0);
    const qsizetype to = qMin(Buf.size(), Offset + qMax<qsizetype>(Count, 0));
    for (qsizetype i = from; i < to; ++i)
        Buf[i] = static_cast<char>(Encode_Byte(static_cast<quint8>(Buf.at(i)), Invert));
}

void Decode_Buffer(QByteArray& Buf, qsizetype Offset, qsizetype Count, bool Invert)
{
    const qsizetype from = qMax<qsizetype>(Offset, 0);
    const qsizetype to = qMin(Buf.size(), Offset + qMax<qsizetype>(Count, 0));
    for (qsizetype i = from; i < to; ++i)
        Buf[i] = static_cast<char>(Decode_Byte(static_cast<quint8>(Buf.at(i)), Invert));
}

QByteArray Encode_Buffer(const QByteArray& Buf, bool Invert)
{
    QByteArray out = Buf;
    Encode_Buffer(out, 0, out.size(), Invert);
    return out;
}

QByteArray Decode_Buffer(const QByteArray& Buf, bool Invert)
{
    QByteArray out = Buf;
    Decode_Buffer(out, 0, out.size(), Invert);
    return out;
}

void CreateCryptoAlgoritma(int Size, QStringList& AList)
{
    if (Size < 1)
        return;
    // Size bytes give Size * 8 bit positions, always an even count, so the shuffled list splits
    // into pairs with each position used once; Size 16 gives 64 pairs.
    std::vector<int> positions(static_cast<size_t>(Size) * 8);
    std::iota(positions.begin(), positions.end(), 0);
    std::shuffle(positions.begin(), positions.end(), *QRandomGenerator::global());
    QStringList items;
    for (size_t i = 0; i + 1 < positions.size(); i += 2) {
        const int from = positions[i];
        const int to = positions[i + 1];
        items << QStringLiteral("(FromBytePos: %1; FromBitPos:%2; ToBytePos: %3; ToBitPos:%4)")
                     .arg(from / 8)
                     .arg(from % 8)
                     .arg(to / 8)
                     .arg(to % 8);
    }
    // All pairs go into one appended string; AList's earlier entries are kept.
    AList << items.join(QStringLiteral(", "));
}

} // namespace kCrypto
