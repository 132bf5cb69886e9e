/*
 * Plays a device's wire protocol over TCP sockets or a serial line. Each link is attached so that
 * readyRead feeds onReadable, which adds the bytes to that link's buffer and cuts frames out with
 * takeFrame. Each frame gets a Reply from respond, which onReadable then adjusts by the device's
 * switches and hands to send. send either defers the reply, closes the link, or builds the bytes
 * and writes them in timed pieces, possibly closing afterwards. m_closing is shared state: once a
 * link is in it, onReadable takes nothing more from it.
 */
#include "device_sim/TestDevice.h"

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <sys/socket.h>

namespace test_device {

namespace {

// A request longer than this is treated as line noise, not as a frame.
constexpr quint32 kLargestRequest = 1u << 20;
// The bytes of a frame besides its data: start code 2, length 4, reserved 2, device number 2,
// command 1 and checksum 1. So a frame with no data has a length field of 12.
constexpr int kHeader = 12;
// How much of a frame's data its printed line shows.
constexpr qsizetype kShownDataBytes = 32;

// Big-endian; the caller must make sure bytes at..at+3 exist.
quint32 readU32(const QByteArray& b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

quint16 readU16(const QByteArray& b, qsizetype at)
{
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

void appendU16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

void appendU32(QByteArray& b, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
}

} // namespace

// Sum modulo 256 of the first `count` bytes, stopping early at the end of `bytes`; for example 05
// 13 gives 0x18.
quint8 byteSum(const QByteArray& bytes, qsizetype count)
{
    unsigned sum = 0;
    for (qsizetype i = 0; i < count && i < bytes.size(); ++i)
        sum += quint8(bytes[i]);
    return quint8(sum & 0xFF);
}

// The length field counts the whole frame, so 3 data bytes give 15. The checksum covers every byte
// before it, because f.size() is taken before the sum is appended.
QByteArray buildFrame(quint16 deviceNumber, quint8 code, const QByteArray& data, quint16 reserved)
{
    QByteArray f;
    f.append(char(0x05));
    f.append(char(0x13));
    appendU32(f, quint32(data.size() + kHeader));
    appendU16(f, reserved);
    appendU16(f, deviceNumber);
    f.append(char(code));
    f.append(data);
    f.append(char(byteSum(f, f.size())));
    return f;
}

// Drops bytes before the first start code and returns one whole frame, or nothing when more bytes
// are needed; what stays in `buffer` is the start of the next frame.
std::optional<Frame> takeFrame(QByteArray& buffer)
{
    for (;;) {
        qsizetype start = -1;
        for (qsizetype i = 0; i + 1 < buffer.size(); ++i) {
            if (quint8(buffer[i]) == 0x05 && quint8(buffer[i + 1]) == 0x13) {
                start = i;
                break;
            }
        }
        if (start < 0) {
            // Keep a lone trailing 05: it may be the first half of a start code.
            const bool keepLast = !buffer.isEmpty() && quint8(buffer.back()) == 0x05;
            buffer = keepLast ? QByteArray(1, char(0x05)) : QByteArray();
            return std::nullopt;
        }
        buffer.remove(0, start);
        // The start code and the length field (6 bytes) must be there before the length can be
        // read.
        if (buffer.size() < 6)
            return std::nullopt;
        const quint32 length = readU32(buffer, 2);
        // A length below 12 or above 1 MiB means these two bytes only looked like a start code;
        // dropping one byte makes the next scan start just past them.
        if (length < kHeader || length > kLargestRequest) {
            buffer.remove(0, 1); // not a real start code; look further
            continue;
        }
        // Incomplete frame: left in the buffer until more bytes arrive.
        if (quint32(buffer.size()) < length)
            return std::nullopt;
        Frame f;
        // A copy of its own: a part that spans the whole buffer would share
        // the buffer's block, and the log would keep every read's block alive.
        f.raw = QByteArray(buffer.constData(), qsizetype(length));
        buffer.remove(0, length);
        f.startCode = readU16(f.raw, 0);
        f.length = length;
        f.reserved = readU16(f.raw, 6);
        f.deviceNumber = readU16(f.raw, 8);
        f.command = quint8(f.raw[10]);
        // Data is what lies between the 11-byte header and the trailing checksum, i.e. length - 12
        // bytes.
        f.data = f.raw.mid(11, length - kHeader);
        f.checksum = quint8(f.raw.back());
        f.checksumOk = byteSum(f.raw, length - 1) == f.checksum;
        return f;
    }
}

// For example, 100 data bytes show the first 32 in hex followed by "... (100 bytes)".
QString describe(const Frame& frame)
{
    // A file upload is megabytes of chunks: a line shows how each begins, not all of it.
    QString data = QString::fromLatin1(frame.data.left(kShownDataBytes).toHex(' '));
    if (frame.data.size() > kShownDataBytes)
        data += QStringLiteral(" ... (%1 bytes)").arg(frame.data.size());
    return QStringLiteral("cmd=%1 dev=%2 len=%3 sum=%4 data=%5")
        .arg(frame.command)
        .arg(frame.deviceNumber)
        .arg(frame.length)
        .arg(frame.checksumOk ? QStringLiteral("ok") : QStringLiteral("BAD"))
        .arg(data);
}

Device::Device(QObject* parent) : QObject(parent) {}

Device::~Device()
{
    closeConnections();
}

// The server is made once, and later calls reuse it. Each accepted socket has Nagle's delay turned
// off, is counted and attached, and is deleted once it disconnects.
bool Device::listenTcp(const QHostAddress& address, quint16 port)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server->nextPendingConnection()) {
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                ++m_accepted;
                attach(s);
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                emit connectionAccepted();
            }
        });
    }
    return m_server->listen(address, port);
}

void Device::stopListening()
{
    if (m_server)
        m_server->close();
}

quint16 Device::tcpPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

// On failure the port is deleted and m_serial cleared, so no half-open line stays attached.
bool Device::openSerial(const QString& path, qint32 baud)
{
    m_serial = new QSerialPort(path, this);
    m_serial->setBaudRate(baud);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        delete m_serial;
        m_serial = nullptr;
        return false;
    }
    attach(m_serial);
    return true;
}

// The destroyed handler removes the link's buffer and closing mark, so the maps keep no entries
// for links that are gone.
void Device::attach(QIODevice* io)
{
    m_links.append(io);
    connect(io, &QIODevice::readyRead, this, [this, io] { onReadable(io); });
    connect(io, &QObject::destroyed, this, [this, io] {
        m_buffers.remove(io);
        m_closing.remove(io);
    });
}

// Only TCP sockets in the connected state count; a serial line and destroyed links (null QPointer)
// do not.
int Device::openConnections() const
{
    int n = 0;
    for (const auto& io : m_links) {
        auto* s = qobject_cast<QTcpSocket*>(io.data());
        if (s && s->state() == QAbstractSocket::ConnectedState)
            ++n;
    }
    return n;
}

void Device::closeConnections()
{
    for (const auto& io : m_links)
        if (auto* s = qobject_cast<QTcpSocket*>(io.data()))
            s->abort();
}

// Bypasses framing and respond: the same bytes go to every link still open, flushed at once.
void Device::sendRaw(const QByteArray& bytes)
{
    for (const auto& io : m_links) {
        if (!io || !io->isOpen())
            continue;
        io->write(bytes);
        if (auto* socket = qobject_cast<QAbstractSocket*>(io.data()))
            socket->flush();
        else if (auto* line = qobject_cast<QSerialPort*>(io.data()))
            line->flush();
    }
}

// Walks a copy, so the handlers that readyRead runs do not iterate the list they may change.
void Device::readPending()
{
    const QList<QPointer<QIODevice>> links = m_links;
    for (const auto& io : links) {
        auto* socket = qobject_cast<QTcpSocket*>(io.data());
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // Takes what the system holds into the socket; readyRead then runs
        // the device's own reading.
        socket->waitForReadyRead(0);
    }
}

void Device::closeIo(QIODevice* io)
{
    if (auto* s = qobject_cast<QTcpSocket*>(io))
        s->disconnectFromHost();
    // A serial line cannot be hung up; the device just stays silent.
}

// Marking the link as closing first makes onReadable ignore anything that arrives before the abort
// takes effect.
void Device::closeRightAfterReply(QIODevice* io)
{
    auto* s = qobject_cast<QTcpSocket*>(io);
    if (!s)
        return;
    // Our side is shut first, so the close goes out after the answer even
    // when the client's next frame is here already; that frame stays unread,
    // and the stack answers it, or anything that comes later, with a reset.
    m_closing.insert(io);
    if (s->socketDescriptor() >= 0)
        ::shutdown(int(s->socketDescriptor()), SHUT_WR);
    s->abort();
}

void Device::setReply(quint8 command, const Reply& reply)
{
    m_replies.insert(command, reply);
}

void Device::queueReply(quint8 command, const Reply& reply)
{
    m_queued[command].enqueue(reply);
}

void Device::setDefaultReply(const Reply& reply)
{
    m_default = reply;
}

void Device::setResponder(std::function<std::optional<Reply>(const Frame&)> responder)
{
    m_responder = std::move(responder);
}

// Order of precedence: a queued reply for the command, then the responder if it returns one, then
// the fixed reply for the command, then the default. With echo, the default carries the request's
// data back.
Reply Device::respond(const Frame& frame)
{
    auto q = m_queued.find(frame.command);
    if (q != m_queued.end() && !q->isEmpty())
        return q->dequeue();
    if (m_responder) {
        if (auto r = m_responder(frame))
            return *r;
    }
    if (m_replies.contains(frame.command))
        return m_replies.value(frame.command);
    Reply r = m_default;
    if (echo)
        r.data = frame.data;
    return r;
}

// Several frames that arrived together are answered one after another from a single read.
void Device::onReadable(QIODevice* io)
{
    // A device about to close a connection takes nothing more from it.
    if (m_closing.contains(io))
        return;
    QByteArray& buffer = m_buffers[io];
    buffer += io->readAll();
    while (auto frame = takeFrame(buffer)) {
        m_received.append(*frame);
        if (printFrames) {
            QTextStream(stdout) << describe(*frame) << Qt::endl;
        }
        emit frameReceived(*frame);
        // Frames with a bad sum are still recorded and emitted, but go unanswered unless
        // answerBadChecksum is set.
        if (!frame->checksumOk && !answerBadChecksum)
            continue;
        Reply reply = respond(*frame);
        // With actThenCloseEvery 3, requests 3, 6, 9… are acted on but get only a close; the
        // counter counts every frame that passes the checksum check.
        if (actThenCloseEvery > 0 && ++m_requests % actThenCloseEvery == 0) {
            // Done, but the answer never leaves.
            reply = Reply{};
            reply.closeConnection = true;
        }
        // m_answers is read before it is incremented, so with delayEvery 2 the answers 0, 2, 4…
        // are delayed; qMax keeps a zero delayEvery from dividing by zero.
        if (replyDelayMs > 0 && m_answers % qMax(1, delayEvery) == 0)
            reply.delayMs += replyDelayMs;
        ++m_answers;
        // Short-circuiting means m_answered grows only while neither the reply nor
        // closeAfterEveryReply already asks for a close, so closeAfterReplyAt counts only those
        // answers.
        reply.closeAfter = reply.closeAfter || closeAfterEveryReply ||
                           (closeAfterReplyAt > 0 && ++m_answered == closeAfterReplyAt);
        send(io, *frame, reply);
        // After a close was started, frames still in the buffer are left unanswered.
        if (m_closing.contains(io))
            return;
    }
}

// `now` marks a reply that should go out in this call rather than from a timer; the deferred path
// passes it.
void Device::send(QIODevice* io, const Frame& request, const Reply& reply, bool now)
{
    if (reply.silent)
        return;
    QPointer<QIODevice> target(io);
    // The reply's own function decides when to answer; a later reply is sent at once, but only if
    // the link is still open and that reply is not deferred again.
    if (reply.deferred) {
        reply.deferred([this, target, request](const Reply& later) {
            if (target && target->isOpen() && !later.deferred)
                send(target, request, later, true);
        });
        return;
    }
    // Closes the link after delayMs without sending anything.
    if (reply.closeConnection) {
        QTimer::singleShot(reply.delayMs, io, [this, target] {
            if (target)
                closeIo(target);
        });
        return;
    }
    QByteArray bytes;
    if (reply.raw) {
        bytes = *reply.raw;
    } else {
        QByteArray frame = buildFrame(request.deviceNumber, reply.code, reply.data);
        // Overrides only the length field and recomputes the sum, so the frame is wrong in its
        // length alone.
        if (reply.lengthField) {
            for (int i = 0; i < 4; ++i)
                frame[2 + i] = char((*reply.lengthField >> (24 - 8 * i)) & 0xFF);
            frame.back() = char(byteSum(frame, frame.size() - 1));
        }
        // Applied after any recomputed sum, so the sum is off by exactly one.
        if (reply.wrongChecksum)
            frame.back() = char(quint8(frame.back()) + 1);
        bytes = reply.garbageBefore + frame + reply.trailing;
    }
    // With chunkSize 4 and 10 bytes, the pieces are 4, 4 and 2, each written by its own call of
    // step.
    const int piece = reply.chunkSize > 0 ? reply.chunkSize : int(bytes.size());
    auto sent = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    const quint8 command = request.command;
    // The step holds itself only through the timer's copy, so it ends with the last piece.
    *step = [this, target, bytes, piece, sent, reply, command, weak = std::weak_ptr(step)] {
        if (!target)
            return;
        const QByteArray part = bytes.mid(*sent, piece);
        target->write(part);
        // Put the bytes on the wire now, as a device would, not at the next event.
        if (auto* socket = qobject_cast<QAbstractSocket*>(target.data()))
            socket->flush();
        else if (auto* line = qobject_cast<QSerialPort*>(target.data()))
            line->flush();
        *sent += int(part.size());
        if (reply.onChunkSent)
            reply.onChunkSent(*sent);
        // Remaining pieces follow chunkDelayMs later; the weak pointer yields nothing once the
        // chain has ended.
        if (*sent < bytes.size()) {
            if (auto next = weak.lock())
                QTimer::singleShot(reply.chunkDelayMs, target, [next] { (*next)(); });
            return;
        }
        emit replySent(command);
        // closeDelayMs 0 or less closes right after the last piece; otherwise the link is marked
        // closing at once and closed by a timer.
        if (reply.closeAfter) {
            if (closeDelayMs <= 0) {
                closeRightAfterReply(target);
            } else {
                m_closing.insert(target);
                QTimer::singleShot(closeDelayMs, target, [this, target] {
                    if (target)
                        closeIo(target);
                });
            }
        }
    };
    // A timer is used even for a zero delay, so the first piece goes out only after the current
    // event has been handled.
    if (now && reply.delayMs <= 0)
        (*step)();
    else
        QTimer::singleShot(reply.delayMs, io, [step] { (*step)(); });
}

} // namespace test_device
