#include "device/CommCore.h"
#include "support/Hex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The test device program in its fault modes, in a process of its own: when
// it closes and answers is up to it, not to the test.
class FaultDevice
{
public:
    explicit FaultDevice(const QStringList& faults)
    {
        FProcess.start(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/tunestra-test-device"),
                       QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + faults);
        if (!FProcess.waitForStarted(10000))
            return;
        QElapsedTimer t;
        t.start();
        while (FPort == 0 && t.elapsed() < 20000) {
            if (!FProcess.canReadLine() && !FProcess.waitForReadyRead(200))
                continue;
            while (FProcess.canReadLine()) {
                const QByteArray line = FProcess.readLine().trimmed();
                if (line.startsWith("listening on "))
                    FPort = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
            }
        }
    }
    ~FaultDevice()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(3000))
            FProcess.kill();
        FProcess.waitForFinished(3000);
    }

    quint16 Port() const { return FPort; }

    // How the device process stands, for failure messages: one that has
    // ended, or that complained, explains every call after it.
    std::string State()
    {
        QString state =
            FProcess.state() == QProcess::Running
                ? QStringLiteral("the device process runs")
                : QStringLiteral("the device process ended (%1, code %2)")
                      .arg(FProcess.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                        : QStringLiteral("exited"))
                      .arg(FProcess.exitCode());
        FErrors += FProcess.readAllStandardError();
        if (!FErrors.isEmpty())
            state += QStringLiteral("; its error output: ") + QString::fromUtf8(FErrors);
        return state.toStdString();
    }

    // The requests the device has printed as received, once at least `atLeast`
    // of them are there (or ten seconds have passed).
    int FramesReceived(int atLeast)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            while (FProcess.canReadLine()) {
                const QByteArray line = FProcess.readLine();
                if (line.startsWith("cmd="))
                    FFrames.append(line);
            }
            if (FFrames.size() >= atLeast || t.elapsed() > 10000)
                return int(FFrames.size());
            FProcess.waitForReadyRead(200);
        }
    }

    // Ends the device and gives every request it printed as received.
    QList<QByteArray> AllFrames()
    {
        FProcess.terminate();
        FProcess.waitForFinished(5000);
        for (const QByteArray& line : FProcess.readAllStandardOutput().split('\n'))
            if (line.startsWith("cmd="))
                FFrames.append(line);
        return FFrames;
    }
    int AllFramesReceived() { return int(AllFrames().size()); }

private:
    QProcess FProcess;
    quint16 FPort = 0;
    QList<QByteArray> FFrames;
    QByteArray FErrors;
};

QByteArray numbered(int i)
{
    return QByteArray(1, char(i >> 8)) + QByteArray(1, char(i & 0xFF));
}

// The device drops the connection after every answer, at once or a little
// later while reading nothing more: no query is lost and none is taken
// twice. (A query may go once more on a new connection; what the device
// prints is what it read.)
TEST(LinkFaultDevice, CloseAfterEveryReplyLosesNoQuery)
{
    for (const char* delay : {"0", "30"}) {
        FaultDevice device({QStringLiteral("--echo"), QStringLiteral("--close-after-reply"),
                            QStringLiteral("--close-delay"), QString::fromLatin1(delay)});
        ASSERT_NE(device.Port(), 0) << "the test device did not start";
        TAHaberlesme link;
        constexpr int kRequests = 60;
        for (int i = 0; i < kRequests; ++i) {
            EXPECT_TRUE(link.Gonder(QStringLiteral("127.0.0.1"), device.Port(), 1, 58, numbered(i),
                                    5000, true))
                << "close delay " << delay << ", request " << i << ", code "
                << int(link.Yanit_Komutu()) << "; " << device.State();
            EXPECT_EQ(link.Yanit_Verisi(), numbered(i)) << "close delay " << delay;
        }
        EXPECT_EQ(device.FramesReceived(kRequests), kRequests)
            << "close delay " << delay << "; " << device.State();
    }
}

// The device carries out every second request it reads, presence checks
// included, and drops the connection instead of answering it. A command that
// changes something is reported as failed, with the reason, and never sent
// twice; one that was answered has its own answer.
TEST(LinkFaultDevice, ActThenCloseIsReportedNotRepeated)
{
    FaultDevice device(
        {QStringLiteral("--echo"), QStringLiteral("--act-then-close"), QStringLiteral("2")});
    ASSERT_NE(device.Port(), 0) << "the test device did not start";
    TAHaberlesme link;
    constexpr int kRequests = 20;
    int failed = 0;
    for (int i = 0; i < kRequests; ++i) {
        const bool ok = link.Gonder(QStringLiteral("127.0.0.1"), device.Port(), 1, 161, numbered(i),
                                    5000, true);
        if (ok) {
            EXPECT_EQ(link.Yanit_Komutu(), 0) << "request " << i;
            EXPECT_EQ(link.Yanit_Verisi(), numbered(i)) << "request " << i;
        } else {
            EXPECT_EQ(link.Yanit_Komutu(), 8) << "request " << i << "; " << device.State();
            ++failed;
        }
    }
    int commands = 0;
    for (const QByteArray& frame : device.AllFrames())
        commands += frame.startsWith("cmd=161 ");
    EXPECT_EQ(commands, kRequests);
    // Once the device is known to take one request a connection, every
    // second command is the one it drops.
    EXPECT_GE(failed, kRequests / 2 - 1);
}

// Every second answer comes long after its request timed out. Such a late
// answer is never taken for the answer of a later request. (A repeat-safe
// change that goes second on a connection before any has answered a second
// request is a test of the device and goes again on a new connection when
// unanswered there; it then has its own answer.)
TEST(LinkFaultDevice, LateRepliesAreNeverAccepted)
{
    FaultDevice device({QStringLiteral("--echo"), QStringLiteral("--reply-delay"),
                        QStringLiteral("2500"), QStringLiteral("--delay-every"),
                        QStringLiteral("2")});
    ASSERT_NE(device.Port(), 0) << "the test device did not start";
    TAHaberlesme link;
    constexpr int kRequests = 8;
    int held = 0;
    for (int i = 0; i < kRequests; ++i) {
        const bool ok = link.Gonder(QStringLiteral("127.0.0.1"), device.Port(), 1, 104, numbered(i),
                                    1000, true);
        if (ok) {
            EXPECT_EQ(link.Yanit_Verisi(), numbered(i)) << "request " << i;
        } else {
            // Held back: nothing of its own can come within the time-out.
            EXPECT_EQ(link.Yanit_Komutu(), 3) << "request " << i << "; " << device.State();
            ++held;
        }
    }
    EXPECT_GE(held, kRequests / 2 - 1);
    EXPECT_GE(device.FramesReceived(kRequests), kRequests) << device.State();
}

} // namespace
