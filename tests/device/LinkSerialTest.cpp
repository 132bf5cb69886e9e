#include "device/CommCore.h"
#include "device/Link_Clock.h"
#include "device_sim/TestDevice.h"
#include "support/Hex.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using test_device::Reply;

// A serial line made of a socat pty pair: the link opens A, the test device
// serves B. Both ends live in a private temp folder.
class LinkSerial : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        a = dir.filePath(QStringLiteral("A"));
        b = dir.filePath(QStringLiteral("B"));
        socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                              QStringLiteral("pty,raw,echo=0,link=%1").arg(a),
                                              QStringLiteral("pty,raw,echo=0,link=%1").arg(b)});
        ASSERT_TRUE(socat.waitForStarted(5000));
        for (int i = 0; i < 500 && !(QFileInfo::exists(a) && QFileInfo::exists(b)); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b)) << "socat made no pty pair";
        ASSERT_TRUE(device.openSerial(b, 115200));
        link.ComPort()->Acma_Araligi_MSec = 1;
    }

    void TearDown() override
    {
        socat.terminate();
        if (!socat.waitForFinished(3000))
            socat.kill();
        socat.waitForFinished(3000);
    }

    bool send(const QString& source, quint8 command, int timeout = 5000)
    {
        return link.Gonder(source, 115200, 1, command, {}, timeout, true);
    }

    QTemporaryDir dir;
    QString a;
    QString b;
    QProcess socat;
    TManualLinkClock clock;
    TAHaberlesme link{nullptr, &clock};
    test_device::Device device;
};

TEST_F(LinkSerial, ExchangesAFrameAndClosesThePort)
{
    Reply r;
    r.data = hex("01 02 03 04");
    r.chunkSize = 3;
    r.chunkDelayMs = 1;
    device.setReply(104, r);

    EXPECT_TRUE(send(a, 104));
    EXPECT_EQ(link.Yanit_Komutu(), 0);
    EXPECT_EQ(link.Yanit_Verisi(), hex("01 02 03 04"));
    EXPECT_FALSE(link.ComPort()->Connected());
    ASSERT_EQ(device.received().size(), 1);
    EXPECT_EQ(device.received()[0].raw, hex("05 13 00 00 00 0C 00 00 00 01 68 8D"));
}

TEST_F(LinkSerial, SilentDeviceTimesOut)
{
    Reply silent;
    silent.silent = true;
    device.setReply(51, silent);
    QObject::connect(&device, &test_device::Device::frameReceived, &clock,
                     [this] { QTimer::singleShot(0, &clock, [this] { clock.Advance(5000); }); });
    EXPECT_FALSE(send(a, 51));
    EXPECT_EQ(link.Yanit_Komutu(), 3);
    EXPECT_FALSE(link.ComPort()->Connected());
}

TEST_F(LinkSerial, InputFromBeforeTheRequestIsDropped)
{
    // The link has the port open only during an exchange; what the device
    // sent before (here a stale reply with code 9) must not count.
    ASSERT_TRUE(send(a, 51));
    device.sendRaw(test_device::buildFrame(1, 9, {}));
    QTest::qWait(20);

    EXPECT_TRUE(send(a, 51));
    EXPECT_EQ(link.Yanit_Komutu(), 0);
}

TEST_F(LinkSerial, PortThatCannotBeOpenedFailsWithCode5)
{
    EXPECT_FALSE(send(dir.filePath(QStringLiteral("missing")), 51));
    EXPECT_EQ(link.Yanit_Komutu(), 5);
    EXPECT_FALSE(link.ComPort()->Connected());
}

TEST_F(LinkSerial, NameThePortCannotTakeIsNotSentToThePreviousPort)
{
    ASSERT_TRUE(send(a, 51));
    EXPECT_FALSE(send(QStringLiteral("xcomy"), 51));
    EXPECT_EQ(link.Yanit_Komutu(), 5);
    QTest::qWait(30);
    EXPECT_EQ(device.received().size(), 1);
}

// A wait that ended before its reply was whole leaves the rest of that reply
// on its way; it is read and dropped until the line is quiet, so the next
// request gets its own reply and not the tail of the old one.
TEST_F(LinkSerial, RestOfALateReplyIsDroppedBeforeTheNextRequest)
{
    // Generous: the pty pair's relay may lag on a busy machine.
    link.Hat_Sessizligi_MSec = 300;
    Reply slow;
    slow.data = hex("0A");
    slow.chunkSize = 1;
    slow.chunkDelayMs = 10;
    device.queueReply(104, slow);
    Reply fresh;
    fresh.data = hex("0B");
    device.setReply(104, fresh);
    // The first request times out while its reply trickles in.
    QObject::connect(&device, &test_device::Device::frameReceived, &clock, [this] {
        if (device.received().size() == 1)
            QTimer::singleShot(30, &clock, [this] { clock.Advance(5000); });
    });
    // Should the link wait on garbage, the clock moves after ten real seconds.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &clock, [this] { clock.Advance(5000); });

    EXPECT_FALSE(link.Gonder(a, 115200, 1, 104, {}, 5000, true));
    EXPECT_EQ(link.Yanit_Komutu(), 3);
    watchdog.start(10000);
    EXPECT_TRUE(link.Gonder(a, 115200, 1, 104, {}, 5000, true));
    EXPECT_EQ(link.Yanit_Verisi(), hex("0B"));
}

} // namespace
