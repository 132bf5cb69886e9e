// Round trips per second of the device link next to a lean blocking client
// doing the same work per request in the same run (it builds and sums each
// frame and looks at the connection before each write, as the link must),
// against two devices on loopback: the test device, and a raw-socket device
// of this benchmark's own that answers at once, so that a slow device cannot
// hide a slow client. Also the CPU a reply wait costs while nothing arrives.
// Exits with 1 when a figure misses its goal.
#include "BenchGoals.h"
#include "LeanClient.h"
#include "device/CommCore.h"
#include "device_sim/TestDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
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
constexpr double kIdleCpuGoalMSec = 50;

double threadCpuMSec()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// A device reduced to its socket: every connection is served by a thread of
// its own that reads a frame and answers "done" at once, with blocking calls
// only. Its frame code is its own.
class RawDevice
{
public:
    RawDevice()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~RawDevice()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_acceptor.joinable())
            m_acceptor.join();
        std::lock_guard lock(m_mutex);
        for (int fd : m_connections)
            ::shutdown(fd, SHUT_RDWR);
        for (auto& t : m_servers)
            t.join();
        for (int fd : m_connections)
            ::close(fd);
    }

    quint16 port() const { return m_port; }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard lock(m_mutex);
            m_connections.push_back(fd);
            m_servers.emplace_back([fd] { serve(fd); });
        }
    }

    static void serve(int fd)
    {
        std::vector<unsigned char> in;
        unsigned char chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            in.insert(in.end(), chunk, chunk + n);
            for (;;) {
                if (in.size() < 6)
                    break;
                const size_t length = (size_t(in[2]) << 24) | (size_t(in[3]) << 16) |
                                      (size_t(in[4]) << 8) | size_t(in[5]);
                if (length < 12) // not a frame this device understands
                    return;
                if (in.size() < length)
                    break;
                unsigned char reply[12] = {0x05, 0x13, 0, 0, 0, 12, 0, 0, in[8], in[9], 0, 0};
                unsigned sum = 0;
                for (int i = 0; i < 11; ++i)
                    sum += reply[i];
                reply[11] = static_cast<unsigned char>(sum);
                if (::send(fd, reply, sizeof reply, MSG_NOSIGNAL) != ssize_t(sizeof reply))
                    return;
                in.erase(in.begin(), in.begin() + std::ptrdiff_t(length));
            }
        }
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<std::thread> m_servers;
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
// is the figure.
Rates rates(const std::function<bool()>& link, const std::function<bool()>& reference)
{
    for (int i = 0; i < 200; ++i)
        if (!link() || !reference())
            return {};
    std::vector<double> linkRates, referenceRates, ratios;
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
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
    if (testPort == 0 || raw.port() == 0) {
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
    std::vector<Figure> figures;
    for (const auto& [deviceName, port] :
         {std::pair{"test device", testPort}, std::pair{"raw device", raw.port()}}) {
        TAHaberlesme link;
        bench::LeanClient reference(port);
        if (!reference.ok()) {
            std::fprintf(stderr, "reference client could not connect\n");
            return 1;
        }
        figures.push_back({std::string("empty command (51), ") + deviceName,
                           rates([&] { return link.Gonder(host, port, 1, 51, {}, 5000, true); },
                                 [&] { return reference.roundTrip(1, 51, nullptr, 0); })});
        figures.push_back({std::string("8 KB file chunk (156), ") + deviceName,
                           rates([&] { return link.Gonder(host, port, 1, 156, chunk, 5000, true); },
                                 [&] {
                                     return reference.roundTrip(1, 156, chunk.constData(),
                                                                size_t(chunk.size()));
                                 })});
    }

    // A reply that never comes: the wait should sleep, not spin.
    TAHaberlesme idleLink;
    const double cpuBefore = threadCpuMSec();
    QElapsedTimer idle;
    idle.start();
    idleLink.Gonder(host, testPort, 1, 200, {}, 2000, true);
    const double idleCpu = threadCpuMSec() - cpuBefore;
    const qint64 idleWall = idle.elapsed();
    // What a plain sleep of the same length is charged here, for comparison.
    const double sleepBefore = threadCpuMSec();
    QThread::msleep(static_cast<unsigned long>(idleWall));
    const double sleepCpu = threadCpuMSec() - sleepBefore;

    std::printf("round trips per second, median of %d rounds\n", kRounds);
    std::printf("  %-40s %10s %10s   %s\n", "", "link", "reference", "link / reference by round");
    for (const Figure& f : figures)
        std::printf("  %-40s %10.0f %10.0f   %.2f to %.2f\n", f.what.c_str(), f.rates.link,
                    f.rates.reference, f.rates.leastRatio, f.rates.mostRatio);
    std::printf("idle reply wait over %lld ms (a plain sleep as long costs %.1f ms CPU)\n",
                qint64(idleWall), sleepCpu);
    bench::Goals goals;
    for (const Figure& f : figures)
        goals.atLeast((f.what + ", link / reference").c_str(), f.rates.ratio, "x", kRatioGoal);
    goals.atMost("idle reply wait, CPU", idleCpu, "ms", kIdleCpuGoalMSec);

    QMetaObject::invokeMethod(
        device, [device] { delete device; }, Qt::BlockingQueuedConnection);
    deviceThread.quit();
    deviceThread.wait();
    return goals.exitCode();
}
