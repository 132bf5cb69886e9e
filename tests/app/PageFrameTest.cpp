/*
 * Builds the play-list, file and time-list pages over a PageFrame and checks what each page asks
 * of that frame and what reaches the test device. Each test prepares the stored data, then calls
 * OpenModel for a fresh model with a frame around it, then constructs and shows a page on that
 * frame. The test sets the frame's announcements flag and timeListHook before acting, and reads
 * the frame's records afterwards.
 */
#include "PageFrame.h"

#include "AppFixture.h"
#include "app/pages/Dosya_Sayfasi.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/KvnListView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace app_test;

namespace {

// A page on its own over the smallest frame: no main window exists.
class PageAlone : public AppFixture
{
protected:
    void OpenModel()
    {
        FModel = std::make_unique<TMainClass>();
        MainClass = FModel.get();
        // ASSERT_TRUE ends only OpenModel, not the test. After a failed Baslat no frame is made.
        ASSERT_TRUE(FModel->Baslat());
        FFrame = std::make_unique<PageFrame>(*FModel);
    }

    void TearDown() override
    {
        // The frame refers to *FModel, so it is released before the base teardown runs.
        FFrame.reset();
        AppFixture::TearDown();
    }

    std::unique_ptr<PageFrame> FFrame;
};

// What the system sends for a right click (or the menu key) at At.
void OpenContextMenu(QWidget* W, QPoint At)
{
    // The event's reason is Mouse, with the local point and its global position. sendEvent
    // delivers it synchronously, and the tests then wait for the menu to become visible.
    QContextMenuEvent e(QContextMenuEvent::Mouse, At, W->mapToGlobal(At));
    QApplication::sendEvent(W, &e);
}

// The second number is the song's length in seconds: the play-list page shows 125 as 00:02:05.
const QList<Song> kCard = {{"a.snd", 65}, {"b.snd", 125}};

} // namespace

TEST_F(PageAlone, ThePlayListPageSendsThroughItsFrameAndGivesThePanelsBack)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65, 2}, {"b.snd", 125, 1}});
    OpenModel();
    TPlayListSayfasi page(*FFrame);
    page.Doldur();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(page.Btn_Send_Play_List(), Qt::LeftButton);

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // The page disables the form for the send and enables it again afterwards, both times through
    // the frame.
    EXPECT_EQ(FFrame->setFormCalls, (QList<bool>{false, true}));
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("PlayList.LST"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].name, QByteArray("a.snd"));
    EXPECT_EQ(sent[0].loops, 2);
    ASSERT_FALSE(FFrame->progress.isEmpty());
    EXPECT_TRUE(FFrame->progress.last().complete);
}

TEST_F(PageAlone, TheSongMenusOfferTheChosenRowToTheAnnouncementsOnlyWhenTheFrameCan)
{
    PrepareData(kCard, {{"b.snd", 125, 1}});
    OpenModel();
    TPlayListSayfasi playList(*FFrame);
    playList.Doldur();
    TDosyaSayfasi files(*FFrame);
    files.Doldur();

    struct Case
    {
        const char* what;
        QWidget* page;
        TKvnListView* view;
        QMenu* menu;
        QString expected;
    };
    // The file list's first row is the card's first song, a.snd, while the play list holds only
    // b.snd.
    const QList<Case> cases = {
        {"file list", &files, files.ListView_FileList(), files.PopupMenu_Panel_Anonslar(), "a.snd"},
        {"play list", &playList, playList.ListView_PlayList(), playList.PopupMenu(), "b.snd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.page->resize(900, 600);
        c.page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.page));
        FFrame->offered.clear();
        // value(0) gives null on a menu with no actions, which the assert then catches.
        QAction* add = c.menu->actions().value(0);
        ASSERT_TRUE(add);
        const QRect row = c.view->visualItemRect(c.view->Items(0));
        QTest::mouseClick(c.view->viewport(), Qt::LeftButton, {}, row.center());
        // Each menu opens twice, first with announcements off and then on. Only the second round
        // clicks the action, so offered ends with exactly one name.
        for (const bool can : {false, true}) {
            FFrame->announcements = can;
            OpenContextMenu(c.view->viewport(), row.center());
            ASSERT_TRUE(WaitFor([&] { return c.menu->isVisible(); }));
            EXPECT_EQ(c.view->ItemIndex(), 0);
            EXPECT_EQ(add->isEnabled(), can);
            if (can)
                QTest::mouseClick(c.menu, Qt::LeftButton, {}, c.menu->actionGeometry(add).center());
            else
                QTest::keyClick(c.menu, Qt::Key_Escape);
            ASSERT_TRUE(WaitFor([&] { return !c.menu->isVisible(); }));
        }
        EXPECT_EQ(FFrame->offered, QStringList{c.expected});
        c.page->hide();
    }
}

TEST_F(PageAlone, TheTimeListPageOffersTheChosenSongAndSendsAnotherPagesWeek)
{
    StartDevice();
    PrepareData(kCard, {});
    {
        // The week is saved, and the database object ended, before OpenModel, so the page loads
        // one row on day 1 starting at 3600 seconds.
        TVeritabani db;
        db.Open();
        TVeritabani::TTimeLists week;
        auto* r = week.Days(1).Add();
        r->DB_Id = -1;
        r->Sira_No = 1;
        r->Aciklama = QStringLiteral("giriş");
        r->Dosya_Adi = QStringLiteral("b.snd");
        r->Haftanin_Gunu = 1;
        r->Baslama_Saati = kZaman::SecondToTime(3600);
        r->Calma_Suresi = kZaman::SecondToTime(5);
        db.Save_TimeList(week);
    }
    OpenModel();
    TTimeListSayfasi page(*FFrame);
    page.resize(900, 600);
    page.Doldur();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TKvnListView* view = page.ListView_TimeList();
    ASSERT_TRUE(WaitFor([&] { return view->Count() == 1; }));

    const QRect row = view->visualItemRect(view->Items(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    OpenContextMenu(view->viewport(), row.center());
    QMenu* menu = page.Popup_TimeList();
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    QAction* add = page.findChild<QAction*>(QStringLiteral("MenuItem_TimeList_Anonslara_Ekle"));
    ASSERT_TRUE(add && add->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
    EXPECT_EQ(FFrame->offered, QStringList{"b.snd"});

    // Another page hands its own week to the one send: the page's week is stored, the
    // other week is what the device gets.
    TVeritabani::TTimeLists other;
    for (int day : {2, 6}) {
        auto* r = other.Days(day).Add();
        // These rows start at 120 and 360 seconds. The device's entries read c.snd, without the
        // zil/ folder.
        r->Dosya_Adi = QStringLiteral("zil/c.snd");
        r->Baslama_Saati = kZaman::SecondToTime(60 * day);
        r->Calma_Suresi = kZaman::SecondToTime(3);
    }
    // The frame's send is routed into the page's own TimeList_Gonder. The call below therefore
    // passes through the frame first and is counted in timeListSends.
    FFrame->timeListSend = [&page](const TVeritabani::TTimeLists& W) {
        return page.TimeList_Gonder(W);
    };
    EXPECT_TRUE(FFrame->TimeList_Gonder(other));
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("TimeList.LST"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].name, QByteArray("c.snd"));
    EXPECT_EQ(sent[0].weekDay, 2);
    EXPECT_EQ(sent[0].nextDay, 1);
    EXPECT_EQ(sent[1].weekDay, 6);
    EXPECT_EQ(sent[1].nextDay, 2);
    EXPECT_EQ(FFrame->setFormCalls.last(), true);
    TVeritabani db;
    db.Open();
    TVeritabani::TTimeLists stored;
    db.Load_TimeList(stored);
    // The database keeps the page's own week, one row on day 1, and nothing of the other week's
    // day 2.
    EXPECT_EQ(stored.Days(1).Count(), 1);
    EXPECT_EQ(stored.Days(2).Count(), 0);
}
