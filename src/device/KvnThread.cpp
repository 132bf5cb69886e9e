#include "device/KvnThread.h"

#include "device/Link_Clock.h"

#include <QThread>
#include <condition_variable>
#include <mutex>

// What the worker and its owner share. The worker only sleeps here; every
// value it acts on is read on the owner's thread.
struct TKvnThread::TDurum
{
    std::mutex Kilit;
    std::condition_variable Uyandir;
    bool Stop = false;
    bool Pause = false;
    int Interval = 0;
    bool Bitti = false;
    QPointer<TKvnThread> Sahip;
    TLinkWaiter* Bekleyen = nullptr; // the Stop() waiting for the end, if any
};

TKvnThread::TKvnThread(QObject* parent, TLinkClock* clock)
    : QObject(parent), FClock(clock ? clock : TSteadyLinkClock::Shared())
{}

TKvnThread::~TKvnThread()
{
    Stop(-1);
    if (FKanal) {
        std::lock_guard lock(FKanal->Kilit);
        FKanal->Sahip = nullptr;
    }
}

void TKvnThread::SetInterval(int value)
{
    if (value == FInterval)
        return;
    FInterval = value;
    if (FKanal) {
        std::lock_guard lock(FKanal->Kilit);
        FKanal->Interval = value;
        FKanal->Uyandir.notify_all();
    }
}

bool TKvnThread::Working() const
{
    if (Stopped() || !FKanal)
        return false;
    std::lock_guard lock(FKanal->Kilit);
    return !FKanal->Pause;
}

void TKvnThread::Pass(const std::shared_ptr<TDurum>& durum)
{
    bool stop;
    bool pause;
    {
        std::lock_guard lock(durum->Kilit);
        stop = durum->Stop;
        pause = durum->Pause;
    }
    if (stop)
        return;
    if (!OnExecute) {
        std::lock_guard lock(durum->Kilit);
        durum->Stop = true;
        return;
    }
    if (pause)
        return;
    bool terminate = false;
    OnExecute(this, terminate);
    if (terminate) {
        std::lock_guard lock(durum->Kilit);
        durum->Stop = true;
    }
}

void TKvnThread::Ended()
{
    FTerminated = true;
}

bool TKvnThread::Start()
{
    if (!FTerminated)
        return false;
    auto durum = std::make_shared<TDurum>();
    durum->Interval = FInterval;
    durum->Sahip = this;
    durum->Pause = false;
    // Without a handler the worker has nothing to call: its first step ends
    // it, without sleeping an interval first.
    durum->Stop = !OnExecute;
    FKanal = durum;
    FTerminated = false;
    FStopped = false;
    QThread* worker = QThread::create([durum] {
        for (;;) {
            {
                std::unique_lock lock(durum->Kilit);
                // Paused, it sleeps until it is played again or stopped: no
                // pass to call, so nothing to wake for.
                durum->Uyandir.wait(lock, [&] { return durum->Stop || !durum->Pause; });
                durum->Uyandir.wait_for(lock, std::chrono::milliseconds(qMax(0, durum->Interval)),
                                        [&] { return durum->Stop; });
                if (durum->Stop)
                    break;
            }
            QPointer<TKvnThread> sahip;
            {
                std::lock_guard lock(durum->Kilit);
                sahip = durum->Sahip;
            }
            if (!sahip)
                break;
            // Blocks until the owner's thread has run the pass; when the owner
            // goes away first the call is dropped and the worker ends.
            QMetaObject::invokeMethod(
                sahip.data(),
                [durum] {
                    if (durum->Sahip)
                        durum->Sahip->Pass(durum);
                },
                Qt::BlockingQueuedConnection);
            std::lock_guard lock(durum->Kilit);
            if (durum->Stop)
                break;
        }
        std::lock_guard lock(durum->Kilit);
        durum->Bitti = true;
        if (durum->Bekleyen)
            durum->Bekleyen->Wake();
    });
    connect(worker, &QThread::finished, this, [this, durum] {
        if (FKanal == durum)
            Ended();
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

void TKvnThread::Play()
{
    Start();
    if (FKanal) {
        std::lock_guard lock(FKanal->Kilit);
        FKanal->Pause = false;
        FKanal->Uyandir.notify_all();
    }
}

void TKvnThread::Pause()
{
    if (!FTerminated && FKanal) {
        std::lock_guard lock(FKanal->Kilit);
        FKanal->Pause = true;
    }
}

bool TKvnThread::Stop(qint64 TimeOut_MilliSeconds)
{
    if (Stopped() || !FKanal)
        return false;
    auto durum = FKanal;
    {
        std::lock_guard lock(durum->Kilit);
        durum->Pause = true;
        durum->Stop = true;
        durum->Uyandir.notify_all();
    }
    const qint64 sure = TimeOut_MilliSeconds > 0 ? TimeOut_MilliSeconds : FInterval + 100;
    TLinkWaiter waiter(FClock);
    const qint64 deadline = FClock->Now_MSec() + sure;
    auto bitti = [&] {
        std::lock_guard lock(durum->Kilit);
        durum->Bekleyen = durum->Bitti ? nullptr : &waiter;
        return durum->Bitti;
    };
    // Events keep flowing meanwhile: the worker's last pass runs on this thread.
    while (!bitti() && FClock->Now_MSec() < deadline)
        waiter.Sleep_Until(deadline);
    {
        std::lock_guard lock(durum->Kilit);
        durum->Bekleyen = nullptr;
    }
    FTerminated = true;
    FStopped = true;
    {
        std::lock_guard lock(durum->Kilit);
        durum->Sahip = nullptr;
    }
    FKanal.reset();
    return true;
}
