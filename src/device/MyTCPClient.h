#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

class QTcpSocket;
class TKvnThread;
class TLinkClock;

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
    // Whether the last Connect made a new connection rather than keeping the
    // open one.
    bool Yeni_Baglanti() const { return FYeni_Baglanti; }
    bool Reconnect();
    bool Disconnect();
    bool Connected();

    // Moves what arrived on the socket into Buffer (and All_Buffer) and returns
    // Buffer's size.
    qint64 Receive_Count();
    bool Received() const { return !Buffer.isEmpty(); }
    // Appends Buffer to `Hedef` and empties Buffer.
    bool ReadBuffer(QByteArray& Hedef);
    // Drops what has arrived and not been read, also what still waits in the
    // socket: a late reply to an earlier request must never pass for the
    // reply to the next one. A close or a reset that is waiting there is
    // taken notice of, so that the next Connect makes a new connection.
    // Right after an exchange that ended cleanly (Temiz_Bitti) the read of
    // its reply was that look.
    void Clear();
    // The exchange just ended having taken exactly its reply, and the read
    // that took it found neither a byte nor the peer's close behind it.
    void Temiz_Bitti();
    // Waits, blocking, at most CommCore_Const::Ilk_Bakis_MSec for bytes of the
    // peer and moves what came into Buffer; notices a close. True when bytes
    // came. For the first look for a reply, which mostly finds it without a
    // turn of the event loop.
    bool Bekleyerek_Oku();

    // One write per frame. Returns the bytes taken for sending.
    qint64 Send(const QByteArray& Veri);
    qint64 Send(quint32 Veri);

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
    bool DoConnect(int Timeout);
    bool GetReadInputBuffer();
    // Reads what waits on the socket itself into Buffer or (`Sakla` false)
    // nowhere; the first receive blocks for the first look when `Bekle`.
    // Returns the bytes read, 0 when none came, -1 when the peer closed.
    qint64 Soketten_Oku(bool Sakla, bool Bekle);
    void Ilk_Bakisa_Hazirla();
    // The peer closed or the connection broke: the socket goes down now, as
    // it would once its own notification came.
    void Koptu();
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
    // The descriptor blocks, with the first look's time-out, for receives
    // that do not say otherwise.
    bool FBloklu = false;
    TReceiveMode FReceiveMode = TReceiveMode::rmManual;
    // Connections to OnReceive.
    int FAlici_Sayisi = 0;
    // The system tells each of our reads what it left behind (bytes, or 1
    // for a close that waits); -1 when the last read did not say.
    bool FKuyruk_Bildirimi = false;
    int FArkada_Kalan = -1;
    std::optional<std::chrono::steady_clock::time_point> FTemiz_Bitis;
};
