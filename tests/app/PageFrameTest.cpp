#include "PageFrame.h"

#include "AppFixture.h"
#include "app/Dosya_Sayfasi.h"
#include "app/PlayList_Sayfasi.h"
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
        ASSERT_TRUE(FModel->Baslat());
        FFrame = std::make_unique<PageFrame>(*FModel);
    }

    void TearDown() override
    {
        FFrame.reset();
        AppFixture::TearDown();
    }

    std::unique_ptr<PageFrame> FFrame;
};

// What the system sends for a right click (or the menu key) at At.
void OpenContextMenu(QWidget* W, QPoint At)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, At, W->mapToGlobal(At));
    QApplication::sendEvent(W, &e);
}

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
        QAction* add = c.menu->actions().value(0);
        ASSERT_TRUE(add);
        const QRect row = c.view->visualItemRect(c.view->Items(0));
        QTest::mouseClick(c.view->viewport(), Qt::LeftButton, {}, row.center());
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
