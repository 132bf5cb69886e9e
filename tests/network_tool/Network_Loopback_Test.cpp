#include "Test_Ports.h"
#include "netdevice_sim/NetDevice_Sim.h"
#include "network_tool/Bootloader.h"
#include "network_tool/Network_Commands.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

// The tool and the test device talk over loopback only: direct searches are
// unicast to 127.0.0.1, and "broadcasts" go to 127.0.0.1 as well.
class Loopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Free_Port_Pair gives 0 when no pair is available. The two pairs must differ, otherwise
        // both passes would use one port.
        First = Free_Port_Pair();
        Second = Free_Port_Pair();
        ASSERT_NE(First, 0);
        ASSERT_NE(Second, 0);
        ASSERT_NE(First, Second);
        Device = std::make_unique<sim::NetDeviceSim>(
            QList<quint16>{quint16(First + 1), quint16(Second + 1)},
            QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(Device->Is_Listening());
        // The device answers with a loopback address, so that writes to the
        // address it answered with stay on this machine.
        Device->Config.IP = QByteArray::fromHex("7F000001");
        TNetworkSettings s = Loopback_Settings(First, Second);
        // Shorter acknowledgement wait and clock pause; tests whose writes go unanswered wait out
        // Ack_Ms each time.
        s.Ack_Ms = 300;
        s.Clock_Pause_Ms = 10;
        Tool = std::make_unique<TNetworkCommands>(s);
    }

    TDeviceInfo* Find_Directly()
    {
        // Direct search to one typed host; the spaces around the address are accepted, in line
        // with the trimmed unicast rule. Returns the first listed device, or null when none
        // answered.
        Tool->Ara(TNetworkCommands::TSearchKind::Dogrudan, {}, QStringLiteral(" 127.0.0.1 "));
        return Tool->Devices().Count() > 0 ? Tool->Devices().Liste(0) : nullptr;
    }

    // Counts log lines that start with the prefix. QStringList::count, used elsewhere in these
    // tests, matches whole lines only.
    int Count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : Device->Log)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    quint16 First = 0;
    quint16 Second = 0;
    std::unique_ptr<sim::NetDeviceSim> Device;
    std::unique_ptr<TNetworkCommands> Tool;
};

TEST_F(Loopback, DirectSearchFindsTheDevice)
{
    Device->Config.Name = QStringLiteral("Bahçe");
    TDeviceInfo* d = Find_Directly();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Tool->Devices().Count(), 1);
    EXPECT_EQ(d->Device_MAC, Device->Config.MAC);
    EXPECT_EQ(d->Protocol_Type, TCommProtocolType::cptDevice801);
    EXPECT_EQ(d->Cihaz_Adi, Device->Config.Name);
    EXPECT_TRUE(d->Added_With_IP);
    // A direct search finds the device on the first pair only, sends a single GetConf and binds to
    // no adapter address.
    EXPECT_EQ(d->Find_Port, First);
    EXPECT_TRUE(d->Bound_IP.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("GetConf")), 1);
}

TEST_F(Loopback, SearchCollectsEveryReplyUntilTheDeadline)
{
    Device->Extra_Replies = 3;
    // Four replies spaced 100 ms apart. Each arrives before the quiet deadline runs out, so all
    // four are listed.
    Device->Fault.Delay_Ms = 100;
    Find_Directly();
    EXPECT_EQ(Tool->Devices().Count(), 4);
}

TEST_F(Loopback, RepliesThatCompleteInOneDatagramAreAllTaken)
{
    // Three 500-byte replies cut into 750-byte datagrams: the second datagram
    // completes the second and the third reply is complete only at the end.
    Device->Extra_Replies = 2;
    Device->Chunk_Bytes = 750;
    Find_Directly();
    // A count of three means the second datagram yielded two complete replies, not just the first
    // one it finished.
    EXPECT_EQ(Tool->Devices().Count(), 3);
    // Two replies in one datagram.
    Device->Extra_Replies = 1;
    Device->Chunk_Bytes = 1000;
    Find_Directly();
    EXPECT_EQ(Tool->Devices().Count(), 3); // the direct search adds; the same MACs
}

TEST_F(Loopback, SearchFloodedWithDatagramsEndsAtItsBound)
{
    // Other traffic keeps arriving on the search port faster than the quiet
    // deadline; the flood stops by itself after 20 s.
    QUdpSocket flood;
    // Sends a datagram every 20 ms to the first search port for 20 s. With Search_Next_Ms at 150
    // the quiet deadline never expires, so only Search_Max_Ms (1000) can end the listening before
    // the 10 s check.
    QElapsedTimer since;
    since.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (since.elapsed() < 20000)
            flood.writeDatagram(QByteArray(300, 'x'), QHostAddress(QHostAddress::LocalHost), First);
    });
    timer.start(20);
    // Plain settings with the fixture's pairs, so this tool's search timing is set here rather
    // than by Loopback_Settings.
    TNetworkSettings s;
    s.First = {First, quint16(First + 1)};
    s.Second = {Second, quint16(Second + 1)};
    s.Search_First_Ms = 300;
    s.Search_Next_Ms = 150;
    s.Search_Max_Ms = 1000;
    TNetworkCommands tool(s);
    QElapsedTimer clock;
    clock.start();
    tool.Ara(TNetworkCommands::TSearchKind::Dogrudan, {}, QStringLiteral("127.0.0.1"));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(tool.Devices().Count(), 1); // the device's reply is found among the flood
}

TEST_F(Loopback, ScrambledRepliesNeedTheDevicePassword)
{
    Device->Kind = sim::ReplyKind::FIFOPack;
    Device->Key = Device_Password_Key(QStringLiteral("parola"));
    // Without the key the scrambled reply is not recognised and the list stays empty. With the
    // device's key the same reply is decoded as FIFOPack.
    Find_Directly();
    EXPECT_EQ(Tool->Devices().Count(), 0);
    Tool->Device_Key = Device->Key;
    TDeviceInfo* d = Find_Directly();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Protocol_Type, TCommProtocolType::cptFIFOPack);
    EXPECT_EQ(d->Device_IP, Device->Config.IP);
}

TEST_F(Loopback, FullSearchOverAnAdapterAndBothPairs)
{
    QList<int> progress;
    // Records each progress value; a full search over one adapter reports only 100.
    Tool->Ara(TNetworkCommands::TSearchKind::Ara, {QStringLiteral("127.0.0.1")}, QString(),
              [&](int p) { progress << p; });
    ASSERT_EQ(Tool->Devices().Count(), 1); // the second pair's answer is the same device
    EXPECT_EQ(Tool->Devices().Liste(0)->Find_Port, First);
    EXPECT_EQ(Tool->Devices().Liste(0)->Bound_IP, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(Tool->Devices().Liste(0)->Added_With_IP);
    // Two GetConf, one per pair, yet one device: the answer on the second pair is merged into the
    // first entry, which keeps the first pair's Find_Port. Current_Pair is left on the second
    // pair.
    EXPECT_EQ(Count(QStringLiteral("GetConf")), 2);
    EXPECT_EQ(progress, QList<int>{100});
    EXPECT_EQ(Tool->Current_Pair.Local, Second);
    // "Ara" starts from an empty list every time.
    Tool->Ara(TNetworkCommands::TSearchKind::Ara, {QStringLiteral("127.0.0.1")});
    EXPECT_EQ(Tool->Devices().Count(), 1);
}

TEST_F(Loopback, ConfigurationWriteIsAcknowledgedWithTheNewMAC)
{
    TDeviceInfo* d = Find_Directly();
    ASSERT_NE(d, nullptr);
    d->Device_MAC = QByteArray::fromHex("002017AABBCC");
    d->Device_IP = QByteArray::fromHex("7F000032");
    d->Cihaz_Adi = QStringLiteral("Yeni Ad");
    // On failure the tool's errors are printed.
    EXPECT_TRUE(Tool->Konfigurasyon_Yaz(*d)) << Tool->Errors().join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Device->Config.MAC, QByteArray::fromHex("002017AABBCC"));
    EXPECT_EQ(Device->Config.IP, QByteArray::fromHex("7F000032"));
    // After the acknowledgement the tool moves Device_IP_Id to the written address.
    EXPECT_EQ(d->Device_IP_Id, QByteArray::fromHex("7F000032"));
    // The name is the NUL-padded 16-byte field at offset 397 of the frame the device received.
    EXPECT_EQ(QString::fromLatin1(Device->Last_Write.mid(397, 16)).remove(QChar(0)),
              QStringLiteral("Yeni Ad"));
}

TEST_F(Loopback, WriteFailsWithoutAValidAcknowledgement)
{
    TDeviceInfo* d = Find_Directly();
    ASSERT_NE(d, nullptr);
    const QByteArray before = d->Device_IP_Id;
    d->Device_IP = QByteArray::fromHex("7F000033");
    Device->Fault.Ack_Other_MAC = true;
    // A reply naming a different MAC is no acknowledgement: the write fails and Device_IP_Id keeps
    // its old value.
    EXPECT_FALSE(Tool->Konfigurasyon_Yaz(*d));
    EXPECT_EQ(d->Device_IP_Id, before);
    // Addressed to a MAC that is not the device's: nobody answers.
    Device->Fault.Ack_Other_MAC = false;
    // The write is sent to Device_MAC_Id, so setting it to all FF leaves the write unanswered.
    d->Device_MAC_Id = QByteArray::fromHex("FFFFFFFFFFFF");
    EXPECT_FALSE(Tool->Konfigurasyon_Yaz(*d));
}

TEST_F(Loopback, ScrambledWriteReachesTheDevice)
{
    Device->Kind = sim::ReplyKind::FIFOPack;
    Device->Key = Device_Password_Key(QStringLiteral("abc"));
    Tool->Device_Key = Device->Key;
    TDeviceInfo* d = Find_Directly();
    ASSERT_NE(d, nullptr);
    d->Device_MAC = QByteArray::fromHex("002017000042");
    d->Cihaz_Adi = QStringLiteral("Kapı");
    EXPECT_TRUE(Tool->Konfigurasyon_Yaz(*d));
    // The scrambled write is checked item by item: item 1 must carry the new MAC and item 3 the
    // name.
    const QList<QByteArray> items = sim::Split_Items(Device->Last_Write, 6);
    ASSERT_GT(items.size(), 4);
    EXPECT_EQ(items.at(1), QByteArray::fromHex("002017000042"));
    EXPECT_EQ(items.at(3), QByteArray("Kap\xFD")); // device code page
}

TEST_F(Loopback, OneDeviceCommandsAndTheirRepeats)
{
    TDeviceInfo* d = Find_Directly();
    ASSERT_NE(d, nullptr);
    const QString mac = QString::fromLatin1(Device->Config.MAC.toHex());
    ASSERT_TRUE(Tool->Secili_Reset_Gonder(*d));
    ASSERT_TRUE(Tool->Fabrika_Ayari_Gonder(*d));
    // Lets the simulator take the queued datagrams before its log is read. Across the two commands
    // the log must hold two ResetAll lines and one Yeniden line for this MAC.
    TBootConnection::Pump(50);
    EXPECT_EQ(Device->Log.count(QStringLiteral("ResetAll ") + mac), 2);
    EXPECT_EQ(Device->Log.count(QStringLiteral("Yeniden ") + mac), 1);
}

TEST_F(Loopback, MessagesToEveryDeviceGoOutOnTheSecondPair)
{
    ASSERT_TRUE(Tool->Tum_Reset_Gonder());
    // Fixed clock: Tuesday 5 March 2024 09:07:03 is written with weekday field 3 (ISO 2 + 1) and
    // no leading zeros.
    ASSERT_TRUE(Tool->Saat_Esitle([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); }));
    ASSERT_TRUE(Tool->IP_Degistir(QStringLiteral("10.0.300.1")));
    TBootConnection::Pump(50);
    EXPECT_EQ(Device->Log.count(QStringLiteral("ResetAll ")), 1);
    // The clock and IP messages are each logged three times, the reset-all only once. The typed
    // 300 becomes byte 0x2C (300 - 256).
    EXPECT_EQ(Device->Log.count(QStringLiteral("Zaman 2024.3.5.3-9:7:3")), 3);
    EXPECT_EQ(Device->Log.count(QStringLiteral("SetIP 0a002c01")), 3);
}

TEST_F(Loopback, PortThatCannotBeBoundIsReportedAndThatPassSkipped)
{
    QUdpSocket blocker;
    // Holding the first search port without sharing makes the tool's bind on it fail.
    ASSERT_TRUE(blocker.bind(QHostAddress::AnyIPv4, First, QAbstractSocket::DontShareAddress));
    Tool->Ara(TNetworkCommands::TSearchKind::Ara, {QStringLiteral("127.0.0.1")});
    ASSERT_FALSE(Tool->Errors().isEmpty());
    EXPECT_TRUE(Tool->Errors().first().contains(QString::number(First)));
    // The other pair still searched.
    ASSERT_EQ(Tool->Devices().Count(), 1);
    EXPECT_EQ(Tool->Devices().Liste(0)->Find_Port, Second);
}

TEST_F(Loopback, NoDeviceNoList)
{
    // With no device nothing answers. Silence gives an empty list and is not reported as an error.
    Device.reset();
    Tool->Ara(TNetworkCommands::TSearchKind::Ara, {QStringLiteral("127.0.0.1")});
    EXPECT_EQ(Tool->Devices().Count(), 0);
    EXPECT_TRUE(Tool->Errors().isEmpty());
}

TEST_F(Loopback, BootModeMessages)
{
    QString error;
    ASSERT_TRUE(BootMessages::Send(QString(), First, quint16(First + 1),
                                   BootMessages::Enter_Boot_Mode(QStringLiteral("192.168.1.4")),
                                   &error, QHostAddress(QHostAddress::LocalHost)));
    ASSERT_TRUE(BootMessages::Send(QString(), First, quint16(First + 1),
                                   BootMessages::Write_IP(QStringLiteral("10.1.2.3")), &error,
                                   QHostAddress(QHostAddress::LocalHost)));
    ASSERT_TRUE(BootMessages::Send(QString(), First, quint16(First + 1),
                                   BootMessages::Factory_Settings(), &error,
                                   QHostAddress(QHostAddress::LocalHost)));
    TBootConnection::Pump(50);
    EXPECT_EQ(Device->Log.count(QStringLiteral("Boot c0a80104")), 3);
    EXPECT_EQ(Device->Log.count(QStringLiteral("BootIP 0a010203")), 3);
    EXPECT_EQ(Device->Log.count(QStringLiteral("Fabrika")), 3);
    EXPECT_TRUE(Device->Boot_Mode);
}
