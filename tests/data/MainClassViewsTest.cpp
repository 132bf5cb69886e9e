/*
 * Drives the model's list-filling methods against a real list view and checks each round trip
 * column by column. Each test fills a collection on a fresh TMainClass and calls one of its
 * ...ToList methods to put rows into the five-column TKvnListView. It then reads the row texts
 * through Row and the numbers kept on items through SubItem_Object. The ...FromList tests clear
 * the collection and rebuild it from the view alone, so any value that is neither shown nor kept
 * on an item comes back as zero. Times go in as seconds through Sure and Baslama, so every
 * expected text follows from plain arithmetic.
 */
#include "controls/KvnListView.h"
#include "data/widgets/Liste_Nesnesi.h"
#include "data/widgets/Main_Class.h"
#include "support/TempHome.h"
#include "utility/kMath.h"
#include "utility/kZaman.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Turns a count of seconds into the TDateTime the model stores, so 205 becomes the length shown as
// 00:03:25.
TDateTime Sure(int Saniye)
{
    return kZaman::SecondToTime(Saniye);
}

// A time of day on one fixed day; every start time the tests compare is built here, so a start
// read back from a cell must land on that same day to compare equal.
TDateTime Baslama(int Saat, int Dakika, int Saniye)
{
    return TDateTime::encode(2000, 1, 1, Saat, Dakika, Saniye);
}

class MainClassViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT_TRUE here ends the test before any model or view is made if the temporary home
        // could not be set up.
        ASSERT_TRUE(FHome.isValid());
        Model = std::make_unique<TMainClass>();
        View = std::make_unique<TKvnListView>();
        // Five columns fits the widest row checked, the day's time list; Row reads only the
        // columns an item itself holds, so narrower layouts compare to shorter lists.
        View->setColumnCount(5);
    }
    void TearDown() override
    {
        View.reset();
        Model.reset();
    }

    // Adds one file record; Id defaults to -1, so tests that check kept ids pass their own.
    void AddFile(const QString& Ad, qint64 Boyut, int Saniye, quint32 Hz, qint64 Id = -1)
    {
        TVeritabani::TFileList* f = Model->FileLists.Add();
        f->DB_Id = Id;
        f->Dosya_Adi = Ad;
        f->Dosya_Uzunlugu = Boyut;
        f->Sarki_Uzunlugu = Sure(Saniye);
        f->SamplesPerSec = Hz;
    }

    // A rate as the views show it: "#" stands for the system's decimal mark.
    static QString Rate(const char* Shown)
    {
        // With a comma as the mark, Rate("44#1") gives "44,1 KHz", so the expectations hold
        // whatever the locale.
        return QString::fromLatin1(Shown).replace(QLatin1Char('#'), kMath::Ondalik_Ayiraci()) +
               QStringLiteral(" KHz");
    }

    QStringList Row(int I) const
    {
        QStringList Texts;
        // Item->columnCount() counts the item's own columns, not the view's five, so a play-list
        // row yields three texts.
        const QTreeWidgetItem* Item = View->Items(I);
        for (int C = 0; C < Item->columnCount(); ++C)
            Texts << Item->text(C);
        return Texts;
    }

    TTempHome FHome;
    std::unique_ptr<TMainClass> Model;
    std::unique_ptr<TKvnListView> View;
};

} // namespace

TEST_F(MainClassViewsTest, PlayListRoundTripKeepsIdsAndPositionsInTheirColumns)
{
    struct Entry
    {
        qint64 DB_Id;
        int Sira_No;
        const char* Ad;
        int Saniye;
        int Loop;
    };
    // An id above 32 bits must come back whole.
    const Entry Entries[] = {{7, 1, "Zil.mp3", 205, 2},
                             {0x1'0000'0005LL, 2, "Marş.wav", 3599, 0},
                             {9, 5, "  boşluklu  ", 0, 12}};
    // Sira_No values 1, 2 and 5 leave a gap, so the round trip must carry the kept number rather
    // than renumber by row.
    for (const Entry& e : Entries) {
        TVeritabani::TPlayList* p = Model->PlayLists.Add();
        p->DB_Id = e.DB_Id;
        p->Sira_No = e.Sira_No;
        p->Dosya_Adi = QString::fromUtf8(e.Ad);
        p->Sarki_Uzunlugu = Sure(e.Saniye);
        p->Loop_Count = e.Loop;
    }
    // Updates are switched on beforehand, so the check after the fill shows the method leaves them
    // on when it returns.
    View->setUpdatesEnabled(true);
    Model->PlayListToList(View.get());
    EXPECT_TRUE(View->updatesEnabled());

    ASSERT_EQ(View->Count(), 3);
    // 205 seconds is 3 minutes 25 seconds; the third column is the loop count as text.
    EXPECT_EQ(Row(0), (QStringList{"Zil.mp3", "00:03:25", "2"}));
    // 3599 seconds is one second short of an hour, the widest time below 01:00:00.
    EXPECT_EQ(Row(1)[1], QStringLiteral("00:59:59"));
    // Column 1 of each item keeps DB_Id, column 2 keeps Sira_No and column 0 keeps nothing, which
    // reads as 0.
    EXPECT_EQ(SubItem_Object(View->Items(1), 1), 0x1'0000'0005LL);
    EXPECT_EQ(SubItem_Object(View->Items(2), 2), 5);
    EXPECT_EQ(SubItem_Object(View->Items(0), 0), 0);

    // With the collection emptied, everything below must come from the view's texts and kept
    // numbers.
    Model->PlayLists.Clear();
    Model->PlayListFromList(View.get());
    ASSERT_EQ(Model->PlayLists.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TVeritabani::TPlayList& p = *Model->PlayLists[i];
        EXPECT_EQ(p.DB_Id, Entries[i].DB_Id);
        EXPECT_EQ(p.Sira_No, Entries[i].Sira_No);
        // Names, including the one with leading and trailing blanks, come back untrimmed.
        EXPECT_EQ(p.Dosya_Adi, QString::fromUtf8(Entries[i].Ad));
        EXPECT_EQ(p.Sarki_Uzunlugu, Sure(Entries[i].Saniye));
        EXPECT_EQ(p.Loop_Count, Entries[i].Loop);
    }
}

TEST_F(MainClassViewsTest, PlayListLoopCountTextIsReadAsANumberOrZero)
{
    const struct
    {
        const char* Text;
        int Loop;
    } Cases[] = {{"4", 4}, {" 12 ", 12}, {"", 0}, {"kez", 0}, {"3x", 0}};
    // Each row is built by hand with texts in the three play-list columns and no kept numbers.
    for (const auto& c : Cases) {
        auto* Item = new QTreeWidgetItem(View.get());
        Item->setText(0, QStringLiteral("a.mp3"));
        Item->setText(1, QStringLiteral("00:01:00"));
        Item->setText(2, QString::fromUtf8(c.Text));
    }
    Model->PlayListFromList(View.get());
    ASSERT_EQ(Model->PlayLists.Count(), qint64(std::size(Cases)));
    for (size_t i = 0; i < std::size(Cases); ++i) {
        // The loop text is trimmed and must be wholly a number: " 12 " gives 12, while empty,
        // "kez" and "3x" all give 0.
        EXPECT_EQ(Model->PlayLists[i]->Loop_Count, Cases[i].Loop) << Cases[i].Text;
        // A row without kept numbers gives a new entry.
        EXPECT_EQ(Model->PlayLists[i]->DB_Id, 0);
        // The length text 00:01:00 is read back as 60 seconds.
        EXPECT_EQ(Model->PlayLists[i]->Sarki_Uzunlugu, Sure(60));
    }
}

TEST_F(MainClassViewsTest, SongNamesComeWithTheirLengthsInSeconds)
{
    AddFile(QStringLiteral("Zil.mp3"), 1000, 205, 44100);
    AddFile(QStringLiteral("Ders.wav"), 1000, 0, 22050);
    // Both lists start with stale contents of different lengths, so the results show they are
    // replaced, not appended to.
    QStringList Names{QStringLiteral("eski")};
    QList<int> Seconds{99, 98};
    Model->FileListToList(Names, Seconds);
    EXPECT_EQ(Names, (QStringList{"Zil.mp3", "Ders.wav"}));
    EXPECT_EQ(Seconds, (QList<int>{205, 0}));

    // An empty file list empties both lists.
    Model->FileLists.Clear();
    Model->FileListToList(Names, Seconds);
    EXPECT_TRUE(Names.isEmpty());
    EXPECT_TRUE(Seconds.isEmpty());
}

TEST_F(MainClassViewsTest, TimeListDayRoundTripRenumbersAndDatesTheStartTimes)
{
    // Day 3's list is held by reference, so the checks below see what TimeListFromList writes into
    // it.
    TVeritabani::TTimeList& Day = Model->TimeLists.Days(3);
    const struct
    {
        qint64 DB_Id;
        int Sira_No;
        const char* Aciklama;
        const char* Dosya;
        TDateTime Start;
        int Calma, Uzunluk;
    } Entries[] = {{11, 4, "Giriş", "Zil.mp3", Baslama(8, 30, 0), 30, 205},
                   {12, 9, "Çıkış", "Müzik.mp3", Baslama(15, 45, 5), 3600, 4000}};
    for (const auto& e : Entries) {
        TVeritabani::TTimeListRec* r = Day.Add();
        r->DB_Id = e.DB_Id;
        r->Sira_No = e.Sira_No;
        r->Aciklama = QString::fromUtf8(e.Aciklama);
        r->Dosya_Adi = QString::fromUtf8(e.Dosya);
        r->Haftanin_Gunu = 3;
        r->Baslama_Saati = e.Start;
        r->Calma_Suresi = Sure(e.Calma);
        r->Sarki_Uzunlugu = Sure(e.Uzunluk);
    }
    // A record on day 4 must neither show in day 3's view nor be touched when day 3 is read back.
    Model->TimeLists.Days(4).Add()->Aciklama = QStringLiteral("other day");

    Model->TimeListToList(3, View.get());
    ASSERT_EQ(View->Count(), 2);
    // The columns are description, file, start, play time and song length; 30 seconds shows as
    // 00:00:30.
    EXPECT_EQ(Row(0), (QStringList{"Giriş", "Zil.mp3", "08:30:00", "00:00:30", "00:03:25"}));
    EXPECT_EQ(Row(1)[3], QStringLiteral("01:00:00"));
    // As in the play list, column 1 keeps DB_Id and column 2 keeps Sira_No.
    EXPECT_EQ(SubItem_Object(View->Items(1), 1), 12);
    EXPECT_EQ(SubItem_Object(View->Items(1), 2), 9);

    // The operator changed a start time; the day is not to be sent.
    View->Items(1)->setText(2, QStringLiteral("16:00:00"));
    // Passing false sets NoSend; passing true at the end clears it.
    Model->TimeListFromList(3, false, View.get());
    ASSERT_EQ(Day.Count(), 2);
    EXPECT_TRUE(Day.NoSend);
    EXPECT_EQ(Day[0]->DB_Id, 11);
    // Sira_No is renumbered 1 and 2 by row order, dropping the kept 4 and 9, while DB_Id keeps 11.
    EXPECT_EQ(Day[0]->Sira_No, 1);
    EXPECT_EQ(Day[1]->Sira_No, 2);
    EXPECT_EQ(Day[0]->Aciklama, QStringLiteral("Giriş"));
    EXPECT_EQ(Day[1]->Dosya_Adi, QStringLiteral("Müzik.mp3"));
    // Haftanin_Gunu comes from the day number passed in, 3.
    EXPECT_EQ(Day[1]->Haftanin_Gunu, 3);
    EXPECT_EQ(Day[0]->Baslama_Saati, Baslama(8, 30, 0));
    // The edited text 16:00:00 is read onto the same day Baslama uses.
    EXPECT_EQ(Day[1]->Baslama_Saati, Baslama(16, 0, 0));
    EXPECT_EQ(Day[0]->Calma_Suresi, Sure(30));
    EXPECT_EQ(Day[1]->Sarki_Uzunlugu, Sure(4000));
    EXPECT_EQ(Model->TimeLists.Days(4).Count(), 1);

    Model->TimeListFromList(3, true, View.get());
    EXPECT_FALSE(Day.NoSend);
}

TEST_F(MainClassViewsTest, DeviceListRoundTripLeavesPortAndNumberAtZero)
{
    TDevicesLib::TDeviceInfo* d = Model->Devices.Add();
    d->DB_Id = 4;
    d->MAC = QStringLiteral("00:11:22:33:44:55");
    d->Socket.Source = QStringLiteral("192.168.1.20");
    d->Socket.Port.Value = 5000;
    d->Socket.Device_Num.Value = 1;
    d->Version = QStringLiteral("2.1");
    d->Device_Type = TDevicesLib::dtTunestra100;
    d->Device_Name = QStringLiteral("Bina A");
    d->Sound_Level = 7;
    // The round trip clears the device list, and d with it.
    const QString Mac = d->MAC;

    Model->DeviceListToList(View.get());
    ASSERT_EQ(View->Count(), 1);
    // The columns are MAC, source address, version, the type's text and the name.
    EXPECT_EQ(Row(0), (QStringList{"00:11:22:33:44:55", "192.168.1.20", "2.1",
                                   TDevicesLib::ConvertToDeviceType(TDevicesLib::dtTunestra100),
                                   "Bina A"}));
    // Column 1 keeps DB_Id.
    EXPECT_EQ(SubItem_Object(View->Items(0), 1), 4);

    Model->DeviceListFromList(View.get());
    ASSERT_EQ(Model->Devices.Count(), 1);
    const TDevicesLib::TDeviceInfo& r = *Model->Devices[0];
    EXPECT_EQ(r.DB_Id, 4);
    EXPECT_EQ(r.MAC, Mac);
    EXPECT_EQ(r.Socket.Source, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(r.Version, QStringLiteral("2.1"));
    EXPECT_EQ(r.Device_Type, TDevicesLib::dtTunestra100);
    EXPECT_EQ(r.Device_Name, QStringLiteral("Bina A"));
    // Port, device number and sound level have no column, so they come back as 0 rather than 5000,
    // 1 and 7.
    EXPECT_EQ(r.Socket.Port.Value, 0);
    EXPECT_EQ(r.Socket.Device_Num.Value, 0);
    EXPECT_EQ(r.Sound_Level, 0);
}

TEST_F(MainClassViewsTest, CardFilesShowSizeLengthRateAndTheCount)
{
    // 3 * 1024 * 1024 bytes is 3 MB and 512 * 1024 bytes is half of one; the last file is empty.
    AddFile(QStringLiteral("a.mp3"), 3 * 1024 * 1024, 205, 44100, 21);
    AddFile(QStringLiteral("b.mp3"), 512 * 1024, 60, 22050, 22);
    AddFile(QStringLiteral("c.mp3"), 0, 1, 8000, 23);
    QLabel Label(QStringLiteral("Toplam 0 dosya"));
    // The label's number is replaced by the row count.
    Model->FileListToList(View.get(), &Label);
    EXPECT_EQ(Label.text(), QStringLiteral("Toplam 3 dosya"));
    ASSERT_EQ(View->Count(), 3);
    EXPECT_EQ(Row(0)[0], QStringLiteral("a.mp3"));
    // The decimal mark is the system's; the fraction is always written out.
    const QString Size = Row(0)[1];
    // Dropping the character at index 1, the decimal mark, from a text such as "3.00 MB" leaves
    // "300 MB", which checks that two decimals are written.
    EXPECT_EQ(Size.left(1) + Size.mid(2), QStringLiteral("300 MB")) << Size.toStdString();
    EXPECT_EQ(Row(0)[2], QStringLiteral("00:03:25"));
    // 44100 Hz shows as 44#1, with the trailing zeros of the fraction dropped.
    EXPECT_EQ(Row(0)[3], Rate("44#1"));
    // In this layout column 2 keeps DB_Id and column 1 keeps nothing.
    EXPECT_EQ(SubItem_Object(View->Items(2), 2), 23);
    EXPECT_EQ(SubItem_Object(View->Items(2), 1), 0);

    Model->FileLists.Clear();
    Model->FileListToList(View.get(), &Label);
    // With no files the view is emptied and the label falls back to a count of 0.
    EXPECT_EQ(View->Count(), 0);
    EXPECT_EQ(Label.text(), QStringLiteral("Toplam 0 dosya"));
}

// The rate is stored in Hz and its column is in kHz: 8000 Hz is "8 KHz", not
// "8000 KHz".
TEST_F(MainClassViewsTest, CardFilesShowTheRateInKilohertz)
{
    const struct
    {
        quint32 Hz;
        const char* Shown;
    } Cases[] = {{8000, "8"},     {11025, "11#025"}, {22050, "22#05"},
                 {44100, "44#1"}, {48000, "48"},     {96000, "96"},
                 {999, "0#999"},  {0, "0"},          {4294967295u, "4294967#295"}};
    // Each rate goes in as its own file, so row i matches case i.
    for (const auto& c : Cases)
        AddFile(QStringLiteral("f.mp3"), 1000, 60, c.Hz);
    // The cast picks the overload that takes a label; a null label is accepted.
    Model->FileListToList(View.get(), static_cast<QLabel*>(nullptr));
    ASSERT_EQ(View->Count(), int(std::size(Cases)));
    // The rate is Hz divided by 1000 with the fraction's trailing zeros cut: 22050 gives 22#05,
    // 999 gives 0#999, 0 gives 0, and the largest 32-bit value, 4294967295, gives 4294967#295
    // without overflow.
    for (int i = 0; i < View->Count(); ++i)
        EXPECT_EQ(Row(i)[3], Rate(Cases[i].Shown)) << Cases[i].Hz;
}

TEST_F(MainClassViewsTest, PlayGroupDialogChecksTheGroupSongsByTrimmedName)
{
    // The file name carries blanks and the song name a tab; they still match because both are
    // trimmed before comparing.
    AddFile(QStringLiteral("  Zil.mp3 "), 1000, 205, 44100, 31);
    AddFile(QStringLiteral("Ders.mp3"), 1000, 90, 22050, 32);
    TVeritabani::TTimeListPlayList Songs;
    TVeritabani::TTimeListPlayRec* s = Songs.Add();
    s->Dosya_Adi = QStringLiteral("Zil.mp3\t");
    s->Calma_Suresi = Sure(45);

    // The dialog's own layout: the playing time right after the length.
    Model->FileListToList(View.get(), &Songs, false, true);
    ASSERT_EQ(View->Count(), 2);
    // The matched row shows its name untrimmed, its length, then the group's 45 seconds, and it is
    // checked.
    EXPECT_EQ(Row(0), (QStringList{"  Zil.mp3 ", "00:03:25", "00:00:45"}));
    EXPECT_TRUE(View->Checked(0));
    // A file not in the group plays its whole length, 90 seconds, and is left unchecked.
    EXPECT_EQ(Row(1), (QStringList{"Ders.mp3", "00:01:30", "00:01:30"}));
    EXPECT_FALSE(View->Checked(1));
    EXPECT_EQ(SubItem_Object(View->Items(1), 1), 32);

    // The third argument adds the rate column before the playing time.
    Model->FileListToList(View.get(), &Songs, true, true);
    EXPECT_EQ(Row(0), (QStringList{"  Zil.mp3 ", "00:03:25", Rate("44#1"), "00:00:45"}));

    // With no songs and the last argument false, rows get name, length and rate, and none stays
    // checked from the fill before.
    Model->FileListToList(View.get(), nullptr, true, false);
    EXPECT_EQ(Row(1), (QStringList{"Ders.mp3", "00:01:30", Rate("22#05")}));
    EXPECT_FALSE(View->Checked(0));
    EXPECT_FALSE(View->Checked(1));
}

TEST_F(MainClassViewsTest, GroupListReselectsTheGroupStartingAtTheGivenTime)
{
    auto AddGroup = [&](qint64 Id, TDateTime Start, int Length) {
        TVeritabani::TTimeListPlayGroup* g = Model->TimeListPlay.Add();
        g->DB_Id = Id;
        g->Baslama_Saati = Start;
        g->Calma_Suresi = Sure(Length);
        g->FromWeekDays(128 + 2); // Monday and Sunday
    };

    View->SetMultiSelect(true);
    // On an empty list there is no current index and no selection.
    Model->TimeListPlayGroupsToList(View.get(), TDateTime());
    EXPECT_EQ(View->Count(), 0);
    EXPECT_EQ(View->ItemIndex(), -1);
    EXPECT_TRUE(View->selectedItems().isEmpty());

    AddGroup(41, Baslama(9, 0, 0), 1800);
    AddGroup(42, Baslama(10, 0, 0), 3600);
    // Groups 42 and 43 share a start of 10:00.
    AddGroup(43, Baslama(10, 0, 0), 60);
    AddGroup(44, Baslama(12, 0, 0), 60);
    Model->TimeListPlayGroupsToList(View.get(), TDateTime());
    ASSERT_EQ(View->Count(), 4);
    // The first column is empty; the rest are start, length and week-day text, and 1800 seconds
    // shows as 00:30:00.
    EXPECT_EQ(Row(0), (QStringList{"", "09:00:00", "00:30:00",
                                   Model->TimeListPlay[0]->WeekDaysToString()}));
    EXPECT_EQ(SubItem_Object(View->Items(3), 1), 44);
    // With a null time the first row is selected.
    EXPECT_EQ(View->selectedItems(), QList<QTreeWidgetItem*>{View->Items(0)});

    // Two groups start at 10:00: the last of them stays selected.
    Model->TimeListPlayGroupsToList(View.get(), Baslama(10, 0, 0));
    // Multi-select is on, yet only one of the two matching rows ends up selected and current.
    EXPECT_EQ(View->selectedItems(), QList<QTreeWidgetItem*>{View->Items(2)});
    EXPECT_EQ(View->currentItem(), View->Items(2));

    // Equal means equal to the millisecond; nothing else is picked instead.
    Model->TimeListPlayGroupsToList(View.get(), TDateTime::encode(2000, 1, 1, 12, 0, 0, 1));
    // The first-row choice made for a null time does not apply when a given time matches no group.
    EXPECT_TRUE(View->selectedItems().isEmpty());
}

TEST_F(MainClassViewsTest, GroupSongsFollowTheGivenGroupRow)
{
    // A separate four-column view holds the group rows whose items are passed in below.
    TKvnListView Groups;
    Groups.setColumnCount(4);
    for (int g = 0; g < 2; ++g) {
        TVeritabani::TTimeListPlayGroup* Group = Model->TimeListPlay.Add();
        Group->Baslama_Saati = Baslama(8 + g, 0, 0);
        // Group g holds g + 1 songs with ids 100 * (g + 1) + i, so the second group's songs are
        // 200 and 201.
        for (int i = 0; i <= g; ++i) {
            TVeritabani::TTimeListPlayRec* s = Group->PlayList.Add();
            s->DB_Id = 100 * (g + 1) + i;
            s->Dosya_Adi = QStringLiteral("g%1-%2.mp3").arg(g).arg(i);
            s->Sarki_Uzunlugu = Sure(205);
            s->Baslama_Saati = Baslama(8 + g, i, 0);
            s->Calma_Suresi_Temp = Sure(59);
        }
    }
    Model->TimeListPlayGroupsToList(&Groups, TDateTime());
    ASSERT_EQ(Groups.Count(), 2);

    Model->TimeListPlayGroupToList(View.get(), Groups.Items(1));
    ASSERT_EQ(View->Count(), 2);
    // The columns are name, length, start and play time; the start 09:01:00 is hour 8 + 1, minute
    // 1, and the play time comes from Calma_Suresi_Temp.
    EXPECT_EQ(Row(1), (QStringList{"g1-1.mp3", "00:03:25", "09:01:00", "00:00:59"}));
    // Here column 2 keeps DB_Id and column 1 keeps nothing.
    EXPECT_EQ(SubItem_Object(View->Items(1), 2), 201);
    EXPECT_EQ(SubItem_Object(View->Items(1), 1), 0);

    // A null row empties the song view.
    Model->TimeListPlayGroupToList(View.get(), nullptr);
    EXPECT_EQ(View->Count(), 0);

    // A row left from before the groups shrank shows nothing.
    QTreeWidgetItem* Stale = Groups.Items(1);
    Model->TimeListPlay.Delete(1);
    // The item still sits at row 1, but only one group remains, so no songs are shown.
    Model->TimeListPlayGroupToList(View.get(), Stale);
    EXPECT_EQ(View->Count(), 0);
}
