#include "Pty_Cifti.h"
#include "device/CPort.h"
#include "support/Hex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <thread>

namespace {

class ComPort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.ok()) << "socat made no pty pair";
        ASSERT_TRUE(port.SetPortNum(line.a));
        port.Acma_Araligi_MSec = 1;
    }

    // Waits on the port's own reports until `count` bytes are in its queue.
    bool gelene_kadar(int count)
    {
        QSignalSpy spy(&port, &TComPort::OnRxChar);
        while (port.InputCount() < count)
            if (!spy.wait(5000))
                return false;
        return true;
    }

    termios ayarlar() const
    {
        termios t{};
        EXPECT_EQ(::tcgetattr(port.Handle(), &t), 0);
        return t;
    }

    Pty_Cifti line;
    TComPort port;
};

// Which code an operation failed with, and the system error beside it;
// {0, 0} when it did not fail.
std::pair<int, int> hata(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EComPort& e) {
        return {e.Code(), e.WinCode()};
    }
    return {0, 0};
}

bool Ayni(const TComAyarlari& a, const TComAyarlari& b)
{
    return a.PortNum == b.PortNum && a.BaudRate == b.BaudRate && a.DataBits == b.DataBits &&
           a.StopBits == b.StopBits && a.Parity == b.Parity && a.FlowControl == b.FlowControl;
}

TEST_F(ComPort, TextsTravelInTheDeviceCodePage)
{
    ASSERT_EQ(port.Open(), 0);
    // "Zil çaldı: İŞĞÜ" in Windows-1254, byte by byte.
    const QByteArray bytes = hex("5A 69 6C 20 E7 61 6C 64 FD 3A 20 DD DE D0 DC");
    EXPECT_EQ(port.WriteStr(QStringLiteral("Zil çaldı: İŞĞÜ")), bytes.size());
    EXPECT_EQ(line.oku(int(bytes.size())), bytes);

    ASSERT_TRUE(line.yaz(bytes));
    ASSERT_TRUE(gelene_kadar(int(bytes.size())));
    QString text;
    EXPECT_EQ(port.ReadStr(text, 100), bytes.size());
    EXPECT_EQ(text, QStringLiteral("Zil çaldı: İŞĞÜ"));
}

TEST_F(ComPort, AsynchronousFormsRoundTrip)
{
    ASSERT_EQ(port.Open(), 0);
    PAsync yazma;
    const QByteArray giden = hex("05 13 00 FF 7E");
    port.WriteAsync(giden.constData(), int(giden.size()), yazma);
    EXPECT_EQ(port.WaitForAsync(yazma), 5);
    EXPECT_EQ(yazma, nullptr);
    EXPECT_EQ(line.oku(5), giden);

    PAsync yazi;
    port.WriteStrAsync(QStringLiteral("ğ?"), yazi);
    EXPECT_EQ(port.WaitForAsync(yazi), 2);
    EXPECT_EQ(line.oku(2), hex("F0 3F"));

    // A read that waits for all it asked for: nothing has come yet.
    port.Timeouts().SetReadInterval(0);
    char buf[4] = {};
    PAsync okuma;
    port.ReadAsync(buf, 4, okuma);
    EXPECT_FALSE(port.IsAsyncCompleted(okuma));
    ASSERT_TRUE(line.yaz(hex("01 02 03 04")));
    EXPECT_EQ(port.WaitForAsync(okuma), 4);
    EXPECT_EQ(QByteArray(buf, 4), hex("01 02 03 04"));

    QString text;
    PAsync okuma_yazi;
    port.ReadStrAsync(text, 3, okuma_yazi);
    ASSERT_TRUE(line.yaz(hex("FE FC 41")));
    EXPECT_EQ(port.WaitForAsync(okuma_yazi), 3);
    EXPECT_EQ(text, QStringLiteral("şüA"));
}

TEST_F(ComPort, AbortEndsARunningReadAndAMissingRecordIsRefused)
{
    ASSERT_EQ(port.Open(), 0);
    port.Timeouts().SetReadInterval(0);
    char buf[8];
    PAsync okuma;
    port.ReadAsync(buf, 8, okuma);
    port.AbortAllAsync();
    EXPECT_TRUE(port.IsAsyncCompleted(okuma));
    EXPECT_EQ(port.WaitForAsync(okuma), 0);

    EXPECT_EQ(hata([&] { port.WaitForAsync(okuma); }), std::make_pair(4, -1));
    EXPECT_EQ(hata([&] { port.IsAsyncCompleted(okuma); }), std::make_pair(4, -1));
}

TEST_F(ComPort, CloseEndsARunningRead)
{
    ASSERT_EQ(port.Open(), 0);
    port.Timeouts().SetReadInterval(0);
    char buf[8];
    PAsync okuma;
    port.ReadAsync(buf, 8, okuma);
    port.Close();
    EXPECT_EQ(port.WaitForAsync(okuma), 0);
}

TEST_F(ComPort, RxCharReportsTheQueueAndLeavesTheBytesToTheReader)
{
    ASSERT_EQ(port.Open(), 0);
    QSignalSpy spy(&port, &TComPort::OnRxChar);
    ASSERT_TRUE(line.yaz("abcd"));
    while (spy.isEmpty() || spy.last().at(0).toInt() < 4)
        ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.last().at(0).toInt(), 4);

    // Nothing was taken: the next bytes are reported on top of the old ones.
    ASSERT_TRUE(line.yaz("ef"));
    while (spy.last().at(0).toInt() < 6)
        ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(port.InputCount(), 6);
    EXPECT_EQ(port.Read(10), QByteArray("abcdef"));

    // After a read, and after the queue was discarded, new bytes are news again.
    ASSERT_TRUE(line.yaz("gh"));
    ASSERT_TRUE(gelene_kadar(2));
    port.ClearBuffer(true, false);
    spy.clear();
    ASSERT_TRUE(line.yaz("i"));
    // A report made before the queue was discarded may still be on its way;
    // it tells the count of its own moment, 0.
    while (spy.isEmpty() || spy.last().at(0).toInt() == 0)
        ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.last().at(0).toInt(), 1);
}

TEST_F(ComPort, HandlerReadsWhatItIsToldOf)
{
    ASSERT_EQ(port.Open(), 0);
    QByteArray got;
    QObject::connect(&port, &TComPort::OnRxChar, &port,
                     [this, &got](int count) { got += port.Read(count); });
    QSignalSpy spy(&port, &TComPort::OnRxChar);
    ASSERT_TRUE(line.yaz(hex("05 13 00 00 00 0C")));
    while (got.size() < 6)
        ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(got, hex("05 13 00 00 00 0C"));
}

TEST_F(ComPort, TxEmptyFollowsAWrite)
{
    ASSERT_EQ(port.Open(), 0);
    QSignalSpy spy(&port, &TComPort::OnTxEmpty);
    EXPECT_EQ(port.Write(QByteArray("ping")), 4);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(line.oku(4), QByteArray("ping"));
}

TEST_F(ComPort, EventCharacterAndEightyPercentMark)
{
    port.SetEventChar('\n');
    port.Buffer().SetInputSize(10);
    ASSERT_EQ(port.Open(), 0);
    QSignalSpy flag(&port, &TComPort::OnRxFlag);
    QSignalSpy full(&port, &TComPort::OnRx80Full);
    ASSERT_TRUE(line.yaz("1234567\n"));
    ASSERT_TRUE(full.wait(5000));
    EXPECT_EQ(port.Read(8), QByteArray("1234567\n"));
    ASSERT_TRUE(flag.isEmpty() ? flag.wait(5000) : true);
}

// A handler that waits for the end of a frame hears of it while nobody reads:
// the event character is reported as it arrives, and the bytes stay.
TEST_F(ComPort, EventCharacterIsReportedAsItArrivesWithNobodyReading)
{
    port.SetEventChar(0x0D);
    ASSERT_EQ(port.Open(), 0);
    QSignalSpy flag(&port, &TComPort::OnRxFlag);
    QSignalSpy rx(&port, &TComPort::OnRxChar);
    ASSERT_TRUE(line.yaz(hex("41 42 0D 43")));
    ASSERT_TRUE(flag.wait(5000));
    EXPECT_FALSE(rx.isEmpty());
    ASSERT_TRUE(gelene_kadar(4));
    EXPECT_EQ(port.InputCount(), 4);
    EXPECT_EQ(port.Read(10), hex("41 42 0D 43"));

    // A frame without it raises none.
    flag.clear();
    ASSERT_TRUE(line.yaz(hex("44 45")));
    ASSERT_TRUE(gelene_kadar(2));
    EXPECT_EQ(port.Read(10), hex("44 45"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(flag.isEmpty());
}

// What the line brings beyond a full buffer waits in the driver; it is
// counted, and a read that waits for nothing hands it out with the rest.
TEST_F(ComPort, WhatWaitsBeyondAFullBufferIsCountedAndRead)
{
    port.Buffer().SetInputSize(16);
    ASSERT_EQ(port.Open(), 0);
    const QByteArray bytes("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    ASSERT_TRUE(line.yaz(bytes));
    ASSERT_TRUE(gelene_kadar(int(bytes.size())));
    EXPECT_EQ(port.InputCount(), bytes.size());
    EXPECT_EQ(port.Read(100), bytes);
    EXPECT_EQ(port.InputCount(), 0);
}

// Bytes come into the port's buffer through the event thread, through a
// reader that finds it short, and, once it is full, wait in the driver. A
// stream many times the buffer, read in small pieces by a handler and by
// the main loop at once, comes whole, in order, nothing doubled.
TEST_F(ComPort, AStreamLargerThanTheBufferComesWholeAndInOrder)
{
    port.Buffer().SetInputSize(64);
    ASSERT_EQ(port.Open(), 0);
    QByteArray stream;
    for (int i = 0; i < 20000; ++i)
        stream += char((i * 7 + i / 251) & 0xFF);
    QByteArray got;
    QObject::connect(&port, &TComPort::OnRxChar, &port,
                     [&](int count) { got += port.Read(qMin(count, 5)); });
    std::thread writer([&] {
        for (qsizetype at = 0; at < stream.size();) {
            pollfd p{line.fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            const ssize_t n = ::write(line.fd, stream.constData() + at,
                                      size_t(qMin<qsizetype>(stream.size() - at, 1000)));
            if (n > 0)
                at += n;
        }
    });
    QElapsedTimer bound;
    bound.start();
    while (got.size() < stream.size() && bound.elapsed() < 60000) {
        const QByteArray piece = port.Read(7);
        got += piece;
        QCoreApplication::processEvents(QEventLoop::AllEvents, piece.isEmpty() ? 5 : 0);
    }
    writer.join();
    EXPECT_EQ(got.size(), stream.size());
    EXPECT_TRUE(got == stream);
    EXPECT_EQ(port.InputCount(), 0);
}

// Events that occur together are reported receive first, then transmit
// empty, then the event character. The first receive handler brings all
// three about while the event thread waits for it: a line ending in the
// event character comes (taken in here, by asking for the count) and a byte
// goes out, so the thread finds them in one pass.
TEST_F(ComPort, EventsOfOnePassComeInTheirOrder)
{
    port.SetEventChar('\n');
    ASSERT_EQ(port.Open(), 0);
    QStringList order;
    bool done = false;
    QObject::connect(&port, &TComPort::OnRxChar, &port, [&](int) {
        order << QStringLiteral("rx");
        if (done)
            return;
        done = true;
        port.Read(10);
        ASSERT_TRUE(line.yaz("12345\n"));
        port.Write(QByteArray("x"));
        QElapsedTimer bound;
        bound.start();
        while (port.InputCount() < 6 && bound.elapsed() < 5000)
            QThread::msleep(1);
    });
    QObject::connect(&port, &TComPort::OnTxEmpty, &port, [&] { order << QStringLiteral("tx"); });
    QObject::connect(&port, &TComPort::OnRxFlag, &port, [&] { order << QStringLiteral("flag"); });
    QSignalSpy flag(&port, &TComPort::OnRxFlag);
    ASSERT_TRUE(line.yaz("a"));
    ASSERT_TRUE(flag.wait(5000));
    EXPECT_EQ(order, QStringList({QStringLiteral("rx"), QStringLiteral("rx"), QStringLiteral("tx"),
                                  QStringLiteral("flag")}));
    EXPECT_EQ(port.Read(10), QByteArray("12345\n"));
}

TEST_F(ComPort, NullBytesAreDroppedWhenAsked)
{
    port.SetDiscardNull(true);
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(line.yaz(hex("61 00 62 00 00 63")));
    // They never reach the port's buffer, so they are not counted either.
    ASSERT_TRUE(gelene_kadar(3));
    EXPECT_EQ(port.InputCount(), 3);
    EXPECT_EQ(port.Read(6), QByteArray("abc"));
}

// NULs that wait in the driver beyond a full buffer are not counted either:
// a reader that asks for the count gets as many bytes as it was told.
TEST_F(ComPort, DroppedNullBytesBeyondAFullBufferAreNotCounted)
{
    port.SetDiscardNull(true);
    port.Buffer().SetInputSize(4);
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(line.yaz(QByteArray("abcd") + QByteArray(10, '\0') + QByteArray("e")));
    // The last byte is counted once it came, whatever way it was taken in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.InputCount() >= 5; }, 5000));
    EXPECT_EQ(port.InputCount(), 5);
    EXPECT_EQ(port.Read(100), QByteArray("abcde"));
    EXPECT_EQ(port.InputCount(), 0);
}

TEST_F(ComPort, EachSyncMethodDeliversOnItsThread)
{
    struct
    {
        TSyncMethod method;
        bool on_main_thread;
    } cases[] = {{TSyncMethod::smThreadSync, true},
                 {TSyncMethod::smWindowSync, true},
                 {TSyncMethod::smNone, false}};
    for (const auto& c : cases) {
        port.SetSyncMethod(c.method);
        // Tied before the port opens and watched without a spy: with smNone
        // the handler runs on the event thread while this one waits.
        std::atomic<QThread*> where{nullptr};
        auto tie = QObject::connect(
            &port, &TComPort::OnRxChar, &port, [&where](int) { where = QThread::currentThread(); },
            Qt::DirectConnection);
        ASSERT_EQ(port.Open(), 0);
        ASSERT_TRUE(line.yaz("x"));
        QElapsedTimer bound;
        bound.start();
        while (!where.load() && bound.elapsed() < 5000)
            QTest::qWait(1);
        ASSERT_NE(where.load(), nullptr) << int(c.method);
        EXPECT_EQ(where.load() == QThread::currentThread(), c.on_main_thread) << int(c.method);
        port.Close();
        QObject::disconnect(tie);
    }
}

// Also with input waiting at Open, when the handler runs as soon as the
// thread does.
TEST_F(ComPort, AHandlerOnTheEventThreadMayCloseThePort)
{
    port.SetSyncMethod(TSyncMethod::smNone);
    QObject::connect(
        &port, &TComPort::OnRxChar, &port, [this](int) { port.Close(); }, Qt::DirectConnection);
    for (const bool input_first : {true, false}) {
        // Made before the port opens: a handler may run on the event thread
        // from then on.
        QSignalSpy closed(&port, &TComPort::OnClose);
        if (input_first) {
            ASSERT_TRUE(line.yaz("x"));
        }
        ASSERT_EQ(port.Open(), 0) << input_first;
        if (!input_first) {
            ASSERT_TRUE(line.yaz("x"));
        }
        ASSERT_TRUE(closed.wait(5000)) << input_first;
        EXPECT_FALSE(port.Connected());
        EXPECT_EQ(port.Handle(), -1);
    }
}

// A handler's request to close is met by a close of the port's own thread
// that comes first; it does not end the session opened after that.
TEST_F(ComPort, AHandlersCloseRequestDoesNotEndTheNextSession)
{
    port.SetSyncMethod(TSyncMethod::smNone);
    std::atomic<bool> asked{false};
    auto tie = QObject::connect(
        &port, &TComPort::OnRxChar, &port,
        [&](int) {
            port.Close();
            asked = true;
        },
        Qt::DirectConnection);
    ASSERT_EQ(port.Open(), 0);
    ASSERT_TRUE(line.yaz("x"));
    // This thread's events must not run meanwhile, or they would meet the request.
    QElapsedTimer bound;
    bound.start();
    while (!asked && bound.elapsed() < 5000)
        QThread::msleep(1);
    ASSERT_TRUE(asked);
    port.Close();
    QObject::disconnect(tie);

    ASSERT_EQ(port.Open(), 0);
    QSignalSpy closed(&port, &TComPort::OnClose);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(port.Connected());
    EXPECT_TRUE(closed.isEmpty());
}

// Holds back the port's thread from the event thread's requests: the
// notice that a job waits is swallowed, so the job stays queued, and the
// test learns that it is.
class Is_Tutucu : public QObject
{
public:
    Is_Tutucu() { qApp->installEventFilter(this); }
    ~Is_Tutucu() override { qApp->removeEventFilter(this); }
    bool bekliyor = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::SockAct || !qobject_cast<QSocketNotifier*>(o))
            return false;
        bekliyor = true;
        return true;
    }
};

// The link opens and closes the port for every request, and a reply often
// comes just before the close, its report still waiting for the port's
// thread. The state the event thread shares with the port goes with the
// close even then, and the next session runs as usual.
TEST_F(ComPort, AReportStillQueuedAtCloseLeavesNothingBehind)
{
    const int once = TComThread::Canli_Durumlar();
    for (const TSyncMethod method : {TSyncMethod::smThreadSync, TSyncMethod::smWindowSync}) {
        port.SetSyncMethod(method);
        for (int i = 0; i < 20; ++i) {
            Is_Tutucu tutucu;
            ASSERT_EQ(port.Open(), 0);
            EXPECT_EQ(TComThread::Canli_Durumlar(), once + 1);
            ASSERT_TRUE(line.yaz("r"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return tutucu.bekliyor; }, 5000)) << i;
            port.Close();
            EXPECT_EQ(TComThread::Canli_Durumlar(), once) << int(method) << " " << i;
        }
    }
    port.SetSyncMethod(TSyncMethod::smThreadSync);
    ASSERT_EQ(port.Open(), 0);
    QSignalSpy rx(&port, &TComPort::OnRxChar);
    ASSERT_TRUE(line.yaz("s"));
    ASSERT_TRUE(rx.wait(5000));
    port.Close();
    EXPECT_EQ(TComThread::Canli_Durumlar(), once);
}

TEST_F(ComPort, SyncMethodIsRefusedWhileOpen)
{
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(hata([&] { port.SetSyncMethod(TSyncMethod::smNone); }), std::make_pair(14, -1));
    EXPECT_EQ(port.SyncMethod(), TSyncMethod::smThreadSync);
    port.Close();
    port.SetSyncMethod(TSyncMethod::smNone);
    EXPECT_EQ(port.SyncMethod(), TSyncMethod::smNone);
}

TEST_F(ComPort, ModemFunctionsFailOnALineWithoutModemLines)
{
    ASSERT_EQ(port.Open(), 0);
    struct
    {
        const char* name;
        int code;
        std::function<void()> call;
    } cases[] = {
        {"ModemSignals", 11, [&] { port.ModemSignals(); }},
        {"StateFlags", 10, [&] { port.StateFlags(); }},
        {"LastErrors", 10, [&] { port.LastErrors(); }},
        {"SetDTR", 12, [&] { port.SetDTR(true); }},
        {"SetRTS", 12, [&] { port.SetRTS(false); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hata(c.call), std::make_pair(c.code, ENOTTY)) << c.name;

    // A pseudo terminal does take a break, output flow and a single byte.
    EXPECT_EQ(hata([&] { port.SetBreak(true); }), std::make_pair(0, 0));
    EXPECT_EQ(hata([&] { port.SetBreak(false); }), std::make_pair(0, 0));
    EXPECT_EQ(hata([&] { port.SetXonXoff(true); }), std::make_pair(0, 0));
    port.TransmitChar('Z');
    EXPECT_EQ(line.oku(1), QByteArray("Z"));
}

TEST_F(ComPort, ClosedPortRefusesEveryLineFunctionWithItsCode)
{
    struct
    {
        const char* name;
        int code;
        std::function<void()> call;
    } cases[] = {
        {"InputCount", 10, [&] { port.InputCount(); }},
        {"OutputCount", 10, [&] { port.OutputCount(); }},
        {"Read", 3, [&] { port.Read(1); }},
        {"Write", 2, [&] { port.Write(QByteArray("a")); }},
        {"ModemSignals", 11, [&] { port.ModemSignals(); }},
        {"SetBreak", 12, [&] { port.SetBreak(true); }},
        {"SetXonXoff", 12, [&] { port.SetXonXoff(true); }},
        {"TransmitChar", 13, [&] { port.TransmitChar('a'); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hata(c.call), std::make_pair(c.code, EBADF)) << c.name;
}

// A pseudo terminal keeps what the settings say except parity and the byte
// size (always 8); those are refused elsewhere.
TEST_F(ComPort, SettingGroupsApplyToTheOpenLine)
{
    ASSERT_EQ(port.Open(), 0);
    termios t = ayarlar();
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | INPCK | ICRNL), 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600));

    port.FlowControl().SetXonXoffOut(true);
    port.FlowControl().SetXonChar(0x05);
    t = ayarlar();
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_FALSE(t.c_iflag & IXOFF);
    EXPECT_EQ(t.c_cc[VSTART], 0x05);
    EXPECT_EQ(t.c_cc[VSTOP], 19);

    port.SetBaudRate(TBaudRate::br57600);
    port.SetStopBits(TStopBits::sbTwoStopBits);
    t = ayarlar();
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B57600));
    EXPECT_TRUE(t.c_cflag & CSTOPB);

    // A loose copy changes nothing until it is assigned to the port.
    TComFlowControl flow = port.FlowControl();
    EXPECT_EQ(flow.ComPort(), nullptr);
    flow.SetOutCTSFlow(true);
    flow.SetXonXoffOut(false);
    flow.SetXonXoffIn(true);
    flow.SetXonChar(17);
    EXPECT_FALSE(ayarlar().c_cflag & CRTSCTS);
    port.SetFlowControl(flow);
    EXPECT_EQ(port.FlowControl().ComPort(), &port);
    t = ayarlar();
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_iflag & IXOFF);
    EXPECT_FALSE(t.c_iflag & IXON);
    EXPECT_EQ(t.c_cc[VSTART], 17);

    // One and a half stop bits exist only on a line of five data bits.
    EXPECT_EQ(hata([&] { port.SetStopBits(TStopBits::sbOne5StopBits); }),
              std::make_pair(7, EINVAL));
    EXPECT_TRUE(ayarlar().c_cflag & CSTOPB);
    EXPECT_EQ(port.StopBits(), TStopBits::sbTwoStopBits);
    port.SetStopBits(TStopBits::sbOneStopBit);

    port.Parity().SetCheck(true);
    EXPECT_TRUE(ayarlar().c_iflag & INPCK);
    TComParity copy = port.Parity();
    copy.SetCheck(false);
    EXPECT_TRUE(ayarlar().c_iflag & INPCK);
    port.SetParity(copy);
    EXPECT_FALSE(ayarlar().c_iflag & INPCK);
}

// What an operation that failed says in words; empty when it did not fail.
QString neden(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EComPort& e) {
        return e.Neden();
    }
    return QString();
}

// The line takes what it can and says so only when it took nothing at all:
// a pseudo terminal drops parity and keeps eight data bits even when the
// same request changes the speed too. Whichever way a value reaches the open
// line, one it did not take is refused with the setting, what was asked and
// what the line has; the line gets back what it had, nothing is stored, and
// the port opens again with its settings.
TEST_F(ComPort, AValueTheLineDidNotTakeIsRefusedAndTheOldSettingsComeBack)
{
    const QString tek_bit = QStringLiteral("Eşlik: %1 istendi, hat None aldı");
    struct
    {
        const char* name;
        std::function<void()> set;
        QString why;
    } cases[] = {
        {"parity even", [&] { port.Parity().SetBits(TParityBits::prEven); }, tek_bit.arg("Even")},
        {"parity odd", [&] { port.Parity().SetBits(TParityBits::prOdd); }, tek_bit.arg("Odd")},
        {"parity mark, as a group",
         [&] {
             TComParity p;
             p.SetBits(TParityBits::prMark);
             port.SetParity(p);
         },
         tek_bit.arg("Mark")},
        {"parity space", [&] { port.Parity().SetBits(TParityBits::prSpace); },
         tek_bit.arg("Space")},
        {"7 data bits", [&] { port.SetDataBits(TDataBits::dbSeven); },
         "Veri bitleri: 7 istendi, hat 8 aldı"},
        {"6 data bits", [&] { port.SetDataBits(TDataBits::dbSix); },
         "Veri bitleri: 6 istendi, hat 8 aldı"},
        {"5 data bits", [&] { port.SetDataBits(TDataBits::dbFive); },
         "Veri bitleri: 5 istendi, hat 8 aldı"},
        {"19200 baud and even parity together",
         [&] {
             TComAyarlari a = port.Ayarlar();
             a.BaudRate = TBaudRate::br19200;
             a.Parity = TParityBits::prEven;
             port.Ayarla(a);
         },
         tek_bit.arg("Even")},
        {"flow control and 7 data bits together",
         [&] {
             TComAyarlari a = port.Ayarlar();
             a.DataBits = TDataBits::dbSeven;
             a.FlowControl.SetXonXoffIn(true);
             a.FlowControl.SetOutCTSFlow(true);
             port.Ayarla(a);
         },
         "Veri bitleri: 7 istendi, hat 8 aldı"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(port.Open(), 0) << c.name;
        const TComAyarlari eski = port.Ayarlar();
        const TComParity eski_parite = port.Parity();
        const termios once = ayarlar();
        EXPECT_EQ(hata(c.set), std::make_pair(7, EINVAL)) << c.name;
        EXPECT_EQ(neden(c.set), c.why) << c.name;
        EXPECT_TRUE(Ayni(port.Ayarlar(), eski)) << c.name;
        EXPECT_TRUE(port.Parity() == eski_parite) << c.name;
        const termios t = ayarlar();
        EXPECT_EQ(t.c_cflag, once.c_cflag) << c.name;
        EXPECT_EQ(t.c_iflag, once.c_iflag) << c.name;
        EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600)) << c.name;
        port.Close();
        EXPECT_EQ(port.Open(), 0) << c.name << ": " << port.Ayar_Hatasi().toStdString();
        port.Close();
    }
}

// What the line takes is stored and on the line, also a speed the terminal
// layer has no constant for.
TEST_F(ComPort, AValueTheLineTookIsStored)
{
    ASSERT_EQ(port.Open(), 0);
    port.SetBaudRate(TBaudRate::br14400);
    EXPECT_EQ(port.BaudRate(), TBaudRate::br14400);
    port.SetDataBits(TDataBits::dbEight);
    port.SetStopBits(TStopBits::sbTwoStopBits);
    port.FlowControl().SetXonXoffIn(true);
    TComAyarlari a = port.Ayarlar();
    a.BaudRate = TBaudRate::br19200;
    a.FlowControl.SetOutCTSFlow(true);
    port.Ayarla(a);
    EXPECT_TRUE(Ayni(port.Ayarlar(), a));
    const termios t = ayarlar();
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_iflag & IXOFF);
    port.Close();
    EXPECT_EQ(port.Open(), 0);
}

// A line whose driver reports, for some rates, a rate of its own: an adapter
// reports the rate its divider achieved, not the one asked for.
class Surucu_Port : public TComPort
{
public:
    std::map<int, int> rapor; // the rate on the line -> what the driver reports
    // The rate the line really runs at.
    int gercek_hiz() const { return TComPort::Hattaki_Hiz(); }

protected:
    int Hattaki_Hiz() const override
    {
        const int hiz = TComPort::Hattaki_Hiz();
        const auto it = rapor.find(hiz);
        return it == rapor.end() ? hiz : it->second;
    }
};

// A speed the driver reports a little off what was asked is the one asked
// for: the port opens at it and takes it while open. One far off is refused,
// and the line goes back to the speed it had.
TEST_F(ComPort, ASpeedTheDriverReportsSlightlyOffIsTakenOneFarOffRefused)
{
    Surucu_Port p;
    ASSERT_TRUE(p.SetPortNum(line.a));
    p.rapor = {{56000, 56074}, {128000, 128342}, {115200, 9600}, {38400, 39400}, {600, 588}};
    p.SetBaudRate(TBaudRate::br56000);
    ASSERT_EQ(p.Open(), 0) << p.Ayar_Hatasi().toStdString();
    EXPECT_EQ(p.gercek_hiz(), 56000);
    struct
    {
        TBaudRate asked;
        TBaudRate kept;
        QString why;
    } cases[] = {
        {TBaudRate::br128000, TBaudRate::br128000, {}},
        {TBaudRate::br115200, TBaudRate::br128000, "Hız: 115200 istendi, hat 9600 aldı"},
        {TBaudRate::br38400, TBaudRate::br128000, "Hız: 38400 istendi, hat 39400 aldı"},
        {TBaudRate::br600, TBaudRate::br600, {}},
        {TBaudRate::br56000, TBaudRate::br56000, {}},
    };
    for (const auto& c : cases) {
        const int asked = TComPort::Baud_Degeri(c.asked);
        EXPECT_EQ(neden([&] { p.SetBaudRate(c.asked); }), c.why) << asked;
        EXPECT_EQ(p.BaudRate(), c.kept) << asked;
        EXPECT_EQ(p.gercek_hiz(), TComPort::Baud_Degeri(c.kept)) << asked;
        p.Close();
        EXPECT_EQ(p.Open(), 0) << asked << ": " << p.Ayar_Hatasi().toStdString();
    }

    // The same through the dialog's path, on an open port and at opening.
    TComAyarlari a = p.Ayarlar();
    a.BaudRate = TBaudRate::br128000;
    p.Ayarla(a);
    EXPECT_EQ(p.gercek_hiz(), 128000);
    a.BaudRate = TBaudRate::br115200;
    EXPECT_EQ(hata([&] { p.Ayarla(a); }), std::make_pair(7, EINVAL));
    EXPECT_EQ(p.BaudRate(), TBaudRate::br128000);
    EXPECT_EQ(p.gercek_hiz(), 128000);
    p.Close();
    p.Ayarla(a);
    EXPECT_EQ(p.Open(), 9);
    EXPECT_TRUE(p.Ayar_Hatasi().contains(QStringLiteral("Hız: 115200 istendi, hat 9600 aldı")))
        << p.Ayar_Hatasi().toStdString();
}

// A value outside its table would be stored while the line ran at another
// (a speed beyond the table as 115200), or index past the table: it is
// refused however it comes, open or closed, and nothing changes.
TEST_F(ComPort, AValueOutsideItsTableIsRefused)
{
    port.SetBaudRate(TBaudRate::br19200);
    auto ayarla = [this](const std::function<void(TComAyarlari&)>& degistir) {
        TComAyarlari a = port.Ayarlar();
        degistir(a);
        port.Ayarla(a);
    };
    struct
    {
        const char* name;
        std::function<void()> set;
        const char* why;
    } cases[] = {
        {"speed past the table", [&] { port.SetBaudRate(TBaudRate(15)); }, "Hız: 15"},
        {"speed below the table", [&] { port.SetBaudRate(TBaudRate(-1)); }, "Hız: -1"},
        {"speed through the dialog's path",
         [&] { ayarla([](TComAyarlari& a) { a.BaudRate = TBaudRate(99); }); }, "Hız: 99"},
        {"data bits", [&] { port.SetDataBits(TDataBits(4)); }, "Veri bitleri: 4"},
        {"stop bits", [&] { port.SetStopBits(TStopBits(3)); }, "Dur bitleri: 3"},
        {"parity", [&] { port.Parity().SetBits(TParityBits(5)); }, "Eşlik: 5"},
        {"parity through the dialog's path",
         [&] { ayarla([](TComAyarlari& a) { a.Parity = TParityBits(7); }); }, "Eşlik: 7"},
        {"Dtr control", [&] { port.FlowControl().SetControlDTR(TDTRFlowControl(3)); },
         "Dtr giriş akış denetimi: 3"},
        {"Rts control through the dialog's path",
         [&] { ayarla([](TComAyarlari& a) { a.FlowControl.SetControlRTS(TRTSFlowControl(4)); }); },
         "Rts giriş akış denetimi: 4"},
    };
    for (bool acik : {true, false}) {
        if (acik) {
            ASSERT_EQ(port.Open(), 0);
        }
        for (const auto& c : cases) {
            const TComAyarlari eski = port.Ayarlar();
            EXPECT_EQ(hata(c.set), std::make_pair(7, EINVAL)) << c.name << ", open " << acik;
            const QString why = neden(c.set);
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.why))) << why.toStdString();
            EXPECT_TRUE(Ayni(port.Ayarlar(), eski)) << c.name << ", open " << acik;
            if (acik) {
                const termios t = ayarlar();
                EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200)) << c.name;
            }
        }
        port.Close();
    }
    ASSERT_EQ(port.Open(), 0) << port.Ayar_Hatasi().toStdString();
    const termios t = ayarlar();
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
}

// A value the open line refuses is not kept, so the port still opens after
// a close.
TEST_F(ComPort, ARefusedValueIsNotKept)
{
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(hata([&] { port.SetStopBits(TStopBits::sbOne5StopBits); }).first, 7);
    EXPECT_EQ(neden([&] { port.SetStopBits(TStopBits::sbOne5StopBits); }),
              QStringLiteral("Dur bitleri: 1.5 yalnız 5 veri bitiyle olur, 8 ile olmaz"));
    EXPECT_EQ(port.StopBits(), TStopBits::sbOneStopBit);
    // A pseudo terminal refuses even parity when nothing else changes.
    EXPECT_EQ(hata([&] { port.Parity().SetBits(TParityBits::prEven); }).first, 7);
    EXPECT_EQ(port.Parity().Bits(), TParityBits::prNone);
    TComParity even;
    even.SetBits(TParityBits::prEven);
    EXPECT_EQ(hata([&] { port.SetParity(even); }).first, 7);
    EXPECT_EQ(port.Parity().Bits(), TParityBits::prNone);
    EXPECT_EQ(hata([&] { port.Buffer().SetInputSize(0); }).first, 9);
    EXPECT_EQ(port.Buffer().InputSize(), 1024);
    port.Close();
    EXPECT_EQ(port.Open(), 0);
}

// The dialog's values go to the port together or not at all; a refusal
// leaves the open line and the stored values as they were.
TEST_F(ComPort, TheDialogsValuesAreSetTogetherOrNotAtAll)
{
    ASSERT_EQ(port.Open(), 0);
    const TComAyarlari eski = port.Ayarlar();
    const termios once = ayarlar();
    struct
    {
        const char* name;
        std::function<void(TComAyarlari&)> change;
        int code;
        int error;
    } cases[] = {
        {"1.5 stop bits with 8 data bits",
         [](TComAyarlari& a) {
             a.BaudRate = TBaudRate::br38400;
             a.StopBits = TStopBits::sbOne5StopBits;
         },
         7, EINVAL},
        {"even parity the line refuses",
         [](TComAyarlari& a) {
             a.Parity = TParityBits::prEven;
             a.FlowControl.SetControlDTR(TDTRFlowControl::dtrEnable);
             a.FlowControl.SetDSRSensitivity(true);
         },
         7, EINVAL},
        {"even parity with a speed the line takes",
         [](TComAyarlari& a) {
             a.BaudRate = TBaudRate::br19200;
             a.Parity = TParityBits::prEven;
         },
         7, EINVAL},
        {"a line that is not there",
         [this](TComAyarlari& a) {
             a.PortNum = line.dir.filePath(QStringLiteral("missing"));
             a.BaudRate = TBaudRate::br57600;
         },
         1, ENOENT},
        {"a name no port takes", [](TComAyarlari& a) { a.PortNum = QStringLiteral("COMX"); }, 1,
         EINVAL},
    };
    port.Acma_Denemesi = 1;
    for (const auto& c : cases) {
        TComAyarlari yeni = eski;
        c.change(yeni);
        EXPECT_EQ(hata([&] { port.Ayarla(yeni); }), std::make_pair(c.code, c.error)) << c.name;
        EXPECT_FALSE(neden([&] { port.Ayarla(yeni); }).isEmpty()) << c.name;
        EXPECT_TRUE(Ayni(port.Ayarlar(), eski)) << c.name;
        ASSERT_TRUE(port.Connected()) << c.name;
        const termios t = ayarlar();
        EXPECT_EQ(t.c_cflag, once.c_cflag) << c.name;
        EXPECT_EQ(t.c_iflag, once.c_iflag) << c.name;
    }
    port.Close();
    ASSERT_EQ(port.Open(), 0);
    const termios acilista = ayarlar();
    EXPECT_EQ(::cfgetospeed(&acilista), ::cfgetospeed(&once));

    TComAyarlari yeni = eski;
    yeni.BaudRate = TBaudRate::br57600;
    yeni.FlowControl.SetOutCTSFlow(true);
    yeni.FlowControl.SetXonXoffIn(true);
    port.Ayarla(yeni);
    EXPECT_TRUE(Ayni(port.Ayarlar(), yeni));
    const termios t = ayarlar();
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B57600));
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_iflag & IXOFF);

    // A closed port stores what the line may take at the next open.
    port.Close();
    yeni.StopBits = TStopBits::sbTwoStopBits;
    port.Ayarla(yeni);
    EXPECT_EQ(port.StopBits(), TStopBits::sbTwoStopBits);
    EXPECT_EQ(hata([&] {
                  yeni.StopBits = TStopBits::sbOne5StopBits;
                  port.Ayarla(yeni);
              }).first,
              7);
    EXPECT_EQ(port.StopBits(), TStopBits::sbTwoStopBits);
    EXPECT_EQ(port.Open(), 0);
}

TEST_F(ComPort, ValuesSetWhileClosedTakeEffectOnOpen)
{
    port.SetBaudRate(TBaudRate::br57600);
    port.FlowControl().SetXonXoffIn(true);
    port.FlowControl().SetXoffChar(0x07);
    ASSERT_EQ(port.Open(), 0);
    const termios t = ayarlar();
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B57600));
    EXPECT_TRUE(t.c_iflag & IXOFF);
    EXPECT_EQ(t.c_cc[VSTOP], 0x07);
}

TEST_F(ComPort, TimeoutsAndBufferRefuseWhatTheLineCannotTake)
{
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(hata([&] { port.Timeouts().SetReadTotalConstant(-2); }), std::make_pair(8, EINVAL));
    EXPECT_EQ(
        neden([&] { port.Timeouts().SetReadTotalConstant(-2); }),
        QStringLiteral("Zaman aşımları: -2 ms diye bir süre yok; en büyük süre -1 ile verilir"));
    EXPECT_EQ(hata([&] { port.Buffer().SetInputSize(0); }), std::make_pair(9, EINVAL));
    EXPECT_EQ(neden([&] { port.Buffer().SetInputSize(0); }),
              QStringLiteral("Tampon: giriş 0, çıkış 1024 bayt; ikisi de 0'dan büyük olmalı"));
    TComBuffer b(4096, 2048);
    port.SetBuffer(b);
    EXPECT_EQ(port.Buffer().InputSize(), 4096);
    EXPECT_EQ(port.Buffer().OutputSize(), 2048);
}

TEST_F(ComPort, SettingsThatFailOnOpenGiveNineAndLeaveTheLineFree)
{
    port.Buffer().SetInputSize(0);
    QSignalSpy opened(&port, &TComPort::OnOpen);
    EXPECT_EQ(port.Open(), 9);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.Handle(), -1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(port.Ayar_Hatasi().contains(QStringLiteral("Tampon: giriş 0")))
        << port.Ayar_Hatasi().toStdString();

    // Stored while closed, refused by the line when it opens.
    port.Buffer().SetInputSize(1024);
    port.Parity().SetBits(TParityBits::prEven);
    EXPECT_EQ(port.Open(), 9);
    EXPECT_TRUE(port.Ayar_Hatasi().contains(QStringLiteral("Eşlik: Even istendi, hat None aldı")))
        << port.Ayar_Hatasi().toStdString();
    port.Parity().SetBits(TParityBits::prNone);
    EXPECT_EQ(port.Open(), 0);
    EXPECT_TRUE(port.Ayar_Hatasi().isEmpty());
    port.Close();

    TComPort other;
    ASSERT_TRUE(other.SetPortNum(line.a));
    EXPECT_EQ(other.Open(), 0);
}

TEST_F(ComPort, ALineInUseIsTriedAndRefusedWithOne)
{
    ASSERT_EQ(port.Open(), 0);
    TComPort other;
    ASSERT_TRUE(other.SetPortNum(line.a));
    other.Acma_Araligi_MSec = 1;
    EXPECT_EQ(other.Open(), 1);
    EXPECT_FALSE(other.Connected());
    port.Close();
    EXPECT_EQ(other.Open(), 0);
}

// Records the three steps of opening and closing.
class Adimli_Port : public TComPort
{
public:
    QStringList adimlar;
    int acma_sonucu = 0;
    bool ayar_hatasi = false;

protected:
    int OpenPortHandle() override
    {
        adimlar << QStringLiteral("open");
        return acma_sonucu != 0 ? acma_sonucu : TComPort::OpenPortHandle();
    }
    void ClosePortHandle() override
    {
        adimlar << QStringLiteral("close");
        TComPort::ClosePortHandle();
    }
    void ApplyPortSettings() override
    {
        adimlar << QStringLiteral("apply");
        if (ayar_hatasi)
            throw EComPort(7, EINVAL);
        TComPort::ApplyPortSettings();
    }
};

TEST_F(ComPort, OpeningGoesThroughTheThreeSteps)
{
    struct
    {
        int acma_sonucu;
        bool ayar_hatasi;
        int open;
        QStringList adimlar;
    } cases[] = {
        {0, false, 0, {"open", "apply"}},
        {7, false, 7, {"open"}},
        {0, true, 9, {"open", "apply", "close"}},
    };
    for (const auto& c : cases) {
        Adimli_Port p;
        ASSERT_TRUE(p.SetPortNum(line.a));
        p.acma_sonucu = c.acma_sonucu;
        p.ayar_hatasi = c.ayar_hatasi;
        EXPECT_EQ(p.Open(), c.open);
        EXPECT_EQ(p.adimlar, c.adimlar);
        EXPECT_EQ(p.Connected(), c.open == 0);
        p.Close();
    }
}

TEST_F(ComPort, OpenAndCloseAreReported)
{
    QSignalSpy opened(&port, &TComPort::OnOpen);
    QSignalSpy closed(&port, &TComPort::OnClose);
    port.SetConnected(true);
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(port.Open(), 0);
    port.SetConnected(false);
    port.Close();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(closed.size(), 1);
}

} // namespace
