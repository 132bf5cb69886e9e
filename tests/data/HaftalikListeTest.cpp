/*
 * Tests kHaftalikListe, which fills a week of days 1..7 either from play groups or from a school
 * bell schedule, and which replaces one week with another. rows renders a day as
 * "description|file|start|playing|length" strings and checks each entry's numbering and weekday
 * along the way, so the case tables compare whole days at once. addGroup builds a group with its
 * songs sorted and timed as after a load. Each week passed in starts with leftover entries or
 * flags, so the cases also show what each builder clears.
 */
#include "data/Haftalik_Liste.h"
#include "utility/kZaman.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using TWeek = TVeritabani::TTimeLists;
using TGroups = TVeritabani::TTimeListPlayGroups;
using TSchool = TVeritabani::TTimeListSchool;

namespace {

QString hms(const TDateTime& t)
{
    return kZaman::Normal_Saat_Kalibi(t, false);
}

// A day's entries as "description|file|start|playing|length", in list order.
QStringList rows(const TWeek& w, int day)
{
    QStringList out;
    const TVeritabani::TTimeList& d = w.Days(day);
    // Sira_No must run from 1 in list order, Haftanin_Gunu must be the day asked for, and DB_Id
    // must be 0 for every built entry.
    for (qint64 i = 0; i < d.Count(); ++i) {
        const TVeritabani::TTimeListRec& r = *d[i];
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(r.Aciklama, r.Dosya_Adi, hms(r.Baslama_Saati), hms(r.Calma_Suresi),
                        hms(r.Sarki_Uzunlugu));
        EXPECT_EQ(r.Sira_No, i + 1);
        EXPECT_EQ(r.Haftanin_Gunu, day);
        EXPECT_EQ(r.DB_Id, 0);
    }
    return out;
}

TDateTime hmsTime(int h, int m, int s)
{
    // A time of day is built from its seconds, e.g. 9:10:01 is 33001.
    return kZaman::SecondToTime(h * 3600 + m * 60 + s);
}

struct SongSpec
{
    const char* name;
    int minutes;
};

// A group laid out the way the program lays it out after each load.
void addGroup(TGroups& groups, TDateTime start, TDateTime window, int dayMask,
              const QList<SongSpec>& songs)
{
    auto* g = groups.Add();
    // Sira_No is the group's 0-based position in the list.
    g->Sira_No = int(groups.Count() - 1);
    g->Baslama_Saati = start;
    g->Calma_Suresi = window;
    g->FromWeekDays(dayMask);
    for (const SongSpec& s : songs) {
        auto* p = g->PlayList.Add();
        p->Dosya_Adi = QString::fromUtf8(s.name);
        p->Calma_Suresi = kZaman::SecondToTime(s.minutes * 60);
        // Playing time is whole minutes and the song is 7 seconds longer, so a 10-minute song
        // shows 00:10:00 playing and 00:10:07 length.
        p->Calma_Suresi_Temp = p->Calma_Suresi;
        p->Sarki_Uzunlugu = kZaman::SecondToTime(s.minutes * 60 + 7);
    }
    // SortPlayList gives the songs their start times, each one second after the previous song's
    // playing time ends: a at 09:00:00 for 10 minutes puts b at 09:10:01.
    g->SortPlayList();
}

// In the tables these bits map to days 1, 2 and 5, and a mask of 1 maps to no day.
constexpr int kMonday = 128, kTuesday = 64, kFriday = 8;

} // namespace

TEST(HaftalikListe, PlayGroupsBecomeTheWeek)
{
    struct Case
    {
        const char* what;
        std::function<void(TGroups&)> build;
        QList<QPair<int, QStringList>> days; // every day not named is empty
    };
    const Case cases[] = {
        {"a Monday and Friday group numbers its songs per day",
         [](TGroups& g) {
             // The same songs appear on Monday (1) and Friday (5), each day numbered again from
             // Dosya-1.
             addGroup(g, hmsTime(9, 0, 0), hmsTime(1, 0, 0), kMonday | kFriday,
                      {{"a.mp3", 10}, {"b.mp3", 5}, {"c.mp3", 2}});
         },
         {{1,
           {"Dosya-1|a.mp3|09:00:00|00:10:00|00:10:07", "Dosya-2|b.mp3|09:10:01|00:05:00|00:05:07",
            "Dosya-3|c.mp3|09:15:02|00:02:00|00:02:07"}},
          {5,
           {"Dosya-1|a.mp3|09:00:00|00:10:00|00:10:07", "Dosya-2|b.mp3|09:10:01|00:05:00|00:05:07",
            "Dosya-3|c.mp3|09:15:02|00:02:00|00:02:07"}}}},
        {"two groups of one day continue the numbering in group order",
         [](TGroups& g) {
             // The 12:00 group is added first, and its song comes first on Tuesday, so entries
             // follow group order, not start time.
             addGroup(g, hmsTime(12, 0, 0), hmsTime(0, 5, 0), kTuesday, {{"late.mp3", 1}});
             addGroup(g, hmsTime(8, 0, 0), hmsTime(0, 5, 0), kTuesday | kFriday,
                      {{"early.mp3", 2}});
         },
         {{2,
           {"Dosya-1|late.mp3|12:00:00|00:01:00|00:01:07",
            "Dosya-2|early.mp3|08:00:00|00:02:00|00:02:07"}},
          {5, {"Dosya-1|early.mp3|08:00:00|00:02:00|00:02:07"}}}},
        {"a song that no longer fits is left out, one cut short plays what is left",
         [](TGroups& g) {
             // a uses 20 of the 30 minutes. b starts at 08:20:01 but plays only the 10 minutes
             // left, keeping its 00:15:07 length, and c no longer fits and is dropped.
             addGroup(g, hmsTime(8, 0, 0), hmsTime(0, 30, 0), kMonday,
                      {{"a.mp3", 20}, {"b.mp3", 15}, {"c.mp3", 5}});
         },
         {{1,
           {"Dosya-1|a.mp3|08:00:00|00:20:00|00:20:07",
            "Dosya-2|b.mp3|08:20:01|00:10:00|00:15:07"}}}},
        {"of two songs with one start time only the first is taken",
         [](TGroups& g) {
             addGroup(g, hmsTime(10, 0, 0), hmsTime(1, 0, 0), kMonday,
                      {{"first.mp3", 3}, {"second.mp3", 4}, {"third.mp3", 1}});
             auto& songs = g[0]->PlayList;
             // The second song now starts with the first and is dropped. The third keeps the
             // 10:07:02 that addGroup gave it, so no times are recomputed.
             songs[1]->Baslama_Saati = songs[0]->Baslama_Saati;
         },
         {{1,
           {"Dosya-1|first.mp3|10:00:00|00:03:00|00:03:07",
            "Dosya-2|third.mp3|10:07:02|00:01:00|00:01:07"}}}},
        {"a song without playing time is left out",
         [](TGroups& g) {
             // The 0-minute song is dropped but still held its slot, so one.mp3 starts at
             // 07:00:01.
             addGroup(g, hmsTime(7, 0, 0), hmsTime(1, 0, 0), kMonday,
                      {{"zero.mp3", 0}, {"one.mp3", 1}});
         },
         {{1, {"Dosya-1|one.mp3|07:00:01|00:01:00|00:01:07"}}}},
        {"groups and songs marked for deletion give nothing",
         [](TGroups& g) {
             addGroup(g, hmsTime(7, 0, 0), hmsTime(1, 0, 0), kMonday, {{"gone.mp3", 1}});
             // The deleted group gives nothing. In the second group the deleted song is dropped,
             // but kept.mp3 still starts after its slot, at 09:01:01.
             g[0]->Silindi = true;
             addGroup(g, hmsTime(9, 0, 0), hmsTime(1, 0, 0), kMonday,
                      {{"gone.mp3", 1}, {"kept.mp3", 1}});
             g[1]->PlayList[0]->Silindi = true;
         },
         {{1, {"Dosya-1|kept.mp3|09:01:01|00:01:00|00:01:07"}}}},
        {"a group set for no day gives nothing",
         [](TGroups& g) {
             // A mask of 1 matches none of the seven days.
             addGroup(g, hmsTime(7, 0, 0), hmsTime(1, 0, 0), 1, {{"a.mp3", 1}});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGroups groups;
        c.build(groups);
        TWeek w;
        // The leftover Wednesday entry and Thursday's NoSend show that Gruplardan_Olustur empties
        // each day and clears NoSend.
        w.Days(3).Add()->Aciklama = QStringLiteral("left from before");
        w.Days(4).NoSend = true;
        kHaftalikListe::Gruplardan_Olustur(groups, w);
        for (int d = 1; d <= 7; ++d) {
            QStringList expected;
            // A day not named in the case is expected to be empty.
            for (const auto& [day, entries] : c.days)
                if (day == d)
                    expected = entries;
            EXPECT_EQ(rows(w, d), expected) << "day " << d;
            EXPECT_FALSE(w.Days(d).NoSend) << "day " << d;
        }
    }
}

namespace {

void melody(TVeritabani::TTimeListSchoolMelodiInfo& m, const char* name, qint64 start,
            qint64 playing, qint64 length)
{
    // Start, playing and length are in seconds; the cases pass -1 where a value is left empty.
    m.Assign(QString::fromUtf8(name), start, playing, length);
}

} // namespace

TEST(HaftalikListe, SchoolWeekBecomesTheWeek)
{
    struct Case
    {
        const char* what;
        std::function<void(TSchool&)> build;
        QStringList monday;
        bool mondayNoSend;
    };
    const Case cases[] = {
        {"special melodies first, then each lesson's bells in order student, teacher, exit",
         [](TSchool& s) {
             auto& d = s.Get_Day(1);
             melody(d.Ogrenci, "ogrenci.mp3", 0, 10, 12);
             melody(d.Ogretmen, "ogretmen.mp3", 0, 20, 22);
             melody(d.Cikis, "cikis.mp3", 0, 30, 33);
             // Special melodies come first, labelled by their 1-based slot. Lesson bells follow as
             // Saatler(lesson, bell) seconds of the day: bell 1 uses Ogrenci's melody, 2
             // Ogretmen's and 3 Cikis's, and the melody's own start is not used.
             melody(*d.Ozel.Get_Item(0), "marş.mp3", 8 * 3600 + 30 * 60, 120, 125);
             d.Ders_Zil_Saatleri.Saatler(1, 1) = 9 * 3600;
             d.Ders_Zil_Saatleri.Saatler(1, 2) = 9 * 3600 + 2 * 60;
             d.Ders_Zil_Saatleri.Saatler(1, 3) = 9 * 3600 + 40 * 60;
             // Only lesson 10's exit bell is set, so lesson 10 gives a single entry; unset bells
             // give nothing.
             d.Ders_Zil_Saatleri.Saatler(10, 3) = 14 * 3600;
         },
         {"1.Özel Melodi|marş.mp3|08:30:00|00:02:00|00:02:05",
          "1.Ders - Öğrenci|ogrenci.mp3|09:00:00|00:00:10|00:00:12",
          "1.Ders - Öğretmen|ogretmen.mp3|09:02:00|00:00:20|00:00:22",
          "1.Ders - Çıkış|cikis.mp3|09:40:00|00:00:30|00:00:33",
          "10.Ders - Çıkış|cikis.mp3|14:00:00|00:00:30|00:00:33"},
         false},
        {"a lesson with only the teacher bell gives one entry",
         [](TSchool& s) {
             auto& d = s.Get_Day(1);
             melody(d.Ogretmen, "ogretmen.mp3", 0, 20, 22);
             d.Ders_Zil_Saatleri.Saatler(3, 2) = 11 * 3600 + 5 * 60;
         },
         {"3.Ders - Öğretmen|ogretmen.mp3|11:05:00|00:00:20|00:00:22"},
         false},
        {"a bell whose melody has no file still rings, with empty name and times 0",
         [](TSchool& s) { s.Get_Day(1).Ders_Zil_Saatleri.Saatler(18, 1) = 17 * 3600; },
         {"18.Ders - Öğrenci||17:00:00|00:00:00|00:00:00"},
         false},
        {"a special melody needs a name and a start; an empty playing time goes as 0",
         [](TSchool& s) {
             auto& d = s.Get_Day(1);
             // Slot 1 is dropped for its start of -1 and slot 2 for having no name. Slot 5, with
             // playing -1, is kept with playing 00:00:00.
             melody(*d.Ozel.Get_Item(0), "no-start.mp3", -1, 5, 5);
             d.Ozel.Get_Item(1)->Baslama_Saati = 600; // a start without a name
             melody(*d.Ozel.Get_Item(4), "fifth.mp3", 0, -1, 9);
         },
         {"5.Özel Melodi|fifth.mp3|00:00:00|00:00:00|00:00:09"},
         false},
        {"an unchecked day is left out and marked not to be sent",
         [](TSchool& s) {
             auto& d = s.Get_Day(1);
             // An unchecked day gives no entries even though its bell and melody are set.
             d.Checked = false;
             melody(d.Ogrenci, "ogrenci.mp3", 0, 10, 12);
             d.Ders_Zil_Saatleri.Saatler(1, 1) = 9 * 3600;
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSchool school;
        c.build(school);
        // Tuesday rings one bell throughout, so the other days stay visibly apart.
        school.Get_Day(2).Ders_Zil_Saatleri.Saatler(2, 1) = 10 * 3600;
        TWeek w;
        kHaftalikListe::Okuldan_Olustur(school, w);
        EXPECT_EQ(rows(w, 1), c.monday);
        // Only the unchecked Monday case expects NoSend to be true.
        EXPECT_EQ(w.Days(1).NoSend, c.mondayNoSend);
        EXPECT_EQ(rows(w, 2), QStringList{"2.Ders - Öğrenci||10:00:00|00:00:00|00:00:00"});
        // Days 3..7 have no bells and come out empty with NoSend false, so only an unchecked day,
        // not an empty one, is marked.
        for (int d = 3; d <= 7; ++d) {
            EXPECT_TRUE(w.Days(d).IsEmpty()) << d;
            EXPECT_FALSE(w.Days(d).NoSend) << d;
        }
    }
}

TEST(HaftalikListe, AWeekWithoutRingingDaysOrGroupsHasNoEntries)
{
    // Every day unticked, though bells are set: each day is empty and left out of the send.
    TSchool school;
    for (int d = 1; d <= 7; ++d) {
        school.Get_Day(d).Checked = false;
        school.Get_Day(d).Ders_Zil_Saatleri.Saatler(1, 1) = 8 * 3600;
    }
    TWeek w;
    // The leftover Tuesday entry must be gone after the build.
    w.Days(2).Add()->Aciklama = QStringLiteral("left from before");
    kHaftalikListe::Okuldan_Olustur(school, w);
    for (int d = 1; d <= 7; ++d) {
        EXPECT_TRUE(w.Days(d).IsEmpty()) << d;
        EXPECT_TRUE(w.Days(d).NoSend) << d;
    }
    TGroups none;
    // Building afterwards from no groups leaves every day empty and clears the NoSend flags set by
    // the school build.
    kHaftalikListe::Gruplardan_Olustur(none, w);
    for (int d = 1; d <= 7; ++d) {
        EXPECT_TRUE(w.Days(d).IsEmpty()) << d;
        EXPECT_FALSE(w.Days(d).NoSend) << d;
    }
}

TEST(HaftalikListe, ReplacingTheWeekOrdersEachDayAndTakesItsSendFlag)
{
    TWeek model;
    model.Days(1).Add()->Aciklama = QStringLiteral("old Monday");
    model.Days(2).Add()->Aciklama = QStringLiteral("old Tuesday");
    model.Days(3).NoSend = false;

    TWeek w;
    // Monday's entries are added out of order (11, 9, 10) to show the sort.
    for (int h : {11, 9, 10}) {
        auto* r = w.Days(1).Add();
        r->Aciklama = QString::number(h);
        r->Baslama_Saati = hmsTime(h, 0, 0);
    }
    w.Days(3).NoSend = true;
    // The model takes w's days: Monday sorted by start and numbered from 1, Tuesday emptied
    // because w's Tuesday is empty, and each day's NoSend copied from w.
    kHaftalikListe::Haftayi_Degistir(model, w);

    QStringList monday;
    for (qint64 i = 0; i < model.Days(1).Count(); ++i) {
        const auto& r = *model.Days(1)[i];
        monday << r.Aciklama;
        EXPECT_EQ(r.Sira_No, i + 1);
        // Each start's date part becomes 2000-01-01.
        EXPECT_EQ(kZaman::DateOf(r.Baslama_Saati), TDateTime::encodeDate(2000, 1, 1));
    }
    EXPECT_EQ(monday, (QStringList{"9", "10", "11"}));
    EXPECT_TRUE(model.Days(2).IsEmpty());
    EXPECT_TRUE(model.Days(3).NoSend);
    EXPECT_FALSE(model.Days(1).NoSend);
}
