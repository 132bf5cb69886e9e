// Searches, writes, pings and a firmware update on the real ports, between two
// network namespaces this test creates and removes. Nothing leaves them.

#include "netdevice_sim/Firmware_Generator.h"
#include "network_tool/Bootloader.h"
#include "network_tool/KvnICMPClient.h"
#include "network_tool/Network_Commands.h"
#include "network_tool/QorNetworkAdaptors.h"
#include "utility/Evrensel_Sabitler.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char kInnerVariable[] = "TUNESTRA_NETNS_INNER";
const QString kToolAddress = QStringLiteral("10.200.0.1");
const QString kDeviceAddress = QStringLiteral("10.200.0.2");

QByteArray Image()
{
    QByteArray b;
    for (int i = 0; i < 700; ++i)
        b += char((i * 13 + 5) & 0xFF);
    return b;
}

bool Ip(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    if (!p.waitForFinished(10000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Inner()
{
    return qEnvironmentVariableIsSet(kInnerVariable);
}

} // namespace

class Namespaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString tag = QStringLiteral("%1-%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->bounded(100000));
        Tool_NS = QStringLiteral("tnt-tool-") + tag;
        Device_NS = QStringLiteral("tnt-dev-") + tag;
        const QString veth_tool =
            QStringLiteral("tt%1").arg(QRandomGenerator::global()->bounded(1000000));
        const QString veth_dev =
            QStringLiteral("td%1").arg(QRandomGenerator::global()->bounded(1000000));
        QString why;
        if (!Ip({QStringLiteral("netns"), QStringLiteral("add"), Tool_NS}, &why)) {
            Skip = QStringLiteral("network namespaces cannot be created here: ") + why.trimmed();
            return;
        }
        Created << Tool_NS;
        if (!Ip({QStringLiteral("netns"), QStringLiteral("add"), Device_NS}, &why)) {
            Skip = QStringLiteral("network namespaces cannot be created here: ") + why.trimmed();
            return;
        }
        Created << Device_NS;
        const QList<QStringList> steps = {
            {"-n", Tool_NS, "link", "add", veth_tool, "type", "veth", "peer", "name", veth_dev,
             "netns", Device_NS},
            {"-n", Tool_NS, "link", "set", "lo", "up"},
            {"-n", Device_NS, "link", "set", "lo", "up"},
            {"-n", Tool_NS, "addr", "add", kToolAddress + "/24", "dev", veth_tool},
            {"-n", Device_NS, "addr", "add", kDeviceAddress + "/24", "dev", veth_dev},
            {"-n", Tool_NS, "link", "set", veth_tool, "up"},
            {"-n", Device_NS, "link", "set", veth_dev, "up"},
            // Messages to every device leave without a chosen adapter, as on a
            // PC: by the default route, which here leads into the veth only.
            {"-n", Tool_NS, "route", "add", "default", "dev", veth_tool},
        };
        for (const QStringList& step : steps)
            if (!Ip(step, &why)) {
                Skip = QStringLiteral("the veth pair cannot be set up: ") + why.trimmed();
                return;
            }
    }

    void TearDown() override
    {
        if (Device.state() != QProcess::NotRunning) {
            Device.terminate();
            Device.waitForFinished(3000);
        }
        for (const QString& ns : Created)
            Ip({QStringLiteral("netns"), QStringLiteral("del"), ns});
    }

    bool Start_Device()
    {
        // The test device is built next to the test binaries.
        const QString sim =
            QCoreApplication::applicationDirPath() + QStringLiteral("/netdevice-sim");
        Device.start(QStringLiteral("ip"),
                     {QStringLiteral("netns"), QStringLiteral("exec"), Device_NS, sim,
                      QStringLiteral("--ports"), QStringLiteral("68,5001"), QStringLiteral("--ip"),
                      QStringLiteral("0AC80002"), QStringLiteral("--seconds"),
                      QStringLiteral("60")});
        if (!Device.waitForReadyRead(10000)) {
            Device_Error =
                Device.errorString() + QString::fromLocal8Bit(Device.readAllStandardError());
            return false;
        }
        const QByteArray first = Device.readLine().trimmed();
        Device_Error = QString::fromLocal8Bit(first);
        return first == "READY";
    }

    // Runs one inner test of this binary inside the tool's namespace.
    int Run_Inner(const QString& name, QString* log)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kInnerVariable), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), Tool_NS,
                                       QCoreApplication::applicationFilePath(),
                                       QStringLiteral("--gtest_filter=NamespaceInner.") + name});
        p.waitForFinished(120000);
        *log = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // What the device printed. It prints its log on a short timer, so the last lines of an
    // exchange may still be on their way when the tool's run ends: read until Until shows up
    // (or, without one, until the device has been quiet for a while) before stopping it.
    QStringList Device_Log(const QString& Until = {})
    {
        QByteArray out;
        QElapsedTimer total, quiet;
        total.start();
        quiet.start();
        while (total.elapsed() < 10000) {
            if (Device.waitForReadyRead(50)) {
                out += Device.readAllStandardOutput();
                quiet.restart();
            }
            if (Until.isEmpty() ? quiet.elapsed() > 500
                                : QString::fromLocal8Bit(out).contains(Until))
                break;
        }
        Device.terminate();
        Device.waitForFinished(3000);
        out += Device.readAllStandardOutput();
        return QString::fromLocal8Bit(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString Tool_NS, Device_NS, Skip, Device_Error;
    QStringList Created;
    QProcess Device;
};

TEST_F(Namespaces, SearchWriteCommandsAndPingOnTheRealPorts)
{
    if (Inner())
        GTEST_SKIP() << "runs from outside the namespaces";
    if (!Skip.isEmpty())
        GTEST_SKIP() << Skip.toStdString();
    ASSERT_TRUE(Start_Device()) << Device_Error.toStdString();
    QString log;
    EXPECT_EQ(Run_Inner(QStringLiteral("Tool"), &log), 0) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[  PASSED  ] 1 test"))) << log.toStdString();
    const QStringList device = Device_Log();
    EXPECT_EQ(device.count(QStringLiteral("GetConf")), 2) << device.join('\n').toStdString();
    EXPECT_EQ(device.filter(QStringLiteral("SetConf ")).size(), 1)
        << device.join('\n').toStdString();
    EXPECT_EQ(device.filter(QStringLiteral("Zaman ")).size(), 3);
    EXPECT_EQ(device.count(QStringLiteral("SetIP 0ac8004d")), 3);
    EXPECT_EQ(device.count(QStringLiteral("ResetAll ")), 1);
}

TEST_F(Namespaces, FirmwareUpdateOnTheRealPorts)
{
    if (Inner())
        GTEST_SKIP() << "runs from outside the namespaces";
    if (!Skip.isEmpty())
        GTEST_SKIP() << Skip.toStdString();
    ASSERT_TRUE(Start_Device()) << Device_Error.toStdString();
    QString log;
    EXPECT_EQ(Run_Inner(QStringLiteral("Update"), &log), 0) << log.toStdString();
    const QStringList device = Device_Log(QStringLiteral("FINISHED "));
    QByteArray padded = Image();
    padded.append(QByteArray(768 - padded.size(), char(0xFF)));
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(padded, QCryptographicHash::Sha1).toHex());
    EXPECT_TRUE(device.contains(QStringLiteral("FINISHED ") + sha))
        << device.join('\n').toStdString();
    EXPECT_EQ(device.count(QStringLiteral("Boot 0ac80002")), 3);
}

// ---------------------------------------------------------------------------
// Inside the tool's namespace
// ---------------------------------------------------------------------------

TEST(NamespaceInner, Tool)
{
    if (!Inner())
        GTEST_SKIP() << "runs inside a namespace made by the Namespaces tests";
    TQorNetworkAdaptors adaptors;
    adaptors.LoadAdaptors(false);
    ASSERT_EQ(adaptors.Addresses(), QStringList{kToolAddress});
    EXPECT_EQ(adaptors.Interfaces().front().AddrNet, QStringLiteral("10.200.0.0"));
    EXPECT_EQ(adaptors.Interfaces().front().AddrDirectedBroadcast, QStringLiteral("10.200.0.255"));
    adaptors.LoadAdaptors(true);
    EXPECT_EQ(adaptors.Addresses().size(), 2);

    TNetworkCommands tool;
    tool.Ara(TNetworkCommands::TSearchKind::Ara, {kToolAddress});
    ASSERT_TRUE(tool.Errors().isEmpty()) << tool.Errors().join(';').toStdString();
    ASSERT_EQ(tool.Devices().Count(), 1);
    TDeviceInfo* d = tool.Devices().Liste(0);
    EXPECT_EQ(Bytes_To_IP_Str(d->Device_IP), kDeviceAddress);
    EXPECT_EQ(d->Bound_IP, kToolAddress);
    EXPECT_EQ(d->Find_Port, 67u);

    d->Device_MAC = QByteArray::fromHex("002017ABCDEF");
    EXPECT_TRUE(tool.Konfigurasyon_Yaz(*d));
    EXPECT_TRUE(tool.Saat_Esitle());
    EXPECT_TRUE(tool.IP_Degistir(QStringLiteral("10.200.0.77")));
    EXPECT_TRUE(tool.Tum_Reset_Gonder());

    TKvnICMPClient ping;
    ping.FHost = kDeviceAddress;
    ASSERT_TRUE(ping.Ping(QStringLiteral("abcd"))) << ping.Error().toStdString();
    EXPECT_EQ(ping.FICMPReply.FromIpAddress, kDeviceAddress);
    EXPECT_EQ(ping.FICMPReply.Msg, QByteArray("abcd"));
    TKvnICMPClient unused;
    unused.FHost = QStringLiteral("10.200.0.99");
    unused.FReceiveTimeout = 300;
    EXPECT_FALSE(unused.Ping(QStringLiteral("abcd")));
}

TEST(NamespaceInner, Update)
{
    if (!Inner())
        GTEST_SKIP() << "runs inside a namespace made by the Namespaces tests";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sim::Build_Newer(
        {{8, 7, Image(), 0x4000}}, [](quint8 b) { return Evrensel_Sabitler::Scramble_Byte(b); },
        CommonClass::kFirmwareBanner));
    f.close();
    QString error;
    ASSERT_TRUE(BootMessages::Send(kToolAddress, 67, 68,
                                   BootMessages::Enter_Boot_Mode(kDeviceAddress), &error))
        << error.toStdString();
    TBootConnection connection(nullptr, kToolAddress, 67);
    TBootloder boot(&connection, kDeviceAddress, path);
    QString message;
    boot.Dlg_ShowMessage = [&](int, const QString& m) { message = m; };
    EXPECT_TRUE(boot.Start({}, {}, 0)) << message.toStdString();
}
