/*
 * Checks kCrypto's checksum, its 64-bit packing of password text, and its bit-pair table. It also
 * checks the 128-bit block scrambler on buffers, single blocks and streams, the per-byte
 * permutation and the pair-table generator. Some scrambled outputs are compared with exact bytes
 * so that data stored earlier stays readable. The rest are round trips, where encrypting and then
 * decrypting must give back the plain data.
 */
#include "utility/kCrypto.h"

#include "utility/KvnMemoryStream.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace {

// Because 31 is odd, and so coprime with 256, (i*31+7)%256 hits each byte value once in any 256
// consecutive i. Neighbouring bytes always differ.
QByteArray Sample(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 31 + 7) % 256);
    return data;
}

TEST(kCrypto, ChecksumAddsUnsignedBytesModulo32Bits)
{
    EXPECT_EQ(kCrypto::Checksum(QByteArray::fromHex("FFFF")), 510u);
    EXPECT_EQ(kCrypto::Checksum({}), 0u);
    // 16843010 bytes of 255 add up to 4294967550, which wraps modulo 2^32 to 254. The unsigned
    // product on the right wraps the same way.
    EXPECT_EQ(kCrypto::Checksum(QByteArray(16843010, '\xFF')), 16843010u * 255u); // wraps
}

TEST(kCrypto, PasswordTextAsSixtyFourBitNumber)
{
    struct Case
    {
        QString text;
        quint64 value;
    };
    // Text is trimmed and its first eight code-page bytes are packed with the first character on
    // top. Shorter text is zero-padded below, and a ninth character is dropped. ğ takes its device
    // code-page byte F0.
    const Case cases[] = {
        {QStringLiteral("ABC"), 0x4142430000000000ULL},
        {QStringLiteral("ABCDEFGHI"), 0x4142434445464748ULL},
        {QStringLiteral("  \tAB "), 0x4142000000000000ULL},
        {QString(), 0},
        {QStringLiteral("ğ1"), 0xF031000000000000ULL}, // device code page byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(kCrypto::Convert_ASCII_To_UInt64(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(kCrypto::Convert_UInt64_To_ASCII(0x4142430000000000ULL), QStringLiteral("ABC"));
    // Unpacking skips the space, line-feed and zero bytes inside the value.
    EXPECT_EQ(kCrypto::Convert_UInt64_To_ASCII(0x4120420A43000044ULL), QStringLiteral("ABCD"));
    EXPECT_EQ(kCrypto::Convert_UInt64_To_ASCII(kCrypto::Convert_ASCII_To_UInt64("şifre12")),
              QStringLiteral("şifre12"));
}

TEST(kCrypto, BitPairTableCoversEveryPositionOnce)
{
    std::set<int> seen;
    for (const auto& [a, b] : kCrypto::Sabitler::Bit_Pairs) {
        seen.insert(a);
        seen.insert(b);
    }
    // 128 distinct values running from 0 to 127 mean every bit of the 16-byte block appears in
    // some pair.
    EXPECT_EQ(seen.size(), 128u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 127);
}

TEST(kCrypto, BlockScramblerRoundTripsAndLeavesTheTail)
{
    // The sizes include 0 and lengths that are not multiples of 16. Only whole 16-byte blocks
    // change: for 20 bytes the last four stay as they were.
    for (int size : {0, 15, 16, 20, 64, 1000}) {
        const QByteArray plain = Sample(size);
        QByteArray buf = plain;
        ASSERT_TRUE(kCrypto::Encrypt128_Buffer(buf, 0x3C));
        if (size >= 16) {
            EXPECT_NE(buf.left(16), plain.left(16)) << size;
        }
        EXPECT_EQ(buf.mid(size - size % 16), plain.mid(size - size % 16)) << size;
        ASSERT_TRUE(kCrypto::Decrypt128_Buffer(buf, 0x3C));
        EXPECT_EQ(buf, plain) << size;
    }
    QByteArray block = Sample(16);
    kCrypto::Encrypt128_16Bytes(block);
    EXPECT_NE(block, Sample(16));
    kCrypto::Decrypt128_16Bytes(block);
    EXPECT_EQ(block, Sample(16));
}

// Stored scrambled data must stay readable: these bytes are frozen.
TEST(kCrypto, ScrambledFormsAreFrozen)
{
    QByteArray buf = QByteArray("0123456789ABCDEF");
    kCrypto::Encrypt128_Buffer(buf, 0x00);
    EXPECT_EQ(buf.toHex().toUpper(), QByteArray("4EF5D9B9E197FD897E26EACB0B77ECAF"));
    quint64 v1 = 0x0123456789ABCDEFULL;
    quint64 v2 = 0xFEDCBA9876543210ULL;
    kCrypto::Crypto(v1, v2);
    EXPECT_EQ(v1, 0xAB55AC74865C79EBULL);
    EXPECT_EQ(v2, 0xE38B0325B053AFA0ULL);
    kCrypto::Decrypto(v1, v2);
    EXPECT_EQ(v1, 0x0123456789ABCDEFULL);
    EXPECT_EQ(v2, 0xFEDCBA9876543210ULL);
    // With the invert flag set, the result is the bitwise complement of the plain result (0x20
    // becomes 0xDF).
    EXPECT_EQ(kCrypto::Encode_Byte(0x01, false), 0x20);
    EXPECT_EQ(kCrypto::Encode_Byte(0x01, true), 0xDF);
}

TEST(kCrypto, StreamFormsRoundTripPieceByPiece)
{
    // 32037 bytes hold 2002 whole blocks (32032 bytes) and a five-byte tail, which is left
    // untouched.
    const QByteArray plain = Sample(2 * 16000 + 37);
    TKvnMemoryStream stream(plain);
    ASSERT_TRUE(kCrypto::Encrypt128(stream, 0x5A));
    EXPECT_NE(stream.data().left(32032), plain.left(32032));
    EXPECT_EQ(stream.data().right(5), plain.right(5));

    TKvnMemoryStream copy;
    // Copying into another stream writes only whole blocks, so the tail is missing from copy.
    ASSERT_TRUE(kCrypto::Decrypt128(stream, copy, 0, 0x5A));
    EXPECT_EQ(copy.data(), plain.left(32032)); // the short tail is not written

    ASSERT_TRUE(kCrypto::Decrypt128(stream, 0x5A));
    EXPECT_EQ(stream.data(), plain);

    TKvnMemoryStream part;
    // With 40 as the third argument, the output holds 32 bytes, two whole blocks.
    ASSERT_TRUE(kCrypto::Encrypt128(stream, part, 40, 0x5A));
    EXPECT_EQ(part.size(), 32);
}

TEST(kCrypto, BytePermutationIsReversibleForEveryValue)
{
    std::set<int> images;
    for (int b = 0; b < 256; ++b) {
        for (bool invert : {false, true}) {
            const quint8 encoded = kCrypto::Encode_Byte(quint8(b), invert);
            EXPECT_EQ(kCrypto::Decode_Byte(encoded, invert), b);
            if (!invert)
                images.insert(encoded);
        }
    }
    // 256 distinct images mean the uninverted encoding is a permutation of the byte values.
    EXPECT_EQ(images.size(), 256u);

    const QByteArray plain = Sample(10);
    EXPECT_EQ(kCrypto::Decode_Buffer(kCrypto::Encode_Buffer(plain, true), true), plain);
    QByteArray part = plain;
    // Only the bytes in range 8..9 are encoded, and the first eight stay the same.
    kCrypto::Encode_Buffer(part, 8, 10, false);
    EXPECT_EQ(part.left(8), plain.left(8));
    EXPECT_NE(part.mid(8), plain.mid(8));
    kCrypto::Decode_Buffer(part, 8, 10, false);
    EXPECT_EQ(part, plain);
}

TEST(kCrypto, GeneratedTablePairsEveryPosition)
{
    QStringList list;
    // For 2 the generator produces one line of eight pairs, covering all 16 bit positions of two
    // bytes. Each position is byte*8+bit, and 16 distinct values show each position is used.
    kCrypto::CreateCryptoAlgoritma(2, list);
    ASSERT_EQ(list.size(), 1);
    const QStringList items = list.first().split(QStringLiteral(", "));
    EXPECT_EQ(items.size(), 8);
    const QRegularExpression form(QStringLiteral(
        R"(^\(FromBytePos: (\d+); FromBitPos:(\d); ToBytePos: (\d+); ToBitPos:(\d)\)$)"));
    std::set<int> seen;
    for (const QString& item : items) {
        const auto m = form.match(item);
        ASSERT_TRUE(m.hasMatch()) << item.toStdString();
        seen.insert(m.captured(1).toInt() * 8 + m.captured(2).toInt());
        seen.insert(m.captured(3).toInt() * 8 + m.captured(4).toInt());
    }
    EXPECT_EQ(seen.size(), 16u);
}

} // namespace
