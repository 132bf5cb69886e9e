#include "device/MyTCPClient.h"

#include "device/CommCore_Const.h"
#include "device/KvnThread.h"
#include "device/Link_Clock.h"

#include <QTcpSocket>
#include <QtEndian>

TMyTCPClient::TMyTCPClient(QObject* parent, TLinkClock* clock)
    : QObject(parent), FThread_Recv(new TKvnThread(this)),
      FClock(clock ? clock : TSteadyLinkClock::Shared())
{
    FThread_Recv->SetInterval(10);
    // Only used when the receive mode is automatic; the link reads by hand.
    FThread_Recv->OnExecute = [this](TKvnThread*, bool&) { GetReadInputBuffer(); };
    Baglanti_Hazirla();
}

TMyTCPClient::~TMyTCPClient()
{
    FThread_Recv->Stop(-1);
    if (FTCP)
        FTCP->abort();
}

void TMyTCPClient::Baglanti_Hazirla()
{
    if (FTCP) {
        FTCP->disconnect(this);
        FTCP->abort();
        FTCP->deleteLater();
    }
    FConnected = false;
    Buffer.clear();
    All_Buffer.clear();
    Olay_Dagiticisi_Hazirla();
    FTCP = new QTcpSocket(this);
    connect(FTCP, &QTcpSocket::connected, this, [this] {
        FConnected = true;
        Set_Timer(true);
        emit OnConnect();
    });
    connect(FTCP, &QTcpSocket::disconnected, this, [this] {
        FConnected = false;
        Set_Timer(false);
        emit OnDisconnect();
    });
    Set_Timer(true);
    emit Socket_Changed();
}

void TMyTCPClient::SetHost(const QString& value)
{
    FHost = value;
    FHost.remove(QLatin1Char(' '));
}

void TMyTCPClient::SetReceiveMode(TReceiveMode value)
{
    FReceiveMode = value;
    Set_Timer(true);
}

void TMyTCPClient::Set_Timer(bool Start)
{
    FThread_Recv->Pause();
    if (Start && FReceiveMode == TReceiveMode::rmAuto && FTCP &&
        FTCP->state() == QAbstractSocket::ConnectedState)
        FThread_Recv->Play();
}

bool TMyTCPClient::Connect(const QString& Remote_Host, int Remote_Port, int Timeout)
{
    FConnected = FTCP->state() == QAbstractSocket::ConnectedState;
    FYeni_Baglanti = false;
    // The common case, the same address again, without building a new text.
    const bool ayni_adres = Remote_Host.contains(QLatin1Char(' '))
                                ? QString(Remote_Host).remove(QLatin1Char(' ')) == FHost
                                : Remote_Host == FHost;
    if (FConnected && ayni_adres && Remote_Port == FPort) {
        Set_Timer(true);
        return true;
    }
    QString host = Remote_Host;
    host.remove(QLatin1Char(' '));
    Set_Timer(false);
    Buffer.clear();
    FTCP->abort();
    SetHost(host);
    FPort = Remote_Port;
    if (!DoConnect(Timeout)) {
        Baglanti_Hazirla();
        return false;
    }
    FYeni_Baglanti = true;
    Set_Timer(true);
    return true;
}

bool TMyTCPClient::DoConnect(int Timeout)
{
    if (FPort < 1 || FPort > 65535 || FHost.isEmpty())
        return false;
    TLinkWaiter waiter(FClock);
    waiter.Wake_On(FTCP, &QTcpSocket::connected);
    waiter.Wake_On(FTCP, &QTcpSocket::errorOccurred);
    waiter.Wake_On(FTCP, &QTcpSocket::stateChanged);
    const qint64 deadline = FClock->Now_MSec() + qMax(0, Timeout);
    FTCP->connectToHost(FHost, quint16(FPort));
    while (FTCP->state() != QAbstractSocket::ConnectedState &&
           FTCP->state() != QAbstractSocket::UnconnectedState && FClock->Now_MSec() < deadline)
        waiter.Sleep_Until(deadline);
    if (FTCP->state() != QAbstractSocket::ConnectedState) {
        FTCP->abort();
        return false;
    }
    // Frames are small and each is one write; they must leave at once.
    FTCP->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FConnected = true;
    return true;
}

bool TMyTCPClient::Reconnect()
{
    if (Connected())
        return true;
    Set_Timer(false);
    FTCP->abort();
    const bool ok = DoConnect(CommCore_Const::Zaman_Asimi);
    if (ok)
        Set_Timer(true);
    return ok;
}

bool TMyTCPClient::Disconnect()
{
    FThread_Recv->Pause();
    FConnected = false;
    if (FTCP && FTCP->state() != QAbstractSocket::UnconnectedState)
        FTCP->abort();
    return true;
}

bool TMyTCPClient::Connected()
{
    return FConnected && FTCP->state() == QAbstractSocket::ConnectedState;
}

bool TMyTCPClient::GetReadInputBuffer()
{
    // Bytes that came before a close are still the device's: a reply
    // followed at once by the close must not be lost.
    if (FTCP && FTCP->bytesAvailable() > 0) {
        const QByteArray chunk = FTCP->readAll();
        Buffer += chunk;
        All_Buffer += chunk;
        emit OnReceive(this, Buffer);
    }
    return true;
}

qint64 TMyTCPClient::Receive_Count()
{
    GetReadInputBuffer();
    return Buffer.size();
}

bool TMyTCPClient::ReadBuffer(QByteArray& Hedef)
{
    Set_Timer(false);
    if (Receive_Count() > 0) {
        Hedef += Buffer;
        Buffer.clear();
    }
    Set_Timer(true);
    return true;
}

void TMyTCPClient::Clear()
{
    Buffer.clear();
    All_Buffer.clear();
    if (!FTCP)
        return;
    // Bytes may still sit in the system's buffer, where no event has picked
    // them up yet; a zero wait takes them in (and notices a close) without
    // blocking.
    if (FTCP->state() == QAbstractSocket::ConnectedState) {
        for (int i = 0; i < 64 && FTCP->waitForReadyRead(0); ++i)
            FTCP->readAll();
    }
    if (FTCP->isOpen())
        FTCP->readAll();
}

qint64 TMyTCPClient::Send(const QByteArray& Veri)
{
    if (Veri.isEmpty())
        return Veri.size();
    const qint64 n = FTCP->write(Veri);
    FTCP->flush();
    return n;
}

qint64 TMyTCPClient::Send(quint32 Veri)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(Veri, b.data());
    return Send(b);
}
