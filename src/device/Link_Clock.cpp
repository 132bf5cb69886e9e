#include "device/Link_Clock.h"

#include "utility/Timing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

TSteadyLinkClock::TSteadyLinkClock(QObject* parent) : TLinkClock(parent) {}

// The program's one monotonic clock, so that every time-out runs on the same time.
qint64 TSteadyLinkClock::Now_MSec() const
{
    return kZaman::Clock().NowMSec();
}

TSteadyLinkClock* TSteadyLinkClock::Shared()
{
    static TSteadyLinkClock clock;
    return &clock;
}

TLinkWaiter::TLinkWaiter(TLinkClock* clock, QObject* parent)
    : QObject(parent), FClock(clock ? clock : TSteadyLinkClock::Shared()), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TLinkWaiter::Wake);
    // The clock may live in another thread (the shared one); a queued wake is
    // what a cross-thread signal gives anyway.
    connect(FClock, &TLinkClock::Moved, this, &TLinkWaiter::Wake);
}

void TLinkWaiter::Wake()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &TLinkWaiter::Wake, Qt::QueuedConnection);
        return;
    }
    FWoken = true;
}

void TLinkWaiter::Sleep_Until(qint64 deadline_msec)
{
    if (!FWoken) {
        const qint64 remaining = deadline_msec - FClock->Now_MSec();
        if (remaining <= 0)
            return;
        FTimer->start(int(qMin<qint64>(remaining, 24 * 3600 * 1000)));
        // Blocks in the event dispatcher until something happens; whatever
        // woke us has been handled when it returns.
        while (!FWoken)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        FTimer->stop();
    }
    FWoken = false;
}
