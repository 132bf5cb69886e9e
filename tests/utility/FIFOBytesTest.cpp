/*
 * Pins the byte layout and read rules of two buffers. TFIFOBytes is a queue: its Add calls append
 * big-endian numbers, byte arrays and CP1254 strings with a 4-byte length, and date and time
 * fields, and its Get calls consume them in the same order. TFIFOMini's Push and Pop items carry a
 * 2-byte length, while its Set and Get fields are raw, with Pos marking the read position. Reads
 * that run past the data return the caller's default. The tests fix how much is consumed in that
 * case and how lengths larger than the data are cut.
 */
#include "utility/FIFOBytes.h"

#include "utility/kBytes.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A fixed moment whose hour, minute and second (14, 7, 9) appear as 0E0709 in the time layouts
// below.
const TDateTime kTuesday = TDateTime::encode(2024, 3, 5, 14, 7, 9);

// Every item type written, its exact bytes, and read back in order.
TEST(TFIFOBytes, EveryItemTypeHasItsLayoutAndRoundTrips)
{
    // Each item pairs a writer, its exact hex bytes and a reader that checks the value read back.
    struct Item
    {
        std::function<void(TFIFOBytes&)> add;
        const char* bytes;
        std::function<void(TFIFOBytes&)> check;
    };
    const Item items[] = {
        {[](TFIFOBytes& f) { f.AddBool(true); }, "01",
         [](TFIFOBytes& f) { EXPECT_TRUE(f.GetBool(false)); }},
        {[](TFIFOBytes& f) { f.AddByte(0xAB); }, "AB",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetByte(), 0xAB); }},
        {[](TFIFOBytes& f) { f.AddInt8(-2); }, "FE",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetInt8(), -2); }},
        {[](TFIFOBytes& f) { f.AddInt16(-2); }, "FFFE",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetInt16(), -2); }},
        {[](TFIFOBytes& f) { f.AddUInt16(0x1234); }, "1234",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetUInt16(), 0x1234); }},
        {[](TFIFOBytes& f) { f.AddInt32(-2); }, "FFFFFFFE",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetUInt32(), 4294967294u); }},
        {[](TFIFOBytes& f) { f.AddInt32(-2); }, "FFFFFFFE",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetInt32(), -2); }},
        {[](TFIFOBytes& f) { f.AddInt64(-3); }, "FFFFFFFFFFFFFFFD",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetInt64(), -3); }},
        {[](TFIFOBytes& f) { f.AddUInt64(0x0102030405060708ULL); }, "0102030405060708",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetUInt64(), 0x0102030405060708ULL); }},
        {[](TFIFOBytes& f) { f.AddBytes(Hex("0102")); }, "000000020102",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetBytes(), Hex("0102")); }},
        {[](TFIFOBytes& f) { f.AddString(QStringLiteral("Şığ")); }, "00000003DEFDF0",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetString(), QStringLiteral("Şığ")); }},
        {[](TFIFOBytes& f) { f.AddString({}); }, "00000000",
         [](TFIFOBytes& f) {
             // An empty string is written as a zero length; reading it back gives the caller's
             // default rather than an empty string.
             EXPECT_EQ(f.GetString(QStringLiteral("yok")), QStringLiteral("yok"));
         }},
        {[](TFIFOBytes& f) { f.AddGraph(Hex("89504E47")); }, "0000000489504E47",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetGraph(), Hex("89504E47")); }},
        {[](TFIFOBytes& f) { f.AddDateTime(kTuesday); }, "050318030E0709",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetDateTime(), kTuesday); }},
        {[](TFIFOBytes& f) { f.AddDate(kTuesday); }, "05031802",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetDate(), kTuesday.dateOf()); }},
        {[](TFIFOBytes& f) { f.AddTime(kTuesday); }, "0E0709",
         [](TFIFOBytes& f) { EXPECT_EQ(f.GetTime(), kTuesday.timeOf()); }},
    };
    // Each item is written once alone to check its bytes and once into a shared queue, which is
    // then read back in the same order.
    TFIFOBytes all;
    QByteArray expected;
    for (const Item& item : items) {
        TFIFOBytes one;
        item.add(one);
        EXPECT_EQ(one.ToBytes(), Hex(item.bytes)) << item.bytes;
        item.add(all);
        expected += Hex(item.bytes);
    }
    EXPECT_EQ(all.ToBytes(), expected);
    for (const Item& item : items)
        item.check(all);
    EXPECT_EQ(all.Size(), 0);
}

TEST(TFIFOBytes, ShortDataGivesDefaultsAndClearsTheRest)
{
    struct Case
    {
        const char* data;
        std::function<void(TFIFOBytes&)> read;
    };
    // Each input is shorter than its read needs: three bytes for a 4-byte int, or a length prefix
    // cut short. In the last case GetGraph returns empty for length 5 with one byte present, where
    // GetBytes would cut.
    const Case cases[] = {
        {"010203", [](TFIFOBytes& f) { EXPECT_EQ(f.GetInt32(7), 7); }},
        {"01", [](TFIFOBytes& f) { EXPECT_EQ(f.GetUInt16(8), 8); }},
        {"01020304050607", [](TFIFOBytes& f) { EXPECT_EQ(f.GetInt64(-9), -9); }},
        {"050318", [](TFIFOBytes& f) { EXPECT_EQ(f.GetDate(kTuesday), kTuesday); }},
        {"0E07", [](TFIFOBytes& f) { EXPECT_EQ(f.GetTime(kTuesday), kTuesday); }},
        {"050318030E07", [](TFIFOBytes& f) { EXPECT_EQ(f.GetDateTime(kTuesday), kTuesday); }},
        {"000000", [](TFIFOBytes& f) { EXPECT_EQ(f.GetString(QStringLiteral("d")), "d"); }},
        {"000000", [](TFIFOBytes& f) { EXPECT_EQ(f.GetBytes(), QByteArray()); }},
        {"0000000541", [](TFIFOBytes& f) { EXPECT_EQ(f.GetGraph(), QByteArray()); }},
    };
    for (const Case& c : cases) {
        TFIFOBytes f;
        f.WriteBuffer(Hex(c.data));
        c.read(f);
        // A failed read discards what was left, so the next read also returns its default.
        EXPECT_EQ(f.Size(), 0) << c.data;
        EXPECT_EQ(f.GetByte(9), 9) << c.data;
    }
}

TEST(TFIFOBytes, LengthsLongerThanTheDataAreCut)
{
    TFIFOBytes f;
    f.WriteBuffer(Hex("00000005AA"));
    // A length of 5 with one byte present gives that byte.
    EXPECT_EQ(f.GetBytes(), Hex("AA"));
    EXPECT_EQ(f.Size(), 0);
    f.WriteBuffer(Hex("0000000A4142"));
    EXPECT_EQ(f.GetString(), QStringLiteral("AB"));
    // With length FFFFFFFF, GetString returns its default, and the reads that follow show that
    // byte 41 is still in the queue.
    f.WriteBuffer(Hex("FFFFFFFF41"));
    EXPECT_EQ(f.GetString(QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(f.GetBytes(0), QByteArray());
    EXPECT_EQ(f.GetBytes(5), Hex("41"));
}

TEST(TFIFOBytes, BufferFormsAndLoading)
{
    TFIFOBytes f;
    // Loads 2 bytes from offset 1, giving 0102.
    EXPECT_EQ(f.FromBytes(Hex("00010203"), 1, 2), QByteArray());
    EXPECT_EQ(f.ToBytes(), Hex("0102"));
    EXPECT_EQ(f.ToHex(), QByteArray("0102"));
    EXPECT_EQ(f.ToString(true, " "), QStringLiteral("01 02"));
    // A QString is written as CP1254 bytes, so ğ becomes F0.
    f.WriteBuffer(QStringLiteral("Ağ"));
    EXPECT_EQ(f.ToBytes(), Hex("41F0"));
    EXPECT_EQ(f.ToString(false), QStringLiteral("A\u00F0")); // one character a byte
}

TEST(TFIFOMini, PushedItemsCarryTheirLength)
{
    TFIFOMini m;
    m.Push_UInt32(5);
    m.Push({});
    m.Push_UInt16(0x0102);
    m.Push_UInt8(7);
    m.Push_Bool(true);
    m.Push_UInt64(1);
    m.Push_String(QStringLiteral("Işık"), 3);
    // Each item is a 2-byte big-endian length followed by the value. Push_String("Işık", 3) keeps
    // 3 characters: length 0003, then 49 FE FD.
    EXPECT_EQ(m.Buffer, Hex("000400000005"
                            "0000"
                            "00020102"
                            "000107"
                            "000101"
                            "00080000000000000001"
                            "000349FEFD"));
    EXPECT_EQ(m.Pop_UInt32(), 5u);
    QByteArray item = "x";
    // An empty item pops as length 0 and clears the output array. Pos then sits after the 6-byte
    // UInt32 item and the 2-byte empty one, at 8.
    EXPECT_EQ(m.Pop(item), 0);
    EXPECT_TRUE(item.isEmpty());
    EXPECT_EQ(m.Pos, 8);
    EXPECT_EQ(m.Pop_UInt16(), 0x0102);
    EXPECT_EQ(m.Pop_UInt8(), 7);
    EXPECT_TRUE(m.Pop_Bool());
    EXPECT_EQ(m.Pop_UInt64(), 1u);
    EXPECT_EQ(m.Pop_String(), QStringLiteral("Işı"));
    // Nothing is left, so the default is returned.
    EXPECT_EQ(m.Pop_String(QStringLiteral("d")), QStringLiteral("d"));
}

TEST(TFIFOMini, NamesAreCutToTheirFieldAndOversizedItemsStayAligned)
{
    TFIFOMini m;
    // A 40-character name cut to a 29-byte field: length 0x1D plus 29 bytes, 31 in all.
    m.Push_String(QString(40, QLatin1Char('n')), 29);
    EXPECT_EQ(m.Buffer.left(2), Hex("001D"));
    EXPECT_EQ(m.Size(), 31);

    TFIFOMini big;
    big.Push(QByteArray(70000, 'a'));
    big.Push_UInt8(9);
    QByteArray item;
    // 70000 bytes exceed what a 2-byte length can hold; Pop reports Max_Item and the next UInt8
    // item is still read correctly, so reading stays aligned.
    EXPECT_EQ(big.Pop(item), TFIFOMini::Max_Item);
    EXPECT_EQ(big.Pop_UInt8(), 9);
}

TEST(TFIFOMini, WrongSizedOrShortItemsGiveDefaults)
{
    TFIFOMini m(Hex("00054142"));
    QByteArray item;
    // The length says 5 but only 2 bytes follow, and Pop returns those 2.
    EXPECT_EQ(m.Pop(item), 2);
    EXPECT_EQ(item, Hex("4142"));

    TFIFOMini wrong(Hex("000109"
                        "000102"
                        "0002FFFF"));
    EXPECT_EQ(wrong.Pop_UInt16(3), 3);  // 1-byte item: default, consumed
    EXPECT_EQ(wrong.Pop_UInt32(4), 4u); // 1-byte item
    // A 2-byte item reads as UInt16. The queue is then empty, so Pop_Bool returns its default
    // true.
    EXPECT_EQ(wrong.Pop_UInt16(3), 0xFFFF);
    EXPECT_EQ(wrong.Pop_Bool(true), true);

    TFIFOMini oneByte(Hex("0001"
                          "07"));
    // Pos points at the lone value byte, where no 2-byte length fits: Pop gives 0 and leaves Pos
    // unchanged.
    oneByte.Pos = 2;
    EXPECT_EQ(oneByte.Pop(item), 0);
    EXPECT_EQ(oneByte.Pos, 2);
}

TEST(TFIFOMini, RawFieldsHaveNoLength)
{
    TFIFOMini m;
    // Set_ fields are written raw and big-endian with no length. Set_Bytes and Set_String cut to
    // the given size, and Write_Bytes with 5 writes only the 2 bytes present.
    m.Set_UInt64(2);
    m.Set_UInt32(0xA1B2C3D4);
    m.Set_UInt16(0x0102);
    m.Set_UInt8(3);
    m.Set_Bool(true);
    m.Set_Bytes(Hex("AABBCC"), 2);
    m.Set_String(QStringLiteral("Çay"), 2);
    m.Write_Bytes(Hex("0102"), 5);
    EXPECT_EQ(m.Buffer, Hex("0000000000000002"
                            "A1B2C3D4"
                            "0102"
                            "03"
                            "01"
                            "AABB"
                            "C761"
                            "0102"));
    EXPECT_EQ(m.Get_UInt64(), 2u);
    EXPECT_EQ(m.Get_UInt32(), 0xA1B2C3D4);
    EXPECT_EQ(m.Get_UInt16(), 0x0102);
    EXPECT_EQ(m.Get_UInt8(), 3);
    EXPECT_TRUE(m.Get_Bool());
    // Each byte is read as one CP1254 character: AA and BB become U+00AA and U+00BB, and C7 61
    // becomes "Ça".
    EXPECT_EQ(m.Get_String(2), QStringLiteral("\u00AA\u00BB"));
    EXPECT_EQ(m.Get_String(2), QStringLiteral("Ça"));
    EXPECT_EQ(m.Get_UInt32(7), 7u); // two bytes left: default, and they are gone
    EXPECT_TRUE(m.Get_Bool(true));
    // Nothing is left, so the default string is returned.
    EXPECT_EQ(m.Get_String(1, QStringLiteral("d")), QStringLiteral("d"));
}

} // namespace
