/*
 * Reads a firmware container file and picks out the image for one chip type and, in the layout
 * marked by a banner, one board model. Select_Image checks the banner and walks the entry table of
 * the detected layout to the first matching entry. It then copies out that entry's bytes along
 * with the words stored right after them. ReadCPUBinFile wraps this with file reading and the
 * operator message.
 */
#include "network_tool/Firmware.h"

#include "network_tool/Net_Codec.h"
#include "utility/kBytes.h"

#include <QFile>

using namespace NetCodec;

namespace Firmware {

namespace {

// Folds a banner to the form in which two banners are compared: bytes of the
// device code page, blanks and control codes dropped, Turkish letters to their
// ASCII base letters, lower case.
QByteArray Fold_Banner(const QByteArray& B)
{
    QByteArray out;
    for (char ch : B) {
        quint8 c = quint8(ch);
        // Blanks and control codes are skipped anywhere, not only at the ends, so banners that
        // differ only in spacing compare equal.
        if (c <= 32)
            continue;
        switch (c) {
        case 0xD0:
        case 0xF0:
            c = 'g';
            break; // Ğ ğ
        case 0xDD:
        case 0xFD:
            c = 'i';
            break; // İ ı
        case 0xDE:
        case 0xFE:
            c = 's';
            break; // Ş ş
        case 0xDC:
        case 0xFC:
            c = 'u';
            break; // Ü ü
        case 0xD6:
        case 0xF6:
            c = 'o';
            break; // Ö ö
        case 0xC7:
        case 0xE7:
            c = 'c';
            break; // Ç ç
        default:
            if (c >= 'A' && c <= 'Z')
                c = quint8(c - 'A' + 'a');
        }
        out += char(c);
    }
    return out;
}

} // namespace

quint32 Get_UInt32(const QByteArray& B, quint32 Pos, bool Decode)
{
    QByteArray four(4, 0);
    for (int i = 0; i < 4; ++i) {
        // Bytes past the end of B stay zero. The sum is taken in 64 bits so that a Pos near the
        // top of quint32 cannot wrap.
        const qint64 p = qint64(Pos) + i;
        if (p < B.size())
            four[i] = B.at(p);
    }
    if (Decode)
        kBytes::Sifre_Coz(four);
    return quint32(Read_BE(four, 0, 4));
}

bool Has_Banner(const QByteArray& Data)
{
    return Fold_Banner(Data.left(CommonClass::kFirmwareHeaderSize)) ==
           Fold_Banner(QByteArray(CommonClass::kFirmwareBanner));
}

CommonClass::TCPUBinFile Select_Image(const QByteArray& Data, quint32 CPU_Modeli, quint32 PCB_Model)
{
    CommonClass::TCPUBinFile image;
    const bool newer = Has_Banner(Data);
    const qint64 size = Data.size();
    qint64 offset = -1;
    qint64 length = 0;
    if (newer) {
        if (Read_BE(Data, CommonClass::kFirmwareHeaderSize, 4) !=
            CommonClass::kFirmwareLayoutNumber)
            return image;
        // Newer layout: the count is at byte 260 and 16-byte entries start at 264, each holding
        // chip type, board, offset and length. The 12 taken off the length matches the three words
        // read after the image; entry 2 lies at 296.
        const quint64 n = Read_BE(Data, 260, 4);
        for (quint64 k = 0; k < n; ++k) {
            const qint64 e = 264 + 16 * qint64(k);
            if (e + 16 > size)
                break;
            if (Read_BE(Data, int(e), 4) == CPU_Modeli &&
                Read_BE(Data, int(e + 4), 4) == PCB_Model) {
                offset = qint64(Read_BE(Data, int(e + 8), 4));
                length = qint64(Read_BE(Data, int(e + 12), 4)) - 12;
                break;
            }
        }
    } else {
        // Older layout: the count is at byte 0 and 12-byte entries start at 4, each holding chip
        // type, offset and length, less 8 for two trailing words; entry 2 lies at 28. A table that
        // runs past the file end is cut short.
        const quint64 n = Read_BE(Data, 0, 4);
        for (quint64 k = 0; k < n; ++k) {
            const qint64 e = 4 + 12 * qint64(k);
            if (e + 12 > size)
                break;
            if (Read_BE(Data, int(e), 4) == CPU_Modeli) {
                offset = qint64(Read_BE(Data, int(e + 4), 4));
                length = qint64(Read_BE(Data, int(e + 8), 4)) - 8;
                break;
            }
        }
    }
    // An entry whose bytes run past the end of the file is refused as a whole:
    // half an image must never reach a device.
    if (offset < 0 || length <= 0 || offset + length > size)
        return image;
    image.FileData = Data.mid(offset, length);
    image.FileSize = quint32(length);
    // Right after the image come a scrambled entry address, a word whose low byte is the chip type
    // and, in the newer layout only, the board model. Any of these fields lying past the end reads
    // as 0.
    const qint64 t = offset + length;
    image.App_Entry_Address = Get_UInt32(Data, quint32(t), true);
    image.File_CPUType = quint8(Read_BE(Data, int(t + 4), 4) & 0xFF);
    image.File_PCBType = newer ? quint32(Read_BE(Data, int(t + 8), 4)) : 0;
    return image;
}

TReadResult ReadCPUBinFile(const QString& BinFileName, quint32 CPU_Modeli, quint32 PCB_Model)
{
    TReadResult r;
    QFile file(BinFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        r.Error = QStringLiteral("Firmware dosyası okunamadı: %1").arg(file.errorString());
        return r;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        r.Error = QStringLiteral("Firmware dosyası okunamadı: %1").arg(file.errorString());
        return r;
    }
    // Set even when no entry fits, so callers can tell an unreadable file from an empty Image.
    r.Readable = true;
    r.Image = Select_Image(data, CPU_Modeli, PCB_Model);
    return r;
}

} // namespace Firmware
