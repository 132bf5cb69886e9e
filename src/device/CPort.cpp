#include "device/CPort.h"

#include "device/Link_Clock.h"
#include "utility/Timing.h"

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

} // namespace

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

TComPort::TComPort(QObject* parent, TLinkClock* clock)
    : QObject(parent), FClock(clock ? clock : TSteadyLinkClock::Shared())
{
    Olay_Dagiticisi_Hazirla();
    FPort = new QSerialPort(this);
    connect(FPort, &QSerialPort::readyRead, this,
            [this] { emit OnRxChar(int(FPort->bytesAvailable())); });
}

TComPort::~TComPort()
{
    Close();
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

bool TComPort::SetPortNum(const QString& Name)
{
    QString stored;
    if (Name.startsWith(QLatin1Char('/'))) {
        stored = Name;
    } else {
        const QString number = Name.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0
                                   ? Name.mid(3)
                                   : Name;
        bool ok = false;
        int n = number.toInt(&ok, 10);
        if (!ok)
            return false;
        if (n < 1 || n > 16)
            n = 1;
        stored = QStringLiteral("COM%1").arg(n);
    }
    if (stored == FPortNum)
        return true;
    FPortNum = stored;
    if (Connected()) {
        Close();
        Open();
    }
    return true;
}

bool TComPort::Connected() const
{
    return FPort->isOpen();
}

int TComPort::Open()
{
    if (Connected())
        return 0;
    FPort->setPortName(Aygit_Yolu(FPortNum));
    bool opened = false;
    for (int i = 0; i < qMax(1, Acma_Denemesi); ++i) {
        if (i > 0)
            kZaman::Bekle(quint32(qMax(0, Acma_Araligi_MSec)));
        if (FPort->open(QIODevice::ReadWrite)) {
            opened = true;
            break;
        }
    }
    if (!opened)
        return 1;
    try {
        ApplyPortSettings();
    } catch (const EComPort&) {
        FPort->close();
        return 9;
    }
    emit OnOpen();
    return 0;
}

void TComPort::Close()
{
    if (!Connected())
        return;
    FPort->close();
    emit OnClose();
}

void TComPort::ApplyPortSettings()
{
    if (!Connected())
        return;
    static constexpr QSerialPort::DataBits bits[] = {QSerialPort::Data5, QSerialPort::Data6,
                                                     QSerialPort::Data7, QSerialPort::Data8};
    static constexpr QSerialPort::StopBits stops[] = {
        QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    static constexpr QSerialPort::Parity parities[] = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    if (FFlowControl.OutCTSFlow)
        flow = QSerialPort::HardwareControl;
    else if (FFlowControl.XonXoffOut || FFlowControl.XonXoffIn)
        flow = QSerialPort::SoftwareControl;
    if (!FPort->setBaudRate(Baud_Degeri(FBaudRate)) || !FPort->setDataBits(bits[int(FDataBits)]) ||
        !FPort->setStopBits(stops[int(FStopBits)]) ||
        !FPort->setParity(parities[int(FParity.Bits)]) || !FPort->setFlowControl(flow))
        throw EComPort(7, int(FPort->error()));
}

void TComPort::SetBaudRate(TBaudRate value)
{
    FBaudRate = value;
    ApplyPortSettings();
}

void TComPort::SetDataBits(TDataBits value)
{
    FDataBits = value;
    ApplyPortSettings();
}

void TComPort::SetStopBits(TStopBits value)
{
    FStopBits = value;
    ApplyPortSettings();
}

void TComPort::SetParity(const TComParity& value)
{
    FParity = value;
    ApplyPortSettings();
}

void TComPort::SetFlowControl(const TComFlowControl& value)
{
    FFlowControl = value;
    ApplyPortSettings();
}

int TComPort::InputCount() const
{
    if (!Connected())
        throw EComPort(10, int(QSerialPort::NotOpenError));
    return int(FPort->bytesAvailable());
}

int TComPort::OutputCount() const
{
    if (!Connected())
        throw EComPort(10, int(QSerialPort::NotOpenError));
    return int(FPort->bytesToWrite());
}

QByteArray TComPort::Read(int Count)
{
    if (!Connected())
        throw EComPort(3, int(QSerialPort::NotOpenError));
    return FPort->read(qMax(0, Count));
}

int TComPort::Write(const QByteArray& Buffer)
{
    if (!Connected())
        throw EComPort(2, int(QSerialPort::NotOpenError));
    if (Buffer.isEmpty())
        return 0;
    if (FPort->write(Buffer) != Buffer.size())
        throw EComPort(2, int(FPort->error()));
    TLinkWaiter waiter(FClock);
    waiter.Wake_On(FPort, &QSerialPort::bytesWritten);
    waiter.Wake_On(FPort, &QSerialPort::errorOccurred);
    const qint64 deadline = FClock->Now_MSec() + FTimeouts.WriteTotalConstant +
                            qint64(FTimeouts.WriteTotalMultiplier) * Buffer.size();
    // QSerialPort hands the bytes to the driver from its event handling.
    while (FPort->isOpen() && FPort->bytesToWrite() > 0 && FClock->Now_MSec() < deadline &&
           FPort->error() == QSerialPort::NoError)
        waiter.Sleep_Until(deadline);
    return int(Buffer.size() - FPort->bytesToWrite());
}

void TComPort::ClearBuffer(bool Input, bool Output)
{
    if (!Connected())
        return;
    QSerialPort::Directions d;
    if (Input)
        d |= QSerialPort::Input;
    if (Output)
        d |= QSerialPort::Output;
    if (d && !FPort->clear(d))
        throw EComPort(5, int(FPort->error()));
}

QString TComPort::Son_Hata() const
{
    return FPort->errorString();
}
