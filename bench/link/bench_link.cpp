// Round trips per second of the device link next to a lean blocking client
// doing the same work per request in the same run (it builds and sums each
// frame and looks at the connection before each write, as the link must),
// against two devices on loopback: the test device, and a raw-socket device
// of this benchmark's own that answers at once, so that a slow device cannot
// hide a slow client. Against the raw device closing after every reply, the
// cost of a command on a new connection each time, next to the lean client
// connecting, sending, reading the reply and closing for each. Also the CPU
// a reply wait costs while nothing arrives. Exits with 1 when a figure
// misses its goal.
#include "BenchGoals.h"
#include "LeanClient.h"
#include "device/CommCore.h"
#include "device_sim/TestDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Each round gives one ratio and the median of the rounds is the verdict: with
// this many, a few rounds that a burst of other work lands on unevenly cannot
// move it.
constexpr int kRounds = 13;
constexpr int kSlicesPerRound = 100;
constexpr qint64 kSliceMSec = 5;
constexpr double kRatioGoal = 0.90;
// A command on a new connection may cost at most this many times what the
// lean client pays for connecting, its round trip and closing.
constexpr double kReconnectCostGoal = 2.0;
constexpr double kIdleCpuGoalMSec = 50;
// The wait gives up its core for the first look, for the event loop and for
// the close: a handful of times, whatever the wait's length.
constexpr double kIdleSwitchGoal = 10;

// How often this thread has left its core, by its own will or not.
long threadSwitches()
{
    std::FILE* f = std::fopen("/proc/thread-self/status", "r");
    if (!f)
        return -1;
    long total = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long n = 0;
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1 ||
            std::sscanf(line, "nonvoluntary_ctxt_switches: %ld", &n) == 1)
            total += n;
    }
    std::fclose(f);
    return total;
}

double threadCpuMSec()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// A device reduced to its socket: one thread waits on all its connections at
// once, reads each frame and answers "done" at once. The link and the
// reference are served by this same thread, as the test device serves them
// by its one: a server thread of each connection's own would let the
// scheduler place the two on cores that are busy to different degrees, and
// on a loaded machine the rounds would then compare cores, not clients. Its
// frame code is its own.
class RawDevice
{
public:
    // `closeAfterReply`: every connection is closed right behind its first
    // reply, as some devices do.
    explicit RawDevice(bool closeAfterReply = false) : m_closeAfterReply(closeAfterReply)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listener < 0 || ::pipe(m_stop) != 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_server = std::thread([this] { serve(); });
    }

    ~RawDevice()
    {
        if (m_server.joinable()) {
            const char stop = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_stop[1], &stop, 1);
            m_server.join();
        }
        for (int fd : {m_listener, m_stop[0], m_stop[1]})
            if (fd >= 0)
                ::close(fd);
    }

    quint16 port() const { return m_port; }

private:
    struct Connection
    {
        int fd;
        std::vector<unsigned char> in;
    };

    void serve()
    {
        std::vector<Connection> connections;
        std::vector<pollfd> waits;
        for (;;) {
            waits.assign({{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}});
            for (const Connection& c : connections)
                waits.push_back({c.fd, POLLIN, 0});
            if (::poll(waits.data(), nfds_t(waits.size()), -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (waits[0].revents)
                break;
            if (waits[1].revents & POLLIN) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd >= 0) {
                    int one = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    connections.push_back({fd, {}});
                }
            }
            for (size_t i = 2; i < waits.size(); ++i) {
                if (waits[i].revents == 0)
                    continue;
                Connection& c = connections[i - 2];
                if (!answer(c, m_closeAfterReply)) {
                    ::close(c.fd);
                    c.fd = -1;
                }
            }
            std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
        }
        for (const Connection& c : connections)
            ::close(c.fd);
    }

    // Reads what came and answers every whole frame; false when the
    // connection is to go.
    static bool answer(Connection& C, bool CloseAfterReply)
    {
        unsigned char chunk[65536];
        const ssize_t n = ::recv(C.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (n == 0)
            return false;
        std::vector<unsigned char>& in = C.in;
        in.insert(in.end(), chunk, chunk + n);
        for (;;) {
            if (in.size() < 6)
                return true;
            const size_t length = (size_t(in[2]) << 24) | (size_t(in[3]) << 16) |
                                  (size_t(in[4]) << 8) | size_t(in[5]);
            if (length < 12) // not a frame this device understands
                return false;
            if (in.size() < length)
                return true;
            unsigned char reply[12] = {0x05, 0x13, 0, 0, 0, 12, 0, 0, in[8], in[9], 0, 0};
            unsigned sum = 0;
            for (int i = 0; i < 11; ++i)
                sum += reply[i];
            reply[11] = static_cast<unsigned char>(sum);
            if (::send(C.fd, reply, sizeof reply, MSG_NOSIGNAL) != ssize_t(sizeof reply))
                return false;
            if (CloseAfterReply)
                return false;
            in.erase(in.begin(), in.begin() + std::ptrdiff_t(length));
        }
    }

    bool m_closeAfterReply = false;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_server;
};

struct Rates
{
    double link = 0;
    double reference = 0;
    double ratio = -1;
    double leastRatio = -1;
    double mostRatio = -1;
};

// Both clients run in alternating slices within a round, the one opening the
// slices taking turns from round to round, so that a change in the machine's
// load hits both alike. Each round gives one ratio; the median of the rounds
// is the figure. `betweenRounds` runs outside the timed slices.
Rates rates(const std::function<bool()>& link, const std::function<bool()>& reference,
            const std::function<void()>& betweenRounds)
{
    for (int i = 0; i < 200; ++i)
        if (!link() || !reference())
            return {};
    std::vector<double> linkRates, referenceRates, ratios;
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
        betweenRounds();
        qint64 counts[2] = {0, 0};
        qint64 nsecs[2] = {0, 0};
        auto slice = [&](int side, const std::function<bool()>& client) {
            QElapsedTimer t;
            t.start();
            while (ok && t.elapsed() < kSliceMSec) {
                ok = client();
                ++counts[side];
            }
            nsecs[side] += t.nsecsElapsed();
        };
        for (int i = 0; i < kSlicesPerRound; ++i)
            bench::inTurn(
                round, [&] { slice(0, link); }, [&] { slice(1, reference); });
        const double l = double(counts[0]) * 1e9 / double(nsecs[0]);
        const double r = double(counts[1]) * 1e9 / double(nsecs[1]);
        linkRates.push_back(l);
        referenceRates.push_back(r);
        ratios.push_back(l / r);
    }
    if (!ok)
        return {};
    return {bench::median(linkRates), bench::median(referenceRates), bench::median(ratios),
            *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end())};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // The test device answers from its own thread, as a real one would from its own box.
    QThread deviceThread;
    deviceThread.start();
    auto* device = new test_device::Device;
    test_device::Device* closingDevice = nullptr;
    device->moveToThread(&deviceThread);
    test_device::Reply silent;
    silent.silent = true;
    quint16 testPort = 0;
    QMetaObject::invokeMethod(
        device,
        [&] {
            device->listenTcp();
            testPort = device->tcpPort();
            device->setReply(200, silent);
        },
        Qt::BlockingQueuedConnection);
    RawDevice raw;
    RawDevice closing(true);
    if (testPort == 0 || raw.port() == 0 || closing.port() == 0) {
        std::fprintf(stderr, "a device could not listen\n");
        return 1;
    }

    const QString host = QStringLiteral("127.0.0.1");
    const QByteArray chunk(8000, char(0x5A));
    struct Figure
    {
        std::string what;
        Rates rates;
    };
    // The test device keeps every request it took; forgotten before each round,
    // so that its log's growth is not timed with the clients. The raw device
    // keeps nothing.
    const auto forgetRequests = [&] {
        QMetaObject::invokeMethod(
            device, [device] { device->clearLog(); }, Qt::BlockingQueuedConnection);
    };
    std::vector<Figure> figures;
    for (const auto& [deviceName, port] :
         {std::pair{"test device", testPort}, std::pair{"raw device", raw.port()}}) {
        TAHaberlesme link;
        bench::LeanClient reference(port);
        if (!reference.ok()) {
            std::fprintf(stderr, "reference client could not connect\n");
            return 1;
        }
        figures.push_back(
            {std::string("empty command (51), ") + deviceName,
             rates([&] { return link.Gonder(host, port, 1, 51, {}, 5000, true); },
                   [&] { return reference.roundTrip(1, 51, nullptr, 0); }, forgetRequests)});
        figures.push_back({std::string("8 KB file chunk (156), ") + deviceName,
                           rates([&] { return link.Gonder(host, port, 1, 156, chunk, 5000, true); },
                                 [&] {
                                     return reference.roundTrip(1, 156, chunk.constData(),
                                                                size_t(chunk.size()));
                                 },
                                 forgetRequests)});
    }

    // Devices that close after every reply: each command pays for a new
    // connection, and so does the reference, which connects, sends, reads
    // the reply and closes for each.
    quint16 closingTestPort = 0;
    QMetaObject::invokeMethod(
        device,
        [&] {
            closingDevice = new test_device::Device;
            closingDevice->closeAfterEveryReply = true;
            if (closingDevice->listenTcp())
                closingTestPort = closingDevice->tcpPort();
        },
        Qt::BlockingQueuedConnection);
    const auto forgetClosingRequests = [&] {
        QMetaObject::invokeMethod(
            device, [&] { closingDevice->clearLog(); }, Qt::BlockingQueuedConnection);
    };
    std::vector<Figure> reconnects;
    for (const auto& [deviceName, port, betweenRounds] :
         {std::tuple{"test device", closingTestPort, std::function<void()>(forgetClosingRequests)},
          std::tuple{"raw device", closing.port(), std::function<void()>([] {})}}) {
        if (port == 0) {
            std::fprintf(stderr, "a closing device could not listen\n");
            return 1;
        }
        TAHaberlesme link;
        reconnects.push_back(
            {std::string("empty command (51), ") + deviceName,
             rates([&, port = port] { return link.Gonder(host, port, 1, 51, {}, 5000, true); },
                   [port = port] {
                       bench::LeanClient reference(port);
                       return reference.roundTrip(1, 51, nullptr, 0);
                   },
                   betweenRounds)});
    }

    // A reply that never comes: the wait should sleep, not spin. The
    // connection is made first, so that the figure is the wait's alone.
    // The CPU a thread is charged here also counts for each time it wakes
    // (on a loaded virtual machine even a plain sleep is charged a
    // millisecond or more), so the times the wait gave up its core are
    // counted as well: a wait that spins or polls shows there at once.
    TAHaberlesme idleLink;
    idleLink.Gonder(host, testPort, 1, 51, {}, 5000, true);
    const long switchesBefore = threadSwitches();
    const double cpuBefore = threadCpuMSec();
    QElapsedTimer idle;
    idle.start();
    idleLink.Gonder(host, testPort, 1, 200, {}, 2000, true);
    const double idleCpu = threadCpuMSec() - cpuBefore;
    const qint64 idleWall = idle.elapsed();
    const long idleSwitches = threadSwitches() - switchesBefore;
    // What a plain sleep of the same length is charged here, for comparison.
    const double sleepBefore = threadCpuMSec();
    QThread::msleep(static_cast<unsigned long>(idleWall));
    const double sleepCpu = threadCpuMSec() - sleepBefore;

    std::printf("round trips per second, median of %d rounds\n", kRounds);
    std::printf("  %-40s %10s %10s   %s\n", "", "link", "reference", "link / reference by round");
    for (const Figure& f : figures)
        std::printf("  %-40s %10.0f %10.0f   %.2f to %.2f\n", f.what.c_str(), f.rates.link,
                    f.rates.reference, f.rates.leastRatio, f.rates.mostRatio);
    std::printf("microseconds a command on a new connection each time (device closing after "
                "every reply), median of %d rounds\n",
                kRounds);
    std::printf("  %-40s %10s %10s   %s\n", "", "link", "reference", "link / reference by round");
    for (const Figure& f : reconnects)
        std::printf("  %-40s %10.1f %10.1f   %.2f to %.2f\n", f.what.c_str(), 1e6 / f.rates.link,
                    1e6 / f.rates.reference, 1 / f.rates.mostRatio, 1 / f.rates.leastRatio);
    std::printf("idle reply wait over %lld ms: %.1f ms CPU, %ld times off the core (a plain "
                "sleep as long costs %.1f ms CPU)\n",
                qint64(idleWall), idleCpu, idleSwitches, sleepCpu);
    bench::Goals goals;
    for (const Figure& f : figures)
        goals.atLeast((f.what + ", link / reference").c_str(), f.rates.ratio, "x", kRatioGoal);
    for (const Figure& f : reconnects)
        goals.atMost((f.what + ", reconnecting, cost").c_str(),
                     f.rates.ratio > 0 ? 1 / f.rates.ratio : 1e9, "x", kReconnectCostGoal);
    goals.atMost("idle reply wait, CPU", idleCpu, "ms", kIdleCpuGoalMSec);
    goals.atMost("idle reply wait, times off the core", double(idleSwitches), "", kIdleSwitchGoal);

    QMetaObject::invokeMethod(
        device,
        [&] {
            delete closingDevice;
            delete device;
        },
        Qt::BlockingQueuedConnection);
    deviceThread.quit();
    deviceThread.wait();
    return goals.exitCode();
}
