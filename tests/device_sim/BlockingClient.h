/*
 * A minimal blocking loopback test client: the constructor opens one TCP socket with Nagle off and
 * connects it, and roundTrip sends a whole frame, then gathers the reply until the length in its
 * bytes 2 to 5 is reached. roundTrip succeeds only when the reply's byte 10 is zero, and fails on
 * a short send or a closed connection.
 */
#pragma once

#include <QByteArray>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_device {

// The reference: one blocking socket, one send and reads until the frame is whole.
class BlockingClient
{
public:
    explicit BlockingClient(quint16 port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~BlockingClient() { ::close(m_fd); }
    bool ok() const { return m_ok; }

    bool roundTrip(const QByteArray& frame)
    {
        if (::send(m_fd, frame.constData(), size_t(frame.size()), 0) != frame.size())
            return false;
        QByteArray in;
        char buf[16384];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            in.append(buf, n);
            // Six bytes hold the header, and its big-endian length counts the whole frame, so a
            // reply of length 12 is complete once 12 bytes are in.
            if (in.size() >= 6) {
                const quint32 len = (quint32(quint8(in[2])) << 24) |
                                    (quint32(quint8(in[3])) << 16) | (quint32(quint8(in[4])) << 8) |
                                    quint32(quint8(in[5]));
                if (quint32(in.size()) >= len)
                    return quint8(in[10]) == 0;
            }
        }
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

} // namespace test_device
