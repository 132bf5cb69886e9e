/*
 * Checks the byte scrambling between tool and device against simulator code written separately.
 * The per-byte Permute_Byte step must be a bijection that matches sim::Forward_Step. Crypto output
 * must unscramble correctly on the device side, and device replies must come back out of Decrypto.
 * Further tests cover empty input, the effect of the prefix byte, the key taken from a password,
 * and a wrong key.
 */
#include "netdevice_sim/Sim_Records.h"
#include "network_tool/Common.h"
#include "network_tool/Network_Broadcast_Man.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
// Fixed test bytes (i * 37 + 11) mod 256: 11, 48, 85 and so on. Because 37 is odd, any 256
// consecutive values cover every byte.
QByteArray Sample(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char((i * 37 + 11) & 0xFF);
    return b;
}
} // namespace

TEST(Scrambler, PerByteStepIsABijectionAndItsInverse)
{
    QSet<int> seen;
    for (int b = 0; b < 256; ++b) {
        seen.insert(Permute_Byte(quint8(b)));
        EXPECT_EQ(Unpermute_Byte(Permute_Byte(quint8(b))), b);
        EXPECT_EQ(Permute_Byte(quint8(b)), sim::Forward_Step(quint8(b)));
    }
    // 256 distinct outputs for 256 inputs proves the step is a permutation.
    EXPECT_EQ(seen.size(), 256);
}

struct ScrambleCase
{
    quint64 Key;
    int Length;
    quint8 Prefix;
};

class ScramblerRoundTrip : public ::testing::TestWithParam<ScrambleCase>
{
};

// What the device unscrambles is what the tool wrote, and what the tool
// unscrambles is what the device sent; each side built independently.
TEST_P(ScramblerRoundTrip, BothDirectionsAgreeWithTheDevice)
{
    const ScrambleCase c = GetParam();
    const QByteArray plain = Sample(c.Length);
    QByteArray written;
    ASSERT_TRUE(TBroadcastReceiveMan::Crypto(c.Key, plain, written, c.Prefix));
    // Crypto adds exactly one byte to the plain text.
    EXPECT_EQ(written.size(), plain.size() + 1);
    EXPECT_EQ(sim::Unscramble_Write(written, c.Key), plain);

    QByteArray back;
    ASSERT_TRUE(
        TBroadcastReceiveMan::Decrypto(c.Key, sim::Scramble_Reply(plain, c.Key, c.Prefix), back));
    EXPECT_EQ(back, plain);
}

// Keys of zero, the password form of "ABC" and all ones, with lengths 0, 1, 9, 57 and 300.
INSTANTIATE_TEST_SUITE_P(Keys, ScramblerRoundTrip,
                         ::testing::Values(ScrambleCase{0, 0, 24}, ScrambleCase{0, 1, 223},
                                           ScrambleCase{0, 57, 100},
                                           ScrambleCase{0x4142430000000000ULL, 300, 57},
                                           ScrambleCase{0xFFFFFFFFFFFFFFFFULL, 9, 200}));

TEST(Scrambler, EmptyAndOneByteEdges)
{
    QByteArray out;
    ASSERT_TRUE(TBroadcastReceiveMan::Crypto(0, QByteArray(), out, quint8(30)));
    // Empty input still yields one byte; decrypting that byte gives empty output and replaces the
    // "x" already there.
    EXPECT_EQ(out.size(), 1);
    QByteArray plain("x");
    EXPECT_TRUE(TBroadcastReceiveMan::Decrypto(0, out, plain));
    EXPECT_TRUE(plain.isEmpty());
    // Decrypto fails on input with no bytes at all.
    EXPECT_FALSE(TBroadcastReceiveMan::Decrypto(0, QByteArray(), plain));
}

TEST(Scrambler, DifferentPrefixesChangeEveryByte)
{
    const QByteArray plain = Sample(40);
    QByteArray a, b;
    TBroadcastReceiveMan::Crypto(7, plain, a, quint8(40));
    TBroadcastReceiveMan::Crypto(7, plain, b, quint8(41));
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NE(a.at(i), b.at(i)) << i;
}

TEST(Scrambler, PasswordKeyTakesEightCharactersFirstMostSignificant)
{
    // Characters are packed with the first in the top byte ('A' = 0x41). Surrounding spaces and a
    // ninth character are ignored, and an empty text gives 0.
    EXPECT_EQ(Device_Password_Key(QStringLiteral("ABC")), 0x4142430000000000ULL);
    EXPECT_EQ(Device_Password_Key(QStringLiteral("  ABC ")), 0x4142430000000000ULL);
    EXPECT_EQ(Device_Password_Key(QStringLiteral("123456789")),
              Device_Password_Key(QStringLiteral("12345678")));
    EXPECT_EQ(Device_Password_Key(QString()), 0u);
}

TEST(Scrambler, WrongKeyHidesTheReplyTags)
{
    const QByteArray plain = "<kACP>" + Sample(30) + "</kACP>";
    const QByteArray sent = sim::Scramble_Reply(plain, 0x1122334455667788ULL, 77);
    QByteArray back;
    // The key differs only in its lowest bit; the result is not checked, only the output.
    TBroadcastReceiveMan::Decrypto(0x1122334455667789ULL, sent, back);
    // Both tags must not survive decryption with the wrong key.
    EXPECT_FALSE(back.contains("<kACP>") && back.contains("</kACP>"));
}
