/*
 * Tests the bootloader side of the tool. It checks the chip and sector tables and board-name
 * lookups, the frame layout ToPack builds and FromPack accepts, and how device information is
 * decoded. It also checks how an image is picked from the newer (bannered) and older firmware file
 * layouts. The BootUpdate fixture then runs whole updates through TBootloder against a
 * NetDeviceSim in boot mode on loopback. Those runs cover a good update, refusals before anything
 * is erased, device faults, cancelling, stray senders and a silent device.
 */
#include "Test_Ports.h"
#include "netdevice_sim/Firmware_Generator.h"
#include "netdevice_sim/NetDevice_Sim.h"
#include "network_tool/Bootloader.h"
#include "network_tool/Firmware.h"
#include "utility/Evrensel_Sabitler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace CommonClass;

namespace {

// Byte i is (i*7 + seed) mod 256, so images with different seeds differ; for example, Pattern(3,
// 1) is 01 08 0F.
QByteArray Pattern(int n, int seed = 1)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char((i * 7 + seed) & 0xFF);
    return b;
}

// Gives the firmware generator the same per-byte step as Evrensel_Sabitler::Scramble_Byte, so its
// files are scrambled the way Firmware reads them.
sim::ByteStep Step()
{
    return [](quint8 b) { return Evrensel_Sabitler::Scramble_Byte(b); };
}

// Only the chip type is set; every other field of the image keeps its default.
TCPUBinFile Chip(quint8 type)
{
    TCPUBinFile f;
    f.File_CPUType = type;
    return f;
}

} // namespace

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

TEST(BootTables, ChipTypesFromPartNumbers)
{
    // Part numbers in runs such as 1761..1769 map to types 1..9, and 2361..2368 to 101..108. The
    // numbers just past a run (1770, 2370) and 0 give type 0, which isValidCPUType rejects.
    const struct
    {
        quint32 Id;
        quint8 Type;
    } cases[] = {{1751, 201}, {1759, 209}, {1761, 1},   {1768, 8},   {1769, 9}, {1770, 0},
                 {2101, 50},  {2109, 58},  {2361, 101}, {2368, 108}, {2370, 0}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetCPUType(c.Id), c.Type) << c.Id;
        EXPECT_EQ(isValidCPUType(c.Type), c.Type != 0) << c.Id;
    }
}

// For chip 8 the expected numbers fit 4 KB sectors below 0x10000 and 32 KB ones above it. For
// example, 0x4FFF / 0x1000 = 4, and 16 + (0x7FFFF − 0x10000) / 0x8000 = 16 + 13 = 29. A negative
// address gives 0, while an address past the flash, or chip 0, gives -1.
TEST(BootTables, SectorNumbers)
{
    const struct
    {
        quint8 Chip;
        qint64 Address;
        int Sector;
    } cases[] = {{8, 0x4000, 4},     {8, 0x4FFF, 4},     {8, 0x10000, 16},   {8, 0x7FFFF, 29},
                 {8, 0x80000, -1},   {8, -5, 0},         {8, 1LL << 32, -1}, {4, 0x1FFFF, 17},
                 {4, 0x20000, -1},   {6, 0x3FFFF, 21},   {208, 0x18000, 17}, {108, 0x8000, 8},
                 {108, 0xFFFF, 8},   {108, 0x77FFF, 21}, {108, 0x7DFFF, 27}, {108, 0x7E000, -1},
                 {104, 0x1FFFF, 10}, {104, 0x20000, -1}, {105, 0x3FFFF, 14}, {0, 0x4000, -1},
                 {9, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AddressToSectorNum(Chip(c.Chip), c.Address), c.Sector)
            << int(c.Chip) << " " << c.Address;
}

TEST(BootTables, BoardNames)
{
    // Boards 0 and 35 have no name.
    EXPECT_TRUE(Get_PCB_Model_Name(0).isEmpty());
    EXPECT_TRUE(Get_PCB_Model_Name(35).isEmpty());
    EXPECT_FALSE(Get_PCB_Model_Name(7).isEmpty());
    // The name lookup ignores case and leading spaces.
    EXPECT_EQ(int(Get_PCB_Model(QStringLiteral("  ") + Get_PCB_Model_Name(7).toLower())), 7);
    EXPECT_EQ(Get_PCB_Model(QStringLiteral("yok")), TBootPCBModel::pcbNone);
    // Get_Product_Code finds the board name after the "<!--BOOT_PCB_MODEL--" marker inside larger
    // text.
    EXPECT_EQ(int(Get_Product_Code(QStringLiteral("#define X <!--BOOT_PCB_MODEL--") +
                                   Get_PCB_Model_Name(3) + QStringLiteral("-->"))),
              3);
    EXPECT_EQ(Get_Product_Code(QStringLiteral("define X")), TBootPCBModel::pcbNone);
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

TEST(BootFrames, BlocksOfATwoHundredByteImage)
{
    // No connection is needed, because only frames are built here.
    TBootloder boot(nullptr, QStringLiteral("127.0.0.1"), QString());
    boot.CPU_File = Chip(8);
    // The second 128-byte block of a 200-byte image holds bytes 128..199 (72 bytes) plus 56 bytes
    // of 0xFF padding.
    QByteArray second = Pattern(200).mid(128);
    second.append(QByteArray(56, char(0xFF)));
    const QByteArray f = boot.ToPack(2, 0x4010, second);
    // 144 = 14 header bytes + 128 data + 1 checksum + 1 end byte. The header reads: start 01,
    // length 0090, command 02, sectors 0004 and 0004, address 00004010, and offset 0010 (0x4010 −
    // 0x4000).
    ASSERT_EQ(f.size(), 144);
    EXPECT_EQ(f.left(14), QByteArray::fromHex("0100900200040004000040100010"));
    quint32 sum = 0;
    for (char c : second)
        sum += quint8(c);
    // The checksum byte is the low 8 bits of the sum of the data bytes.
    EXPECT_EQ(quint8(f.at(142)), sum & 0xFF);
    EXPECT_EQ(quint8(f.at(143)), 0x02);
    // Before an image is chosen every frame carries sector FF FF.
    boot.CPU_File = TCPUBinFile{};
    EXPECT_EQ(boot.ToPack(6, 0, QByteArray(128, char(0xFF))).mid(4, 4),
              QByteArray::fromHex("FFFFFFFF"));
    // The offset field keeps the sign of the difference.
    EXPECT_EQ(boot.ToPack(7, 0, QByteArray(1, 3)).mid(12, 2), QByteArray::fromHex("0000"));
    EXPECT_EQ(boot.ToPack(7, 0x3F00, QByteArray(1, 3)).mid(12, 2), QByteArray::fromHex("0000"));
    EXPECT_EQ(boot.ToPack(7, 0x3FFF, QByteArray(1, 3)).mid(12, 2), QByteArray::fromHex("FFFF"));
    // One data byte gives 14 + 1 + 1 + 1 = 17.
    EXPECT_EQ(boot.ToPack(7, 0, QByteArray(1, 3)).size(), 17);
}

TEST(BootFrames, ReplyDecoding)
{
    CommonClass::TIAPData iap;
    // 16 bytes: no data, no checksum test.
    EXPECT_TRUE(TBootloder::FromPack(iap, QByteArray::fromHex("011000010400050000400000AAAA9902")));
    EXPECT_EQ(iap.Command, 1);
    EXPECT_EQ(iap.StartSecNum, 4);
    EXPECT_EQ(iap.EndSecNum, 5);
    EXPECT_EQ(iap.Address, 0x4000);
    EXPECT_EQ(iap.DataSize, 0);
    // The length 0x12 (18) leaves 2 data bytes, 0A 0B, and the checksum 0x15 is 0x0A + 0x0B.
    const QByteArray good = QByteArray::fromHex("01120002000000001040000000000A0B1502");
    EXPECT_TRUE(TBootloder::FromPack(iap, good));
    EXPECT_EQ(iap.Data, QByteArray::fromHex("0A0B"));
    const struct
    {
        const char* Hex;
        const char* Why;
    } bad[] = {{"01120002000000001040000000000A0B1602", "checksum"},
               {"01130002000000001040000000000A0B1502", "length past the datagram"},
               {"02120002000000001040000000000A0B1502", "first byte"},
               {"01120002000000001040000000000A0B1503", "last byte"},
               {"010F000200000000104000000000AA", "short"},
               {"01050002000000001040000000000A0B1502", "length below 16"}};
    // Each bad frame differs from the good one in a single field: the checksum (0x16), the length
    // (19 for an 18-byte datagram), the start byte, the end byte, the whole frame cut to 15 bytes,
    // or a length of 5.
    for (const auto& b : bad)
        EXPECT_FALSE(TBootloder::FromPack(iap, QByteArray::fromHex(b.Hex))) << b.Why;
    // A datagram longer than its length field is read up to the field.
    EXPECT_TRUE(TBootloder::FromPack(iap, good + "trailing"));
}

TEST(BootFrames, DeviceInformationWithinTheReplyData)
{
    // Writes v as 4 little-endian bytes, the order Decode_Device_Info reads.
    const auto le = [](quint32 v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
        return b;
    };
    TBootDeviceInfo info;
    // The fields are the part number, the version, the date as decimal yyyymmdd, and the board.
    // Version 0x0123 is shown one nibble per part as "1.2.3".
    TBootloder::Decode_Device_Info(le(1768) + le(0x0123) + le(20210315) + le(7), info);
    EXPECT_EQ(info.CPU_Type, 8);
    EXPECT_EQ(info.CPU_Name, QStringLiteral("1768"));
    EXPECT_EQ(info.VersionStr, QStringLiteral("1.2.3"));
    EXPECT_EQ(info.Boot_Time, 0u); // below 2.0.0 no date is read
    TBootloder::Decode_Device_Info(le(1768) + le(0x0310) + le(20210315) + le(7), info);
    // 20210315 is shown as day/month/year.
    EXPECT_EQ(info.Boot_TimeStr, QStringLiteral("15/03/2021"));
    EXPECT_EQ(info.PCB_Model, 7);
    // Version 2.1.0 would allow a date, but the date field is absent, so both date values stay
    // empty.
    TBootloder::Decode_Device_Info(le(1768) + le(0x0210), info);
    EXPECT_EQ(info.Boot_Time, 0u);
    EXPECT_TRUE(info.Boot_TimeStr.isEmpty());
    TBootloder::Decode_Device_Info(le(1768), info);
    // With only the part number, Version reads 256 = 0x0100.
    EXPECT_EQ(info.Version, 256u);
    // A field the device sent only in part reads as zero, never past the data.
    TBootloder::Decode_Device_Info(le(1768) + QByteArray::fromHex("10"), info);
    EXPECT_EQ(info.Version, 0u);
    TBootloder::Decode_Device_Info(le(1768) + le(0x0310) + QByteArray::fromHex("0102"), info);
    EXPECT_EQ(info.Boot_Time, 0u);
    EXPECT_EQ(info.Version, 0x0310u);
}

// ---------------------------------------------------------------------------
// Firmware files
// ---------------------------------------------------------------------------

TEST(FirmwareFile, NewerLayoutMatchesChipAndBoard)
{
    const QList<sim::FirmwareEntry> entries = {{8, 3, Pattern(300, 1), 0x4001},
                                               {8, 7, Pattern(200, 2), 0x4002},
                                               {9, 7, Pattern(100, 3), 0x4003}};
    const QByteArray file =
        sim::Build_Newer(entries, Step(), QByteArray("  tunestra  firmware paket\xDD "));
    // The banner given here is not kFirmwareBanner, yet Has_Banner still accepts the file.
    ASSERT_TRUE(Firmware::Has_Banner(file));
    // Both chip and board must match, so the second entry wins over the first chip-8 entry (board
    // 3).
    TCPUBinFile image = Firmware::Select_Image(file, 8, 7);
    EXPECT_EQ(image.FileData, Pattern(200, 2));
    EXPECT_EQ(image.FileSize, 200u);
    EXPECT_EQ(image.App_Entry_Address, 0x4002u);
    EXPECT_EQ(image.File_CPUType, 8);
    EXPECT_EQ(image.File_PCBType, 7u);
    // The right chip on another board is not taken, even as the only one.
    EXPECT_TRUE(Firmware::Select_Image(file, 9, 3).FileData.isEmpty());
    EXPECT_TRUE(
        Firmware::Select_Image(sim::Build_Newer(entries, Step(), kFirmwareBanner, 513), 8, 7)
            .FileData.isEmpty());
}

TEST(FirmwareFile, OlderLayoutTakesTheFirstEntryOfTheChip)
{
    sim::FirmwareEntry a{8, 0, Pattern(150, 4), 0x4004};
    a.Trailer_Chip = 0x108;
    const QByteArray file = sim::Build_Older({a, {8, 0, Pattern(150, 5), 0x4005}}, Step());
    EXPECT_FALSE(Firmware::Has_Banner(file));
    // The older layout carries no board, so board 99 is ignored and the first chip-8 entry (seed
    // 4) is taken over the second.
    const TCPUBinFile image = Firmware::Select_Image(file, 8, 99);
    EXPECT_EQ(image.FileData, Pattern(150, 4));
    EXPECT_EQ(image.File_CPUType, 8); // only the low byte counts
    EXPECT_EQ(image.File_PCBType, 0u);
    EXPECT_EQ(image.App_Entry_Address, 0x4004u);
    EXPECT_TRUE(Firmware::Select_Image(file, 9, 0).FileData.isEmpty());
    // A file with an empty entry table gives no image.
    EXPECT_TRUE(Firmware::Select_Image(sim::Build_Older({}, Step()), 8, 0).FileData.isEmpty());
}

TEST(FirmwareFile, EntriesThatRunPastTheFileOrHoldNoBytesGiveNoImage)
{
    sim::FirmwareEntry big{8, 0, Pattern(100), 0x4000};
    // The declared 5000 bytes run past the 100 bytes really present, so no image is returned.
    big.Declared_Size = 5000;
    EXPECT_TRUE(Firmware::Select_Image(sim::Build_Older({big}, Step()), 8, 0).FileData.isEmpty());
    sim::FirmwareEntry tiny{8, 7, QByteArray(), 0x4000};
    EXPECT_TRUE(Firmware::Select_Image(sim::Build_Newer({tiny}, Step(), kFirmwareBanner), 8, 7)
                    .FileData.isEmpty());
    // A table that claims more entries than the file holds stops at its end.
    QByteArray lying = sim::Build_Older({{8, 0, Pattern(20), 0x4000}}, Step());
    // Byte 3 is raised to 0x7F so the table claims more entries than the single one written. The
    // real entry is still found, and a search for chip 9 ends at the end of the file.
    lying[3] = char(0x7F);
    EXPECT_EQ(Firmware::Select_Image(lying, 8, 0).FileData, Pattern(20));
    EXPECT_TRUE(Firmware::Select_Image(lying, 9, 0).FileData.isEmpty());
}

TEST(FirmwareFile, UnreadableFileIsAClearError)
{
    QTemporaryDir dir;
    // A missing file yields Readable false and an error text instead of throwing.
    const Firmware::TReadResult r =
        Firmware::ReadCPUBinFile(dir.filePath(QStringLiteral("yok.bin")), 8, 0);
    EXPECT_FALSE(r.Readable);
    EXPECT_FALSE(r.Error.isEmpty());
}

// ---------------------------------------------------------------------------
// Updates against the test device on loopback
// ---------------------------------------------------------------------------

class BootUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device listens on Port + 1 and the tool uses Port itself (see Boot); 0 means no free
        // pair was found.
        Port = Free_Port_Pair();
        ASSERT_NE(Port, 0);
        Device = std::make_unique<sim::NetDeviceSim>(QList<quint16>{quint16(Port + 1)},
                                                     QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(Device->Is_Listening());
        // Makes the device answer bootloader frames.
        Device->Boot_Mode = true;
        Connection = std::make_unique<TBootConnection>(nullptr, QString(), 0);
    }

    QString Write_File(const QByteArray& bytes)
    {
        const QString path = Dir.filePath(QStringLiteral("image.binfirmware"));
        QFile f(path);
        // WriteOnly truncates, so each write in a loop replaces the previous file at the same
        // path.
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    std::unique_ptr<TBootloder> Boot(const QString& file)
    {
        auto b = std::make_unique<TBootloder>(Connection.get(), QStringLiteral("127.0.0.1"), file,
                                              nullptr, quint16(Port + 1), Port);
        // Short waits and three tries keep the failing cases quick while still allowing one or two
        // lost replies.
        b->Info_Wait_Ms = 300;
        b->Info_Tries = 3;
        b->Command_Wait_Ms = 300;
        b->Command_Tries = 3;
        // Messages are collected instead of shown, so tests can check their codes and texts.
        b->Dlg_ShowMessage = [this](int code, const QString& msg) {
            Messages << qMakePair(code, msg);
        };
        return b;
    }

    quint16 Port = 0;
    QTemporaryDir Dir;
    std::unique_ptr<sim::NetDeviceSim> Device;
    std::unique_ptr<TBootConnection> Connection;
    QList<QPair<int, QString>> Messages;
};

TEST_F(BootUpdate, GeneratedImageArrivesByteForByte)
{
    const QByteArray image = Pattern(1000, 9);
    const QString file = Write_File(sim::Build_Newer(
        {{8, 3, Pattern(64), 0x1111}, {8, 7, image, 0x4C1D}, {9, 7, Pattern(64), 0x2222}}, Step(),
        kFirmwareBanner));
    auto boot = Boot(file);
    QList<double> progress;
    TBootDeviceInfo seen;
    ASSERT_TRUE(boot->Start([&](const TBootDeviceInfo& i) { seen = i; },
                            [&](double p, quint8 status, const TIAPData&, bool&) {
                                EXPECT_EQ(status, 0);
                                progress << p;
                            },
                            3))
        << (Messages.isEmpty() ? QString() : Messages.last().second).toStdString();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(seen.CPU_Type, 8);
    EXPECT_EQ(seen.VersionStr, QStringLiteral("3.1.0"));
    EXPECT_EQ(Device->Image.left(image.size()), image);
    // 1000 bytes need ceil(1000 / 128) = 8 blocks, so 1024 bytes are written, the last 24 of them
    // 0xFF; the same 8 blocks give the 8 progress reports.
    EXPECT_EQ(Device->Image.mid(image.size()), QByteArray(1024 - 1000, char(0xFF)));
    EXPECT_EQ(Device->Entry_Address, 0x4C1Du);
    EXPECT_TRUE(Device->Finished);
    EXPECT_EQ(Device->MAM, 3);
    EXPECT_DOUBLE_EQ(progress.last(), 100.0);
    EXPECT_EQ(progress.size(), 8);
    // The exchange starts with command 6, then 1, and ends with 5.
    EXPECT_EQ(Device->Commands.first(), 6);
    EXPECT_EQ(Device->Commands.at(1), 1);
    EXPECT_EQ(Device->Commands.last(), 5);
}

TEST_F(BootUpdate, ProgressOfATwoHundredByteImage)
{
    // Board 0 and version 1.0.0 match the older file, which carries no board.
    const QString file = Write_File(sim::Build_Older({{8, 0, Pattern(200), 0x4000}}, Step()));
    Device->Boot_PCB = 0;
    Device->Boot_Version = 0x0100;
    auto boot = Boot(file);
    QList<int> progress;
    ASSERT_TRUE(boot->Start(
        {}, [&](double p, quint8, const TIAPData&, bool&) { progress << int(p); }, 0));
    // 200 bytes take two blocks: 128 / 200 = 64 %, then 100 %.
    EXPECT_EQ(progress, (QList<int>{64, 100}));
    EXPECT_EQ(Device->Image.left(200), Pattern(200));
    // With MAM 0, command 7 is never sent.
    EXPECT_FALSE(Device->Commands.contains(7)); // MAM 0 sends nothing
}

TEST_F(BootUpdate, NoFittingImageStopsBeforeAnythingIsErased)
{
    const struct
    {
        QByteArray File;
        const char* Why;
    } cases[] = {
        {sim::Build_Newer({{8, 3, Pattern(300), 0x4000}}, Step(), kFirmwareBanner), "other board"},
        {sim::Build_Newer({{8, 7, QByteArray(), 0x4000}}, Step(), kFirmwareBanner), "no data"},
        {sim::Build_Newer({{8, 7, Pattern(300), 0x4000, 9}}, Step(), kFirmwareBanner),
         "trailer names another chip"},
        {sim::Build_Newer({{8, 7, Pattern(300), 0x4000, 0xFFFFFFFF, 5000}}, Step(),
                          kFirmwareBanner),
         "fewer bytes than its size"},
    };
    // Messages and the device's command list are cleared so each case is judged alone.
    for (const auto& c : cases) {
        Messages.clear();
        Device->Commands.clear();
        auto boot = Boot(Write_File(c.File));
        EXPECT_FALSE(boot->Start({}, {}, 0)) << c.Why;
        ASSERT_EQ(Messages.size(), 1) << c.Why;
        EXPECT_EQ(Messages.first().first, -2) << c.Why;
        EXPECT_EQ(Messages.first().second,
                  QStringLiteral("Bu cihaz için uygun güncelleme bulunamadı!"))
            << c.Why;
        // Only the information command 6 reached the device, so nothing was erased or written.
        EXPECT_EQ(Device->Commands, QList<int>{6}) << c.Why;
    }
}

TEST_F(BootUpdate, UnknownChipIsRefused)
{
    // Per the table test, 1770 maps to chip type 0.
    Device->Chip_Id = 1770; // type 0
    auto boot = Boot(Write_File(sim::Build_Older({{0, 0, Pattern(300), 0x4000}}, Step())));
    EXPECT_FALSE(boot->Start({}, {}, 0));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages.first().second,
              QStringLiteral("Bu cihaz için uygun güncelleme bulunamadı!"));
    EXPECT_FALSE(Device->Commands.contains(1));
}

TEST_F(BootUpdate, UnreadableFileIsReportedNotThrown)
{
    // A missing file gives code 4007, and command 1 is never sent.
    auto boot = Boot(Dir.filePath(QStringLiteral("missing.bin")));
    EXPECT_FALSE(boot->Start({}, {}, 0));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages.first().first, 4007);
    EXPECT_FALSE(Device->Commands.contains(1));
}

TEST_F(BootUpdate, FaultsOfTheDevice)
{
    const QString file =
        Write_File(sim::Build_Newer({{8, 7, Pattern(300), 0x4000}}, Step(), kFirmwareBanner));
    const struct
    {
        sim::Faults Fault;
        int Code;
        const char* Why;
    } cases[] = {
        {{.Drop_First = 2}, 0, "lost replies are sent again"},
        {{.Bad_Checksum = true}, 4000, "no valid information reply"},
        {{.Wrong_Command = true}, 4000, "reply names another command"},
        {{.Wrong_Echo = true}, 4006, "echo differs from the block"},
    };
    for (const auto& c : cases) {
        Messages.clear();
        Device->Fault = c.Fault;
        Device->Image.clear();
        auto boot = Boot(file);
        const bool ok = boot->Start({}, {}, 0);
        EXPECT_EQ(ok, c.Code == 0) << c.Why;
        if (c.Code == 0) {
            EXPECT_EQ(Device->Image.left(300), Pattern(300)) << c.Why;
        } else {
            ASSERT_EQ(Messages.size(), 1) << c.Why;
            EXPECT_EQ(Messages.first().first, c.Code) << c.Why;
        }
        // A fresh device on the same port replaces the used one for the next case, so a fault does
        // not carry over.
        Device = std::make_unique<sim::NetDeviceSim>(QList<quint16>{quint16(Port + 1)},
                                                     QHostAddress(QHostAddress::LocalHost));
        Device->Boot_Mode = true;
    }
}

TEST_F(BootUpdate, CancelFromProgressAndBetweenExchanges)
{
    const QString file =
        Write_File(sim::Build_Newer({{8, 7, Pattern(1000), 0x4000}}, Step(), kFirmwareBanner));
    auto boot = Boot(file);
    int reports = 0;
    EXPECT_FALSE(boot->Start(
        {},
        [&](double, quint8, const TIAPData&, bool& stop) {
            // Setting stop on the second report cancels the update: Start returns false, the last
            // message is -2, and the device never finishes.
            if (++reports == 2)
                stop = true;
        },
        0));
    EXPECT_EQ(reports, 2);
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages.last(), qMakePair(-2, QStringLiteral("Yükleme iptal edildi!")));
    EXPECT_FALSE(Device->Finished);

    // A cancel set before the next exchange is not lost by it.
    auto second = Boot(file);
    // A cancel set before SendData makes it return kStopped at once. The address stays at 0x4000
    // and the device receives no command.
    second->Stopped = true;
    QByteArray block;
    qint64 address = 0x4000;
    TIAPData iap;
    const int before = int(Device->Commands.size());
    EXPECT_EQ(second->SendData(2, block, address, iap, 3, 300), TBootloder::kStopped);
    EXPECT_EQ(address, 0x4000);
    EXPECT_EQ(int(Device->Commands.size()), before);
}

TEST_F(BootUpdate, RepliesFromOtherSendersAreIgnored)
{
    // Another host keeps answering on the tool's port; only the device counts.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    Device->Fault.Delay_Ms = 50;
    auto boot = Boot(QString());
    QTimer noise;
    QObject::connect(&noise, &QTimer::timeout, [&] {
        stranger.writeDatagram(QByteArray::fromHex("011000060000000000000000000000"
                                                   "02"),
                               QHostAddress::LocalHost, Connection->Local_Port());
    });
    noise.start(5);
    TBootDeviceInfo info;
    ASSERT_TRUE(boot->GetDeviceInfo({}, info));
    EXPECT_EQ(info.CPU_Type, 8);
    EXPECT_EQ(info.PCB_Model, 7);
}

TEST_F(BootUpdate, SilentDeviceFailsTheInformationRead)
{
    // With no device listening, the information read fails after 2 tries of 50 ms.
    Device.reset();
    auto boot = Boot(QString());
    boot->Info_Tries = 2;
    boot->Info_Wait_Ms = 50;
    TBootDeviceInfo info;
    EXPECT_FALSE(boot->GetDeviceInfo({}, info));
    EXPECT_FALSE(boot->Start({}, {}, 0));
    // Start fails the same way and reports code 4000 with this text.
    EXPECT_EQ(Messages.last(), qMakePair(4000, QStringLiteral("Cihaz ile bağlantı kurulamadı!")));
}
