// tunestra-test-device: a stand-in device for trying the program by hand.
//   tunestra-test-device --tcp 5000            listen on 127.0.0.1:5000
//   tunestra-test-device --serial /dev/pts/7   serve a serial line
// Every request is printed, with the first 32 bytes of its data and the data's length when
// it has more; --reply CMD:CODE[:HEXDATA] sets an answer, and
// --commands keeps a clock, a card and the rest of the command set, and prints
// each list file ("PlayList.LST", "TimeList.LST") once it has come in whole.
// Fault modes: --close-after-reply [--close-delay MS] drops the connection
// after every answer; --close-after-reply-at N drops it right after the
// answer to the N-th request, once; --reply-delay MS [--delay-every N] holds answers back;
// --echo answers with the request's own data; --act-then-close N carries out
// every N-th request and drops the connection instead of answering it.
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <memory>

namespace {

quint64 readBe(const QByteArray& b, qsizetype at, int width)
{
    quint64 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | quint8(at + i < b.size() ? b.at(at + i) : 0);
    return v;
}

QString clock(quint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A list file as the device reads it: a u32 count, then 147-byte entries (name 128, weekday
// 1, start second 8, playing seconds 4, loops 2, next-day index 4), all big-endian.
void printListFile(QTextStream& out, const QByteArray& name, const QByteArray& file)
{
    constexpr int kEntry = 147;
    const quint64 count = readBe(file, 0, 4);
    out << name << ": " << count << " entries" << Qt::endl;
    for (quint64 k = 0; k < count && 4 + qsizetype(k + 1) * kEntry <= file.size(); ++k) {
        const qsizetype at = 4 + qsizetype(k) * kEntry;
        out << "  #" << k << " day " << quint8(file.at(at + 128)) << " start "
            << clock(readBe(file, at + 129, 8)) << " plays " << readBe(file, at + 137, 4)
            << " s loops " << readBe(file, at + 141, 2) << " next-day "
            << qint32(quint32(readBe(file, at + 143, 4))) << ' '
            << test_device::CommandDevice::fieldName(file, at) << Qt::endl;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Test device for the Tunestra device link"));
    parser.addHelpOption();
    QCommandLineOption tcp(QStringLiteral("tcp"),
                           QStringLiteral("Listen on this TCP port (0: any)."),
                           QStringLiteral("port"));
    QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                            QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serve this serial line."),
                              QStringLiteral("path"));
    QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Serial baud rate."),
                            QStringLiteral("rate"), QStringLiteral("115200"));
    QCommandLineOption reply(QStringLiteral("reply"),
                             QStringLiteral("Answer command CMD with CODE and data (hex)."),
                             QStringLiteral("CMD:CODE[:HEX]"));
    QCommandLineOption commands(QStringLiteral("commands"),
                                QStringLiteral("Answer the command set from a kept state."));
    QCommandLineOption version(QStringLiteral("device-version"),
                               QStringLiteral("Version text the device reports."),
                               QStringLiteral("text"), QStringLiteral("V3.7.0"));
    QCommandLineOption echo(QStringLiteral("echo"),
                            QStringLiteral("Answer with the request's own data."));
    QCommandLineOption closeAfterReply(
        QStringLiteral("close-after-reply"),
        QStringLiteral("Close the connection after every answer (fault mode)."));
    QCommandLineOption closeDelay(QStringLiteral("close-delay"),
                                  QStringLiteral("With --close-after-reply: close this many ms "
                                                 "after the answer, reading nothing meanwhile."),
                                  QStringLiteral("ms"), QStringLiteral("0"));
    QCommandLineOption closeAfterReplyAt(
        QStringLiteral("close-after-reply-at"),
        QStringLiteral("Close the connection right after the answer to the n-th request, "
                       "once (fault mode)."),
        QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption replyDelay(QStringLiteral("reply-delay"),
                                  QStringLiteral("Hold answers back this many ms (fault mode)."),
                                  QStringLiteral("ms"), QStringLiteral("0"));
    QCommandLineOption delayEvery(QStringLiteral("delay-every"),
                                  QStringLiteral("With --reply-delay: hold back only every n-th "
                                                 "answer, starting with the first."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption actThenClose(
        QStringLiteral("act-then-close"),
        QStringLiteral("Carry out every n-th request, then drop the connection without "
                       "answering (fault mode)."),
        QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({tcp, host, serial, baud, reply, commands, version, echo, closeAfterReply,
                       closeAfterReplyAt, closeDelay, replyDelay, delayEvery, actThenClose});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    test_device::Device device;
    device.printFrames = true;
    device.echo = parser.isSet(echo);
    device.closeAfterEveryReply = parser.isSet(closeAfterReply);
    device.closeDelayMs = parser.value(closeDelay).toInt();
    device.closeAfterReplyAt = parser.value(closeAfterReplyAt).toInt();
    device.replyDelayMs = parser.value(replyDelay).toInt();
    device.delayEvery = parser.value(delayEvery).toInt();
    device.actThenCloseEvery = parser.value(actThenClose).toInt();
    std::unique_ptr<test_device::CommandDevice> state;
    if (parser.isSet(commands)) {
        state = std::make_unique<test_device::CommandDevice>(device);
        state->version = parser.value(version).toLatin1();
        // Queued: the block is taken in after the frame is announced.
        QObject::connect(
            &device, &test_device::Device::frameReceived, &app,
            [&state, &out](const test_device::Frame& f) {
                if (f.command != 158 || !state)
                    return;
                const QByteArray name = test_device::CommandDevice::fieldName(f.data);
                const QByteArray file = state->listFiles.value(name);
                if (file.size() >= 4 && quint64(file.size()) >= 4 + readBe(file, 0, 4) * 147)
                    printListFile(out, name, file);
            },
            Qt::QueuedConnection);
    }
    for (const QString& r : parser.values(reply)) {
        const QStringList parts = r.split(QLatin1Char(':'));
        if (parts.size() < 2) {
            err << "bad --reply " << r << Qt::endl;
            return 2;
        }
        test_device::Reply answer;
        answer.code = quint8(parts[1].toUInt());
        if (parts.size() > 2)
            answer.data = QByteArray::fromHex(parts[2].toLatin1());
        device.setReply(quint8(parts[0].toUInt()), answer);
    }
    bool serving = false;
    if (parser.isSet(tcp)) {
        if (!device.listenTcp(QHostAddress(parser.value(host)),
                              quint16(parser.value(tcp).toUInt()))) {
            err << "cannot listen on " << parser.value(host) << ':' << parser.value(tcp)
                << Qt::endl;
            return 1;
        }
        out << "listening on " << parser.value(host) << ':' << device.tcpPort() << Qt::endl;
        serving = true;
    }
    if (parser.isSet(serial)) {
        if (!device.openSerial(parser.value(serial), parser.value(baud).toInt())) {
            err << "cannot open " << parser.value(serial) << Qt::endl;
            return 1;
        }
        out << "serving " << parser.value(serial) << Qt::endl;
        serving = true;
    }
    if (!serving) {
        parser.showHelp(2);
    }
    return app.exec();
}
