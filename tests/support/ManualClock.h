#pragma once

#include "utility/Timing.h"

#include <atomic>

// A clock that tests move by hand. Blocks and event waits return at once and count as time
// passed, so code under test that waits seconds runs in microseconds. With a step, every
// read moves the clock on by that much, which lets an event-driven wait finish by itself.
class ManualClock final : public kZaman::TClock
{
public:
    explicit ManualClock(qint64 start = 1'000, qint64 stepPerRead = 0)
        : m_now(start), m_step(stepPerRead)
    {}

    qint64 NowMSec() const override { return m_now.fetch_add(m_step) + m_step; }
    void Sleep(qint64 MSec) override
    {
        m_now += MSec;
        m_slept += MSec;
    }
    bool WaitOn(QWaitCondition&, QMutex&, qint64 MSec) override
    {
        Sleep(MSec);
        return false;
    }

    void Advance(qint64 MSec) { m_now += MSec; }
    // Only for checking how waits cope with a clock that goes back.
    void Set(qint64 Now) { m_now = Now; }
    qint64 Peek() const { return m_now; }
    qint64 Slept() const { return m_slept; }

private:
    mutable std::atomic<qint64> m_now;
    std::atomic<qint64> m_slept{0};
    const qint64 m_step;
};
