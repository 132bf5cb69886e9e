#include "Pty_Cifti.h"
#include "device/CommCore.h"
#include "device/CommCore_Const.h"
#include "device/Link_Clock.h"
#include "device/MDevice_Lib.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"
#include "support/Hex.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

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

// Bytes that wait in the line of A, seen through a descriptor of the test's
// own that never reads.
class Line_Watcher
{
public:
    explicit Line_Watcher(const QString& path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK))
    {}
    ~Line_Watcher()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int waiting() const
    {
        int n = 0;
        return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
    }
    const int fd;
};

TEST_F(LinkSerial, InputFromBeforeTheRequestIsDropped)
{
    // The link has the port open only during an exchange; what the device
    // sent before (here a stale reply with code 9) must not count once it is
    // in the line when the exchange starts.
    Line_Watcher line(a);
    ASSERT_GE(line.fd, 0);
    ASSERT_TRUE(send(a, 51));
    const QByteArray stale = test_device::buildFrame(1, 9, {});
    device.sendRaw(stale);
    QElapsedTimer bound;
    bound.start();
    while (line.waiting() < stale.size() && bound.elapsed() < 10000)
        QTest::qWait(1);
    ASSERT_EQ(line.waiting(), stale.size());

    EXPECT_TRUE(send(a, 51));
    EXPECT_EQ(link.Yanit_Komutu(), 0);
    EXPECT_EQ(device.received().size(), 2);
}

// The port's buffer holds 4096 bytes on the link; a reply many times that,
// in pieces, comes whole.
TEST_F(LinkSerial, AReplyLargerThanThePortsBufferComesWhole)
{
    QByteArray data;
    for (int i = 0; i < 30000; ++i)
        data += char((i * 13 + i / 256) & 0xFF);
    Reply r;
    r.data = data;
    r.chunkSize = 1000;
    device.setReply(104, r);
    // Should a byte go missing, the reply time-out passes after twenty real seconds.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &clock, [this] { clock.Advance(60000); });
    watchdog.start(20000);
    EXPECT_TRUE(send(a, 104));
    EXPECT_EQ(link.Yanit_Komutu(), 0);
    EXPECT_TRUE(link.Yanit_Verisi() == data);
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
    // The line keeps its order: a request sent meanwhile would come before
    // the next one.
    ASSERT_TRUE(send(a, 104));
    ASSERT_EQ(device.received().size(), 2);
    EXPECT_EQ(device.received()[1].command, 104);
}

// The command library on the same line, the device keeping a state.
class LibSerial : public LinkSerial
{
protected:
    void SetUp() override
    {
        LinkSerial::SetUp();
        lib.Haberlesme()->ComPort()->Acma_Araligi_MSec = 1;
    }

    // Moves the clock past the reply time-out once, as soon as the device has
    // the n-th request: that request runs out of time.
    void timeOutRequest(int n)
    {
        QObject::connect(&device, &test_device::Device::frameReceived, &clock, [this, n] {
            if (device.received().size() == n)
                QTimer::singleShot(0, &clock, [this] { clock.Advance(5000); });
        });
    }

    // Moves the clock by `msec` once the link's port has next emitted
    // `signal`, as soon as the events run after that: e.g. once the link has
    // read what comes in next (OnRxChar), or has opened the port (OnOpen).
    template <typename... Args>
    void advanceAfterNext(void (TComPort::*signal)(Args...), qint64 msec)
    {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(lib.Haberlesme()->ComPort(), signal, &clock, [this, once, msec] {
            QObject::disconnect(*once);
            QTimer::singleShot(0, &clock, [this, msec] { clock.Advance(msec); });
        });
    }

    TMDeviceLib lib{&clock};
    test_device::CommandDevice state{device};
};

// A device that answers each request, in turn, a while after it came: the
// reply to a request that ran out of time arrives once the next exchange is
// under way. Replies carry no command number, so the next request goes out
// only once the line has stayed quiet a moment after it; what came
// meanwhile is dropped.
TEST_F(LibSerial, ALateReplyIsNotTakenForTheNextRequest)
{
    state.soundLevel = 30;
    state.baud = 9600;
    device.replyDelayMs = 300;
    timeOutRequest(1);
    // Should the link wait for anything else, the clock moves after ten real seconds.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &clock, [this] { clock.Advance(60000); });

    quint32 level = 0;
    EXPECT_FALSE(lib.GetSound(a, 115200, 1, level));
    EXPECT_EQ(lib.ResponseCmd(), 3);

    // The late sound level comes in and is read while the line is watched;
    // only then does the clock move on, by the longest that watch may take.
    advanceAfterNext(&TComPort::OnRxChar, 1000);
    watchdog.start(10000);
    quint32 baud = 0;
    EXPECT_TRUE(lib.Read_Baudrate(a, 115200, 1, baud));
    EXPECT_EQ(baud, 9600u);
    EXPECT_TRUE(lib.GetSound(a, 115200, 1, level));
    EXPECT_EQ(level, 30u);
    EXPECT_EQ(device.received().size(), 3);
}

// A clock setting that has to wait for the line to go quiet after a request
// that ran out of time would carry a moment that passed meanwhile: it goes
// out only once the line is quiet, built then, and carries the moment asked
// for moved on by the wait.
TEST_F(LibSerial, AClockSettingHeldBackForAQuietLineCarriesTheMomentOfItsSending)
{
    // The sound query is never answered, so it runs out of time however
    // fast the line is: an answer there by the time the link gives up would
    // still be taken.
    constexpr quint8 kSoundQuery = 107;
    state.refuseNth(kSoundQuery, 1, -1);
    timeOutRequest(1);
    quint32 level = 0;
    EXPECT_FALSE(lib.GetSound(a, 115200, 1, level));
    EXPECT_EQ(lib.ResponseCmd(), 3);

    // The line stays quiet. The clock moves once, by the longest the link
    // watches a line for quiet, when the events first run after the port
    // opened for the setting: inside the link's wait for a quiet line, which
    // that move ends. So the setting leaves a second after the call began,
    // by the link's clock, and is built then.
    advanceAfterNext(&TComPort::OnOpen, 1000);
    const TDateTime moment = TDateTime::encode(2031, 6, 15, 12, 0, 0);
    EXPECT_TRUE(lib.Write_Time(a, 115200, 1, moment)) << "code " << int(lib.ResponseCmd());

    ASSERT_EQ(device.received().size(), 2);
    const test_device::Frame& set = device.received().at(1);
    EXPECT_EQ(set.command, 54);
    EXPECT_EQ(set.data.toHex(' ').toStdString(), "0c 00 01") << "12:00:01, a second on";
}

// A file request the device leaves unanswered runs out of its reply time of
// 30 s; the reply may still be on its way, and replies carry no request
// number. The next call drops what the line brings until it has been quiet
// a moment, for a second at most, and then waits for its own reply no longer
// than its own time-out: a sound query that the device answers at once
// takes a second at most by the link's clock. A late reply of the earlier
// request that comes while the line is watched is dropped, not taken for
// the query's; a line that never goes quiet fails the query within that
// second, with the query not sent. The clock moves on a second once the
// port is open for the query and what a case sends on the line has been
// read; a chattering line has a byte more each time the link has read one,
// 10 ms later by the clock, for 1.5 s in all. Nothing else moves the clock
// but a watchdog after ten real seconds.
TEST_F(LinkSerial, TheCallAfterAnUnansweredFileRequestWaitsASecondAtMostForAQuietLine)
{
    const auto listing = [](TMDeviceLib& lib, const QString& port) {
        TMDeviceLib::TFileList files;
        return lib.LoadFiles(port, 115200, 1, files);
    };
    const auto deletion = [](TMDeviceLib& lib, const QString& port) {
        TMDeviceLib::TFileList files;
        files.Add()->FileName = QStringLiteral("old.snd");
        return lib.DeleteFiles(port, 115200, 1, files, {});
    };
    const QByteArray lateListing = test_device::buildFrame(
        1, 0,
        QByteArray("late.snd") + QByteArray(120, '\0') + test_device::CommandDevice::le(8000, 4) +
            test_device::CommandDevice::le(1, 4) + test_device::CommandDevice::le(8000, 4));
    struct Case
    {
        const char* what;
        quint8 command;
        std::function<bool(TMDeviceLib&, const QString&)> earlier;
        // What comes on the line once the port is open for the query.
        QByteArray late;
        bool chatters = false;
    };
    const Case cases[] = {
        {"an unanswered listing", 110, listing, {}},
        {"an unanswered listing whose reply comes late", 110, listing, lateListing},
        {"an unanswered deletion", 111, deletion, {}},
        {"an unanswered deletion whose reply comes late", 111, deletion,
         test_device::buildFrame(1, 0, {})},
        {"an unanswered deletion, then a line that never goes quiet", 111, deletion, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.clearLog();
        TManualLinkClock linkClock;
        TMDeviceLib lib(&linkClock);
        TComPort* port = lib.Haberlesme()->ComPort();
        port->Acma_Araligi_MSec = 1;
        test_device::CommandDevice state{device};
        state.soundLevel = 30;
        state.refuseNth(c.command, 1, -1);
        // The case's connections end with it.
        QObject scope;
        QObject::connect(&device, &test_device::Device::frameReceived, &scope, [&] {
            if (device.received().size() == 1)
                QTimer::singleShot(0, &scope,
                                   [&] { linkClock.Advance(CommCore_Const::Dosya_Zaman_Asimi); });
        });
        EXPECT_FALSE(c.earlier(lib, a));
        EXPECT_EQ(lib.ResponseCmd(), 3);

        int chattered = 0;
        const auto moveOn = [&] {
            if (!c.chatters) {
                linkClock.Advance(1000);
                return;
            }
            if (++chattered <= 150) {
                linkClock.Advance(10);
                device.sendRaw(QByteArray(1, '\x55'));
            }
        };
        QMetaObject::Connection read;
        if (c.chatters || !c.late.isEmpty()) {
            read = QObject::connect(port, &TComPort::OnRxChar, &scope, [&] {
                if (!c.chatters)
                    QObject::disconnect(read);
                QTimer::singleShot(0, &scope, moveOn);
            });
        }
        QMetaObject::Connection opened;
        opened = QObject::connect(port, &TComPort::OnOpen, &scope, [&] {
            QObject::disconnect(opened);
            QTimer::singleShot(0, &scope, [&] {
                if (c.chatters)
                    device.sendRaw(QByteArray(1, '\x55'));
                else if (!c.late.isEmpty())
                    device.sendRaw(c.late);
                else
                    moveOn();
            });
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &scope, [&] { linkClock.Advance(60000); });
        watchdog.start(10000);

        const qint64 start = linkClock.Now_MSec();
        quint32 level = 0;
        const bool answered = lib.GetSound(a, 115200, 1, level);
        const qint64 took = linkClock.Now_MSec() - start;
        EXPECT_LE(took, CommCore_Const::Zaman_Asimi + 1000);
        if (c.chatters) {
            EXPECT_FALSE(answered);
            EXPECT_EQ(lib.ResponseCmd(), 6);
            EXPECT_EQ(device.received().size(), 1);
        } else {
            EXPECT_TRUE(answered) << "code " << int(lib.ResponseCmd());
            EXPECT_EQ(level, 30u);
            ASSERT_EQ(device.received().size(), 2);
            EXPECT_EQ(device.received()[1].command, 107);
        }
    }
}

// A serial line is one stream: a frame the link gave up on while the device
// read nothing goes on to the device whole, and ahead of the next call's
// frame, never after it nor cut into it. The device reads nothing until both
// calls have ended; the link's clock moves only while the link waits.
TEST(LinkSerialLeft, AFrameGivenUpOnReachesTheDeviceWholeAndBeforeTheNext)
{
    Pty_Cifti line;
    ASSERT_TRUE(line.ok());
    TManualLinkClock clock;
    TAHaberlesme link(nullptr, &clock);
    link.ComPort()->Acma_Araligi_MSec = 1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &clock, [&] {
        if (link.Dongu_Icinde)
            clock.Advance(100);
    });
    tick.start(1);
    const QByteArray chunk(8000, 'x');
    EXPECT_FALSE(
        link.Gonder(line.a, 115200, 1, 156, chunk, CommCore_Const::Dosya_Zaman_Asimi, true));
    EXPECT_EQ(link.Yanit_Komutu(), 3);
    EXPECT_FALSE(link.Gonder(line.a, 115200, 1, 51, {}, 5000, true));
    const QByteArray first = test_device::buildFrame(1, 156, chunk);
    const QByteArray next = test_device::buildFrame(1, 51, {});
    const QByteArray got = line.oku(int(first.size() + next.size()));
    EXPECT_EQ(got.size(), first.size() + next.size());
    EXPECT_TRUE(got == first + next)
        << "the device read something else than the two frames in turn";
}

} // namespace
