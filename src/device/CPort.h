#pragma once

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

class QSocketNotifier;
class TComPort;
class TComThread;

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
enum class TDTRFlowControl
{
    dtrDisable,
    dtrEnable,
    dtrHandshake
};
enum class TRTSFlowControl
{
    rtsDisable,
    rtsEnable,
    rtsHandshake,
    rtsToggle
};
enum class TSyncMethod
{
    smThreadSync,
    smWindowSync,
    smNone
};
enum class TOperationKind
{
    okWrite,
    okRead
};

enum class TEvent : unsigned
{
    evRxChar = 0x001,
    evTxEmpty = 0x002,
    evRxFlag = 0x004,
    evRing = 0x008,
    evBreak = 0x010,
    evCTS = 0x020,
    evDSR = 0x040,
    evError = 0x080,
    evRLSD = 0x100,
    evRx80Full = 0x200
};
Q_DECLARE_FLAGS(TEvents, TEvent)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEvents)
constexpr TEvents kTumOlaylar = TEvents::fromInt(0x3FF);

enum class TModemSignal : unsigned
{
    msCTS = 0x1,
    msDSR = 0x2,
    msRing = 0x4,
    msRLSD = 0x8
};
Q_DECLARE_FLAGS(TModemSignals, TModemSignal)
Q_DECLARE_OPERATORS_FOR_FLAGS(TModemSignals)

enum class TComError : unsigned
{
    ceFrame = 0x01,
    ceRxParity = 0x02,
    ceOverrun = 0x04,
    ceBreak = 0x08,
    ceIO = 0x10,
    ceMode = 0x20,
    ceRxOver = 0x40,
    ceTxFull = 0x80
};
Q_DECLARE_FLAGS(TComErrors, TComError)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComErrors)

// What holds the line back. Only the two hardware holds can be told on this
// platform; the terminal layer keeps its Xon/Xoff state to itself.
enum class TComStateFlag : unsigned
{
    fsCTSHold = 0x01,
    fsDSRHold = 0x02,
    fsRLSDHold = 0x04,
    fsXOffHold = 0x08,
    fsXOffNow = 0x10,
    fsEOF = 0x20,
    fsTXIM = 0x40
};
Q_DECLARE_FLAGS(TComStateFlags, TComStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComStateFlags)

// A failing port operation. The codes and their texts are the port's own; the
// second number is the system's error number (errno), -1 when there is none.
class EComPort : public std::runtime_error
{
public:
    EComPort(int ACode, int AWinCode);
    static EComPort CreateNoWinCode(int ACode);
    // A failure with why in words (for a refused value: which setting, what
    // was asked and what the line has) beside the system error.
    static EComPort Reddedildi(int ACode, const QString& Neden, int AWinCode = EINVAL);
    int Code() const { return FCode; }
    int WinCode() const { return FWinCode; }
    // Why, in words; empty when the system error number is all there is.
    QString Neden() const { return FNeden; }
    static QString Mesaj(int ACode);

private:
    EComPort(int ACode, int AWinCode, const QString& text);
    int FCode;
    int FWinCode;
    QString FNeden;
};

// The four setting groups of a port. Each belongs to at most one port; a
// change to a value of the port's own group takes effect on the open line at
// once. Copies are loose (they belong to no port); assigning one to the
// port's group copies the values and applies them.
class TComSettingGroup
{
public:
    TComPort* ComPort() const { return FComPort; }

protected:
    TComSettingGroup() = default;
    TComSettingGroup(const TComSettingGroup&) {}
    TComSettingGroup& operator=(const TComSettingGroup&) { return *this; }
    ~TComSettingGroup() = default;
    // Applies the group to the open line again after a refused value was
    // taken back: the line took these values before.
    void Yeniden_Uygula() const;

private:
    friend class TComPort;
    TComPort* FComPort = nullptr;
};

// The queue sizes; both must be positive. InputSize bounds the port's own
// input buffer (what comes beyond it waits in the driver until there is room)
// and sets its 80 % mark of evRx80Full. The driver's output queue is fixed.
class TComBuffer : public TComSettingGroup
{
public:
    TComBuffer() = default;
    TComBuffer(int InputSize, int OutputSize) : FInputSize(InputSize), FOutputSize(OutputSize) {}
    TComBuffer(const TComBuffer& other) = default;
    TComBuffer& operator=(const TComBuffer& other);
    bool operator==(const TComBuffer& other) const;

    int InputSize() const { return FInputSize; }
    void SetInputSize(int value);
    int OutputSize() const { return FOutputSize; }
    void SetOutputSize(int value);

private:
    void Changed();
    int FInputSize = 1024;
    int FOutputSize = 1024;
};

class TComParity : public TComSettingGroup
{
public:
    TComParity() = default;
    TComParity(const TComParity& other) = default;
    TComParity& operator=(const TComParity& other);
    bool operator==(const TComParity& other) const;

    TParityBits Bits() const { return FBits; }
    void SetBits(TParityBits value);
    bool Check() const { return FCheck; }
    void SetCheck(bool value);
    // The terminal layer hands a byte that failed the check on as a NUL; it
    // has no other replacement, so ReplaceChar is kept but only 0 is honoured.
    bool Replace() const { return FReplace; }
    void SetReplace(bool value);
    quint8 ReplaceChar() const { return FReplaceChar; }
    void SetReplaceChar(quint8 value);

private:
    void Changed();
    TParityBits FBits = TParityBits::prNone;
    bool FCheck = false;
    bool FReplace = false;
    quint8 FReplaceChar = 0;
};

// Milliseconds; -1 stands for the largest value. ReadInterval -1 with both
// read totals 0 makes a read return at once with what is there. A total of 0
// sets no limit; an interval of 0 or less is not used.
class TComTimeouts : public TComSettingGroup
{
public:
    TComTimeouts() = default;
    TComTimeouts(const TComTimeouts& other) = default;
    TComTimeouts& operator=(const TComTimeouts& other);
    bool operator==(const TComTimeouts& other) const;

    int ReadInterval() const { return FReadInterval; }
    void SetReadInterval(int value);
    int ReadTotalMultiplier() const { return FReadTotalMultiplier; }
    void SetReadTotalMultiplier(int value);
    int ReadTotalConstant() const { return FReadTotalConstant; }
    void SetReadTotalConstant(int value);
    int WriteTotalMultiplier() const { return FWriteTotalMultiplier; }
    void SetWriteTotalMultiplier(int value);
    int WriteTotalConstant() const { return FWriteTotalConstant; }
    void SetWriteTotalConstant(int value);

private:
    void Changed();
    int FReadInterval = -1;
    int FReadTotalMultiplier = 0;
    int FReadTotalConstant = 0;
    int FWriteTotalMultiplier = 100;
    int FWriteTotalConstant = 1000;
};

// Handshakes. The terminal layer has one hardware handshake (RTS/CTS both
// ways): OutCTSFlow and rtsHandshake switch it on. Xon/Xoff in and out and
// their two characters are its own settings. dtrEnable/dtrDisable and
// rtsEnable/rtsDisable set the lines when the port opens. Without a meaning
// here, and only kept: OutDSRFlow, dtrHandshake, rtsToggle, DSRSensitivity,
// TxContinueOnXoff (and the Xon/Xoff limits, which the driver fixes itself).
// No DSR hold exists, so StateFlags never reports one.
class TComFlowControl : public TComSettingGroup
{
public:
    TComFlowControl() = default;
    TComFlowControl(const TComFlowControl& other) = default;
    TComFlowControl& operator=(const TComFlowControl& other);
    bool operator==(const TComFlowControl& other) const;

    bool OutCTSFlow() const { return FOutCTSFlow; }
    void SetOutCTSFlow(bool value);
    bool OutDSRFlow() const { return FOutDSRFlow; }
    void SetOutDSRFlow(bool value);
    TDTRFlowControl ControlDTR() const { return FControlDTR; }
    void SetControlDTR(TDTRFlowControl value);
    TRTSFlowControl ControlRTS() const { return FControlRTS; }
    void SetControlRTS(TRTSFlowControl value);
    bool XonXoffOut() const { return FXonXoffOut; }
    void SetXonXoffOut(bool value);
    bool XonXoffIn() const { return FXonXoffIn; }
    void SetXonXoffIn(bool value);
    bool DSRSensitivity() const { return FDSRSensitivity; }
    void SetDSRSensitivity(bool value);
    bool TxContinueOnXoff() const { return FTxContinueOnXoff; }
    void SetTxContinueOnXoff(bool value);
    quint8 XonChar() const { return FXonChar; }
    void SetXonChar(quint8 value);
    quint8 XoffChar() const { return FXoffChar; }
    void SetXoffChar(quint8 value);

private:
    void Changed();
    bool FOutCTSFlow = false;
    bool FOutDSRFlow = false;
    TDTRFlowControl FControlDTR = TDTRFlowControl::dtrDisable;
    TRTSFlowControl FControlRTS = TRTSFlowControl::rtsDisable;
    bool FXonXoffOut = false;
    bool FXonXoffIn = false;
    bool FDSRSensitivity = false;
    bool FTxContinueOnXoff = false;
    quint8 FXonChar = 17;
    quint8 FXoffChar = 19;
};

// One read or write that runs while the caller goes on. It belongs to whoever
// started it; WaitForAsync ends it and frees it.
struct TAsync
{
    TOperationKind Kind = TOperationKind::okRead;
    ~TAsync();

private:
    friend class TComPort;
    QByteArray FData;        // what is written, or what was read
    void* FTarget = nullptr; // where a read's bytes go when it is waited for
    QString* FTargetStr = nullptr;
    std::thread FWorker;
    std::atomic<bool> FDone{false};
    int FTransferred = 0;
    int FError = 0;
};
using PAsync = std::unique_ptr<TAsync>;

// The values the settings dialog edits, for setting them together.
struct TComAyarlari
{
    QString PortNum;
    TBaudRate BaudRate = TBaudRate::br9600;
    TDataBits DataBits = TDataBits::dbEight;
    TStopBits StopBits = TStopBits::sbOneStopBit;
    TParityBits Parity = TParityBits::prNone;
    TComFlowControl FlowControl;
};

// The serial port. Port names are "COMn" (n 1..16, the n-th serial line
// /dev/ttyS(n-1)) or a device path such as /dev/ttyUSB0. Texts travel in the
// program's device code page (Windows-1254, one byte per character).
class TComPort : public QObject
{
    Q_OBJECT
public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    // 0 when open (or already open); what OpenPortHandle returned when it
    // failed (1: every try failed); 9 when the line settings could not be
    // applied, and then Ayar_Hatasi says why.
    int Open();
    // Why the line settings could not be applied when Open last returned 9.
    QString Ayar_Hatasi() const;
    // Called by a handler on the event thread (smNone), the port closes
    // shortly after, on its own thread.
    void Close();
    bool Connected() const { return FConnected; }
    void SetConnected(bool value);
    // The open line's file descriptor, -1 when closed.
    int Handle() const { return FHandle; }

    // Bytes that came and were not read yet: the port's input buffer, and
    // what waits in the driver once that buffer is full; with DiscardNull
    // only those a read returns.
    int InputCount();
    int OutputCount() const;
    // Reads up to `Count` bytes, oldest first, as the read time-outs allow;
    // with the default time-outs only what is already there, never waiting.
    QByteArray Read(int Count);
    int Read(void* Buffer, int Count);
    // Writes all of `Buffer` unless the write time-out passes first; returns
    // the bytes that went to the driver.
    int Write(const QByteArray& Buffer);
    int Write(const void* Buffer, int Count);
    int ReadStr(QString& Str, int Count);
    int WriteStr(const QString& Str);

    // The same, running while the caller goes on. A read's bytes (or text)
    // land in `Buffer` (or `Str`) when it is waited for, which must outlive
    // the operation.
    void ReadAsync(void* Buffer, int Count, PAsync& AsyncPtr);
    void WriteAsync(const void* Buffer, int Count, PAsync& AsyncPtr);
    void ReadStrAsync(QString& Str, int Count, PAsync& AsyncPtr);
    void WriteStrAsync(const QString& Str, PAsync& AsyncPtr);
    // Waits without limit, frees the record, returns the bytes transferred.
    int WaitForAsync(PAsync& AsyncPtr);
    bool IsAsyncCompleted(const PAsync& AsyncPtr) const;
    // Ends every running operation and discards both queues.
    void AbortAllAsync();

    void ClearBuffer(bool Input, bool Output);

    TModemSignals ModemSignals() const;
    TComStateFlags StateFlags() const;
    // The line errors since the port opened or since the last call.
    TComErrors LastErrors();
    void SetDTR(bool OnOff);
    void SetRTS(bool OnOff);
    // Output goes on (true) or stops as if the peer had sent Xoff (false).
    void SetXonXoff(bool OnOff);
    void SetBreak(bool OnOff);
    void TransmitChar(char Ch);

    // The values the settings dialog edits, and all of them set at once: when
    // the static rules or the open line refuse one, EComPort says why and the
    // port is as it was, open or closed. A new name on an open port opens
    // that line; when it cannot be opened, the old line is opened again.
    TComAyarlari Ayarlar() const;
    void Ayarla(const TComAyarlari& Yeni);

    QString PortNum() const { return FPortNum; }
    // Takes "COMn" in any case (n outside 1..16 becomes 1), a bare number, or a
    // device path. Returns false and keeps the old name for anything else.
    bool SetPortNum(const QString& Name);
    // The device file the port name stands for.
    static QString Aygit_Yolu(const QString& PortNum);
    // The name SetPortNum stores for `Name`; false when it takes none.
    static bool Port_Adi(const QString& Name, QString& Stored);

    // A value outside its enumeration (here and in the parity and flow
    // control groups) is refused with code 7 and not stored, open or closed.
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate value);
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits value);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits value);
    // Both act as bytes come into the port's input buffer: NULs never reach
    // it, and the event character raises OnRxFlag as it arrives, read or not.
    bool DiscardNull() const { return FDiscardNull; }
    void SetDiscardNull(bool value);
    quint8 EventChar() const { return FEventChar; }
    void SetEventChar(quint8 value);
    TComParity& Parity() { return FParity; }
    const TComParity& Parity() const { return FParity; }
    void SetParity(const TComParity& value) { FParity = value; }
    TComFlowControl& FlowControl() { return FFlowControl; }
    const TComFlowControl& FlowControl() const { return FFlowControl; }
    void SetFlowControl(const TComFlowControl& value) { FFlowControl = value; }
    TComBuffer& Buffer() { return FBuffer; }
    const TComBuffer& Buffer() const { return FBuffer; }
    void SetBuffer(const TComBuffer& value) { FBuffer = value; }
    TComTimeouts& Timeouts() { return FTimeouts; }
    const TComTimeouts& Timeouts() const { return FTimeouts; }
    void SetTimeouts(const TComTimeouts& value) { FTimeouts = value; }
    // The events the event thread watches; taken when the port opens.
    TEvents Events() const { return FEvents; }
    void SetEvents(TEvents value) { FEvents = value; }
    // Where the event handlers run: on the port's own thread, the event thread
    // waiting for them (smThreadSync); on the port's own thread through a
    // message object, one message per event (smWindowSync); or on the event
    // thread itself (smNone). Refused with code 14 while the port is open.
    TSyncMethod SyncMethod() const { return FSyncMethod; }
    void SetSyncMethod(TSyncMethod value);

    // Tries of Open and the pause between them.
    int Acma_Denemesi = 10;
    int Acma_Araligi_MSec = 200;

    static int Baud_Degeri(TBaudRate rate);

    // The last system error of the port as text, for messages.
    QString Son_Hata() const;

signals:
    void OnRxChar(int Count);
    void OnTxEmpty();
    void OnBreak();
    void OnRing();
    void OnCTSChange(bool OnOff);
    void OnDSRChange(bool OnOff);
    void OnRLSDChange(bool OnOff);
    void OnError(TComErrors Errors);
    void OnRxFlag();
    void OnOpen();
    void OnClose();
    void OnRx80Full();

protected:
    virtual int OpenPortHandle();
    virtual void ClosePortHandle();
    virtual void ApplyPortSettings();
    // The speed the open line runs at, as its driver reports it (an adapter
    // may report the rate its divider achieved rather than the one asked
    // for); -1 when it reports none.
    virtual int Hattaki_Hiz() const;

private:
    friend class TComBuffer;
    friend class TComParity;
    friend class TComTimeouts;
    friend class TComFlowControl;
    friend class TComSettingGroup;
    friend class TComThread;

    // Sets the line's settings and reads them back: a value the line did not
    // take is refused with why, and the line gets back what it had before. A
    // speed read back within 2 % of the one asked for is taken: the driver
    // may report the rate it came nearest to.
    void ApplyDCB();
    void ApplyTimeouts();
    void ApplyBuffer();
    void Ayar_Degisti(const TComSettingGroup* group);

    // Reads what the time-outs allow; stops early when `abort_generation`
    // is no longer the current one. Sets `error` to errno on failure.
    int Oku(char* Buffer, int Count, quint64 abort_generation, int& error);
    int Yaz(const char* Buffer, int Count, quint64 abort_generation, int& error);
    // Moves what the driver holds into FGelen until it holds `Sinir` bytes;
    // with FGelen_Kilidi held. errno of a failing read, else 0.
    int Gelenleri_Al(qsizetype Sinir);
    // Stores a value of the line settings and applies it to an open line;
    // a value the line refuses is not kept.
    template <class T> void Hat_Ayari(T& Alan, T Deger);
    void Ayarlari_Yaz(const TComAyarlari& A);
    void Async_Baslat(TOperationKind Kind, QByteArray Data, int Count, PAsync& AsyncPtr);
    void Async_Bitir_Hepsi();
    void Kuyruk_Bosalt(int Kuyruk);
    void Olaylari_Isle(unsigned Mask);
    void Olay_Isle(TEvent Event);
    void Uyandir() const;
    void Istekleri_Karsila();

    int FHandle = -1;
    int FUyandirma = -1; // eventfd: wakes the event thread
    int FIptal = -1;     // eventfd: readable while running operations are being ended
    // eventfd: the event thread asks the port's thread to run its handlers
    // or, from a handler on the event thread, to close. Counts are all that
    // cross: the jobs go through the event thread's own lock.
    int FIs_Istegi = -1;
    std::unique_ptr<QSocketNotifier> FIs_Bildirici;
    std::atomic<bool> FKapatma_Istendi{false};
    bool FConnected = false;
    std::unique_ptr<TComThread> FEventThread;
    std::unique_ptr<QObject> FWindow;
    QString FPortNum = QStringLiteral("COM1");
    TBaudRate FBaudRate = TBaudRate::br9600;
    TDataBits FDataBits = TDataBits::dbEight;
    TStopBits FStopBits = TStopBits::sbOneStopBit;
    bool FDiscardNull = false;
    quint8 FEventChar = 0;
    TEvents FEvents = kTumOlaylar;
    TComBuffer FBuffer;
    TComParity FParity;
    TComTimeouts FTimeouts;
    TComFlowControl FFlowControl;
    TSyncMethod FSyncMethod = TSyncMethod::smThreadSync;
    mutable int FSon_Hata = 0;
    [[noreturn]] void Firlat(int ACode, int AError) const;
    [[noreturn]] void Reddet(int ACode, const QString& Neden) const;

    // The port's input buffer. The event thread moves arriving bytes into it,
    // and so does every reader that finds it short, all under this lock, so
    // the bytes keep their order whoever takes them from the driver.
    std::mutex FGelen_Kilidi;
    std::condition_variable FGelen_Degisti; // bytes came, or operations are ended
    QByteArray FGelen;
    qsizetype FGelen_Siniri = 1024;
    quint64 FAlinan_Toplam = 0; // every byte ever taken in, for telling new from old
    // The event thread, once it runs; Close asks whether it is called there.
    std::atomic<std::thread::id> FOlay_Threadi{};
    // Why the settings could not be applied when Open returned 9.
    std::optional<EComPort> FAyar_Hatasi;
    std::atomic<bool> FTx_Bekliyor{false};
    std::atomic<bool> FRx_Flag{false};

    // Running asynchronous operations; AbortAllAsync and Close end them.
    std::atomic<quint64> FIptal_Nesli{0};
    std::mutex FAsync_Kilidi;
    std::condition_variable FAsync_Bitti;
    int FAsync_Calisan = 0;

    // The line error counts LastErrors compares with.
    struct TSayaclar
    {
        int frame = 0, parity = 0, overrun = 0, brk = 0, buf_overrun = 0;
    };
    TSayaclar FSon_Sayac;
};

// Takes arriving bytes into the port's input buffer, watches the line's
// counters and modem lines, and hands the port's events to the port. Made
// waiting; it runs from Baslat, once the port holds it. Stopped and joined
// when destroyed.
class TComThread
{
public:
    explicit TComThread(TComPort* ComPort);
    ~TComThread();
    TComThread(const TComThread&) = delete;
    TComThread& operator=(const TComThread&) = delete;

    void Baslat();
    std::thread::id Kimlik() const { return FThread.get_id(); }

    struct TPaylasilan;
    // On the port's thread: runs what the event thread handed over.
    static void Isleri_Calistir(std::shared_ptr<TPaylasilan> s);
    // How many states shared by an event thread and its port exist now; each
    // goes once its port closed and nothing runs on it, so tests can see one
    // that outlives its port.
    static int Canli_Durumlar();

private:
    friend class TComPort;
    void Execute();
    void Dagit(unsigned Mask);

    TComPort* FComPort;
    unsigned FMask = 0; // the events that occurred in the last pass
    unsigned FIzlenen = 0;
    int FStopEvent = -1;
    std::shared_ptr<TPaylasilan> FPaylasilan;
    std::thread FThread;
};
