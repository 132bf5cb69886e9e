#pragma once

#include <QObject>
#include <mutex>

// The monotonic clock behind the link's time-outs. Tests give the link a clock
// they move by hand, so a five-second time-out is checked without waiting five
// seconds; a moved clock says so through Moved() so that a running wait looks
// at it again at once.
class TLinkClock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TLinkClock() override = default;

    // Milliseconds from an arbitrary fixed start; never goes back.
    virtual qint64 Now_MSec() const = 0;

signals:
    void Moved();
};

class TSteadyLinkClock final : public TLinkClock
{
    Q_OBJECT
public:
    explicit TSteadyLinkClock(QObject* parent = nullptr);
    qint64 Now_MSec() const override;

    // One clock for every link that is not given its own.
    static TSteadyLinkClock* Shared();
};

// A clock that stands still until it is moved; for tests and benchmarks.
class TManualLinkClock final : public TLinkClock
{
    Q_OBJECT
public:
    using TLinkClock::TLinkClock;
    qint64 Now_MSec() const override { return FNow; }
    void Advance(qint64 msec)
    {
        FNow += msec;
        emit Moved();
    }

private:
    qint64 FNow = 0;
};

// Sleeps on the calling thread's event loop until something wakes it or the
// deadline of the clock passes. Window events, socket and port signals keep
// being delivered meanwhile, and no CPU is spent while nothing happens.
// Wake() may be called from any thread.
class TLinkWaiter : public QObject
{
    Q_OBJECT
public:
    explicit TLinkWaiter(TLinkClock* clock, QObject* parent = nullptr);

    // Wakes the next or the running Sleep() whenever `sender` emits `signal`.
    // Asked again for the same pair, it ties nothing more and returns an
    // invalid connection: a socket that moves between clients is tied once.
    template <typename Sender, typename Signal>
    QMetaObject::Connection Wake_On(const Sender* sender, Signal signal)
    {
        return connect(sender, signal, this, &TLinkWaiter::Wake, Qt::UniqueConnection);
    }

    // Returns at once when a wake-up came since the last Sleep(); else sleeps
    // until a wake-up or until the clock reaches `deadline_msec`.
    void Sleep_Until(qint64 deadline_msec);

    TLinkClock* Clock() const { return FClock; }

public slots:
    void Wake();

private:
    TLinkClock* FClock;
    class QTimer* FTimer;
    bool FWoken = false;
};

// The waiter a wait sleeps on, named for another thread to wake. It is named
// and let go under a lock, and a wake from another thread is an event posted
// to it, which goes with it.
class TUyandirici
{
public:
    // Names `Waiter` for as long as it lives.
    class TKayit
    {
    public:
        TKayit(TUyandirici& Uyandirici, TLinkWaiter& Waiter);
        ~TKayit();
        TKayit(const TKayit&) = delete;
        TKayit& operator=(const TKayit&) = delete;

    private:
        TUyandirici& FUyandirici;
    };
    // Wakes the named waiter, if one is named; any thread.
    void Uyandir();

private:
    std::mutex FKilit;
    TLinkWaiter* FBekleyen = nullptr;
};

// Gives the calling thread an event dispatcher when it has none yet; sockets,
// ports and waits of the link need one on the thread they live in.
void Olay_Dagiticisi_Hazirla();
