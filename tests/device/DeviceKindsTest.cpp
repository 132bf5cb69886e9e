#include "DeviceKinds.h"

#include "device/MDevice_Lib.h"
#include "device_sim/EndingDevice.h"

#include <QTemporaryDir>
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
// sent.
void expectAllWent(const Kind& kind, const EndingDevice& device, const Figures& f, const Upload& u)
{
    EXPECT_LE(f.falses, falseAllowed(kind, f.calls))
        << f.falses << " of " << f.calls << " calls false: " << failuresOf(f);
    EXPECT_EQ(f.twice, 0) << "calls whose command the device carried out twice";
    EXPECT_EQ(f.trueWithoutActing, 0) << "calls true without the device carrying them out";
    EXPECT_TRUE(u.ok) << "the upload is false";
    EXPECT_TRUE(u.equal) << "the card's file differs from the one sent";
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

} // namespace
