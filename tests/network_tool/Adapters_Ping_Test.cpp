#include "network_tool/KvnICMPClient.h"
#include "network_tool/QorNetworkAdaptors.h"
#include "support/SkipOrFail.h"

#include <gtest/gtest.h>

namespace {
// Every entry built here is Up and Running; a test that needs another state changes the field
// afterwards.
TQorNetworkAdaptors::TEntry Entry(const char* ip, const char* mask, bool broadcast, bool loopback)
{
    TQorNetworkAdaptors::TEntry e;
    e.IP = QString::fromLatin1(ip);
    e.Mask = QString::fromLatin1(mask);
    e.Up = true;
    e.Running = true;
    e.Broadcast_Support = broadcast;
    e.Loopback = loopback;
    return e;
}
} // namespace

TEST(Adapters, LoopbackOnlyWhenAskedAndAddressesDerived)
{
    auto down = Entry("10.1.0.5", "255.255.0.0", true, false);
    // Running is false although Up and broadcast are set, so this entry must be dropped.
    down.Running = false;
    const std::vector<TQorNetworkAdaptors::TEntry> entries = {
        Entry("127.0.0.1", "255.0.0.0", false, true),
        Entry("192.168.1.20", "255.255.255.0", true, false),
        Entry("10.8.0.2", "255.255.255.255", false, false), down};
    TQorNetworkAdaptors::TNetworkInterfaceList list;
    TQorNetworkAdaptors::From_Entries(entries, false, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].AddrIP, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(list[0].AddrNet, QStringLiteral("192.168.1.0"));
    EXPECT_EQ(list[0].AddrDirectedBroadcast, QStringLiteral("192.168.1.255"));
    TQorNetworkAdaptors::From_Entries(entries, true, list);
    // Two, not 1 + 2 = 3, so the same list is refilled rather than appended to. The loopback entry
    // comes first, in entry order.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].IsLoopback);
}

TEST(Adapters, LocalNetworkTest)
{
    EXPECT_TRUE(TQorNetworkAdaptors::IsLocalNetwork(QStringLiteral("127.0.0.1")));
    // Surrounding spaces are tolerated, and any address in 127.x counts, not only 127.0.0.1.
    EXPECT_TRUE(TQorNetworkAdaptors::IsLocalNetwork(QStringLiteral(" 127.5.6.7 ")));
    EXPECT_FALSE(TQorNetworkAdaptors::IsLocalNetwork(QStringLiteral("10.0.0.1")));
    EXPECT_FALSE(TQorNetworkAdaptors::IsLocalNetwork(QStringLiteral("yok")));
}

TEST(Adapters, ListStartsWithTheDefaultItem)
{
    TQorNetworkAdaptors a;
    a.LoadAdaptors(true);
    const QStringList items = a.ToList(QStringLiteral("Tüm Ağlar"));
    EXPECT_EQ(items.first(), QStringLiteral("Tüm Ağlar"));
    EXPECT_TRUE(items.contains(QStringLiteral("127.0.0.1")));
}

TEST(Ping, PayloadFillsThePacketSize)
{
    EXPECT_EQ(TKvnICMPClient::Payload(QStringLiteral("abcd"), 32), QByteArray("abcd"));
    // A 2-character text is padded with zero bytes to 4, while 4- and 10-character texts keep
    // their length.
    EXPECT_EQ(TKvnICMPClient::Payload(QStringLiteral("ab"), 32), QByteArray("ab\0\0", 4));
    EXPECT_EQ(TKvnICMPClient::Payload(QStringLiteral("0123456789"), 32).size(), 10);
}

TEST(Ping, NameIsRefusedWithoutSending)
{
    TKvnICMPClient c;
    c.FHost = QStringLiteral("localhost");
    // "localhost" is a name, not a dotted address; Ping returns false and sets an error without
    // sending anything.
    EXPECT_FALSE(c.Ping(QStringLiteral("x")));
    EXPECT_FALSE(c.Error().isEmpty());
}

TEST(Ping, LoopbackAnswers)
{
    TKvnICMPClient c;
    c.FHost = QStringLiteral("127.0.0.1");
    c.FReceiveTimeout = 2000;
    // Only an error starting with "ICMP" leads to the skip-or-fail; any other failure falls
    // through to the expectations below and fails them.
    if (!c.Ping(QStringLiteral("tnst")) && c.Error().startsWith(QStringLiteral("ICMP")))
        TUNESTRA_SKIP_OR_FAIL(c.Error());
    // Status 0 is an answered echo; the 4-byte payload "tnst" must come back unchanged from
    // 127.0.0.1.
    EXPECT_EQ(c.FICMPReply.Status, 0u);
    EXPECT_EQ(c.FICMPReply.FromIpAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.FICMPReply.Msg, QByteArray("tnst"));
    EXPECT_EQ(c.FICMPReply.BytesReceived, 4);
}
