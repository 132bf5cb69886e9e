#include "device/MyTCPClient.h"

#include "device/CommCore_Const.h"
#include "device/KvnThread.h"
#include "device/Link_Clock.h"

#include <QMetaMethod>
#include <QTcpSocket>
#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

// The exchange of short frames is counted in microseconds, and each turn
// through the socket's own buffers costs several system calls (its write
// notification is switched on and off for every frame, a read first asks how
// much is there). Frames are therefore written and replies read on the
// socket's descriptor; the socket's buffers are still used when they hold
// bytes (a frame that did not fit at once, or bytes the socket took in on
// its own during an event-loop wait), and those always come first.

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
    FBloklu = false;
    FKuyruk_Bildirimi = false;
    FTemiz_Bitis.reset();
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
    Ilk_Bakisa_Hazirla();
    FConnected = true;
    return true;
}

void TMyTCPClient::Ilk_Bakisa_Hazirla()
{
    // The first look for a reply is one blocking receive, bounded by the
    // receive time-out: waiting for readiness first and receiving after costs
    // a second system call and a slower wake-up, as much again as the rest of
    // a short exchange. Everything else on the descriptor stays non-blocking
    // by its own flags (ours pass MSG_DONTWAIT); the socket's own reads come
    // only after readiness, and the time-outs bound any that would still
    // find nothing, and any write of its own, to the first look's length.
    const int fd = int(FTCP->socketDescriptor());
    if (fd < 0)
        return;
    // Each read of ours then also says how much it left on the socket, and
    // whether the peer's close waits behind it.
    const int acik = 1;
    FKuyruk_Bildirimi = ::setsockopt(fd, SOL_TCP, TCP_INQ, &acik, sizeof acik) == 0;
    timeval sure{0, CommCore_Const::Ilk_Bakis_MSec * 1000};
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sure, sizeof sure) != 0)
        return;
    const int bayraklar = ::fcntl(fd, F_GETFL);
    if (bayraklar >= 0 && ::fcntl(fd, F_SETFL, bayraklar & ~O_NONBLOCK) == 0)
        FBloklu = true;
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
    FTemiz_Bitis.reset();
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
        // Taken in by the socket itself: what it left behind is not known.
        FArkada_Kalan = -1;
        Alindi();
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
    const bool taze =
        FTemiz_Bitis && std::chrono::steady_clock::now() - *FTemiz_Bitis <
                            std::chrono::microseconds(CommCore_Const::Taze_Baglanti_USec);
    FTemiz_Bitis.reset();
    FArkada_Kalan = -1;
    // The read that took the last reply a moment ago saw neither a byte nor
    // a close behind it: that was the look, and a second one now would cost
    // a round to the system for every short exchange.
    if (!FTCP || taze)
        return;
    if (FTCP->bytesAvailable() > 0)
        FTCP->readAll();
    // Bytes may still sit in the system's buffer, where no event has picked
    // them up yet; reading them without blocking also notices a close that
    // no event has reported yet.
    for (int i = 0; i < 256; ++i)
        if (Soketten_Oku(false, false) <= 0)
            break;
}

qint64 TMyTCPClient::Soketten_Oku(bool Sakla, bool Bekle)
{
    if (!FTCP || FTCP->state() != QAbstractSocket::ConnectedState)
        return 0;
    const int fd = int(FTCP->socketDescriptor());
    if (fd < 0)
        return 0;
    char parca[16384];
    qint64 toplam = 0;
    for (;;) {
        ssize_t n;
        if (Sakla && FKuyruk_Bildirimi) {
            // The same read tells what it leaves behind on the socket.
            iovec parca_yeri{parca, sizeof parca};
            alignas(cmsghdr) char denetim[CMSG_SPACE(sizeof(int))];
            msghdr m{};
            m.msg_iov = &parca_yeri;
            m.msg_iovlen = 1;
            m.msg_control = denetim;
            m.msg_controllen = sizeof denetim;
            n = ::recvmsg(fd, &m, Bekle ? 0 : MSG_DONTWAIT);
            if (n > 0) {
                FArkada_Kalan = -1;
                for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
                    if (c->cmsg_level == SOL_TCP && c->cmsg_type == TCP_CM_INQ &&
                        c->cmsg_len >= CMSG_LEN(sizeof(int)))
                        memcpy(&FArkada_Kalan, CMSG_DATA(c), sizeof(int));
            }
        } else {
            n = ::recv(fd, parca, sizeof parca, Bekle ? 0 : MSG_DONTWAIT);
        }
        Bekle = false;
        if (n > 0) {
            toplam += n;
            if (!Sakla)
                return toplam;
            Buffer.append(parca, n);
            All_Buffer.append(parca, n);
            // A full piece: more may be there already.
            if (size_t(n) == sizeof parca && Buffer.size() <= CommCore_Const::Azami_Yanit_Boyutu)
                continue;
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The peer closed (0) or the connection broke. Bytes read before
        // are still the peer's and stay.
        Koptu();
        if (toplam == 0)
            return -1;
        break;
    }
    if (toplam > 0)
        Alindi();
    return toplam;
}

void TMyTCPClient::Temiz_Bitti()
{
    if (FArkada_Kalan == 0 && Buffer.isEmpty() && FTCP && FTCP->bytesAvailable() == 0 &&
        Connected())
        FTemiz_Bitis = std::chrono::steady_clock::now();
}

void TMyTCPClient::Alindi()
{
    // Most exchanges have no listener, and a short exchange takes a few
    // microseconds: the call is not even built then.
    if (FAlici_Sayisi > 0)
        emit OnReceive(this, Buffer);
}

void TMyTCPClient::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&TMyTCPClient::OnReceive))
        ++FAlici_Sayisi;
}

void TMyTCPClient::disconnectNotify(const QMetaMethod& signal)
{
    // An invalid method: every connection of the object was cut at once.
    if (!signal.isValid())
        FAlici_Sayisi = isSignalConnected(QMetaMethod::fromSignal(&TMyTCPClient::OnReceive));
    else if (signal == QMetaMethod::fromSignal(&TMyTCPClient::OnReceive))
        FAlici_Sayisi = qMax(0, FAlici_Sayisi - 1);
}

void TMyTCPClient::Koptu()
{
    FTemiz_Bitis.reset();
    FConnected = false;
    if (FTCP && FTCP->state() != QAbstractSocket::UnconnectedState)
        FTCP->abort();
}

bool TMyTCPClient::Bekleyerek_Oku()
{
    if (!Connected())
        return false;
    // What the socket took in itself is older than what waits in the system.
    if (FTCP->bytesAvailable() > 0) {
        GetReadInputBuffer();
        return true;
    }
    if (FBloklu)
        return Soketten_Oku(true, true) > 0;
    pollfd p{int(FTCP->socketDescriptor()), POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, CommCore_Const::Ilk_Bakis_MSec);
    while (r < 0 && errno == EINTR);
    if (r <= 0)
        return false;
    return Soketten_Oku(true, false) > 0;
}

qint64 TMyTCPClient::Send(const QByteArray& Veri)
{
    if (Veri.isEmpty())
        return Veri.size();
    qint64 n = 0;
    if (FTCP->state() == QAbstractSocket::ConnectedState && FTCP->bytesToWrite() == 0) {
        const int fd = int(FTCP->socketDescriptor());
        do
            n = ::send(fd, Veri.constData(), size_t(Veri.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        if (n == Veri.size())
            return n;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Nothing of the frame went out.
                Koptu();
                return -1;
            }
            n = 0;
        }
    }
    // The rest waits in the socket's buffer and leaves as the peer takes it.
    const qint64 kalan = FTCP->write(Veri.constData() + n, Veri.size() - n);
    FTCP->flush();
    return kalan < 0 ? (n > 0 ? n : -1) : n + kalan;
}

qint64 TMyTCPClient::Send(quint32 Veri)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(Veri, b.data());
    return Send(b);
}
