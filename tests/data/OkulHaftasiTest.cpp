/*
 * Checks the school week's stored byte form and its moves to and from grids. TWeek holds seven
 * TDay records reached by Get_Day(1..7). Encode writes each day as a 4-byte length followed by the
 * day's 1177 bytes, and Decode reads them back, sorting and compacting the special melodies on the
 * way in. FakeGrid implements TSchoolGrid over a map, so Assign and AssignTo can be tested without
 * windows, and its update counter shows whether every BeginUpdate is matched by an EndUpdate.
 */
#include "data/Veritabani.h"

#include <QMap>
#include <gtest/gtest.h>

using TWeek = TVeritabani::TTimeListSchool;
using TDay = TVeritabani::TTimeListSchoolRec;

namespace {

// A grid of texts keyed by column and row, standing in for the window's grids.
class FakeGrid : public TVeritabani::TSchoolGrid
{
public:
    // Rows are fixed at construction; Clear empties the cells but keeps the row count.
    explicit FakeGrid(int rows) : FRows(rows) {}
    // A cell never set reads as an empty QString.
    QString Cell(int c, int r) const override { return FCells.value({c, r}); }
    void SetCell(int c, int r, const QString& t) override { FCells[{c, r}] = t; }
    int RowCount() const override { return FRows; }
    // The counter rises and falls with each pair, so a balanced run leaves it at 0.
    void BeginUpdate() override { ++FUpdates; }
    void EndUpdate() override { --FUpdates; }
    void Clear() override { FCells.clear(); }

    QMap<QPair<int, int>, QString> FCells;
    int FRows;
    int FUpdates = 0;
};

QByteArray emptyMelody()
{
    // 28 bytes: four zero bytes, then 24 bytes of 0xFF, as an unset melody encodes.
    return QByteArray(4, '\0') + QByteArray(24, '\xFF');
}

} // namespace

TEST(OkulHaftasi, StoredFormOfAnEmptyWeek)
{
    TWeek week;
    // Get_Day counts from 1; all seven days are unchecked, so every Checked byte is 0.
    for (int d = 1; d <= 7; ++d)
        week.Get_Day(d).Checked = false;
    const QByteArray stored = week.Encode();
    // Seven days, each a 4-byte length plus 1177 bytes: 7 * 1181 = 8267.
    ASSERT_EQ(stored.size(), 8267);

    // Day block: length 1177, Checked, then the student melody's block.
    EXPECT_EQ(stored.left(4).toHex(), "00000499");
    // Byte 4 is the first day's Checked flag, 0 here.
    EXPECT_EQ(uint8_t(stored[4]), 0);
    // 0x1c is 28, the length of the melody block that follows at offset 9.
    EXPECT_EQ(stored.mid(5, 4).toHex(), "0000001c");
    EXPECT_EQ(stored.mid(9, 28), emptyMelody());
    // The bell table closes the day: 54 empty times.
    EXPECT_EQ(stored.mid(4 + 1177 - 436, 4).toHex(), "000001b0");
    EXPECT_EQ(stored.mid(4 + 1177 - 432, 432), QByteArray(432, '\xFF'));
}

TEST(OkulHaftasi, NewDayIsCheckedAndEmpty)
{
    TDay day;
    // A new day starts checked, with 20 special slots and -1 for unset times.
    EXPECT_TRUE(day.Checked);
    EXPECT_EQ(day.Ozel.Count(), 20);
    EXPECT_EQ(day.Ogrenci.Calma_Suresi, -1);
    // Saatler(18, 3), row 18 and column 3, is unset like the other bell times.
    EXPECT_EQ(day.Ders_Zil_Saatleri.Saatler(18, 3), -1);
    const QByteArray stored = day.Encode();
    // Without the week's 4-byte prefix a day is 1177 bytes, with Checked as its first byte, 1
    // here.
    EXPECT_EQ(stored.size(), 1177);
    EXPECT_EQ(uint8_t(stored[0]), 1);
}

TEST(OkulHaftasi, DecodingNothingGivesEmptyUncheckedDays)
{
    TWeek week;
    week.Get_Day(3).Ogrenci.Assign(QStringLiteral("zil.mp3"), 0, 10, 20);
    // An empty input resets every day, including day 3's assigned melody, and leaves all days
    // unchecked rather than at the new-day default.
    week.Decode(QByteArray());
    for (int d = 1; d <= 7; ++d) {
        EXPECT_FALSE(week.Get_Day(d).Checked);
        EXPECT_TRUE(week.Get_Day(d).Ogrenci.Dosya_Adi.isEmpty());
        EXPECT_EQ(week.Get_Day(d).Ogrenci.Sarki_Uzunlugu, -1);
        // Slot 19 is the last of the 20 special slots.
        EXPECT_FALSE(week.Get_Day(d).Ozel.Get_Item(19)->IsUsed());
    }
}

TEST(OkulHaftasi, RoundTripKeepsEveryValue)
{
    TWeek week;
    TDay& tuesday = week.Get_Day(2);
    tuesday.Checked = false;
    tuesday.Ogretmen.Assign(QStringLiteral("Öğretmen Zili.mp3"), 0, 15, 31);
    tuesday.Ozel.Get_Item(0)->Assign(QStringLiteral("İstiklal Marşı"), 8 * 3600, 120, 180);
    // Row 10, column 2 holds 13:05 as 47100 seconds.
    tuesday.Ders_Zil_Saatleri.Saatler(10, 2) = 13 * 3600 + 5 * 60;

    TWeek copy;
    copy.Decode(week.Encode());
    EXPECT_FALSE(copy.Get_Day(2).Checked);
    // Untouched days keep the default checked state.
    EXPECT_TRUE(copy.Get_Day(1).Checked);
    EXPECT_EQ(copy.Get_Day(2).Ogretmen.Dosya_Adi, QStringLiteral("Öğretmen Zili.mp3"));
    EXPECT_EQ(copy.Get_Day(2).Ogretmen.Sarki_Uzunlugu, 31);
    EXPECT_EQ(copy.Get_Day(2).Ozel.Get_Item(0)->Dosya_Adi, QStringLiteral("İstiklal Marşı"));
    EXPECT_EQ(copy.Get_Day(2).Ozel.Get_Item(0)->Baslama_Saati, 8 * 3600);
    EXPECT_EQ(copy.Get_Day(2).Ders_Zil_Saatleri.Saatler(10, 2), 13 * 3600 + 5 * 60);
    // Encoding the decoded copy gives the same bytes, so nothing is lost or reordered.
    EXPECT_EQ(copy.Encode(), week.Encode());
}

TEST(OkulHaftasi, SpecialMelodiesAreCompactedAndOrderedOnLoad)
{
    TWeek week;
    TDay& monday = week.Get_Day(1);
    // Slots 0, 2 and 5 are filled out of order: b at 600 s, a and c at 300 s.
    monday.Ozel.Get_Item(0)->Assign(QStringLiteral("b"), 600, 1, 1);
    monday.Ozel.Get_Item(2)->Assign(QStringLiteral("a"), 300, 1, 1);
    monday.Ozel.Get_Item(5)->Assign(QStringLiteral("c"), 300, 1, 1);

    TWeek loaded;
    loaded.Decode(week.Encode());
    const auto& list = loaded.Get_Day(1).Ozel;
    // On load the used slots move to the front, sorted by start: a, c, then b.
    EXPECT_EQ(list.Get_Item(0)->Dosya_Adi, QStringLiteral("a"));
    EXPECT_EQ(list.Get_Item(1)->Dosya_Adi, QStringLiteral("c")); // equal start keeps its order
    EXPECT_EQ(list.Get_Item(2)->Dosya_Adi, QStringLiteral("b"));
    EXPECT_EQ(list.Get_Item(2)->Baslama_Saati, 600);
    // The remaining 17 slots are empty.
    for (int i = 3; i < 20; ++i)
        EXPECT_FALSE(list.Get_Item(i)->IsUsed()) << i;
}

TEST(OkulHaftasi, TimeTexts)
{
    struct Case
    {
        qint64 seconds;
        bool hrMn;
        const char* text;
    } cases[] = {{86399, true, "23:59"}, {90000, true, "01:00"}, {3661, false, "01:01:01"},
                 {0, false, "00:00:00"}, {-1, false, ""},        {-5, true, ""}};
    // With hrMn true only hours and minutes show: 86399 seconds gives 23:59 without rounding,
    // 90000 seconds (25 hours) wraps to 01:00, and any negative value gives an empty text.
    for (const Case& c : cases)
        EXPECT_EQ(TWeek::ToStringTime(c.seconds, c.hrMn), QString::fromLatin1(c.text)) << c.seconds;

    // An empty cell or one holding --:-- means unset, -1; both HH:MM and HH:MM:SS are read.
    EXPECT_EQ(TWeek::CellToSeconds(QString()), -1);
    EXPECT_EQ(TWeek::CellToSeconds(QStringLiteral("--:--")), -1);
    EXPECT_EQ(TWeek::CellToSeconds(QStringLiteral("08:30")), 8 * 3600 + 30 * 60);
    EXPECT_EQ(TWeek::CellToSeconds(QStringLiteral("00:01:05")), 65);
}

TEST(OkulHaftasi, CutAndPasteLeaveCheckedAlone)
{
    TWeek week;
    TDay& monday = week.Get_Day(1);
    TDay& friday = week.Get_Day(5);
    monday.Checked = true;
    friday.Checked = false;
    monday.Cikis.Assign(QStringLiteral("cikis.mp3"), 0, 30, 40);
    monday.Ders_Zil_Saatleri.Saatler(1, 1) = 8 * 3600;

    // Cut moves the day's contents into week.Day and blanks them, leaving Checked as it was.
    monday.Cut(week.Day);
    EXPECT_TRUE(monday.Checked);
    EXPECT_TRUE(monday.Cikis.Dosya_Adi.isEmpty());
    EXPECT_EQ(monday.Ders_Zil_Saatleri.Saatler(1, 1), -1);

    // Paste copies week.Day into Friday but keeps Friday unchecked.
    friday.Paste(week.Day);
    EXPECT_FALSE(friday.Checked);
    EXPECT_EQ(friday.Cikis.Dosya_Adi, QStringLiteral("cikis.mp3"));
    EXPECT_EQ(friday.Ders_Zil_Saatleri.Saatler(1, 1), 8 * 3600);
}

TEST(OkulHaftasi, GridsRoundTrip)
{
    // Sizes: 3 melody rows, 20 special rows and 9 rows for each bell grid.
    FakeGrid melodies(3), special(20), morning(9), afternoon(9);
    // Cells are addressed column first; in melody row 1, column 1 is the name and column 2 the
    // play time.
    melodies.SetCell(1, 1, QStringLiteral("  ogrenci.mp3 "));
    melodies.SetCell(2, 1, QStringLiteral("00:00:10"));
    melodies.SetCell(3, 1, QStringLiteral("00:00:12"));
    melodies.SetCell(2, 2, QStringLiteral("00:00:09")); // times without a name: empty melody
    special.SetCell(1, 1, QStringLiteral("marş.mp3"));  // name without start: starts at 0
    special.SetCell(3, 1, QStringLiteral("00:02:00"));
    special.SetCell(2, 2, QStringLiteral("09:00"));
    // Morning row r maps to bell row r, and afternoon row r to bell row 9 + r, so afternoon row 1,
    // column 2 is Saatler(10, 2).
    morning.SetCell(3, 9, QStringLiteral("12:10"));
    afternoon.SetCell(2, 1, QStringLiteral("13:05"));
    // A cell of " -- " reads as unset, -1.
    afternoon.SetCell(1, 2, QStringLiteral(" -- "));

    TWeek week;
    // Day 3 is filled from the grids, with false as its Checked flag.
    week.Assign(3, false, melodies, special, morning, afternoon);
    const TDay& day = week.Get_Day(3);
    EXPECT_FALSE(day.Checked);
    // The melody name is stored trimmed.
    EXPECT_EQ(day.Ogrenci.Dosya_Adi, QStringLiteral("ogrenci.mp3"));
    EXPECT_EQ(day.Ogrenci.Baslama_Saati, 0);
    EXPECT_EQ(day.Ogrenci.Calma_Suresi, 10);
    EXPECT_EQ(day.Ogretmen.Calma_Suresi, -1);
    EXPECT_EQ(day.Ozel.Get_Item(0)->Baslama_Saati, 0);
    // Column 3 gives the special play time, 120 seconds; row 2 has a start but no name and stays
    // unused.
    EXPECT_EQ(day.Ozel.Get_Item(0)->Calma_Suresi, 120);
    EXPECT_FALSE(day.Ozel.Get_Item(1)->IsUsed());
    EXPECT_EQ(day.Ders_Zil_Saatleri.Saatler(9, 3), 12 * 3600 + 10 * 60);
    EXPECT_EQ(day.Ders_Zil_Saatleri.Saatler(10, 2), 13 * 3600 + 5 * 60);
    EXPECT_EQ(day.Ders_Zil_Saatleri.Saatler(11, 1), -1);

    FakeGrid m2(3), s2(20), mo2(9), af2(9);
    mo2.SetCell(1, 1, QStringLiteral("stale"));
    // AssignTo writes trimmed names, leaves unset times empty, and writes the special start as
    // HH:MM but its play time in full.
    day.AssignTo(m2, s2, mo2, af2);
    EXPECT_EQ(m2.Cell(1, 1), QStringLiteral("ogrenci.mp3"));
    EXPECT_EQ(m2.Cell(2, 1), QStringLiteral("00:00:10"));
    EXPECT_EQ(m2.Cell(2, 2), QString());
    EXPECT_EQ(s2.Cell(2, 1), QStringLiteral("00:00"));
    EXPECT_EQ(s2.Cell(3, 1), QStringLiteral("00:02:00"));
    EXPECT_EQ(mo2.Cell(3, 9), QStringLiteral("12:10"));
    EXPECT_EQ(af2.Cell(2, 1), QStringLiteral("13:05"));
    EXPECT_EQ(mo2.Cell(1, 1), QString()); // cleared before filling
    // Every BeginUpdate was matched by an EndUpdate.
    EXPECT_EQ(mo2.FUpdates, 0);
}
