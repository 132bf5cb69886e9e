/*
 * Tests the device frame protocol end to end. Frames built by TAHaberlesme::Paket_Hazirla are
 * compared byte for byte with fixed vectors and read back by the simulated device's parser, and
 * the checksum is checked against a plain byte sum. The TAkis receive-buffer helpers are tested on
 * both QByteArray and TKvnMemoryStream: finding the start code, dropping leading junk, reading the
 * length field, judging completeness and trimming consumed bytes. The rest covers telling a serial
 * source from a TCP one, the baud-rate table, normalising serial port names and mapping them to
 * device paths, and the texts of EComPort errors.
 */
#include "device/CPort.h"
#include "device/CommCore.h"
#include "device_sim/TestDevice.h"
#include "support/Hex.h"
#include "utility/KvnMemoryStream.h"

#include <gtest/gtest.h>

namespace {

// One vector. data and frame are spaced hex strings decoded by hex(), and device may exceed 16
// bits to show truncation.
struct FrameCase
{
    quint32 device;
    quint8 command;
    const char* data;
    const char* frame;
};

class FrameVectors : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameVectors, BuildsTheExactBytes)
{
    const FrameCase c = GetParam();
    const QByteArray frame = TAHaberlesme::Paket_Hazirla(c.device, c.command, hex(c.data));
    EXPECT_EQ(frame.toHex(' ').toStdString(), hex(c.frame).toHex(' ').toStdString());

    // The device's own parser reads back what was meant.
    QByteArray buffer = frame;
    const auto parsed = test_device::takeFrame(buffer);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->checksumOk);
    EXPECT_EQ(parsed->command, c.command);
    EXPECT_EQ(parsed->deviceNumber, quint16(c.device & 0xFFFF));
    EXPECT_EQ(parsed->data, hex(c.data));
    EXPECT_EQ(parsed->reserved, 0);
}

// Each frame is the start code, a four-byte big-endian total length, four device bytes, the
// command, the data and a checksum byte; in the first vector 05+13+0C+01+33 = 0x58.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameVectors,
    ::testing::Values(FrameCase{1, 51, "", "05 13 00 00 00 0C 00 00 00 01 33 58"},
                      FrameCase{1, 106, "0000001E",
                                "05 13 00 00 00 10 00 00 00 01 6A 00 00 00 1E B1"},
                      FrameCase{1, 113, "01", "05 13 00 00 00 0D 00 00 00 01 71 01 98"},
                      FrameCase{1, 0, "", "05 13 00 00 00 0C 00 00 00 01 00 25"},
                      // Only the low 16 bits of a device number travel.
                      FrameCase{0x12345, 51, "", "05 13 00 00 00 0C 00 00 23 45 33 BF"}));

TEST(Frame, LargeFrameCarriesItsLengthAndSum)
{
    const QByteArray data(8000, char(0xAB));
    const QByteArray frame = TAHaberlesme::Paket_Hazirla(7, 157, data);
    ASSERT_EQ(frame.size(), 8012);
    // The length field counts the whole frame: 8000 data bytes plus 12 bytes of framing make 8012,
    // which is 0x1F4C.
    EXPECT_EQ(frame.mid(2, 4).toHex(), QByteArray("00001f4c"));
    QByteArray buffer = frame;
    const auto parsed = test_device::takeFrame(buffer);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->checksumOk);
    EXPECT_EQ(parsed->data, data);
}

TEST(Frame, ChecksumRules)
{
    // Only the first count bytes are summed and the sum wraps at 256, so FF + 02 = 0x101 gives
    // 0x01 and the 0x10 is left out.
    EXPECT_EQ(TAHaberlesme::Checksum_Hesapla(hex("FF 02 10"), 2), 0x01);
    EXPECT_EQ(TAHaberlesme::Checksum_Hesapla(hex("FF 02"), 0), 0);
    EXPECT_EQ(TAHaberlesme::Checksum_Hesapla(hex("FF 02"), -3), 0);
    // The last byte must equal the sum of those before it, and a single byte fails outright; the
    // frame vector sums to 0x25, so 0x26 is rejected.
    EXPECT_FALSE(TAHaberlesme::Checksum_Dogru(hex("00")));
    EXPECT_TRUE(TAHaberlesme::Checksum_Dogru(hex("00 00")));
    EXPECT_TRUE(TAHaberlesme::Checksum_Dogru(hex("05 13 00 00 00 0C 00 00 00 01 00 25")));
    EXPECT_FALSE(TAHaberlesme::Checksum_Dogru(hex("05 13 00 00 00 0C 00 00 00 01 00 26")));
}

// The sum taken a word at a time equals the plain one taken byte by byte:
// for every byte value at every place within a word, for lengths that end
// anywhere within a word, around a folding step and beyond several, for data
// that starts anywhere within a word, and for a count below the size.
TEST(Frame, ChecksumEqualsTheSumByteByByte)
{
    // The reference stops at whichever comes first, the count or the end of the buffer, and keeps
    // only the low eight bits.
    const auto reference = [](const QByteArray& b, qsizetype n) {
        unsigned sum = 0;
        for (qsizetype i = 0; i < n && i < b.size(); ++i)
            sum += quint8(b[i]);
        return quint8(sum);
    };
    QByteArray every(256 * 9, '\0'); // each value once at each place of a word, and more
    for (qsizetype i = 0; i < every.size(); ++i)
        every[i] = char((i * 257 / 9) & 0xFF);
    quint32 state = 12345;
    QByteArray noise(70001, '\0');
    for (char& c : noise) {
        // A fixed-seed linear congruential generator makes the noise the same on every run; the
        // high bits are taken because the low bits of such a generator repeat with short periods.
        state = state * 1103515245u + 12345u;
        c = char(state >> 23);
    }
    struct Content
    {
        const char* what;
        QByteArray bytes;
    };
    const QList<Content> contents = {{"all FF", QByteArray(70001, char(0xFF))},
                                     {"every value", every.repeated(31)},
                                     {"noise", noise}};
    const QList<qsizetype> lengths = {0,    1,    2,    7,    8,    9,     15,   16,   17,
                                      255,  256,  257,  1023, 1024, 1025,  1031, 2047, 2048,
                                      2049, 4103, 8011, 8012, 8013, 65535, 70001};
    for (const Content& c : contents) {
        for (int offset = 0; offset < 8; ++offset) {
            // The same bytes seen from a start `offset` bytes into a word.
            const QByteArray shifted =
                QByteArray::fromRawData(c.bytes.constData() + offset, c.bytes.size() - offset);
            for (const qsizetype n : lengths) {
                // left(n) returns the whole array when n exceeds its size, so long lengths simply
                // sum everything there is.
                const QByteArray data = shifted.left(n);
                ASSERT_EQ(TAHaberlesme::Checksum_Hesapla(data, int(data.size())),
                          reference(data, data.size()))
                    << c.what << ", offset " << offset << ", length " << n;
                // Here the count may be smaller than the buffer or, for 70001 with a nonzero
                // offset, larger than it.
                ASSERT_EQ(TAHaberlesme::Checksum_Hesapla(shifted, int(n)), reference(shifted, n))
                    << c.what << ", offset " << offset << ", first " << n << " bytes";
            }
        }
    }
    // A count beyond the data sums what is there.
    EXPECT_EQ(TAHaberlesme::Checksum_Hesapla(hex("01 02 03"), 100), 6);
    // Every single byte value on its own.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(TAHaberlesme::Checksum_Hesapla(QByteArray(1, char(v)), 1), quint8(v)) << v;
}

TEST(ReceiveBuffer, StartCodeAndResync)
{
    using A = TAHaberlesme::TAkis;
    // A lone 05 is not a start code; only 05 followed by 13 counts, so "13 05 05 13" matches at 2.
    EXPECT_EQ(A::Baslangic_Kodu_Poz(hex("00 05 13")), 1);
    EXPECT_EQ(A::Baslangic_Kodu_Poz(hex("05")), -1);
    EXPECT_EQ(A::Baslangic_Kodu_Poz(hex("13 05 05 13")), 2);

    struct
    {
        const char* before;
        const char* after;
    } cases[] = {{"00 00 05 13 0A", "05 13 0A"}, {"00 05", ""}, {"05 13", "05 13"}, {"", ""}};
    // Bytes before the first start code are dropped; with no start code the whole buffer goes,
    // even a trailing 05 that might begin one.
    for (const auto& c : cases) {
        QByteArray b = hex(c.before);
        A::En_Bastaki_Gecersiz_Baytlari_Sil(b);
        EXPECT_EQ(b.toHex(' '), hex(c.after).toHex(' ')) << c.before;
    }
    QByteArray b = hex("05 13 00 00 00 0C 77 05 13 01");
    // After the two consumed bytes are removed, the buffer is cut back to the next start code, so
    // 00 00 00 0C 77 disappears too.
    A::Kalan_Veri_Ayarla(b, 2);
    EXPECT_EQ(b.toHex(' '), QByteArray("05 13 01"));
}

TEST(ReceiveBuffer, CompletenessFollowsTheLengthField)
{
    using A = TAHaberlesme::TAkis;
    EXPECT_FALSE(A::Tum_Veriler_Geldi(hex("05 13 00 00 00")));
    // The length is read big-endian from bytes 2 to 5, here 00 00 01 02.
    EXPECT_EQ(A::Gelecek_Miktar(hex("05 13 00 00 01 02")), 0x102u);
    // A zero length never completes, however much has come.
    EXPECT_FALSE(A::Tum_Veriler_Geldi(hex("05 13 00 00 00 00 00 00 00 01 00 19 00")));
    // Eleven bytes that announce eleven count as complete.
    EXPECT_TRUE(A::Tum_Veriler_Geldi(hex("05 13 00 00 00 0B 00 00 00 01 00")));
    // Twelve bytes are one short of the thirteen announced; bytes beyond the length, as in the
    // next case, still count as complete.
    EXPECT_FALSE(A::Tum_Veriler_Geldi(hex("05 13 00 00 00 0D 00 00 00 01 00 25")));
    EXPECT_TRUE(A::Tum_Veriler_Geldi(hex("05 13 00 00 00 0C 00 00 00 01 00 25 99")));
}

TEST(ReceiveBuffer, SameRulesOnAMemoryStream)
{
    using A = TAHaberlesme::TAkis;
    TKvnMemoryStream s(hex("00 00 05 13 00 00 00 0C 00 00 00 01 00 25"));
    // Leading junk keeps the stream incomplete until it is removed.
    EXPECT_FALSE(A::Tum_Veriler_Geldi(s));
    A::En_Bastaki_Gecersiz_Baytlari_Sil(s);
    EXPECT_EQ(s.data().toHex(' '), QByteArray("05 13 00 00 00 0c 00 00 00 01 00 25"));
    EXPECT_EQ(A::Gelecek_Miktar(s), 12u);
    EXPECT_TRUE(A::Tum_Veriler_Geldi(s));
    A::Kalan_Veri_Ayarla(s, 12);
    // Consuming exactly the announced 12 bytes leaves nothing behind.
    EXPECT_EQ(s.size(), 0);
}

TEST(Source, SerialOrTcp)
{
    struct
    {
        const char* source;
        bool serial;
    } cases[] = {{"com3", true},          {"COM12", true},        {"xcomy", true},
                 {"192.168.1.10", false}, {"COM.1", false},       {"127.0.0.1", false},
                 {"/dev/ttyS0", true},    {"/dev/ttyUSB0", true}, {"/tmp/x.y/A", true}};
    // A dotted name counts as TCP even when it contains COM, while a name starting with a slash is
    // serial whatever it holds.
    for (const auto& c : cases)
        EXPECT_EQ(TAHaberlesme::COM_Port_mu(QString::fromLatin1(c.source)), c.serial) << c.source;
}

TEST(Source, BaudRateTable)
{
    EXPECT_EQ(TAHaberlesme::To_Baudrate(9600), TBaudRate::br9600);
    EXPECT_EQ(TAHaberlesme::To_Baudrate(110), TBaudRate::br110);
    EXPECT_EQ(TAHaberlesme::To_Baudrate(256000), TBaudRate::br256000);
    // Rates outside the table, and enum values it does not know, fall back to 115200.
    EXPECT_EQ(TAHaberlesme::To_Baudrate(115201), TBaudRate::br115200);
    EXPECT_EQ(TAHaberlesme::To_Baudrate(230400), TBaudRate::br115200);
    EXPECT_EQ(TAHaberlesme::To_Baudrate(TBaudRate::br56000), 56000);
    EXPECT_EQ(TAHaberlesme::To_Baudrate(TBaudRate(99)), 115200);
}

TEST(SerialPortName, NormalisedAndMapped)
{
    // Out-of-range numbers are accepted but stored as COM1. A bare number gains the COM prefix,
    // COMn maps to /dev/ttyS(n-1), and device paths pass through unchanged.
    struct
    {
        const char* name;
        bool accepted;
        const char* stored;
        const char* device;
    } cases[] = {{"com3", true, "COM3", "/dev/ttyS2"},
                 {"COM17", true, "COM1", "/dev/ttyS0"},
                 {"COM0", true, "COM1", "/dev/ttyS0"},
                 {"5", true, "COM5", "/dev/ttyS4"},
                 {"COMX", false, "COM9", "/dev/ttyS8"},
                 {"xcomy", false, "COM9", "/dev/ttyS8"},
                 {"/dev/ttyUSB1", true, "/dev/ttyUSB1", "/dev/ttyUSB1"}};
    for (const auto& c : cases) {
        TComPort port;
        // Starting from COM9 shows that a rejected name leaves the previous one in place.
        ASSERT_TRUE(port.SetPortNum(QStringLiteral("COM9")));
        EXPECT_EQ(port.SetPortNum(QString::fromLatin1(c.name)), c.accepted) << c.name;
        EXPECT_EQ(port.PortNum(), QString::fromLatin1(c.stored)) << c.name;
        EXPECT_EQ(TComPort::Aygit_Yolu(port.PortNum()), QString::fromLatin1(c.device)) << c.name;
    }
}

TEST(SerialPortName, ErrorTexts)
{
    EXPECT_EQ(QString::fromUtf8(EComPort(1, 13).what()),
              QStringLiteral("Comport açılamadı (win error code: 13)"));
    // CreateNoWinCode leaves the Windows code at -1 and picks the message from the code alone,
    // here the PurgeComm failure.
    const EComPort e = EComPort::CreateNoWinCode(5);
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("PurgeComm fonksiyonu başarısız"));
    EXPECT_EQ(e.WinCode(), -1);
    EXPECT_EQ(e.Code(), 5);
}

} // namespace
