#include "device_sim/TestDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// The test device program on a port of its own choosing; the line it prints for each request
// it takes in is read back.
class PrintingDevice
{
public:
    PrintingDevice()
    {
        FProcess.start(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/tunestra-test-device"),
                       {QStringLiteral("--tcp"), QStringLiteral("0")});
        const QByteArray first = NextLine();
        if (first.startsWith("listening on "))
            FPort = quint16(first.mid(first.lastIndexOf(':') + 1).toUInt());
    }
    ~PrintingDevice()
    {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }

    quint16 Port() const { return FPort; }

    // The next line the program prints; empty when none comes within ten seconds or the
    // program ended.
    QByteArray NextLine()
    {
        QElapsedTimer t;
        t.start();
        while (!FProcess.canReadLine()) {
            if (FProcess.state() == QProcess::NotRunning || t.elapsed() > 10000)
                return {};
            FProcess.waitForReadyRead(100);
        }
        return FProcess.readLine().trimmed();
    }

private:
    QProcess FProcess;
    quint16 FPort = 0;
};

QByteArray Hex(const QByteArray& Bytes)
{
    return Bytes.toHex(' ');
}

// A long upload is megabytes of chunks: the device prints the start of each request's data
// and the data's length, never all of it, and a short request whole.
TEST(PrintedFrames, LongDataIsShownByItsStartAndLength)
{
    PrintingDevice device;
    ASSERT_NE(device.Port(), 0) << "the test device did not start";
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), device.Port());
    ASSERT_TRUE(client.waitForConnected(10000)) << client.errorString().toStdString();

    QByteArray chunk(8000, '\0');
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 7);
    struct Case
    {
        const char* what;
        quint8 command;
        QByteArray data;
        QByteArray line;
    };
    const QList<Case> cases = {
        {"no data", 51, {}, "cmd=51 dev=1 len=12 sum=ok data="},
        {"32 bytes", 62, chunk.left(32), "cmd=62 dev=1 len=44 sum=ok data=" + Hex(chunk.left(32))},
        {"33 bytes", 62, chunk.left(33),
         "cmd=62 dev=1 len=45 sum=ok data=" + Hex(chunk.left(32)) + " ... (33 bytes)"},
        {"a file chunk", 156, chunk,
         "cmd=156 dev=1 len=8012 sum=ok data=" + Hex(chunk.left(32)) + " ... (8000 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray frame = test_device::buildFrame(1, c.command, c.data);
        ASSERT_EQ(client.write(frame), frame.size());
        ASSERT_TRUE(client.waitForBytesWritten(10000));
        EXPECT_EQ(device.NextLine(), c.line);
    }
}

} // namespace
