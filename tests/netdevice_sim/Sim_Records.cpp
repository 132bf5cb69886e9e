/*
 * Builds and reads the byte records the simulated device exchanges. Tag_Reply lays out a
 * fixed-length search reply whose field offsets depend on its length; FIFO_Reply_Plain writes
 * length-prefixed items between kACP tags. Scramble_Reply and Unscramble_Write move records
 * between plain and scrambled form using Forward_Step, Reverse_Step and a 64-bit key, and
 * Parse_Converter_Write and Split_Items read fields back out of plain writes. Numbers are written
 * big-endian, and writes never grow a buffer.
 */
#include "netdevice_sim/Sim_Records.h"

#include "network_tool/Common.h"

namespace sim {

namespace {

quint8 At(const QByteArray& b, int i)
{
    // Out-of-range indexes read as 0.
    return i >= 0 && i < b.size() ? quint8(b.at(i)) : 0;
}

void Put(QByteArray& b, int at, const QByteArray& v)
{
    // Stops at the end of b, so a field longer than the room left is cut and the buffer never
    // grows.
    for (int i = 0; i < v.size() && at + i < b.size(); ++i)
        b[at + i] = v.at(i);
}

void PutN(QByteArray& b, int at, quint64 v, int width)
{
    // Big-endian over width bytes, dropping higher bits: 0x1234 at width 2 gives 12 34. Bytes past
    // the end are skipped but still shifted out, so the rest keep their places.
    for (int i = width - 1; i >= 0; --i) {
        if (at + i < b.size())
            b[at + i] = char(v & 0xFF);
        v >>= 8;
    }
}

void PutText(QByteArray& b, int at, const QString& s, int width)
{
    // Latin-1, cut to width; a shorter text leaves the rest of the field as it was, zeros in a new
    // buffer.
    Put(b, at, s.toLatin1().left(width));
}

QByteArray Num(quint64 v, int width)
{
    QByteArray out(width, 0);
    PutN(out, 0, v, width);
    return out;
}

QByteArray Item(const QByteArray& v)
{
    // A two-byte big-endian length, then the bytes: "AB" becomes 00 02 41 42.
    return Num(quint64(v.size()), 2) + v;
}

QByteArray Reversed(const QByteArray& ip)
{
    // Reverses byte order: a b c d becomes d c b a.
    QByteArray r;
    for (int i = ip.size() - 1; i >= 0; --i)
        r += ip.at(i);
    return r;
}

} // namespace

quint8 Forward_Step(quint8 B)
{
    quint8 out = 0;
    for (int i = 0; i < 8; ++i)
        if ((B >> i) & 1)
            out |= quint8(1 << CommonClass::kScramblerPermutation[size_t(i)]);
    return quint8(0xFF ^ out);
}

quint8 Reverse_Step(quint8 B)
{
    const quint8 c = quint8(0xFF ^ B);
    quint8 out = 0;
    for (int i = 0; i < 8; ++i)
        if ((c >> CommonClass::kScramblerPermutation[size_t(i)]) & 1)
            out |= quint8(1 << i);
    return out;
}

QByteArray Tag_Reply(const DeviceConfig& c, const QByteArray& Tag, int Length, bool Panel)
{
    // Starts from Length zero bytes, so fields a layout does not write stay zero.
    QByteArray b(Length, 0);
    Put(b, 0, Tag);
    Put(b, 9, c.MAC);
    Put(b, 15, c.IP);
    Put(b, 19, c.Mask);
    Put(b, 23, c.Gateway);
    Put(b, 27, c.Server_MAC);
    Put(b, 33, c.Server_IP);
    PutN(b, 37, c.Listen_Port, 2);
    PutN(b, 39, c.Server_Port, 2);
    PutN(b, 41, c.Baudrate, 4);
    b[45] = 0;
    b[46] = char(c.Data_Bits);
    b[47] = char(c.Parity);
    b[48] = char(c.Stop_Bits);
    // Length 64 is the old layout, 432 and 500 the newer ones, and 500 with Panel the panel
    // variant.
    const bool old = Length == 64;
    const bool newer = Length == 432 || Length == 500;
    const bool panel_800 = Length == 500 && Panel;
    if (!old) {
        for (int i = 0; i < 5; ++i)
            b[49 + i] = char(c.Flow[i]);
        if (panel_800) {
            // The panel variant overwrites the first flow byte and puts DNS2 over the next four.
            b[49] = 0x55;
            Put(b, 50, c.DNS2);
        }
    }
    // The protocol block follows the flow bytes, or directly the serial fields in the old layout;
    // for Length 64 it ends at byte 63.
    const int base = old ? 49 : 54;
    b[base] = char(c.Protocol);
    b[base + 1] = char(c.Mode);
    PutN(b, base + 2, 77, 2);         // idle time
    PutN(b, base + 4, 0xDEADBEEF, 4); // closing code
    b[base + 8] = 1;
    PutN(b, base + 9, 20, 2);
    PutN(b, base + 11, 64, 2);
    b[base + 13] = 0x0D;
    b[base + 14] = char(c.DHCP ? 1 : 0);
    if (Length >= 70)
        b[69] = 1;
    if (Length >= 71)
        b[70] = 1;
    // Length 426 inserts Close_Seconds at 71 and shifts the rest by two: Name lands at 408 for 424
    // and at 410 for 426.
    if (Length == 424 || Length == 426) {
        int p = 71;
        if (Length == 426) {
            PutN(b, 71, c.Close_Seconds, 2);
            p = 73;
        }
        PutN(b, p, c.Firmware_Value, 4);
        PutN(b, p + 4, c.Device_Id, 4);
        Put(b, p + 8, c.DNS1);
        PutN(b, p + 12, c.TimeOut, 4);
        b[p + 16] = char(c.Method);
        PutText(b, p + 17, c.Host, 64);
        PutText(b, p + 81, c.Script, 256);
        PutText(b, p + 337, c.Name, 16);
    }
    if (newer) {
        PutN(b, 71, c.Close_Seconds, 2);
        PutN(b, 73, c.Firmware_Value, 4);
        PutN(b, 77, c.Device_Id, 4);
        Put(b, 81, c.DNS1);
        quint32 w = c.TimeOut;
        if (panel_800)
            w = 0xC0000000u; // web request and keep-alive both on
        PutN(b, 85, w, 4);
        b[89] = char(c.Method);
        PutText(b, 90, c.Host, 64);
        PutText(b, 154, c.Script, 256);
        PutText(b, 410, c.Name, 16);
        b[426] = char(c.Model);
        b[427] = char(c.ADC_Lines);
        PutN(b, 428, c.ADC_Interval, 4);
        if (Length == 500) {
            // The panel variant moves the DST block from 432 to 440; the block is 60 bytes long,
            // so it ends at 492, or exactly at 500.
            const int p = panel_800 ? 440 : 432;
            b[p] = char(c.DST ? 1 : 0);
            b[p + 1] = char(c.DST_Begin[0]);
            b[p + 2] = char(c.DST_Begin[1]);
            PutN(b, p + 3, c.DST_Begin_Minutes, 2);
            b[p + 5] = char(c.DST_End[0]);
            b[p + 6] = char(c.DST_End[1]);
            PutN(b, p + 7, c.DST_End_Minutes, 2);
            Put(b, p + 9, c.NTP_IP);
            Put(b, p + 13, c.NTP_MAC);
            PutN(b, p + 19, c.NTP_Port, 2);
            PutN(b, p + 21, quint32(c.Zone), 4);
            PutN(b, p + 25, c.NTP_Request, 4);
            PutText(b, p + 29, c.NTP_Name, 31);
        }
    }
    return b;
}

QByteArray FIFO_Reply_Plain(const DeviceConfig& c, quint8 Type, quint32 Format)
{
    QByteArray b = "<kACP>";
    b += Item(c.MAC);
    b += Item(Num(Type, 1));
    // Other types carry only the MAC and type items, and a format below 1000 adds only the format
    // item.
    if (Type == 1) {
        b += Item(Num(Format, 4));
        if (Format >= 1000) {
            b += Item(Num(c.Model, 2));
            b += Item(c.PCB.toLatin1());
            b += Item(Num(c.Device_Id, 4));
            b += Item(c.Name.toLatin1());
            for (const QByteArray* ip : {&c.IP, &c.Mask, &c.Gateway, &c.DNS1, &c.DNS2})
                b += Item(Reversed(*ip));
            b += Item(c.Server_MAC);
            b += Item(Reversed(c.Server_IP));
            b += Item(Num(c.Server_Port, 2));
            b += Item(Num(c.Listen_Port, 2));
            b += Item(Num(c.DHCP, 1));
            b += Item(Num(1, 1)); // keep-alive
            b += Item(Num(c.TimeOut, 4));
            b += Item(c.Host.toLatin1());
            b += Item(c.Script.toLatin1());
            b += Item(Num(c.Method, 1));
            b += Item(Num(1400, 4)); // MTU
            b += Item(Num(c.Mode, 1));
            b += Item(Num(c.Protocol, 1));
            b += Item(Num(0x108, 4));       // chip type word: only the low byte counts
            b += Item(Num(412, 4));         // version
            b += Item(Num(c.Connected, 1)); // connected
            b += Item(Num(1, 1));           // firmware support
            b += Item(QByteArray::fromHex("A1A2A3A4A5A6"));
            b += Item(Reversed(QByteArray::fromHex("0A000005")));
            b += Item(Num(7000, 2));
            b += Item(Num(77, 2));
            b += Item(Num(0xDEADBEEF, 4));
            b += Item(Num(1, 1));
            b += Item(Num(0, 1));
            b += Item(Num(1, 1));
            b += Item(Num(20, 2));
            b += Item(Num(64, 2));
            b += Item(Num(0x0D, 1));
            b += Item(Num(c.Options, 4));
            b += Item(Num(c.Baudrate, 4));
            b += Item(Num(c.Sensors, 8));
            b += Item(Num(c.DST, 1));
            b += Item(Num(c.DST_Begin[0], 1));
            b += Item(Num(c.DST_Begin[1], 1));
            b += Item(Num(c.DST_Begin_Minutes, 2));
            b += Item(Num(c.DST_End[0], 1));
            b += Item(Num(c.DST_End[1], 1));
            b += Item(Num(c.DST_End_Minutes, 2));
            b += Item(c.NTP_IP);
            b += Item(c.NTP_MAC);
            b += Item(Num(c.NTP_Port, 2));
            b += Item(Num(quint32(c.Zone), 4));
            b += Item(Num(c.NTP_Request, 4));
            b += Item(c.NTP_Name.toLatin1());
        }
    }
    b += "</kACP>";
    return b;
}

// The device's side of the reply direction: the exact reverse of how the tool
// unscrambles it.
QByteArray Scramble_Reply(const QByteArray& Plain, quint64 Key, quint8 Prefix)
{
    // The key byte for position j is byte j mod 8 of Key, lowest first: j = 9 uses bits 8 to 15.
    const int n = int(Plain.size());
    QByteArray o(n, 0);
    for (int j = 0; j < n; ++j)
        o[j] = char(quint8(Plain.at(j)) ^ quint8(Key >> (8 * (j % 8))));
    QByteArray p(n, 0);
    // Each byte is XORed with the next one; the last byte is kept as it is.
    for (int j = 0; j < n; ++j)
        p[j] = char(j + 1 < n ? quint8(o.at(j)) ^ quint8(o.at(j + 1)) : quint8(o.at(j)));
    QByteArray out(n + 1, 0);
    out[0] = char(Forward_Step(Prefix));
    for (int j = 0; j < n; ++j) {
        const quint8 x = quint8(p.at(j));
        // The low nibble, XORed with Prefix's high nibble, moves up, and the inverted high nibble
        // moves down, before Forward_Step; the output is one byte longer than the input because of
        // the stepped prefix at its front.
        const quint8 hi = quint8(((x & 0x0F) ^ (Prefix >> 4)) & 0x0F);
        const quint8 lo = quint8((~x >> 4) & 0x0F);
        out[j + 1] = char(Forward_Step(quint8(hi << 4 | lo)));
    }
    return out;
}

QByteArray Unscramble_Write(const QByteArray& Scrambled, quint64 Key)
{
    // Empty input gives an empty result; one byte gives only the prefix and an empty result too.
    if (Scrambled.isEmpty())
        return {};
    const quint8 prefix = Reverse_Step(quint8(Scrambled.at(0)));
    QByteArray out;
    for (int i = 1; i < Scrambled.size(); ++i) {
        // Each byte after the prefix is stepped back, then XORed with the prefix, the fixed mask
        // and key byte (i - 1) mod 8.
        quint8 v = Reverse_Step(quint8(Scrambled.at(i)));
        v ^= prefix;
        v ^= CommonClass::kScramblerMask;
        v ^= quint8(Key >> (8 * ((i - 1) % 8)));
        out += char(v);
    }
    return out;
}

ConverterWrite Parse_Converter_Write(const QByteArray& r, int Name_Offset)
{
    // Fields sit at fixed offsets with big-endian numbers; missing bytes read as 0 through At, and
    // mid returns shorter arrays for short records.
    ConverterWrite w;
    w.MAC_Id = r.mid(0, 6);
    w.MAC = r.mid(6, 6);
    w.IP = r.mid(12, 4);
    w.Listen_Port = quint16((At(r, 28) << 8) | quint8(At(r, 29)));
    w.Baudrate = (quint32(quint8(At(r, 32))) << 24) | (quint32(quint8(At(r, 33))) << 16) |
                 (quint32(quint8(At(r, 34))) << 8) | quint8(At(r, 35));
    w.Data_Bits = At(r, 37);
    w.Parity = At(r, 38);
    w.Stop_Bits = At(r, 39);
    w.Flow = r.mid(40, 5);
    if (Name_Offset > 0 && r.size() >= Name_Offset + 16)
        w.Name = QString::fromLatin1(r.mid(Name_Offset, 16)).remove(QChar(0));
    // Only 472-byte records carry these further fields.
    if (r.size() == 472) {
        w.Close_Seconds = quint16((At(r, 62) << 8) | At(r, 63));
        w.Method = At(r, 76);
        w.ADC_Lines = At(r, 413);
        w.NTP_Request = (quint32(At(r, 437)) << 24) | (quint32(At(r, 438)) << 16) |
                        (quint32(At(r, 439)) << 8) | At(r, 440);
    }
    return w;
}

QList<QByteArray> Split_Items(const QByteArray& b, int From)
{
    QList<QByteArray> items;
    int p = From;
    // Reads a two-byte big-endian length and that many bytes, stopping once fewer than two bytes
    // remain; a length past the end yields a shorter last item.
    while (p + 2 <= b.size()) {
        const int len = (quint8(b.at(p)) << 8) | quint8(b.at(p + 1));
        items << b.mid(p + 2, len);
        p += 2 + len;
    }
    return items;
}

} // namespace sim
