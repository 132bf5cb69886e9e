#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

// Binds the socket to a free port of 127.0.0.1 that the system picks, so that
// no test depends on a fixed port being free. Returns the port, 0 on failure.
inline quint16 bindLoopback(int fd)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 0;
    return ntohs(a.sin_port);
}

// Binds the socket to the given port of 127.0.0.1, one a test device of the test has just
// left, so that the test takes over its address. Returns the port, 0 on failure.
inline quint16 bindLoopback(int fd, quint16 port)
{
    const int yes = 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return 0;
    return port;
}

// A listener whose accept queue is full drops further connection attempts
// unanswered, as an unplugged device does. Given a port (one a test device has just left),
// it takes over that device's address.
class UnansweredConnects
{
public:
    explicit UnansweredConnects(quint16 Port = 0)
    {
        FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const quint16 port = Port ? bindLoopback(FListener, Port) : bindLoopback(FListener);
        if (port == 0 || ::listen(FListener, 0) != 0)
            return;
        FQueued.connectToHost(QHostAddress::LocalHost, port);
        if (FQueued.waitForConnected(2000))
            FPort = port;
    }
    ~UnansweredConnects()
    {
        if (FListener >= 0)
            ::close(FListener);
    }
    UnansweredConnects(const UnansweredConnects&) = delete;
    UnansweredConnects& operator=(const UnansweredConnects&) = delete;
    // 0 when the queue could not be filled.
    quint16 port() const { return FPort; }

private:
    int FListener = -1;
    QTcpSocket FQueued;
    quint16 FPort = 0;
};

} // namespace test_support
