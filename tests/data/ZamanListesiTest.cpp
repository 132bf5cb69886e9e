/*
 * Checks, without a database, how time lists, play groups and their records order and time
 * themselves in memory. An ordering Assign copies records sorted by time of day and renumbers
 * them. SortPlayList lays out song start times and the play time each song is given inside its
 * group's window. SortGroups chains groups one after another. Further tests cover the weekday mask
 * and the fields that a record's Assign keeps.
 */
#include "data/Veritabani.h"
#include "utility/kZaman.h"

#include <gtest/gtest.h>

using TRec = TVeritabani::TTimeListRec;
using TGroup = TVeritabani::TTimeListPlayGroup;

namespace {

TDateTime hms(int h, int m, int s)
{
    return kZaman::SecondToTime(h * 3600 + m * 60 + s);
}

TRec* addRec(TVeritabani::TTimeList& list, const char* name, TDateTime start)
{
    TRec* r = list.Add();
    r->Dosya_Adi = QString::fromLatin1(name);
    r->Baslama_Saati = start;
    return r;
}

} // namespace

TEST(ZamanListesi, OrderingCopySortsByTimeOfDayAndKeepsEqualTimesInOrder)
{
    TVeritabani::TTimeList source;
    source.NoSend = true;
    addRec(source, "A", hms(9, 0, 0));
    addRec(source, "B", TDateTime::encode(2024, 3, 5, 8, 0, 0)); // the date does not count
    addRec(source, "C", hms(9, 0, 0));

    TVeritabani::TTimeList copy;
    // With true, the copy is sorted by time of day only. The dated 8:00 entry comes first, and A
    // stays before C since both start at 9:00.
    copy.Assign(source, true);
    ASSERT_EQ(copy.Count(), 3);
    const char* order[] = {"B", "A", "C"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy[i]->Dosya_Adi, QString::fromLatin1(order[i]));
        EXPECT_EQ(copy[i]->Sira_No, i + 1);
        EXPECT_EQ(copy[i]->Sort_Value, -1);
        // Every copied start time is moved onto the date 2000-01-01, and the Sort_Value in both
        // lists ends at -1.
        EXPECT_EQ(kZaman::DateOf(copy[i]->Baslama_Saati), TDateTime::encodeDate(2000, 1, 1));
    }
    EXPECT_EQ(kZaman::TimeToSecond(copy[0]->Baslama_Saati), 8 * 3600);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source[i]->Sort_Value, -1);
    EXPECT_TRUE(copy.NoSend);
}

TEST(ZamanListesi, OrderingCopyAppendsAfterExistingRecords)
{
    TVeritabani::TTimeList source, target;
    addRec(source, "late", hms(20, 0, 0));
    addRec(source, "early", hms(6, 0, 0));
    addRec(target, "x", hms(23, 0, 0));
    addRec(target, "y", hms(1, 0, 0));
    // With false, the target's own records keep their places unsorted, the new ones follow in time
    // order, and Sira_No runs 1 to 4 over all of them.
    target.Assign(source, false);
    ASSERT_EQ(target.Count(), 4);
    EXPECT_EQ(target[0]->Dosya_Adi, QStringLiteral("x"));
    EXPECT_EQ(target[2]->Dosya_Adi, QStringLiteral("early"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target[i]->Sira_No, i + 1);
}

struct GroupCase
{
    const char* name;
    int startSec;
    int windowSec;
    std::vector<int> songsSec;
    std::vector<int> expectedStart;
    std::vector<int> expectedGiven;
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupTiming : public ::testing::TestWithParam<GroupCase>
{
};

// Each song starts one second after the previous one ends. Its given time is its length, cut to
// what the window has left after the earlier songs' given times.
TEST_P(GroupTiming, SongsFillTheWindowOneSecondApart)
{
    const GroupCase& c = GetParam();
    TGroup group;
    group.Baslama_Saati = kZaman::SecondToTime(c.startSec);
    group.Calma_Suresi = kZaman::SecondToTime(c.windowSec);
    for (int s : c.songsSec)
        group.PlayList.Add()->Calma_Suresi = kZaman::SecondToTime(s);
    group.SortPlayList();
    for (size_t i = 0; i < c.songsSec.size(); ++i) {
        EXPECT_EQ(kZaman::TimeToSecond(group.PlayList[i]->Baslama_Saati), c.expectedStart[i]) << i;
        EXPECT_EQ(kZaman::TimeToSecond(group.PlayList[i]->Calma_Suresi_Temp), c.expectedGiven[i])
            << i;
    }
}

// Worked example, past_midnight: the window is cut to the 3600 s left before midnight. The second
// song starts at 82800+2401 and gets 3600-2400=1200 s. The third starts at 85201+1201=86402, which
// wraps to 2, and gets 0 s.
INSTANTIATE_TEST_SUITE_P(
    Windows, GroupTiming,
    ::testing::Values(
        // The window is cut at midnight; later starts wrap past 24 hours.
        GroupCase{"past_midnight",
                  23 * 3600,
                  2 * 3600,
                  {2400, 1800, 600},
                  {23 * 3600, 23 * 3600 + 2401, 2},
                  {2400, 1200, 0}},
        GroupCase{"short_window",
                  8 * 3600,
                  1800,
                  {1200, 900, 300},
                  {8 * 3600, 8 * 3600 + 1201, 8 * 3600 + 1802},
                  {1200, 600, 0}},
        GroupCase{
            "zero_length_song", 10 * 3600, 600, {0, 60}, {10 * 3600, 10 * 3600 + 1}, {0, 60}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

// Each group after the first starts where the previous one ends, with no gap: a ends 22:00+1:30 at
// 23:30, b then ends at 00:30, wrapping past midnight.
TEST(ZamanListesi, GroupsFollowEachOther)
{
    TVeritabani::TTimeListPlayGroups groups;
    groups.SortGroups(); // an empty list is left alone
    TGroup* a = groups.Add();
    a->Baslama_Saati = hms(22, 0, 0);
    a->Calma_Suresi = hms(1, 30, 0);
    TGroup* b = groups.Add();
    b->Baslama_Saati = hms(5, 0, 0);
    b->Calma_Suresi = hms(1, 0, 0);
    TGroup* c = groups.Add();
    groups.SortGroups();
    EXPECT_EQ(kZaman::TimeToSecond(b->Baslama_Saati), 23 * 3600 + 30 * 60);
    EXPECT_EQ(kZaman::TimeToSecond(c->Baslama_Saati), 30 * 60);
}

TEST(ZamanListesi, WeekdayMaskAndText)
{
    TGroup group;
    EXPECT_EQ(group.DB_Id, -1);
    EXPECT_EQ(group.GetWeekDays(), 0);
    EXPECT_EQ(group.WeekDaysToString(), QString());

    group.FromWeekDays(136);
    EXPECT_EQ(group.GetWeekDays(), 136);
    EXPECT_EQ(group.WeekDaysToString(), QStringLiteral("PZT , CUM"));
    EXPECT_EQ(group.WeekDaysToList(), (QList<bool>{true, false, false, false, true, false, false}));

    // Bit 0 carries no day, so a mask of 1 reads back as 0. All seven days give 254, so days use
    // bits 1 to 7.
    group.FromWeekDays(1);
    EXPECT_EQ(group.GetWeekDays(), 0);

    group.FromWeekDays(QList<bool>(7, true));
    EXPECT_EQ(group.GetWeekDays(), 254);
    EXPECT_EQ(group.WeekDaysToString(), QStringLiteral("PZT , SAL , ÇAR , PER , CUM , CTS , PAZ"));
}

// Assign copies the other fields, DB_Id included, but keeps the target's own Sira_No.
TEST(ZamanListesi, PlayRecordAssignKeepsPosition)
{
    TVeritabani::TTimeListPlayRec from, to;
    from.Sira_No = 5;
    from.DB_Id = 12;
    from.Dosya_Adi = QStringLiteral("x.mp3");
    to.Sira_No = 2;
    to.Assign(from);
    EXPECT_EQ(to.Sira_No, 2);
    EXPECT_EQ(to.DB_Id, 12);
    EXPECT_EQ(to.Dosya_Adi, QStringLiteral("x.mp3"));
}
