// Uploads sound files and a 1000-entry time list with the command library to
// the test device on loopback, next to a lean blocking client sending the same
// requests in the same run (it builds each frame, sums it as fast as the
// program does and looks at the connection before each write). Both sides run
// in many short alternating slices, as the link benchmark runs them, so that
// the load of a busy machine falls on both alike; the median of the rounds'
// ratios is the verdict. Exits non-zero when a goal is missed.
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
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// An upload slice sends one file of this size: 33 chunks of 156, a few milliseconds.
constexpr int kFileSize = 256 * 1024;
constexpr int kChunk = 8000;
constexpr int kUploadSlices = 40; // slices of each side in a round
constexpr int kListSlices = 60;   // time lists of each side in a round
// Each round gives one ratio; with this many, a few rounds that a burst of other work
// lands on unevenly cannot move the median.
constexpr int kRounds = 15;
constexpr int kListEntries = 1000;
constexpr int kListBlock = 7867;   // data bytes of one list-file block (158)
constexpr double kUploadGoal = 80; // % of the reference's throughput
constexpr double kListGoal = 1.25; // time of the library's send / the reference's

bool referenceUpload(bench::LeanClient& c, const QString& path)
{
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

void putBe(std::vector<char>& Out, quint64 Value, int Bytes)
{
    for (int shift = (Bytes - 1) * 8; shift >= 0; shift -= 8)
        Out.push_back(char((Value >> shift) & 0xFF));
}

// What a lean client has to do for the same time list: ask the version (command 60), build
// the list file in the layout that version reads (147-byte entries) and send it in
// list-file blocks (158) under the same name.
bool referenceTimeList(bench::LeanClient& c)
{
    if (!c.roundTrip(1, 60, nullptr, 0))
        return false;
    std::vector<char> file;
    file.reserve(4 + kListEntries * 147);
    putBe(file, kListEntries, 4);
    char name[128];
    for (int i = 0; i < kListEntries; ++i) {
        std::memset(name, 0, sizeof name);
        std::snprintf(name, sizeof name, "song%d.snd", i);
        file.insert(file.end(), name, name + sizeof name);
        file.push_back(char(1 + i % 7));
        putBe(file, quint64(i % 24) * 3600 + quint64(i % 60) * 60, 8);
        putBe(file, 30, 4);
        putBe(file, 1, 2);
        putBe(file, 0xFFFFFFFFu, 4);
    }
    std::vector<char> block(133 + kListBlock, '\0');
    std::memcpy(block.data(), "TimeList.LST", 12);
    std::memset(block.data() + 129, 0xFF, 4);
    for (size_t at = 0; at < file.size(); at += kListBlock) {
        const size_t n = std::min(file.size() - at, size_t(kListBlock));
        block[128] = at == 0 ? 1 : 0;
        std::memcpy(block.data() + 133, file.data() + at, n);
        if (!c.roundTrip(1, 158, block.data(), 133 + n))
            return false;
    }
    return true;
}

struct Figures
{
    double library = 0, reference = 0; // medians of the rounds, per slice in ms
    double ratio = 0;                  // median of the rounds' ratios
    double least = 0, most = 0;
};

// Both sides in alternating slices within each round, the one opening the slices taking
// turns from round to round. Each slice is one whole operation of a side; a round's ratio is
// the library's total time over the reference's. Between runs outside the timed slices.
Figures alternate(int Slices, const std::function<bool()>& Library,
                  const std::function<bool()>& Reference, const std::function<void()>& Between,
                  bool* Ok)
{
    std::vector<double> library, reference, ratios;
    for (int round = 0; round < kRounds && *Ok; ++round) {
        Between();
        qint64 nsecs[2] = {0, 0};
        auto slice = [&](int side, const std::function<bool()>& run) {
            QElapsedTimer t;
            t.start();
            if (!run())
                *Ok = false;
            nsecs[side] += t.nsecsElapsed();
        };
        for (int i = 0; i < Slices && *Ok; ++i)
            bench::inTurn(
                round, [&] { slice(0, Library); }, [&] { slice(1, Reference); });
        library.push_back(double(nsecs[0]) / 1e6 / Slices);
        reference.push_back(double(nsecs[1]) / 1e6 / Slices);
        ratios.push_back(double(nsecs[0]) / double(nsecs[1]));
    }
    if (!*Ok)
        return {};
    return {bench::median(library), bench::median(reference), bench::median(ratios),
            *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end())};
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
    const auto forgetRequests = [&] {
        // The test device keeps every request it took, whose growth is not to be timed
        // with the clients.
        QMetaObject::invokeMethod(
            device, [device] { device->clearLog(); }, Qt::BlockingQueuedConnection);
    };

    TMDeviceLib lib;
    TMDeviceLib::TFileList files;
    files.Add()->FileName = path;
    bench::LeanClient lean(port);
    bool ok = lean.ok();
    const Figures upload = alternate(
        kUploadSlices,
        [&] {
            if (lib.SendFiles(host, port, 1, files, {}))
                return true;
            std::fprintf(stderr, "upload failed (code %d)\n", lib.ResponseCmd());
            return false;
        },
        [&] { return referenceUpload(lean, path); }, forgetRequests, &ok);
    if (!ok) {
        std::fprintf(stderr, "the upload or its reference failed\n");
        return 1;
    }

    TMDeviceLib::TTimeList list;
    for (int i = 0; i < kListEntries; ++i) {
        TWavePlayListInfo* e = list.Add();
        e->FileName = QStringLiteral("C:\\songs\\song%1.snd").arg(i);
        e->WeekDay = quint8(1 + i % 7);
        e->Start_Time = TDateTime::encodeTime(i % 24, i % 60, 0);
        e->Playing_Time = 30;
        e->LoopCount = 1;
    }
    const QByteArray listName = "TimeList.LST";
    const auto sentList = [&] {
        QByteArray file;
        QMetaObject::invokeMethod(
            device, [&] { file = state.listFiles.value(listName); }, Qt::BlockingQueuedConnection);
        return file;
    };
    // Both must leave the same file on the device, or they are not doing the same work.
    const bool listSent = lib.SendTimeList(host, port, 1, QString::fromLatin1(listName), list, {});
    const QByteArray byLibrary = sentList();
    if (!listSent || !referenceTimeList(lean) || sentList() != byLibrary) {
        std::fprintf(stderr, "the time list's reference does not send what the library sends\n");
        return 1;
    }
    const Figures timeList = alternate(
        kListSlices,
        [&] {
            if (lib.SendTimeList(host, port, 1, QString::fromLatin1(listName), list, {}))
                return true;
            std::fprintf(stderr, "time list failed (code %d)\n", lib.ResponseCmd());
            return false;
        },
        [&] { return referenceTimeList(lean); }, forgetRequests, &ok);
    if (!ok) {
        std::fprintf(stderr, "the time list or its reference failed\n");
        return 1;
    }

    const double mb = double(kFileSize) / (1024.0 * 1024.0);
    std::printf("Uploads of a %d KB file (%d blocks of 156) and a %d-entry time list (%d blocks "
                "of 158),\neach side in %d and %d alternating slices a round; medians of %d "
                "rounds\n",
                kFileSize / 1024, blocks, kListEntries,
                int((byLibrary.size() + kListBlock - 1) / kListBlock), kUploadSlices, kListSlices,
                kRounds);
    std::printf("  %-24s %10s %14s %16s\n", "", "MB/s", "ms per block", "ms per time list");
    std::printf("  %-24s %10.1f %14.3f %16.3f\n", "command library", mb / upload.library * 1000.0,
                upload.library / blocks, timeList.library);
    std::printf("  %-24s %10.1f %14.3f %16.3f\n", "blocking reference",
                mb / upload.reference * 1000.0, upload.reference / blocks, timeList.reference);
    std::printf("  upload throughput within a round: from %.0f%% to %.0f%% of the reference\n",
                100.0 / upload.most, 100.0 / upload.least);
    std::printf("  time list within a round: from %.2fx to %.2fx the reference's time\n",
                timeList.least, timeList.most);
    bench::Goals goals;
    goals.atLeast("SendFiles throughput, % of the blocking reference", 100.0 / upload.ratio, "%",
                  kUploadGoal);
    goals.atMost("SendTimeList time / the blocking reference's", timeList.ratio, "x", kListGoal);

    QMetaObject::invokeMethod(
        device, [device] { delete device; }, Qt::BlockingQueuedConnection);
    deviceThread.quit();
    deviceThread.wait();
    return goals.exitCode();
}
