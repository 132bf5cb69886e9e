#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// A device reduced to plain sockets that ends a connection in the ways a
// real device's network stack and program can: a close followed by a reset,
// a half-close before reading the last frame, a close with a byte of the
// frame still unread, a close (or a reset) shortly after every reply. For
// those it takes one connection at a time, as small devices do, and notes
// when a client opened a new connection while its last one still stood
// open. The endings that come long after a reply (one request a connection,
// an idle time, a random time) serve every connection at once instead, so
// that a connection waiting for its close never holds up the next. It acts
// on a frame as soon as it has read it (on all but its last byte for the
// ending that leaves that byte unread), answers "done", and keeps a card of
// files and list files sent with the file commands, and a clock that the
// clock commands set and that runs on the steady clock. Its frame code is
// its own.
namespace test_device {

class EndingDevice
{
public:
    enum class Ending
    {
        // Answers everything, closes nothing.
        None,
        // Reads the frame, acts, sends no reply but its close, then resets
        // the connection `delayUs` later.
        FinThenReset,
        // Closes its sending side once the frame is there, then reads it,
        // acts, and resets the connection.
        HalfCloseThenReset,
        // Reads all of the frame but its last byte, acts, and closes; the
        // unread byte makes its stack send a reset, and no close before it.
        CloseWithLastByteUnread,
        // Answers every frame and closes `delayUs` after each answer,
        // reading nothing meanwhile (a frame that came in between is never
        // read, and its stack resets the connection over it).
        CloseAfterEveryReply,
        // Answers frame `endAt` and closes `delayUs` after that answer (a
        // reset with closeWithReset), as CloseAfterEveryReply does; keeps
        // every connection before and after it, as a device that restarts
        // once does.
        CloseAfterOneReply,
        // Answers every frame and closes a connection `delayUs` after its
        // `endAt`-th answer, as a device with a keep-alive limit does.
        CloseAfterNthReplyOfConnection,
        // Reads and answers the first frame of each connection only, never
        // reads what follows, and closes `delayUs` after that answer.
        OneRequestPerConnection,
        // Answers everything and closes a connection once nothing came or
        // went on it for `delayUs` (from its accept, its last byte in, or
        // its last answer).
        CloseWhenIdle,
        // Answers everything; after each answer it closes the connection at
        // a time drawn from 0 to `delayUs` (by `seed`), unless a frame
        // came before then, which is answered and draws the time anew.
        CloseAtRandom
    };

    struct Options
    {
        Ending ending = Ending::None;
        // Which frame, counted from 1 over all connections, meets the
        // ending (not for CloseAfterEveryReply, which is every answer; for
        // CloseAfterNthReplyOfConnection the answer of each connection).
        int endAt = 2;
        int delayUs = 0;
        // Frames with this command are read and never answered.
        int silentCommand = -1;
        // What it answers to the version query.
        QByteArray version = "V3.7.0";
        // Takes no connection but the one it serves, as a device with a
        // single listening slot does: it stops listening when it accepts
        // one (a connect meanwhile is refused) and listens again 1 to 5 ms
        // after that connection has ended.
        bool refuseWhileServing = false;
        // The closes that follow an answer (CloseAfterEveryReply,
        // CloseAfterOneReply and the endings that serve every connection at
        // once) are resets instead of a plain close.
        bool closeWithReset = false;
        // CloseAfterNthReplyOfConnection ends only its first this many
        // connections and keeps every one after them, as a device whose
        // keep-alive limit was switched off does (0: it ends every one).
        int limitedConnections = 0;
        // Draws the times of CloseAtRandom, so that a run can be repeated.
        unsigned seed = 1;
        // CloseWhenIdle: how long its close takes once the connection has
        // been idle long enough; it reads nothing meanwhile, as a device
        // that has begun to close takes no more frames.
        int closeTakesUs = 0;
        // Files the card holds from the start, each with a few bytes.
        QList<QByteArray> cardFiles = {};
        // A device that ends no connection (Ending::None) serves every
        // connection at once, as a device with several connections does.
        bool servesAllAtOnce = false;
        // The first frame with this command leaves its connection unread
        // once its command byte is read, as a device busy with its card
        // does: the rest of the frame waits in the connection. Other
        // connections are served meanwhile. When a file begins (155) on
        // another connection, the device opens it and, before it answers,
        // reads the connection it stopped on to its end, carrying out any
        // whole frame there, as a device whose card is free again does.
        // Only with servesAllAtOnce.
        int stallCommand = -1;
        // Called on the device's thread once it has stopped reading so.
        std::function<void()> onStall = {};
        // The receive buffer of each connection (SO_RCVBUF) when above 0;
        // the system's smallest when below the smallest it allows.
        int receiveBuffer = 0;
        // Above 0: serves one frame at a time over all its connections, as
        // a device with a single worker does. It reads nothing while it
        // serves a frame, acts on it when it takes it up and answers it,
        // presence checks too, `serveUs` later (at a time drawn from
        // `serveUs` to `serveMostUs` by `seed` when that is larger); then it
        // takes up the next frame that has come, looking at its connections
        // in the order it accepted them. It keeps every connection until
        // the client ends it. `ending` does not apply. It goes by its
        // owner's clock (`clockUs`) and has no thread of its own: its owner
        // calls serveNow() after the clock moved and whenever a client may
        // have sent something, so that a test decides when time passes.
        int serveUs = 0;
        int serveMostUs = 0;
        // Serving one frame at a time: a frame with this command is not
        // answered; when its answer would be due the device ends its
        // connection instead (a reset with closeWithReset) and takes up the
        // next frame.
        int endsInsteadCommand = -1;
        // Serving one frame at a time: a frame with this command is never
        // answered and never done with; the device sends one 0x00 byte on
        // its connection every `chatterUs` instead, and takes up nothing
        // else.
        int chatterCommand = -1;
        int chatterUs = 0;
        // The time (us, from any fixed start) a device that serves one
        // frame at a time goes by.
        std::function<qint64()> clockUs = {};
    };

    // How a client left a connection, as the device saw it: a close after
    // all it sent, or a reset. Open while the client has not left it, or
    // when the device ended it first.
    enum class ClientEnd
    {
        Open,
        Closed,
        Reset
    };

    using Steady = std::chrono::steady_clock;

    // One setting of the clock by command 52, 54 or 68: the date or time
    // the frame carried (the other stays invalid) and when it was set.
    struct ClockSet
    {
        quint8 command = 0;
        QDate date;
        QTime time;
        Steady::time_point at;
    };

    explicit EndingDevice(const Options& options);
    ~EndingDevice();
    // Ends the device once it has taken what came in: a device that closed
    // before reading may still be reading and acting when the client has
    // given up, and its counts are final only after this.
    void finish();
    // A device that serves one frame at a time: accepts what connects,
    // sends the answer due by its owner's clock, and takes up what has
    // come, as often as that frees it, without waiting.
    void serveNow();
    EndingDevice(const EndingDevice&) = delete;
    EndingDevice& operator=(const EndingDevice&) = delete;

    quint16 port() const { return m_port; }
    // How often the device carried out a frame with this command.
    int acted(quint8 command) const;
    // All commands carried out, in order.
    QList<quint8> actedCommands() const;
    // When each of actedCommands() was read and carried out: a frame that a
    // client sends one at a time was built after the time of the one before.
    QList<Steady::time_point> actedTimes() const;
    // The card file of that name as commands 155, 156 and 157 built it.
    QByteArray cardFile(const QByteArray& name) const;
    // The list file of that name as the blocks of command 158 built it.
    QByteArray listFile(const QByteArray& name) const;
    QList<ClockSet> clockSets() const;
    // The device's clock at that time (UTC, no zone), as the last settings
    // left it running.
    QDateTime clockAt(Steady::time_point at) const;
    int connectionsAccepted() const { return m_accepted.load(); }
    // Connections that have ended, whichever side ended them.
    int connectionsEnded() const { return m_ended.load(); }
    // Waits until the device has ended `count` connections, whichever side
    // ended them; false after ten seconds. An end the client made reaches the
    // device a moment later, more so on a busy machine.
    bool waitForEnded(int count) const;
    // A new connection was asked for while the last one still stood open
    // from the client's side.
    int overlaps() const { return m_overlaps.load(); }
    // Whole frames the device read (and carried out), over all connections.
    int framesReceived() const;
    // Whole frames it read on each connection, in the order it accepted
    // them.
    QList<int> framesPerConnection() const;
    // How the client left each connection, in the order the device accepted
    // them (known for the devices that serve every connection at once).
    QList<ClientEnd> clientEnds() const;

private:
    struct Connection;

    void serve();
    // Serves every connection at once, for the endings that close long
    // after a reply.
    void serveAll();
    // Reads what has come of the frame being read, without reading beyond
    // it, and answers a whole one. False when the connection is to go.
    bool readAndAnswer(Connection& c);
    // Whether the frame being read on `c` is the one to stop reading at.
    bool stallsAt(const Connection& c) const;
    // Reads the connection the device stopped reading to its end, carrying
    // out whole frames there, and closes it.
    void drainStalled();
    // Notes how the client left connection `index`.
    void noteClientEnd(int index, ClientEnd end);
    // The steady time at which a connection that answered at `now` closes.
    Steady::time_point closeAfterAnswer(Steady::time_point now);
    void endConnection(int fd);
    // Counts a whole frame read on connection `index`.
    void countFrame(int index);
    bool servesAll() const;
    // Serves one connection to its end.
    void serveConnection(int fd);
    // Where the frame being read on `c` ends: its header's end until that
    // is there, 0 when the header tells a length no frame has.
    static qsizetype frameEnd(const Connection& c);
    // Reads what has come on `c` of the frame being read, up to `upTo`
    // bytes of it, without waiting: 1 when bytes came, 0 when none was
    // there, -1 when the client ended the connection (noted).
    int readSome(Connection& c, qsizetype upTo);
    // Takes up the first whole frame that has come, closing the connections
    // the client ended on the way: false when none has.
    bool takeUp(qint64 nowUs);
    // Accepts what connects, sends the answer due by `nowUs`, and takes up
    // what has come, as often as that frees the device.
    void serveDue(qint64 nowUs);
    // Accepts a connection that waits, into `c`; false when none does.
    bool acceptOne(Connection& c);
    // Waits until the connection is readable (or ends, or the device stops).
    // False when it is to go.
    bool waitReadable(int fd);
    // Reads exactly `size` bytes; false when the connection ended first.
    static bool readExactly(int fd, QByteArray& into, qsizetype size);
    void act(const QByteArray& frame);
    QByteArray replyTo(const QByteArray& frame) const;
    void setClock(quint8 command, const QByteArray& data);
    static void reset(int fd);

    Options m_options;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;
    // Opens the listener; on a port of its own choosing when it is to stop
    // and start listening, so that the port stays its own meanwhile.
    bool listen();
    // Waits `microseconds` unless the device is told to stop first.
    bool pauseUnlessStopped(int microseconds);

    std::atomic<int> m_accepted{0};
    std::atomic<int> m_ended{0};
    std::atomic<int> m_overlaps{0};
    int m_frames = 0;  // frames read, over all connections (server thread only)
    int m_serving = 0; // the connection being served (server thread only)
    std::minstd_rand m_random;
    mutable std::mutex m_mutex;
    QList<int> m_framesPerConnection;
    QList<ClientEnd> m_clientEnds;
    // The connections served at once (server thread only), and whether the
    // device has stopped reading one of them yet.
    std::vector<Connection>* m_connections = nullptr;
    bool m_stalled = false;
    QList<quint8> m_acted;
    QList<Steady::time_point> m_actedAt;
    QHash<QByteArray, QByteArray> m_card;
    QHash<QByteArray, QByteArray> m_lists;
    QList<ClockSet> m_clockSets;
    QDateTime m_clock = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    Steady::time_point m_clockSetAt = Steady::now();
    QByteArray m_openFile;
    bool m_fileOpen = false;
    // Serving one frame at a time: the connections, and the frame served
    // (on the connection `m_servedFd`, -1 while none is) with its answer's
    // time.
    std::vector<Connection> m_oneAtATime;
    int m_servedFd = -1;
    QByteArray m_served;
    qint64 m_dueUs = 0;
};

} // namespace test_device
