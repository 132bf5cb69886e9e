// Searches, writes, pings and a firmware update on the real ports, between two
// network namespaces this test creates and removes. Nothing leaves them.

#include "netdevice_sim/Firmware_Generator.h"
#include "network_tool/Bootloader.h"
#include "network_tool/KvnICMPClient.h"
#include "network_tool/Network_Commands.h"
#include "network_tool/QorNetworkAdaptors.h"
#include "support/ChildRun.h"
#include "support/InnerTest.h"
#include "support/NetNamespaces.h"
#include "support/SkipOrFail.h"
#include "utility/Evrensel_Sabitler.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kToolAddress = TNetNamespaces::kToolAddress;
const QString kDeviceAddress = TNetNamespaces::kDeviceAddress;

// Deterministic 700-byte payload where byte i is (i * 13 + 5) & 0xFF, so i = 0, 1, 2 give 5, 18,
// 31. The outer update test rebuilds the same bytes to compute the digest the device log must
// show.
QByteArray Image()
{
    QByteArray b;
    for (int i = 0; i < 700; ++i)
        b += char((i * 13 + 5) & 0xFF);
    return b;
}

// The one test device, at the device end of the veth pair.
bool Start_Device(TNetNamespaces& Ns)
{
    // Starts one simulated device in the device namespace with the given argument. On false,
    // Device_Error holds the reason, which the tests print.
    return Ns.Start_Devices({QStringLiteral("ip=0AC80002")}, 60);
}

// What the wrappers below run inside the tool's namespace.
const QString kToolInner = WrappedInnerTests(
    "NamespaceInner.Tool", {"Namespaces.SearchWriteCommandsAndPingOnTheRealPorts"});
const QString kUpdateInner =
    WrappedInnerTests("NamespaceInner.Update", {"Namespaces.FirmwareUpdateOnTheRealPorts"});

// Runs one inner test of this binary inside the tool's namespace and expects it to pass; Log
// gets what it printed.
::testing::AssertionResult Run_Inner(TNetNamespaces& Ns, const QString& Filter, QString* Log)
{
    // Re-runs this same executable in the tool's namespace with arguments that select only the
    // given inner test. Its exit code and output become a gtest result, so the outer test fails
    // whenever the inner one does.
    const TInnerRun Run;
    const int Code = Ns.Run_In_Tool_NS(QCoreApplication::applicationFilePath(),
                                       Run.Arguments(Filter), {}, Log, 120000);
    return Run.Passed(Code, *Log);
}

} // namespace

TEST(Namespaces, SearchWriteCommandsAndPingOnTheRealPorts)
{
    TNetNamespaces ns;
    // When the namespaces cannot be set up, Skip holds the reason and the test is skipped or
    // failed through TUNESTRA_SKIP_OR_FAIL instead of run.
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    ASSERT_TRUE(Start_Device(ns)) << ns.Device_Error.toStdString();
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kToolInner, &log));
    const QStringList device = ns.Device_Log();
    EXPECT_EQ(device.count(QStringLiteral("GetConf")), 2) << device.join('\n').toStdString();
    EXPECT_EQ(device.filter(QStringLiteral("SetConf ")).size(), 1)
        << device.join('\n').toStdString();
    EXPECT_EQ(device.filter(QStringLiteral("Zaman ")).size(), 3);
    EXPECT_EQ(device.count(QStringLiteral("SetIP 0ac8004d")), 3);
    EXPECT_EQ(device.count(QStringLiteral("ResetAll ")), 1);
}

TEST(Namespaces, FirmwareUpdateOnTheRealPorts)
{
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    ASSERT_TRUE(Start_Device(ns)) << ns.Device_Error.toStdString();
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kUpdateInner, &log));
    // Only log lines starting with FINISHED are kept. The expected line is FINISHED followed by
    // the hex SHA-1 of the payload filled with 0xFF to 768 bytes, which is 700 payload bytes plus
    // 68 bytes of 0xFF.
    const QStringList device = ns.Device_Log(QStringLiteral("FINISHED "));
    QByteArray padded = Image();
    padded.append(QByteArray(768 - padded.size(), char(0xFF)));
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(padded, QCryptographicHash::Sha1).toHex());
    EXPECT_TRUE(device.contains(QStringLiteral("FINISHED ") + sha))
        << device.join('\n').toStdString();
    // The enter-boot-mode message sent by the inner Update test must appear three times, as each
    // boot message does in the loopback BootModeMessages test.
    EXPECT_EQ(device.count(QStringLiteral("Boot 0ac80002")), 3);
}

// ---------------------------------------------------------------------------
// Inside the tool's namespace: inner halves, run only by the tests above
// ---------------------------------------------------------------------------

TUNESTRA_INNER_TEST(NamespaceInner, Tool)
{
    TQorNetworkAdaptors adaptors;
    adaptors.LoadAdaptors(false);
    // With false only the tool's own address is listed. With true the list grows to two.
    ASSERT_EQ(adaptors.Addresses(), QStringList{kToolAddress});
    EXPECT_EQ(adaptors.Interfaces().front().AddrNet, QStringLiteral("10.200.0.0"));
    EXPECT_EQ(adaptors.Interfaces().front().AddrDirectedBroadcast, QStringLiteral("10.200.0.255"));
    adaptors.LoadAdaptors(true);
    EXPECT_EQ(adaptors.Addresses().size(), 2);

    TNetworkCommands tool;
    // A full search over the tool's address must find exactly the one device, found on port 67 and
    // bound to the tool address.
    tool.Ara(TNetworkCommands::TSearchKind::Ara, {kToolAddress});
    ASSERT_TRUE(tool.Errors().isEmpty()) << tool.Errors().join(';').toStdString();
    ASSERT_EQ(tool.Devices().Count(), 1);
    TDeviceInfo* d = tool.Devices().Liste(0);
    EXPECT_EQ(Bytes_To_IP_Str(d->Device_IP), kDeviceAddress);
    EXPECT_EQ(d->Bound_IP, kToolAddress);
    EXPECT_EQ(d->Find_Port, 67u);

    // The MAC is set before writing; the outer test then counts one SetConf in the device log.
    d->Device_MAC = QByteArray::fromHex("002017ABCDEF");
    EXPECT_TRUE(tool.Konfigurasyon_Yaz(*d));
    EXPECT_TRUE(tool.Saat_Esitle());
    EXPECT_TRUE(tool.IP_Degistir(QStringLiteral("10.200.0.77")));
    EXPECT_TRUE(tool.Tum_Reset_Gonder());

    TKvnICMPClient ping;
    ping.FHost = kDeviceAddress;
    // The reply must come from the device's address and carry the same payload back.
    ASSERT_TRUE(ping.Ping(QStringLiteral("abcd"))) << ping.Error().toStdString();
    EXPECT_EQ(ping.FICMPReply.FromIpAddress, kDeviceAddress);
    EXPECT_EQ(ping.FICMPReply.Msg, QByteArray("abcd"));
    TKvnICMPClient unused;
    unused.FHost = QStringLiteral("10.200.0.99");
    // An address with no device behind it must fail; the short receive timeout makes that failure
    // quick.
    unused.FReceiveTimeout = 300;
    EXPECT_FALSE(unused.Ping(QStringLiteral("abcd")));
}

TUNESTRA_INNER_TEST(NamespaceInner, Update)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes a firmware file built from the same Image() payload, with each byte passed through
    // Scramble_Byte and the firmware banner added. The outer test's digest depends on this
    // payload.
    f.write(sim::Build_Newer(
        {{8, 7, Image(), 0x4000}}, [](quint8 b) { return Evrensel_Sabitler::Scramble_Byte(b); },
        CommonClass::kFirmwareBanner));
    f.close();
    QString error;
    // The device is put into boot mode, sent from the tool address from port 67 to 68, before the
    // bootloader session on port 67 starts.
    ASSERT_TRUE(BootMessages::Send(kToolAddress, 67, 68,
                                   BootMessages::Enter_Boot_Mode(kDeviceAddress), &error))
        << error.toStdString();
    TBootConnection connection(nullptr, kToolAddress, 67);
    TBootloder boot(&connection, kDeviceAddress, path);
    QString message;
    // Keeps the last dialog message so that a failed Start prints the reason.
    boot.Dlg_ShowMessage = [&](int, const QString& m) { message = m; };
    EXPECT_TRUE(boot.Start({}, {}, 0)) << message.toStdString();
}
