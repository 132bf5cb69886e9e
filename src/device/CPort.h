#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <stdexcept>

class TLinkClock;

enum class TBaudRate
{
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
enum class TStopBits
{
    sbOneStopBit,
    sbOne5StopBits,
    sbTwoStopBits
};
enum class TDataBits
{
    dbFive,
    dbSix,
    dbSeven,
    dbEight
};
enum class TParityBits
{
    prNone,
    prOdd,
    prEven,
    prMark,
    prSpace
};

struct TComParity
{
    TParityBits Bits = TParityBits::prNone;
    bool Check = false;
    bool Replace = false;
    quint8 ReplaceChar = 0;
};

// Only the handshakes a serial line on this platform can do are kept.
struct TComFlowControl
{
    bool OutCTSFlow = false; // hardware handshake (RTS/CTS)
    bool XonXoffOut = false; // software handshake
    bool XonXoffIn = false;
};

struct TComBuffer
{
    int InputSize = 1024;
    int OutputSize = 1024;
};

struct TComTimeouts
{
    int WriteTotalMultiplier = 100; // ms per byte
    int WriteTotalConstant = 1000;  // ms
};

// A failing port operation. The codes and their texts are the port's own.
class EComPort : public std::runtime_error
{
public:
    EComPort(int ACode, int AWinCode);
    static EComPort CreateNoWinCode(int ACode);
    int Code() const { return FCode; }
    int WinCode() const { return FWinCode; }
    static QString Mesaj(int ACode);

private:
    EComPort(int ACode, int AWinCode, const QString& text);
    int FCode;
    int FWinCode;
};

// The serial port of the device link. Port names are "COMn" (n 1..16, the
// n-th serial line /dev/ttyS(n-1)) or a device path such as /dev/ttyUSB0.
class TComPort : public QObject
{
    Q_OBJECT
public:
    explicit TComPort(QObject* parent = nullptr, TLinkClock* clock = nullptr);
    ~TComPort() override;

    // 0 when open (or already open); 1 when every try failed; 9 when the line
    // settings could not be applied.
    int Open();
    void Close();
    bool Connected() const;

    int InputCount() const;
    int OutputCount() const;
    // Reads up to `Count` bytes that are already there; never waits.
    QByteArray Read(int Count);
    // Writes all of `Buffer` and waits until it has left or the write time-out
    // passed; returns the bytes that left.
    int Write(const QByteArray& Buffer);
    void ClearBuffer(bool Input, bool Output);

    QString PortNum() const { return FPortNum; }
    // Takes "COMn" in any case (n outside 1..16 becomes 1), a bare number, or a
    // device path. Returns false and keeps the old name for anything else.
    bool SetPortNum(const QString& Name);
    // The device file the port name stands for.
    static QString Aygit_Yolu(const QString& PortNum);

    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate value);
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits value);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits value);
    TComParity Parity() const { return FParity; }
    void SetParity(const TComParity& value);
    TComFlowControl FlowControl() const { return FFlowControl; }
    void SetFlowControl(const TComFlowControl& value);
    TComBuffer Buffer() const { return FBuffer; }
    void SetBuffer(const TComBuffer& value) { FBuffer = value; }
    TComTimeouts Timeouts() const { return FTimeouts; }
    void SetTimeouts(const TComTimeouts& value) { FTimeouts = value; }

    // Tries of Open and the pause between them.
    int Acma_Denemesi = 10;
    int Acma_Araligi_MSec = 200;

    static int Baud_Degeri(TBaudRate rate);

    // The last error of the underlying port as text, for messages.
    QString Son_Hata() const;

signals:
    void OnRxChar(int Count);
    void OnOpen();
    void OnClose();

private:
    void ApplyPortSettings();

    QSerialPort* FPort = nullptr;
    TLinkClock* FClock;
    QString FPortNum = QStringLiteral("COM1");
    TBaudRate FBaudRate = TBaudRate::br9600;
    TDataBits FDataBits = TDataBits::dbEight;
    TStopBits FStopBits = TStopBits::sbOneStopBit;
    TComParity FParity;
    TComFlowControl FFlowControl;
    TComBuffer FBuffer;
    TComTimeouts FTimeouts;
};
