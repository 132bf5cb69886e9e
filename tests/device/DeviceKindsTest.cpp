#include "DeviceKinds.h"

#include "device/CommCore.h"
#include "device/Link_Clock.h"
#include "device/MDevice_Lib.h"
#include "device_sim/EndingDevice.h"

#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace device_kinds {

// Names the kind in the test list and in failures, not its bytes.
void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

} // namespace device_kinds

namespace {

using namespace device_kinds;

// Enough turns of the mixed calls to meet every kind's closes many times,
// few enough that a run stays short where the link waits for each close.
constexpr int kBackToBack = 36;
constexpr int kWithGaps = 40;

std::string failuresOf(const Figures& f)
{
    return f.failures.join(QStringLiteral(", ")).toStdString();
}

// What every kind must give, whatever it does to its connections: no call
// fails (but for a close crossing a frame against a device that closes idle
// connections), no command is carried out twice, no call is true unless the
// device carried it out, and the upload is true with the card's file as
// sent (but for the one call a close nothing foretold may fail).
void expectAllWent(const Kind& kind, const EndingDevice& device, const Figures& f, const Upload& u)
{
    EXPECT_LE(f.falses, falseAllowed(kind, f.calls))
        << f.falses << " of " << f.calls << " calls false: " << failuresOf(f);
    EXPECT_EQ(f.twice, 0) << "calls whose command the device carried out twice";
    EXPECT_EQ(f.trueWithoutActing, 0) << "calls true without the device carrying them out";
    // Against a close nothing foretold the upload may be the one call that
    // meets it.
    EXPECT_TRUE(u.ok || kind.closesUnforetold) << "the upload is false";
    EXPECT_TRUE(u.equal || !u.ok) << "the card's file differs from the one sent";
    if (kind.keeps) {
        EXPECT_LE(extraFramesPerConnection(device, f), 1.0)
            << extraFrames(device, f) << " frames more than the calls needed, on "
            << device.connectionsAccepted() << " connections";
    }
}

// Runs `calls` mixed calls from a fresh command library against a device of
// the kind, `gap` ms apart (none when empty), then a 1 MB upload, and judges
// them; the device's connections are left for the caller to look at.
void runAndJudge(const Kind& kind, EndingDevice& device, int calls,
                 const std::function<int(int)>& gap = {})
{
    ASSERT_NE(device.port(), 0);
    const UploadFile file;
    ASSERT_TRUE(file.ok());
    TMDeviceLib lib;
    Figures f = runMixed(lib, device, 0, calls, gap);
    if (gap)
        idleFor(gap(calls));
    const Upload u = upload(lib, device, file, f);
    device.finish();
    ASSERT_EQ(f.calls, calls + 1);
    expectAllWent(kind, device, f, u);
}

class DeviceKinds : public testing::TestWithParam<Kind>
{
};

// A fresh command library against each kind of device: the mixed calls go
// one right after the other from the first on, so that the first close after
// a reply meets the link before it has learnt anything of the device, and a
// 1 MB upload follows at once.
TEST_P(DeviceKinds, MixedCommandsBackToBackThenAnUpload)
{
    const Kind& kind = GetParam();
    EndingDevice device(deviceOptions(kind, kBackToBack));
    runAndJudge(kind, device, kBackToBack);
    // The device did end connections under the link. Commands that follow
    // each other at once never leave a connection idle, and keep a device
    // that closes at random after a reply from ever getting to its close.
    const bool closesBackToBack = !kind.keeps && kind.options.ending != Ending::CloseWhenIdle &&
                                  kind.options.ending != Ending::CloseAtRandom;
    if (closesBackToBack) {
        EXPECT_GT(device.connectionsAccepted(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Every, DeviceKinds, testing::ValuesIn(all()),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

class DeviceKindsWithGaps : public testing::TestWithParam<Kind>
{
};

// The same calls with 0 to 300 ms between them, drawn from a fixed seed,
// against the kinds whose closes come long after a reply: some gaps end just
// before a close, some just after, some across it.
TEST_P(DeviceKindsWithGaps, MixedCommandsWithRandomGapsThenAnUpload)
{
    const Kind& kind = GetParam();
    EndingDevice device(deviceOptions(kind, kWithGaps));
    RandomGaps gaps(23);
    runAndJudge(kind, device, kWithGaps, std::ref(gaps));
    EXPECT_GT(device.connectionsAccepted(), 1);
}

INSTANTIATE_TEST_SUITE_P(WhereGapsMatter, DeviceKindsWithGaps, testing::ValuesIn(whereGapsMatter()),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

// Against a device that closes a connection idle for 100 ms, and takes 2 ms
// over the close, songs started exactly that far apart: each frame on a kept
// connection would leave just as the device closes it. A changing command
// goes only on a connection that will take it, so at most one in a hundred
// fails, for a close that crossed it.
TEST(DeviceKindsIdle, SongsAsFarApartAsTheIdleClose)
{
    const auto& kinds = all();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [](const Kind& k) {
        return QByteArray(k.name) == "ClosingWhenIdle100ms";
    });
    ASSERT_NE(kind, kinds.end());
    EndingDevice::Options options = kind->options;
    options.closeTakesUs = 2000;
    options.cardFiles.append("bell.snd");
    EndingDevice device(options);
    ASSERT_NE(device.port(), 0);
    TMDeviceLib lib;
    constexpr int kSongs = 50;
    int failed = 0;
    for (int i = 0; i < kSongs; ++i) {
        if (i > 0)
            idleFor(100);
        failed += !lib.PlaySound(QStringLiteral("127.0.0.1"), device.port(), 1,
                                 QStringLiteral("bell.snd"));
    }
    device.finish();
    EXPECT_LE(failed, falseAllowed(*kind, kSongs));
    // Each started once, none twice; a failed one may have started.
    EXPECT_GE(device.acted(101), kSongs - failed);
    EXPECT_LE(device.acted(101), kSongs);
}

// Nothing listens at the device's address: every kind of call fails with
// code 5 (no connection), and says so soon; the operator is not kept waiting
// for a device that refuses every connect as if it might answer. A guard
// stops a call still running after 3 s, so that a slow one fails the test
// without holding it for its whole time-out.
TEST(DeviceKindsAbsent, EveryCallFailsWithNoConnectionAtOnce)
{
    AbsentDevice absent;
    ASSERT_NE(absent.port(), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = sound_fixtures::writeSound(dir, sound_fixtures::pattern(20000));
    ASSERT_FALSE(path.isEmpty());
    TMDeviceLib lib;
    for (const AbsentCall& c : absentCalls()) {
        SCOPED_TRACE(c.what);
        bool result = true;
        const bool guardFired =
            stoppedByGuard(lib, 3000, [&] { result = c.call(lib, absent.port(), path); });
        EXPECT_FALSE(result);
        EXPECT_FALSE(guardFired) << "the call still ran after 3 s";
        EXPECT_EQ(lib.ResponseCmd(), 5);
    }
}

// A device that keeps its connections but ends one once, as when it
// restarts, from a fresh library with nothing waited for: after that close
// the next upload and 30 playback steps go on at most two connections, all
// true, the file equal. The close teaches a supposition, which one presence
// check where it says the connection ends disproves; the device is not
// taken to end every connection at once for the life of the library.
TEST(DeviceKindsRestartOnce, LaterUploadAndStepsGoOnAtMostTwoConnections)
{
    const UploadFile file;
    ASSERT_TRUE(file.ok());
    for (const char* name : {"RestartingOnceWithAReset", "RestartingOnceWithAClose"}) {
        SCOPED_TRACE(name);
        const Kind* kind = named(name);
        ASSERT_NE(kind, nullptr);
        const RestartRun r = restartOnce(*kind, file);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.after.falses, 0) << failuresOf(r.after);
        EXPECT_TRUE(r.u.ok && r.u.equal);
        EXPECT_LE(r.phase.connections, 2);
        EXPECT_EQ(r.met.twice + r.after.twice, 0);
        EXPECT_EQ(r.met.trueWithoutActing + r.after.trueWithoutActing, 0);
    }
}

class DeviceKindsKeepAliveLimit : public testing::TestWithParam<int>
{
};

// A device that closes a connection right after its N-th reply, from a
// fresh library: a query, 40 playback steps, two 1 MB uploads and 40 steps
// more. At most one call fails, the first whose frame meets the limit before
// the link can know it; the second upload is true and equal; and once the
// limit is known, the last steps take a new connection every N requests
// with at most one frame a connection beyond those they need.
TEST_P(DeviceKindsKeepAliveLimit, OneCallAtMostFailsThenANewConnectionEveryNRequests)
{
    const int n = GetParam();
    const Kind* kind = named(("KeepAliveLimit" + std::to_string(n)).c_str());
    ASSERT_NE(kind, nullptr);
    const UploadFile file;
    ASSERT_TRUE(file.ok());
    const KeepAliveRun r = keepAliveLimit(*kind, file);
    ASSERT_TRUE(r.started);
    EXPECT_LE(r.f.falses, 1) << failuresOf(r.f);
    EXPECT_TRUE(r.second.ok && r.second.equal);
    EXPECT_EQ(r.f.twice, 0);
    EXPECT_EQ(r.f.trueWithoutActing, 0);
    constexpr int kSteps = KeepAliveRun::kLastSteps;
    EXPECT_LE(r.last.frames - kSteps, r.last.connections)
        << r.last.frames << " frames for " << kSteps << " steps on " << r.last.connections
        << " connections";
    EXPECT_LE(r.last.connections, (kSteps + n - 1) / n + 1);
}

// The same device met by a program that runs no events between its steps,
// each 15 ms after the last, as on a busy machine: the link finds each close
// only when it looks, later than it came, so a close after the N-th reply
// also looks like one after 15 ms of quiet. Once the limit is known, the
// steps still take a new connection every N requests.
TEST_P(DeviceKindsKeepAliveLimit, StepsWithQuietBetweenThemStillTakeAConnectionEveryNRequests)
{
    const int n = GetParam();
    const Kind* kind = named(("KeepAliveLimit" + std::to_string(n)).c_str());
    ASSERT_NE(kind, nullptr);
    EndingDevice device(kind->options);
    ASSERT_NE(device.port(), 0);
    TMDeviceLib lib;
    Figures f;
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            QThread::msleep(15);
            nextPlay(f, lib, device);
        }
    };
    getSound(f, lib, device);
    steps(40);
    const QList<int> before = device.framesPerConnection();
    constexpr int kSteps = 40;
    steps(kSteps);
    device.finish();
    const Phase last = phaseBetween(before, device.framesPerConnection());
    EXPECT_LE(f.falses, 1) << failuresOf(f);
    EXPECT_EQ(f.twice, 0);
    EXPECT_EQ(f.trueWithoutActing, 0);
    EXPECT_LE(last.frames - kSteps, last.connections)
        << last.frames << " frames for " << kSteps << " steps on " << last.connections
        << " connections";
    EXPECT_LE(last.connections, (kSteps + n - 1) / n + 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, DeviceKindsKeepAliveLimit, testing::Values(2, 3, 10, 100),
                         [](const testing::TestParamInfo<int>& info) {
                             return "N" + std::to_string(info.param);
                         });

// A device that takes one request a connection and ignores the rest until
// it closes it 3 or 6 s after its reply, longer than a reply may take: 16
// queries 700 ms apart, then 4 playback steps, all true. A query that goes
// where the device may ignore it goes again on a new connection after a
// short wait, as its repeat is harmless.
TEST(DeviceKindsOneRequestSlowClose, QueriesAndStepsAllGoThrough)
{
    const std::vector<Figures> figures = oneRequestSlowClose();
    for (size_t i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE("closing " + std::to_string(slowCloses()[i]) + " ms after its reply");
        EXPECT_EQ(figures[i].calls, kSlowCloseQueries + 4);
        EXPECT_EQ(figures[i].falses, 0) << failuresOf(figures[i]);
        EXPECT_EQ(figures[i].twice, 0);
        EXPECT_EQ(figures[i].trueWithoutActing, 0);
    }
}

// A device that closes a connection idle for 100 ms and reads nothing in
// the 30 ms its close takes. Each round: a query, 250 ms of quiet (the
// close comes), two steps at once, 110 ms of quiet (the step then would meet
// the closing connection). When events ran in the quiet spells, the link saw
// the close when it came and tests the step's connection first: no call
// fails. Without them it sees the close only when it looks, later than it
// came, and the first step that meets the close may fail; none after it.
TEST(DeviceKindsIdle, StepsAfterAnIdleCloseWithAndWithoutEvents)
{
    for (const bool events : {true, false}) {
        SCOPED_TRACE(events ? "events between the commands" : "no events between the commands");
        EndingDevice::Options o = options(Ending::CloseWhenIdle, 100000);
        o.closeTakesUs = 30000;
        EndingDevice device(o);
        ASSERT_NE(device.port(), 0);
        const auto quiet = [&](int ms) {
            if (events)
                idleFor(ms);
            else
                QThread::msleep(ms);
        };
        TMDeviceLib lib;
        Figures f;
        constexpr int kRounds = 4;
        for (int r = 0; r < kRounds; ++r) {
            getSound(f, lib, device);
            quiet(250);
            nextPlay(f, lib, device);
            nextPlay(f, lib, device);
            quiet(110);
            nextPlay(f, lib, device);
        }
        device.finish();
        EXPECT_LE(f.falses, events ? 0 : 1) << failuresOf(f);
        // The first round is where the link learns the close.
        EXPECT_LT(f.lastFalse, 4) << failuresOf(f);
        EXPECT_EQ(f.twice, 0);
        EXPECT_EQ(f.trueWithoutActing, 0);
    }
}

// A presence check waits like a query, whatever command it goes before: a
// deletion goes second on a connection where the device answers no check;
// its check ends after the ordinary reply time at most and the deletion
// goes on a new connection. The link's clock moves 1 s whenever the link
// waits, so that a wait's length shows as the clock's moves.
TEST(DeviceKindsPresenceCheck, WaitsNoLongerThanTheOrdinaryReplyTime)
{
    for (const SilentCheckCase& c : silentChecks()) {
        SCOPED_TRACE(c.what);
        EndingDevice device(c.options);
        ASSERT_NE(device.port(), 0);
        TManualLinkClock clock;
        TMDeviceLib lib(&clock);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &clock, [&] {
            if (lib.Haberlesme()->Dongu_Icinde)
                clock.Advance(1000);
        });
        tick.start(10);
        quint32 level = 0;
        ASSERT_TRUE(lib.GetSound(host(), device.port(), 1, level));
        const qint64 start = clock.Now_MSec();
        bool ok = false;
        const bool guardFired = stoppedByGuard(lib, 20000, [&] { ok = deleteOld(lib, device); });
        const qint64 took = clock.Now_MSec() - start;
        device.finish();
        EXPECT_FALSE(guardFired);
        EXPECT_TRUE(ok) << "code " << int(lib.ResponseCmd());
        EXPECT_LE(took, 7000);
        EXPECT_EQ(device.acted(111), 1);
        // The check's connection was ended before the deletion's was asked for.
        EXPECT_EQ(device.overlaps(), 0);
    }
}

// A device that takes one connection at a time, refusing others meanwhile,
// and answers no presence check: the check's connection is ended on our
// side once the check's wait has passed, so the device turns to the
// deletion's connection within the time a refused connect is tried again.
TEST(DeviceKindsPresenceCheck, ADeviceServingOneConnectionAtATimeTurnsToTheCommand)
{
    EndingDevice::Options o = oneAtATime(options(Ending::None));
    o.silentCommand = 51;
    o.cardFiles = {"old.snd"};
    EndingDevice device(o);
    ASSERT_NE(device.port(), 0);
    TMDeviceLib lib;
    quint32 level = 0;
    ASSERT_TRUE(lib.GetSound(host(), device.port(), 1, level));
    EXPECT_TRUE(deleteOld(lib, device)) << "code " << int(lib.ResponseCmd());
    device.finish();
    EXPECT_EQ(device.acted(111), 1);
}

} // namespace
