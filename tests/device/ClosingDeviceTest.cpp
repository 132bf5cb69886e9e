#include "SoundFixtures.h"
#include "device/CommCore.h"
#include "device/MDevice_Lib.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using sound_fixtures::pattern;
using sound_fixtures::writeSound;

const QString kHost = QStringLiteral("127.0.0.1");

// A device with a card on a thread of its own, so that its closes race the
// library's next write as a device on the network does.
class ThreadedDevice
{
public:
    explicit ThreadedDevice(const std::function<void(test_device::Device&)>& setUp)
    {
        FThread.start();
        FDevice = new test_device::Device;
        FDevice->moveToThread(&FThread);
        run([&] {
            FState = new test_device::CommandDevice(*FDevice);
            setUp(*FDevice);
            FPort = FDevice->listenTcp() ? FDevice->tcpPort() : 0;
        });
    }
    ~ThreadedDevice()
    {
        run([this] {
            delete FState;
            delete FDevice;
        });
        FThread.quit();
        FThread.wait();
    }

    // Runs `f` on the device's thread and waits for it.
    void run(const std::function<void()>& f)
    {
        QMetaObject::invokeMethod(FDevice, f, Qt::BlockingQueuedConnection);
    }
    quint16 port() const { return FPort; }
    QByteArray cardFile(const QByteArray& name)
    {
        QByteArray out;
        run([&] { out = FState->card.value(name).data; });
        return out;
    }
    QList<test_device::Frame> received()
    {
        QList<test_device::Frame> out;
        run([&] { out = FDevice->received(); });
        return out;
    }
    test_device::CommandDevice& state() { return *FState; }

private:
    QThread FThread;
    test_device::Device* FDevice = nullptr;
    test_device::CommandDevice* FState = nullptr;
    quint16 FPort = 0;
};

int count(const QList<test_device::Frame>& frames, quint8 command)
{
    return int(
        std::count_if(frames.cbegin(), frames.cend(),
                      [command](const test_device::Frame& f) { return f.command == command; }));
}

bool upload(TMDeviceLib& lib, quint16 port, const QString& path)
{
    TMDeviceLib::TFileList files;
    files.Add()->FileName = path;
    return lib.SendFiles(kHost, port, 1, files, {});
}

// A device that closes its connection once, right after a reply within an
// upload. The library looks before the next write and mostly sees the close
// in time; when its frame has met the closing connection instead, nothing
// tells whether the device read it, and a file step is never sent twice:
// the upload then fails with the reason. Either way no chunk reaches the
// device twice, and the call is true only with the whole file on the card.
TEST(ClosingDevice, UploadAgainstOneCloseAfterAnyReplyIsWholeOrReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray sound = pattern(1024 * 1024); // the begin, 132 chunks, the end
    const QString path = writeSound(dir, sound);
    ASSERT_FALSE(path.isEmpty());
    constexpr int kChunks = (1024 * 1024 + 7999) / 8000;
    struct Case
    {
        const char* what;
        int request; // 1 the begin, 2 the first chunk, ...
    };
    for (const Case& c : {Case{"after the begin", 1}, Case{"after the 2nd chunk", 3},
                          Case{"after a middle chunk", 1 + kChunks / 2},
                          Case{"after the last chunk", 1 + kChunks}}) {
        SCOPED_TRACE(c.what);
        ThreadedDevice device([&](test_device::Device& d) { d.closeAfterReplyAt = c.request; });
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        const bool ok = upload(lib, device.port(), path);
        const QByteArray stored = device.cardFile("bell.snd");
        if (ok) {
            EXPECT_EQ(stored, sound);
        } else {
            EXPECT_EQ(lib.ResponseCmd(), 8);
        }
        EXPECT_EQ(stored, sound.left(stored.size()));
        EXPECT_LE(count(device.received(), 156), kChunks);
    }
}

// Against a device that closes after every reply, a run of repeat-safe
// changes all go through, each reaching the device once; an upload is true
// only when it arrived whole.
TEST(ClosingDevice, EveryReplyClosedCostsNoRepeatSafeCommand)
{
    ThreadedDevice device([](test_device::Device& d) { d.closeAfterEveryReply = true; });
    ASSERT_NE(device.port(), 0);
    TMDeviceLib lib;
    for (quint32 level = 1; level <= 100; ++level)
        EXPECT_TRUE(lib.SetSound(kHost, device.port(), 1, level))
            << "level " << level << ", code " << int(lib.ResponseCmd());
    QList<quint32> levels;
    for (const auto& f : device.received())
        if (f.command == 106 && f.data.size() == 4)
            levels.append(qFromBigEndian<quint32>(f.data.constData()));
    ASSERT_EQ(levels.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(levels[i], quint32(i + 1));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray sound = pattern(300 * 1024);
    const QString path = writeSound(dir, sound);
    ASSERT_FALSE(path.isEmpty());
    const bool ok = upload(lib, device.port(), path);
    const QByteArray stored = device.cardFile("bell.snd");
    EXPECT_EQ(ok, stored == sound) << "code " << int(lib.ResponseCmd());
    EXPECT_EQ(stored, sound.left(stored.size()));
    EXPECT_LE(count(device.received(), 156), (300 * 1024 + 7999) / 8000);
}

// A peer written with plain blocking sockets: it answers the first two frames
// of the first connection, then ends that connection in the way a case asks,
// and answers every frame of later connections. It counts the frames its
// program read.
class Peer
{
public:
    enum class End
    {
        CloseBeforeNextFrameIsRead, // shut its side, close with the frame unread
        ReadThenClose,              // read the frame, act, close cleanly
        ReadThenAbort,              // read the frame, act, reset
        CloseWithFrameUnread        // a bare reset: close with the frame unread
    };

    explicit Peer(End end) : FEnd(end)
    {
        FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(FListener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::listen(FListener, 8) == 0 &&
            ::getsockname(FListener, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            FPort = ntohs(a.sin_port);
        FThread = std::thread([this] { serve(); });
    }
    ~Peer()
    {
        ::shutdown(FListener, SHUT_RDWR);
        FThread.join();
        ::close(FListener);
    }
    quint16 port() const { return FPort; }
    int framesRead() const { return FRead.load(); }

private:
    static bool readFrame(int fd)
    {
        unsigned char head[6];
        if (::recv(fd, head, 6, MSG_WAITALL) != 6)
            return false;
        const quint32 len =
            (quint32(head[2]) << 24) | (quint32(head[3]) << 16) | (quint32(head[4]) << 8) | head[5];
        QByteArray rest(int(len) - 6, '\0');
        return ::recv(fd, rest.data(), size_t(rest.size()), MSG_WAITALL) == rest.size();
    }
    static void reply(int fd)
    {
        const unsigned char done[] = {0x05, 0x13, 0, 0, 0, 0x0C, 0, 0, 0, 1, 0, 0x25};
        ::send(fd, done, sizeof done, MSG_NOSIGNAL);
    }
    void serve()
    {
        for (int connection = 0;; ++connection) {
            const int fd = ::accept(FListener, nullptr, nullptr);
            if (fd < 0)
                return;
            if (connection > 0) {
                while (readFrame(fd)) {
                    ++FRead;
                    reply(fd);
                }
                ::close(fd);
                continue;
            }
            for (int i = 0; i < 2 && readFrame(fd); ++i) {
                ++FRead;
                reply(fd);
            }
            // Waits until the next frame is there, without reading it.
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 10000);
            switch (FEnd) {
            case End::CloseBeforeNextFrameIsRead:
                ::shutdown(fd, SHUT_WR);
                break;
            case End::ReadThenClose:
                if (readFrame(fd))
                    ++FRead;
                break;
            case End::ReadThenAbort: {
                if (readFrame(fd))
                    ++FRead;
                linger l{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                break;
            }
            case End::CloseWithFrameUnread:
                break;
            }
            ::close(fd);
        }
    }

    End FEnd;
    int FListener = -1;
    quint16 FPort = 0;
    std::thread FThread;
    std::atomic<int> FRead{0};
};

// Nothing the connection shows after our frame left proves that the device
// did not read it: however the connection ended, a repeat-safe change (104,
// resume) goes once more on a new connection, and any other command (161,
// the next song) is reported, never sent again. The connection has served two
// requests, so nothing goes before the command to check it.
TEST(LinkClose, FrameThatLeftGoesAgainOnlyWhenARepeatIsHarmless)
{
    struct Case
    {
        const char* what;
        Peer::End end;
        int framesReadOfTheThird; // copies of the third frame the peer read on its first
                                  // connection
    };
    for (const Case& c :
         {Case{"closed before the frame was read", Peer::End::CloseBeforeNextFrameIsRead, 0},
          Case{"read, then closed", Peer::End::ReadThenClose, 1},
          Case{"read, then reset", Peer::End::ReadThenAbort, 1},
          Case{"a bare reset over the unread frame", Peer::End::CloseWithFrameUnread, 0}}) {
        for (const quint8 command : {quint8(104), quint8(161)}) {
            SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(command));
            const bool repeats = command == 104;
            Peer peer(c.end);
            ASSERT_NE(peer.port(), 0);
            TAHaberlesme link;
            ASSERT_TRUE(link.Gonder(kHost, peer.port(), 1, 104, {}, 5000, true));
            ASSERT_TRUE(link.Gonder(kHost, peer.port(), 1, 104, {}, 5000, true));
            EXPECT_EQ(link.Gonder(kHost, peer.port(), 1, command, {}, 5000, true), repeats);
            EXPECT_EQ(link.Yanit_Komutu(), repeats ? 0 : 8);
            // The peer has read what it will read once the link reports.
            EXPECT_EQ(peer.framesRead(), 2 + c.framesReadOfTheThird + (repeats ? 1 : 0));
        }
    }
}

} // namespace

namespace {

// A command whose connection ended before its reply says whether the device
// may have carried it out: a command that changes the device may have been,
// a query never changes anything.
TEST(ClosingDevice, AFailureSaysWhetherTheDeviceMayHaveActed)
{
    test_device::Device device;
    device.actThenCloseEvery = 1;
    ASSERT_TRUE(device.listenTcp());
    TMDeviceLib lib;
    EXPECT_FALSE(lib.SetSound(kHost, device.tcpPort(), 1, 7));
    EXPECT_EQ(lib.ResponseCmd(), 8);
    EXPECT_TRUE(lib.Uygulanmis_Olabilir());
    quint32 level = 0;
    EXPECT_FALSE(lib.GetSound(kHost, device.tcpPort(), 1, level));
    EXPECT_EQ(lib.ResponseCmd(), 8);
    EXPECT_FALSE(lib.Uygulanmis_Olabilir());
}

} // namespace
