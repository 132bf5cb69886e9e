#include "device/Link_Clock.h"

#include "utility/Timing.h"

#include <QAbstractEventDispatcher>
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

void Olay_Dagiticisi_Hazirla()
{
    // A thread that never ran an event loop has no dispatcher: sockets made
    // there get no notifications and a wait could not block. Making a loop
    // object gives the thread one.
    if (!QAbstractEventDispatcher::instance())
        QEventLoop make_dispatcher;
}

TLinkWaiter::TLinkWaiter(TLinkClock* clock, QObject* parent)
    : QObject(parent), FClock(clock ? clock : TSteadyLinkClock::Shared()), FTimer(new QTimer(this))
{
    Olay_Dagiticisi_Hazirla();
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TLinkWaiter::Wake);
    // The clock may live in another thread (the shared one); a queued wake is
    // what a cross-thread signal gives anyway.
    connect(FClock, &TLinkClock::Moved, this, &TLinkWaiter::Wake);
}

TUyandirici::TKayit::TKayit(TUyandirici& Uyandirici, TLinkWaiter& Waiter) : FUyandirici(Uyandirici)
{
    std::lock_guard kilit(FUyandirici.FKilit);
    FUyandirici.FBekleyen = &Waiter;
}

TUyandirici::TKayit::~TKayit()
{
    std::lock_guard kilit(FUyandirici.FKilit);
    FUyandirici.FBekleyen = nullptr;
}

void TUyandirici::Uyandir()
{
    std::lock_guard kilit(FKilit);
    if (FBekleyen)
        FBekleyen->Wake();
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
        Olay_Dagiticisi_Hazirla();
        FTimer->start(int(qMin<qint64>(remaining, 24 * 3600 * 1000)));
        // Blocks in the event dispatcher until something happens; whatever
        // woke us has been handled when it returns.
        while (!FWoken)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        FTimer->stop();
    }
    FWoken = false;
}
