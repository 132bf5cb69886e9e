/*
 * A loopback TCP server that plays a device ending or stalling connections in chosen ways. It
 * serves in one of three modes: a thread taking one connection at a time (serve, serveConnection);
 * a thread multiplexing all connections (serveAll, readAndAnswer); or, when serveUs is set, no
 * thread, with the test's clock releasing one answer at a time (serveNow, serveDue, takeUp). Each
 * whole frame goes through act, which records it under m_mutex and keeps card files, list files
 * and the clock; replyTo then builds a fixed answer. A byte written to the m_stop pipe wakes the
 * thread to stop.
 */
#include "device_sim/EndingDevice.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test_device {

namespace {

// A frame starts with two bytes and a four-byte big-endian length of the whole frame. The smallest
// frame, 11 header bytes and a sum byte with no data, is 12 bytes; any length outside 12 to 1 MiB
// closes the connection.
constexpr qsizetype kHeader = 6;
// A frame's bytes up to and with its command.
constexpr qsizetype kUpToCommand = 11;
constexpr quint32 kEmptyFrame = 12;
constexpr quint32 kLargestFrame = 1u << 20;

// Callers pass at least the six header bytes.
quint32 lengthOf(const QByteArray& frame)
{
    return (quint32(quint8(frame[2])) << 24) | (quint32(quint8(frame[3])) << 16) |
           (quint32(quint8(frame[4])) << 8) | quint32(quint8(frame[5]));
}

// Sleeps the full time even across signals, since nanosleep leaves the remainder in t.
void pause(int microseconds)
{
    if (microseconds <= 0)
        return;
    timespec t{microseconds / 1000000, long(microseconds % 1000000) * 1000};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

} // namespace

// One connection in serveAll or the test-clocked mode. index is its place in the per-connection
// lists, and frame gathers bytes until frameEnd is reached.
struct EndingDevice::Connection
{
    int fd = -1;
    int index = 0;
    // What has come of the frame being read.
    QByteArray frame;
    // A device that takes one request a connection reads nothing after it.
    bool reading = true;
    // Has begun a close that takes a while.
    bool closing = false;
    // Left unread in the middle of a frame until a file begins elsewhere.
    bool stalled = false;
    // Set once the connection is to end at closeAt.
    bool closes = false;
    Steady::time_point closeAt;
};

// Card files named in the options start with fixed contents. If the pipe or the listener fails, no
// thread starts; with serveUs set, the test drives serving through serveNow instead of a thread.
EndingDevice::EndingDevice(const Options& options) : m_options(options), m_random(options.seed)
{
    for (const QByteArray& name : options.cardFiles)
        m_card.insert(name, QByteArrayLiteral("kept"));
    if (::pipe2(m_stop, O_CLOEXEC) != 0 || !listen())
        return;
    if (m_options.serveUs > 0)
        return;
    m_thread = std::thread([this] { serve(); });
}

bool EndingDevice::listen()
{
    // Opens a listener on port, where 0 lets the system choose. Returns it with its actual port in
    // bound, or -1 with nothing left open.
    const auto open = [this](quint16 port, quint16& bound) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        // Set before listening, so that each connection starts with it.
        if (fd >= 0 && m_options.receiveBuffer > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &m_options.receiveBuffer,
                         sizeof m_options.receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        socklen_t len = sizeof a;
        if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 64) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        bound = ntohs(a.sin_port);
        return fd;
    };
    // A listener on a port the system chose lets it go when it stops
    // listening; one bound to its port by name keeps it. The chosen port is
    // taken over so at once, and another chosen in the rare case that
    // something took it in between.
    for (int i = 0; i < 20; ++i) {
        quint16 port = 0;
        const int chosen = open(0, port);
        if (chosen < 0)
            return false;
        if (!m_options.refuseWhileServing) {
            m_listener = chosen;
            m_port = port;
            return true;
        }
        ::close(chosen);
        quint16 bound = 0;
        m_listener = open(port, bound);
        if (m_listener >= 0) {
            m_port = port;
            return true;
        }
    }
    return false;
}

// Waits up to the given time for the stop pipe. True means the time ran out; false means stop was
// asked or ppoll failed.
bool EndingDevice::pauseUnlessStopped(int microseconds)
{
    pollfd stop{m_stop[0], POLLIN, 0};
    const timespec t{microseconds / 1000000, long(microseconds % 1000000) * 1000};
    int r;
    do
        r = ::ppoll(&stop, 1, &t, nullptr);
    while (r < 0 && errno == EINTR);
    return r == 0;
}

// finish joins the thread first, so nothing still uses the descriptors as they close.
EndingDevice::~EndingDevice()
{
    finish();
    for (const Connection& c : m_oneAtATime)
        ::close(c.fd);
    for (int fd : {m_listener, m_stop[0], m_stop[1]})
        if (fd >= 0)
            ::close(fd);
}

// The byte is never read back, so every later poll on m_stop[0] keeps waking until the thread
// ends.
void EndingDevice::finish()
{
    if (!m_thread.joinable())
        return;
    const char stop = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_stop[1], &stop, 1);
    m_thread.join();
}

// Checks m_ended every millisecond for up to ten seconds; false means fewer than count connections
// ended in that time.
bool EndingDevice::waitForEnded(int count) const
{
    const Steady::time_point until = Steady::now() + std::chrono::seconds(10);
    while (m_ended.load() < count) {
        if (Steady::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int EndingDevice::acted(quint8 command) const
{
    const std::lock_guard lock(m_mutex);
    return int(m_acted.count(command));
}

QList<quint8> EndingDevice::actedCommands() const
{
    const std::lock_guard lock(m_mutex);
    return m_acted;
}

QList<EndingDevice::Steady::time_point> EndingDevice::actedTimes() const
{
    const std::lock_guard lock(m_mutex);
    return m_actedAt;
}

QByteArray EndingDevice::cardFile(const QByteArray& name) const
{
    const std::lock_guard lock(m_mutex);
    return m_card.value(name);
}

int EndingDevice::framesReceived() const
{
    const std::lock_guard lock(m_mutex);
    int total = 0;
    for (const int n : m_framesPerConnection)
        total += n;
    return total;
}

QList<int> EndingDevice::framesPerConnection() const
{
    const std::lock_guard lock(m_mutex);
    return m_framesPerConnection;
}

QList<EndingDevice::ClientEnd> EndingDevice::clientEnds() const
{
    const std::lock_guard lock(m_mutex);
    return m_clientEnds;
}

// An index outside the list is ignored, here and in countFrame.
void EndingDevice::noteClientEnd(int index, ClientEnd end)
{
    const std::lock_guard lock(m_mutex);
    if (index >= 0 && index < m_clientEnds.size())
        m_clientEnds[index] = end;
}

void EndingDevice::countFrame(int index)
{
    const std::lock_guard lock(m_mutex);
    if (index >= 0 && index < m_framesPerConnection.size())
        ++m_framesPerConnection[index];
}

QByteArray EndingDevice::listFile(const QByteArray& name) const
{
    const std::lock_guard lock(m_mutex);
    return m_lists.value(name);
}

QList<EndingDevice::ClockSet> EndingDevice::clockSets() const
{
    const std::lock_guard lock(m_mutex);
    return m_clockSets;
}

// The device clock at a given moment: the last set value plus the time since it was set.
QDateTime EndingDevice::clockAt(Steady::time_point at) const
{
    const std::lock_guard lock(m_mutex);
    return m_clock.addMSecs(
        std::chrono::duration_cast<std::chrono::milliseconds>(at - m_clockSetAt).count());
}

// Records what the request set and moves the clock: 52 sets only the date, 54 only the time from
// byte 0, and 68 both, with the time from byte 4. A missing byte reads as -1, which makes that
// part invalid, and an invalid part keeps what the running clock shows. For example, 54 with 0C 1E
// 00 keeps the date and sets 12:30:00. act calls this with m_mutex held.
void EndingDevice::setClock(quint8 command, const QByteArray& data)
{
    // Date: day, month, year since 2000, weekday. Time: hour, minute, second.
    auto field = [&](int i) { return i < data.size() ? int(quint8(data[i])) : -1; };
    ClockSet set;
    set.command = command;
    set.at = Steady::now();
    if (command != 54)
        set.date = QDate(2000 + field(2), field(1), field(0));
    const int timeAt = command == 68 ? 4 : 0;
    if (command != 52)
        set.time = QTime(field(timeAt), field(timeAt + 1), field(timeAt + 2));
    m_clockSets.append(set);
    const QDateTime now = m_clock.addMSecs(
        std::chrono::duration_cast<std::chrono::milliseconds>(set.at - m_clockSetAt).count());
    m_clock = QDateTime(set.date.isValid() ? set.date : now.date(),
                        set.time.isValid() ? set.time : now.time(), Qt::UTC);
    m_clockSetAt = set.at;
}

// Picks the multiplexing loop when asked, or for the three endings listed here; the other endings
// take one connection at a time.
bool EndingDevice::servesAll() const
{
    if (m_options.servesAllAtOnce)
        return true;
    switch (m_options.ending) {
    case Ending::OneRequestPerConnection:
    case Ending::CloseWhenIdle:
    case Ending::CloseAtRandom:
        return true;
    default:
        return false;
    }
}

// Serves connections one after another. With refuseWhileServing, the listener is shut for reading
// while a connection is served, so connects are refused; after the connection ends, the thread
// waits 1 to 5 ms before listening again.
void EndingDevice::serve()
{
    if (servesAll()) {
        serveAll();
        return;
    }
    // The same pauses in every run.
    std::minstd_rand pauses(7);
    std::uniform_int_distribution<int> pauseUs(1000, 5000);
    for (bool listening = true;;) {
        if (!listening) {
            // A stop during the pause, or a failed listen, ends serving.
            if (!pauseUnlessStopped(pauseUs(pauses)) || ::listen(m_listener, 64) != 0)
                return;
            listening = true;
        }
        pollfd waits[2] = {{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A connection that is waiting is served before the device stops.
        if (!(waits[1].revents & POLLIN))
            return;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            const std::lock_guard lock(m_mutex);
            m_framesPerConnection.append(0);
            m_clientEnds.append(ClientEnd::Open);
        }
        // m_serving is this connection's index in the per-connection lists.
        m_serving = m_accepted++;
        // Stopping to listen refuses every connect until it listens again.
        if (m_options.refuseWhileServing && ::shutdown(m_listener, SHUT_RD) == 0)
            listening = false;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A client that stops halfway through a frame must not hold the
        // device, nor the test, for ever.
        timeval limit{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        serveConnection(fd);
        ++m_ended;
    }
}

// Waits for data or a close on fd. Returns true to read on, or false to end the connection: on
// stop, on a poll failure, or when a new connect arrives while this connection shows no close,
// which counts as an overlap.
bool EndingDevice::waitReadable(int fd)
{
    for (;;) {
        // A listener that has stopped listening reports nothing of use.
        const int listener = m_options.refuseWhileServing ? -1 : m_listener;
        pollfd waits[3] = {
            {m_stop[0], POLLIN, 0}, {fd, POLLIN | POLLRDHUP, 0}, {listener, POLLIN, 0}};
        if (::poll(waits, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // What came on the connection is taken before the device stops.
        if (waits[1].revents)
            return true;
        if (waits[0].revents)
            return false;
        if (waits[2].revents) {
            // The client asks for a new connection. Its close of this one,
            // sent before, would be here already.
            pollfd again{fd, POLLRDHUP, 0};
            if (::poll(&again, 1, 0) > 0)
                return true;
            ++m_overlaps;
            return false;
        }
    }
}

// Appends exactly size bytes, blocking. Fails on the client's end, an error, or the ten-second
// receive limit, and into keeps its grown size either way.
bool EndingDevice::readExactly(int fd, QByteArray& into, qsizetype size)
{
    const qsizetype start = into.size();
    into.resize(start + size);
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, into.data() + start + got, size_t(size - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

// A zero linger time makes close send a reset instead of an orderly end, and any unsent data is
// dropped.
void EndingDevice::reset(int fd)
{
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

// Reads and answers frames on one blocking connection until it ends. Most endings count frames
// over the whole device: with endAt 3, the third frame received is acted on but never answered,
// and the connection ends. CloseAfterNthReplyOfConnection counts replies on this connection
// instead, and only while m_serving is below limitedConnections, when that limit is set.
void EndingDevice::serveConnection(int fd)
{
    const Ending ending = m_options.ending;
    for (int answered = 0;;) {
        if (!waitReadable(fd)) {
            ::close(fd);
            return;
        }
        const bool ends = ending != Ending::None && ending != Ending::CloseAfterEveryReply &&
                          ending != Ending::CloseAfterOneReply &&
                          ending != Ending::CloseAfterNthReplyOfConnection &&
                          m_frames + 1 == m_options.endAt;
        // The client sees the half-close while the device still reads its request.
        if (ends && ending == Ending::HalfCloseThenReset)
            ::shutdown(fd, SHUT_WR);
        QByteArray frame;
        if (!readExactly(fd, frame, kHeader)) {
            ::close(fd);
            return;
        }
        const quint32 length = lengthOf(frame);
        if (length < kEmptyFrame || length > kLargestFrame) {
            ::close(fd);
            return;
        }
        // The sum byte stays in the socket, so the close that follows finds unread data and sends
        // a reset instead of an orderly end.
        const bool leaveLastByte = ends && ending == Ending::CloseWithLastByteUnread;
        if (!readExactly(fd, frame, qsizetype(length) - kHeader - (leaveLastByte ? 1 : 0))) {
            ::close(fd);
            return;
        }
        ++m_frames;
        countFrame(m_serving);
        act(frame);
        if (ends) {
            switch (ending) {
            case Ending::FinThenReset:
                ::shutdown(fd, SHUT_WR);
                pause(m_options.delayUs);
                reset(fd);
                return;
            case Ending::HalfCloseThenReset:
                reset(fd);
                return;
            default:
                ::close(fd);
                return;
            }
        }
        // The silent command is acted on but never answered, and the connection goes on.
        if (quint8(frame[10]) == m_options.silentCommand)
            continue;
        const QByteArray reply = replyTo(frame);
        if (::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL) != reply.size()) {
            ::close(fd);
            return;
        }
        ++answered;
        if (ending == Ending::CloseAfterEveryReply ||
            (ending == Ending::CloseAfterOneReply && m_frames == m_options.endAt) ||
            (ending == Ending::CloseAfterNthReplyOfConnection && answered == m_options.endAt &&
             (m_options.limitedConnections == 0 || m_serving < m_options.limitedConnections))) {
            pause(m_options.delayUs);
            if (m_options.closeWithReset)
                reset(fd);
            else
                ::close(fd);
            return;
        }
    }
}

// CloseAtRandom draws a delay from 0 to delayUs with the seeded generator, so runs repeat; the
// other endings wait exactly delayUs.
EndingDevice::Steady::time_point EndingDevice::closeAfterAnswer(Steady::time_point now)
{
    switch (m_options.ending) {
    case Ending::CloseAtRandom: {
        std::uniform_int_distribution<int> delay(0, qMax(0, m_options.delayUs));
        return now + std::chrono::microseconds(delay(m_random));
    }
    default:
        return now + std::chrono::microseconds(m_options.delayUs);
    }
}

void EndingDevice::endConnection(int fd)
{
    if (m_options.closeWithReset)
        reset(fd);
    else
        ::close(fd);
    ++m_ended;
}

// Multiplexes every connection on one thread. Each round waits on stop, the listener and each
// connection that is still reading, with a timeout set by the earliest close due. It then serves
// the readable connections, accepts at most one new connection, and ends those whose close time
// has passed.
void EndingDevice::serveAll()
{
    std::vector<Connection> connections;
    std::vector<pollfd> waits;
    // drainStalled reaches the connections through this pointer, which is set only while this loop
    // runs.
    m_connections = &connections;
    for (bool stopping = false; !stopping;) {
        // A connection that reads nothing more is left out of the wait (a
        // negative descriptor), so that its end does not wake the device.
        waits.assign({{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}});
        bool closes = false;
        Steady::time_point next = Steady::time_point::max();
        for (const Connection& c : connections) {
            waits.push_back({c.reading ? c.fd : -1, POLLIN, 0});
            if (c.closes) {
                closes = true;
                next = std::min(next, c.closeAt);
            }
        }
        timespec limit{};
        if (closes) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::max(next - Steady::now(), Steady::duration::zero()))
                                  .count();
            // For example, 2.5 ms left gives 0 seconds and 2500000 ns; a close already past gives
            // zero, so ppoll returns at once.
            limit = {time_t(left / 1000000000), long(left % 1000000000)};
        }
        if (::ppoll(waits.data(), nfds_t(waits.size()), closes ? &limit : nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // What came on a connection before its close is served first.
        for (size_t i = 2; i < waits.size(); ++i) {
            Connection& c = connections[i - 2];
            // One read to its end meanwhile is gone already.
            if (c.fd >= 0 && waits[i].revents != 0 && !readAndAnswer(c)) {
                ::close(c.fd);
                ++m_ended;
                c.fd = -1;
            }
        }
        Connection c;
        // Under CloseWhenIdle, each new connection gets a close delayUs ahead, which every read
        // pushes on.
        if ((waits[1].revents & POLLIN) && acceptOne(c)) {
            if (m_options.ending == Ending::CloseWhenIdle) {
                c.closes = true;
                c.closeAt = Steady::now() + std::chrono::microseconds(m_options.delayUs);
            }
            connections.push_back(std::move(c));
        }
        const Steady::time_point now = Steady::now();
        for (Connection& c : connections) {
            // With closeTakesUs set, a close takes two steps: reading stops at once, and the
            // connection really ends closeTakesUs later.
            if (c.fd >= 0 && c.closes && c.closeAt <= now) {
                if (m_options.closeTakesUs > 0 && !c.closing) {
                    c.closing = true;
                    c.reading = false;
                    c.closeAt = now + std::chrono::microseconds(m_options.closeTakesUs);
                    continue;
                }
                endConnection(c.fd);
                c.fd = -1;
            }
        }
        // Removal waits until after every loop over the list, so waits and connections stay paired
        // by index within the round.
        std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
        stopping = waits[0].revents != 0;
    }
    // On stop, the remaining connections close plainly, whatever closeWithReset says.
    for (const Connection& c : connections) {
        ::close(c.fd);
        ++m_ended;
    }
    m_connections = nullptr;
}

// Only one stall per device: it hits the first frame with stallCommand that has its command byte
// but not its whole length.
bool EndingDevice::stallsAt(const Connection& c) const
{
    return !m_stalled && m_options.stallCommand >= 0 && c.frame.size() >= kUpToCommand &&
           quint8(c.frame[10]) == m_options.stallCommand &&
           c.frame.size() < qsizetype(lengthOf(c.frame));
}

// Called when a command 155 frame is acted on. Each stalled connection is read and answered until
// the client ends it, blocking the loop for up to ten seconds, and is then closed.
void EndingDevice::drainStalled()
{
    if (!m_connections)
        return;
    for (Connection& c : *m_connections) {
        if (!c.stalled || c.fd < 0)
            continue;
        c.stalled = false;
        c.reading = true;
        // Bounded: a client that never ends the connection must not hold
        // the device, nor the test, for ever.
        const Steady::time_point until = Steady::now() + std::chrono::seconds(10);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now())
                    .count();
            pollfd p{c.fd, POLLIN, 0};
            if (left <= 0 || (::poll(&p, 1, int(left)) < 0 && errno != EINTR))
                break;
            if (p.revents != 0 && !readAndAnswer(c))
                break;
        }
        ::close(c.fd);
        ++m_ended;
        c.fd = -1;
    }
}

// Accepts one waiting connection as non-blocking and adds its slot to the frame counts and client
// ends; returns false if none was waiting.
bool EndingDevice::acceptOne(Connection& c)
{
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return false;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    c = Connection();
    c.fd = fd;
    {
        const std::lock_guard lock(m_mutex);
        c.index = int(m_framesPerConnection.size());
        m_framesPerConnection.append(0);
        m_clientEnds.append(ClientEnd::Open);
    }
    ++m_accepted;
    return true;
}

// How many bytes the frame being read needs: six until the header is in, then the length it gives,
// or 0 when that length is out of range, which ends the connection.
qsizetype EndingDevice::frameEnd(const Connection& c)
{
    if (c.frame.size() < kHeader)
        return kHeader;
    const quint32 length = lengthOf(c.frame);
    return length < kEmptyFrame || length > kLargestFrame ? 0 : qsizetype(length);
}

// Reads without blocking until upTo bytes are held. Returns 1 when bytes came, 0 when none are
// there yet, and -1 on the client's end or an error; an orderly end or a reset is noted in
// clientEnds. errno is saved first because the resize may change it.
int EndingDevice::readSome(Connection& c, qsizetype upTo)
{
    const qsizetype have = c.frame.size();
    c.frame.resize(upTo);
    const ssize_t n = ::recv(c.fd, c.frame.data() + have, size_t(upTo - have), MSG_DONTWAIT);
    const int error = errno;
    c.frame.resize(have + qMax<ssize_t>(n, 0));
    if (n > 0)
        return 1;
    if (n == 0) {
        noteClientEnd(c.index, ClientEnd::Closed);
        return -1;
    }
    if (error == ECONNRESET)
        noteClientEnd(c.index, ClientEnd::Reset);
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR ? 0 : -1;
}

// Acts on and answers each whole frame the connection has, one at a time. Returns false when the
// connection should close, or true to wait for more or after a stall. Once an ending is set, each
// answered frame schedules a close, and OneRequestPerConnection also stops reading after its first
// answer.
bool EndingDevice::readAndAnswer(Connection& c)
{
    for (;;) {
        // Never more than the frame being read: what follows it stays
        // unread until it is this frame's turn to have been answered.
        const qsizetype need = frameEnd(c);
        if (need == 0)
            return false;
        const qsizetype have = c.frame.size();
        if (have < need) {
            // Up to the command byte first, while the device may stop there.
            const qsizetype upTo = !m_stalled && m_options.stallCommand >= 0 && have < kUpToCommand
                                       ? qMin(need, kUpToCommand)
                                       : need;
            const int got = readSome(c, upTo);
            if (got <= 0)
                return got == 0;
            if (m_options.ending == Ending::CloseWhenIdle)
                c.closeAt = Steady::now() + std::chrono::microseconds(m_options.delayUs);
            if (stallsAt(c)) {
                c.stalled = true;
                c.reading = false;
                m_stalled = true;
                if (m_options.onStall)
                    m_options.onStall();
                return true;
            }
            continue;
        }
        ++m_frames;
        countFrame(c.index);
        act(c.frame);
        // Command 155 releases any stalled connection, which is finished before this frame is
        // answered.
        if (quint8(c.frame[10]) == 155)
            drainStalled();
        const bool silent = quint8(c.frame[10]) == m_options.silentCommand;
        const QByteArray reply = silent ? QByteArray() : replyTo(c.frame);
        c.frame.clear();
        if (!silent &&
            ::send(c.fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL) != reply.size())
            return false;
        if (silent || m_options.ending == Ending::None)
            continue;
        c.closes = true;
        c.closeAt = closeAfterAnswer(Steady::now());
        if (m_options.ending == Ending::OneRequestPerConnection) {
            c.reading = false;
            return true;
        }
    }
}

// Test-clocked mode: serves whatever is due at the time clockUs reports, and does nothing without
// a listener or that mode.
void EndingDevice::serveNow()
{
    if (m_listener >= 0 && m_options.serveUs > 0 && m_options.clockUs)
        serveDue(m_options.clockUs());
}

// Holds at most one frame at a time. New connections are taken in first, and a held frame waits
// until its due time. Then the chatter command sends a zero byte for each chatterUs passed and is
// never answered, the endsInstead command ends its connection unanswered, and any other command is
// answered unless silent. takeUp then picks the next frame.
void EndingDevice::serveDue(qint64 nowUs)
{
    for (;;) {
        pollfd waiting{m_listener, POLLIN, 0};
        Connection c;
        if (::poll(&waiting, 1, 0) <= 0 || !acceptOne(c))
            break;
        m_oneAtATime.push_back(std::move(c));
    }
    for (;;) {
        if (m_servedFd >= 0) {
            if (nowUs < m_dueUs)
                return;
            if (quint8(m_served[10]) == m_options.chatterCommand) {
                const char zero = 0;
                ::send(m_servedFd, &zero, 1, MSG_NOSIGNAL);
                m_dueUs += m_options.chatterUs;
                continue;
            }
            const QByteArray frame = std::exchange(m_served, {});
            const int fd = std::exchange(m_servedFd, -1);
            if (quint8(frame[10]) == m_options.endsInsteadCommand) {
                for (Connection& c : m_oneAtATime)
                    if (c.fd == fd) {
                        if (m_options.closeWithReset)
                            reset(fd);
                        else
                            ::close(fd);
                        ++m_ended;
                        c.fd = -1;
                    }
                std::erase_if(m_oneAtATime, [](const Connection& c) { return c.fd < 0; });
                continue;
            }
            // A client that has ended the connection meanwhile gets
            // nothing; its end is found when the device reads there next.
            if (quint8(frame[10]) != m_options.silentCommand) {
                const QByteArray reply = replyTo(frame);
                ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
            }
        }
        if (!takeUp(nowUs))
            return;
    }
}

// Takes the first connection, in order, that completes a frame, reading each without blocking, and
// closes those that ended or gave a bad length. The frame is acted on at once, but its answer is
// due a random time between serveUs and serveMostUs later, or exactly serveUs when serveMostUs is
// smaller. Returns false when no frame is complete.
bool EndingDevice::takeUp(qint64 nowUs)
{
    bool took = false;
    for (Connection& c : m_oneAtATime) {
        int got = 1;
        while (got > 0 && frameEnd(c) > c.frame.size())
            got = readSome(c, frameEnd(c));
        const qsizetype end = frameEnd(c);
        if (got < 0 || end == 0) {
            ::close(c.fd);
            ++m_ended;
            c.fd = -1;
            continue;
        }
        if (c.frame.size() < end)
            continue;
        ++m_frames;
        countFrame(c.index);
        act(c.frame);
        m_served = std::exchange(c.frame, {});
        m_servedFd = c.fd;
        const int most = qMax(m_options.serveUs, m_options.serveMostUs);
        m_dueUs =
            nowUs + (quint8(m_served[10]) == m_options.chatterCommand
                         ? m_options.chatterUs
                         : std::uniform_int_distribution<int>(m_options.serveUs, most)(m_random));
        took = true;
        break;
    }
    std::erase_if(m_oneAtATime, [](const Connection& c) { return c.fd < 0; });
    return took;
}

// Records each whole frame's command and time, then keeps what it changes: 155 opens a card file
// afresh, 156 appends while one is open, 157 closes it, 111 removes a file, 52, 54 and 68 set the
// clock, and 158 builds list files.
void EndingDevice::act(const QByteArray& frame)
{
    const quint8 command = quint8(frame[10]);
    // The data end before the sum byte, which may be the one left unread.
    const QByteArray data = frame.mid(11, qsizetype(lengthOf(frame)) - qsizetype(kEmptyFrame));
    const QByteArray field = data.left(128);
    const qsizetype zero = field.indexOf('\0');
    const QByteArray name = zero < 0 ? field : field.left(zero);
    const std::lock_guard lock(m_mutex);
    m_acted.append(command);
    m_actedAt.append(Steady::now());
    switch (command) {
    case 155:
        m_openFile = name;
        m_card[m_openFile].clear();
        m_fileOpen = true;
        break;
    case 156:
        if (m_fileOpen)
            m_card[m_openFile] += data;
        break;
    case 157:
        m_fileOpen = false;
        break;
    case 111:
        m_card.remove(name);
        break;
    case 52:
    case 54:
    case 68:
        setClock(command, data);
        break;
    case 158: // name field, first-block flag, four FF bytes, the block
        // A nonzero flag at byte 128 starts the list afresh; later blocks append even to a list
        // that was never begun.
        if (data.size() > 128 && data[128] != 0)
            m_lists[name].clear();
        m_lists[name] += data.mid(133);
        break;
    default:
        break;
    }
}

// Builds a success reply, with fixed data for the read commands and none for the others. Layout:
// two fixed bytes, the four-byte length, two zero bytes, the device number, result 0, the data,
// then a sum byte; with no data, the length is 12.
QByteArray EndingDevice::replyTo(const QByteArray& frame) const
{
    QByteArray data;
    switch (quint8(frame[10])) {
    case 53: // date: 1 January 2026
        data = QByteArray::fromHex("01011a");
        break;
    case 55: // time: 12:00:00
        data = QByteArray::fromHex("0c0000");
        break;
    case 57:
    case 107:
        data = QByteArray::fromHex("0000002a");
        break;
    case 58:
    case 59:
    case 61:
        data = "V3.7.0";
        break;
    case 60:
        data = m_options.version;
        break;
    case 65:
    case 152:
    case 154:
    case 176:
        data = QByteArray::fromHex("01");
        break;
    case 67:
        data = QByteArray(12, '\0');
        break;
    case 69:
        data = QByteArray::fromHex("01011a0c0000");
        break;
    case 112:
        data = QByteArray(8, '\0');
        break;
    default:
        break;
    }
    const quint32 length = quint32(data.size()) + kEmptyFrame;
    QByteArray reply;
    reply.append(char(0x05)).append(char(0x13));
    for (int shift = 24; shift >= 0; shift -= 8)
        reply.append(char((length >> shift) & 0xFF));
    reply.append(2, '\0');
    reply.append(frame.mid(8, 2)); // the device number, as asked
    reply.append('\0');            // done
    reply.append(data);
    // The sum byte is the low eight bits of the sum of every byte before it.
    unsigned sum = 0;
    for (const char c : reply)
        sum += quint8(c);
    reply.append(char(sum & 0xFF));
    return reply;
}

} // namespace test_device
