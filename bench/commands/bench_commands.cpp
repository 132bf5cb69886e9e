// Uploads a 16 MB sound file with the command library to the test device on
// loopback, next to a lean blocking client sending the same requests in the
// same run (it builds each frame, sums it as fast as the program does and
// looks at the connection before each write), and times a 1000-entry time
// list. Exits non-zero when a goal is missed.
#include "BenchGoals.h"
#include "LeanClient.h"
#include "device/MDevice_Lib.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFileSize = 16 * 1024 * 1024;
constexpr int kChunk = 8000;
// Rounds of the two clients, each round both of them: an upload takes about half a
// second, and the median of this many per-round ratios moves by a few percent at most
// between runs, even with other work on the machine.
constexpr int kRounds = 15;
constexpr int kListRuns = 5;

bool referenceUpload(quint16 port, const QString& path)
{
    bench::LeanClient c(port);
    QFile f(path);
    if (!c.ok() || !f.open(QIODevice::ReadOnly))
        return false;
    char name[128] = "bench_ref.snd";
    if (!c.roundTrip(1, 155, name, sizeof name))
        return false;
    std::vector<char> block(kChunk);
    for (;;) {
        const qint64 n = f.read(block.data(), kChunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!c.roundTrip(1, 156, block.data(), size_t(n)))
            return false;
    }
    return c.roundTrip(1, 157, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QThread deviceThread;
    deviceThread.start();
    auto* device = new test_device::Device;
    test_device::CommandDevice state(*device);
    device->moveToThread(&deviceThread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        device,
        [&] {
            device->listenTcp();
            port = device->tcpPort();
        },
        Qt::BlockingQueuedConnection);
    if (port == 0) {
        std::fprintf(stderr, "test device could not listen\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.snd"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray data(kFileSize, '\0');
        for (int i = 0; i < kFileSize; ++i)
            data[i] = char((i * 131) & 0xFF);
        f.write(data);
    }
    const int blocks = (kFileSize + kChunk - 1) / kChunk;
    const QString host = QStringLiteral("127.0.0.1");

    TMDeviceLib lib;
    TMDeviceLib::TFileList files;
    files.Add()->FileName = path;
    // Both clients in every round, the one going first taking turns, so that a change
    // in the machine's load hits both alike; the ratio within each round counts.
    auto libUpload = [&] {
        QElapsedTimer t;
        t.start();
        if (!lib.SendFiles(host, port, 1, files, {})) {
            std::fprintf(stderr, "upload failed (code %d)\n", lib.ResponseCmd());
            return -1.0;
        }
        return t.nsecsElapsed() / 1e9;
    };
    auto refUpload = [&] {
        QElapsedTimer t;
        t.start();
        if (!referenceUpload(port, path)) {
            std::fprintf(stderr, "reference upload failed\n");
            return -1.0;
        }
        return t.nsecsElapsed() / 1e9;
    };
    std::vector<double> libS, refS, shares;
    for (int round = 0; round < kRounds; ++round) {
        // The test device keeps every request it took: 16 MB and more a round,
        // whose growth is not to be timed with the clients.
        QMetaObject::invokeMethod(
            device, [device] { device->clearLog(); }, Qt::BlockingQueuedConnection);
        double l = 0, r = 0;
        bench::inTurn(
            round, [&] { l = libUpload(); }, [&] { r = refUpload(); });
        if (l < 0 || r < 0)
            return 1;
        libS.push_back(l);
        refS.push_back(r);
        shares.push_back(100.0 * r / l);
    }
    const double mb = double(kFileSize) / (1024.0 * 1024.0);
    const double lib50 = bench::median(libS), ref50 = bench::median(refS);

    TMDeviceLib::TTimeList list;
    for (int i = 0; i < 1000; ++i) {
        TWavePlayListInfo* e = list.Add();
        e->FileName = QStringLiteral("C:\\songs\\song%1.snd").arg(i);
        e->WeekDay = quint8(1 + i % 7);
        e->Start_Time = TDateTime::encodeTime(i % 24, i % 60, 0);
        e->Playing_Time = 30;
        e->LoopCount = 1;
    }
    std::vector<double> listMs;
    for (int run = 0; run < kListRuns; ++run) {
        QElapsedTimer t;
        t.start();
        if (!lib.SendTimeList(host, port, 1, QStringLiteral("TimeList.LST"), list, {})) {
            std::fprintf(stderr, "time list failed (code %d)\n", lib.ResponseCmd());
            return 1;
        }
        listMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    std::printf("16 MB upload, %d blocks of 156; medians of %d alternating rounds\n", blocks,
                kRounds);
    std::printf("  %-24s %10s %14s\n", "", "MB/s", "ms per block");
    std::printf("  %-24s %10.1f %14.3f\n", "SendFiles", mb / lib50, lib50 * 1000.0 / blocks);
    std::printf("  %-24s %10.1f %14.3f\n", "blocking reference", mb / ref50,
                ref50 * 1000.0 / blocks);
    std::sort(shares.begin(), shares.end());
    std::printf("  throughput within a round: from %.0f%% to %.0f%% of the reference\n",
                shares.front(), shares.back());
    bench::Goals goals;
    goals.atLeast("SendFiles throughput, % of the blocking reference", bench::median(shares), "%",
                  80);
    goals.below("1000-entry time list sent (SendTimeList)", bench::median(listMs), "ms", 500);

    QMetaObject::invokeMethod(
        device, [device] { delete device; }, Qt::BlockingQueuedConnection);
    deviceThread.quit();
    deviceThread.wait();
    return goals.exitCode();
}
