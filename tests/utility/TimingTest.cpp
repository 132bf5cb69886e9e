#include "utility/Timing.h"

#include "support/ManualClock.h"
#include "support/ThreadWakes.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace kZaman;

class TimingTest : public ::testing::Test
{
protected:
    ManualClock clock{10'000};
    TScopedClock installed{clock};
};

TEST_F(TimingTest, ZeroWorkTimeIsCompleteAtTheFirstPoll)
{
    TTiming t;
    TimingInit(t, 0, 0);
    EXPECT_FALSE(t.Completed);
    EXPECT_TRUE(Timing(t, -1));
    EXPECT_EQ(t.Percent, 100);
}

TEST_F(TimingTest, RestartMovesTheDeadlineButProgressCountsFromTheFirstStart)
{
    TTiming t;
    TimingInit(t, 5000, 0);
    EXPECT_TRUE(TimingWorking(t));
    clock.Advance(3000);
    EXPECT_FALSE(Timing(t, -1));
    EXPECT_EQ(t.Percent, 60);
    EXPECT_FALSE(Timing(t, 5000)); // restart: deadline now + 5000
    EXPECT_EQ(t.WorkTime, 8000);

    struct Step
    {
        qint64 sinceFirstStart;
        qint64 percent;
        bool completed;
    };
    // Halfway through the second period: 5500 of 8000 ms, 68.75 % shown as 69.
    for (const Step s : {Step{4000, 50, false}, Step{5500, 69, false}, Step{7999, 100, false},
                         Step{8000, 100, true}}) {
        clock.Set(10'000 + s.sinceFirstStart);
        TTiming copy = t;
        EXPECT_EQ(Timing(copy, -1), s.completed) << s.sinceFirstStart;
        EXPECT_EQ(copy.Percent, s.percent) << s.sinceFirstStart;
    }
}

TEST_F(TimingTest, PercentRoundsHalfToEven)
{
    struct Case
    {
        qint64 work;
        qint64 elapsed;
        qint64 percent;
    };
    // 0.5 % -> 0, 1.5 % -> 2, 2.5 % -> 2, 99.9 % -> 100 while still running.
    for (const Case c : {Case{1000, 5, 0}, Case{1000, 15, 2}, Case{1000, 25, 2},
                         Case{1000, 999, 100}, Case{3, 1, 33}, Case{3, 2, 67}}) {
        clock.Set(10'000);
        TTiming t;
        TimingInit(t, c.work, 0);
        clock.Advance(c.elapsed);
        EXPECT_FALSE(Timing(t, -1));
        EXPECT_EQ(t.Percent, c.percent) << c.elapsed << '/' << c.work;
    }
}

TEST_F(TimingTest, ACompletedRecordStaysCompletedAndAClockGoingBackEndsIt)
{
    TTiming t;
    TimingInit(t, 60'000, 0);
    clock.Advance(10);
    EXPECT_FALSE(Timing(t, -1));
    clock.Set(9'000); // a misbehaving clock must end the wait, never stretch it
    EXPECT_TRUE(Timing(t, -1));
    clock.Advance(1'000'000);
    const TTiming before = t;
    EXPECT_TRUE(Timing(t, -1));
    EXPECT_EQ(t.NowTime, before.NowTime); // not read again
}

TEST_F(TimingTest, FirstTimeIsKeptOnlyWhenItIsNotInTheFuture)
{
    TTiming t;
    TimingInit(t, 1000, 9'000);
    EXPECT_EQ(t.FirstTime, 9'000);
    EXPECT_EQ(t.WorkTime, 2'000);
    TimingInit(t, 1000, 20'000);
    EXPECT_EQ(t.FirstTime, t.StartTime);
    TimingInit(t, 1000, -5);
    EXPECT_EQ(t.FirstTime, t.StartTime);
}

TEST_F(TimingTest, ClearAndStop)
{
    TTiming t;
    TimingInit(t, 1000, 0);
    TimingClear(t);
    EXPECT_EQ(t.Percent, 100);
    EXPECT_FALSE(t.Completed);
    EXPECT_FALSE(TimingWorking(t));
    EXPECT_EQ(t.EndTime, 0);
    TimingStop(t);
    EXPECT_TRUE(t.Completed);
    EXPECT_TRUE(Timing(t, -1));
}

TEST_F(TimingTest, WaitRunsEventsAndTheCallbackUntilTheTimeIsUp)
{
    QObject sender;
    int calls = 0;
    bool eventRan = false;
    QTimer::singleShot(0, [&] { eventRan = true; });
    Wait(5000, &sender, [&](QObject* s, PTiming timing) {
        EXPECT_EQ(s, &sender);
        EXPECT_FALSE(timing->Completed);
        ++calls;
        clock.Advance(1000);
    });
    EXPECT_TRUE(eventRan);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(clock.Slept(), 0); // waited on events, never blocked
}

TEST(Timing, BekleWaitsOnEventsWithoutBlocking)
{
    ManualClock clock(1'000, 50);
    TScopedClock installed(clock);
    EXPECT_TRUE(Bekle(0));
    bool eventRan = false;
    QTimer::singleShot(0, [&] { eventRan = true; });
    const qint64 before = clock.Peek();
    EXPECT_TRUE(Bekle(200));
    EXPECT_TRUE(eventRan);
    EXPECT_GE(clock.Peek() - before, 200);
    EXPECT_EQ(clock.Slept(), 0);
}

TEST(Timing, BekleOnTheRealMonotonicClock)
{
    bool eventRan = false;
    QTimer::singleShot(0, [&] { eventRan = true; });
    const qint64 before = Clock().NowMSec();
    EXPECT_TRUE(Bekle(20));
    EXPECT_GE(Clock().NowMSec() - before, 20);
    EXPECT_TRUE(eventRan);
}

// On the real clock a wait sleeps until its time is up: nothing wakes the
// thread meanwhile but its own events, where looking again every 10 ms would
// wake it thirty times.
TEST(Timing, AWaitOnTheRealClockSleepsUntilItsTime)
{
    for (const auto& [what, wait] :
         {std::pair<const char*, std::function<void()>>{"Bekle", [] { Bekle(300); }},
          {"Wait", [] { Wait(300); }},
          {"Zaman_Ver", [] { Zaman_Ver(10, 300); }}}) {
        SCOPED_TRACE(what);
        const long before = test_support::voluntarySwitches();
        const qint64 start = Clock().NowMSec();
        wait();
        EXPECT_GE(Clock().NowMSec() - start, 300);
        EXPECT_LT(test_support::voluntarySwitches() - before, 10);
    }
}

TEST_F(TimingTest, PlainBlocksAndEventWaits)
{
    EXPECT_EQ(WaitForAny(300), Wait_Timeout);
    EXPECT_EQ(clock.Slept(), 300);

    bool eventRan = false;
    QTimer::singleShot(0, [&] { eventRan = true; });
    EXPECT_EQ(WaitForSingleObjEx(5), Wait_Timeout);
    EXPECT_TRUE(eventRan);
    EXPECT_EQ(clock.Slept(), 305);

    // Nobody sets the library's own event: the wait lasts its full time.
    EXPECT_EQ(WaitForSingleObj(1000), Wait_Timeout);
    EXPECT_EQ(clock.Slept(), 1305);

    TWaitEvent event;
    event.Set();
    EXPECT_EQ(WaitForSingleObj(1000, &event), Wait_Signaled);
    EXPECT_EQ(clock.Slept(), 1305);
    event.Reset();
    EXPECT_EQ(WaitForSingleObj(7, &event), Wait_Timeout);

    ProcessMessages(2, 3);
    EXPECT_EQ(clock.Slept(), 1318);
}

// Time given with a length runs the pending events once and then blocks for
// that long; without one it runs them once and does not block.
TEST(Timing, ZamanVerRunsTheEventsOnceThenBlocks)
{
    // A clock that moves on as it is read, so that a wait that ran the events
    // until its time was up would end too, and fail here instead of hanging.
    ManualClock clock(1'000, 1);
    TScopedClock installed(clock);
    int ran = 0;
    // The second event is posted by the first, so one pass of the events
    // leaves it for the next.
    QTimer::singleShot(0, [&] {
        ++ran;
        QTimer::singleShot(0, [&] { ++ran; });
    });
    Zaman_Ver(10, 1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(clock.Slept(), 1);
    Zaman_Ver(10, 0);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(clock.Slept(), 1);
}

TEST(Timing, AnEventSetByAnotherThreadEndsTheWait)
{
    TWaitEvent event;
    std::thread setter([&] { event.Set(); });
    EXPECT_EQ(WaitForSingleObj(60'000, &event), Wait_Signaled);
    setter.join();
}

TEST(Timing, CreateTimerGivesAnOwnedTimer)
{
    int ticks = 0;
    auto timer = Create_Timer(1, true, [&] { ++ticks; });
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1);
    EXPECT_EQ(timer->parent(), nullptr);
    auto idle = Create_Timer(5, false, {});
    EXPECT_FALSE(idle->isActive());
}

} // namespace
