#include "LinkClose.h"
#include "device/CommCore.h"
#include "device/CommCore_Const.h"
#include "device/Komut_Tablosu.h"
#include "device/Link_Clock.h"
#include "device/MyTCPClient.h"
#include "device_sim/TestDevice.h"
#include "support/Hex.h"
#include "support/Loopback.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using test_device::Reply;

constexpr int kTimeout = 5000;

// The link against a test device on loopback. The link's clock stands still
// unless a test moves it, so time-outs happen exactly when a test says so.
class LinkTcp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.listenTcp());
        port = device.tcpPort();
    }

    bool send(quint8 command, const QByteArray& data = {}, bool keepData = true,
              int timeout = kTimeout, bool close = false)
    {
        return link.Gonder(QStringLiteral("127.0.0.1"), port, 1, command, data, timeout, keepData,
                           close);
    }

    // Moves the clock past the reply time-out once the link has taken in what
    // the device sent, as a device that stops sending would.
    void timeOutAfterEachRead(qint64 step = kTimeout)
    {
        QObject::connect(link.Network(), &TMyTCPClient::OnReceive, &clock, [this, step] {
            QTimer::singleShot(0, &clock, [this, step] { clock.Advance(step); });
        });
    }

    void timeOutNow()
    {
        QTimer::singleShot(0, &clock, [this] { clock.Advance(kTimeout); });
    }

    // Moves the clock past the time-out if a wait is still running after ten
    // real seconds, so a link that waits for its time-out fails the test
    // instead of hanging it.
    std::unique_ptr<QTimer> watchdog(int timeout = kTimeout)
    {
        auto t = std::make_unique<QTimer>();
        t->setSingleShot(true);
        QObject::connect(t.get(), &QTimer::timeout, &clock,
                         [this, timeout] { clock.Advance(timeout); });
        t->start(10000);
        return t;
    }

    // Moves the clock `step` ms at a time while the link waits, once the
    // device has read what came: a call's time shows on the clock whatever
    // the machine's speed.
    std::unique_ptr<QTimer> clockWhileTheLinkWaits(qint64 step)
    {
        auto t = std::make_unique<QTimer>();
        QObject::connect(t.get(), &QTimer::timeout, &clock, [this, step] {
            device.readPending();
            if (link.Dongu_Icinde)
                clock.Advance(step);
        });
        t->start(1);
        return t;
    }

    TManualLinkClock clock;
    TAHaberlesme link{nullptr, &clock};
    test_device::Device device;
    quint16 port = 0;
};

TEST_F(LinkTcp, SendsTheFrameAndKeepsTheReplyData)
{
    Reply r;
    r.data = hex("11 22 33");
    device.setReply(104, r);

    EXPECT_TRUE(send(51));
    EXPECT_EQ(link.Yanit_Komutu(), 0);
    EXPECT_TRUE(link.Yanit_Verisi().isEmpty());

    EXPECT_TRUE(send(104));
    EXPECT_EQ(link.Yanit_Verisi(), hex("11 22 33"));
    EXPECT_TRUE(send(104, {}, false));
    EXPECT_TRUE(link.Yanit_Verisi().isEmpty());

    ASSERT_EQ(device.received().size(), 3);
    EXPECT_EQ(device.received()[0].raw, hex("05 13 00 00 00 0C 00 00 00 01 33 58"));
    EXPECT_FALSE(link.Mesgul);
}

struct ReplyCase
{
    const char* name;
    QByteArray bytes; // what the device sends
    bool timesOut;    // the frame never completes: the clock has to run out
    bool result;
    quint8 code;
    QByteArray data;
};

class LinkReplies : public LinkTcp, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(LinkReplies, EvaluatesWhatArrives)
{
    const ReplyCase c = GetParam();
    Reply r;
    r.raw = c.bytes;
    device.setReply(104, r);
    if (c.timesOut)
        timeOutAfterEachRead();
    if (c.bytes.isEmpty())
        QObject::connect(&device, &test_device::Device::frameReceived, &clock,
                         [this] { timeOutNow(); });

    EXPECT_EQ(send(104), c.result) << c.name;
    EXPECT_EQ(link.Yanit_Komutu(), c.code) << c.name;
    EXPECT_EQ(link.Yanit_Verisi().toHex(' ').toStdString(), c.data.toHex(' ').toStdString())
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LinkReplies,
    ::testing::Values(
        ReplyCase{"done", test_device::buildFrame(1, 0, {}), false, true, 0, {}},
        ReplyCase{"with data", test_device::buildFrame(1, 0, hex("AA BB")), false, true, 0,
                  hex("AA BB")},
        ReplyCase{"device refuses", test_device::buildFrame(1, 7, hex("01")), false, true, 7,
                  hex("01")},
        ReplyCase{"wrong sum", hex("05 13 00 00 00 0D 00 00 00 01 00 AA 00"), false, true, 6, {}},
        ReplyCase{"bytes behind the frame",
                  test_device::buildFrame(1, 0, {}) + hex("01"),
                  false,
                  true,
                  6,
                  {}},
        ReplyCase{"nothing", {}, true, false, 3, {}},
        ReplyCase{"cut short", hex("05 13 00 00 00 0C 00 00 00 01 00"), true, false, 3, {}},
        ReplyCase{
            "zero length field", hex("05 13 00 00 00 00 00 00 00 01 00 19"), true, false, 0, {}},
        ReplyCase{"eleven of eleven", hex("05 13 00 00 00 0B 00 00 00 01 00"), false, true, 8, {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The test device's scripted faults, as the link sees them.
TEST_F(LinkTcp, ScriptedFaultsOfTheDevice)
{
    struct
    {
        const char* name;
        Reply reply;
        bool timesOut;
        bool result;
        quint8 code;
    } cases[] = {
        {"wrong sum", Reply{.data = hex("01 02"), .wrongChecksum = true}, false, true, 6},
        {"trailing byte", Reply{.trailing = hex("00")}, false, true, 6},
        // Times out with a whole, well-summed frame in hand: its code counts, the result not.
        {"longer length announced", Reply{.lengthField = 40}, true, false, 0},
        {"refusal code", Reply{.code = 4}, false, true, 4},
    };
    for (const auto& c : cases) {
        device.queueReply(104, c.reply);
        QMetaObject::Connection stall;
        if (c.timesOut)
            stall = QObject::connect(link.Network(), &TMyTCPClient::OnReceive, &clock, [this] {
                QTimer::singleShot(0, &clock, [this] { clock.Advance(kTimeout); });
            });
        EXPECT_EQ(send(104), c.result) << c.name;
        EXPECT_EQ(link.Yanit_Komutu(), c.code) << c.name;
        QObject::disconnect(stall);
    }
}

TEST_F(LinkTcp, GarbageAheadOfTheReplyIsNotTrusted)
{
    Reply r;
    r.garbageBefore = hex("00 FF");
    device.setReply(104, r);
    timeOutAfterEachRead();
    // The buffer does not start with the frame: the length field is read from
    // the noise, and the sum over it all fails.
    EXPECT_FALSE(send(104));
    EXPECT_EQ(link.Yanit_Komutu(), 6);
}

TEST_F(LinkTcp, SplitReplyIsCollected)
{
    Reply r;
    r.data = QByteArray(280, char(0x5A));
    r.chunkSize = 7;
    r.chunkDelayMs = 1;
    device.setReply(110, r);
    EXPECT_TRUE(send(110));
    EXPECT_EQ(link.Yanit_Verisi(), QByteArray(280, char(0x5A)));
}

TEST_F(LinkTcp, TricklingReplyRestartsTheTimeOut)
{
    Reply r;
    r.chunkSize = 1;
    r.chunkDelayMs = 2;
    device.setReply(51, r);
    // Each byte comes 4 s after the one before: 48 s in all, never 5 s of silence.
    timeOutAfterEachRead(4000);
    EXPECT_TRUE(send(51));
    EXPECT_EQ(link.Yanit_Komutu(), 0);
    EXPECT_GE(clock.Now_MSec(), 40000);
}

TEST_F(LinkTcp, EndlessTrickleEndsAtTheOverallDeadline)
{
    Reply r;
    // Announces 1000 bytes and keeps sending one now and then for ever.
    r.raw = hex("05 13 00 00 03 E8") + QByteArray(994, char(0x01));
    r.chunkSize = 1;
    r.chunkDelayMs = 1;
    device.setReply(51, r);
    timeOutAfterEachRead(4000);
    EXPECT_FALSE(send(51));
    EXPECT_LT(clock.Now_MSec(), CommCore_Const::Toplam_Bekleme_Alt_Siniri + 8000);
    EXPECT_GE(clock.Now_MSec(), CommCore_Const::Toplam_Bekleme_Alt_Siniri);
}

TEST_F(LinkTcp, HugeAnnouncedLengthFailsAtOnce)
{
    Reply r;
    r.raw = hex("05 13 FF FF FF FF 00 00 00 01 00 00 00");
    device.setReply(51, r);
    EXPECT_FALSE(send(51));
    EXPECT_EQ(link.Yanit_Komutu(), 6);
    EXPECT_EQ(clock.Now_MSec(), 0);
}

// After a time-out the reply may still come, also after the next request
// went out; on the same connection it would pass for that request's reply.
TEST_F(LinkTcp, LateReplyNeverPassesForTheNextOne)
{
    Reply late;
    late.data = hex("0A");
    late.delayMs = 100;
    device.queueReply(104, late);
    Reply fresh;
    fresh.data = hex("0B");
    fresh.delayMs = 400;
    device.setReply(104, fresh);

    // The first request times out as soon as the device has it.
    QObject::connect(&device, &test_device::Device::frameReceived, &clock, [this] {
        if (device.received().size() == 1)
            timeOutNow();
    });
    EXPECT_FALSE(send(104));
    EXPECT_EQ(link.Yanit_Komutu(), 3);

    // The late answer (after 100 ms) comes before the next one's (400 ms).
    EXPECT_TRUE(send(104));
    EXPECT_EQ(link.Yanit_Verisi(), hex("0B"));
    EXPECT_EQ(device.connectionsAccepted(), 2);
}

TEST_F(LinkTcp, ReusesTheConnectionAndReconnectsWhenTheAddressChanges)
{
    test_device::Device other;
    ASSERT_TRUE(other.listenTcp());

    EXPECT_TRUE(send(51));
    EXPECT_TRUE(send(51));
    EXPECT_EQ(device.connectionsAccepted(), 1);

    EXPECT_TRUE(
        link.Gonder(QStringLiteral("127.0.0.1"), other.tcpPort(), 1, 51, {}, kTimeout, true));
    EXPECT_EQ(other.connectionsAccepted(), 1);
    EXPECT_TRUE(send(51));
    EXPECT_EQ(device.connectionsAccepted(), 2);
}

TEST_F(LinkTcp, ReconnectsAfterTheDeviceClosedTheConnection)
{
    Reply once;
    once.closeAfter = true;
    device.queueReply(51, once);
    EXPECT_TRUE(send(51));
    // Let the close reach us, as it would between two operator actions.
    QSignalSpy gone(link.Network(), &TMyTCPClient::OnDisconnect);
    gone.wait(2000);

    EXPECT_TRUE(send(51));
    EXPECT_EQ(device.connectionsAccepted(), 2);
    EXPECT_EQ(device.received().size(), 2);
}

TEST_F(LinkTcp, ReconnectsWhenTheCloseHasNotBeenSeenYet)
{
    Reply once;
    once.closeAfter = true;
    device.queueReply(51, once);
    EXPECT_TRUE(send(51));
    QThread::msleep(30); // the close is on the wire, no event has told the link

    EXPECT_TRUE(send(51));
    EXPECT_EQ(device.received().size(), 2);
}

TEST_F(LinkTcp, FrameThatWentOutIsNotSentAgain)
{
    // The device takes the frame and drops the connection; reconnecting inside
    // the wait fails once, and then the device is back. Sending the file block
    // again would write it twice into the device's file.
    Reply drop;
    drop.closeConnection = true;
    device.setReply(157, drop);
    QObject::connect(&device, &test_device::Device::frameReceived, &clock, [this] {
        device.stopListening();
        if (device.received().size() > 1)
            timeOutNow();
    });
    QObject::connect(link.Network(), &TMyTCPClient::Socket_Changed, &clock,
                     [this] { device.listenTcp(QHostAddress::LocalHost, port); });

    EXPECT_FALSE(send(157, QByteArray(8000, 'x')));
    EXPECT_EQ(device.received().size(), 1);
    EXPECT_EQ(link.Yanit_Komutu(), 8);
}

// A connection that drops before any reply byte came ends the wait at once,
// whatever its time-out: no reply can come on it, nor on a new one. The
// clock stands still, so only the drop can end the wait (a watchdog moves
// the clock should the link wait for it).
TEST_F(LinkTcp, DropDuringTheWaitEndsItAtOnce)
{
    Reply drop;
    drop.closeConnection = true;
    device.setReply(157, drop);
    for (const int timeout : {kTimeout, CommCore_Const::Dosya_Zaman_Asimi}) {
        device.clearLog();
        const auto guard = watchdog(timeout);
        const qint64 start = clock.Now_MSec();
        EXPECT_FALSE(send(157, QByteArray(8000, 'x'), true, timeout)) << timeout;
        EXPECT_EQ(clock.Now_MSec(), start) << "the wait ran into its time-out of " << timeout;
        EXPECT_EQ(link.Yanit_Komutu(), 8);
        // The frame went out on a connection made for it: it is not sent again.
        EXPECT_EQ(device.received().size(), 1);
    }
}

QByteArray numbered(int i)
{
    return QByteArray(1, char(i >> 8)) + QByteArray(1, char(i & 0xFF));
}

// A device that closes its connection after every reply. When it closes at
// once, the close is there before the next frame goes: the link looks before
// it writes, connects anew, and every command goes through, whatever its
// kind. When it closes a while later, reading nothing meanwhile, the next
// frame meets the closing connection and is never read: a query or a
// repeat-safe change goes once more on a new connection; any other command
// fails with the reason and is not sent again, as the link cannot tell
// whether the device took it. From then on such a command goes on a
// connection of its own, so only the first fails. No wait runs into its
// time-out.
TEST_F(LinkTcp, DeviceThatClosesAfterEveryReply)
{
    struct Case
    {
        const char* what;
        int closeDelayMs;
        quint8 command; // 58 asks for the name, 104 resumes playback, 161 moves on
        int mostFailures;
    };
    device.closeAfterEveryReply = true;
    device.echo = true;
    const auto guard = watchdog();
    for (const Case& c :
         {Case{"at once, queries", 0, 58, 0}, Case{"at once, changing commands", 0, 161, 0},
          Case{"later, queries", 10, 58, 0}, Case{"later, repeat-safe changes", 10, 104, 0},
          Case{"later, other changes", 10, 161, 1}}) {
        SCOPED_TRACE(c.what);
        device.closeDelayMs = c.closeDelayMs;
        device.clearLog();
        link.Network()->Disconnect();
        int failures = 0;
        for (int i = 0; i < 100; ++i) {
            // Ten real seconds for each exchange, however slow the machine is.
            guard->start();
            if (send(c.command, numbered(i))) {
                EXPECT_EQ(link.Yanit_Komutu(), 0) << i;
                EXPECT_EQ(link.Yanit_Verisi(), numbered(i)) << i;
                continue;
            }
            ++failures;
            EXPECT_EQ(link.Yanit_Komutu(), 8) << i;
        }
        EXPECT_LE(failures, c.mostFailures);
        QList<QByteArray> got;
        for (const auto& f : device.received())
            got.append(f.data);
        const QSet<QByteArray> distinct(got.cbegin(), got.cend());
        EXPECT_EQ(distinct.size(), got.size()) << "a frame reached the device twice";
        if (c.mostFailures == 0) {
            EXPECT_EQ(got.size(), 100);
        }
    }
    EXPECT_EQ(clock.Now_MSec(), 0);
}

// A refused connect sent nothing and is tried again after short pauses, but
// only for about a second (a device that re-listens does so within
// milliseconds; one that refuses longer is not there): then it fails with
// code 5. The clock moves in steps of 10 ms, so the link ends within a step.
TEST_F(LinkTcp, ConnectRefusedForASecondFailsWithCode5)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();

    constexpr qint64 kStep = 10;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &clock, [this] { clock.Advance(kStep); });
    tick.start(1);
    EXPECT_FALSE(link.Gonder(QStringLiteral("127.0.0.1"), closed, 1, 51, {}, kTimeout, true));
    const qint64 ended = clock.Now_MSec();
    EXPECT_EQ(link.Yanit_Komutu(), 5);
    EXPECT_GE(ended, 1000);
    EXPECT_LE(ended, 1000 + kStep);
    EXPECT_FALSE(link.Mesgul);
}

TEST_F(LinkTcp, NoWaitLeavesThePreviousCode)
{
    device.setReply(51, Reply{.code = 9});
    EXPECT_TRUE(send(51));
    EXPECT_EQ(link.Yanit_Komutu(), 9);
    Reply silent;
    silent.silent = true;
    device.setReply(102, silent);
    EXPECT_TRUE(send(102, {}, true, 0));
    EXPECT_EQ(link.Yanit_Komutu(), 9);
}

TEST_F(LinkTcp, BusyWhileWaitingAndRefusesASecondExchange)
{
    Reply slow;
    slow.delayMs = 50;
    device.setReply(51, slow);
    bool busyInside = false;
    bool nestedResult = true;
    QTimer::singleShot(0, &clock, [&] {
        busyInside = link.Mesgul;
        nestedResult = send(52);
    });
    EXPECT_TRUE(send(51));
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(nestedResult);
    EXPECT_FALSE(link.Mesgul);
    ASSERT_EQ(device.received().size(), 1);
    EXPECT_EQ(device.received()[0].command, 51);
}

TEST_F(LinkTcp, StopRequestFromAnotherThreadEndsTheWait)
{
    Reply silent;
    silent.silent = true;
    device.setReply(51, silent);
    std::unique_ptr<QThread> stopper;
    QObject::connect(&device, &test_device::Device::frameReceived, &clock, [&] {
        stopper.reset(QThread::create([&] { link.Dur = true; }));
        stopper->start();
    });
    EXPECT_FALSE(send(51));
    EXPECT_EQ(link.Yanit_Komutu(), 8);
    EXPECT_FALSE(link.Dur);
    stopper->wait();
}

// A stop that ended a reply wait leaves the device's answer on its way: the
// connection is dropped, so that the answer never passes for the next
// request's, and the next request goes on a new one.
TEST_F(LinkTcp, ConnectionWhoseWaitAStopEndedIsDropped)
{
    Reply silent;
    silent.silent = true;
    device.setReply(161, silent);
    const auto stop = QObject::connect(&device, &test_device::Device::frameReceived, &clock,
                                       [this] { link.Dur = true; });
    EXPECT_FALSE(send(161));
    QObject::disconnect(stop);
    EXPECT_FALSE(link.Network()->Connected());
    EXPECT_TRUE(send(51));
    EXPECT_EQ(device.connectionsAccepted(), 2);
}

// An event inside the wait opens a message box, which holds the wait while
// the reply comes in and until the reply time-out has passed. The reply is
// there when the wait looks again: it is taken, not reported as missing.
TEST_F(LinkTcp, AWaitHeldUpPastItsTimeTakesTheReplyThatCame)
{
    QObject::connect(
        &device, &test_device::Device::replySent, &clock,
        [this] {
            QTcpSocket* socket = link.Network()->TCP_Client();
            QEventLoop box;
            QObject::connect(socket, &QTcpSocket::readyRead, &box, &QEventLoop::quit);
            QTimer::singleShot(10000, &box, &QEventLoop::quit);
            if (socket->bytesAvailable() == 0)
                box.exec();
            clock.Advance(kTimeout);
        },
        Qt::SingleShotConnection);
    EXPECT_TRUE(send(51)) << "code " << int(link.Yanit_Komutu());
    EXPECT_EQ(link.Yanit_Komutu(), 0);
}

// Answers a test device gives when the link's clock reaches their time, each
// on the connection its request came on.
class DueAnswers
{
public:
    explicit DueAnswers(TManualLinkClock& clock) : FClock(clock)
    {
        QObject::connect(&clock, &TLinkClock::Moved, &FContext, [this] { run(); });
    }
    // A reply that the device sends `ms` after it read the request; with
    // `restMs`, its first six bytes then and the rest `restMs` after them.
    Reply after(qint64 ms, const QByteArray& data = {}, qint64 restMs = 0)
    {
        Reply r;
        r.deferred = [this, ms, data, restMs](std::function<void(const Reply&)> answer) {
            const qint64 now = FClock.Now_MSec();
            if (restMs <= 0) {
                FDue.append({now + ms, [answer, data] { answer(Reply{.data = data}); }});
                return;
            }
            const QByteArray whole = test_device::buildFrame(1, 0, data);
            FDue.append({now + ms, [answer, whole] { answer(Reply{.raw = whole.left(6)}); }});
            FDue.append(
                {now + ms + restMs, [answer, whole] { answer(Reply{.raw = whole.mid(6)}); }});
        };
        return r;
    }

private:
    void run()
    {
        for (qsizetype i = 0; i < FDue.size();) {
            if (FDue[i].first > FClock.Now_MSec()) {
                ++i;
                continue;
            }
            const auto answer = FDue.takeAt(i).second;
            answer();
        }
    }

    TManualLinkClock& FClock;
    QObject FContext;
    QList<std::pair<qint64, std::function<void()>>> FDue;
};

// Every frame's reply time counts from its own sending and restarts with
// each byte, wherever the frame went; a query or a repeat-safe change that
// goes unanswered where the link tests its connection goes again on a new
// connection with what is left of its reply time, while its first copy's
// connection is still listened to. So a reply within the reply time is
// taken at every spot, a query nobody answers ends within its reply time,
// and a changing command after a presence check nobody answered within the
// check's wait and its own reply time. The device answers its first request
// after `firstMs` of the link's clock, every frame of `second` `secondMs`
// after it read it, on its connection (never, at -1), and presence checks
// at once unless `checkSilent`. Before the timed request the link is taught
// what makes it go where the link tests the connection (`spot`). The clock
// stands still but while the link waits, and then moves on 100 ms at a
// time, so the time a call took shows on it whatever the machine's speed.
enum class TestSpot
{
    // The third request on a connection that has answered a second one: no test.
    ProvenConnection,
    // The second request on a connection before any connection answered one.
    SecondOnAConnection,
    // Where one connection ended after its second reply.
    SupposedLimit,
    // Where two connections ended after their second reply: the re-test of the habit.
    HabitRetest,
    // Half the idle time after which one connection ended (a restart while idle).
    SupposedIdleClose
};

struct CallTimeCase
{
    const char* name;
    quint8 first;
    int firstMs;
    quint8 second;
    int timeout;
    int secondMs;
    bool result;
    bool checkSilent = false;
    TestSpot spot = TestSpot::SecondOnAConnection;
    // The longest the call may take; its reply time when 0.
    int mostMs = 0;
    // > 0: the device sends the first six bytes of its answer after `secondMs`
    // and the rest this long after them.
    int restMs = 0;

    friend void PrintTo(const CallTimeCase& c, std::ostream* os) { *os << c.name; }
};

class LinkCallTime : public LinkTcp, public ::testing::WithParamInterface<CallTimeCase>
{
};

TEST_P(LinkCallTime, AReplyWithinTheReplyTimeIsTakenAndNoCallWaitsPastIt)
{
    const CallTimeCase c = GetParam();
    constexpr qint64 kStep = 100;
    DueAnswers due(clock);
    // The frames, counted from 1, after whose answer the device closes the connection.
    const QList<int> closeAfter = c.spot == TestSpot::SupposedLimit ? QList<int>{2}
                                  : c.spot == TestSpot::HabitRetest ? QList<int>{2, 4}
                                                                    : QList<int>{};
    int frames = 0;
    bool timed = false;
    device.setResponder([&](const test_device::Frame& f) -> std::optional<Reply> {
        Reply r;
        r.closeAfter = closeAfter.contains(++frames);
        if (timed && f.command == c.second) {
            if (c.secondMs < 0) {
                r.silent = true;
                return r;
            }
            r = due.after(c.secondMs, {}, c.restMs);
            return r;
        }
        if (f.command == c.first && frames == 1) {
            r.onChunkSent = [&, ms = c.firstMs](int) { clock.Advance(ms); };
            return r;
        }
        if (f.command == 51 && c.checkSilent)
            r.silent = true;
        return r;
    });
    const auto tick = clockWhileTheLinkWaits(kStep);

    ASSERT_TRUE(send(c.first)) << "code " << int(link.Yanit_Komutu());
    // The link is taught with queries (59) answered at once.
    const auto closeSeen = [this] { return link_close::seen(*link.Network()); };
    switch (c.spot) {
    case TestSpot::ProvenConnection:
        ASSERT_TRUE(send(59));
        break;
    case TestSpot::SecondOnAConnection:
        break;
    case TestSpot::SupposedLimit:
        ASSERT_TRUE(send(59));
        ASSERT_TRUE(closeSeen());
        ASSERT_TRUE(send(59));
        ASSERT_TRUE(send(59));
        break;
    case TestSpot::HabitRetest:
        for (int connection = 0; connection < 2; ++connection) {
            ASSERT_TRUE(send(59));
            ASSERT_TRUE(closeSeen());
            ASSERT_TRUE(send(59));
        }
        ASSERT_TRUE(send(59));
        clock.Advance(5000);
        break;
    case TestSpot::SupposedIdleClose:
        ASSERT_TRUE(send(59));
        clock.Advance(1000);
        device.closeConnections();
        ASSERT_TRUE(closeSeen());
        ASSERT_TRUE(send(59));
        clock.Advance(600);
        break;
    }
    timed = true;
    const qsizetype before = device.received().size();
    const qint64 start = clock.Now_MSec();
    EXPECT_EQ(send(c.second, {}, true, c.timeout), c.result) << "code " << int(link.Yanit_Komutu());
    const qint64 took = clock.Now_MSec() - start;
    EXPECT_LE(took, (c.mostMs > 0 ? c.mostMs : c.timeout) + kStep);
    if (!c.result) {
        EXPECT_GE(took, c.timeout);
    } else {
        EXPECT_EQ(link.Yanit_Komutu(), 0);
    }
    int copies = 0;
    for (qsizetype i = before; i < device.received().size(); ++i)
        copies += device.received()[i].command == c.second;
    // Only a frame that goes again harmlessly goes twice.
    EXPECT_LE(copies, Komut_Tablosu::Tekrarlanabilir(c.second) ? 2 : 1);
}

// After a presence check nobody answered, the device ends the check's connection once it reads
// the link's half-close of it, a step or two of the clock after the step behind the check left:
// that end is a sign of life, which restarts the step's reply time once.
constexpr int kCheckEndMs = 200;

CallTimeCase late(const char* name, TestSpot spot, int secondMs)
{
    return CallTimeCase{name, 107, 300, 58, kTimeout, secondMs, secondMs < kTimeout, false, spot};
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LinkCallTime,
    ::testing::Values(
        CallTimeCase{"QueryNeverAnsweredAfterASlowQuery", 107, 700, 58, kTimeout, -1, false},
        CallTimeCase{"ListingNeverAnsweredAfterASlowQuery", 107, 700, 110,
                     CommCore_Const::Dosya_Zaman_Asimi, -1, false},
        CallTimeCase{"QueryAnsweredPastItsTimeAfterACheck", 51, 300, 58, kTimeout, 6000, false},
        CallTimeCase{"QueryAnsweredWithinItsTime", 107, 700, 58, kTimeout, 4000, true},
        // The first reply takes 330 ms on the link's clock (the device's 230 and one step):
        // the test waits 2.64 s, and the first copy's answer at 3 s is taken.
        CallTimeCase{"QueryAnsweredAfter3sBehindA330msOne", 107, 230, 58, kTimeout, 3000, true},
        CallTimeCase{"SoundLevelAnsweredAfter3s", 107, 230, 106, kTimeout, 3000, true},
        CallTimeCase{"SoundLevelAnsweredAfter4_9s", 107, 300, 106, kTimeout, 4900, true},
        CallTimeCase{"ListingAnsweredAfter28s", 107, 300, 110, CommCore_Const::Dosya_Zaman_Asimi,
                     28000, true},
        // The step goes on a new connection after the check's 2.5 s, with its whole reply time.
        CallTimeCase{"StepNeverAnsweredAfterAnUnansweredCheck", 107, 700, 161, kTimeout, -1, false,
                     true, TestSpot::SecondOnAConnection, 2500 + kTimeout + kCheckEndMs},
        CallTimeCase{"StepAnsweredAfterAnUnansweredCheck", 107, 700, 161, kTimeout, 1000, true,
                     true},
        CallTimeCase{"StepAnsweredAfter4_9sAfterAnUnansweredCheck", 107, 700, 161, kTimeout, 4900,
                     true, true, TestSpot::SecondOnAConnection, 2500 + kTimeout},
        CallTimeCase{"QueryNeverAnsweredWhereALimitIsSupposed", 107, 700, 58, kTimeout, -1, false,
                     false, TestSpot::SupposedLimit},
        CallTimeCase{"QueryNeverAnsweredAtTheRetestOfALimit", 107, 700, 58, kTimeout, -1, false,
                     false, TestSpot::HabitRetest},
        CallTimeCase{"QueryNeverAnsweredWhereAnIdleCloseIsSupposed", 107, 700, 58, kTimeout, -1,
                     false, false, TestSpot::SupposedIdleClose},
        CallTimeCase{"StepNeverAnsweredWhereAnIdleCloseIsSupposed", 107, 700, 161, kTimeout, -1,
                     false, true, TestSpot::SupposedIdleClose, 2500 + kTimeout + kCheckEndMs},
        late("ProvenConnection4_9s", TestSpot::ProvenConnection, 4900),
        late("ProvenConnection5_1s", TestSpot::ProvenConnection, 5100),
        late("SecondOnAConnection4_9s", TestSpot::SecondOnAConnection, 4900),
        late("SecondOnAConnection5_1s", TestSpot::SecondOnAConnection, 5100),
        late("SupposedLimit4_9s", TestSpot::SupposedLimit, 4900),
        late("SupposedLimit5_1s", TestSpot::SupposedLimit, 5100),
        late("HabitRetest4_9s", TestSpot::HabitRetest, 4900),
        late("HabitRetest5_1s", TestSpot::HabitRetest, 5100),
        late("SupposedIdleClose4_9s", TestSpot::SupposedIdleClose, 4900),
        late("SupposedIdleClose5_1s", TestSpot::SupposedIdleClose, 5100),
        // Each byte gives the reply its whole time again: a reply whose rest comes 4.9 s
        // after its first bytes is taken, on a kept connection, on a first copy's
        // connection while the second copy waits, and behind an unanswered check.
        CallTimeCase{"InTwoPartsOnAProvenConnection", 107, 300, 58, kTimeout, 2000, true, false,
                     TestSpot::ProvenConnection, 2000 + 4900, 4900},
        CallTimeCase{"InTwoPartsAfterTheTestWait", 107, 300, 58, kTimeout, 3500, true, false,
                     TestSpot::SecondOnAConnection, 3500 + 4900, 4900},
        CallTimeCase{"StepInTwoPartsAfterAnUnansweredCheck", 107, 700, 161, kTimeout, 1000, true,
                     true, TestSpot::SecondOnAConnection, 2500 + 1000 + 4900, 4900},
        CallTimeCase{"InTwoPartsWithTheRest5_1sLater", 107, 300, 58, kTimeout, 2000, false, false,
                     TestSpot::ProvenConnection, 2000 + kTimeout, 5100}),
    [](const ::testing::TestParamInfo<CallTimeCase>& info) { return info.param.name; });

// A device that takes 2.6 to 4 s for every reply, presence checks among
// them, loses no call from a fresh link on: the first playback step, which
// has a check go first, goes on a new connection when the check is not
// answered in half its reply time, and has its whole reply time there. No
// step is carried out twice.
TEST_F(LinkTcp, ASlowDeviceThatAnswersEverythingInTimeLosesNoCall)
{
    constexpr qint64 kStep = 100;
    DueAnswers due(clock);
    int answers = 0;
    device.setResponder([&](const test_device::Frame& f) -> std::optional<Reply> {
        return due.after(2600 + (answers++ * 700) % 1500,
                         f.command == 107 ? hex("00 00 00 2A") : QByteArray());
    });
    const auto tick = clockWhileTheLinkWaits(kStep);
    const quint8 calls[] = {107, 161, 106, 58, 161, 101, 59, 161, 106, 161};
    int steps = 0;
    for (const quint8 command : calls) {
        EXPECT_TRUE(send(command) && link.Yanit_Komutu() == 0)
            << int(command) << ", code " << int(link.Yanit_Komutu());
        steps += command == 161;
    }
    int stepsRead = 0;
    for (const auto& f : device.received())
        stepsRead += f.command == 161;
    EXPECT_EQ(stepsRead, steps);
}

TEST_F(LinkTcp, CloseFlagDisconnectsAfterTheExchange)
{
    EXPECT_TRUE(send(51, {}, true, kTimeout, true));
    EXPECT_FALSE(link.Network()->Connected());
    EXPECT_TRUE(send(51));
    EXPECT_EQ(device.connectionsAccepted(), 2);
}

TEST_F(LinkTcp, StopExchangeSucceedsOnTheStoppedText)
{
    Reply r;
    r.raw = QByteArray("\x01\x02STOPPED_PROCESS");
    device.setReply(0, r);
    EXPECT_TRUE(link.Gonder_For_Stop_Process(QStringLiteral("127.0.0.1"), port, 1, 0,
                                             QByteArray("STOPPED_PROCESS"), kTimeout, true));
    ASSERT_EQ(device.received().size(), 1);
    EXPECT_EQ(device.received()[0].data, QByteArray("STOPPED_PROCESS"));
}

TEST_F(LinkTcp, AcknowledgeGoesOutOnlyOnAnOpenConnection)
{
    EXPECT_FALSE(link.Cmd_Tamam_Gonder(QStringLiteral("127.0.0.1"), 3));
    EXPECT_TRUE(send(51));
    EXPECT_TRUE(link.Cmd_Tamam_Gonder(QStringLiteral("127.0.0.1"), 3));
    QSignalSpy got(&device, &test_device::Device::frameReceived);
    ASSERT_TRUE(got.wait(2000));
    EXPECT_EQ(device.received().back().raw, hex("05 13 00 00 00 0C 00 00 00 03 00 27"));
}

TEST_F(LinkTcp, SendThroughAGivenClientWaitsForAWholeFrame)
{
    ASSERT_TRUE(send(51));
    Reply r;
    r.data = QByteArray(100, 'd');
    r.chunkSize = 10;
    device.setReply(104, r);
    EXPECT_TRUE(
        link.Gonder_Network(link.Network(), TAHaberlesme::Paket_Hazirla(1, 104, {}), kTimeout));
    EXPECT_EQ(link.Network()->All_Buffer, test_device::buildFrame(1, 0, QByteArray(100, 'd')));

    TMyTCPClient unconnected;
    EXPECT_FALSE(
        link.Gonder_Network(&unconnected, TAHaberlesme::Paket_Hazirla(1, 51, {}), kTimeout));
}

TEST(LinkThread, WorksOnAThreadThatNeverRanAnEventLoop)
{
    QThread deviceThread;
    deviceThread.start();
    auto* device = new test_device::Device;
    device->moveToThread(&deviceThread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        device, [&] { port = device->listenTcp() ? device->tcpPort() : 0; },
        Qt::BlockingQueuedConnection);
    ASSERT_NE(port, 0);

    bool result = false;
    std::thread worker([&] {
        TAHaberlesme link;
        result = link.Gonder(QStringLiteral("127.0.0.1"), port, 1, 51, {}, kTimeout, true);
    });
    worker.join();
    EXPECT_TRUE(result);

    QMetaObject::invokeMethod(
        device, [device] { delete device; }, Qt::BlockingQueuedConnection);
    deviceThread.quit();
    deviceThread.wait();
}

TEST(LinkConnect, ConnectThatNeverCompletesIsBounded)
{
    const test_support::UnansweredConnects unanswered;
    const quint16 port = unanswered.port();
    ASSERT_NE(port, 0);

    const int saved = CommCore_Const::Zaman_Asimi;
    CommCore_Const::Zaman_Asimi = 200;
    const auto restore = qScopeGuard([saved] { CommCore_Const::Zaman_Asimi = saved; });
    TAHaberlesme link;
    // A device that let one connect run out of time is not asked with a second: that would
    // only double the operator's wait. Every connect begins on a socket of its own.
    int connects = 0;
    QObject::connect(link.Network(), &TMyTCPClient::Socket_Changed, [&connects] { ++connects; });
    EXPECT_FALSE(link.Gonder(QStringLiteral("127.0.0.1"), port, 1, 51, {}, kTimeout, true));
    EXPECT_EQ(link.Yanit_Komutu(), 5);
    EXPECT_FALSE(link.Network()->Connected());
    EXPECT_EQ(connects, 1);
}

// A stop request ends a connect that waits for a device that never answers
// it, at once, with the stop's code, and no connect is begun after it.
TEST(LinkConnect, StopRequestEndsAConnectWaitAndNoConnectFollows)
{
    const test_support::UnansweredConnects unanswered;
    const quint16 port = unanswered.port();
    ASSERT_NE(port, 0);

    TAHaberlesme link;
    // Asked from an event handled inside the connect's wait.
    QTimer::singleShot(0, [&link] { link.Dur = true; });
    // Each of two connects would wait its five seconds.
    QTimer connects;
    connects.setSingleShot(true);
    connects.start(CommCore_Const::Zaman_Asimi - 1000);
    EXPECT_FALSE(link.Gonder(QStringLiteral("127.0.0.1"), port, 1, 51, {}, kTimeout, true));
    EXPECT_TRUE(connects.isActive()) << "the call waited for a connect after the stop";
    // The operator's stop, not a device that is gone.
    EXPECT_EQ(link.Yanit_Komutu(), 8);
    EXPECT_FALSE(link.Network()->Connected());
}

} // namespace
