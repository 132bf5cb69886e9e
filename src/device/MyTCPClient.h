#pragma once

#include "device/Link_Clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;
struct in_addr;
class TKvnThread;

enum class TReceiveMode
{
    rmManual,
    rmAuto
};

// The TCP side of the device link: one connection that is kept open and
// reused as long as the address stays the same.
class TMyTCPClient : public QObject
{
    Q_OBJECT
public:
    explicit TMyTCPClient(QObject* parent = nullptr, TLinkClock* clock = nullptr);
    ~TMyTCPClient() override;

    // Connects unless already connected to this host and port. The connect is
    // bounded by `Timeout` ms; the thread keeps handling events meanwhile.
    bool Connect(const QString& Remote_Host, int Remote_Port, int Timeout);
    // The same, with the connect carried out on a thread of its own when
    // `UseThread` is set (the caller keeps handling its events and polls for
    // the outcome), from a given local address and port when they are given.
    // `WorkModeDLL` hands the outcome over directly rather than through the
    // caller's event loop.
    bool Connect(bool WorkModeDLL, const QString& Remote_Host, int Remote_Port, int Timeout,
                 bool UseThread, const QString& ABoundIP = {}, quint16 ABoundPort = 0);
    // Whether the last Connect made a new connection rather than keeping the
    // open one.
    bool Yeni_Baglanti() const { return FYeni_Baglanti; }
    // Whether the device turned us away, so that nothing of ours reached its
    // program: the last Connect was refused or reset, or the last Send found
    // the connection reset before any of its bytes went out.
    bool Reddedildi() const { return FReddedildi; }
    // Whether this host and port (blanks aside) are those of the last Connect.
    bool Ayni_Adres(const QString& Remote_Host, int Remote_Port) const;
    // Asked before a connect begins and while one waits: a connect it
    // answers true for is not begun, or ends at once, and leaves
    // Durduruldu() set. Empty: nothing stops a connect but its time-out.
    void Set_Vazgec(std::function<bool()> Vazgec) { FVazgec = std::move(Vazgec); }
    // Makes a running connect wait look at its Vazgec again; any thread.
    void Uyandir() { FUyandirici.Uyandir(); }
    // Whether the last Connect ended because Vazgec said so.
    bool Durduruldu() const { return FDurduruldu; }
    // Called once a connection, when the peer's close or reset of it is
    // first noticed: by the socket's own notification when the event loop
    // ran since, else by a receive or a send that meets it. Our own closes
    // do not call it.
    void Set_Kapaninca(std::function<void()> Kapaninca) { FKapaninca = std::move(Kapaninca); }
    // Hands the open connection, with what it has read, over to `Hedef`,
    // whose own connection is closed, and is left unconnected at the same
    // address: the next Connect makes a new connection while `Hedef` still
    // listens on this one.
    void Devret(TMyTCPClient& Hedef);
    bool Reconnect(bool WorkModeDLL = false, bool UseThread = false);
    bool Disconnect();
    // Tells the peer that nothing more comes on the connection, which stays
    // open for what the peer still sends: a device that serves one
    // connection at a time turns to the next one once it has read to the
    // end, and one still at work on the last frame can answer it.
    void Gondermeyi_Bitir();
    bool Connected();
    // The outcome of the last background connect.
    bool ThreadConnected() const { return FThreadConnected.load(); }

    // Moves what arrived on the socket into Buffer (and All_Buffer) and returns
    // Buffer's size.
    qint64 Receive_Count();
    bool Received() const { return !Buffer.isEmpty(); }
    // Appends Buffer to `Hedef` and empties Buffer.
    bool ReadBuffer(QByteArray& Hedef);
    // Drops what has arrived and not been read, also what still waits in the
    // socket: a late reply to an earlier request must never pass for the
    // reply to the next one. A close or a reset that is waiting there is
    // taken notice of, so that the next Connect makes a new connection. This
    // is the look at the connection before every write.
    void Clear();
    // Waits, blocking, at most CommCore_Const::Ilk_Bakis_MSec for bytes of the
    // peer and moves what came into Buffer; notices a close. True when bytes
    // came. For the first look for a reply, which mostly finds it without a
    // turn of the event loop.
    bool Bekleyerek_Oku();

    // One write per frame. Returns the bytes taken for sending. A frame
    // that awaits a reply (`Yanit_Beklenir`) leaves the connection
    // unanswered until Yanitlandi.
    qint64 Send(const QByteArray& Veri, bool Yanit_Beklenir = true);
    qint64 Send(quint32 Veri);
    // A whole reply came on the connection: the device has read all that
    // was sent on it before, and a close may follow it gracefully.
    void Yanitlandi() { FYanitsiz = false; }

    // The background connect: connects a socket of its own off the caller's
    // thread and hands over the outcome, the connected descriptor included.
    class TThreadConnection : public QThread
    {
    public:
        // What the connecting thread and the client share; it outlives
        // whichever of them ends first.
        struct TOrtak
        {
            std::atomic<bool> FConnected{false};
            std::atomic<bool> Bitti{false};
            std::atomic<int> Tanimlayici{-1};
            // The client's wait for the outcome, while it waits.
            TUyandirici Uyandirici;
            // The outcome is there: wakes the client's wait, while it still waits.
            void Bitir(bool Baglandi);
            TOrtak() = default;
            ~TOrtak();
            TOrtak(const TOrtak&) = delete;
            TOrtak& operator=(const TOrtak&) = delete;
        };

        TThreadConnection(TMyTCPClient* Client, bool DLL_Mode, const QString& Host, int Port,
                          const QString& BoundIP, quint16 BoundPort, int Timeout);
        const std::shared_ptr<TOrtak>& Ortak() const { return FOrtak; }

        const bool DLL_Mode;
        // The client, only for handing the outcome over on its thread.
        const QPointer<TMyTCPClient> TCP_Client;

    protected:
        void run() override;

    private:
        int Baglan();

        std::shared_ptr<TOrtak> FOrtak = std::make_shared<TOrtak>();
        const QString FHost;
        const int FPort;
        const QString FBoundIP;
        const quint16 FBoundPort;
        const int FTimeout;
    };

    QString Host() const { return FHost; }
    void SetHost(const QString& value);
    int Port() const { return FPort; }
    void SetPort(int value) { FPort = value; }

    TReceiveMode ReceiveMode() const { return FReceiveMode; }
    void SetReceiveMode(TReceiveMode value);

    // The socket, for waits that need its signals.
    QTcpSocket* TCP_Client() const { return FTCP; }
    TKvnThread* Thread_Recv() const { return FThread_Recv; }

    QByteArray Buffer;
    // Everything read since the last Clear, for callers that keep the whole stream.
    QByteArray All_Buffer;

signals:
    void OnReceive(TMyTCPClient* Sender, const QByteArray& Buffer);
    void OnConnect();
    void OnDisconnect();
    // The socket was replaced; waits must listen to the new one.
    void Socket_Changed();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void Baglanti_Hazirla();
    // Ties the socket's own connect and disconnect notices to this client.
    void Soketi_Bagla();
    bool DoConnect(int Timeout, bool UseThread = false, bool WorkModeDLL = false);
    bool Thread_Ile_Baglan(int Timeout, bool WorkModeDLL);
    // Whether Vazgec asks the running connect to end; notes it when it does.
    bool Vazgecildi();
    // Connects a descriptor of our own and hands it to the socket: no turn
    // of the event loop when the connect completes within the first look.
    bool Kendi_Baglan(const in_addr& Uzak, int Timeout);
    // Readies a socket that has just connected for the exchanges.
    void Baglandi();
    // Ends the connection so that the peer has our close before anything
    // else happens: the link holds one connection to a device at a time.
    // One that may still carry bytes of ours to the device is reset.
    void Kapat();
    // Bytes of ours on the way still: in the socket's buffer, or in the
    // system's not yet acknowledged by the peer.
    bool Yoldakiler_Var(int fd) const;
    bool GetReadInputBuffer();
    // Reads what waits on the socket itself into Buffer or (`Sakla` false)
    // nowhere; the first receive blocks for the first look when `Bekle`.
    // Returns the bytes read, 0 when none came, -1 when the peer closed.
    qint64 Soketten_Oku(bool Sakla, bool Bekle);
    void Ilk_Bakisa_Hazirla();
    // The peer closed or the connection broke: ours goes down now, as it
    // would once the socket's own notification came.
    void Koptu();
    // Tells Set_Kapaninca's listener that the peer ended the connection,
    // once a connection.
    void Kapandi_Bildir();
    // Tells OnReceive's listeners, if there are any, what has come.
    void Alindi();
    void Set_Timer(bool Start);

    QTcpSocket* FTCP = nullptr;
    TKvnThread* FThread_Recv;
    TLinkClock* FClock;
    QString FHost;
    int FPort = 0;
    bool FConnected = false;
    bool FYeni_Baglanti = false;
    bool FReddedildi = false;
    bool FDurduruldu = false;
    std::function<bool()> FVazgec;
    std::function<void()> FKapaninca;
    // The peer's end of the connection has been told, or the connection is
    // being closed by us: no (further) notice.
    bool FKapanis_Bildirildi = false;
    // A frame went out on the connection and no whole reply has come since.
    bool FYanitsiz = false;
    // The running connect's waiter, for Uyandir from another thread.
    TUyandirici FUyandirici;
    // The descriptor blocks, with the first look's time-out, for receives
    // that do not say otherwise.
    bool FBloklu = false;
    TReceiveMode FReceiveMode = TReceiveMode::rmManual;
    // Connections to OnReceive.
    int FAlici_Sayisi = 0;
    QString FBoundIP;
    quint16 FBoundPort = 0;
    std::atomic<bool> FThreadConnected{false};
};
