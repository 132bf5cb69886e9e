// Round trips per second of the device link against the test device on
// loopback, next to a minimal blocking-socket client doing the same work in the
// same run, plus the CPU a reply wait costs while nothing arrives.
#include "device/CommCore.h"
#include "device_sim/BlockingClient.h"
#include "device_sim/TestDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 kRunMSec = 2000;

double threadCpuMSec()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

struct Rates
{
    double link = 0;
    double reference = 0;
};

// Runs both clients in alternating slices, so that a change in the machine's
// load hits both alike; round trips per second of each. The slices are short
// (20 ms): on a busy machine the load changes within a fraction of a second.
Rates rates(const std::function<bool()>& link, const std::function<bool()>& reference)
{
    constexpr int kSlices = 100;
    for (int i = 0; i < 200; ++i)
        if (!link() || !reference())
            return {-1, -1};
    qint64 counts[2] = {0, 0};
    qint64 msecs[2] = {0, 0};
    const std::function<bool()>* clients[2] = {&link, &reference};
    for (int slice = 0; slice < kSlices; ++slice) {
        for (int c = 0; c < 2; ++c) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < kRunMSec / kSlices) {
                if (!(*clients[c])())
                    return {-1, -1};
                ++counts[c];
            }
            msecs[c] += t.elapsed();
        }
    }
    return {double(counts[0]) * 1000.0 / double(msecs[0]),
            double(counts[1]) * 1000.0 / double(msecs[1])};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // The device answers from its own thread, as a real one would from its own box.
    QThread deviceThread;
    deviceThread.start();
    auto* device = new test_device::Device;
    device->moveToThread(&deviceThread);
    test_device::Reply silent;
    silent.silent = true;
    quint16 port = 0;
    QMetaObject::invokeMethod(
        device,
        [&] {
            device->listenTcp();
            port = device->tcpPort();
            device->setReply(200, silent);
        },
        Qt::BlockingQueuedConnection);
    if (port == 0) {
        std::fprintf(stderr, "test device could not listen\n");
        return 1;
    }

    const QString host = QStringLiteral("127.0.0.1");
    const QByteArray block(8000, char(0x5A));
    TAHaberlesme link;
    test_device::BlockingClient ref(port);
    if (!ref.ok()) {
        std::fprintf(stderr, "reference client could not connect\n");
        return 1;
    }
    const QByteArray emptyFrame = test_device::buildFrame(1, 51, {});
    const QByteArray blockFrame = test_device::buildFrame(1, 157, block);
    const Rates empty = rates([&] { return link.Gonder(host, port, 1, 51, {}, 5000, true); },
                              [&] { return ref.roundTrip(emptyFrame); });
    const Rates large = rates([&] { return link.Gonder(host, port, 1, 157, block, 5000, true); },
                              [&] { return ref.roundTrip(blockFrame); });

    // A reply that never comes: the wait should sleep, not spin.
    const double cpuBefore = threadCpuMSec();
    QElapsedTimer idle;
    idle.start();
    link.Gonder(host, port, 1, 200, {}, 2000, true);
    const double idleCpu = threadCpuMSec() - cpuBefore;
    const qint64 idleWall = idle.elapsed();
    // What a plain sleep of the same length is charged here, for comparison.
    const double sleepBefore = threadCpuMSec();
    QThread::msleep(static_cast<unsigned long>(idleWall));
    const double sleepCpu = threadCpuMSec() - sleepBefore;

    std::printf("%-34s %12s %12s %8s\n", "round trips per second", "link", "reference", "ratio");
    std::printf("%-34s %12.0f %12.0f %7.2fx  (goal >= 0.90x)\n", "empty command (51, 12 bytes)",
                empty.link, empty.reference, empty.link / empty.reference);
    std::printf("%-34s %12.0f %12.0f %7.2fx\n", "file block (157, 8012 bytes)", large.link,
                large.reference, large.link / large.reference);
    std::printf("idle reply wait: %.1f ms CPU over %lld ms (a plain sleep as long: %.1f ms)\n",
                idleCpu, qint64(idleWall), sleepCpu);
    std::printf("goals: empty command >= 0.90x the reference; idle wait near 0 ms CPU\n");

    QMetaObject::invokeMethod(
        device, [device] { delete device; }, Qt::BlockingQueuedConnection);
    deviceThread.quit();
    deviceThread.wait();
    return 0;
}
