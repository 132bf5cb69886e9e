#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class TLinkClock;

// Calls OnExecute every Interval ms. The timing runs on a worker thread, the
// call itself on the thread that owns this object, so the handler may touch
// anything that thread owns. Setting Terminate in the handler ends the worker.
class TKvnThread : public QObject
{
    Q_OBJECT
public:
    using TKvnExecuteEvent = std::function<void(TKvnThread* Sender, bool& Terminate)>;

    explicit TKvnThread(QObject* parent = nullptr, TLinkClock* clock = nullptr);
    ~TKvnThread() override;

    // Starts a worker when none runs; false when one exists.
    bool Start();
    void Play();
    void Pause();
    // Ends the worker and waits for it, at most `TimeOut_MilliSeconds` ms
    // (Interval + 100 ms when that is 0 or less). False when already stopped.
    bool Stop(qint64 TimeOut_MilliSeconds);

    bool Stopped() const { return FStopped || FTerminated; }
    bool Working() const;

    int Interval() const { return FInterval; }
    void SetInterval(int value);

    TKvnExecuteEvent OnExecute;

    struct TDurum;

private:
    void Pass(const std::shared_ptr<TDurum>& durum);
    void Ended();

    std::shared_ptr<TDurum> FKanal;
    TLinkClock* FClock;
    bool FStopped = true;
    bool FTerminated = true;
    int FInterval = 0;
};
