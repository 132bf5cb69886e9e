#include "SoundFixtures.h"
#include "device/CommCore.h"
#include "device/CommCore_Const.h"
#include "device/Link_Clock.h"
#include "device/MDevice_Lib.h"
#include "device/Wave_PlayList.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"
#include "support/Loopback.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString kHost = QStringLiteral("127.0.0.1");

// The stop request asked for by a handler that runs inside the link's wait,
// as the operator's stop button does while a silent device is waited for:
// the request returns at once and the wait ends right after it. Each takes
// milliseconds; a second is generous and far below the five-second time-out.
TEST(StopRequest, FromAHandlerInsideTheWaitEndsItPromptly)
{
    test_device::Device device;
    ASSERT_TRUE(device.listenTcp());
    test_device::Reply silent;
    silent.silent = true;
    device.setReply(51, silent);
    TMDeviceLib lib;

    qint64 stopTook = -1;
    bool busyAfterStop = false;
    QObject::connect(&device, &test_device::Device::frameReceived, &device, [&] {
        QTimer::singleShot(20, &device, [&] {
            QElapsedTimer t;
            t.start();
            lib.StopProcess();
            stopTook = t.elapsed();
            // The exchange it stopped is still running below this handler.
            busyAfterStop = lib.IsBusy();
        });
    });
    QElapsedTimer total;
    total.start();
    EXPECT_FALSE(lib.Device_Control(kHost, device.tcpPort(), 1));
    const qint64 took = total.elapsed();

    ASSERT_GE(stopTook, 0) << "the stop request never ran";
    EXPECT_LT(stopTook, 1000);
    EXPECT_LT(took, 1000);
    EXPECT_TRUE(busyAfterStop);
    EXPECT_FALSE(lib.IsBusy());
    // The library takes commands again.
    device.setReply(51, test_device::Reply{});
    EXPECT_TRUE(lib.Device_Control(kHost, device.tcpPort(), 1));
}

// A stop asked for as soon as the library (and its worker) exists is served,
// not erased when the worker starts. How soon a busy machine lets the worker
// run is not the point: that it reports the request served is.
TEST(StopRequest, RightAfterTheWorkerIsMadeIsServed)
{
    for (int i = 0; i < 5; ++i) {
        TMDeviceLib lib;
        EXPECT_FALSE(lib.StopServed());
        EXPECT_TRUE(lib.StopProcess());
        EXPECT_TRUE(lib.StopServed()) << "round " << i;
        EXPECT_FALSE(lib.IsBusy());
    }
}

// A stop asked for by another thread while the link waits on this one: the
// request is reported served only once the wait has ended, and the wait ends
// long before its time-out.
TEST(StopRequest, FromAnotherThreadIsServedOnceTheWaitHasEnded)
{
    test_device::Device device;
    ASSERT_TRUE(device.listenTcp());
    test_device::Reply silent;
    silent.silent = true;
    device.setReply(51, silent);
    TMDeviceLib lib;

    std::unique_ptr<QThread> stopper;
    std::atomic<bool> served{false};
    std::atomic<bool> waitingWhenServed{true};
    // Only the first request is stopped: the one after it must go through.
    QObject::connect(&device, &test_device::Device::frameReceived, &device, [&] {
        if (stopper)
            return;
        stopper.reset(QThread::create([&] {
            lib.StopProcess();
            waitingWhenServed = bool(lib.Haberlesme()->Dongu_Icinde);
            served = lib.StopServed();
        }));
        stopper->start();
    });
    QElapsedTimer total;
    total.start();
    EXPECT_FALSE(lib.Device_Control(kHost, device.tcpPort(), 1));
    const qint64 took = total.elapsed();
    ASSERT_TRUE(stopper) << "the request never went out";
    stopper->wait();

    EXPECT_LT(took, 1000);
    EXPECT_TRUE(served);
    EXPECT_FALSE(waitingWhenServed);
    EXPECT_FALSE(lib.IsBusy());
    device.setReply(51, test_device::Reply{});
    EXPECT_TRUE(lib.Device_Control(kHost, device.tcpPort(), 1));
}

// An upload to a device that falls silent at a given chunk and answers nothing
// more. The link's clock runs on its own, much faster than real time, so that
// a reply time of half a minute passes in a second or two; a stop request can
// be made at a moment of it.
class SilentUpload
{
public:
    static constexpr int kChunks = 25;
    // The chunk the device receives and leaves unanswered, as everything after it.
    static constexpr int kSilentAt = 20;

    explicit SilentUpload(int silentAt = kSilentAt) : lib(&clock)
    {
        EXPECT_TRUE(dir.isValid());
        path = sound_fixtures::writeSound(
            dir, sound_fixtures::pattern(kChunks * TMDeviceLib::Dosya_Parcasi - 100));
        files.Add()->FileName = path;
        EXPECT_TRUE(device.listenTcp());
        device.setResponder([this, silentAt](const test_device::Frame& f) {
            if (f.command == 156)
                ++chunks;
            if (chunks >= silentAt && !silentSince)
                silentSince = clock.Now_MSec();
            std::optional<test_device::Reply> r;
            if (f.command == 155 && beginDelay > 0) {
                r = test_device::Reply{};
                r->deferred = [this](std::function<void(const test_device::Reply&)> answer) {
                    heldBegin = std::move(answer);
                    beginDue = clock.Now_MSec() + beginDelay;
                };
            }
            if (silentSince) {
                r = test_device::Reply{};
                r->silent = true;
            }
            return r;
        });
        // 40 ms of the link's time every 2 ms: the 30 s of a file command in 1.5 s.
        QObject::connect(&ticker, &QTimer::timeout, &clock, [this] {
            clock.Advance(40);
            now = clock.Now_MSec();
            if (heldBegin && clock.Now_MSec() >= beginDue)
                std::exchange(heldBegin, {})(test_device::Reply{});
            if (onTick)
                onTick();
        });
        ticker.start(2);
    }

    bool run() { return lib.SendFiles(kHost, device.tcpPort(), 1, files, {}); }
    int received(quint8 command) const
    {
        int n = 0;
        for (const test_device::Frame& f : device.received())
            n += f.command == command;
        return n;
    }

    QTemporaryDir dir;
    QString path;
    TMDeviceLib::TFileList files;
    TManualLinkClock clock;
    TMDeviceLib lib;
    test_device::Device device;
    QTimer ticker;
    // The clock's time for another thread to read.
    std::atomic<qint64> now{0};
    std::function<void()> onTick;
    int chunks = 0;
    std::optional<qint64> silentSince;
    // How long (link time) the device holds its answer to a file's begin.
    qint64 beginDelay = 0;
    std::function<void(const test_device::Reply&)> heldBegin;
    qint64 beginDue = 0;
};

// Where a stop request comes from: another thread, or a timer of the thread
// the upload runs on. Either is started and left to race the upload.
enum class StopFrom
{
    Thread,
    Timer
};

// A stop request made at any moment of an upload, by a thread or by a timer of
// the caller's thread, ends it as the window's "İptal" does, in every run: false
// with code 8, the file ended once (with a short wait against a silent device),
// no chunk after it. On a device that has fallen silent that is the one bounded
// question, five seconds, where a lost request would leave the end of the file
// its whole half minute.
TEST(StopRequest, AtAnyMomentOfAnUploadEndsItAsTheOperatorsStopDoes)
{
    struct Moment
    {
        const char* what;
        // The device's frame at which the stop is started (command, its n-th).
        quint8 command;
        int nth;
        // Or, when above -1, this long (link time) into the silent chunk's wait.
        qint64 intoSilence;
    };
    const Moment moments[] = {
        {"at the file's begin", 155, 1, -1},
        {"at the first chunk", 156, 1, -1},
        {"at the tenth chunk", 156, 10, -1},
        {"at the last chunk answered", 156, SilentUpload::kSilentAt - 1, -1},
        {"at the chunk left unanswered", 156, SilentUpload::kSilentAt, -1},
        {"3 s into the silent wait", 0, 0, 3000},
        {"29 s into the silent wait", 0, 0, 29000},
    };
    constexpr int kRuns = 3;
    for (const Moment& m : moments) {
        for (StopFrom from : {StopFrom::Thread, StopFrom::Timer}) {
            for (int run = 0; run < kRuns; ++run) {
                SCOPED_TRACE(testing::Message()
                             << m.what
                             << (from == StopFrom::Thread ? ", another thread" : ", a timer")
                             << ", run " << run);
                SilentUpload up;
                std::unique_ptr<QThread> stopper;
                bool started = false;
                // When the request was made: a busy machine may start the
                // thread or fire the timer late, and the clock runs on meanwhile.
                std::atomic<qint64> stoppedAt{-1};
                int chunksAtStop = 0;
                const auto stop = [&] {
                    if (std::exchange(started, true))
                        return;
                    chunksAtStop = up.chunks;
                    if (from == StopFrom::Thread) {
                        stopper.reset(QThread::create([&up, &stoppedAt] {
                            stoppedAt = up.now.load();
                            up.lib.StopProcess();
                        }));
                        stopper->start();
                    } else {
                        QTimer::singleShot(0, &up.clock, [&up, &stoppedAt] {
                            stoppedAt = up.clock.Now_MSec();
                            up.lib.StopProcess();
                        });
                    }
                };
                int seen = 0;
                QObject::connect(&up.device, &test_device::Device::frameReceived, &up.clock,
                                 [&](const test_device::Frame& f) {
                                     if (m.intoSilence < 0 && f.command == m.command &&
                                         ++seen == m.nth)
                                         stop();
                                 });
                up.onTick = [&] {
                    if (m.intoSilence >= 0 && up.silentSince &&
                        up.clock.Now_MSec() >= *up.silentSince + m.intoSilence)
                        stop();
                };

                EXPECT_FALSE(up.run());
                const qint64 endedAt = up.clock.Now_MSec();
                const quint8 code = up.lib.ResponseCmd();
                if (stopper)
                    stopper->wait();
                ASSERT_TRUE(started) << "the stop was never started";
                ASSERT_GE(stoppedAt.load(), 0) << "the stop was never made";
                EXPECT_EQ(code, 8);
                EXPECT_EQ(up.received(157), 1) << "the file is ended once";
                // The question's five seconds, and a few ticks.
                EXPECT_LT(endedAt - stoppedAt.load(), CommCore_Const::Zaman_Asimi + 3000)
                    << "ended " << endedAt - stoppedAt.load() << " ms after the stop";
                // The chunk on its way may go; none after the stop was taken.
                EXPECT_LT(up.received(156), SilentUpload::kChunks);
                if (from == StopFrom::Timer) {
                    EXPECT_LE(up.received(156), qMax(chunksAtStop + 1, 1));
                }
                EXPECT_FALSE(up.lib.IsBusy());
            }
        }
    }
}

// A stop request made before a call, or after one has ended, does nothing to
// the next call: it is no stop of that call, nor does it make that call's
// first command the question of a stopped one.
TEST(StopRequest, BeforeOrAfterACallDoesNotCarryOverToTheNext)
{
    struct Case
    {
        const char* what;
        // Makes the request, around a first call when it runs one.
        std::function<void(SilentUpload&)> stopAround;
    };
    const auto fromThread = [](SilentUpload& up) {
        std::unique_ptr<QThread> t(QThread::create([&up] { up.lib.StopProcess(); }));
        t->start();
        t->wait();
    };
    const auto fromTimer = [](SilentUpload& up) {
        bool fired = false;
        QTimer::singleShot(0, &up.clock, [&] {
            up.lib.StopProcess();
            fired = true;
        });
        while (!fired)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const Case cases[] = {
        {"from another thread before any call", fromThread},
        {"from a timer before any call", fromTimer},
        {"from another thread after a call",
         [&](SilentUpload& up) {
             EXPECT_TRUE(up.lib.Device_Control(kHost, up.device.tcpPort(), 1));
             fromThread(up);
         }},
        {"from a timer after a call",
         [&](SilentUpload& up) {
             EXPECT_TRUE(up.lib.Device_Control(kHost, up.device.tcpPort(), 1));
             fromTimer(up);
         }},
        {"twice, after an upload it stopped",
         [&](SilentUpload& up) {
             QObject::connect(&up.device, &test_device::Device::frameReceived, &up.clock,
                              [&up](const test_device::Frame& f) {
                                  if (f.command == 156 && up.chunks == 3)
                                      up.lib.StopProcess();
                              });
             EXPECT_FALSE(up.run());
             QObject::disconnect(&up.device, nullptr, &up.clock, nullptr);
             up.device.clearLog();
             fromThread(up);
             fromTimer(up);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SilentUpload up(std::numeric_limits<int>::max());
        c.stopAround(up);
        up.chunks = 0;
        // The device answers everything, the file's begin 6 s after it came: a request left
        // standing would end that wait, a question left pending would bound it to 5 s.
        up.beginDelay = 6000;
        EXPECT_TRUE(up.run()) << "code " << int(up.lib.ResponseCmd());
        EXPECT_EQ(up.received(156), SilentUpload::kChunks);
        EXPECT_EQ(up.received(157), 1);
    }
}

// A stop request made between two steps of an operation, where no wait runs to
// be ended (here from its progress callback, on the caller's thread), ends it
// there: no step goes after it but the upload's end of file, and the call fails
// with code 8.
TEST(StopRequest, BetweenTheStepsOfAnOperationEndsItThere)
{
    struct Case
    {
        const char* what;
        // Runs the operation on a device that answers everything, making the stop
        // request from its progress callback at the `at`-th call.
        std::function<bool(TMDeviceLib&, quint16 port, int at)> run;
        quint8 step;
        int stepsBeforeTheStop;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sound =
        sound_fixtures::writeSound(dir, sound_fixtures::pattern(5 * TMDeviceLib::Dosya_Parcasi));
    ASSERT_FALSE(sound.isEmpty());
    const Case cases[] = {
        {"an upload",
         [&](TMDeviceLib& lib, quint16 port, int at) {
             TMDeviceLib::TFileList files;
             files.Add()->FileName = sound;
             int calls = 0;
             return lib.SendFiles(kHost, port, 1, files,
                                  [&](TMDeviceLib* l, int, int, const QString&, bool, bool&) {
                                      if (++calls == at)
                                          l->StopProcess();
                                  });
         },
         156, 2},
        {"a list file",
         [](TMDeviceLib& lib, quint16 port, int at) {
             QBuffer stream;
             stream.setData(sound_fixtures::pattern(4 * TMDeviceLib::Liste_Blok_Verisi));
             stream.open(QIODevice::ReadOnly);
             int calls = 0;
             return lib.SendFile(kHost, port, 1, QStringLiteral("PlayList.LST"), stream,
                                 [&](TMDeviceLib* l, int, int, QByteArray&, bool, bool&) {
                                     if (++calls == at)
                                         l->StopProcess();
                                 });
         },
         158, 2},
        {"a deletion",
         [](TMDeviceLib& lib, quint16 port, int at) {
             TMDeviceLib::TFileList files;
             for (const char* name : {"a.snd", "b.snd", "c.snd", "d.snd"})
                 files.Add()->FileName = QString::fromLatin1(name);
             int calls = 0;
             QList<qint64> refused;
             const bool ok = lib.DeleteFiles(
                 kHost, port, 1, files,
                 [&](TMDeviceLib* l, int, int, const QString&, bool, bool&) {
                     if (++calls == at)
                         l->StopProcess();
                 },
                 &refused);
             EXPECT_EQ(refused, (QList<qint64>{2, 3}));
             return ok;
         },
         111, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_device::Device device;
        ASSERT_TRUE(device.listenTcp());
        TMDeviceLib lib;
        EXPECT_FALSE(c.run(lib, device.tcpPort(), c.stepsBeforeTheStop + 1));
        EXPECT_EQ(lib.ResponseCmd(), 8);
        int steps = 0;
        for (const test_device::Frame& f : device.received())
            steps += f.command == c.step;
        EXPECT_EQ(steps, c.stepsBeforeTheStop);
        // The library takes the next call as it comes.
        EXPECT_TRUE(lib.Device_Control(kHost, device.tcpPort(), 1));
    }
}

// A stop request made while a clock setting waits for a silent device, from
// the caller's thread or another one, sets nothing more: a moment meant for the
// device is never sent after it, so the time is not followed by a date worked
// out from a clock the operator gave up on.
TEST(StopRequest, AClockSettingSendsNothingAfterIt)
{
    struct Case
    {
        const char* what;
        QByteArray version;
        // The frame during whose wait the stop is made.
        quint8 at;
        // What the device must have been sent, in order.
        QList<quint8> sent;
    };
    const Case cases[] = {
        {"at the version question of a device that takes time and date apart", "V3.6.0", 60, {60}},
        {"at the time of such a device", "V3.6.0", 54, {60, 54}},
        {"at the version question of a device that takes both at once", "V3.7.0", 60, {60}},
    };
    const TDateTime when = TDateTime::encode(2026, 3, 15, 8, 30, 15);
    for (const Case& c : cases) {
        for (StopFrom from : {StopFrom::Thread, StopFrom::Timer}) {
            SCOPED_TRACE(testing::Message()
                         << c.what
                         << (from == StopFrom::Thread ? ", another thread" : ", a timer"));
            test_device::Device device;
            ASSERT_TRUE(device.listenTcp());
            test_device::CommandDevice commands(device);
            commands.version = c.version;
            // Left unanswered, so that the stop surely comes while its wait runs.
            commands.refuseNth(c.at, 1, -1);
            TMDeviceLib lib;
            std::unique_ptr<QThread> stopper;
            QObject::connect(&device, &test_device::Device::frameReceived, &device,
                             [&](const test_device::Frame& f) {
                                 if (f.command != c.at || stopper)
                                     return;
                                 stopper.reset(QThread::create([&lib, from] {
                                     if (from == StopFrom::Thread)
                                         lib.StopProcess();
                                 }));
                                 stopper->start();
                                 if (from == StopFrom::Timer)
                                     QTimer::singleShot(0, &device, [&lib] { lib.StopProcess(); });
                             });
            EXPECT_FALSE(lib.Write_DateTime(kHost, device.tcpPort(), 1, when));
            EXPECT_EQ(lib.ResponseCmd(), 8);
            if (stopper)
                stopper->wait();
            QList<quint8> sent;
            for (const test_device::Frame& f : device.received())
                if (f.command != 51)
                    sent.append(f.command);
            EXPECT_EQ(sent, c.sent);
            // The next call is no stopped one.
            QObject::disconnect(&device, nullptr, &device, nullptr);
            EXPECT_TRUE(lib.Write_DateTime(kHost, device.tcpPort(), 1, when));
        }
    }
}

// A call of each kind that a stop request must end with its code, and the frame that carries
// what it would change on the device.
struct CallKind
{
    const char* what;
    std::function<bool(TMDeviceLib&, quint16 port)> run;
    quint8 change;
    // The call asks the device's version before it changes anything.
    bool asksFirst = false;
};

std::vector<CallKind> callKinds(const QString& sound)
{
    return {
        {"a deletion",
         [](TMDeviceLib& lib, quint16 port) {
             TMDeviceLib::TFileList files;
             files.Add()->FileName = QStringLiteral("old.snd");
             return lib.DeleteFiles(kHost, port, 1, files, {});
         },
         111},
        {"a list file",
         [](TMDeviceLib& lib, quint16 port) {
             TWavePlayList songs;
             songs.Add()->FileName = QStringLiteral("bell.snd");
             return lib.SendPlayList(kHost, port, 1, QStringLiteral("PlayList.LST"), songs, {});
         },
         158, true},
        {"a clock setting",
         [](TMDeviceLib& lib, quint16 port) {
             return lib.Write_DateTime(kHost, port, 1, TDateTime::encode(2026, 3, 15, 8, 30, 15));
         },
         68, true},
        {"a play command",
         [](TMDeviceLib& lib, quint16 port) {
             return lib.PlaySound(kHost, port, 1, QStringLiteral("bell.snd"));
         },
         101},
        {"an upload",
         [sound](TMDeviceLib& lib, quint16 port) {
             TMDeviceLib::TFileList files;
             files.Add()->FileName = sound;
             return lib.SendFiles(kHost, port, 1, files, {});
         },
         155},
    };
}

// Makes a stop request from another thread, or from a timer of the caller's thread, as soon
// as it is asked to, once.
class Stopper
{
public:
    Stopper(TMDeviceLib& lib, StopFrom from) : m_lib(lib), m_from(from) {}
    ~Stopper() { finish(); }
    void stop()
    {
        if (std::exchange(m_started, true))
            return;
        if (m_from == StopFrom::Thread) {
            m_thread.reset(QThread::create([this] { m_lib.StopProcess(); }));
            m_thread->start();
        } else {
            QTimer::singleShot(0, [this] { m_lib.StopProcess(); });
        }
    }
    bool started() const { return m_started; }
    void finish()
    {
        if (m_thread)
            m_thread->wait();
    }

private:
    TMDeviceLib& m_lib;
    StopFrom m_from;
    bool m_started = false;
    std::unique_ptr<QThread> m_thread;
};

const char* fromText(StopFrom from)
{
    return from == StopFrom::Thread ? ", another thread" : ", a timer";
}

// Every kind of call, with the sound file an upload sends; each test stops every kind from
// another thread and from a timer.
class StopRequestEveryKind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sound = sound_fixtures::writeSound(
            m_dir, sound_fixtures::pattern(2 * TMDeviceLib::Dosya_Parcasi));
        ASSERT_FALSE(m_sound.isEmpty());
    }
    std::vector<CallKind> kinds() const { return callKinds(m_sound); }

private:
    QTemporaryDir m_dir;
    QString m_sound;
};

// A stop request made while the presence check ahead of a call's changing frame waits for its
// answer ends the call as a stop does anywhere else: false with code 8, never the code of a
// device that is gone (5), and the frame does not go out. The link's clock stands still, so
// that only the stop can end the check's wait.
TEST_F(StopRequestEveryKind, InThePresenceCheckEndsEveryKindOfCallWithTheStopsCode)
{
    for (const CallKind& kind : kinds()) {
        for (StopFrom from : {StopFrom::Thread, StopFrom::Timer}) {
            SCOPED_TRACE(testing::Message() << kind.what << fromText(from));
            test_device::Device device;
            ASSERT_TRUE(device.listenTcp());
            test_device::CommandDevice state(device);
            state.card.insert("old.snd", {});
            // The check is never answered.
            state.refuseNth(51, 1, -1);
            TManualLinkClock clock;
            TMDeviceLib lib(&clock);
            // A question first, where the call would not ask one itself: the call's changing
            // frame then goes second on the connection, which has not yet shown that it
            // takes a second request, and a check goes ahead of it.
            if (!kind.asksFirst) {
                QString version;
                ASSERT_TRUE(lib.Read_Device_Version(kHost, device.tcpPort(), 1, version));
            }
            Stopper stopper(lib, from);
            QObject::connect(&device, &test_device::Device::frameReceived, &device,
                             [&](const test_device::Frame& f) {
                                 if (f.command == 51)
                                     stopper.stop();
                             });
            // Ends a hung test instead of hanging it.
            QTimer watchdog;
            watchdog.setSingleShot(true);
            QObject::connect(&watchdog, &QTimer::timeout, &clock, [&] { clock.Advance(60000); });
            watchdog.start(10000);

            EXPECT_FALSE(kind.run(lib, device.tcpPort()));
            const quint8 code = lib.ResponseCmd();
            stopper.finish();
            ASSERT_TRUE(stopper.started()) << "no check went ahead of the call's frame";
            EXPECT_EQ(code, 8);
            EXPECT_EQ(clock.Now_MSec(), 0) << "the check's wait was not ended by the stop";
            device.readPending();
            int changes = 0;
            for (const test_device::Frame& f : device.received())
                changes += f.command == kind.change;
            EXPECT_EQ(changes, 0);
            // The next call is no stopped one.
            QObject::disconnect(&device, nullptr, &device, nullptr);
            EXPECT_TRUE(lib.Device_Control(kHost, device.tcpPort(), 1));
        }
    }
}

// A stop request made while a call's connect waits for a device that never takes it ends the
// call at once, false with code 8: the operator's stop, not a device that is gone (5).
TEST_F(StopRequestEveryKind, InAConnectNeverTakenEndsEveryKindOfCallWithTheStopsCode)
{
    for (const CallKind& kind : kinds()) {
        for (StopFrom from : {StopFrom::Thread, StopFrom::Timer}) {
            SCOPED_TRACE(testing::Message() << kind.what << fromText(from));
            const test_support::UnansweredConnects unanswered;
            ASSERT_NE(unanswered.port(), 0);
            TManualLinkClock clock;
            TMDeviceLib lib(&clock);
            Stopper stopper(lib, from);
            // After the stop the link's time runs fast: an upload's one question after it (the
            // end of the file) gives up after one connect time-out of it.
            QTimer driver;
            QObject::connect(&driver, &QTimer::timeout, &clock, [&clock] { clock.Advance(100); });
            // The first event the call handles is in its connect's wait.
            QTimer::singleShot(0, [&] {
                stopper.stop();
                driver.start(1);
            });
            QElapsedTimer took;
            took.start();
            EXPECT_FALSE(kind.run(lib, unanswered.port()));
            const qint64 ms = took.elapsed();
            const quint8 code = lib.ResponseCmd();
            driver.stop();
            stopper.finish();
            ASSERT_TRUE(stopper.started());
            EXPECT_EQ(code, 8);
            // A connect not ended by the stop would wait its five seconds.
            EXPECT_LT(ms, CommCore_Const::Zaman_Asimi - 1000);
            EXPECT_FALSE(lib.IsBusy());
        }
    }
}

// The link's clock, read through a hook: a test can act at the moment the library reads it.
class HookedClock final : public TLinkClock
{
public:
    qint64 Now_MSec() const override
    {
        if (onRead)
            onRead();
        return m_steady.Now_MSec();
    }
    std::function<void()> onRead;

private:
    TSteadyLinkClock m_steady;
};

// A stop request made from another thread after the device has answered the time of a clock
// setting, and before the date goes out, sends nothing more: the date is never set from a
// clock the operator gave up on. The request is made, and done, at the library's first look at
// the link's clock outside a wait after the time's answer left the device (the moment it works
// the date out from); a device that takes time and date apart is set.
TEST(StopRequest, AfterTheTimesAnswerTheDateDoesNotGoOut)
{
    test_device::Device device;
    ASSERT_TRUE(device.listenTcp());
    test_device::CommandDevice state(device);
    state.version = "V3.6.0";
    HookedClock clock;
    TMDeviceLib lib(&clock);
    bool timeAnswered = false;
    QObject::connect(&device, &test_device::Device::replySent, &device, [&](quint8 command) {
        if (command == 54)
            timeAnswered = true;
    });
    bool stopped = false;
    bool dateSentBeforeTheStop = false;
    clock.onRead = [&] {
        if (stopped || !timeAnswered || lib.Haberlesme()->Dongu_Icinde ||
            QThread::currentThread() != device.thread())
            return;
        stopped = true;
        for (const test_device::Frame& f : device.received())
            dateSentBeforeTheStop = dateSentBeforeTheStop || f.command == 52;
        std::unique_ptr<QThread> stopper(QThread::create([&lib] { lib.StopProcess(); }));
        stopper->start();
        stopper->wait();
    };
    EXPECT_FALSE(
        lib.Write_DateTime(kHost, device.tcpPort(), 1, TDateTime::encode(2026, 3, 15, 8, 30, 15)));
    const quint8 code = lib.ResponseCmd();
    clock.onRead = nullptr;
    // What reached the device's side is read: a frame that left and was not read before the
    // call ended reached it all the same.
    device.readPending();
    ASSERT_TRUE(stopped) << "the library never looked at its clock after the time's answer";
    EXPECT_FALSE(dateSentBeforeTheStop);
    EXPECT_EQ(code, 8);
    QList<quint8> sent;
    for (const test_device::Frame& f : device.received())
        if (f.command != 51)
            sent.append(f.command);
    EXPECT_EQ(sent, (QList<quint8>{60, 54}));
}

} // namespace

// A stop request made at a random moment of a call, from another thread or from a timer, is
// never lost: whether it lands in the connect, a question, the presence check, the reply wait
// or between them, the call ends false with code 8. The device answers every frame after a
// random delay but never the call's changing frame, so a call whose stop was lost could only
// end by its reply time, with code 3; and a stop made during one call does nothing to the next.
TEST_F(StopRequestEveryKind, AtRandomMomentsOfEveryKindOfCallIsNeverLost)
{
    std::mt19937 random(20261216);
    constexpr int kRuns = 12;
    for (const CallKind& kind : kinds()) {
        for (StopFrom from : {StopFrom::Thread, StopFrom::Timer}) {
            for (int run = 0; run < kRuns; ++run) {
                const int replyMs = std::uniform_int_distribution<int>(0, 20)(random);
                const int stopUs = std::uniform_int_distribution<int>(0, 60000)(random);
                const bool askFirst = !kind.asksFirst && run % 2 == 1;
                SCOPED_TRACE(testing::Message()
                             << kind.what << fromText(from) << ", run " << run << ": answers after "
                             << replyMs << " ms, stop after " << stopUs << " us"
                             << (askFirst ? ", a question first" : ""));
                test_device::Device device;
                ASSERT_TRUE(device.listenTcp());
                test_device::CommandDevice state(device);
                state.card.insert("old.snd", {});
                state.refuseNth(kind.change, 1, -1);
                device.replyDelayMs = replyMs;
                TMDeviceLib lib;
                if (askFirst) {
                    QString version;
                    ASSERT_TRUE(lib.Read_Device_Version(kHost, device.tcpPort(), 1, version));
                }
                // The moment is counted from the call's first wait, so that the request is
                // made during the call, never before it.
                std::unique_ptr<QThread> stopper;
                QTimer::singleShot(0, [&] {
                    if (from == StopFrom::Thread) {
                        stopper.reset(QThread::create([&lib, stopUs] {
                            std::this_thread::sleep_for(std::chrono::microseconds(stopUs));
                            lib.StopProcess();
                        }));
                        stopper->start();
                    } else {
                        QTimer::singleShot(stopUs / 1000, [&lib] { lib.StopProcess(); });
                    }
                });

                EXPECT_FALSE(kind.run(lib, device.tcpPort()));
                EXPECT_EQ(lib.ResponseCmd(), 8);
                if (stopper)
                    stopper->wait();
                // The stop was made during the call: the next call is no stopped one.
                EXPECT_TRUE(lib.Device_Control(kHost, device.tcpPort(), 1))
                    << "code " << int(lib.ResponseCmd());
            }
        }
    }
}
