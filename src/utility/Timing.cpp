#include "utility/Timing.h"

#include "utility/Birim_Nesneleri.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

class MonotonicClock final : public kZaman::TClock
{
public:
    MonotonicClock() { m_timer.start(); }
    // Offset by one so that a moment read at start-up is still above 0 (0 means "unset").
    qint64 NowMSec() const override { return m_timer.elapsed() + 1; }
    void Sleep(qint64 MSec) override
    {
        if (MSec > 0)
            QThread::msleep(static_cast<unsigned long>(MSec));
    }
    bool WaitOn(QWaitCondition& Condition, QMutex& Lock, qint64 MSec) override
    {
        return Condition.wait(&Lock, QDeadlineTimer(std::max<qint64>(MSec, 0)));
    }

private:
    QElapsedTimer m_timer;
};

MonotonicClock& monotonicClock()
{
    static MonotonicClock clock;
    return clock;
}

std::atomic<kZaman::TClock*> g_clock{nullptr};

// How long one real-time step of a stepped wait lasts at most: a replaced clock is re-read
// this soon after a test moves it, and a wait's callback runs this often.
constexpr qint64 kPollStepMSec = 10;

void processEventsOnce()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Runs this thread's events until Step returns true. Step runs once at once and then after
// each pause; a pause lasts until the time Remaining says is left. The monotonic clock runs
// on by itself, so a wait on it pauses once for all that time and nothing but the thread's
// own events wakes it meanwhile. A clock a test installed may be moved at any moment, and a
// wait with a callback (`Stepped`) wants it called as time passes: those pause in steps.
void runUntil(const std::function<qint64()>& remaining, const std::function<bool()>& step,
              bool Stepped = false)
{
    if (step())
        return;
    const bool stepped = Stepped || g_clock.load() != nullptr;
    const auto pause = [&] {
        return std::clamp<qint64>(remaining(), 0,
                                  stepped ? kPollStepMSec : std::numeric_limits<int>::max());
    };
    if (!QCoreApplication::instance()) {
        // No event loop to run (a command-line tool): plain pauses.
        do
            kZaman::Clock().Sleep(std::max<qint64>(pause(), 1));
        while (!step());
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    std::exception_ptr failure;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        try {
            if (step()) {
                loop.quit();
                return;
            }
        } catch (...) {
            failure = std::current_exception();
            loop.quit();
            return;
        }
        timer.start(static_cast<int>(pause()));
    });
    timer.start(static_cast<int>(pause()));
    loop.exec();
    if (failure)
        std::rethrow_exception(failure);
}

// Progress in percent, rounded half to even as the progress bars always showed it.
qint64 percentOf(qint64 elapsed, qint64 work)
{
    if (work <= 0)
        return 100;
    const qint64 num = std::max<qint64>(elapsed, 0) * 100;
    qint64 q = num / work;
    const qint64 twice = 2 * (num % work);
    if (twice > work || (twice == work && q % 2 != 0))
        ++q;
    return q;
}

} // namespace

namespace kZaman {

TClock& Clock()
{
    TClock* installed = g_clock.load();
    return installed ? *installed : monotonicClock();
}

void SetClock(TClock* Clock)
{
    g_clock.store(Clock);
}

TScopedClock::TScopedClock(TClock& Clock) : m_previous(g_clock.exchange(&Clock)) {}

TScopedClock::~TScopedClock()
{
    g_clock.store(m_previous);
}

void TWaitEvent::Set()
{
    QMutexLocker locker(&m_lock);
    m_set = true;
    m_condition.wakeAll();
}

void TWaitEvent::Reset()
{
    QMutexLocker locker(&m_lock);
    m_set = false;
}

bool TWaitEvent::IsSet() const
{
    QMutexLocker locker(&m_lock);
    return m_set;
}

bool TWaitEvent::Wait(qint64 MSec)
{
    QMutexLocker locker(&m_lock);
    const qint64 deadline = Clock().NowMSec() + MSec;
    // A wake-up that is not a Set (spurious, or another thread's) goes back to waiting for
    // the rest of the time.
    while (!m_set) {
        const qint64 left = deadline - Clock().NowMSec();
        if (left <= 0 || !Clock().WaitOn(m_condition, m_lock, left))
            break;
    }
    return m_set;
}

void TimingInit(TTiming& ATiming, qint64 AWorkTime_MSec, qint64 AFirstTime_MSec)
{
    ATiming.NowTime = ATiming.LastNowTime = ATiming.ElapsedTime = ATiming.WorkTime = 0;
    ATiming.Percent = 0;
    ATiming.Completed = false;
    ATiming.StartTime = Clock().NowMSec();
    ATiming.EndTime = ATiming.StartTime + AWorkTime_MSec;
    ATiming.FirstTime = AFirstTime_MSec > 0 && AFirstTime_MSec <= ATiming.StartTime
                            ? AFirstTime_MSec
                            : ATiming.StartTime;
    ATiming.WorkTime = ATiming.EndTime - ATiming.FirstTime;
}

bool Timing(TTiming& ATiming, qint64 AWorkTime)
{
    if (AWorkTime >= 0) {
        TimingInit(ATiming, AWorkTime, ATiming.FirstTime);
        return ATiming.Completed;
    }
    if (ATiming.Completed)
        return true;
    ATiming.NowTime = Clock().NowMSec();
    ATiming.ElapsedTime = ATiming.NowTime - ATiming.FirstTime;
    // The clock is monotonic; the two back-steps are still checked so that a replaced clock
    // that misbehaves ends a wait instead of prolonging it.
    ATiming.Completed = ATiming.ElapsedTime >= ATiming.WorkTime ||
                        ATiming.NowTime < ATiming.LastNowTime ||
                        ATiming.NowTime < ATiming.StartTime;
    ATiming.Percent = ATiming.Completed ? 100 : percentOf(ATiming.ElapsedTime, ATiming.WorkTime);
    ATiming.LastNowTime = ATiming.NowTime;
    return ATiming.Completed;
}

void TimingClear(TTiming& ATiming)
{
    ATiming = TTiming();
    ATiming.Percent = 100;
}

void TimingStop(TTiming& ATiming)
{
    TimingClear(ATiming);
    ATiming.Completed = true;
}

bool TimingWorking(const TTiming& ATiming)
{
    return ATiming.WorkTime > 0 && !ATiming.Completed;
}

void Wait(quint64 MSec, QObject* Sender, const TTimingEvent& CallbackEvent)
{
    TTiming timing;
    TimingInit(timing, static_cast<qint64>(MSec), 0);
    runUntil([&] { return timing.EndTime - Clock().NowMSec(); },
             [&] {
                 if (Timing(timing, -1))
                     return true;
                 if (CallbackEvent)
                     CallbackEvent(Sender, &timing);
                 return false;
             },
             bool(CallbackEvent));
}

bool Bekle(quint32 MiliSaniye)
{
    if (MiliSaniye == 0)
        return true;
    try {
        const qint64 deadline = Clock().NowMSec() + MiliSaniye;
        const auto remaining = [&] { return deadline - Clock().NowMSec(); };
        runUntil(remaining, [&] { return remaining() <= 0; });
        return true;
    } catch (...) {
        return false;
    }
}

quint32 WaitForAny(quint64 MSec)
{
    Clock().Sleep(static_cast<qint64>(MSec));
    return Wait_Timeout;
}

quint32 WaitForSingleObjEx(quint64 MSec)
{
    processEventsOnce();
    return WaitForAny(MSec);
}

quint32 WaitForSingleObj(quint64 MSec, TWaitEvent* Event)
{
    processEventsOnce();
    TWaitEvent& target = Event ? *Event : Evrensel_Birim::Bekleme_Olayi();
    return target.Wait(static_cast<qint64>(MSec)) ? Wait_Signaled : Wait_Timeout;
}

std::unique_ptr<QTimer> Create_Timer(int AInterval, bool AEnabled,
                                     const std::function<void()>& AOnTimerMethod)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(AInterval);
    if (AOnTimerMethod)
        QObject::connect(timer.get(), &QTimer::timeout, AOnTimerMethod);
    if (AEnabled)
        timer->start();
    return timer;
}

void Zaman_Ver(quint32 Dongu_Sayisi, quint32 Mili_Saniye)
{
    Q_UNUSED(Dongu_Sayisi);
    if (Mili_Saniye == 0)
        processEventsOnce();
    else
        WaitForSingleObjEx(Mili_Saniye);
}

void ProcessMessages(quint32 Cycle_Count, quint32 Duration_MS_For_Per_Cycle)
{
    processEventsOnce();
    for (quint32 cycle = 0; cycle < Cycle_Count; ++cycle) {
        processEventsOnce();
        for (quint32 ms = 0; ms < Duration_MS_For_Per_Cycle; ++ms) {
            processEventsOnce();
            Clock().Sleep(1);
        }
    }
}

} // namespace kZaman
