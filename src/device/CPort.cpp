#include "device/CPort.h"

#include "device/Link_Clock.h"
#include "utility/Timing.h"
#include "utility/kEncoding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

bool Ozel_Hiz_Ayarla(int fd, int baud, int& error);
int Hat_Hizi(int fd);

namespace {

const char* const kMesajlar[] = {
    "",
    "Comport açılamadı",
    "WriteFile fonksiyonu başarısız",
    "ReadFile fonksiyonu başarısız",
    "Geçersiz Async parametresi",
    "PurgeComm fonksiyonu başarısız",
    "Async durumu elde edilemedi",
    "SetCommState fonksiyonu başarısız",
    "SetCommTimeouts fonksiyonu başarısız",
    "SetupComm fonksiyonu başarısız",
    "ClearCommError fonksiyonu başarısız",
    "GetCommModemStatus fonksiyonu başarısız",
    "EscapeCommFunction fonksiyonu başarısız",
    "TransmitCommChar fonksiyonu başarısız",
    "Bağlantı kurulana kadar SyncMethod kurulamaz",
    "EnumPorts fonksiyonu başarısız",
};

constexpr int kBaudlar[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                            19200, 38400, 56000, 57600, 115200, 128000, 256000};

// The terminal layer's constant for a rate, 0 for a rate it has none for.
speed_t Standart_Hiz(int baud)
{
    switch (baud) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

// The line settings as the operator knows them, for saying which of them the
// line did not take.
QString Veri_Bitleri(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5:
        return QStringLiteral("5");
    case CS6:
        return QStringLiteral("6");
    case CS7:
        return QStringLiteral("7");
    default:
        return QStringLiteral("8");
    }
}

QString Parite(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return QStringLiteral("None");
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? QStringLiteral("Mark") : QStringLiteral("Space");
    return (cflag & PARODD) ? QStringLiteral("Odd") : QStringLiteral("Even");
}

QString Durma_Bitleri(tcflag_t cflag)
{
    if (!(cflag & CSTOPB))
        return QStringLiteral("1");
    return (cflag & CSIZE) == CS5 ? QStringLiteral("1.5") : QStringLiteral("2");
}

QString Acik(bool on)
{
    return on ? QStringLiteral("açık") : QStringLiteral("kapalı");
}

QString Bir_Bucuk_Dur_Biti(int Veri_Bitleri)
{
    return QStringLiteral("Dur bitleri: 1.5 yalnız 5 veri bitiyle olur, %1 ile olmaz")
        .arg(Veri_Bitleri);
}

// A UART samples each bit in its middle, so over a frame of ten bits the two
// ends may drift apart by about 5 % before the last bit is misread; each end
// has about half of that. A rate read back within 2 % of the one asked for is
// the rate asked for, as the driver's divider came nearest to it (an adapter
// reports 56074 for 56000); one further off is another rate.
constexpr int kHiz_Payi_Binde = 20;

bool Hiz_Tutar(int Istenen, int Alinan)
{
    return std::abs(qint64(Alinan) - Istenen) * 1000 <= qint64(Istenen) * kHiz_Payi_Binde;
}

// Why a value is outside its table (by its position in it); empty when inside.
QString Tablo_Disi(const char* Ayar, int Sira, int Son)
{
    if (Sira >= 0 && Sira <= Son)
        return QString();
    return QStringLiteral("%1: %2 sıra numaralı bir değer yok; 0 ile %3 arası var")
        .arg(QString::fromUtf8(Ayar))
        .arg(Sira)
        .arg(Son);
}

// The first of the values that is outside its table, and why; empty when
// all are inside. A speed outside would run the line at another than the
// one stored, a size outside would be looked up past its table.
QString Tablo_Disinda(const TComAyarlari& A)
{
    const QString nedenler[] = {
        Tablo_Disi("Hız", int(A.BaudRate), int(std::size(kBaudlar)) - 1),
        Tablo_Disi("Veri bitleri", int(A.DataBits), int(TDataBits::dbEight)),
        Tablo_Disi("Dur bitleri", int(A.StopBits), int(TStopBits::sbTwoStopBits)),
        Tablo_Disi("Eşlik", int(A.Parity), int(TParityBits::prSpace)),
        Tablo_Disi("Dtr giriş akış denetimi", int(A.FlowControl.ControlDTR()),
                   int(TDTRFlowControl::dtrHandshake)),
        Tablo_Disi("Rts giriş akış denetimi", int(A.FlowControl.ControlRTS()),
                   int(TRTSFlowControl::rtsToggle)),
    };
    for (const QString& neden : nedenler)
        if (!neden.isEmpty())
            return neden;
    return QString();
}

// What of `Istenen` (at `Istenen_Hiz` baud) the line does not have in
// `Alinan`, one setting after the other; empty when it took everything.
QString Alinmayanlar(const termios& Istenen, int Istenen_Hiz, const termios& Alinan, int Alinan_Hiz)
{
    QStringList farklar;
    auto fark = [&](const char* ayar, const QString& istenen, const QString& alinan) {
        farklar << QStringLiteral("%1: %2 istendi, hat %3 aldı")
                       .arg(QString::fromUtf8(ayar), istenen, alinan);
    };
    auto karsilastir = [&](const char* ayar, const QString& istenen, const QString& alinan) {
        if (istenen != alinan)
            fark(ayar, istenen, alinan);
    };
    if (!Hiz_Tutar(Istenen_Hiz, Alinan_Hiz))
        fark("Hız", QString::number(Istenen_Hiz), QString::number(Alinan_Hiz));
    karsilastir("Veri bitleri", Veri_Bitleri(Istenen.c_cflag), Veri_Bitleri(Alinan.c_cflag));
    karsilastir("Eşlik", Parite(Istenen.c_cflag), Parite(Alinan.c_cflag));
    if ((Istenen.c_cflag & CSTOPB) != (Alinan.c_cflag & CSTOPB))
        karsilastir("Dur bitleri", Durma_Bitleri(Istenen.c_cflag), Durma_Bitleri(Alinan.c_cflag));
    karsilastir("Eşlik denetimi", Acik(Istenen.c_iflag & INPCK), Acik(Alinan.c_iflag & INPCK));
    karsilastir("Rts/Cts akış denetimi", Acik(Istenen.c_cflag & CRTSCTS),
                Acik(Alinan.c_cflag & CRTSCTS));
    karsilastir("Xon/Xoff çıkış akış denetimi", Acik(Istenen.c_iflag & IXON),
                Acik(Alinan.c_iflag & IXON));
    karsilastir("Xon/Xoff giriş akış denetimi", Acik(Istenen.c_iflag & IXOFF),
                Acik(Alinan.c_iflag & IXOFF));
    karsilastir("Xon karakteri", QString::number(Istenen.c_cc[VSTART]),
                QString::number(Alinan.c_cc[VSTART]));
    karsilastir("Xoff karakteri", QString::number(Istenen.c_cc[VSTOP]),
                QString::number(Alinan.c_cc[VSTOP]));
    return farklar.join(QStringLiteral("; "));
}

// How often the event thread looks again at what it cannot wait for: bytes
// that are still unread, an output queue draining, the line's counters.
constexpr int kYoklama_MSec = 10;

qint64 Simdi_MSec()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A total time-out in ms, or -1 when none applies (a total of 0, or a part
// that stands for the largest value).
qint64 Toplam_Sure(int Multiplier, int Constant, int Count)
{
    if (Multiplier < 0 || Constant < 0)
        return -1;
    const qint64 t = qint64(Multiplier) * Count + Constant;
    return t == 0 ? -1 : t;
}

void Olay_Say(int fd)
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

void Olay_Bosalt(int fd)
{
    quint64 value = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &value, sizeof value);
}

// A line without modem lines (a pseudo terminal, some adapters) says so with
// one of these; setting its lines on open is then skipped, not a failure.
bool Hatsiz(int error)
{
    return error == ENOTTY || error == EINVAL;
}

// The message object of smWindowSync: each event reaches it as one message
// and runs there, on the port's own thread.
class TIs_Mesaji : public QEvent
{
public:
    explicit TIs_Mesaji(std::function<void()> is) : QEvent(QEvent::User), Is(std::move(is)) {}
    std::function<void()> Is;
};

class TMesaj_Penceresi : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            static_cast<TIs_Mesaji*>(e)->Is();
            return true;
        }
        return QObject::event(e);
    }
};

constexpr TEvent kOlay_Sirasi[] = {
    TEvent::evRxChar, TEvent::evTxEmpty, TEvent::evBreak, TEvent::evRing,  TEvent::evCTS,
    TEvent::evDSR,    TEvent::evRxFlag,  TEvent::evRLSD,  TEvent::evError, TEvent::evRx80Full};

constexpr unsigned Bit(TEvent e)
{
    return unsigned(e);
}

} // namespace

// --- EComPort ---------------------------------------------------------------

QString EComPort::Mesaj(int ACode)
{
    if (ACode < 1 || ACode >= int(std::size(kMesajlar)))
        return QString();
    return QString::fromUtf8(kMesajlar[ACode]);
}

EComPort::EComPort(int ACode, int AWinCode, const QString& text)
    : std::runtime_error(text.toStdString()), FCode(ACode), FWinCode(AWinCode)
{}

EComPort::EComPort(int ACode, int AWinCode)
    : EComPort(ACode, AWinCode,
               Mesaj(ACode) + QStringLiteral(" (win error code: %1)").arg(AWinCode))
{}

EComPort EComPort::CreateNoWinCode(int ACode)
{
    return EComPort(ACode, -1, Mesaj(ACode));
}

EComPort EComPort::Reddedildi(int ACode, const QString& Neden, int AWinCode)
{
    EComPort e(ACode, AWinCode, Mesaj(ACode) + QStringLiteral(": ") + Neden);
    e.FNeden = Neden;
    return e;
}

// --- Setting groups -----------------------------------------------------------

void TComSettingGroup::Yeniden_Uygula() const
{
    if (!FComPort)
        return;
    try {
        FComPort->Ayar_Degisti(this);
    } catch (const EComPort&) {
        // The line went away meanwhile; the next open applies the values.
    }
}

// A group takes a whole set of values or, when the open line refuses them,
// none: a refused value kept would make the next open fail.
#define TUNESTRA_ATAMA(Sinif, Kopyala)                                                             \
    Sinif& Sinif::operator=(const Sinif& other)                                                    \
    {                                                                                              \
        if (*this == other)                                                                        \
            return *this;                                                                          \
        const Sinif eski(*this);                                                                   \
        Kopyala(other);                                                                            \
        try {                                                                                      \
            Changed();                                                                             \
        } catch (const EComPort&) {                                                                \
            Kopyala(eski);                                                                         \
            Yeniden_Uygula();                                                                      \
            throw;                                                                                 \
        }                                                                                          \
        return *this;                                                                              \
    }

#define TUNESTRA_AYAR(Sinif, Ad, Tip)                                                              \
    void Sinif::Set##Ad(Tip value)                                                                 \
    {                                                                                              \
        if (value == F##Ad)                                                                        \
            return;                                                                                \
        const Tip eski = F##Ad;                                                                    \
        F##Ad = value;                                                                             \
        try {                                                                                      \
            Changed();                                                                             \
        } catch (const EComPort&) {                                                                \
            F##Ad = eski;                                                                          \
            Yeniden_Uygula();                                                                      \
            throw;                                                                                 \
        }                                                                                          \
    }

TUNESTRA_ATAMA(TComBuffer, [this](const TComBuffer& o) {
    FInputSize = o.FInputSize;
    FOutputSize = o.FOutputSize;
})

bool TComBuffer::operator==(const TComBuffer& o) const
{
    return FInputSize == o.FInputSize && FOutputSize == o.FOutputSize;
}

TUNESTRA_AYAR(TComBuffer, InputSize, int)
TUNESTRA_AYAR(TComBuffer, OutputSize, int)

void TComBuffer::Changed()
{
    if (ComPort())
        ComPort()->Ayar_Degisti(this);
}

TUNESTRA_ATAMA(TComParity, [this](const TComParity& o) {
    FBits = o.FBits;
    FCheck = o.FCheck;
    FReplace = o.FReplace;
    FReplaceChar = o.FReplaceChar;
})

bool TComParity::operator==(const TComParity& o) const
{
    return FBits == o.FBits && FCheck == o.FCheck && FReplace == o.FReplace &&
           FReplaceChar == o.FReplaceChar;
}

TUNESTRA_AYAR(TComParity, Bits, TParityBits)
TUNESTRA_AYAR(TComParity, Check, bool)
TUNESTRA_AYAR(TComParity, Replace, bool)
TUNESTRA_AYAR(TComParity, ReplaceChar, quint8)

void TComParity::Changed()
{
    if (ComPort())
        ComPort()->Ayar_Degisti(this);
}

TUNESTRA_ATAMA(TComTimeouts, [this](const TComTimeouts& o) {
    FReadInterval = o.FReadInterval;
    FReadTotalMultiplier = o.FReadTotalMultiplier;
    FReadTotalConstant = o.FReadTotalConstant;
    FWriteTotalMultiplier = o.FWriteTotalMultiplier;
    FWriteTotalConstant = o.FWriteTotalConstant;
})

bool TComTimeouts::operator==(const TComTimeouts& o) const
{
    return FReadInterval == o.FReadInterval && FReadTotalMultiplier == o.FReadTotalMultiplier &&
           FReadTotalConstant == o.FReadTotalConstant &&
           FWriteTotalMultiplier == o.FWriteTotalMultiplier &&
           FWriteTotalConstant == o.FWriteTotalConstant;
}

TUNESTRA_AYAR(TComTimeouts, ReadInterval, int)
TUNESTRA_AYAR(TComTimeouts, ReadTotalMultiplier, int)
TUNESTRA_AYAR(TComTimeouts, ReadTotalConstant, int)
TUNESTRA_AYAR(TComTimeouts, WriteTotalMultiplier, int)
TUNESTRA_AYAR(TComTimeouts, WriteTotalConstant, int)

void TComTimeouts::Changed()
{
    if (ComPort())
        ComPort()->Ayar_Degisti(this);
}

TUNESTRA_ATAMA(TComFlowControl, [this](const TComFlowControl& o) {
    FOutCTSFlow = o.FOutCTSFlow;
    FOutDSRFlow = o.FOutDSRFlow;
    FControlDTR = o.FControlDTR;
    FControlRTS = o.FControlRTS;
    FXonXoffOut = o.FXonXoffOut;
    FXonXoffIn = o.FXonXoffIn;
    FDSRSensitivity = o.FDSRSensitivity;
    FTxContinueOnXoff = o.FTxContinueOnXoff;
    FXonChar = o.FXonChar;
    FXoffChar = o.FXoffChar;
})

bool TComFlowControl::operator==(const TComFlowControl& o) const
{
    return FOutCTSFlow == o.FOutCTSFlow && FOutDSRFlow == o.FOutDSRFlow &&
           FControlDTR == o.FControlDTR && FControlRTS == o.FControlRTS &&
           FXonXoffOut == o.FXonXoffOut && FXonXoffIn == o.FXonXoffIn &&
           FDSRSensitivity == o.FDSRSensitivity && FTxContinueOnXoff == o.FTxContinueOnXoff &&
           FXonChar == o.FXonChar && FXoffChar == o.FXoffChar;
}

TUNESTRA_AYAR(TComFlowControl, OutCTSFlow, bool)
TUNESTRA_AYAR(TComFlowControl, OutDSRFlow, bool)
TUNESTRA_AYAR(TComFlowControl, ControlDTR, TDTRFlowControl)
TUNESTRA_AYAR(TComFlowControl, ControlRTS, TRTSFlowControl)
TUNESTRA_AYAR(TComFlowControl, XonXoffOut, bool)
TUNESTRA_AYAR(TComFlowControl, XonXoffIn, bool)
TUNESTRA_AYAR(TComFlowControl, DSRSensitivity, bool)
TUNESTRA_AYAR(TComFlowControl, TxContinueOnXoff, bool)
TUNESTRA_AYAR(TComFlowControl, XonChar, quint8)
TUNESTRA_AYAR(TComFlowControl, XoffChar, quint8)

#undef TUNESTRA_AYAR
#undef TUNESTRA_ATAMA

void TComFlowControl::Changed()
{
    if (ComPort())
        ComPort()->Ayar_Degisti(this);
}

// --- TAsync -----------------------------------------------------------------

TAsync::~TAsync()
{
    if (FWorker.joinable())
        FWorker.join();
}

// --- TComPort ---------------------------------------------------------------

TComPort::TComPort(QObject* parent) : QObject(parent)
{
    Olay_Dagiticisi_Hazirla();
    FUyandirma = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FIptal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FIs_Istegi = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FBuffer.FComPort = this;
    FParity.FComPort = this;
    FTimeouts.FComPort = this;
    FFlowControl.FComPort = this;
}

TComPort::~TComPort()
{
    Close();
    FIs_Bildirici.reset();
    if (FIs_Istegi >= 0)
        ::close(FIs_Istegi);
    if (FUyandirma >= 0)
        ::close(FUyandirma);
    if (FIptal >= 0)
        ::close(FIptal);
}

void TComPort::Firlat(int ACode, int AError) const
{
    FSon_Hata = AError;
    throw EComPort(ACode, AError);
}

void TComPort::Reddet(int ACode, const QString& Neden) const
{
    FSon_Hata = EINVAL;
    throw EComPort::Reddedildi(ACode, Neden);
}

QString TComPort::Ayar_Hatasi() const
{
    return FAyar_Hatasi ? QString::fromStdString(FAyar_Hatasi->what()) : QString();
}

int TComPort::Baud_Degeri(TBaudRate rate)
{
    const int i = int(rate);
    return (i >= 0 && i < int(std::size(kBaudlar))) ? kBaudlar[i] : 115200;
}

QString TComPort::Aygit_Yolu(const QString& PortNum)
{
    if (PortNum.startsWith(QLatin1Char('/')))
        return PortNum;
    bool ok = false;
    const int n = PortNum.mid(3).toInt(&ok);
    return QStringLiteral("/dev/ttyS%1").arg(ok ? n - 1 : 0);
}

bool TComPort::Port_Adi(const QString& Name, QString& Stored)
{
    if (Name.startsWith(QLatin1Char('/'))) {
        Stored = Name;
        return true;
    }
    const QString number =
        Name.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0 ? Name.mid(3) : Name;
    bool ok = false;
    int n = number.toInt(&ok, 10);
    if (!ok)
        return false;
    if (n < 1 || n > 16)
        n = 1;
    Stored = QStringLiteral("COM%1").arg(n);
    return true;
}

bool TComPort::SetPortNum(const QString& Name)
{
    QString stored;
    if (!Port_Adi(Name, stored))
        return false;
    if (stored == FPortNum)
        return true;
    FPortNum = stored;
    if (Connected()) {
        Close();
        Open();
    }
    return true;
}

void TComPort::SetConnected(bool value)
{
    if (value)
        Open();
    else
        Close();
}

int TComPort::Open()
{
    if (FConnected)
        return 0;
    FAyar_Hatasi.reset();
    const int sonuc = OpenPortHandle();
    if (sonuc != 0)
        return sonuc;
    FConnected = true;
    {
        std::lock_guard lock(FGelen_Kilidi);
        FGelen.clear();
        FAlinan_Toplam = 0;
    }
    try {
        ApplyPortSettings();
    } catch (const EComPort& e) {
        FAyar_Hatasi = e;
        ClosePortHandle();
        FConnected = false;
        return 9;
    }
    FTx_Bekliyor = false;
    FRx_Flag = false;
    Olay_Bosalt(FUyandirma);
    serial_icounter_struct sayac{};
    if (::ioctl(FHandle, TIOCGICOUNT, &sayac) == 0)
        FSon_Sayac = {sayac.frame, sayac.parity, sayac.overrun, sayac.brk, sayac.buf_overrun};
    else
        FSon_Sayac = {};
    if (FEvents) {
        if (FSyncMethod == TSyncMethod::smWindowSync)
            FWindow = std::make_unique<TMesaj_Penceresi>();
        // Made here, not with the port: watching a descriptor needs the
        // port's thread to have its event loop, which it has by now.
        if (!FIs_Bildirici && FIs_Istegi >= 0) {
            FIs_Bildirici = std::make_unique<QSocketNotifier>(FIs_Istegi, QSocketNotifier::Read);
            connect(FIs_Bildirici.get(), &QSocketNotifier::activated, this,
                    &TComPort::Istekleri_Karsila);
        }
        FEventThread = std::make_unique<TComThread>(this);
        FOlay_Threadi = FEventThread->Kimlik();
        FEventThread->Baslat();
    }
    emit OnOpen();
    return 0;
}

void TComPort::Close()
{
    if (!FConnected)
        return;
    // A handler on the event thread (smNone) cannot wait for its own thread
    // to end; the port closes on its own thread as soon as that gets to it.
    if (FOlay_Threadi.load() == std::this_thread::get_id()) {
        FKapatma_Istendi = true;
        Olay_Say(FIs_Istegi);
        return;
    }
    Async_Bitir_Hepsi();
    FEventThread.reset();
    FOlay_Threadi = std::thread::id();
    // A handler's request is met by this close; it must not end the next session.
    FKapatma_Istendi = false;
    FWindow.reset();
    ClosePortHandle();
    {
        std::lock_guard lock(FGelen_Kilidi);
        FGelen.clear();
    }
    FConnected = false;
    emit OnClose();
}

int TComPort::OpenPortHandle()
{
    const QByteArray yol = QFile::encodeName(Aygit_Yolu(FPortNum));
    for (int i = 0; i < qMax(1, Acma_Denemesi); ++i) {
        if (i > 0)
            kZaman::Bekle(quint32(qMax(0, Acma_Araligi_MSec)));
        const int fd = ::open(yol.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            FSon_Hata = errno;
            continue;
        }
        // Exclusive: the lock keeps out every program that asks for one, the
        // terminal flag also those that do not (unless they run privileged).
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY)) {
            FSon_Hata = errno;
            ::close(fd);
            continue;
        }
        FHandle = fd;
        return 0;
    }
    return 1;
}

void TComPort::ClosePortHandle()
{
    if (FHandle < 0)
        return;
    // The terminal keeps the flag after the last close; the next opener
    // (ourselves, at the next exchange) would be refused.
    ::ioctl(FHandle, TIOCNXCL);
    ::close(FHandle);
    FHandle = -1;
}

void TComPort::ApplyPortSettings()
{
    if (!FConnected)
        return;
    ApplyDCB();
    ApplyTimeouts();
    ApplyBuffer();
}

void TComPort::Ayar_Degisti(const TComSettingGroup* group)
{
    // Refused also while closed: the value would be stored for an open that
    // cannot apply it.
    if (group == &FParity || group == &FFlowControl) {
        const QString neden = Tablo_Disinda(Ayarlar());
        if (!neden.isEmpty())
            Reddet(7, neden);
    }
    if (!FConnected)
        return;
    if (group == &FBuffer)
        ApplyBuffer();
    else if (group == &FTimeouts)
        ApplyTimeouts();
    else
        ApplyDCB();
}

void TComPort::ApplyDCB()
{
    if (!FConnected)
        return;
    termios once{};
    if (::tcgetattr(FHandle, &once) != 0)
        Firlat(7, errno);
    const int eski_hiz = Hat_Hizi(FHandle);
    termios t = once;
    // Binary: every byte passes unchanged, nothing is echoed or interpreted.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | INPCK | IGNPAR);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL;

    static constexpr tcflag_t kBoylar[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kBoylar[int(FDataBits)];
    switch (FParity.Bits()) {
    case TParityBits::prNone:
        break;
    case TParityBits::prOdd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case TParityBits::prEven:
        t.c_cflag |= PARENB;
        break;
    case TParityBits::prMark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case TParityBits::prSpace:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (FParity.Check())
        t.c_iflag |= INPCK;
    // There is no setting of one and a half stop bits: a line of five data
    // bits makes them of its two-stop setting, and other sizes cannot have them.
    if (FStopBits == TStopBits::sbOne5StopBits) {
        if (FDataBits != TDataBits::dbFive)
            Reddet(7, Bir_Bucuk_Dur_Biti(int(FDataBits) + 5));
        t.c_cflag |= CSTOPB;
    } else if (FStopBits == TStopBits::sbTwoStopBits) {
        t.c_cflag |= CSTOPB;
    }

    if (FFlowControl.OutCTSFlow() || FFlowControl.ControlRTS() == TRTSFlowControl::rtsHandshake)
        t.c_cflag |= CRTSCTS;
    if (FFlowControl.XonXoffOut())
        t.c_iflag |= IXON;
    if (FFlowControl.XonXoffIn())
        t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = cc_t(FFlowControl.XonChar());
    t.c_cc[VSTOP] = cc_t(FFlowControl.XoffChar());
    // Reads never block in the driver; the time-outs are ours.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    const int baud = Baud_Degeri(FBaudRate);
    const speed_t hiz = Standart_Hiz(baud);
    if (hiz != 0) {
        ::cfsetispeed(&t, hiz);
        ::cfsetospeed(&t, hiz);
    }
    // The line takes what it can and says so only when it took nothing at
    // all (and not always then): what it has is read back and compared.
    auto geri_al = [&] {
        ::tcsetattr(FHandle, TCSANOW, &once);
        int yok = 0;
        if (eski_hiz > 0 && Hat_Hizi(FHandle) != eski_hiz)
            Ozel_Hiz_Ayarla(FHandle, eski_hiz, yok);
    };
    int hata = ::tcsetattr(FHandle, TCSANOW, &t) != 0 ? errno : 0;
    if (hiz == 0) {
        int ozel = 0;
        if (!Ozel_Hiz_Ayarla(FHandle, baud, ozel) && hata == 0)
            hata = ozel;
    }
    termios alinan{};
    if (::tcgetattr(FHandle, &alinan) != 0) {
        const int e = errno;
        geri_al();
        Firlat(7, e);
    }
    const QString alinmayan = Alinmayanlar(t, baud, alinan, Hattaki_Hiz());
    if (!alinmayan.isEmpty()) {
        geri_al();
        Reddet(7, alinmayan);
    }
    if (hata != 0) {
        geri_al();
        Firlat(7, hata);
    }

    auto hat = [&](int bit, bool acik) {
        if (::ioctl(FHandle, acik ? TIOCMBIS : TIOCMBIC, &bit) != 0 && !Hatsiz(errno)) {
            const int e = errno;
            geri_al();
            Firlat(7, e);
        }
    };
    if (FFlowControl.ControlDTR() != TDTRFlowControl::dtrHandshake)
        hat(TIOCM_DTR, FFlowControl.ControlDTR() == TDTRFlowControl::dtrEnable);
    if (FFlowControl.ControlRTS() == TRTSFlowControl::rtsEnable ||
        FFlowControl.ControlRTS() == TRTSFlowControl::rtsDisable)
        hat(TIOCM_RTS, FFlowControl.ControlRTS() == TRTSFlowControl::rtsEnable);
}

int TComPort::Hattaki_Hiz() const
{
    return Hat_Hizi(FHandle);
}

void TComPort::ApplyTimeouts()
{
    if (!FConnected)
        return;
    const TComTimeouts& t = FTimeouts;
    for (int v : {t.ReadInterval(), t.ReadTotalMultiplier(), t.ReadTotalConstant(),
                  t.WriteTotalMultiplier(), t.WriteTotalConstant()})
        if (v < -1)
            Reddet(8, QStringLiteral("Zaman aşımları: %1 ms diye bir süre yok; en büyük süre -1 "
                                     "ile verilir")
                          .arg(v));
}

void TComPort::ApplyBuffer()
{
    if (!FConnected)
        return;
    if (FBuffer.InputSize() <= 0 || FBuffer.OutputSize() <= 0)
        Reddet(9, QStringLiteral("Tampon: giriş %1, çıkış %2 bayt; ikisi de 0'dan büyük olmalı")
                      .arg(FBuffer.InputSize())
                      .arg(FBuffer.OutputSize()));
    std::lock_guard lock(FGelen_Kilidi);
    FGelen_Siniri = FBuffer.InputSize();
}

template <class T> void TComPort::Hat_Ayari(T& Alan, T Deger)
{
    if (Deger == Alan)
        return;
    const T eski = Alan;
    Alan = Deger;
    if (const QString neden = Tablo_Disinda(Ayarlar()); !neden.isEmpty()) {
        Alan = eski;
        Reddet(7, neden);
    }
    try {
        ApplyDCB();
    } catch (const EComPort&) {
        Alan = eski;
        try {
            ApplyDCB();
        } catch (const EComPort&) {
            // The line went away meanwhile; the next open applies the values.
        }
        throw;
    }
}

void TComPort::SetBaudRate(TBaudRate value)
{
    Hat_Ayari(FBaudRate, value);
}

void TComPort::SetDataBits(TDataBits value)
{
    Hat_Ayari(FDataBits, value);
}

void TComPort::SetStopBits(TStopBits value)
{
    Hat_Ayari(FStopBits, value);
}

// Neither is a setting of the line: both act where bytes come in, under the
// input buffer's lock.
void TComPort::SetDiscardNull(bool value)
{
    std::lock_guard lock(FGelen_Kilidi);
    FDiscardNull = value;
}

void TComPort::SetEventChar(quint8 value)
{
    std::lock_guard lock(FGelen_Kilidi);
    FEventChar = value;
}

TComAyarlari TComPort::Ayarlar() const
{
    TComAyarlari a;
    a.PortNum = FPortNum;
    a.BaudRate = FBaudRate;
    a.DataBits = FDataBits;
    a.StopBits = FStopBits;
    a.Parity = FParity.Bits();
    a.FlowControl = FFlowControl;
    return a;
}

void TComPort::Ayarlari_Yaz(const TComAyarlari& A)
{
    FPortNum = A.PortNum;
    FBaudRate = A.BaudRate;
    FDataBits = A.DataBits;
    FStopBits = A.StopBits;
    // Loose for a moment, so the groups take their values without applying
    // them one by one.
    FParity.FComPort = nullptr;
    FParity.SetBits(A.Parity);
    FParity.FComPort = this;
    FFlowControl.FComPort = nullptr;
    FFlowControl = A.FlowControl;
    FFlowControl.FComPort = this;
}

void TComPort::Ayarla(const TComAyarlari& Yeni)
{
    // A value outside its table and the one combination no line takes are
    // refused before anything changes.
    if (const QString neden = Tablo_Disinda(Yeni); !neden.isEmpty())
        Reddet(7, neden);
    if (Yeni.StopBits == TStopBits::sbOne5StopBits && Yeni.DataBits != TDataBits::dbFive)
        Reddet(7, Bir_Bucuk_Dur_Biti(int(Yeni.DataBits) + 5));
    TComAyarlari yeni = Yeni;
    if (!Port_Adi(Yeni.PortNum, yeni.PortNum))
        Reddet(1, QStringLiteral("Port: \"%1\" bir seri hattın adı değil").arg(Yeni.PortNum));
    const TComAyarlari eski = Ayarlar();
    if (!FConnected) {
        Ayarlari_Yaz(yeni);
        return;
    }
    if (yeni.PortNum != eski.PortNum) {
        Close();
        Ayarlari_Yaz(yeni);
        const int sonuc = Open();
        if (sonuc == 0)
            return;
        const std::optional<EComPort> ayar_hatasi = FAyar_Hatasi;
        const int hata = FSon_Hata;
        Ayarlari_Yaz(eski);
        Open();
        if (sonuc == 9 && ayar_hatasi)
            throw *ayar_hatasi;
        FSon_Hata = hata;
        throw EComPort::Reddedildi(
            1,
            QStringLiteral("Port: %1 açılamadı: %2")
                .arg(Aygit_Yolu(yeni.PortNum), QString::fromLocal8Bit(std::strerror(hata))),
            hata);
    }
    Ayarlari_Yaz(yeni);
    try {
        ApplyDCB();
    } catch (const EComPort&) {
        Ayarlari_Yaz(eski);
        try {
            ApplyDCB();
        } catch (const EComPort&) {
            // The line went away meanwhile; the next open applies the values.
        }
        throw;
    }
}

void TComPort::SetSyncMethod(TSyncMethod value)
{
    if (FConnected)
        throw EComPort::CreateNoWinCode(14);
    FSyncMethod = value;
}

int TComPort::InputCount()
{
    if (!FConnected)
        Firlat(10, EBADF);
    std::lock_guard lock(FGelen_Kilidi);
    // A line that failed says so to the next read; here it has brought nothing.
    Gelenleri_Al(FGelen_Siniri);
    int n = 0;
    if (FGelen.size() >= FGelen_Siniri && ::ioctl(FHandle, FIONREAD, &n) != 0)
        Firlat(10, errno);
    // The driver cannot tell how many of its bytes are NULs that a read
    // drops; so what it holds now is taken in, beyond the bound by at most
    // that much, and counted without them.
    if (n > 0 && FDiscardNull) {
        Gelenleri_Al(FGelen.size() + n);
        n = 0;
    }
    return int(FGelen.size()) + n;
}

int TComPort::OutputCount() const
{
    int n = 0;
    if (::ioctl(FHandle, TIOCOUTQ, &n) != 0)
        Firlat(10, errno);
    return n;
}

void TComPort::Uyandir() const
{
    if (FUyandirma >= 0)
        Olay_Say(FUyandirma);
}

int TComPort::Gelenleri_Al(qsizetype Sinir)
{
    if (FHandle < 0)
        return EBADF;
    const quint64 once = FAlinan_Toplam;
    bool isaret = false;
    int hata = 0;
    char parca[4096];
    while (FGelen.size() < Sinir) {
        const int yer = int(qMin<qsizetype>(sizeof parca, Sinir - FGelen.size()));
        const ssize_t n = ::read(FHandle, parca, size_t(yer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            hata = errno;
        if (n <= 0)
            break;
        const char* son = FDiscardNull ? std::remove(parca, parca + n, '\0') : parca + n;
        const qsizetype alinan = son - parca;
        if (std::memchr(parca, FEventChar, size_t(alinan)) != nullptr)
            isaret = true;
        FGelen.append(parca, alinan);
        FAlinan_Toplam += quint64(alinan);
        if (n < yer)
            break;
    }
    if (FAlinan_Toplam != once) {
        if (isaret)
            FRx_Flag = true;
        FGelen_Degisti.notify_all();
        // Whoever took them, the event thread reports them.
        Uyandir();
    }
    return hata;
}

int TComPort::Oku(char* Buffer, int Count, quint64 abort_generation, int& error)
{
    error = 0;
    if (Count <= 0)
        return 0;
    const int aralik = FTimeouts.ReadInterval();
    const bool hemen =
        aralik == -1 && FTimeouts.ReadTotalMultiplier() == 0 && FTimeouts.ReadTotalConstant() == 0;
    const qint64 toplam =
        Toplam_Sure(FTimeouts.ReadTotalMultiplier(), FTimeouts.ReadTotalConstant(), Count);
    const qint64 bas = Simdi_MSec();
    qint64 son_bayt = bas;
    int alinan = 0;
    std::unique_lock lock(FGelen_Kilidi);
    for (;;) {
        const int hata = Gelenleri_Al(FGelen_Siniri);
        const bool doluydu = FGelen.size() >= FGelen_Siniri;
        const int n = int(qMin<qsizetype>(Count - alinan, FGelen.size()));
        if (n > 0) {
            std::memcpy(Buffer + alinan, FGelen.constData(), size_t(n));
            FGelen.remove(0, n);
            alinan += n;
            son_bayt = Simdi_MSec();
            // The event thread stopped taking bytes while the buffer was full.
            if (doluydu)
                Uyandir();
        }
        // What came before the line failed is handed out first.
        if (hata != 0 && FGelen.isEmpty()) {
            if (alinan == 0)
                error = hata;
            break;
        }
        if (alinan >= Count || FIptal_Nesli != abort_generation)
            break;
        // Without waiting, what the driver held beyond a full buffer is
        // there already: it comes in as room is made.
        if (hemen) {
            if (n > 0 && doluydu)
                continue;
            break;
        }
        const qint64 simdi = Simdi_MSec();
        qint64 bekle = -1;
        if (toplam >= 0)
            bekle = qMax<qint64>(0, toplam - (simdi - bas));
        if (aralik > 0 && alinan > 0) {
            const qint64 b = qMax<qint64>(0, aralik - (simdi - son_bayt));
            bekle = bekle < 0 ? b : qMin(bekle, b);
        }
        if (bekle == 0)
            break;
        // The event thread says when it took bytes. When none runs, or it
        // waits for a handler on this very thread, the bytes stay in the
        // driver: then this reader looks there itself now and then.
        const qint64 dilim = bekle < 0 ? kYoklama_MSec : qMin<qint64>(bekle, kYoklama_MSec);
        FGelen_Degisti.wait_for(lock, std::chrono::milliseconds(dilim));
    }
    return alinan;
}

int TComPort::Yaz(const char* Buffer, int Count, quint64 abort_generation, int& error)
{
    error = 0;
    const qint64 toplam =
        Toplam_Sure(FTimeouts.WriteTotalMultiplier(), FTimeouts.WriteTotalConstant(), Count);
    const qint64 bas = Simdi_MSec();
    int yazilan = 0;
    while (yazilan < Count) {
        const ssize_t n = ::write(FHandle, Buffer + yazilan, size_t(Count - yazilan));
        if (n > 0) {
            yazilan += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            error = errno;
            break;
        }
        // The driver's queue is full: wait for room, as long as the time-out allows.
        int bekle = -1;
        if (toplam >= 0) {
            const qint64 kalan = toplam - (Simdi_MSec() - bas);
            if (kalan <= 0)
                break;
            bekle = int(qMin<qint64>(kalan, INT_MAX));
        }
        pollfd pf[2] = {{FHandle, POLLOUT, 0}, {FIptal, POLLIN, 0}};
        const int r = ::poll(pf, 2, bekle);
        if (r < 0 && errno != EINTR) {
            error = errno;
            break;
        }
        if (FIptal_Nesli != abort_generation)
            break;
        if (pf[0].revents & (POLLERR | POLLNVAL)) {
            error = EIO;
            break;
        }
    }
    if (yazilan > 0) {
        FTx_Bekliyor = true;
        Uyandir();
    }
    return yazilan;
}

int TComPort::Read(void* Buffer, int Count)
{
    if (!FConnected)
        Firlat(3, EBADF);
    int hata = 0;
    const int n = Oku(static_cast<char*>(Buffer), Count, FIptal_Nesli, hata);
    if (hata != 0)
        Firlat(3, hata);
    return n;
}

QByteArray TComPort::Read(int Count)
{
    QByteArray b(qMax(0, Count), Qt::Uninitialized);
    b.resize(Read(b.data(), int(b.size())));
    return b;
}

int TComPort::Write(const void* Buffer, int Count)
{
    if (!FConnected)
        Firlat(2, EBADF);
    if (Count <= 0)
        return 0;
    int hata = 0;
    const int n = Yaz(static_cast<const char*>(Buffer), Count, FIptal_Nesli, hata);
    if (hata != 0)
        Firlat(2, hata);
    return n;
}

int TComPort::Write(const QByteArray& Buffer)
{
    return Write(Buffer.constData(), int(Buffer.size()));
}

int TComPort::ReadStr(QString& Str, int Count)
{
    const QByteArray b = Read(Count);
    Str = kEncoding::FromAnsi(b);
    return int(b.size());
}

int TComPort::WriteStr(const QString& Str)
{
    return Write(kEncoding::ToAnsi(Str));
}

void TComPort::Async_Baslat(TOperationKind Kind, QByteArray Data, int Count, PAsync& AsyncPtr)
{
    const bool okuma = Kind == TOperationKind::okRead;
    if (!FConnected)
        Firlat(okuma ? 3 : 2, EBADF);
    auto a = std::make_unique<TAsync>();
    a->Kind = Kind;
    a->FData = okuma ? QByteArray(qMax(0, Count), '\0') : std::move(Data);
    const quint64 nesil = FIptal_Nesli;
    {
        std::lock_guard lock(FAsync_Kilidi);
        ++FAsync_Calisan;
    }
    TAsync* is = a.get();
    is->FWorker = std::thread([this, is, nesil, okuma] {
        int hata = 0;
        const int n = okuma ? Oku(is->FData.data(), int(is->FData.size()), nesil, hata)
                            : Yaz(is->FData.constData(), int(is->FData.size()), nesil, hata);
        is->FTransferred = n;
        is->FError = hata;
        is->FDone.store(true, std::memory_order_release);
        // Notified under the lock: once it is released, Close may go on and
        // the port may be gone.
        std::lock_guard lock(FAsync_Kilidi);
        --FAsync_Calisan;
        FAsync_Bitti.notify_all();
    });
    AsyncPtr = std::move(a);
}

void TComPort::ReadAsync(void* Buffer, int Count, PAsync& AsyncPtr)
{
    Async_Baslat(TOperationKind::okRead, {}, Count, AsyncPtr);
    AsyncPtr->FTarget = Buffer;
}

void TComPort::WriteAsync(const void* Buffer, int Count, PAsync& AsyncPtr)
{
    Async_Baslat(TOperationKind::okWrite,
                 QByteArray(static_cast<const char*>(Buffer), qMax(0, Count)), Count, AsyncPtr);
}

void TComPort::ReadStrAsync(QString& Str, int Count, PAsync& AsyncPtr)
{
    Async_Baslat(TOperationKind::okRead, {}, Count, AsyncPtr);
    AsyncPtr->FTargetStr = &Str;
}

void TComPort::WriteStrAsync(const QString& Str, PAsync& AsyncPtr)
{
    const QByteArray b = kEncoding::ToAnsi(Str);
    Async_Baslat(TOperationKind::okWrite, b, int(b.size()), AsyncPtr);
}

int TComPort::WaitForAsync(PAsync& AsyncPtr)
{
    if (!AsyncPtr)
        throw EComPort::CreateNoWinCode(4);
    PAsync a = std::move(AsyncPtr);
    if (a->FWorker.joinable())
        a->FWorker.join();
    if (a->FError != 0)
        Firlat(a->Kind == TOperationKind::okRead ? 3 : 2, a->FError);
    const int n = a->FTransferred;
    if (a->FTarget && n > 0)
        std::memcpy(a->FTarget, a->FData.constData(), size_t(n));
    if (a->FTargetStr)
        *a->FTargetStr = kEncoding::FromAnsi(a->FData.left(n));
    return n;
}

bool TComPort::IsAsyncCompleted(const PAsync& AsyncPtr) const
{
    if (!AsyncPtr)
        throw EComPort::CreateNoWinCode(4);
    if (!AsyncPtr->FDone.load(std::memory_order_acquire))
        return false;
    if (AsyncPtr->FError != 0)
        Firlat(6, AsyncPtr->FError);
    return true;
}

void TComPort::Async_Bitir_Hepsi()
{
    std::unique_lock lock(FAsync_Kilidi);
    if (FAsync_Calisan == 0)
        return;
    ++FIptal_Nesli;
    Olay_Say(FIptal);
    {
        std::lock_guard gelen(FGelen_Kilidi);
        FGelen_Degisti.notify_all();
    }
    FAsync_Bitti.wait(lock, [this] { return FAsync_Calisan == 0; });
    Olay_Bosalt(FIptal);
}

void TComPort::AbortAllAsync()
{
    if (!FConnected)
        return;
    Async_Bitir_Hepsi();
    Kuyruk_Bosalt(TCIOFLUSH);
}

void TComPort::Kuyruk_Bosalt(int Kuyruk)
{
    std::lock_guard lock(FGelen_Kilidi);
    if (::tcflush(FHandle, Kuyruk) != 0)
        Firlat(5, errno);
    if (Kuyruk != TCOFLUSH) {
        FGelen.clear();
        // The event thread may have stopped taking bytes at a full buffer.
        Uyandir();
    }
}

void TComPort::ClearBuffer(bool Input, bool Output)
{
    if (!FConnected || (!Input && !Output))
        return;
    Kuyruk_Bosalt(Input && Output ? TCIOFLUSH : (Input ? TCIFLUSH : TCOFLUSH));
}

TModemSignals TComPort::ModemSignals() const
{
    int hat = 0;
    if (::ioctl(FHandle, TIOCMGET, &hat) != 0)
        Firlat(11, errno);
    TModemSignals s;
    s.setFlag(TModemSignal::msCTS, hat & TIOCM_CTS);
    s.setFlag(TModemSignal::msDSR, hat & TIOCM_DSR);
    s.setFlag(TModemSignal::msRing, hat & TIOCM_RNG);
    s.setFlag(TModemSignal::msRLSD, hat & TIOCM_CD);
    return s;
}

TComStateFlags TComPort::StateFlags() const
{
    int hat = 0;
    if (::ioctl(FHandle, TIOCMGET, &hat) != 0)
        Firlat(10, errno);
    TComStateFlags f;
    f.setFlag(TComStateFlag::fsCTSHold, FFlowControl.OutCTSFlow() && !(hat & TIOCM_CTS));
    return f;
}

TComErrors TComPort::LastErrors()
{
    serial_icounter_struct s{};
    if (::ioctl(FHandle, TIOCGICOUNT, &s) != 0)
        Firlat(10, errno);
    TComErrors e;
    e.setFlag(TComError::ceFrame, s.frame != FSon_Sayac.frame);
    e.setFlag(TComError::ceRxParity, FParity.Check() && s.parity != FSon_Sayac.parity);
    e.setFlag(TComError::ceOverrun, s.overrun != FSon_Sayac.overrun);
    e.setFlag(TComError::ceBreak, s.brk != FSon_Sayac.brk);
    e.setFlag(TComError::ceRxOver, s.buf_overrun != FSon_Sayac.buf_overrun);
    FSon_Sayac = {s.frame, s.parity, s.overrun, s.brk, s.buf_overrun};
    return e;
}

void TComPort::SetDTR(bool OnOff)
{
    int bit = TIOCM_DTR;
    if (::ioctl(FHandle, OnOff ? TIOCMBIS : TIOCMBIC, &bit) != 0)
        Firlat(12, errno);
}

void TComPort::SetRTS(bool OnOff)
{
    int bit = TIOCM_RTS;
    if (::ioctl(FHandle, OnOff ? TIOCMBIS : TIOCMBIC, &bit) != 0)
        Firlat(12, errno);
}

void TComPort::SetXonXoff(bool OnOff)
{
    if (::tcflow(FHandle, OnOff ? TCOON : TCOOFF) != 0)
        Firlat(12, errno);
}

void TComPort::SetBreak(bool OnOff)
{
    if (::ioctl(FHandle, OnOff ? TIOCSBRK : TIOCCBRK) != 0)
        Firlat(12, errno);
}

void TComPort::TransmitChar(char Ch)
{
    // Nothing of ours queues ahead of the driver, so the byte goes straight in.
    const ssize_t n = ::write(FHandle, &Ch, 1);
    if (n != 1)
        Firlat(13, n < 0 ? errno : EAGAIN);
    FTx_Bekliyor = true;
    Uyandir();
}

QString TComPort::Son_Hata() const
{
    return QString::fromLocal8Bit(std::strerror(FSon_Hata));
}

void TComPort::Olaylari_Isle(unsigned Mask)
{
    for (TEvent e : kOlay_Sirasi) {
        if (!(Mask & Bit(e)))
            continue;
        // A handler may have closed the port.
        if (!FConnected)
            return;
        Olay_Isle(e);
    }
}

void TComPort::Olay_Isle(TEvent Event)
{
    if (!FConnected)
        return;
    try {
        switch (Event) {
        case TEvent::evRxChar:
            emit OnRxChar(InputCount());
            break;
        case TEvent::evTxEmpty:
            emit OnTxEmpty();
            break;
        case TEvent::evBreak:
            emit OnBreak();
            break;
        case TEvent::evRing:
            emit OnRing();
            break;
        case TEvent::evCTS:
            emit OnCTSChange(ModemSignals().testFlag(TModemSignal::msCTS));
            break;
        case TEvent::evDSR:
            emit OnDSRChange(ModemSignals().testFlag(TModemSignal::msDSR));
            break;
        case TEvent::evRxFlag:
            emit OnRxFlag();
            break;
        case TEvent::evRLSD:
            emit OnRLSDChange(ModemSignals().testFlag(TModemSignal::msRLSD));
            break;
        case TEvent::evError:
            emit OnError(LastErrors());
            break;
        case TEvent::evRx80Full:
            emit OnRx80Full();
            break;
        }
    } catch (const EComPort&) {
        // The line went away between the event and its report; the next
        // read or write says so to whoever uses the port.
    }
}

void TComPort::Istekleri_Karsila()
{
    Olay_Bosalt(FIs_Istegi);
    if (FEventThread)
        TComThread::Isleri_Calistir(FEventThread->FPaylasilan);
    if (FKapatma_Istendi.exchange(false))
        Close();
}

// --- TComThread -------------------------------------------------------------

// Owned by the thread object and, while they use it, by the event thread's
// hand-over and the port's thread running a job; never by a queued job, so it
// goes with the last of those even when the port closed before a job ran.
struct TComThread::TPaylasilan
{
    TPaylasilan() { ++Canli; }
    ~TPaylasilan() { --Canli; }
    TPaylasilan(const TPaylasilan&) = delete;
    TPaylasilan& operator=(const TPaylasilan&) = delete;

    static inline std::atomic<int> Canli{0};
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    bool stopping = false;
    bool alive = true;
    quint64 sira = 0;
    quint64 biten = 0;
    // What the event thread hands to the port's thread, oldest first. A job
    // is given the state when it runs rather than holding it: one that never
    // runs would keep alive the very queue it waits in.
    std::deque<std::function<void(TPaylasilan&)>> isler;
};

int TComThread::Canli_Durumlar()
{
    return TPaylasilan::Canli.load();
}

void TComThread::Isleri_Calistir(std::shared_ptr<TPaylasilan> s)
{
    // `s` is a copy: a job may close the port, which frees the thread object
    // and its own reference, while the job still reports to `s` that it ran.
    for (;;) {
        std::function<void(TPaylasilan&)> is;
        {
            std::lock_guard lock(s->m);
            if (s->isler.empty())
                return;
            is = std::move(s->isler.front());
            s->isler.pop_front();
        }
        is(*s);
    }
}

TComThread::TComThread(TComPort* ComPort)
    : FComPort(ComPort), FIzlenen(ComPort->FEvents.toInt()),
      FStopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      FPaylasilan(std::make_shared<TPaylasilan>())
{
    // The thread waits until Baslat: a handler that runs on it may close the
    // port, which asks for this object and its thread, both still being set
    // up until then.
    FThread = std::thread([this] {
        {
            std::unique_lock lock(FPaylasilan->m);
            FPaylasilan->cv.wait(lock,
                                 [this] { return FPaylasilan->started || FPaylasilan->stopping; });
            if (FPaylasilan->stopping)
                return;
        }
        Execute();
    });
}

void TComThread::Baslat()
{
    {
        std::lock_guard lock(FPaylasilan->m);
        FPaylasilan->started = true;
    }
    FPaylasilan->cv.notify_all();
}

TComThread::~TComThread()
{
    {
        std::lock_guard lock(FPaylasilan->m);
        FPaylasilan->stopping = true;
        FPaylasilan->alive = false;
    }
    FPaylasilan->cv.notify_all();
    Olay_Say(FStopEvent);
    if (FThread.joinable())
        FThread.join();
    ::close(FStopEvent);
}

void TComThread::Dagit(unsigned Mask)
{
    TComPort* port = FComPort;
    const std::shared_ptr<TPaylasilan> s = FPaylasilan;
    // Runs `is` on the port's thread and waits until it ran or the thread is
    // being stopped (the port's thread may be the one stopping it). The job
    // goes there through the port's request descriptor, not as a posted call,
    // so that it changes threads under the shared lock alone.
    auto bekle_calistir = [&](std::function<void()> is, bool mesajla) {
        quint64 no = 0;
        {
            std::lock_guard lock(s->m);
            if (s->stopping)
                return false;
            no = ++s->sira;
            s->isler.push_back([port, mesajla, no, is = std::move(is)](TPaylasilan& d) {
                {
                    std::lock_guard lock(d.m);
                    if (!d.alive)
                        return;
                }
                if (mesajla) {
                    TIs_Mesaji mesaj(is);
                    QCoreApplication::sendEvent(port->FWindow.get(), &mesaj);
                } else {
                    is();
                }
                std::lock_guard lock(d.m);
                d.biten = qMax(d.biten, no);
                d.cv.notify_all();
            });
        }
        Olay_Say(port->FIs_Istegi);
        std::unique_lock lock(s->m);
        s->cv.wait(lock, [&] { return s->stopping || s->biten >= no; });
        return !s->stopping;
    };

    switch (port->FSyncMethod) {
    case TSyncMethod::smNone:
        port->Olaylari_Isle(Mask);
        break;
    case TSyncMethod::smThreadSync:
        bekle_calistir([port, Mask] { port->Olaylari_Isle(Mask); }, false);
        break;
    case TSyncMethod::smWindowSync:
        for (TEvent e : kOlay_Sirasi)
            if ((Mask & Bit(e)) && !bekle_calistir([port, e] { port->Olay_Isle(e); }, true))
                break;
        break;
    }
}

void TComThread::Execute()
{
    TComPort* port = FComPort;
    const int fd = port->FHandle;
    const unsigned kHat = Bit(TEvent::evBreak) | Bit(TEvent::evRing) | Bit(TEvent::evCTS) |
                          Bit(TEvent::evDSR) | Bit(TEvent::evRLSD) | Bit(TEvent::evError);
    quint64 gorulen = 0;
    bool dolu = false;
    bool kapandi = false;
    // Line counters exist only on real serial lines; elsewhere their events
    // cannot happen.
    serial_icounter_struct onceki{};
    const bool sayac_var = (FIzlenen & kHat) && ::ioctl(fd, TIOCGICOUNT, &onceki) == 0;
    auto durdu = [this] {
        std::lock_guard lock(FPaylasilan->m);
        return FPaylasilan->stopping;
    };

    while (!durdu()) {
        unsigned olan = 0;
        quint64 gelen = 0;
        bool yer_var = true;
        bool simdi_dolu = false;
        {
            std::lock_guard lock(port->FGelen_Kilidi);
            if (port->Gelenleri_Al(port->FGelen_Siniri) != 0)
                kapandi = true;
            else if (port->FAlinan_Toplam != gorulen)
                kapandi = false;
            gelen = port->FAlinan_Toplam;
            yer_var = port->FGelen.size() < port->FGelen_Siniri;
            simdi_dolu = port->FGelen.size() * 10 >= port->FGelen_Siniri * 8;
        }
        if (gelen > gorulen) {
            gorulen = gelen;
            olan |= Bit(TEvent::evRxChar);
        }
        if (simdi_dolu && !dolu)
            olan |= Bit(TEvent::evRx80Full);
        dolu = simdi_dolu;
        if ((FIzlenen & Bit(TEvent::evTxEmpty)) && port->FTx_Bekliyor) {
            int kuyruk = 0;
            if (::ioctl(fd, TIOCOUTQ, &kuyruk) != 0 || kuyruk == 0) {
                port->FTx_Bekliyor = false;
                olan |= Bit(TEvent::evTxEmpty);
            }
        }
        if (port->FRx_Flag.exchange(false))
            olan |= Bit(TEvent::evRxFlag);
        if (sayac_var) {
            serial_icounter_struct s{};
            if (::ioctl(fd, TIOCGICOUNT, &s) == 0) {
                if (s.brk != onceki.brk)
                    olan |= Bit(TEvent::evBreak);
                if (s.rng != onceki.rng)
                    olan |= Bit(TEvent::evRing);
                if (s.cts != onceki.cts)
                    olan |= Bit(TEvent::evCTS);
                if (s.dsr != onceki.dsr)
                    olan |= Bit(TEvent::evDSR);
                if (s.dcd != onceki.dcd)
                    olan |= Bit(TEvent::evRLSD);
                if (s.frame != onceki.frame || s.overrun != onceki.overrun ||
                    s.parity != onceki.parity || s.buf_overrun != onceki.buf_overrun)
                    olan |= Bit(TEvent::evError);
                onceki = s;
            }
        }
        olan &= FIzlenen;
        if (olan != 0) {
            FMask = olan;
            Dagit(olan);
            continue;
        }

        // Nothing new: sleep until the line brings bytes, the port or the
        // stop request says something, or it is time to look again at what
        // cannot be waited for. A full buffer takes nothing until a reader
        // makes room and wakes us; a line whose other end went away stays
        // "hung up" for poll and is looked at now and then instead.
        pollfd pf[3] = {{FStopEvent, POLLIN, 0}, {port->FUyandirma, POLLIN, 0}, {fd, POLLIN, 0}};
        const nfds_t n = yer_var && !kapandi ? 3 : 2;
        int bekle = -1;
        if (kapandi || sayac_var || ((FIzlenen & Bit(TEvent::evTxEmpty)) && port->FTx_Bekliyor))
            bekle = kYoklama_MSec;
        if (::poll(pf, n, bekle) < 0 && errno != EINTR)
            break;
        if (pf[0].revents)
            break;
        if (pf[1].revents)
            Olay_Bosalt(port->FUyandirma);
        if (n == 3 && (pf[2].revents & (POLLHUP | POLLERR | POLLNVAL)))
            kapandi = true;
    }
    // What came in and was not read is not kept for the next opener. The
    // output queue is left alone: a write here returns once the bytes are
    // queued, and the link closes the port right after a request it expects
    // no reply to; discarding the queue would cut that request short.
    ::tcflush(fd, TCIFLUSH);
}
