// Round trips per second of the device link next to a lean blocking client
// doing the same work per request in the same run (it builds and sums each
// frame and looks at the connection before each write, as the link must),
// against two devices on loopback: the test device, and a raw-socket device
// of this benchmark's own that answers at once, so that a slow device cannot
// hide a slow client. Against the raw device closing after every reply, the
// cost of a command on a new connection each time, next to the lean client
// connecting, sending, reading the reply and closing for each. Also the CPU
// a reply wait costs while nothing arrives. Against a device that closed one
// connection right after a reply and keeps every later one, a 16 MB upload
// begun 2 s after the close next to the same upload with no close before it;
// against a device that closes 0.2 ms after every reply, how many sound-level
// writes and playback steps go through, and whether any is carried out twice.
// Then every kind of device in DeviceKindsBench.cpp; with TUNESTRA_BENCH_LINK
// set to "kinds", that section alone.
// Exits with 1 when a figure misses its goal.
#include "BenchGoals.h"
#include "DeviceKindsBench.h"
#include "LeanClient.h"
#include "device/CommCore.h"
#include "device/MDevice_Lib.h"
#include "device_sim/EndingDevice.h"
#include "device_sim/TestDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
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

// Uploads after one close: rounds of one upload with the close and one
// without, each round giving a ratio of their rates.
constexpr int kUploadRounds = 15;
constexpr int kUploadBytes = 16 * 1024 * 1024;
constexpr int kQuietMSec = 2000;
constexpr double kUploadRatioGoal = 0.80;
// Against a device closing 0.2 ms after every reply: rounds of sound-level
// writes and playback steps in turn.
constexpr int kClosingRounds = 10;
constexpr int kCommandsPerRound = 100;
constexpr double kSoundWritesGoal = 99.0;
constexpr double kNextPlayFailuresGoal = 1.0;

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

// Runs the event loop for `msec`, as the program does while the operator
// does nothing.
void idle(int msec)
{
    QEventLoop loop;
    QTimer::singleShot(msec, &loop, &QEventLoop::quit);
    loop.exec();
}

// Seconds an upload of `path` takes from its first frame to its last reply;
// negative when it failed or the card file differs.
double uploadSeconds(TMDeviceLib& Lib, const test_device::EndingDevice& Device, const QString& Path,
                     const QByteArray& Content)
{
    TMDeviceLib::TFileList files;
    files.Add()->FileName = Path;
    QElapsedTimer t;
    t.start();
    const bool ok = Lib.SendFiles(QStringLiteral("127.0.0.1"), Device.port(), 1, files, {});
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    return ok && Device.cardFile("bench.snd") == Content ? seconds : -1;
}

struct UploadFigures
{
    double withClose = 0; // MB/s, median
    double withoutClose = 0;
    double ratio = -1; // median of the rounds' ratios
    double leastRatio = -1;
    double mostRatio = -1;
    int connectionsWithClose = 0; // in the last round, the closed one included
};

// The device closes the connection that carried its first reply; a query
// right after it shows the link the close, as the next command of an
// operator would, and the upload begins 2 s later with the event loop
// running meanwhile. The reference is the same upload, after the same steps,
// against a device that never closed a connection.
UploadFigures uploadsAfterOneClose(const QString& Path, const QByteArray& Content)
{
    using test_device::EndingDevice;
    const QString host = QStringLiteral("127.0.0.1");
    std::vector<double> with, without, ratios;
    UploadFigures f;
    // The same steps against both devices: a query, another once the first
    // connection has ended or 20 ms have passed, 2 s with nothing to do, the
    // upload. Only the device that closes ends the first connection.
    auto run = [&](bool Close, double& Seconds) {
        EndingDevice::Options options;
        if (Close) {
            options.ending = EndingDevice::Ending::CloseAfterOneReply;
            options.endAt = 1;
        }
        EndingDevice device(options);
        TMDeviceLib lib;
        if (!lib.Device_Control(host, device.port(), 1))
            return;
        QElapsedTimer t;
        t.start();
        while (device.connectionsEnded() < 1 && t.elapsed() < 20)
            QThread::msleep(1);
        if (!lib.Device_Control(host, device.port(), 1))
            return;
        idle(kQuietMSec);
        Seconds = uploadSeconds(lib, device, Path, Content);
        device.finish();
        if (Close)
            f.connectionsWithClose = device.connectionsAccepted();
    };
    for (int round = 0; round < kUploadRounds; ++round) {
        double seconds[2] = {-1, -1};
        bench::inTurn(
            round, [&] { run(true, seconds[0]); }, [&] { run(false, seconds[1]); });
        if (seconds[0] <= 0 || seconds[1] <= 0)
            return {};
        const double mb = double(Content.size()) / (1024.0 * 1024.0);
        with.push_back(mb / seconds[0]);
        without.push_back(mb / seconds[1]);
        ratios.push_back(seconds[1] / seconds[0]);
    }
    f.withClose = bench::median(with);
    f.withoutClose = bench::median(without);
    f.ratio = bench::median(ratios);
    f.leastRatio = *std::min_element(ratios.begin(), ratios.end());
    f.mostRatio = *std::max_element(ratios.begin(), ratios.end());
    return f;
}

struct ClosingFigures
{
    int soundWrites = 0;
    int soundWritesOk = 0;
    int nextPlays = 0;
    int nextPlaysFailed = 0;
    // Commands the device carried out more than once for one call, and calls
    // that were true without the device carrying them out once.
    int twice = 0;
    int misreported = 0;
};

// One link, as in a session, against a device that answers every frame and
// closes 0.2 ms after each answer, reading nothing meanwhile.
ClosingFigures againstAClosingDevice()
{
    using test_device::EndingDevice;
    const QString host = QStringLiteral("127.0.0.1");
    EndingDevice device({EndingDevice::Ending::CloseAfterEveryReply, 0, 200});
    TMDeviceLib lib;
    ClosingFigures f;
    // One call; true when the device carried it out exactly once.
    auto call = [&](quint8 command, const std::function<bool()>& send, bool* ok) {
        const int before = device.acted(command);
        *ok = send();
        const int acted = device.acted(command) - before;
        f.twice += acted > 1;
        // A call that says the device carried it out must have had it
        // carried out, once. (A failed one may have been: its code says so.)
        f.misreported += *ok && acted != 1;
    };
    for (int round = 0; round < kClosingRounds; ++round) {
        bench::inTurn(
            round,
            [&] {
                for (int i = 0; i < kCommandsPerRound; ++i) {
                    bool ok = false;
                    call(
                        106,
                        [&] {
                            return lib.SetSound(host, device.port(), 1,
                                                quint32(1 + (round * kCommandsPerRound + i) % 30));
                        },
                        &ok);
                    ++f.soundWrites;
                    f.soundWritesOk += ok;
                }
            },
            [&] {
                for (int i = 0; i < kCommandsPerRound; ++i) {
                    bool ok = false;
                    call(
                        161, [&] { return lib.NextPlay(host, device.port(), 1); }, &ok);
                    ++f.nextPlays;
                    f.nextPlaysFailed += !ok;
                }
            });
    }
    device.finish();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qgetenv("TUNESTRA_BENCH_LINK") == "kinds") {
        bench::Goals goals;
        bench::deviceKinds(goals);
        return goals.exitCode();
    }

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

    // Uploads after one close, and commands against a device that closes
    // after every reply.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.snd"));
    QByteArray content(kUploadBytes, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char((i * 29 + i / 4093) & 0xFF);
    {
        QFile f(path);
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) {
            std::fprintf(stderr, "the file to upload could not be written\n");
            return 1;
        }
    }
    const UploadFigures uploads = uploadsAfterOneClose(path, content);
    if (uploads.ratio < 0) {
        std::fprintf(stderr, "an upload failed\n");
        return 1;
    }
    const ClosingFigures closingFigures = againstAClosingDevice();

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
    std::printf("16 MB upload begun %d ms after the device closed one connection (and kept "
                "every later one), median of %d rounds\n",
                kQuietMSec, kUploadRounds);
    std::printf("  %-40s %10s %10s   %s\n", "", "after close", "no close",
                "after / without by round");
    std::printf("  %-40s %10.1f %10.1f   %.2f to %.2f\n", "MB per second", uploads.withClose,
                uploads.withoutClose, uploads.leastRatio, uploads.mostRatio);
    std::printf("  connections the device took in the last round, with the close: %d\n",
                uploads.connectionsWithClose);
    std::printf("device closing 0.2 ms after every reply, %d rounds of %d sound-level writes and "
                "%d playback steps\n",
                kClosingRounds, kCommandsPerRound, kCommandsPerRound);
    std::printf("  sound-level writes that went through: %d of %d\n", closingFigures.soundWritesOk,
                closingFigures.soundWrites);
    std::printf("  playback steps that failed: %d of %d\n", closingFigures.nextPlaysFailed,
                closingFigures.nextPlays);
    bench::Goals goals;
    for (const Figure& f : figures)
        goals.atLeast((f.what + ", link / reference").c_str(), f.rates.ratio, "x", kRatioGoal);
    for (const Figure& f : reconnects)
        goals.atMost((f.what + ", reconnecting, cost").c_str(),
                     f.rates.ratio > 0 ? 1 / f.rates.ratio : 1e9, "x", kReconnectCostGoal);
    goals.atMost("idle reply wait, CPU", idleCpu, "ms", kIdleCpuGoalMSec);
    goals.atMost("idle reply wait, times off the core", double(idleSwitches), "", kIdleSwitchGoal);
    goals.atLeast("16 MB upload after one close, rate / rate without", uploads.ratio, "x",
                  kUploadRatioGoal);
    goals.atLeast("closing device, sound-level writes that went through",
                  100.0 * closingFigures.soundWritesOk / closingFigures.soundWrites, "%",
                  kSoundWritesGoal);
    goals.atMost("closing device, playback steps that failed",
                 100.0 * closingFigures.nextPlaysFailed / closingFigures.nextPlays, "%",
                 kNextPlayFailuresGoal);
    goals.atMost("closing device, commands carried out twice", double(closingFigures.twice), "", 0);
    goals.atMost("closing device, true results without the command carried out once",
                 double(closingFigures.misreported), "", 0);
    bench::deviceKinds(goals);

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
