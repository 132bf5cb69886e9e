/*
 * Tests the column stream and the grid's column list built on it. The stream is text of hex lines;
 * FromHexLines turns it into bytes and ToHex turns bytes back into text. The bytes hold a header
 * with Magic 100 and a record count, then one fixed-size record per column. Decode and Encode
 * convert between those bytes and TColumnRecord values. TKGrid::GridColumns() saves its columns
 * into Data() with Save, reads them back with Load, and fills with default columns wherever the
 * data is short, broken or out of range.
 */
#include "controls/ColumnsProperties.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using DT = TDataCellProperties;

// Column 0 of the school grid as its window stores it: Jump on, margins 4 and 4, width 83,
// left-centre, the window colour, default character set, black Tahoma 8 point, plain text.
const QString SchoolColumn0 = QStringLiteral(
    "010000000004000000040000005300000001FF0000050000000100000000000000065461686F6D61000000000000"
    "000000000000000000080000000000000001000000000000000000");

TColumnRecord SchoolColumn0Record()
{
    // Compared with operator== against decoded records, so every field left unset here must decode
    // to its default value.
    TColumnRecord R;
    R.Jump = true;
    R.MarginX = 4;
    R.MarginY = 4;
    R.ColWidth = 83;
    R.Alignment = kGoruntu::talLeftCenter;
    R.Color = kGridColor::clWindow;
    R.Font.Charset = 1;
    R.Font.Color = kGridColor::clBlack;
    R.Font.Name = QStringLiteral("Tahoma");
    R.Font.Size = 8;
    R.DataType = DT::cdtText;
    return R;
}

TEST(ColumnStream, SchoolColumnRecordDecodesToItsFields)
{
    const QByteArray Stream =
        kColumnStream::FromHexLines({QStringLiteral("0000006400000001") + SchoolColumn0});
    const auto D = kColumnStream::Decode(Stream, 0);
    EXPECT_EQ(D.Magic, 100);
    EXPECT_EQ(D.Count, 1);
    ASSERT_EQ(D.Records.size(), 1);
    EXPECT_EQ(D.Records.at(0), SchoolColumn0Record());
    // Encoding the same fields gives back the exact upper-case hex it was decoded from.
    EXPECT_EQ(kColumnStream::ToHex(kColumnStream::Encode({SchoolColumn0Record()})),
              QStringLiteral("0000006400000001") + SchoolColumn0);
}

TEST(ColumnStream, LineBreaksAndBlanksBetweenDigitsDoNotShiftBytes)
{
    const QString Hex = QStringLiteral("0000006400000001") + SchoolColumn0;
    const QByteArray OneLine = kColumnStream::FromHexLines({Hex});
    for (const QString& Break :
         {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral(" ")}) {
        QStringList Lines;
        // Chunks of 37 digits are an odd size, so every break falls between the two digits of one
        // byte. FromHexLines must therefore join the lines before it pairs digits.
        for (int i = 0; i < Hex.size(); i += 37)
            Lines << Hex.mid(i, 37) + Break;
        EXPECT_EQ(kColumnStream::FromHexLines(Lines), OneLine) << Break.toStdString();
    }
    // An odd count of digits reads as if a 0 stood in front.
    EXPECT_EQ(kColumnStream::FromHexLines({QStringLiteral("ABC")}), QByteArray("\x0A\xBC", 2));
}

TEST(ColumnStream, ShortStreamGivesDefaultsForMissingFields)
{
    // Header says 3 records, the data ends inside the font name of the first.
    const QByteArray Stream =
        kColumnStream::FromHexLines({QStringLiteral("0000006400000003") + SchoolColumn0.left(74)});
    // The 74 digits are 37 bytes of the first record. Fields read before the cut keep their
    // values: the name keeps only "Tah", and the fields after it read as zero or cdtNone.
    const auto D = kColumnStream::Decode(Stream, 4);
    ASSERT_EQ(D.Records.size(), 3);
    EXPECT_TRUE(D.Records.at(0).Jump);
    EXPECT_EQ(D.Records.at(0).ColWidth, 83);
    EXPECT_EQ(D.Records.at(0).Font.Name, QStringLiteral("Tah"));
    EXPECT_EQ(D.Records.at(0).Font.Size, 0);
    EXPECT_EQ(D.Records.at(0).DataType, DT::cdtNone);
    TColumnRecord Zero;
    // Records that lie wholly past the data equal a default record whose font is empty and zeroed.
    Zero.Font = TGridFont{QString(), 0, 0, 0};
    EXPECT_EQ(D.Records.at(1), Zero);
    EXPECT_EQ(D.Records.at(2), Zero);
}

TEST(ColumnStream, DamagedHeaderCreatesNoRecords)
{
    struct Case
    {
        const char* Hex;
        int Records;
    };
    // With a second argument of 4, a header count far past the data yields 4 records; a bad magic,
    // a zero count or a cut header yields none.
    const Case Cases[] = {
        {"0000006500000004", 0}, // wrong magic
        {"0000006400000000", 0}, // no columns
        {"000000", 0},           // header cut short
        {"", 0},
        {"000000647FFFFFFF", 4}, // absurd count: only the grid's own columns
    };
    for (const Case& C : Cases) {
        const auto D =
            kColumnStream::Decode(kColumnStream::FromHexLines({QString::fromLatin1(C.Hex)}), 4);
        EXPECT_EQ(D.Records.size(), C.Records) << C.Hex;
    }
}

TEST(ColumnStream, StyleBitsRoundTrip)
{
    struct Case
    {
        bool Bold, Italic, Underline, StrikeOut;
        qint32 Bits;
    };
    // One bit per style: Bold 1, Italic 2, Underline 4, StrikeOut 8. Bold with StrikeOut is 1 + 8
    // = 9.
    const Case Cases[] = {{false, false, false, false, 0}, {true, false, false, false, 1},
                          {false, true, false, false, 2},  {false, false, true, false, 4},
                          {false, false, false, true, 8},  {true, false, false, true, 9},
                          {true, true, true, true, 15}};
    for (const Case& C : Cases) {
        TColumnRecord R;
        R.Font.Name = QStringLiteral("Tahoma");
        R.Font.Bold = C.Bold;
        R.Font.Italic = C.Italic;
        R.Font.Underline = C.Underline;
        R.Font.StrikeOut = C.StrikeOut;
        const QByteArray S = kColumnStream::Encode({R});
        // Style bits sit at 50 + n in the record, the record at 8.
        EXPECT_EQ(qFromBigEndian<qint32>(S.constData() + 8 + 50 + 6), C.Bits);
        EXPECT_EQ(kColumnStream::Decode(S, 0).Records.value(0), R);
    }
}

TEST(ColumnStream, FontNameTravelsInTheAnsiCodePage)
{
    TColumnRecord R;
    R.Font.Name = QStringLiteral("Şık");
    const QByteArray S = kColumnStream::Encode({R});
    // Seven bytes from offset 30 of the record: a big-endian length, then one byte for each of the
    // three letters. The name survives decoding only if Decode reads those bytes with the same
    // single-byte code page that Encode used.
    EXPECT_EQ(S.mid(8 + 30, 7), QByteArray("\x00\x00\x00\x03\xDE\xFD\x6B", 7));
    EXPECT_EQ(kColumnStream::Decode(S, 0).Records.value(0).Font.Name, R.Font.Name);
}

class ColumnsPropertiesTest : public ::testing::Test
{
protected:
    // Four columns and three rows give the tests below their count of 4.
    ColumnsPropertiesTest()
    {
        Grid.SetColCount(4);
        Grid.SetRowCount(3);
    }
    TKGrid Grid;
};

TEST_F(ColumnsPropertiesTest, SaveWritesEveryColumnWithTheGridFont)
{
    Grid.GridColumns().Save();
    const QStringList Data = Grid.GridColumns().Data();
    ASSERT_EQ(Data.size(), 1);
    // 600 hex digits are the 8-byte header plus four records of 73 bytes; SchoolColumn0 is 146
    // digits, which is one record.
    EXPECT_EQ(Data.at(0).size(), 600);
    EXPECT_TRUE(Data.at(0).startsWith(QStringLiteral("0000006400000004")));
    EXPECT_EQ(Data.at(0), Data.at(0).toUpper());
    const auto D = kColumnStream::Decode(kColumnStream::FromHexLines(Data), 0);
    ASSERT_EQ(D.Records.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(D.Records.at(i).Font, Grid.GridFont());
        EXPECT_EQ(D.Records.at(i).ColWidth, Grid.ColWidths(i));
    }
}

TEST_F(ColumnsPropertiesTest, SaveAndLoadKeepStrikeOut)
{
    TGridFont F = Grid.GridFont();
    F.StrikeOut = true;
    F.Bold = true;
    Grid.SetGridFont(F);
    Grid.GridColumns().Save();
    const QByteArray S = kColumnStream::FromHexLines(Grid.GridColumns().Data());
    // Bold plus StrikeOut gives 9 in the first record's style bits, the same pattern the stream
    // test checks.
    EXPECT_EQ(qFromBigEndian<qint32>(S.constData() + 8 + 50 + 6), 9);
    Grid.GridColumns().Load();
    // Load must rebuild every column from the saved stream; column 2 checks a column away from the
    // edges.
    EXPECT_TRUE(Grid.GridColumns().Items(2).Visual().Font().StrikeOut);
    EXPECT_TRUE(Grid.GridColumns().Items(2).Visual().Font().Bold);
}

TEST_F(ColumnsPropertiesTest, LoadOfFewerRecordsCompletesWithDefaultColumns)
{
    // Three records go into a four-column grid. Column 3 has no record, so it takes the defaults:
    // text type, no Jump, the grid font and a MarginX of 6, where the school record has 4.
    TColumnRecord Time = SchoolColumn0Record();
    Time.Jump = false;
    Time.ColWidth = 71;
    Time.DataType = DT::cdtTimeHrMn;
    Grid.GridColumns().SetData(
        {kColumnStream::ToHex(kColumnStream::Encode({SchoolColumn0Record(), Time, Time}))});
    Grid.GridColumns().Load();
    ASSERT_EQ(Grid.GridColumns().Count(), 4);
    EXPECT_TRUE(Grid.GridColumns().Items(0).Visual().Jump);
    EXPECT_EQ(Grid.ColWidths(0), 83);
    EXPECT_EQ(Grid.ColWidths(2), 71);
    EXPECT_EQ(Grid.GridColumns().Items(1).Cell().DataType, DT::cdtTimeHrMn);
    const auto& Last = Grid.GridColumns().Items(3);
    EXPECT_EQ(Last.Cell().DataType, DT::cdtText);
    EXPECT_FALSE(Last.Visual().Jump);
    EXPECT_EQ(Last.Visual().Font(), Grid.GridFont());
    EXPECT_EQ(Last.Visual().MarginX, 6);
}

TEST_F(ColumnsPropertiesTest, EmptyOrBrokenDataGivesDefaultColumns)
{
    for (const QStringList& Data :
         {QStringList{}, QStringList{QStringLiteral("0000006500000004")}}) {
        Grid.GridColumns().SetData(Data);
        Grid.GridColumns().Load();
        ASSERT_EQ(Grid.GridColumns().Count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Grid.GridColumns().Items(i).Cell().DataType, DT::cdtText);
    }
}

TEST_F(ColumnsPropertiesTest, ValuesOutsideTheirEnumerationsKeepTheDefaults)
{
    // Each enumeration's last member is accepted, and one past it falls back to the default, as -1
    // and 99 do. The alignment default is talLeftCenter and the type default is cdtText.
    struct Case
    {
        qint32 Alignment;
        qint32 DataType;
        kGoruntu::TTextAlignment WantAlignment;
        DT::TColumnCellDataType WantType;
    } Cases[] = {
        {99, 99, kGoruntu::talLeftCenter, DT::cdtText},
        {-1, -1, kGoruntu::talLeftCenter, DT::cdtText},
        {kGoruntu::talBottomRight + 1, DT::cdtComboBoxEx + 1, kGoruntu::talLeftCenter, DT::cdtText},
        {kGoruntu::talBottomRight, DT::cdtComboBoxEx, kGoruntu::talBottomRight, DT::cdtComboBoxEx},
        {kGoruntu::talLeft, DT::cdtNone, kGoruntu::talLeft, DT::cdtNone},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Alignment);
        TColumnRecord R = SchoolColumn0Record();
        R.Alignment = C.Alignment;
        R.DataType = C.DataType;
        Grid.GridColumns().SetData({kColumnStream::ToHex(kColumnStream::Encode({R}))});
        Grid.GridColumns().Load();
        EXPECT_EQ(Grid.GridColumns().Items(0).Visual().Alignment, C.WantAlignment);
        EXPECT_EQ(Grid.GridColumns().Items(0).Cell().DataType, C.WantType);
    }
}

TEST_F(ColumnsPropertiesTest, ItemsFollowColumnCountAndCaptions)
{
    // Caption i goes to column i, so column 2 takes "Giriş".
    Grid.GridCaptions().RowCaptions.SetCaptions(
        {QString(), QStringLiteral("Ders"), QStringLiteral("Giriş"), QStringLiteral("Çıkış")});
    EXPECT_EQ(Grid.GridColumns().Items(2).Visual().Caption, QStringLiteral("Giriş"));
    // Growing or shrinking the grid keeps the column items and the cell columns at the same count.
    // Each new column gets the grid's three rows.
    Grid.SetColCount(6);
    EXPECT_EQ(Grid.GridColumns().Count(), 6);
    EXPECT_EQ(Grid.Cells().size(), 6);
    for (const QStringList& Column : Grid.Cells())
        EXPECT_EQ(Column.size(), 3);
    Grid.SetColCount(3);
    EXPECT_EQ(Grid.GridColumns().Count(), 3);
    EXPECT_EQ(Grid.Cells().size(), 3);
}

TEST(ColumnDataType, ElementNames)
{
    EXPECT_EQ(DT::ElementName(DT::cdtNone), QStringLiteral("cdtNone"));
    EXPECT_EQ(DT::ElementName(DT::cdtTimeHrMn), QStringLiteral("cdtTimeHrMn"));
    EXPECT_EQ(DT::ElementName(DT::cdtComboBoxEx), QStringLiteral("cdtComboBoxEx"));
    // Data types travel through the stream as integers (see R.DataType above), so the numbering of
    // this enumeration must not shift.
    EXPECT_EQ(int(DT::cdtComboBoxEx), 21);
}

} // namespace
