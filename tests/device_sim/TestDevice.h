#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <functional>
#include <optional>

class QIODevice;
class QSerialPort;
class QTcpServer;

// A device that speaks the link protocol, for tests and for use by hand. It
// parses and builds frames with its own code, never with the program's, so a
// fault on one side shows up against the other.
namespace test_device {

// One request as the device received it.
struct Frame
{
    quint16 startCode = 0;
    quint32 length = 0;
    quint16 reserved = 0;
    quint16 deviceNumber = 0;
    quint8 command = 0;
    QByteArray data;
    quint8 checksum = 0;
    bool checksumOk = false;
    QByteArray raw;
};

// Sum of the first `count` bytes modulo 256.
quint8 byteSum(const QByteArray& bytes, qsizetype count);
// A frame as the device sends it: 05 13, u32 length, u16 reserved, u16 device
// number, result code (or command), data, sum.
QByteArray buildFrame(quint16 deviceNumber, quint8 code, const QByteArray& data,
                      quint16 reserved = 0);
// Takes the first complete frame out of `buffer`; bytes before a start code and
// start codes with an impossible length are dropped. Empty while incomplete.
std::optional<Frame> takeFrame(QByteArray& buffer);
// "cmd=51 dev=1 len=12 sum=ok data=" for logs. Of longer data only the first 32 bytes are
// shown, followed by " ... (8000 bytes)" with the data's whole length.
QString describe(const Frame& frame);

// How the device answers one request.
struct Reply
{
    quint8 code = 0;
    QByteArray data;
    int delayMs = 0;              // before the first byte goes out
    bool silent = false;          // never answer
    bool closeConnection = false; // drop the connection instead of answering
    bool closeAfter = false;      // drop it right after the answer
    QByteArray garbageBefore;     // noise ahead of the frame
    QByteArray trailing;          // bytes stuck behind the frame
    bool wrongChecksum = false;
    std::optional<quint32> lengthField; // announce this length instead
    std::optional<QByteArray> raw;      // send exactly these bytes instead of a frame
    int chunkSize = 0;                  // > 0: split the bytes into pieces of this size...
    int chunkDelayMs = 0;               // ...sent this far apart
    // Called after each piece left, with the bytes sent so far (e.g. to move a
    // test clock in step with the device).
    std::function<void(int sentSoFar)> onChunkSent;
    // When set, the answer does not go by itself: the device hands over a
    // call that sends a reply, this one or any other, on the connection the
    // request came on (nothing when that is gone), for a test to make when
    // and as often as it likes (a reply in parts, say).
    std::function<void(std::function<void(const Reply&)> answer)> deferred;
};

class Device : public QObject
{
    Q_OBJECT
public:
    explicit Device(QObject* parent = nullptr);
    ~Device() override;

    // Listens for TCP connections; port 0 lets the system pick one.
    bool listenTcp(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 tcpPort() const;
    // Refuses new connections until listenTcp is called again; open ones stay.
    void stopListening();
    // Serves one serial line, e.g. one end of a pty pair.
    bool openSerial(const QString& path, qint32 baud = 115200);

    // Answer for every request with this command (until changed).
    void setReply(quint8 command, const Reply& reply);
    // Answer for the next request with this command only; queued ones go first.
    void queueReply(quint8 command, const Reply& reply);
    // Answer for commands without their own; by default code 0 without data.
    void setDefaultReply(const Reply& reply);
    // Decides before the tables above; returning nothing falls through to them.
    void setResponder(std::function<std::optional<Reply>(const Frame&)> responder);
    // Whether a frame with a wrong sum is answered (a real device stays silent).
    bool answerBadChecksum = false;

    // Fault modes that apply to every answer, on top of the tables above.
    // Close the connection after each answer, closeDelayMs later; a device
    // that has decided to close reads nothing more from that connection.
    bool closeAfterEveryReply = false;
    int closeDelayMs = 0;
    // Close the connection right after the answer to the n-th request (the
    // n-th from the start, counted over every connection), once. 0: never.
    int closeAfterReplyAt = 0;
    // Hold back every delayEvery-th answer (the 1st, the 1+n-th, ...) by
    // replyDelayMs, as a slow device does now and then.
    int replyDelayMs = 0;
    int delayEvery = 1;
    // Answers without a reply of their own carry the request's data back, so
    // a client can tell which request an answer belongs to.
    bool echo = false;
    // Carry out every n-th request (the n-th, the 2n-th, ...) and then drop
    // the connection without answering, as a device that restarts or is
    // reset by its watchdog right after acting does. 0: never.
    int actThenCloseEvery = 0;

    const QList<Frame>& received() const { return m_received; }
    void clearLog() { m_received.clear(); }
    int connectionsAccepted() const { return m_accepted; }
    int openConnections() const;
    void closeConnections();
    // Writes bytes nobody asked for to every open connection and line.
    void sendRaw(const QByteArray& bytes);
    // Reads and answers at once what has come on the connections, without
    // waiting for the event loop to report it: a test that moves a clock
    // has the device read what was sent before the clock moves on.
    void readPending();
    // Echo each frame to stdout as it comes (the program does this).
    bool printFrames = false;

signals:
    void frameReceived(const test_device::Frame& frame);
    void replySent(quint8 command);
    void connectionAccepted();

protected:
    virtual Reply respond(const Frame& frame);

private:
    void attach(QIODevice* io);
    void onReadable(QIODevice* io);
    // `now`: an answer without a delay is written at once, not at the next
    // turn of the event loop.
    void send(QIODevice* io, const Frame& request, const Reply& reply, bool now = false);
    void closeIo(QIODevice* io);
    // Ends the connection right behind the answer just written: the close
    // follows the answer on the wire before anything else, and what comes
    // after it is never read.
    void closeRightAfterReply(QIODevice* io);

    QTcpServer* m_server = nullptr;
    QSerialPort* m_serial = nullptr;
    QList<QPointer<QIODevice>> m_links;
    QHash<QIODevice*, QByteArray> m_buffers;
    QHash<quint8, Reply> m_replies;
    QHash<quint8, QQueue<Reply>> m_queued;
    Reply m_default;
    std::function<std::optional<Reply>(const Frame&)> m_responder;
    QList<Frame> m_received;
    int m_accepted = 0;
    int m_answers = 0;
    int m_requests = 0;
    int m_answered = 0; // requests with an answer, for closeAfterReplyAt
    QSet<QIODevice*> m_closing;
};

} // namespace test_device
