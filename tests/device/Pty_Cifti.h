#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// A serial line made of a socat pty pair in a private folder: the port under
// test opens A, the test plays the other end on B through a plain descriptor.
class Pty_Cifti
{
public:
    Pty_Cifti()
    {
        if (!dir.isValid())
            return;
        a = dir.filePath(QStringLiteral("A"));
        b = dir.filePath(QStringLiteral("B"));
        socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                              QStringLiteral("pty,raw,echo=0,link=%1").arg(a),
                                              QStringLiteral("pty,raw,echo=0,link=%1").arg(b)});
        if (!socat.waitForStarted(5000))
            return;
        // socat makes the links once both ends exist; there is no signal for it.
        for (int i = 0; i < 500 && !(QFileInfo::exists(a) && QFileInfo::exists(b)); ++i)
            QTest::qWait(10);
        fd = ::open(QFile::encodeName(b).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }

    ~Pty_Cifti()
    {
        if (fd >= 0)
            ::close(fd);
        socat.terminate();
        if (!socat.waitForFinished(3000))
            socat.kill();
        socat.waitForFinished(3000);
    }

    bool ok() const { return fd >= 0; }

    bool yaz(const QByteArray& bytes) const
    {
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Waits (on the descriptor, with a generous bound) until `count` bytes came.
    QByteArray oku(int count, int bound_msec = 5000) const
    {
        QByteArray got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msec);
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0)
                continue;
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
        }
        return got;
    }

    QTemporaryDir dir;
    QString a;
    QString b;
    QProcess socat;
    int fd = -1;
};
