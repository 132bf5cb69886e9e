#pragma once

// The values the devices and this tool must agree on, chosen once and kept here
// only. The test devices under tests/ take them from this header as well, so a
// change here is a change of what every device speaks.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace CommonClass {

// ---------------------------------------------------------------------------
// Chosen constants
// ---------------------------------------------------------------------------

// Bit permutation of the configuration-record scrambler: bit i of a byte moves
// to bit kScramblerPermutation[i]. The forward step permutes, then complements.
inline constexpr std::array<std::uint8_t, 8> kScramblerPermutation = {5, 2, 7, 0, 3, 6, 1, 4};
// Second mask of the write direction (the device strips it before it unscrambles).
inline constexpr std::uint8_t kScramblerMask = 0xA7;

// Tags around a scrambled configuration write to an access device; sent as the
// ASCII bytes of these texts exactly as they stand.
inline constexpr char kFIFOPackHeadTag[] = "7E3A91C4D2B5";     // 12 characters
inline constexpr char kFIFOPackTailTag[] = "D05B8E27F1A46C39"; // 16 characters
// Tags inside a deciphered access-device reply.
inline constexpr char kFIFOPackReplyStart[] = "<kACP>";
inline constexpr char kFIFOPackReplyEnd[] = "</kACP>";

// Boot-mode tokens the device firmware listens for on the search ports.
// Enter boot mode: A + 4 address bytes + B. Write address: C + 4 bytes + D.
// Factory settings: C + D.
inline constexpr char kBootTokenA[] = "B007E47E2A5C9D1F3E6B8A0C4D2F1E3A5B7C9D";   // 38
inline constexpr char kBootTokenB[] = "E1D2C3B4A5968778695A4B3C2D1E0F1A2B3C4D5E"; // 40
inline constexpr char kBootTokenC[] = "5E7A1C9B3D5F7A1C3E5B7D9F1A3C5E7B9D";       // 34
inline constexpr char kBootTokenD[] = "A2C4E6F8B1D3F5A7C9E2B4D6F8A1C3E5B7D9";     // 36
static_assert(sizeof(kFIFOPackHeadTag) == 13 && sizeof(kFIFOPackTailTag) == 17);
static_assert(sizeof(kBootTokenA) == 39 && sizeof(kBootTokenB) == 41);
static_assert(sizeof(kBootTokenC) == 35 && sizeof(kBootTokenD) == 37);

// Banner at the start of a firmware file of the newer layout. Compared without
// blanks, Turkish letters folded to ASCII and in lower case, so a banner padded
// with blanks or written in another case is still recognised.
inline constexpr char kFirmwareBanner[] = "TUNESTRA FIRMWARE PAKETI";
inline constexpr std::uint32_t kFirmwareLayoutNumber = 512;
inline constexpr int kFirmwareHeaderSize = 256;

// Default of the service-mode code setting; the tool keeps the operator's value
// in its settings and falls back to this one.
inline constexpr char kServiceCodeDefault[] = "7391";

// Port pairs (PC port, device port) of the discovery protocol.
inline constexpr quint16 kFirstLocalPort = 67;
inline constexpr quint16 kFirstDevicePort = 68;
inline constexpr quint16 kSecondLocalPort = 5000;
inline constexpr quint16 kSecondDevicePort = 5001;

// Ports of the bootloader: every request and reply of an update goes between
// the PC's 67 and the device's 68, whichever pair the searches left current.
inline constexpr quint16 kBootLocalPort = 67;
inline constexpr quint16 kBootDevicePort = 68;

// Prefix of a MAC the tool generates, and of a MAC the factory never replaced.
inline constexpr std::array<std::uint8_t, 3> kGeneratedMACPrefix = {0x00, 0x20, 0x17};
inline constexpr std::array<std::uint8_t, 3> kUninitialisedMACPrefix = {0x00, 0x10, 0x71};

// ---------------------------------------------------------------------------
// Bootloader records and tables
// ---------------------------------------------------------------------------

enum class TBootPCBModel : std::uint8_t
{
    pcbNone = 0,
    pcbLast = 35
};
inline constexpr int kBootPCBModelCount = 36;

struct TBootDeviceInfo
{
    quint32 Device_Id = 0;
    quint8 CPU_Type = 0;
    quint32 Version = 0;
    quint32 Boot_Time = 0;
    quint8 PCB_Model = 0; // TBootPCBModel ordinal as the device reports it
    QString CPU_Name;
    QString VersionStr;
    QString Boot_TimeStr;
};

struct TIAPData
{
    int Command = 0;
    int StartSecNum = 0;
    int EndSecNum = 0;
    qint64 Address = 0;
    QByteArray Data;
    int DataSize = 0;
};

struct TCPUBinFile
{
    quint8 File_CPUType = 0;
    quint32 File_PCBType = 0;
    quint32 App_Entry_Address = 0;
    quint32 FileSize = 0;
    QByteArray FileData;
};

// Flash sector holding Address for the chip type of CPU_File; -1 when none.
int AddressToSectorNum(const TCPUBinFile& CPU_File, qint64 Address);
// Chip type from the decimal part number the bootloader reports; 0 when unknown.
quint8 GetCPUType(quint32 Id);
bool isValidCPUType(quint32 Type);

QString Get_PCB_Model_Name(int Ordinal);
TBootPCBModel Get_PCB_Model(const QString& PCB_Model);
TBootPCBModel Get_Product_Code(const QString& DefineStr);

struct TProductInfo
{
    TBootPCBModel PCB_Model = TBootPCBModel::pcbNone;
    QString Product_Name;
    QString Target_File_Name;
};
// Reads a product definition file; std::nullopt when it cannot be read.
std::optional<TProductInfo> Get_Product_Name(const QString& PCBModelFile);

} // namespace CommonClass
