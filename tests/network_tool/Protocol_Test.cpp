/*
 * Tests the parts of the broadcast manager that need no sockets. Protocol_Type_Bul,
 * Is_Unicast_Host and the NetworkMessages builders are checked against tables of inputs.
 * TReplyBuffer is fed replies built by the simulator's record helpers to show how it reassembles,
 * orders, descrambles and bounds them. TBroadcastReceive is driven by a scripted clock and poll,
 * so each of its deadlines can be traced exactly.
 */
#include "netdevice_sim/Sim_Records.h"
#include "network_tool/Network_Broadcast_Man.h"

#include <gtest/gtest.h>

using T = TCommProtocolType;

// A tag, the reply length it arrived with and the protocol type expected.
struct TypeCase
{
    const char* Tag;
    int Length;
    T Expected;
};

class ProtocolType : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(ProtocolType, LengthFirstThenTag)
{
    const TypeCase c = GetParam();
    EXPECT_EQ(Protocol_Type_Bul(QString::fromLatin1(c.Tag), c.Length), c.Expected);
}

// The length decides first: <GetC801> maps to the old device at 64 bytes, Device801 at 500 and
// nothing at 501. At 500 the tag then chooses between Device800 and Device801.
INSTANTIATE_TEST_SUITE_P(
    Table, ProtocolType,
    ::testing::Values(
        TypeCase{"<GetC801>", 64, T::cptOldDevice}, TypeCase{"<GetConf>", 69, T::cptDevice200},
        TypeCase{"<GetC201>", 69, T::cptDevice201}, TypeCase{"<GetC300>", 70, T::cptDevice300},
        TypeCase{"<GetC301>", 70, T::cptDevice301}, TypeCase{"<GetC401>", 71, T::cptDevice401},
        TypeCase{"<GetC600>", 424, T::cptDevice600}, TypeCase{"<GetC601>", 424, T::cptDevice601},
        TypeCase{"<GetC621>", 426, T::cptDevice621}, TypeCase{"<GetC700>", 432, T::cptDevice700},
        TypeCase{"<GetC701>", 432, T::cptDevice701}, TypeCase{"<GetC900>", 500, T::cptDevice800},
        TypeCase{"<GetC901>", 500, T::cptDevice801}, TypeCase{"<GetC801>", 500, T::cptDevice801},
        TypeCase{"<GetC800>", 500, T::cptDevice800}, TypeCase{"<GetC801>", 501, T::cptNone}));

struct HostCase
{
    const char* Host;
    bool Unicast;
};

class SendRule : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(SendRule, UnicastOnlyToAFullDottedAddress)
{
    EXPECT_EQ(Is_Unicast_Host(QString::fromLatin1(GetParam().Host)), GetParam().Unicast);
}

// Whitespace around the address is ignored. Fewer than four parts, or an empty part, means not
// unicast.
INSTANTIATE_TEST_SUITE_P(Hosts, SendRule,
                         ::testing::Values(HostCase{" 192.168.1.20 ", true},
                                           HostCase{"192.168.1", false}, HostCase{"1.2.3.4", true},
                                           HostCase{"1.2.3.", false}, HostCase{"1.2.3.40", true},
                                           HostCase{"1.2..", false}, HostCase{"", false},
                                           HostCase{"\t10.0.0.1\n", true}));

// Arguments are year, month, day, ISO weekday, hour, minute and second. Monday..Saturday (1..6)
// become 2..7 and Sunday (7) becomes 0, so Tuesday 5 March gives field 3.
TEST(Messages, ClockTextWeekdaysAndNoLeadingZeros)
{
    // Iso weekday: 1 Monday .. 7 Sunday.
    EXPECT_EQ(NetworkMessages::Time_Text(2024, 3, 5, 2, 9, 7, 3),
              QStringLiteral("2024.3.5.3-9:7:3"));
    EXPECT_EQ(NetworkMessages::Time_Text(2024, 1, 5, 5, 9, 7, 3),
              QStringLiteral("2024.1.5.6-9:7:3"));
    EXPECT_EQ(NetworkMessages::Time_Text(2024, 3, 10, 7, 23, 59, 59),
              QStringLiteral("2024.3.10.0-23:59:59"));
    EXPECT_EQ(NetworkMessages::Time_Text(2024, 3, 9, 6, 0, 0, 0),
              QStringLiteral("2024.3.9.7-0:0:0"));
    EXPECT_EQ(NetworkMessages::Time_Text(2024, 3, 4, 1, 12, 0, 0),
              QStringLiteral("2024.3.4.2-12:0:0"));
}

TEST(Messages, AddressBytesOfTypedTexts)
{
    // Each part is cut to one byte (300 gives 0x2C). Missing parts are zero, parts after the
    // fourth are dropped and a part that is not a number becomes zero.
    const struct
    {
        const char* Text;
        QByteArray Bytes;
    } cases[] = {{"10.0.300.1", QByteArray::fromHex("0A002C01")},
                 {"10.0", QByteArray::fromHex("0A000000")},
                 {"10.0.5", QByteArray::fromHex("0A000500")},
                 {"1.x.3.4.9", QByteArray::fromHex("01000304")},
                 {"", QByteArray::fromHex("00000000")}};
    for (const auto& c : cases)
        EXPECT_EQ(NetworkMessages::IP_Bytes(QString::fromLatin1(c.Text)), c.Bytes) << c.Text;
    EXPECT_EQ(NetworkMessages::SetIP(QStringLiteral("10.0.300.1")),
              QByteArray("<SetIP>") + QByteArray::fromHex("0A002C01") + "</SetIP>");
}

TEST(Messages, FramesOfTheOneDeviceCommands)
{
    const QByteArray mac = QByteArray::fromHex("001122334455");
    EXPECT_EQ(NetworkMessages::Search(), QByteArray("<GetConf></GetConf>"));
    EXPECT_EQ(NetworkMessages::Reset(mac), QByteArray("<ResetAll>") + mac + "</ResetAll>");
    EXPECT_EQ(NetworkMessages::Reset(QByteArray()), QByteArray("<ResetAll></ResetAll>"));
    EXPECT_EQ(NetworkMessages::Reconfigure(mac),
              QByteArray("<Yeniden_Yapilandir>") + mac + "</Yeniden_Yapilandir>");
}

// An acknowledgement is <Tamam>, the written MAC, then OK. Bytes after OK are allowed, but a
// cut-short OK, another MAC or a different tag is refused.
TEST(Messages, AcknowledgementMustNameTheWrittenDevice)
{
    const QByteArray mac = QByteArray::fromHex("002017000102");
    EXPECT_TRUE(NetworkMessages::Is_Acknowledgement(QByteArray("<Tamam>") + mac + "OK", mac));
    EXPECT_TRUE(NetworkMessages::Is_Acknowledgement(QByteArray("<Tamam>") + mac + "OKextra", mac));
    EXPECT_FALSE(NetworkMessages::Is_Acknowledgement(QByteArray("<Tamam>") + mac + "NO", mac));
    EXPECT_FALSE(NetworkMessages::Is_Acknowledgement(QByteArray("<Tamam>") + mac + "O", mac));
    EXPECT_FALSE(NetworkMessages::Is_Acknowledgement(
        QByteArray("<Tamam>") + QByteArray::fromHex("002017000103") + "OK", mac));
    EXPECT_FALSE(NetworkMessages::Is_Acknowledgement(QByteArray("<Tamaa>") + mac + "OK", mac));
}

// ---------------------------------------------------------------------------
// Receive buffer
// ---------------------------------------------------------------------------

TEST(ReplyBuffer, HigherTagWinsOverAnEarlierLowerOne)
{
    sim::DeviceConfig c;
    TReplyBuffer buffer;
    // A 69-byte <GetC200> reply and a 500-byte <GetC801> reply arrive in one append. Take returns
    // the higher tag first and leaves the lower one buffered, to be taken by the next call with
    // nothing new appended.
    const QByteArray low = sim::Tag_Reply(c, "<GetC200>", 69, false);
    const QByteArray high = sim::Tag_Reply(c, "<GetC801>", 500, false);
    buffer.Append(low + high);
    TReplyBuffer::Record r = buffer.Take(0);
    ASSERT_EQ(r.Type, TReplyBuffer::Kind::Tag);
    EXPECT_EQ(r.Tag, QStringLiteral("<GetC801>"));
    EXPECT_EQ(r.Bytes, high);
    // The other reply waits for the next datagram; an empty one does not add.
    EXPECT_EQ(buffer.Contents(), low);
    r = buffer.Take(0);
    EXPECT_EQ(r.Tag, QStringLiteral("<GetC200>"));
    EXPECT_TRUE(buffer.Contents().isEmpty());
}

TEST(ReplyBuffer, SplitReplyIsHeldUntilComplete)
{
    sim::DeviceConfig c;
    const QByteArray whole = sim::Tag_Reply(c, "<GetC601>", 424, false);
    TReplyBuffer buffer;
    // The first 100 of 424 bytes give no record and are kept. The rest completes the reply, which
    // comes back whole with its length.
    buffer.Append(whole.left(100));
    EXPECT_EQ(buffer.Take(0).Type, TReplyBuffer::Kind::None);
    buffer.Append(whole.mid(100));
    const TReplyBuffer::Record r = buffer.Take(0);
    EXPECT_EQ(r.Type, TReplyBuffer::Kind::Tag);
    EXPECT_EQ(r.Length, 424);
    EXPECT_EQ(r.Bytes, whole);
}

TEST(ReplyBuffer, UnknownDatagramIsDropped)
{
    TReplyBuffer buffer;
    // Bytes with no tag are discarded rather than kept for a later datagram.
    buffer.Append("hello world, no tag here");
    EXPECT_EQ(buffer.Take(0).Type, TReplyBuffer::Kind::None);
    EXPECT_TRUE(buffer.Contents().isEmpty());
}

TEST(ReplyBuffer, ScrambledReplyIsFoundWithTheRightKeyOnly)
{
    sim::DeviceConfig c;
    const QByteArray plain = sim::FIFO_Reply_Plain(c);
    const quint64 key = Device_Password_Key(QStringLiteral("gizli"));
    TReplyBuffer buffer;
    // The record holds the plain reply without its first 6 and last 7 bytes. A key one off finds
    // nothing.
    buffer.Append(sim::Scramble_Reply(plain, key, 99));
    const TReplyBuffer::Record r = buffer.Take(key);
    ASSERT_EQ(r.Type, TReplyBuffer::Kind::FIFOPack);
    EXPECT_EQ(r.Bytes, plain.mid(6, plain.size() - 6 - 7));

    TReplyBuffer wrong;
    wrong.Append(sim::Scramble_Reply(plain, key, 99));
    EXPECT_EQ(wrong.Take(key + 1).Type, TReplyBuffer::Kind::None);
}

TEST(ReplyBuffer, WhatFollowsAScrambledReplyDoesNotHideTheNextDevice)
{
    // A device that pads its reply behind the end tag: the padding was read
    // under that reply's prefix and must not lead the next device's reply.
    sim::DeviceConfig a;
    sim::DeviceConfig b;
    b.MAC[5] = char(0x77);
    const quint64 key = Device_Password_Key(QStringLiteral("gizli"));
    TReplyBuffer buffer;
    // The pad after a's reply is dropped with it, so b's reply, scrambled differently, is still
    // found and decoded intact.
    buffer.Append(sim::Scramble_Reply(sim::FIFO_Reply_Plain(a) + "pad", key, 40));
    ASSERT_EQ(buffer.Take(key).Type, TReplyBuffer::Kind::FIFOPack);
    const QByteArray plain_b = sim::FIFO_Reply_Plain(b);
    buffer.Append(sim::Scramble_Reply(plain_b, key, 200));
    const TReplyBuffer::Record r = buffer.Take(key);
    ASSERT_EQ(r.Type, TReplyBuffer::Kind::FIFOPack);
    EXPECT_EQ(r.Bytes, plain_b.mid(6, plain_b.size() - 6 - 7));
}

TEST(ReplyBuffer, TakeAllEmptiesEveryCompleteRecordAndKeepsAPartialOne)
{
    sim::DeviceConfig c;
    const QByteArray a = sim::Tag_Reply(c, "<GetC801>", 500, false);
    const QByteArray b = sim::Tag_Reply(c, "<GetC200>", 69, false);
    const QByteArray partial = sim::Tag_Reply(c, "<GetC601>", 424, false).left(50);
    TReplyBuffer buffer;
    buffer.Append(a + b);
    // Take_All returns every complete record in order and empties the buffer. A lone partial reply
    // yields no record and stays buffered.
    const QList<TReplyBuffer::Record> all = buffer.Take_All(0);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).Bytes, a);
    EXPECT_EQ(all.at(1).Bytes, b);
    EXPECT_TRUE(buffer.Contents().isEmpty());
    buffer.Append(partial);
    EXPECT_TRUE(buffer.Take_All(0).isEmpty());
    EXPECT_EQ(buffer.Contents(), partial);
}

TEST(ReplyBuffer, CapacityBoundsWhatIsKept)
{
    TReplyBuffer buffer;
    // Ten appends of 20006 bytes each, each ending in a partial tag, total 200060 bytes, yet at
    // most kCapacity is kept. A single append of twice the capacity is cut the same way.
    for (int i = 0; i < 10; ++i)
        buffer.Append(QByteArray(20000, 'x') + "<GetC2");
    EXPECT_LE(buffer.Contents().size(), TReplyBuffer::kCapacity);
    buffer.Append(QByteArray(TReplyBuffer::kCapacity * 2, 'y'));
    EXPECT_LE(buffer.Contents().size(), TReplyBuffer::kCapacity);
}

// ---------------------------------------------------------------------------
// Receive deadlines, with a clock that moves only when the source waits
// ---------------------------------------------------------------------------

namespace {
// Fake datagram source with its own clock: time passes only inside Poll.
struct ScriptedSource
{
    qint64 Now = 0;
    QList<qint64> Arrivals; // times at which a datagram is ready
    QList<qint64> Delivered;

    // If the next arrival falls within the wait, the clock jumps to that arrival (never backward)
    // and one datagram is returned. Otherwise the clock advances by the whole wait and nothing is
    // returned.
    QByteArray Poll(int ms)
    {
        if (!Arrivals.isEmpty() && Arrivals.first() <= Now + ms) {
            Now = qMax(Now, Arrivals.takeFirst());
            Delivered << Now;
            return "d";
        }
        Now += ms;
        return {};
    }
};

// Runs a TBroadcastReceive on the scripted clock and poll and returns the time it stopped. It
// takes the first wait, the wait after each datagram and an overall bound, 0 by default.
qint64 Run_Until_Done(ScriptedSource& s, int first, int next, int max_total = 0)
{
    TBroadcastReceive r([&s] { return s.Now; }, [&s](int ms) { return s.Poll(ms); }, first, next,
                        max_total);
    r.Run([](const QByteArray&) {});
    return s.Now;
}
} // namespace

TEST(ReceiveDeadlines, SearchEndsAThousandAfterStartWithoutReplies)
{
    ScriptedSource s;
    EXPECT_EQ(Run_Until_Done(s, 1000, 500), 1000);
}

TEST(ReceiveDeadlines, SearchEndsFiveHundredAfterTheLastReply)
{
    ScriptedSource s;
    s.Arrivals = {300, 700, 1150, 1700};
    // Trace: replies at 300 and 700 move the end to 800 and then to 1200. The reply at 1150 moves
    // it to 1650, and the reply at 1700 comes too late and is never delivered.
    EXPECT_EQ(Run_Until_Done(s, 1000, 500), 1650);
    EXPECT_EQ(s.Delivered, (QList<qint64>{300, 700, 1150}));
}

TEST(ReceiveDeadlines, SearchEndsAtItsBoundHoweverManyDatagramsArrive)
{
    ScriptedSource s;
    for (qint64 t = 100; t < 20000; t += 100)
        s.Arrivals << t;
    // Datagrams every 100 ms would extend the quiet deadline forever, so the 3000 bound stops the
    // run. With one reply at 300 the end is 300 + 500 = 800, earlier than the first wait of 1000.
    EXPECT_EQ(Run_Until_Done(s, 1000, 500, 3000), 3000);
    // A bound longer than the quiet deadlines changes nothing.
    ScriptedSource quiet;
    quiet.Arrivals = {300};
    EXPECT_EQ(Run_Until_Done(quiet, 1000, 500, 3000), 800);
}

TEST(ReceiveDeadlines, AcknowledgementWaitEndsAtTheFirstDatagram)
{
    ScriptedSource s;
    s.Arrivals = {200, 210};
    // With a next wait of 0 the run stops at the first datagram: it ends at 200, and the datagram
    // at 210 is not taken.
    EXPECT_EQ(Run_Until_Done(s, 1000, 0), 200);
    EXPECT_EQ(s.Delivered.size(), 1);
}
