#pragma once

// Firmware files: a container of images for several chip types and, in the
// newer layout, several board models.

#include "network_tool/Common.h"

#include <QString>

namespace Firmware {

struct TReadResult
{
    bool Readable = false;          // the file could be opened and read
    QString Error;                  // why not, for the operator
    CommonClass::TCPUBinFile Image; // empty when no entry fits
};

// True when the first bytes of Data carry the banner of the newer layout.
bool Has_Banner(const QByteArray& Data);
// The image for this chip type and board; the empty image when none fits or
// when the entry's bytes run past the end of the data.
CommonClass::TCPUBinFile Select_Image(const QByteArray& Data, quint32 CPU_Modeli,
                                      quint32 PCB_Model);
TReadResult ReadCPUBinFile(const QString& BinFileName, quint32 CPU_Modeli, quint32 PCB_Model);

// Reverse per-byte step of the stored-text scrambler over the 4 bytes at Pos,
// read big-endian when Decode, plain big-endian otherwise.
quint32 Get_UInt32(const QByteArray& B, quint32 Pos, bool Decode);

} // namespace Firmware
