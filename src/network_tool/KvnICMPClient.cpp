/*
 * Sends one ICMP echo request to FHost and waits for the matching reply, recording it in
 * FICMPReply or leaving a reason in FError. The packet is built by hand: eight header bytes, then
 * the padded payload, then the checksum over both. An ICMP datagram socket is tried first and a
 * raw socket second. The raw flag then decides how each received packet is stripped and checked.
 */
#include "network_tool/KvnICMPClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

quint16 Checksum(const QByteArray& b)
{
    // Ones'-complement sum of big-endian 16-bit words, with an odd last byte counted as a high
    // byte. Carries are folded back until the sum fits in 16 bits, then the result is inverted.
    quint32 sum = 0;
    for (int i = 0; i + 1 < b.size(); i += 2)
        sum += (quint32(quint8(b.at(i))) << 8) | quint8(b.at(i + 1));
    if (b.size() % 2)
        sum += quint32(quint8(b.at(b.size() - 1))) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

class Socket
{
public:
    explicit Socket(int fd) : FD(fd) {}
    ~Socket()
    {
        if (FD >= 0)
            ::close(FD);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int FD;
};

} // namespace

QByteArray TKvnICMPClient::Payload(const QString& Msg, quint32 Packet_Size)
{
    QByteArray data = Msg.toLatin1();
    // 28 is 20 bytes of IP header plus 8 of ICMP header. A size of 32 leaves 4 bytes, so a
    // two-letter Msg gets two zero bytes; a longer Msg is sent whole.
    const qint64 wanted = qint64(Packet_Size) - 28;
    if (data.size() < wanted)
        data.append(QByteArray(wanted - data.size(), 0));
    return data;
}

bool TKvnICMPClient::Ping(const QString& Msg)
{
    FError.clear();
    in_addr target{};
    if (::inet_pton(AF_INET, FHost.trimmed().toLatin1().constData(), &target) != 1) {
        FError = QStringLiteral("Geçersiz IP adresi: %1").arg(FHost);
        return false;
    }

    bool raw = false;
    Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (s.FD < 0) {
        s.FD = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (s.FD < 0) {
        FError = QStringLiteral("ICMP soketi açılamadı: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    // The identifier is random for each call and the sequence is fixed at 1. The checksum bytes
    // are still zero when Checksum runs, because the sum must be taken over a zeroed field.
    const quint16 id = quint16(QRandomGenerator::global()->generate());
    const quint16 seq = 1;
    const QByteArray payload = Payload(Msg, FPacketSize);
    QByteArray packet(8, 0);
    packet[0] = char(ICMP_ECHO);
    packet[4] = char(id >> 8);
    packet[5] = char(id & 0xFF);
    packet[6] = char(seq >> 8);
    packet[7] = char(seq & 0xFF);
    packet += payload;
    const quint16 sum = Checksum(packet);
    packet[2] = char(sum >> 8);
    packet[3] = char(sum & 0xFF);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    QElapsedTimer clock;
    clock.start();
    if (::sendto(s.FD, packet.constData(), size_t(packet.size()), 0,
                 reinterpret_cast<sockaddr*>(&to), sizeof(to)) < 0) {
        FError =
            QStringLiteral("Gönderilemedi: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    QByteArray buffer(65536, 0);
    while (clock.elapsed() < FReceiveTimeout) {
        pollfd p{s.FD, POLLIN, 0};
        // Waits at most 50 ms at a time and pumps the Qt event loop between waits, so the
        // interface keeps running throughout FReceiveTimeout.
        const int wait = int(qMin<qint64>(50, FReceiveTimeout - clock.elapsed()));
        const int ready = ::poll(&p, 1, qMax(wait, 0));
        QCoreApplication::processEvents();
        if (ready <= 0)
            continue;
        sockaddr_in from{};
        socklen_t from_len = sizeof(from);
        const ssize_t n = ::recvfrom(s.FD, buffer.data(), size_t(buffer.size()), 0,
                                     reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n <= 0)
            continue;
        QByteArray reply = buffer.left(int(n));
        if (raw) {
            // A raw socket sees every ICMP packet with its IP header: keep only
            // the echo reply to this request from the pinged host.
            const int ihl = (quint8(reply.at(0)) & 0x0F) * 4;
            // The header length is counted in 4-byte words, so the usual 5 strips 20 bytes.
            reply = reply.mid(ihl);
            if (from.sin_addr.s_addr != target.s_addr)
                continue;
        }
        if (reply.size() < 8 || quint8(reply.at(0)) != ICMP_ECHOREPLY)
            continue;
        const quint16 got_seq = quint16((quint8(reply.at(6)) << 8) | quint8(reply.at(7)));
        const quint16 got_id = quint16((quint8(reply.at(4)) << 8) | quint8(reply.at(5)));
        // The identifier is compared only on the raw path, since on a datagram ICMP socket the
        // kernel fills in the identifier itself.
        if (got_seq != seq || (raw && got_id != id))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
        FICMPReply.Status = 0;
        FICMPReply.ToIpAddress = FHost;
        FICMPReply.FromIpAddress = QString::fromLatin1(text);
        FICMPReply.Msg = reply.mid(8);
        FICMPReply.BytesReceived = quint16(FICMPReply.Msg.size());
        // Milliseconds since just before sendto.
        FICMPReply.RoundTripTime = quint32(clock.elapsed());
        return true;
    }
    FError = QStringLiteral("Yanıt yok: %1").arg(FHost);
    return false;
}
