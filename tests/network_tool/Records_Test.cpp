/*
 * Checks how TDeviceList turns simulated device replies into TDeviceInfo entries, and how it packs
 * entries back into write records. The sim helpers build byte records from a sim::DeviceConfig and
 * Ekle parses them. In the other direction, Paketle output is parsed back by sim helpers, so each
 * field is compared on both sides of the wire. Further tests cover duplicate-address marking
 * through Mukerrer_MAC_Ayarla, lookup by TCihazAnahtari through Bul, and the small text and
 * conversion helpers. Tests share no state: each one builds its own list or device.
 */
#include "netdevice_sim/Sim_Records.h"
#include "network_tool/Network_Device.h"

#include <gtest/gtest.h>

namespace {
// Turns a hex string into raw bytes, two digits per byte, so "C0A8010E" gives the four address
// bytes 192, 168, 1, 14.
QByteArray IP(const char* hex)
{
    return QByteArray::fromHex(hex);
}
} // namespace

// One reply layout: the tag that asks for it, its byte length, the protocol type Ekle must infer
// from them, and which optional blocks the expected values include.
struct TagCase
{
    const char* Tag;
    int Length;
    TCommProtocolType Type;
    bool Flow; // flow-control bytes taken
    bool Web;  // host, script and name present
    bool NTP;  // time-server block present
    // Expected firmware version, 0 for the layouts below 424 bytes.
    quint32 FirmwareVersion;
};

class TagReply : public ::testing::TestWithParam<TagCase>
{
};

// Each layout's simulated reply is parsed and every field is compared with the config it was built
// from. Fields a layout is too short to carry must stay at their empty or zero defaults.
TEST_P(TagReply, FieldsComeFromTheirOffsets)
{
    const TagCase t = GetParam();
    sim::DeviceConfig c;
    c.Model = 17; // not a panel
    TDeviceList list;
    // Ekle takes the reply bytes, its expected length, the tag, whether the search adds, and the
    // port it came in on; the 67 passed here must come back as Find_Port.
    TDeviceInfo* d = list.Ekle(sim::Tag_Reply(c, t.Tag, t.Length, false), t.Length,
                               QString::fromLatin1(t.Tag), false, 67);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(d->Protocol_Type, t.Type);
    EXPECT_EQ(d->Find_Port, 67u);
    EXPECT_EQ(d->Device_MAC, c.MAC);
    // The identity copies of MAC and IP are expected to equal the reply's MAC and IP.
    EXPECT_EQ(d->Device_MAC_Id, c.MAC);
    EXPECT_EQ(d->Device_IP, c.IP);
    EXPECT_EQ(d->Device_IP_Id, c.IP);
    EXPECT_EQ(d->Subnet_Mask, c.Mask);
    EXPECT_EQ(d->Gateway_IP, c.Gateway);
    EXPECT_EQ(d->Sunucu_MAC, c.Server_MAC);
    EXPECT_EQ(d->Sunucu_IP, c.Server_IP);
    EXPECT_EQ(d->Listen_Port, c.Listen_Port);
    EXPECT_EQ(d->Sunucu_Portu, c.Server_Port);
    EXPECT_EQ(d->UART.Baudrate, qint32(c.Baudrate));
    EXPECT_EQ(d->UART.Parity, TUARTParity::prtyEven);
    // These four expectations are constants, not config fields, so they must hold for every layout
    // in the table.
    EXPECT_EQ(d->Kapanma_Durumu.Bos_Zaman, 77);
    EXPECT_EQ(d->Kapanma_Durumu.Kapanis_Kodu, 0xDEADBEEFu);
    EXPECT_EQ(d->Opsiyonlar.Miktar, 64);
    EXPECT_EQ(d->Opsiyonlar.Gonderme_Isareti, 0x0D);
    EXPECT_EQ(d->Flow_Control.RTS_Control,
              t.Flow ? TUARTRTSControl::rcRTSHandShake : TUARTRTSControl::rcRTSDisable);
    EXPECT_EQ(d->Flow_Control.CTS_Enable, t.Flow);
    // The strict-TCP flag needs at least 70 bytes and close-after-data needs 71: <GetC301> (70)
    // gets only the first, while <GetC400> (71) and longer get both.
    EXPECT_EQ(d->Kati_TCP_Kurallari, t.Length >= 70);
    EXPECT_EQ(d->TCP_Client_Veriler_Bitince_Baglantiyi_Kapat, t.Length >= 71);
    // Name, host, script and id are only expected where Web is set, which is the 424-byte layouts
    // and longer; shorter ones leave empty strings and 0.
    EXPECT_EQ(d->Cihaz_Adi, t.Web ? c.Name : QString());
    EXPECT_EQ(d->Host_Name, t.Web ? c.Host : QString());
    EXPECT_EQ(d->Script_Name, t.Web ? c.Script : QString());
    EXPECT_EQ(d->Device_Id, t.Web ? c.Device_Id : 0u);
    EXPECT_EQ(d->Firmware_Info.Version, t.FirmwareVersion);
    // CPU type 8 is expected exactly where the web block is.
    EXPECT_EQ(d->Firmware_Info.CPU_Type, t.Web ? 8 : 0);
    EXPECT_EQ(d->NTP.Server_Name, t.NTP ? c.NTP_Name : QString());
    // -3600 seconds read back as an unsigned 32-bit number: 4294967296 - 3600 = 4294963696, so no
    // sign is restored on reading.
    EXPECT_EQ(d->NTP.Regional_Time_Difference, t.NTP ? qint64(4294963696LL) : 0);
    // The end time is kept in minutes, so 240 is four hours.
    EXPECT_EQ(d->NTP.Daylight_Saving_Time.End_Time.Minutes, t.NTP ? 240 : 0);
}

// Eight layouts from 64 to 500 bytes. <GetC900> maps to cptDevice800 and is the only one with the
// time-server block; only the two longest take the flow-control bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TagReply,
    ::testing::Values(
        TagCase{"<GetConf>", 64, TCommProtocolType::cptOldDevice, false, false, false, 0},
        TagCase{"<GetC200>", 69, TCommProtocolType::cptDevice200, false, false, false, 0},
        TagCase{"<GetC301>", 70, TCommProtocolType::cptDevice301, false, false, false, 0},
        TagCase{"<GetC400>", 71, TCommProtocolType::cptDevice400, false, false, false, 0},
        TagCase{"<GetC601>", 424, TCommProtocolType::cptDevice601, false, true, false, 370},
        TagCase{"<GetC620>", 426, TCommProtocolType::cptDevice620, false, true, false, 370},
        TagCase{"<GetC701>", 432, TCommProtocolType::cptDevice701, true, true, false, 370},
        TagCase{"<GetC900>", 500, TCommProtocolType::cptDevice800, true, true, true, 370}));

// A panel model with the 500-byte layout and an adding search. The reply also fills the second
// DNS, and the serial line is expected at 8 data bits, no parity and one stop bit, with flow
// control left at its default. The non-panel test expects even parity from the same kind of
// config.
TEST(TagReplyRecord, PanelDeviceOfTheNewestTypeTakesSecondDNSAndForcedSerial)
{
    sim::DeviceConfig c;
    c.Model = 120; // a panel
    TDeviceList list;
    TDeviceInfo* d = list.Ekle(sim::Tag_Reply(c, "<GetC801>", 500, true), 500,
                               QStringLiteral("<GetC801>"), false, 5000);
    ASSERT_NE(d, nullptr);
    // The model number is carried through unchanged as a TDeviceModel.
    EXPECT_EQ(d->Device_Model, TDeviceModel(120));
    EXPECT_EQ(d->DNS_IP[1], c.DNS2);
    EXPECT_EQ(d->UART.Data_Bits, 8);
    EXPECT_EQ(d->UART.Parity, TUARTParity::prtyNone);
    EXPECT_EQ(d->UART.Stop_Bits, TUARTStopBits::stopbits1);
    EXPECT_TRUE(d->Web_Request);
    EXPECT_TRUE(d->Keep_Alive);
    // The timeout is expected to be 0 for this record.
    EXPECT_EQ(d->TimeOut, 0u);
    EXPECT_EQ(d->Flow_Control, TUARTFlowControl{});
    EXPECT_EQ(d->NTP.Server_Name, c.NTP_Name);
    EXPECT_EQ(d->NTP.Sunucu_MAC, c.NTP_MAC);
    EXPECT_EQ(d->ADC.Gonderme_Hatti, 2); // device bit 0 is Ethernet
}

// Ekle refuses a record shorter than the length it is told to expect. It matches an existing
// device by MAC according to the port it came in on and whether the search adds.
TEST(TagReplyRecord, ShortRecordGivesNoDeviceAndOtherPortIsIgnored)
{
    sim::DeviceConfig c;
    TDeviceList list;
    const QByteArray r = sim::Tag_Reply(c, "<GetC601>", 424, false);
    // Only 300 of the 424 bytes are given: the call returns nullptr and adds nothing, as the count
    // of 1 below confirms.
    EXPECT_EQ(list.Ekle(r.left(300), 424, QStringLiteral("<GetC601>"), false, 67), nullptr);
    TDeviceInfo* first = list.Ekle(r, 424, QStringLiteral("<GetC601>"), false, 67);
    // A marker that shows whether later calls overwrite the stored entry.
    first->Cihaz_Adi = QStringLiteral("kept");
    // The same device on the other port pair is the same device, unchanged.
    EXPECT_EQ(list.Ekle(r, 424, QStringLiteral("<GetC601>"), true, 5000), first);
    EXPECT_EQ(first->Cihaz_Adi, QStringLiteral("kept"));
    EXPECT_EQ(list.Count(), 1);
    // On the same pair a search that adds updates it in place, one that does
    // not records a second entry.
    EXPECT_EQ(list.Ekle(r, 424, QStringLiteral("<GetC601>"), true, 67), first);
    EXPECT_EQ(first->Cihaz_Adi, c.Name);
    // A search that does not add, on the same port, appends a second entry with the same MAC.
    EXPECT_NE(list.Ekle(r, 424, QStringLiteral("<GetC601>"), false, 67), first);
    EXPECT_EQ(list.Count(), 2);
    // After marking, both entries sharing one MAC are flagged, and the first also has No_Init_MAC
    // set.
    list.Mukerrer_MAC_Ayarla();
    EXPECT_TRUE(list.Liste(0)->Mukerrer_MAC);
    EXPECT_TRUE(list.Liste(1)->Mukerrer_MAC);
    EXPECT_TRUE(list.Liste(0)->No_Init_MAC);
}

// Configs a and b differ only in MAC and so share the default IP, while other has its own MAC and
// IP. Marking flags the shared IP on the first two entries only.
TEST(TagReplyRecord, DuplicateAddressMarksAndSortKey)
{
    sim::DeviceConfig a;
    sim::DeviceConfig b;
    b.MAC = QByteArray::fromHex("002017000001");
    sim::DeviceConfig other;
    other.MAC = QByteArray::fromHex("002017000002");
    other.IP = IP("C0A8010F");
    TDeviceList list;
    for (const auto* c : {&a, &b, &other})
        list.Ekle(sim::Tag_Reply(*c, "<GetC601>", 424, false), 424, QStringLiteral("<GetC601>"),
                  false, 67);
    list.Mukerrer_MAC_Ayarla();
    EXPECT_TRUE(list.Liste(0)->Mukerrer_IP);
    EXPECT_TRUE(list.Liste(1)->Mukerrer_IP);
    EXPECT_FALSE(list.Liste(2)->Mukerrer_IP);
    // The second entry, whose MAC was set here, is expected with No_Init_MAC false.
    EXPECT_FALSE(list.Liste(1)->No_Init_MAC);
    EXPECT_EQ(TDeviceList::IP_To_Sayi(IP("C0A8010E")), QStringLiteral("192168001014"));
}

// ---------------------------------------------------------------------------
// Converter writes
// ---------------------------------------------------------------------------

struct WriteCase
{
    TCommProtocolType Type;
    int Length;
    int Name_Offset; // where the device finds the name, 0 when none
};

class ConverterWrite : public ::testing::TestWithParam<WriteCase>
{
};

// Checks Paketle's length for each protocol type and the fields sim::Parse_Converter_Write reads
// back from it at the device's offsets.
TEST_P(ConverterWrite, LengthAndFieldsAsTheDeviceReadsThem)
{
    const WriteCase w = GetParam();
    auto d = TDeviceList::Add_Device();
    d->Protocol_Type = w.Type;
    d->Device_MAC_Id = QByteArray::fromHex("001071A1B2C3");
    d->Device_MAC = QByteArray::fromHex("002017010203");
    d->Device_IP = IP("0A000007");
    d->Listen_Port = 5000;
    d->UART.Baudrate = 230400;
    // The parsed name is expected as "Salon", so the surrounding spaces must not reach the device.
    d->Cihaz_Adi = QStringLiteral("  Salon  ");
    const QByteArray r = TDeviceList::Paketle(*d);
    EXPECT_EQ(r.size(), w.Length);
    const sim::ConverterWrite parsed = sim::Parse_Converter_Write(r, w.Name_Offset);
    EXPECT_EQ(parsed.MAC_Id, d->Device_MAC_Id);
    EXPECT_EQ(parsed.MAC, d->Device_MAC);
    EXPECT_EQ(parsed.IP, d->Device_IP);
    EXPECT_EQ(parsed.Listen_Port, 5000);
    EXPECT_EQ(parsed.Baudrate, 230400u);
    // Only types with a name slot have their name checked.
    if (w.Name_Offset > 0) {
        EXPECT_EQ(parsed.Name, QStringLiteral("Salon"));
    }
}

// Lengths are 57, 62, 411, 413 and 472 bytes. Going from cptDevice601 to cptDevice621 the record
// grows by two bytes, and the name moves with it from offset 395 to 397.
INSTANTIATE_TEST_SUITE_P(Types, ConverterWrite,
                         ::testing::Values(WriteCase{TCommProtocolType::cptOldDevice, 57, 0},
                                           WriteCase{TCommProtocolType::cptDevice200, 62, 0},
                                           WriteCase{TCommProtocolType::cptDevice601, 411, 395},
                                           WriteCase{TCommProtocolType::cptDevice621, 413, 397},
                                           WriteCase{TCommProtocolType::cptDevice801, 472, 397}));

// For cptDevice700, the daylight-saving block carries each time as an hour byte and a minute byte,
// not as a count of minutes.
TEST(ConverterWriteRecord, DaylightSavingGoesOutAsHourAndMinute)
{
    auto d = TDeviceList::Add_Device();
    d->Protocol_Type = TCommProtocolType::cptDevice700;
    d->NTP.Daylight_Saving_Time.Enabled = true;
    // The third field is given as 3 * 60 + 15 = 195 minutes.
    d->NTP.Daylight_Saving_Time.Begin_Time = {3, 4, 3 * 60 + 15};
    d->NTP.Regional_Time_Difference = -3600;
    const QByteArray r = TDeviceList::Paketle(*d);
    // 62 + 2 + 4 + 4 + 4 + 1 + 64 + 256 + 16 + 1 + 4 = 418: the daylight block.
    EXPECT_EQ(r.mid(418, 5), QByteArray::fromHex("010304030F"));
    // Skipping the 9-byte daylight block and 6 more bytes reaches the time difference: -3600 as a
    // big-endian 32-bit two's complement value is FFFFF1F0.
    EXPECT_EQ(r.mid(418 + 9 + 4 + 2, 4), QByteArray::fromHex("FFFFF1F0"));
}

// ---------------------------------------------------------------------------
// Access-device records
// ---------------------------------------------------------------------------

TEST(FIFOPackRecord, ReadsEveryFieldWithReversedAddresses)
{
    // Builds an access-device reply with every field set, then checks each one after parsing.
    sim::DeviceConfig c;
    c.Model = 30;
    // Only sensor bit 63 is set; the checks below expect it as EmergencyExit, with Fire clear.
    c.Sensors = 1ULL << 63;
    // Sets bits 0, 5 and 20 and places 300 from bit 6 on. These read back as GLCD_CS_Swap,
    // Web_Request, Card_Data_Read_Enable and Restart_Time 300, with Access_Control off.
    c.Options = 1u | (1u << 5) | (300u << 6) | (1u << 20);
    const QByteArray plain = sim::FIFO_Reply_Plain(c);
    TDeviceList list;
    // Drops 6 bytes in front and 7 at the end (6 + 7 = 13), leaving the record body this overload
    // of Ekle parses.
    TDeviceInfo* d = list.Ekle(plain.mid(6, plain.size() - 13), false, 5000);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Device_Type, TDeviceType::dtAccessDevice);
    EXPECT_EQ(d->Protocol_Type, TCommProtocolType::cptFIFOPack);
    EXPECT_EQ(d->Device_IP, c.IP);
    EXPECT_EQ(d->Subnet_Mask, c.Mask);
    EXPECT_EQ(d->DNS_IP[1], c.DNS2);
    EXPECT_EQ(d->Sunucu_IP, c.Server_IP);
    EXPECT_EQ(d->Connection_IP, IP("0A000005"));
    EXPECT_EQ(d->Device_Model, TDeviceModel(30));
    EXPECT_EQ(d->Device_PCB_Model, c.PCB);
    EXPECT_EQ(d->Cihaz_Adi, c.Name);
    EXPECT_EQ(d->Firmware_Info.CPU_Type, 8);
    EXPECT_EQ(d->Firmware_Info.Version, 412u);
    EXPECT_EQ(d->Firmware_Info.Connection, 1u);
    EXPECT_TRUE(d->Device_Options.GLCD_CS_Swap);
    EXPECT_TRUE(d->Device_Options.Web_Request);
    EXPECT_EQ(d->Device_Options.Restart_Time, 300);
    EXPECT_TRUE(d->Device_Options.Card_Data_Read_Enable);
    EXPECT_FALSE(d->Device_Options.Access_Control);
    EXPECT_TRUE(d->SensorSignals->EmergencyExit);
    EXPECT_FALSE(d->SensorSignals->Fire);
    // The same unsigned form of -3600 as in the tag replies.
    EXPECT_EQ(d->NTP.Regional_Time_Difference, 4294963696LL);
    EXPECT_EQ(d->NTP.Daylight_Saving_Time.Begin_Time.Minutes, 180);
    EXPECT_EQ(d->NTP.Server_IP, c.NTP_IP);
    EXPECT_EQ(d->Device_MAC_Id, c.MAC);
    EXPECT_EQ(d->Device_IP_Id, c.IP);
}

TEST(FIFOPackRecord, OldFormatAndUnknownTypes)
{
    sim::DeviceConfig c;
    TDeviceList list;
    // With the extra arguments 1 and 999, the record is still taken as cptFIFOPack, but Device_IP
    // stays four zero bytes.
    QByteArray plain = sim::FIFO_Reply_Plain(c, 1, 999);
    TDeviceInfo* d = list.Ekle(plain.mid(6, plain.size() - 13), false, 67);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Protocol_Type, TCommProtocolType::cptFIFOPack);
    EXPECT_EQ(d->Device_IP, QByteArray(4, 0));
    // With 2 as the extra argument, the record is refused and the count stays at 1.
    plain = sim::FIFO_Reply_Plain(c, 2);
    EXPECT_EQ(list.Ekle(plain.mid(6, plain.size() - 13), false, 67), nullptr);
    EXPECT_EQ(list.Count(), 1);
    // A record cut anywhere reads its missing items as defaults.
    plain = sim::FIFO_Reply_Plain(c);
    // Prefixes of 0, 7, 14 and so on bytes. No result is checked: each cut record only has to be
    // parsed without ending the run.
    for (int cut = 0; cut < plain.size(); cut += 7)
        list.Ekle(plain.mid(6, cut), false, 67);
}

// Paketle for an access device writes the 6-byte MAC_Id first, then the items that
// sim::Split_Items separates.
TEST(FIFOPackRecord, WriteItemsAsTheDeviceSplitsThem)
{
    auto d = TDeviceList::Add_Device();
    d->Device_Type = TDeviceType::dtAccessDevice;
    d->Device_MAC_Id = QByteArray::fromHex("001071000001");
    d->Device_MAC = QByteArray::fromHex("002017000009");
    d->Device_IP = IP("C0A8010E");
    // A 40-character name; item 3 is expected to be 29 bytes long.
    d->Cihaz_Adi = QString(40, QLatin1Char('n'));
    d->NTP.Regional_Time_Difference = -3600;
    const QByteArray r = TDeviceList::Paketle(*d);
    EXPECT_EQ(r.left(6), d->Device_MAC_Id);
    const QList<QByteArray> items = sim::Split_Items(r, 6);
    ASSERT_EQ(items.size(), 46);
    // The first item holds 1000 as a big-endian 32-bit value.
    EXPECT_EQ(items.at(0), QByteArray::fromHex("000003E8"));
    EXPECT_EQ(items.at(1), d->Device_MAC);
    EXPECT_EQ(items.at(3).size(), 29);
    EXPECT_EQ(items.at(4), d->Device_IP); // first octet first
    // -3600 again appears as FFFFF1F0, here in item 41.
    EXPECT_EQ(items.at(41), QByteArray::fromHex("FFFFF1F0"));
}

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

TEST(DeviceHelpers, VersionTexts)
{
    // Pairs of a version number and its expected text. 5 stays a single part, 0 gives an empty
    // text, and 123456 gives the same text as 1234.
    const struct
    {
        quint32 V;
        const char* Text;
    } cases[] = {{370, "3.7.0"}, {1234, "12.3.4"}, {1000, "10.0.0"},
                 {5, "5"},       {0, ""},          {123456, "12.3.4"}};
    for (const auto& c : cases)
        EXPECT_EQ(TDeviceList::GetVersion(c.V), QString::fromLatin1(c.Text)) << c.V;
}

TEST(DeviceHelpers, UTCDisplayAndZoneLookup)
{
    // 19800 seconds is 5.5 hours, which shows as UTC+05:30; zero is shown with a plus sign.
    EXPECT_EQ(TNTPRegionalInfo::ToUTCDisplay(19800), QStringLiteral("UTC+05:30"));
    EXPECT_EQ(TNTPRegionalInfo::ToUTCDisplay(-3600), QStringLiteral("UTC-01:00"));
    EXPECT_EQ(TNTPRegionalInfo::ToUTCDisplay(0), QStringLiteral("UTC+00:00"));
    TNTPRegionalInfo minus, three;
    minus.Regional_Time_Difference = -3600;
    three.Regional_Time_Difference = 10800;
    const QList<const TNTPRegionalInfo*> rows{&three, &minus};
    // The unsigned form 4294963696 still matches the row holding -3600, at index 1. 7200 matches
    // no row and gives -1.
    EXPECT_EQ(TNTPRegionalInfo::SetItemIndex(rows, 4294963696LL), 1);
    EXPECT_EQ(TNTPRegionalInfo::SetItemIndex(rows, 7200), -1);
}

TEST(DeviceHelpers, DaylightSavingDayTexts)
{
    // Valid codes 1, 32 and 64 map to texts; 0, 5, 10, 65, 70 and -1 all give an empty text.
    EXPECT_EQ(DaylightSavingDayToStr(1), QStringLiteral("İlk Pazar"));
    EXPECT_EQ(DaylightSavingDayToStr(64), QStringLiteral("Son Cumartesi"));
    EXPECT_EQ(DaylightSavingDayToStr(32), QStringLiteral("2. Çarşamba"));
    for (int bad : {0, 5, 10, 65, 70, -1})
        EXPECT_TRUE(DaylightSavingDayToStr(bad).isEmpty()) << bad;
}

TEST(DeviceHelpers, SensorWordBits)
{
    TSensorSignals s;
    // After decoding only bit 63, the object equals a fresh one with only EmergencyExit set, so
    // Decode sets no other flag.
    s.Decode(1ULL << 63);
    EXPECT_TRUE(s.EmergencyExit);
    TSensorSignals only;
    only.EmergencyExit = true;
    EXPECT_EQ(s, only);
    // Bits 10, 12 and 57 set Readers[15].Sensor1, Readers[15].Exit and Readers[0].Sensor1, leaving
    // reader 15's Sensor2 clear. This second decode also clears the EmergencyExit left by the
    // first.
    s.Decode((1ULL << 12) | (1ULL << 10) | (1ULL << 57));
    EXPECT_TRUE(s.Readers[15].Sensor1);
    EXPECT_FALSE(s.Readers[15].Sensor2);
    EXPECT_TRUE(s.Readers[15].Exit);
    EXPECT_TRUE(s.Readers[0].Sensor1);
    EXPECT_FALSE(s.EmergencyExit);
}

// Assign with false copies the name and the sensor flags but leaves MAC and MAC_Id zero, and the
// protocol ends up as cptDevice601, not the source's cptDevice801. With true the MAC is copied
// too; a nullptr source leaves the target as it was.
TEST(DeviceHelpers, AssignCopiesSettingsButNotIdentity)
{
    auto a = TDeviceList::Add_Device();
    a->Device_MAC = QByteArray::fromHex("002017000001");
    a->Device_MAC_Id = QByteArray::fromHex("001071000001");
    a->Cihaz_Adi = QStringLiteral("kaynak");
    a->Protocol_Type = TCommProtocolType::cptDevice801;
    a->SensorSignals->Fire = true;
    auto b = TDeviceList::Add_Device();
    b->Assign(a.get(), false);
    EXPECT_EQ(b->Cihaz_Adi, QStringLiteral("kaynak"));
    EXPECT_TRUE(b->SensorSignals->Fire);
    EXPECT_EQ(b->Device_MAC, QByteArray(6, 0));
    EXPECT_EQ(b->Device_MAC_Id, QByteArray(6, 0));
    EXPECT_EQ(b->Protocol_Type, TCommProtocolType::cptDevice601);
    b->Assign(a.get(), true);
    EXPECT_EQ(b->Device_MAC, a->Device_MAC);
    b->Assign(nullptr, true);
    EXPECT_EQ(b->Device_MAC, a->Device_MAC);
}

TEST(DeviceHelpers, GeneratedMACCarriesPrefixAndLowMilliseconds)
{
    QByteArray mac(6, 0);
    // The last three bytes come from the low 24 bits of the number, so 0x12345678 gives 34 56 78
    // after the fixed first three bytes.
    TDeviceInfo::MAC_Uret(mac, 0x12345678);
    EXPECT_EQ(mac, QByteArray::fromHex("002017345678"));
}

TEST(DeviceHelpers, AddressAndMACTexts)
{
    EXPECT_EQ(Bytes_To_IP_Str(IP("C0A8010E")), QStringLiteral("192.168.1.14"));
    EXPECT_EQ(Bytes_To_MAC_Str(QByteArray::fromHex("0a1b2c3d4e5f")),
              QStringLiteral("0A-1B-2C-3D-4E-5F"));
    // The first six characters become the bytes and the seventh is dropped; fewer than six give no
    // value.
    EXPECT_EQ(*Str_To_MAC_Bytes(QStringLiteral("ABCDEFG")), QByteArray("ABCDEF"));
    EXPECT_FALSE(Str_To_MAC_Bytes(QStringLiteral("ABC")).has_value());
    // The first octet becomes the most significant byte.
    EXPECT_EQ(IP_To_Int64(IP("C0A8010E")), 0xC0A8010Eu);
}

// Bul checks the key's index first and returns that entry if its MAC matches. Otherwise it returns
// the first entry with the key's MAC, and nullptr when no entry has it or the key is empty.
TEST(DeviceKey, FindsItsDeviceAgainByPlaceAndMAC)
{
    // Two devices share one MAC (a paste with the MAC makes that), a third
    // has its own.
    const QByteArray shared = QByteArray::fromHex("001071000001");
    TDeviceList list;
    for (const char* mac : {"001071000001", "001071000001", "001071000003"}) {
        auto d = TDeviceList::Add_Device();
        d->Device_MAC = QByteArray::fromHex(mac);
        list.Ekle(std::move(d));
    }
    struct Case
    {
        TCihazAnahtari Key;
        int Found; // index of the device found, -1 for none
    };
    const Case cases[] = {
        {{1, shared}, 1},                               // its place holds its MAC
        {{0, shared}, 0},                               // the other of the pair
        {{2, shared}, 0},                               // its place holds another MAC
        {{7, QByteArray::fromHex("001071000003")}, 2},  // its place is gone
        {{2, QByteArray::fromHex("001071000009")}, -1}, // its MAC is not listed
        {{0, QByteArray()}, -1},                        // no key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key.MAC.toHex().toStdString() + " at " + std::to_string(c.Key.Index));
        EXPECT_EQ(list.Bul(c.Key), c.Found < 0 ? nullptr : list.Liste(c.Found));
    }
    // An entry's own Anahtar leads Bul back to that entry, even though another entry shares its
    // MAC.
    EXPECT_EQ(list.Bul(list.Liste(1)->Anahtar()), list.Liste(1));
}
