/*
 * Simulates a network device on UDP: every bound socket feeds its datagrams through On_Ready to
 * Handle, which recognises a request by its content, adds a line to Log and answers through Reply.
 * Reply applies the Fault settings (silence, dropped first replies, delay) before anything is
 * sent. A boot token sets Boot_Mode, after which frames starting with 0x01 go to Handle_Boot,
 * which checks framing and checksum, acts on the command and builds the reply frame. Tests read
 * the public fields (Config, Image, Commands, Last_Write, Log) to see what arrived.
 */
#include "netdevice_sim/NetDevice_Sim.h"

#include "network_tool/Common.h"

#include <QMap>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace sim {

namespace {

// Out-of-range indexes read as 0, so short frames can be parsed without separate bounds checks.
quint8 At(const QByteArray& b, int i)
{
    return i >= 0 && i < b.size() ? quint8(b.at(i)) : 0;
}

// Reads four bytes most significant first; bytes past the end count as 0.
quint32 BE32(const QByteArray& b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | At(b, at + i);
    return v;
}

// Least significant byte first, width bytes long: LE(0x0310, 2) gives 10 03.
QByteArray LE(quint32 v, int width)
{
    QByteArray out;
    for (int i = 0; i < width; ++i)
        out += char((v >> (8 * i)) & 0xFF);
    return out;
}

// Returns the part of d between head and tail, or an empty array when either does not match or
// they would overlap; an empty body also comes back empty, so callers treat empty as no match.
QByteArray Between(const QByteArray& d, const QByteArray& head, const QByteArray& tail)
{
    if (!d.startsWith(head) || !d.endsWith(tail) || d.size() < head.size() + tail.size())
        return QByteArray();
    return d.mid(head.size(), d.size() - head.size() - tail.size());
}

} // namespace

NetDeviceSim::NetDeviceSim(const QList<quint16>& Device_Ports, const QHostAddress& Address,
                           QObject* Parent)
    : QObject(Parent)
{
    // Starts true and any failed bind clears it; a socket that failed to bind is still kept and
    // connected.
    FListening = true;
    for (quint16 port : Device_Ports) {
        auto* s = new QUdpSocket(this);
        const QHostAddress at = Address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : Address;
        // ShareAddress and ReuseAddressHint let another socket bind the same port as well.
        if (!s->bind(at, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
            FListening = false;
        connect(s, &QUdpSocket::readyRead, this, &NetDeviceSim::On_Ready);
        FSockets << s;
    }
}

NetDeviceSim::~NetDeviceSim() = default;

void NetDeviceSim::On_Ready()
{
    auto* s = qobject_cast<QUdpSocket*>(sender());
    // Drains every pending datagram on one signal; s is null when the sender is not a QUdpSocket,
    // and then nothing is read.
    while (s && s->hasPendingDatagrams()) {
        const QNetworkDatagram d = s->receiveDatagram();
        Handle(s, d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

void NetDeviceSim::Reply(QUdpSocket* s, const QByteArray& d, const QHostAddress& to, quint16 port)
{
    // Order matters: silence wins, then replies are counted against Drop_First, then the delay
    // applies. With Drop_First 2 the first two replies are swallowed and the third goes out.
    if (FSilent)
        return;
    if (FDropped < Fault.Drop_First) {
        ++FDropped;
        return;
    }
    if (Fault.Delay_Ms > 0) {
        // The socket is the timer's context, so the send is skipped if the socket is destroyed
        // before the delay ends.
        QTimer::singleShot(Fault.Delay_Ms, s, [s, d, to, port] { s->writeDatagram(d, to, port); });
        return;
    }
    s->writeDatagram(d, to, port);
}

QByteArray NetDeviceSim::Search_Reply(const DeviceConfig& c) const
{
    // Kind picks between the scrambled FIFOPack record and the fixed-length tag record.
    if (Kind == ReplyKind::FIFOPack)
        return Scramble_Reply(FIFO_Reply_Plain(c), Key, Prefix);
    return Tag_Reply(c, Tag, Length, Panel);
}

void NetDeviceSim::Handle(QUdpSocket* s, const QByteArray& d, const QHostAddress& from,
                          quint16 port)
{
    const QByteArray head(CommonClass::kFIFOPackHeadTag);
    const QByteArray tail(CommonClass::kFIFOPackTailTag);
    // Bootloader frames are logged even when Boot_Port filters them out, so a test can see on
    // which port they came.
    if (Boot_Mode && !d.isEmpty() && quint8(d.at(0)) == 0x01) {
        Log << QStringLiteral("IAP %1 %2>%3").arg(At(d, 3)).arg(port).arg(s->localPort());
        if (Boot_Port == 0 || s->localPort() == Boot_Port)
            Handle_Boot(s, d, from, port);
        return;
    }
    if (d == "<GetConf></GetConf>") {
        Log << QStringLiteral("GetConf");
        QList<QByteArray> replies{Search_Reply(Config)};
        for (int i = 0; i < Extra_Replies; ++i) {
            DeviceConfig other = Config;
            // Copy i raises the last MAC and IP bytes by i + 1, wrapping modulo 256, so each extra
            // reply looks like another device.
            other.MAC[5] = char(quint8(other.MAC.at(5)) + 1 + i);
            other.IP[3] = char(quint8(other.IP.at(3)) + 1 + i);
            replies << Search_Reply(other);
        }
        // The replies are joined and cut into pieces of Chunk_Bytes: two 500-byte replies with
        // Chunk_Bytes 300 go out as 300, 300, 300 and 100 bytes.
        if (Chunk_Bytes > 0) {
            const QByteArray joined = replies.join();
            replies.clear();
            for (qsizetype at = 0; at < joined.size(); at += Chunk_Bytes)
                replies << joined.mid(at, Chunk_Bytes);
        }
        for (const QByteArray& r : replies)
            Reply(s, r, from, port);
        return;
    }
    // A plain write is tried first; failing that, a body between the FIFOPack head and tail is
    // taken as scrambled and unscrambled with Key.
    QByteArray body = Between(d, "<SetConf>", "</SetConf>");
    bool scrambled = false;
    if (body.isEmpty()) {
        body = Between(d, head, tail);
        scrambled = !body.isEmpty();
        if (scrambled)
            body = Unscramble_Write(body, Key);
    }
    if (!body.isEmpty()) {
        // Last_Write and the log line are set before the MAC check, so a write meant for another
        // device is still recorded.
        Last_Write = body;
        Log << QStringLiteral("SetConf ") + QString::fromLatin1(body.toHex());
        QByteArray mac;
        if (scrambled) {
            // In a scrambled body the new MAC is the second length-prefixed item after the first
            // six bytes; in a plain one it sits at bytes 6 to 11.
            const QList<QByteArray> items = Split_Items(body, 6);
            mac = items.value(1);
        } else {
            mac = body.mid(6, 6);
        }
        // The first six bytes must equal the current MAC; otherwise nothing changes and no
        // acknowledgement is sent.
        if (body.left(6) != Config.MAC)
            return; // addressed to another device
        Config.MAC = mac;
        if (!scrambled) {
            // What a second search reports: the address, port, speed and
            // name the write carried.
            static const QMap<int, int> name_at = {{411, 395}, {413, 397}, {472, 397}};
            // Record lengths other than 411, 413 and 472 map to offset 0, which leaves the parsed
            // name empty and Config.Name untouched.
            const ConverterWrite w = Parse_Converter_Write(body, name_at.value(int(body.size())));
            Config.IP = w.IP;
            Config.Listen_Port = w.Listen_Port;
            Config.Baudrate = w.Baudrate;
            if (name_at.contains(int(body.size())))
                Config.Name = w.Name;
        }
        QByteArray ack_mac = Config.MAC;
        if (Fault.Ack_Other_MAC)
            ack_mac[5] = char(quint8(ack_mac.at(5)) ^ 0xFF);
        if (!Fault.No_Ack)
            Reply(s, QByteArray("<Tamam>") + ack_mac + (Fault.Ack_Without_OK ? "NO" : "OK"), from,
                  port);
        // Set after the acknowledgement was sent, so that reply still goes out; each later write
        // sets it again from the fault flag.
        FSilent = Fault.Silent_After_Write;
        return;
    }
    const QByteArray reset = Between(d, "<ResetAll>", "</ResetAll>");
    // Only the opening tag is checked, so a frame lacking the closing tag is still logged, with an
    // empty hex body.
    if (d.startsWith("<ResetAll>")) {
        Log << QStringLiteral("ResetAll ") + QString::fromLatin1(reset.toHex());
        return;
    }
    if (d.startsWith("<Zaman>")) {
        Log << QStringLiteral("Zaman ") + QString::fromLatin1(Between(d, "<Zaman>", "</Zaman>"));
        return;
    }
    if (d.startsWith("<SetIP>")) {
        Log << QStringLiteral("SetIP ") +
                   QString::fromLatin1(Between(d, "<SetIP>", "</SetIP>").toHex());
        return;
    }
    if (d.startsWith("<Yeniden_Yapilandir>")) {
        Log << QStringLiteral("Yeniden ") +
                   QString::fromLatin1(
                       Between(d, "<Yeniden_Yapilandir>", "</Yeniden_Yapilandir>").toHex());
        return;
    }
    const QByteArray a(CommonClass::kBootTokenA), b(CommonClass::kBootTokenB);
    const QByteArray c(CommonClass::kBootTokenC), dd(CommonClass::kBootTokenD);
    // A token, four bytes and a second token: the four bytes are logged as hex and boot mode
    // starts.
    if (d.size() == a.size() + 4 + b.size() && d.startsWith(a) && d.endsWith(b)) {
        Log << QStringLiteral("Boot ") + QString::fromLatin1(d.mid(a.size(), 4).toHex());
        Boot_Mode = true;
        return;
    }
    // The two other tokens back to back, with nothing between them.
    if (d == c + dd) {
        Log << QStringLiteral("Fabrika");
        return;
    }
    if (d.size() == c.size() + 4 + dd.size() && d.startsWith(c) && d.endsWith(dd)) {
        Log << QStringLiteral("BootIP ") + QString::fromLatin1(d.mid(c.size(), 4).toHex());
        return;
    }
    // Anything unrecognised is logged as "? " followed by its hex.
    Log << QStringLiteral("? ") + QString::fromLatin1(d.toHex());
}

void NetDeviceSim::Handle_Boot(QUdpSocket* s, const QByteArray& d, const QHostAddress& from,
                               quint16 port)
{
    // Request: 01, length BE, command, sectors, address BE, offset, data,
    // checksum, 02.
    if (d.size() < 17)
        return;
    // The length in bytes 1 and 2 is big-endian and must equal the datagram size, and the last
    // byte must be 0x02.
    const int len = (quint8(d.at(1)) << 8) | quint8(d.at(2));
    if (len != d.size() || quint8(d.at(len - 1)) != 0x02)
        return;
    // Data sits after the 14-byte header and before the checksum and end bytes: a 17-byte frame
    // carries one data byte.
    const QByteArray data = d.mid(14, len - 16);
    quint32 sum = 0;
    for (char ch : data)
        sum += quint8(ch);
    // The checksum is the low byte of the sum of the data bytes alone.
    if (quint8(d.at(len - 2)) != (sum & 0xFF))
        return;
    const int cmd = quint8(d.at(3));
    const quint32 address = BE32(d, 8);
    // Every frame that passed the checks is recorded, including those that get no reply.
    Commands << cmd;

    QByteArray reply_data;
    switch (cmd) {
    case 6:
        reply_data = LE(Chip_Id, 4) + LE(Boot_Version, 4) + LE(Boot_Date, 4) + LE(Boot_PCB, 4);
        break;
    case 1:
        Image.clear();
        Finished = false;
        break;
    case 7:
        MAM = At(data, 0);
        return; // no reply
    case 2: {
        // FBlocks counts block commands for the life of the simulator; once it passes
        // Boot_Quit_After, each further block is neither stored nor answered.
        if (Fault.Boot_Quit_After > 0 && ++FBlocks > Fault.Boot_Quit_After)
            return; // the device left the update half-way
        // Each 16 address units stand for 128 image bytes from 0x4000 on: address 0x4020 lands at
        // offset 256. Gaps are filled with 0xFF.
        const qint64 at = qint64(address - 0x4000) / 16 * 128;
        if (Image.size() < at + data.size())
            Image.resize(at + data.size(), char(0xFF));
        Image.replace(at, data.size(), data);
        reply_data = data;
        if (Fault.Wrong_Echo)
            reply_data[0] = char(quint8(reply_data.at(0)) ^ 0xFF);
        break;
    }
    case 4:
        Entry_Address = BE32(data, 0);
        break;
    case 5:
        Finished = true;
        break;
    default:
        break;
    }
    // The reply length covers the data plus 16 framing bytes and is written little-endian, while
    // the request used big-endian.
    const int L = int(reply_data.size()) + 16;
    QByteArray r;
    r += char(0x01);
    r += LE(quint32(L), 2);
    r += char(Fault.Wrong_Command ? cmd + 1 : cmd);
    r += d.mid(4, 2).isEmpty() ? QByteArray(2, 0)
                               : LE(quint32((quint8(d.at(4)) << 8) | quint8(d.at(5))), 2);
    // Bytes 6 and 7 of the request are echoed back with their byte order swapped.
    r += LE(quint32((quint8(d.at(6)) << 8) | quint8(d.at(7))), 2);
    r += LE(address, 4);
    r += QByteArray(2, 0);
    r += reply_data;
    quint32 rs = 0;
    for (char ch : reply_data)
        rs += quint8(ch);
    // The reply checksum is the low byte of the reply data's sum, raised by one under
    // Bad_Checksum.
    r += char((rs + (Fault.Bad_Checksum ? 1 : 0)) & 0xFF);
    r += char(0x02);
    Reply(s, r, from, port);
}

} // namespace sim
