#pragma once

// One ICMP echo request ("ping") and its reply.

#include <QByteArray>
#include <QString>

struct TKvnICMPReply
{
    quint32 Status = 0; // 0: the echo came back
    QString ToIpAddress;
    QString FromIpAddress;
    QByteArray Msg;
    quint16 BytesReceived = 0;
    quint32 RoundTripTime = 0;
};

class TKvnICMPClient
{
public:
    QString FHost;
    quint32 FPacketSize = 32;
    quint16 FPort = 0;
    quint16 FProtocol = 1;
    quint16 FReceiveTimeout = 5000;
    TKvnICMPReply FICMPReply;

    // Sends one echo request carrying Msg and waits for its reply. Uses an ICMP
    // datagram socket, else a raw socket; without either it fails with Error.
    bool Ping(const QString& Msg);
    QString Error() const { return FError; }

    // The data sent: Msg, padded with zero bytes to the packet size less the
    // 28 bytes of the IP and ICMP headers.
    static QByteArray Payload(const QString& Msg, quint32 Packet_Size);

private:
    QString FError;
};
