// A device that serves one frame at a time over all its connections and
// takes seconds for each, presence checks too, but answers every frame
// within the reply time: a check the link gave up on keeps the device busy
// while the command behind it waits on another connection. Such a device
// may also end the check's connection instead of answering, or send bytes
// on it that begin no frame.
#include "DeviceKinds.h"
#include "device/CommCore.h"
#include "device/Link_Clock.h"

#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace device_kinds;

// The link's clock moves this far whenever the link waits, once the device
// has taken up what came and sent what was due: a call's time shows on the
// clock whatever the machine's speed.
constexpr qint64 kStep = 100;

EndingDevice::Options onClock(EndingDevice::Options o, const TLinkClock& clock)
{
    o.clockUs = [&clock] { return clock.Now_MSec() * 1000; };
    return o;
}

// The device on the link's clock, which moves only while the link waits.
class OnTheLinksClock
{
public:
    explicit OnTheLinksClock(const EndingDevice::Options& o)
        : FDevice(onClock(o, FClock)), FLib(&FClock)
    {
        QObject::connect(&FTick, &QTimer::timeout, &FClock, [this] {
            FDevice.serveNow();
            if (FLib.Haberlesme()->Dongu_Icinde) {
                FClock.Advance(kStep);
                FDevice.serveNow();
            }
        });
        FTick.start(1);
    }
    EndingDevice& device() { return FDevice; }
    TMDeviceLib& lib() { return FLib; }
    qint64 now() const { return FClock.Now_MSec(); }

private:
    TManualLinkClock FClock;
    EndingDevice FDevice;
    TMDeviceLib FLib;
    QTimer FTick;
};

EndingDevice::Options serving(int ms, int mostMs, unsigned seed = 1)
{
    EndingDevice::Options o;
    o.serveUs = ms * 1000;
    o.serveMostUs = mostMs * 1000;
    o.seed = seed;
    return o;
}

// The calls of the run, by their names in the mixed turn: playback steps,
// songs and sound levels between queries, from a fresh library.
std::vector<Call> run()
{
    const auto named = [](const char* what) {
        for (const Call& c : mixedCalls())
            if (std::string(c.what) == what)
                return c;
        return Call{};
    };
    std::vector<Call> calls;
    for (const char* what :
         {"GetSound", "NextPlay", "GetSound", "PlaySound", "SetSound", "NextPlay",
          "Read_Device_Version", "DeleteFiles (a file on the card)", "Write_DateTime", "NextPlay",
          "DeleteFiles (a file not on the card)", "SetSound", "Write_Time", "PlaySound"})
        calls.push_back(named(what));
    return calls;
}

struct ServeCase
{
    const char* name;
    int ms;
    int mostMs;
    unsigned seed;

    friend void PrintTo(const ServeCase& c, std::ostream* os) { *os << c.name; }
};

class OneFrameAtATime : public ::testing::TestWithParam<ServeCase>
{
};

// Every call is true, every command is carried out once, and no call waits
// longer than the device takes to serve two frames: a check and the command
// behind it.
TEST_P(OneFrameAtATime, EveryCallOfAMixedRunIsTrueAndCarriedOutOnce)
{
    const ServeCase c = GetParam();
    const std::vector<Call> calls = run();
    EndingDevice::Options o = serving(c.ms, c.mostMs, c.seed);
    for (int i = 0; i < int(calls.size()); ++i)
        o.cardFiles.append(keptFile(i));
    OnTheLinksClock d(o);
    ASSERT_NE(d.device().port(), 0);
    Figures f;
    QStringList took;
    qint64 longest = 0;
    for (int i = 0; i < int(calls.size()); ++i) {
        const Call& call = calls[size_t(i)];
        ASSERT_TRUE(call.call) << i;
        const qint64 start = d.now();
        const int falses = f.falses;
        judge(
            f, d.device(), call.what, call.acts,
            [&] { return call.call(d.lib(), d.device().port(), i); }, d.lib());
        const qint64 ms = d.now() - start;
        longest = qMax(longest, ms);
        took.append(QStringLiteral("%1 %2 %3 s")
                        .arg(QString::fromLatin1(call.what))
                        .arg(f.falses > falses
                                 ? QStringLiteral("false (code %1)").arg(int(d.lib().ResponseCmd()))
                                 : QStringLiteral("true"))
                        .arg(double(ms) / 1000, 0, 'f', 1));
    }
    const std::string calls_ = took.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(f.falses, 0) << calls_;
    EXPECT_EQ(f.twice, 0) << calls_;
    EXPECT_EQ(f.trueWithoutActing, 0) << calls_;
    EXPECT_LE(longest, 2 * qMax(c.ms, c.mostMs) + 2 * kStep) << calls_;
    // The check's late answer showed that the device keeps its connections:
    // every call after the first step shares the step's connection.
    EXPECT_EQ(d.device().connectionsAccepted(), 2) << calls_;
}

INSTANTIATE_TEST_SUITE_P(Serving, OneFrameAtATime,
                         ::testing::Values(ServeCase{"Every4_0s", 4000, 0, 1},
                                           ServeCase{"Every4_5s", 4500, 0, 1},
                                           ServeCase{"From2_6To4_5sA", 2600, 4500, 1},
                                           ServeCase{"From2_6To4_5sB", 2600, 4500, 2},
                                           ServeCase{"From2_6To4_5sC", 2600, 4500, 3},
                                           ServeCase{"From2_6To4_5sD", 2600, 4500, 4}),
                         [](const ::testing::TestParamInfo<ServeCase>& info) {
                             return info.param.name;
                         });

// A step that nobody answers after the device answered the check before it
// late ends one reply time after that answer; the device carried it out
// once.
TEST(OneFrameAtATimeBounds, AStepNobodyAnswersEndsItsReplyTimeAfterTheChecksAnswer)
{
    EndingDevice::Options o = serving(4000, 0);
    o.silentCommand = 161;
    OnTheLinksClock d(o);
    ASSERT_NE(d.device().port(), 0);
    quint32 level = 0;
    ASSERT_TRUE(d.lib().GetSound(host(), d.device().port(), 1, level));
    const qint64 start = d.now();
    EXPECT_FALSE(d.lib().NextPlay(host(), d.device().port(), 1));
    const qint64 took = d.now() - start;
    EXPECT_EQ(d.lib().ResponseCmd(), 3);
    // The check's answer comes 4 s after it left.
    EXPECT_GE(took, 4000 + CommCore_Const::Zaman_Asimi);
    EXPECT_LE(took, 4000 + CommCore_Const::Zaman_Asimi + kStep);
    EXPECT_EQ(d.device().acted(161), 1);
}

struct CheckEndCase
{
    const char* name;
    bool reset;
    int ms;

    friend void PrintTo(const CheckEndCase& c, std::ostream* os) { *os << c.name; }
};

class CheckEndedInsteadOfAnswered : public ::testing::TestWithParam<CheckEndCase>
{
};

// The device takes `ms` for every frame and, done with the check the link
// gave up on, ends that connection instead of answering, then takes up the
// step: the end shows it at work, and the step's answer, which comes `ms`
// after it, within its reply time from there, is the call's.
TEST_P(CheckEndedInsteadOfAnswered, TheStepBehindItIsTrue)
{
    const CheckEndCase c = GetParam();
    EndingDevice::Options o = serving(c.ms, 0);
    o.endsInsteadCommand = 51;
    o.closeWithReset = c.reset;
    OnTheLinksClock d(o);
    ASSERT_NE(d.device().port(), 0);
    quint32 level = 0;
    ASSERT_TRUE(d.lib().GetSound(host(), d.device().port(), 1, level));
    const qint64 start = d.now();
    const bool done = d.lib().NextPlay(host(), d.device().port(), 1);
    const qint64 took = d.now() - start;
    EXPECT_TRUE(done) << "code " << int(d.lib().ResponseCmd()) << " after " << took << " ms";
    EXPECT_EQ(d.lib().ResponseCmd(), 0);
    EXPECT_EQ(d.device().acted(161), 1);
    EXPECT_GE(took, 2 * c.ms);
    EXPECT_LE(took, 2 * c.ms + 2 * kStep);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, CheckEndedInsteadOfAnswered,
    ::testing::Values(CheckEndCase{"Fin3_8s", false, 3800}, CheckEndCase{"Reset3_8s", true, 3800},
                      CheckEndCase{"Fin4_4s", false, 4400}, CheckEndCase{"Reset4_4s", true, 4400},
                      CheckEndCase{"Fin4_8s", false, 4800}, CheckEndCase{"Reset4_8s", true, 4800}),
    [](const ::testing::TestParamInfo<CheckEndCase>& info) { return info.param.name; });

struct ChatterCase
{
    const char* name;
    int everyMs;

    friend void PrintTo(const ChatterCase& c, std::ostream* os) { *os << c.name; }
};

class CheckChatters : public ::testing::TestWithParam<ChatterCase>
{
};

// The device never answers the check and never ends its connection, but
// sends a 0x00 byte on it now and then, which begins no frame; the step
// behind the check is never taken up. Those bytes show nothing: the check
// waits its own time, the step its reply time after that, and the call
// ends false about ten seconds after it began, not a minute.
TEST_P(CheckChatters, AStepNobodyAnswersEndsWithinTheCheckWaitAndItsReplyTime)
{
    EndingDevice::Options o = serving(4000, 0);
    o.chatterCommand = 51;
    o.chatterUs = GetParam().everyMs * 1000;
    OnTheLinksClock d(o);
    ASSERT_NE(d.device().port(), 0);
    quint32 level = 0;
    ASSERT_TRUE(d.lib().GetSound(host(), d.device().port(), 1, level));
    const qint64 start = d.now();
    EXPECT_FALSE(d.lib().NextPlay(host(), d.device().port(), 1));
    const qint64 took = d.now() - start;
    EXPECT_EQ(d.lib().ResponseCmd(), 3) << "after " << took << " ms";
    // The check waits half the step's reply time; the step then has its
    // whole reply time.
    EXPECT_GE(took, CommCore_Const::Zaman_Asimi / 2 + CommCore_Const::Zaman_Asimi);
    EXPECT_LE(took, 2 * CommCore_Const::Zaman_Asimi + kStep);
    EXPECT_EQ(d.device().acted(161), 0);
}

INSTANTIATE_TEST_SUITE_P(Chatter, CheckChatters,
                         ::testing::Values(ChatterCase{"Every4s", 4000},
                                           ChatterCase{"Every1s", 1000}),
                         [](const ::testing::TestParamInfo<ChatterCase>& info) {
                             return info.param.name;
                         });

} // namespace
