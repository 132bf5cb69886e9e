#pragma once

#include <QMutex>
#include <QWaitCondition>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QTimer;

// Time-outs and waits. Every one of them runs on a monotonic millisecond clock: setting the
// PC's clock neither ends nor stretches a wait. The clock is replaceable so that tests drive
// time themselves instead of sleeping.
namespace kZaman {

class TClock
{
public:
    virtual ~TClock() = default;
    // Milliseconds on a clock that never goes back; always above 0.
    virtual qint64 NowMSec() const = 0;
    // Blocks the calling thread, without processing events.
    virtual void Sleep(qint64 MSec) = 0;
    // Waits on Condition (Lock held by the caller) for at most MSec; false on time-out.
    virtual bool WaitOn(QWaitCondition& Condition, QMutex& Lock, qint64 MSec) = 0;
};

// The process-wide clock: the monotonic one unless a test installed another.
TClock& Clock();
// Installs Clock for the whole process (not owned); nullptr restores the monotonic clock.
void SetClock(TClock* Clock);

// Installs a clock for one scope and restores the previous one.
class TScopedClock
{
public:
    explicit TScopedClock(TClock& Clock);
    ~TScopedClock();
    TScopedClock(const TScopedClock&) = delete;
    TScopedClock& operator=(const TScopedClock&) = delete;

private:
    TClock* m_previous;
};

// A manual-reset event: once set, every wait returns at once until it is reset.
class TWaitEvent
{
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event was (or became) set within MSec milliseconds.
    bool Wait(qint64 MSec);

private:
    mutable QMutex m_lock;
    QWaitCondition m_condition;
    bool m_set = false;
};

// A millisecond time-out record on the clock above.
struct TTiming
{
    qint64 FirstTime = 0;   // from when elapsed time and progress count
    qint64 EndTime = 0;     // the deadline
    qint64 StartTime = 0;   // the last start or restart
    qint64 NowTime = 0;     // the clock at the last poll
    qint64 LastNowTime = 0; // the clock at the poll before
    qint64 ElapsedTime = 0; // NowTime - FirstTime
    qint64 WorkTime = 0;    // EndTime - FirstTime
    qint64 Percent = 0;     // 0 .. 100
    bool Completed = false;
};
using PTiming = TTiming*;
using TTimingEvent = std::function<void(QObject* Sender, PTiming TimingPtr)>;

// Starts the record: the deadline is now + AWorkTime_MSec; progress counts from
// AFirstTime_MSec when that is above 0 and not later than now, else from now.
void TimingInit(TTiming& ATiming, qint64 AWorkTime_MSec, qint64 AFirstTime_MSec);
// AWorkTime 0 or more restarts the deadline (now + AWorkTime) and keeps counting progress
// from the first start; a negative AWorkTime polls. Returns Completed.
bool Timing(TTiming& ATiming, qint64 AWorkTime);
void TimingClear(TTiming& ATiming);
void TimingStop(TTiming& ATiming);
bool TimingWorking(const TTiming& ATiming);

// Results of the plain blocks, as the device code compares them.
inline constexpr quint32 Wait_Signaled = 0;
inline constexpr quint32 Wait_Timeout = 258;

// Waits MSec milliseconds while events run; CallbackEvent is called on every poll.
void Wait(quint64 MSec, QObject* Sender = nullptr, const TTimingEvent& CallbackEvent = {});
// Waits MiliSaniye milliseconds while events run; false when an exception ended it early.
bool Bekle(quint32 MiliSaniye);
// A plain block of MSec milliseconds, no events.
quint32 WaitForAny(quint64 MSec);
// Events run once, then a plain block of MSec milliseconds.
quint32 WaitForSingleObjEx(quint64 MSec);
// Events run once, then up to MSec milliseconds on Event (or on the library's own event,
// which nothing sets, so that the wait lasts its full time).
quint32 WaitForSingleObj(quint64 MSec, TWaitEvent* Event = nullptr);
// A timer without a parent; the caller owns it.
std::unique_ptr<QTimer> Create_Timer(int AInterval, bool AEnabled,
                                     const std::function<void()>& AOnTimerMethod);
// Mili_Saniye 0: events run once; else as WaitForSingleObjEx (events once, then a plain
// block). Dongu_Sayisi has no effect.
void Zaman_Ver(quint32 Dongu_Sayisi, quint32 Mili_Saniye);
// Events run once; then Cycle_Count times: once more, then Duration_MS_For_Per_Cycle times
// once with a 1 ms block after it.
void ProcessMessages(quint32 Cycle_Count, quint32 Duration_MS_For_Per_Cycle);

} // namespace kZaman
