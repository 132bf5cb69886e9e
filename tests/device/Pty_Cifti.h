#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// A serial line made of a socat pty pair in a private folder: the port under
// test opens A, the test plays the other end on B through a plain descriptor.
// socat is started with a plain fork: the thread checker follows that one,
// while the way the toolkit starts programs leaves it blind to the test's
// own locks afterwards, and it then reports races that are none.
class Pty_Cifti
{
public:
    Pty_Cifti()
    {
        if (!dir.isValid())
            return;
        a = dir.filePath(QStringLiteral("A"));
        b = dir.filePath(QStringLiteral("B"));
        const QByteArray pty_a = QFile::encodeName(QStringLiteral("pty,raw,echo=0,link=") + a);
        const QByteArray pty_b = QFile::encodeName(QStringLiteral("pty,raw,echo=0,link=") + b);
        socat = ::fork();
        if (socat == 0) {
            ::execlp("socat", "socat", pty_a.constData(), pty_b.constData(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (socat < 0)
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
        if (socat <= 0)
            return;
        ::kill(socat, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(socat, nullptr, WNOHANG) == socat)
                return;
            QTest::qWait(10);
        }
        ::kill(socat, SIGKILL);
        ::waitpid(socat, nullptr, 0);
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
    pid_t socat = -1;
    int fd = -1;
};
