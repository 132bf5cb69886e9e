/*
 * Builds firmware files as byte arrays in two layouts: the newer one has a 256-byte banner, a
 * layout word, a count and 16-byte table rows (chip, PCB, offset, size); the older one has a count
 * and 12-byte rows (chip, offset, size). Each image is the entry's data followed by a trailer
 * holding the stepped entry address, the chip and, in the newer layout, the PCB, all numbers
 * big-endian.
 */
#include "netdevice_sim/Firmware_Generator.h"

namespace sim {

namespace {

// Most significant byte first: 0x4000 gives 00 00 40 00.
QByteArray BE(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 3; i >= 0; --i) {
        b[i] = char(v & 0xFF);
        v >>= 8;
    }
    return b;
}

QByteArray Trailer(const FirmwareEntry& e, const ByteStep& step, bool with_pcb)
{
    QByteArray entry = BE(e.Entry);
    for (char& c : entry)
        c = char(step(quint8(c)));
    // A Trailer_Chip of 0xFFFFFFFF falls back to Chip.
    QByteArray t = entry + BE(e.Trailer_Chip == 0xFFFFFFFF ? e.Chip : e.Trailer_Chip);
    if (with_pcb)
        t += BE(e.PCB);
    return t;
}

} // namespace

QByteArray Build_Newer(const QList<FirmwareEntry>& Entries, const ByteStep& Step,
                       const QByteArray& Banner, quint32 Layout)
{
    // A longer banner is cut to 256 bytes, a shorter one padded with zeros.
    QByteArray head = Banner.left(256);
    head.append(QByteArray(256 - head.size(), 0));
    QByteArray table = BE(Layout) + BE(quint32(Entries.size()));
    // The first image starts after head, layout, count and table: with two entries at 256 + 8 + 32
    // = 296.
    qint64 offset = 256 + 8 + 16 * Entries.size();
    QByteArray images;
    for (const FirmwareEntry& e : Entries) {
        const QByteArray img = e.Data + Trailer(e, Step, true);
        // A Declared_Size of 0 or more only changes the size written in the table; offsets still
        // advance by the real image size.
        const quint32 size = e.Declared_Size >= 0 ? quint32(e.Declared_Size) : quint32(img.size());
        table += BE(e.Chip) + BE(e.PCB) + BE(quint32(offset)) + BE(size);
        images += img;
        offset += img.size();
    }
    return head + table + images;
}

QByteArray Build_Older(const QList<FirmwareEntry>& Entries, const ByteStep& Step)
{
    QByteArray table = BE(quint32(Entries.size()));
    // Here the first image follows the count and 12-byte rows: with two entries at 4 + 24 = 28.
    qint64 offset = 4 + 12 * Entries.size();
    QByteArray images;
    for (const FirmwareEntry& e : Entries) {
        const QByteArray img = e.Data + Trailer(e, Step, false);
        const quint32 size = e.Declared_Size >= 0 ? quint32(e.Declared_Size) : quint32(img.size());
        table += BE(e.Chip) + BE(quint32(offset)) + BE(size);
        images += img;
        offset += img.size();
    }
    return table + images;
}

} // namespace sim
