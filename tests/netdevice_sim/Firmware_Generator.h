#pragma once

// Writes firmware files in both layouts for the tests.

#include <QByteArray>
#include <QList>
#include <functional>

namespace sim {

struct FirmwareEntry
{
    quint32 Chip = 8;
    quint32 PCB = 0;
    QByteArray Data;
    quint32 Entry = 0x4000;
    quint32 Trailer_Chip = 0xFFFFFFFF; // default: Chip
    qint64 Declared_Size = -1;         // default: the real size with its trailer
};

// Step that scrambles one byte of the stored entry address.
using ByteStep = std::function<quint8(quint8)>;

QByteArray Build_Newer(const QList<FirmwareEntry>& Entries, const ByteStep& Step,
                       const QByteArray& Banner, quint32 Layout = 512);
QByteArray Build_Older(const QList<FirmwareEntry>& Entries, const ByteStep& Step);

} // namespace sim
