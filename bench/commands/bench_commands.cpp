// Uploads a 16 MB sound file with the command library to the test device on
// loopback, next to a minimal blocking-socket client sending the same frames
// in the same run, and times a 1000-entry time list.
#include "device/MDevice_Lib.h"
#include "device_sim/BlockingClient.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kFileSize = 16 * 1024 * 1024;
constexpr int kChunk = 8000;
constexpr int kRuns = 3;

bool referenceUpload(quint16 port, const QString& path)
{
    test_device::BlockingClient c(port);
    QFile f(path);
    if (!c.ok() || !f.open(QIODevice::ReadOnly))
        return false;
    QByteArray name("bench_ref.snd");
    name.append(QByteArray(128 - name.size(), '\0'));
    if (!c.roundTrip(test_device::buildFrame(1, 155, name)))
        return false;
    while (!f.atEnd())
        if (!c.roundTrip(test_device::buildFrame(1, 156, f.read(kChunk))))
            return false;
    return c.roundTrip(test_device::buildFrame(1, 157, {}));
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
    // Alternate the two clients so that a change in the machine's load hits both alike.
    qint64 libNs = 0, refNs = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        if (!lib.SendFiles(host, port, 1, files, {})) {
            std::fprintf(stderr, "upload failed (code %d)\n", lib.ResponseCmd());
            return 1;
        }
        libNs += t.nsecsElapsed();
        t.restart();
        if (!referenceUpload(port, path)) {
            std::fprintf(stderr, "reference upload failed\n");
            return 1;
        }
        refNs += t.nsecsElapsed();
    }
    const double mb = double(kFileSize) / (1024.0 * 1024.0);
    const double libS = double(libNs) / kRuns / 1e9, refS = double(refNs) / kRuns / 1e9;

    TMDeviceLib::TTimeList list;
    for (int i = 0; i < 1000; ++i) {
        TWavePlayListInfo* e = list.Add();
        e->FileName = QStringLiteral("C:\\songs\\song%1.snd").arg(i);
        e->WeekDay = quint8(1 + i % 7);
        e->Start_Time = TDateTime::encodeTime(i % 24, i % 60, 0);
        e->Playing_Time = 30;
        e->LoopCount = 1;
    }
    QElapsedTimer t;
    t.start();
    const bool listOk = lib.SendTimeList(host, port, 1, QStringLiteral("TimeList.LST"), list, {});
    const double listMs = double(t.nsecsElapsed()) / 1e6;

    std::printf("16 MB upload, %d blocks of 156, mean of %d runs\n", blocks, kRuns);
    std::printf("%-24s %10s %14s\n", "", "MB/s", "ms per block");
    std::printf("%-24s %10.1f %14.3f\n", "SendFiles", mb / libS, libS * 1000.0 / blocks);
    std::printf("%-24s %10.1f %14.3f\n", "blocking reference", mb / refS, refS * 1000.0 / blocks);
    std::printf("throughput: %.0f%% of the reference; overhead %.3f ms per block\n",
                100.0 * refS / libS, (libS - refS) * 1000.0 / blocks);
    std::printf("1000-entry time list: %s in %.1f ms\n", listOk ? "sent" : "FAILED", listMs);
    std::printf("target: >= 80%% of the reference, < 1 ms overhead per block, list < 500 ms\n");

    QMetaObject::invokeMethod(
        device, [device] { delete device; }, Qt::BlockingQueuedConnection);
    deviceThread.quit();
    deviceThread.wait();
    return 0;
}
