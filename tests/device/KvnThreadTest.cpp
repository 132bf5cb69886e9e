#include "device/KvnThread.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(KvnThread, CallsTheHandlerOnItsOwnThreadUntilStopped)
{
    TKvnThread t;
    t.SetInterval(1);
    int calls = 0;
    bool offThread = false;
    t.OnExecute = [&](TKvnThread* sender, bool&) {
        ++calls;
        offThread |= QThread::currentThread() != t.thread() || sender != &t;
    };
    EXPECT_TRUE(t.Stopped());
    t.Play();
    EXPECT_TRUE(t.Working());
    EXPECT_FALSE(t.Start()); // a worker exists already
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 3; }, 5000));
    EXPECT_FALSE(offThread);

    EXPECT_TRUE(t.Stop(1000));
    EXPECT_TRUE(t.Stopped());
    EXPECT_FALSE(t.Stop(1000));
    const int after = calls;
    QTest::qWait(20);
    EXPECT_EQ(calls, after);
}

TEST(KvnThread, PauseHoldsTheCallsAndPlayResumesThem)
{
    TKvnThread t;
    t.SetInterval(1);
    int calls = 0;
    t.OnExecute = [&](TKvnThread*, bool&) { ++calls; };
    t.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, 5000));
    t.Pause();
    EXPECT_FALSE(t.Working());
    QTest::qWait(10);
    const int paused = calls;
    QTest::qWait(20);
    EXPECT_EQ(calls, paused);
    t.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > paused; }, 5000));
}

TEST(KvnThread, TerminateFromTheHandlerEndsTheWorker)
{
    TKvnThread t;
    t.SetInterval(1);
    int calls = 0;
    t.OnExecute = [&](TKvnThread*, bool& terminate) {
        ++calls;
        terminate = calls == 2;
    };
    t.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.Stopped(); }, 5000));
    EXPECT_EQ(calls, 2);
    // A stopped component starts again.
    EXPECT_TRUE(t.Start());
    t.Stop(1000);
}

// With an interval of a minute, the worker's end must not wait for the
// interval: without a handler it ends after its first step, and a stop ends
// it at once. Five seconds is generous for either and far below the minute.
TEST(KvnThread, EndsWithoutSittingOutALongInterval)
{
    {
        TKvnThread t;
        t.SetInterval(60000);
        t.Play();
        EXPECT_TRUE(QTest::qWaitFor([&] { return t.Stopped(); }, 5000))
            << "without a handler the worker slept its interval first";
    }
    {
        TKvnThread t;
        t.SetInterval(60000);
        t.OnExecute = [](TKvnThread*, bool&) {};
        t.Play();
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(t.Stop(0));
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_TRUE(t.Stopped());
    }
}

TEST(KvnThread, DestroyedWhileRunning)
{
    int calls = 0;
    {
        TKvnThread t;
        t.OnExecute = [&](TKvnThread*, bool&) { ++calls; };
        t.Play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, 5000));
    }
    const int after = calls;
    QTest::qWait(20);
    EXPECT_EQ(calls, after);
}

} // namespace
