#include "device/MyTCPClient.h"

#include "device/CommCore_Const.h"
#include "device/KvnThread.h"
#include "device/Link_Clock.h"
#include "utility/Timing.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QtEndian>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// The exchange of short frames is counted in microseconds, and each turn
// through the socket's own buffers costs several system calls (its write
// notification is switched on and off for every frame, a read first asks how
// much is there). Frames are therefore written and replies read on the
// socket's descriptor; the socket's buffers are still used when they hold
// bytes (a frame that did not fit at once, or bytes the socket took in on
// its own during an event-loop wait), and those always come first.

namespace {

// Opens a non-blocking IPv4 socket, bound when asked, with Nagle off, and
// starts its connect. Returns the descriptor, connected or with the connect
// under way (`Surmekte`), or -1.
int Baglanti_Baslat(const in_addr& Uzak, quint16 Port, const QString& BoundIP, quint16 BoundPort,
                    bool& Surmekte)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    auto kapat = qScopeGuard([fd] { ::close(fd); });
    const int acik = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &acik, sizeof acik);
    if (!BoundIP.isEmpty() || BoundPort != 0) {
        sockaddr_in yerel{};
        yerel.sin_family = AF_INET;
        yerel.sin_port = htons(BoundPort);
        if (!BoundIP.isEmpty() &&
            ::inet_pton(AF_INET, BoundIP.toLatin1().constData(), &yerel.sin_addr) != 1)
            return -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&yerel), sizeof yerel) != 0)
            return -1;
    }
    sockaddr_in hedef{};
    hedef.sin_family = AF_INET;
    hedef.sin_port = htons(Port);
    hedef.sin_addr = Uzak;
    Surmekte = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&hedef), sizeof hedef) != 0) {
        // An interrupted connect goes on by itself, as one in progress does.
        if (errno != EINPROGRESS && errno != EINTR) {
            // Why it failed outlasts the close.
            const int hata = errno;
            kapat.dismiss();
            ::close(fd);
            errno = hata;
            return -1;
        }
        Surmekte = true;
    }
    kapat.dismiss();
    return fd;
}

// The outcome of a connect that was under way and whose socket became
// writable: 0 when it succeeded, else why it failed.
int Baglanti_Hatasi(int fd)
{
    int hata = 0;
    socklen_t uzunluk = sizeof hata;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &hata, &uzunluk) != 0)
        return errno;
    return hata;
}

bool Baglanti_Kuruldu(int fd)
{
    return Baglanti_Hatasi(fd) == 0;
}

// The device answered our connect, or the first bytes on it, with a refusal
// or a reset: it is there, and nothing of ours reached its program.
bool Geri_Cevrildi(int Hata)
{
    return Hata == ECONNREFUSED || Hata == ECONNRESET || Hata == EPIPE;
}

} // namespace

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
    Kapat();
}

void TMyTCPClient::Baglanti_Hazirla()
{
    if (FTCP) {
        FTCP->disconnect(this);
        Kapat();
        FTCP->deleteLater();
    }
    FConnected = false;
    Buffer.clear();
    All_Buffer.clear();
    Olay_Dagiticisi_Hazirla();
    FTCP = new QTcpSocket(this);
    Soketi_Bagla();
    Set_Timer(true);
    emit Socket_Changed();
}

void TMyTCPClient::Soketi_Bagla()
{
    connect(FTCP, &QTcpSocket::connected, this, [this] {
        FConnected = true;
        Set_Timer(true);
        emit OnConnect();
    });
    connect(FTCP, &QTcpSocket::disconnected, this, [this] {
        Kapandi_Bildir();
        FConnected = false;
        Set_Timer(false);
        emit OnDisconnect();
    });
}

void TMyTCPClient::Devret(TMyTCPClient& Hedef)
{
    if (&Hedef == this)
        return;
    Set_Timer(false);
    Hedef.Set_Timer(false);
    Hedef.Kapat();
    FTCP->disconnect(this);
    Hedef.FTCP->disconnect(&Hedef);
    std::swap(FTCP, Hedef.FTCP);
    FTCP->setParent(this);
    Hedef.FTCP->setParent(&Hedef);
    Soketi_Bagla();
    Hedef.Soketi_Bagla();
    std::swap(Buffer, Hedef.Buffer);
    std::swap(All_Buffer, Hedef.All_Buffer);
    std::swap(FBloklu, Hedef.FBloklu);
    std::swap(FKapanis_Bildirildi, Hedef.FKapanis_Bildirildi);
    std::swap(FYanitsiz, Hedef.FYanitsiz);
    Hedef.FConnected = FConnected;
    Hedef.FHost = FHost;
    Hedef.FPort = FPort;
    // What this client now holds is the closed socket `Hedef` had.
    FConnected = false;
    FYanitsiz = false;
    FBloklu = false;
    Buffer.clear();
    All_Buffer.clear();
    emit Socket_Changed();
    emit Hedef.Socket_Changed();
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
    return Connect(false, Remote_Host, Remote_Port, Timeout, false);
}

bool TMyTCPClient::Connect(bool WorkModeDLL, const QString& Remote_Host, int Remote_Port,
                           int Timeout, bool UseThread, const QString& ABoundIP, quint16 ABoundPort)
{
    FConnected = FTCP->state() == QAbstractSocket::ConnectedState;
    FYeni_Baglanti = false;
    FReddedildi = false;
    FDurduruldu = false;
    if (FConnected && Ayni_Adres(Remote_Host, Remote_Port)) {
        Set_Timer(true);
        return true;
    }
    if (FVazgec && FVazgec()) {
        FDurduruldu = true;
        return false;
    }
    QString host = Remote_Host;
    host.remove(QLatin1Char(' '));
    Set_Timer(false);
    Buffer.clear();
    // The connection given up is closed before the next one is asked for:
    // a device may take one connection at a time.
    Kapat();
    SetHost(host);
    FPort = Remote_Port;
    FBoundIP = ABoundIP;
    FBoundIP.remove(QLatin1Char(' '));
    FBoundPort = ABoundPort;
    if (!DoConnect(Timeout, UseThread, WorkModeDLL)) {
        Baglanti_Hazirla();
        return false;
    }
    FYeni_Baglanti = true;
    Set_Timer(true);
    return true;
}

bool TMyTCPClient::Ayni_Adres(const QString& Remote_Host, int Remote_Port) const
{
    // The common case, the same address again, without building a new text.
    const bool ayni_adres = Remote_Host.contains(QLatin1Char(' '))
                                ? QString(Remote_Host).remove(QLatin1Char(' ')) == FHost
                                : Remote_Host == FHost;
    return ayni_adres && Remote_Port == FPort;
}

bool TMyTCPClient::DoConnect(int Timeout, bool UseThread, bool WorkModeDLL)
{
    FBloklu = false;
    if (FPort < 1 || FPort > 65535 || FHost.isEmpty())
        return false;
    if (UseThread)
        return Thread_Ile_Baglan(Timeout, WorkModeDLL);
    // A device's address is an IPv4 address; only a host name goes the
    // socket's own way, which looks it up.
    in_addr adres{};
    if (::inet_pton(AF_INET, FHost.toLatin1().constData(), &adres) == 1)
        return Kendi_Baglan(adres, Timeout);
    TLinkWaiter waiter(FClock);
    const TUyandirici::TKayit kayit(FUyandirici, waiter);
    waiter.Wake_On(FTCP, &QTcpSocket::connected);
    waiter.Wake_On(FTCP, &QTcpSocket::errorOccurred);
    waiter.Wake_On(FTCP, &QTcpSocket::stateChanged);
    const qint64 deadline = FClock->Now_MSec() + qMax(0, Timeout);
    if (!FBoundIP.isEmpty() || FBoundPort != 0) {
        const QHostAddress yerel =
            FBoundIP.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(FBoundIP);
        if (yerel.isNull() || !FTCP->bind(yerel, FBoundPort))
            return false;
    }
    FTCP->connectToHost(FHost, quint16(FPort));
    while (FTCP->state() != QAbstractSocket::ConnectedState &&
           FTCP->state() != QAbstractSocket::UnconnectedState && FClock->Now_MSec() < deadline) {
        if (Vazgecildi()) {
            FTCP->abort();
            return false;
        }
        waiter.Sleep_Until(deadline);
    }
    if (FTCP->state() != QAbstractSocket::ConnectedState) {
        FReddedildi = FTCP->error() == QAbstractSocket::ConnectionRefusedError;
        FTCP->abort();
        return false;
    }
    Baglandi();
    return true;
}

bool TMyTCPClient::Kendi_Baglan(const in_addr& Uzak, int Timeout)
{
    // The socket's own connect costs a turn of the event loop at the least,
    // and against a device that closes after every reply each command pays
    // for a connect.
    bool surmekte = false;
    int fd = Baglanti_Baslat(Uzak, quint16(FPort), FBoundIP, FBoundPort, surmekte);
    if (fd < 0) {
        FReddedildi = Geri_Cevrildi(errno);
        return false;
    }
    const auto kapat = qScopeGuard([&fd] {
        if (fd >= 0)
            ::close(fd);
    });
    if (surmekte) {
        // A device nearby accepts within a fraction of a millisecond: one
        // short look catches most connects, as the first look for a reply
        // catches most replies; then the thread keeps handling its events
        // while it waits.
        pollfd p{fd, POLLOUT, 0};
        int r;
        do
            r = ::poll(&p, 1, CommCore_Const::Ilk_Bakis_MSec);
        while (r < 0 && errno == EINTR);
        if (r == 0) {
            TLinkWaiter waiter(FClock);
            const TUyandirici::TKayit kayit(FUyandirici, waiter);
            QSocketNotifier yazilabilir(qintptr(fd), QSocketNotifier::Write);
            waiter.Wake_On(&yazilabilir, &QSocketNotifier::activated);
            const qint64 deadline = FClock->Now_MSec() + qMax(0, Timeout);
            while (FClock->Now_MSec() < deadline) {
                if (Vazgecildi())
                    return false;
                waiter.Sleep_Until(deadline);
                do
                    r = ::poll(&p, 1, 0);
                while (r < 0 && errno == EINTR);
                if (r != 0)
                    break;
            }
        }
        if (r <= 0)
            return false;
        const int hata = Baglanti_Hatasi(fd);
        if (hata != 0) {
            FReddedildi = Geri_Cevrildi(hata);
            return false;
        }
    }
    if (!FTCP->setSocketDescriptor(fd, QAbstractSocket::ConnectedState))
        return false;
    fd = -1;
    Baglandi();
    emit OnConnect();
    return true;
}

void TMyTCPClient::Baglandi()
{
    // Frames are small and each is one write; they must leave at once.
    FTCP->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Ilk_Bakisa_Hazirla();
    FConnected = true;
    FKapanis_Bildirildi = false;
    FYanitsiz = false;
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
    timeval sure{0, CommCore_Const::Ilk_Bakis_MSec * 1000};
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sure, sizeof sure) != 0)
        return;
    const int bayraklar = ::fcntl(fd, F_GETFL);
    if (bayraklar >= 0 && ::fcntl(fd, F_SETFL, bayraklar & ~O_NONBLOCK) == 0)
        FBloklu = true;
}

bool TMyTCPClient::Vazgecildi()
{
    if (!FVazgec || !FVazgec())
        return false;
    FDurduruldu = true;
    return true;
}

bool TMyTCPClient::Thread_Ile_Baglan(int Timeout, bool WorkModeDLL)
{
    FThreadConnected = false;
    QPointer<TThreadConnection> is_parcacigi =
        new TThreadConnection(this, WorkModeDLL, FHost, FPort, FBoundIP, FBoundPort, Timeout);
    const std::shared_ptr<TThreadConnection::TOrtak> ortak = is_parcacigi->Ortak();
    connect(is_parcacigi, &QThread::finished, is_parcacigi, &QObject::deleteLater);
    // Connecting is bounded in real time, whatever clock the link follows. The
    // wait sleeps until the thread hands over its outcome, or the time is up.
    {
        TLinkWaiter waiter(TSteadyLinkClock::Shared());
        const TUyandirici::TKayit kayit(ortak->Uyandirici, waiter);
        is_parcacigi->start();
        const qint64 son = waiter.Clock()->Now_MSec() + qMax(0, Timeout);
        while (!ortak->Bitti.load() && waiter.Clock()->Now_MSec() < son)
            waiter.Sleep_Until(son);
    }
    FThreadConnected = ortak->Bitti.load() && ortak->FConnected.load();
    int tanimlayici = -1;
    if (FThreadConnected) {
        tanimlayici = ortak->Tanimlayici.exchange(-1);
        if (tanimlayici < 0 ||
            !FTCP->setSocketDescriptor(tanimlayici, QAbstractSocket::ConnectedState)) {
            if (tanimlayici >= 0)
                ::close(tanimlayici);
            FThreadConnected = false;
        }
    }
    FConnected = FThreadConnected;
    kZaman::Zaman_Ver(100, 0);
    // A connect that is still under way is not wanted any more; what it
    // connects late, it closes itself.
    if (is_parcacigi)
        is_parcacigi->requestInterruption();
    if (!FConnected)
        return false;
    Baglandi();
    Set_Timer(true);
    emit OnConnect();
    return true;
}

TMyTCPClient::TThreadConnection::TThreadConnection(TMyTCPClient* Client, bool DLL_Mode,
                                                   const QString& Host, int Port,
                                                   const QString& BoundIP, quint16 BoundPort,
                                                   int Timeout)
    : DLL_Mode(DLL_Mode), TCP_Client(Client), FHost(Host), FPort(Port), FBoundIP(BoundIP),
      FBoundPort(BoundPort), FTimeout(Timeout)
{}

void TMyTCPClient::TThreadConnection::TOrtak::Bitir(bool Baglandi)
{
    FConnected = Baglandi;
    Bitti = true;
    Uyandirici.Uyandir();
}

TMyTCPClient::TThreadConnection::TOrtak::~TOrtak()
{
    // Connected after the client stopped waiting, or never taken over.
    const int fd = Tanimlayici.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

int TMyTCPClient::TThreadConnection::Baglan()
{
    in_addr uzak{};
    if (::inet_pton(AF_INET, FHost.toLatin1().constData(), &uzak) != 1) {
        addrinfo ipucu{};
        ipucu.ai_family = AF_INET;
        ipucu.ai_socktype = SOCK_STREAM;
        addrinfo* sonuc = nullptr;
        if (::getaddrinfo(FHost.toUtf8().constData(), nullptr, &ipucu, &sonuc) != 0 || !sonuc)
            return -1;
        uzak = reinterpret_cast<sockaddr_in*>(sonuc->ai_addr)->sin_addr;
        ::freeaddrinfo(sonuc);
    }
    bool surmekte = false;
    const int fd = Baglanti_Baslat(uzak, quint16(FPort), FBoundIP, FBoundPort, surmekte);
    if (fd < 0)
        return -1;
    auto kapat = qScopeGuard([fd] { ::close(fd); });
    if (surmekte) {
        // Waited for in short slices, so that being told to stop ends it soon.
        const QDeadlineTimer son(qMax(0, FTimeout));
        for (;;) {
            if (isInterruptionRequested() || son.hasExpired())
                return -1;
            pollfd p{fd, POLLOUT, 0};
            const int r =
                ::poll(&p, 1, int(qMin<qint64>(50, qMax<qint64>(1, son.remainingTime()))));
            if (r > 0)
                break;
            if (r < 0 && errno != EINTR)
                return -1;
        }
        if (!Baglanti_Kuruldu(fd))
            return -1;
    }
    kapat.dismiss();
    return fd;
}

void TMyTCPClient::TThreadConnection::run()
{
    const int fd = Baglan();
    const bool baglandi = fd >= 0;
    std::shared_ptr<TOrtak> ortak = FOrtak;
    if (baglandi)
        ortak->Tanimlayici = fd;
    if (DLL_Mode || !TCP_Client) {
        ortak->Bitir(baglandi);
        return;
    }
    // Handed over on the client's thread. When the client is gone by then
    // the call is dropped with its share, which closes the descriptor.
    QMetaObject::invokeMethod(
        TCP_Client.data(), [ortak, baglandi] { ortak->Bitir(baglandi); }, Qt::QueuedConnection);
}

bool TMyTCPClient::Reconnect(bool WorkModeDLL, bool UseThread)
{
    if (Connected())
        return true;
    Set_Timer(false);
    Kapat();
    const bool ok = DoConnect(CommCore_Const::Zaman_Asimi, UseThread, WorkModeDLL);
    if (ok)
        Set_Timer(true);
    return ok;
}

bool TMyTCPClient::Disconnect()
{
    FThread_Recv->Pause();
    FConnected = false;
    Kapat();
    return true;
}

void TMyTCPClient::Gondermeyi_Bitir()
{
    if (!Connected())
        return;
    // What the socket still holds of ours goes first; the end goes behind
    // it, never in its place.
    if (FTCP->bytesToWrite() > 0)
        FTCP->flush();
    const int fd = int(FTCP->socketDescriptor());
    if (fd >= 0 && FTCP->bytesToWrite() == 0)
        ::shutdown(fd, SHUT_WR);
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
    if (!FTCP)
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
        const ssize_t n = ::recv(fd, parca, sizeof parca, Bekle ? 0 : MSG_DONTWAIT);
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
    Kapandi_Bildir();
    FConnected = false;
    Kapat();
}

void TMyTCPClient::Kapandi_Bildir()
{
    if (FKapanis_Bildirildi)
        return;
    FKapanis_Bildirildi = true;
    if (FKapaninca)
        FKapaninca();
}

void TMyTCPClient::Kapat()
{
    if (!FTCP || FTCP->state() == QAbstractSocket::UnconnectedState)
        return;
    // Our own close is no news of the peer.
    FKapanis_Bildirildi = true;
    const bool yanitsiz = FYanitsiz;
    FYanitsiz = false;
    const int fd = int(FTCP->socketDescriptor());
    if (fd >= 0 && FTCP->state() == QAbstractSocket::ConnectedState) {
        if (yanitsiz || Yoldakiler_Var(fd)) {
            // A frame we give up may not have reached the device yet. A
            // close would leave the system sending it on behind our back,
            // and a device that takes it whenever it comes could act on it
            // after what we send on the next connection: a file block of
            // an upload given up would land in the middle of the next
            // file. A reset drops what is still on the way, so that it
            // reaches the device before anything that follows, or never.
            const linger hemen{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hemen, sizeof hemen);
        } else {
            // Bytes left unread would turn the close into a reset, which
            // the peer may take for a fault; shutting our side first puts
            // the close on the wire now, whatever still comes in before the
            // descriptor is let go.
            char bos[4096];
            for (int i = 0; i < 64; ++i)
                if (::recv(fd, bos, sizeof bos, MSG_DONTWAIT) <= 0)
                    break;
            ::shutdown(fd, SHUT_WR);
        }
    }
    FTCP->abort();
}

bool TMyTCPClient::Yoldakiler_Var(int fd) const
{
    if (FTCP->bytesToWrite() > 0)
        return true;
    int kuyrukta = 0;
    return ::ioctl(fd, SIOCOUTQ, &kuyrukta) == 0 && kuyrukta > 0;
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

qint64 TMyTCPClient::Send(const QByteArray& Veri, bool Yanit_Beklenir)
{
    if (Veri.isEmpty())
        return Veri.size();
    // From the first byte that may leave, until a whole reply says that the
    // device has read it.
    if (Yanit_Beklenir)
        FYanitsiz = true;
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
                FReddedildi = Geri_Cevrildi(errno);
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
