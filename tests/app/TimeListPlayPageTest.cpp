/*
 * Drives the time-list-play page of the main form end to end: each test seeds the database with
 * songs and play groups, opens the page, acts through mouse, keys and the song dialog, then checks
 * what the database holds, what the list views show and what reached the fake device.
 * PrepareGroups and StoredGroups use the same group store the page uses, so stored state can be
 * compared as plain text lines. Open must come after the data is prepared, since the page loads
 * its lists when shown. Dialog handlers are registered with OnNextDialog before the click that
 * opens the modal dialog, because that click returns only after the dialog closes.
 */
#include "AppFixture.h"
#include "HiddenPageInput.h"
#include "app/Form_Main.h"
#include "app/dialogs/Form_TimeListPlay_Sarki_Ekle.h"
#include "app/pages/TimeListPlay_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/ImageButton.h"
#include "controls/KvnListView.h"
#include "controls/OrderInput.h"
#include "data/widgets/Main_Class.h"
#include "support/Input.h"
#include "support/Xvfb.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace app_test;

namespace {

// Tests that drag rows run again under a private X server: a drag needs real pointer input.
constexpr char kUnderX[] = "TUNESTRA_PLAYGROUPS_UNDER_X";

// One song of a group: its file name and a length in seconds, which PrepareGroups uses as both the
// song length and its playing time.
struct GroupSong
{
    const char* name;
    int seconds;
};

struct GroupSpec
{
    int start;  // seconds of the day
    int window; // seconds
    int days;   // Monday 128 .. Sunday 2
    // Songs in play order; the page lays them out one after another from the group start.
    QList<GroupSong> songs;
};

class TimeListPlayPage : public AppFixture
{
protected:
    // Stores the groups the way the page stores them.
    static void PrepareGroups(const QList<GroupSpec>& Groups)
    {
        // Writes through its own database handle, so the groups are already stored when Open makes
        // the page load them.
        TVeritabani db;
        db.Open();
        TVeritabani::TTimeListPlayGroups list;
        for (const GroupSpec& g : Groups) {
            auto* group = list.Add();
            group->Baslama_Saati = kZaman::SecondToTime(g.start);
            group->Calma_Suresi = kZaman::SecondToTime(g.window);
            group->FromWeekDays(g.days);
            for (const GroupSong& s : g.songs) {
                auto* song = group->PlayList.Add();
                song->Dosya_Adi = QString::fromUtf8(s.name);
                song->Calma_Suresi = kZaman::SecondToTime(s.seconds);
                song->Calma_Suresi_Temp = song->Calma_Suresi;
                // Length and playing time are equal, so each song starts out playing in full.
                song->Sarki_Uzunlugu = kZaman::SecondToTime(s.seconds);
            }
        }
        // One save writes the whole list of groups.
        db.Save_TimeListPlayGroups(list);
    }

    // The groups as stored: "start/window/mask: name=playing, ..." in stored order.
    static Lines StoredGroups()
    {
        TVeritabani db;
        db.Open();
        TVeritabani::TTimeListPlayGroups list;
        db.Load_TimeListPlayGroups(list);
        QStringList out;
        for (qint64 i = 0; i < list.Count(); ++i) {
            const auto& g = *list[i];
            QStringList songs;
            for (qint64 s = 0; s < g.PlayList.Count(); ++s)
                songs << g.PlayList[s]->Dosya_Adi + QLatin1Char('=') +
                             kZaman::Normal_Saat_Kalibi(g.PlayList[s]->Calma_Suresi, false);
            // For example "09:00:00/00:15:00/160: a.snd=00:10:00, c.snd=00:02:00", with the day
            // mask printed as a plain number.
            out << QStringLiteral("%1/%2/%3: %4")
                       .arg(kZaman::Normal_Saat_Kalibi(g.Baslama_Saati, false),
                            kZaman::Normal_Saat_Kalibi(g.Calma_Suresi, false))
                       .arg(g.GetWeekDays())
                       .arg(songs.join(QStringLiteral(", ")));
        }
        return out;
    }

    void Open()
    {
        AppFixture::Open();
        FPage = FForm->TimeListPlay_Sayfasi();
        FGroups = FPage->ListView_TimeListPlayGroups();
        FSongs = FPage->ListView_TimeListPlayList();
        FForm->Gizli_Sayfayi_Goster(FPage);
        ASSERT_TRUE(MakeActive(FForm.get()));
        // The page reads its song list on a timer; rows are checked only after that timer has
        // stopped.
        ASSERT_TRUE(WaitFor([this] { return !FPage->Timer_TimePlayList_Oku()->isActive(); }));
    }

    // Cells are joined with '|'; FirstColumn 1 is used for the group list so its column 0 is left
    // out.
    static Lines Rows(const TKvnListView* View, int FirstColumn = 0)
    {
        QStringList out;
        for (int i = 0; i < View->Count(); ++i) {
            QStringList cells;
            for (int c = FirstColumn; c < View->columnCount(); ++c)
                cells << View->Items(i)->text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Only the foreground colour of column 0 is checked.
    static bool Red(const TKvnListView* View, int Row)
    {
        return View->Items(Row)->foreground(0).color() == QColor(Qt::red);
    }

    void Click(QWidget* W)
    {
        QTest::mouseClick(W, Qt::LeftButton);
        // Lets the slots behind the click run before the caller checks their effects.
        QApplication::processEvents();
    }

    TTimeListPlaySayfasi* FPage = nullptr;
    TKvnListView* FGroups = nullptr;
    TKvnListView* FSongs = nullptr;
};

// Three songs of 10, 5 and 2 minutes; each test passes them to PrepareData.
const QList<Song> kCard = {{"a.snd", 600}, {"b.snd", 300}, {"c.snd", 120}};

} // namespace

TEST_F(TimeListPlayPage, AGroupAddedThroughTheDialogIsStoredAndShown)
{
    PrepareData(kCard, {});
    Open();

    OnNextDialog<TFormTimeListPlaySarkiEkle>([](TFormTimeListPlaySarkiEkle* d) {
        // A new group starts at midnight, runs the whole day, covers all seven days and has no
        // file ticked.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Parça Listesi"));
        EXPECT_EQ(d->Edit_Baslama_Saati->Text(), QStringLiteral("00:00:00"));
        EXPECT_EQ(d->Edit_Calma_Suresi->Text(), QStringLiteral("23:59:59"));
        ASSERT_EQ(d->ListView_Gunler->Count(), 7);
        ASSERT_EQ(d->ListView_FileList->Count(), 3);
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(d->ListView_Gunler->Checked(i)) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(d->ListView_FileList->Checked(i)) << i;
        // The start edit takes the focus once the dialog is the active window.
        EXPECT_TRUE(WaitFor([d] { return d->Edit_Baslama_Saati->Edit()->hasFocus(); }, 5000));

        // Only the digits are typed, so "080000" stands for 08:00:00.
        TypeTime(d->Edit_Baslama_Saati->Edit(), QStringLiteral("080000"));
        // The click moves the focus to the window edit before its digits are typed.
        QTest::mouseClick(d->Edit_Calma_Suresi->Edit(), Qt::LeftButton);
        TypeTime(d->Edit_Calma_Suresi->Edit(), QStringLiteral("001500"));
        // Rows 0 to 6 run Monday to Sunday, so Monday 128 plus Friday 8 gives the mask 136.
        for (int day : {1, 2, 3, 5, 6}) // keeps Monday and Friday
            ClickCheck(d->ListView_Gunler, day);
        ClickCheck(d->ListView_FileList, 0);
        ClickCheck(d->ListView_FileList, 2);
        // c.snd plays one minute of its two.
        DoubleClickCell(d->ListView_FileList, 2, TFormTimeListPlaySarkiEkle::Sutun_Calma_Suresi);
        // The cell editor is a child of the list's viewport and takes the focus.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor->parentWidget() == d->ListView_FileList->viewport());
        TypeTime(editor, QStringLiteral("000100"));
        // Return commits the edited playing time into column 2.
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(d->ListView_FileList->Items(2)->text(2), QStringLiteral("00:01:00"));
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    // The Add button opens the dialog; the handler above runs while this click is still open.
    Click(FPage->Btn_TimeListPlay_Ekle());

    EXPECT_EQ(StoredGroups(), QStringList{"08:00:00/00:15:00/136: a.snd=00:10:00, c.snd=00:01:00"});
    EXPECT_EQ(Rows(FGroups, 1), QStringList{"08:00:00|00:15:00|PZT , CUM"});
    EXPECT_EQ(FGroups->ItemIndex(), 0);
    // The second song starts at 08:00:00 + 10 minutes + 1 second = 08:10:01; its second column
    // keeps the full length 00:02:00 while the last shows the one minute it plays.
    EXPECT_EQ(Rows(FSongs), (QStringList{"a.snd|00:10:00|08:00:00|00:10:00",
                                         "c.snd|00:02:00|08:10:01|00:01:00"}));
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(TimeListPlayPage, EditingAGroupTakesTheTickedFilesAndItsRedRowsFollowTheWindow)
{
    PrepareData(kCard, {});
    // A group at 09:00:00 with a 900-second window on Monday only, holding all three songs.
    PrepareGroups({{9 * 3600, 900, 128, {{"a.snd", 600}, {"b.snd", 300}, {"c.snd", 120}}}});
    Open();
    // 10 + 5 minutes fill the window: c.snd is left no time and shows red.
    ASSERT_EQ(FSongs->Count(), 3);
    EXPECT_FALSE(Red(FSongs, 0));
    EXPECT_FALSE(Red(FSongs, 1));
    EXPECT_TRUE(Red(FSongs, 2));
    // Column 3 is the playing time, cut to zero for the song that does not fit.
    EXPECT_EQ(FSongs->Items(2)->text(3), QStringLiteral("00:00:00"));

    OnNextDialog<TFormTimeListPlaySarkiEkle>([](TFormTimeListPlaySarkiEkle* d) {
        EXPECT_EQ(d->Edit_Baslama_Saati->Text(), QStringLiteral("09:00:00"));
        EXPECT_EQ(d->Edit_Calma_Suresi->Text(), QStringLiteral("00:15:00"));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(d->ListView_Gunler->Checked(i), i == 0) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(d->ListView_FileList->Checked(i)) << i;
        ClickCheck(d->ListView_FileList, 1); // b.snd goes
        ClickCheck(d->ListView_Gunler, 2);   // and Wednesday comes
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    // Double-clicking a group row opens the same dialog for editing.
    DoubleClickCell(FGroups, 0, 1);

    // Wednesday adds 32 to Monday's 128, giving 160.
    EXPECT_EQ(StoredGroups(), QStringList{"09:00:00/00:15:00/160: a.snd=00:10:00, c.snd=00:02:00"});
    EXPECT_EQ(Rows(FSongs), (QStringList{"a.snd|00:10:00|09:00:00|00:10:00",
                                         "c.snd|00:02:00|09:10:01|00:02:00"}));
    EXPECT_FALSE(Red(FSongs, 1));
    EXPECT_EQ(Rows(FGroups, 1), QStringList{"09:00:00|00:15:00|PZT , ÇAR"});

    // Cancelling changes nothing.
    OnNextDialog<TFormTimeListPlaySarkiEkle>([](TFormTimeListPlaySarkiEkle* d) {
        ClickCheck(d->ListView_FileList, 0);
        // Escape closes the dialog without taking the ticked change.
        QTest::keyClick(d->ListView_FileList, Qt::Key_Escape);
    });
    DoubleClickCell(FGroups, 0, 1);
    EXPECT_EQ(StoredGroups(), QStringList{"09:00:00/00:15:00/160: a.snd=00:10:00, c.snd=00:02:00"});
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(TimeListPlayPage, SongsAndGroupsAreDeletedWithoutAQuestion)
{
    // A device is started so the sends can be checked against what it received.
    StartDevice();
    PrepareData(kCard, {});
    PrepareGroups({{8 * 3600, 3600, 128, {{"a.snd", 600}, {"b.snd", 300}, {"c.snd", 120}}},
                   {10 * 3600, 3600, 8, {{"b.snd", 60}}}});
    Open();
    ASSERT_EQ(FGroups->Count(), 2);

    // Two songs selected, then Del in the song list.
    ClickRow(FSongs, 0);
    // Ctrl extends the selection to a second song instead of replacing it.
    ClickRow(FSongs, 2, Qt::ControlModifier);
    QTest::keyClick(FSongs, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(StoredGroups(), (QStringList{"08:00:00/01:00:00/128: b.snd=00:05:00",
                                           "10:00:00/01:00:00/8: b.snd=00:01:00"}));
    EXPECT_EQ(Rows(FSongs), QStringList{"b.snd|00:05:00|08:00:00|00:05:00"});
    // The one song left becomes the current row.
    EXPECT_EQ(FSongs->ItemIndex(), 0);

    // The second group, by its button.
    ClickRow(FGroups, 1);
    // Choosing another group reloads its songs through the read timer.
    ASSERT_TRUE(WaitFor([this] { return !FPage->Timer_TimePlayList_Oku()->isActive(); }));
    EXPECT_EQ(Rows(FSongs), QStringList{"b.snd|00:01:00|10:00:00|00:01:00"});
    Click(FPage->Btn_TimeListPlay_Sil());
    EXPECT_EQ(StoredGroups(), QStringList{"08:00:00/01:00:00/128: b.snd=00:05:00"});
    // After the delete, the remaining group becomes current and its songs are shown.
    EXPECT_EQ(FGroups->ItemIndex(), 0);
    EXPECT_EQ(Rows(FSongs), QStringList{"b.snd|00:05:00|08:00:00|00:05:00"});

    Click(FPage->Btn_TimeListPlay_Sil());
    EXPECT_TRUE(StoredGroups().isEmpty());
    EXPECT_EQ(FSongs->Count(), 0);

    // With no group, neither editing nor sending does anything: not even a presence check.
    Click(FPage->Btn_TimeListPlay_Duzelt());
    Click(FPage->Btn_Send_TimeListPlay());
    EXPECT_TRUE(FDevice->received().isEmpty());
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(TimeListPlayPage, GroupsThatGiveNoEntryReplaceTheWeekAndSendItEmpty)
{
    StartDevice();
    PrepareData(kCard, {});
    // An earlier time list is stored so the test can see it replaced.
    StoreTimeList({{1, "a.snd", 3600, 5}, {3, "b.snd", 7200, 6}});
    // Set for no day at all.
    PrepareGroups({{8 * 3600, 3600, 0, {{"a.snd", 600}}}});
    Open();
    // The device already holds a list file, so the test can see it overwritten.
    FState->listFiles.insert("TimeList.LST", QByteArray("the week sent before"));
    FDevice->clearLog();

    Click(FPage->Btn_Send_TimeListPlay());

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // A list of no entries: its count alone.
    EXPECT_EQ(FState->listFiles.value("TimeList.LST"), QByteArray(4, '\0'));
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    // Days are numbered 1 to 7 and every one of them is emptied in the model.
    for (int d = 1; d <= 7; ++d)
        EXPECT_TRUE(FModel->TimeLists.Days(d).IsEmpty()) << d;
    EXPECT_TRUE(StoredTimeList().isEmpty());
    EXPECT_EQ(FForm->TimeList_Sayfasi()->ListView_TimeList()->Count(), 0);
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(TimeListPlayPage, DraggingASongLaysTheGroupOutAgainAndStoresAtOnce)
{
    // Runs only under the private X server named by kUnderX.
    TUNESTRA_TEST_UNDER_X(kUnderX);
    PrepareData(kCard, {});
    PrepareGroups({{8 * 3600, 3600, 128, {{"a.snd", 600}, {"b.snd", 300}, {"c.snd", 120}}}});
    Open();
    // The form is made active so the synthesized pointer events reach it.
    FForm->activateWindow();
    // The third song dropped on the first with the mouse.
    ASSERT_TRUE(input::ClickRow(FSongs, 2));
    ASSERT_TRUE(
        input::Drag(FSongs->viewport(), input::RowCentre(FSongs, 2), input::RowCentre(FSongs, 0)));
    // After the move: c.snd at 08:00:00, a.snd at 08:00:00 + 2:00 + 1 s = 08:02:01, b.snd at
    // 08:02:01 + 10:00 + 1 s = 08:12:02.
    const QStringList expected{"c.snd|00:02:00|08:00:00|00:02:00",
                               "a.snd|00:10:00|08:02:01|00:10:00",
                               "b.snd|00:05:00|08:12:02|00:05:00"};
    // The drop is handled after the drag returns, so the rows are polled until they match.
    EXPECT_TRUE(input::Until([&] { return Rows(FSongs) == expected; }))
        << Rows(FSongs).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(StoredGroups(), QStringList{"08:00:00/01:00:00/128: c.snd=00:02:00, "
                                          "a.snd=00:10:00, b.snd=00:05:00"});
    // The order is stored at once, so the save button stays hidden.
    EXPECT_TRUE(FPage->Btn_TimeListPlayGroups_Kaydet()->isHidden());
}

TEST_F(TimeListPlayPage, SendingPutsTheGroupsWeekOnTheDeviceAndInPlaceOfTheTimeList)
{
    StartDevice();
    PrepareData(kCard, {});
    PrepareGroups({// Monday and Friday: c.snd is cut to what is left of the window.
                   {9 * 3600, 1200, 136, {{"a.snd", 600}, {"b.snd", 300}, {"c.snd", 600}}},
                   // Monday: c.snd is left no time at all.
                   {12 * 3600, 300, 128, {{"b.snd", 300}, {"c.snd", 120}}}});
    Open();
    // A song that starts with the one before it plays only once: the first is taken.
    auto& first = *FModel->TimeListPlay[0];
    // Changed in the model only after Open, so the database still holds the laid-out start of
    // b.snd.
    first.PlayList[1]->Baslama_Saati = first.PlayList[0]->Baslama_Saati;
    FDevice->clearLog();

    Click(FPage->Btn_Send_TimeListPlay());

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("TimeList.LST"));
    // One expected entry; start and playing are in seconds and day 1 is Monday.
    struct Expected
    {
        const char* name;
        int day;
        int start;
        int playing;
        int nextDay;
    };
    // c.snd keeps its laid-out start 09:00:00 + 600 + 1 + 300 + 1 s = 09:15:02, and b.snd is
    // dropped for sharing a.snd's start; a.snd and b.snd fill 900 of the 1200-second window,
    // leaving 300 for c.snd.
    const Expected expected[] = {{"a.snd", 1, 9 * 3600, 600, 3},
                                 {"c.snd", 1, 9 * 3600 + 15 * 60 + 2, 300, 3},
                                 {"b.snd", 1, 12 * 3600, 300, 3},
                                 // Only Sunday points back to the start; the last day
                                 // sent points past its entries.
                                 {"a.snd", 5, 9 * 3600, 600, 5},
                                 {"c.snd", 5, 9 * 3600 + 15 * 60 + 2, 300, 5}};
    // Monday's c.snd from the noon group is not sent, having no time left.
    ASSERT_EQ(sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].name, QByteArray(expected[i].name));
        EXPECT_EQ(sent[i].weekDay, expected[i].day);
        EXPECT_EQ(sent[i].start, quint64(expected[i].start));
        EXPECT_EQ(sent[i].playing, quint32(expected[i].playing));
        EXPECT_EQ(sent[i].loops, 1);
        // nextDay matches the entry index just past each day: Monday's entries are 0 to 2 and
        // point to 3, Friday's are 3 and 4 and point to 5.
        EXPECT_EQ(sent[i].nextDay, expected[i].nextDay);
    }
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    EXPECT_TRUE(PanelsEnabled());

    // The week took the place of the time list, numbered per day, and was stored.
    TVeritabani db;
    db.Open();
    TVeritabani::TTimeLists stored;
    db.Load_TimeList(stored);
    // Lists one day as "description file name" lines.
    auto day = [](const TVeritabani::TTimeList& d) {
        Lines out;
        for (qint64 i = 0; i < d.Count(); ++i)
            out << d[i]->Aciklama + QLatin1Char(' ') + d[i]->Dosya_Adi;
        return out;
    };
    EXPECT_EQ(day(stored.Days(1)),
              (QStringList{"Dosya-1 a.snd", "Dosya-2 c.snd", "Dosya-3 b.snd"}));
    EXPECT_EQ(day(stored.Days(5)), (QStringList{"Dosya-1 a.snd", "Dosya-2 c.snd"}));
    for (int d : {2, 3, 4, 6, 7})
        EXPECT_TRUE(stored.Days(d).IsEmpty()) << d;
    // The time list page is refilled from the new week and is expected to show three rows.
    EXPECT_EQ(Rows(FForm->TimeList_Sayfasi()->ListView_TimeList()).size(), 3);
}
