// The timed-play and school pages have no tab: no key, wheel turn or click of the operator
// brings them up, so nothing on them can be pressed.

#include "AppFixture.h"
#include "HiddenPageInput.h"
#include "app/Form_Main.h"
#include "app/pages/Dosya_Sayfasi.h"
#include "app/pages/Okul_Sayfasi.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "app/pages/TimeListPlay_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/KvnListView.h"
#include "support/Input.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QWheelEvent>

using namespace app_test;

namespace {

// One way of the operator's to step from page to page.
struct Walk
{
    const char* name;
    std::function<void(TFormMain&)> step;
};

// A key where the keyboard focus is, as the operator types it.
std::function<void(TFormMain&)> AtFocus(Qt::Key Key, Qt::KeyboardModifiers Mods)
{
    return [Key, Mods](TFormMain&) { EXPECT_TRUE(input::Key(Key, Mods)); };
}

// A key on the page control itself, and one on its tab bar (which has it when tabbed to).
std::function<void(TFormMain&)> OnPages(Qt::Key Key, Qt::KeyboardModifiers Mods)
{
    return [Key, Mods](TFormMain& F) { QTest::keyClick(F.PageControl1(), Key, Mods); };
}

std::function<void(TFormMain&)> OnTabBar(Qt::Key Key, Qt::KeyboardModifiers Mods = {})
{
    return [Key, Mods](TFormMain& F) { QTest::keyClick(F.PageControl1()->tabBar(), Key, Mods); };
}

// One notch of a mouse wheel over the middle of the tab bar.
std::function<void(TFormMain&)> Wheel(int Delta)
{
    return [Delta](TFormMain& F) {
        QTabBar* bar = F.PageControl1()->tabBar();
        const QPoint at = bar->rect().center();
        QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &e);
    };
}

// Alt with every letter, where the focus is: no mnemonic leads to a hidden page's control.
void EveryMnemonic(TFormMain&)
{
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) {
        EXPECT_TRUE(input::Key(k, Qt::AltModifier));
        // A menu that a letter opened is closed again, as the operator would.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

const Walk kWalks[] = {
    {"Ctrl+Tab", AtFocus(Qt::Key_Tab, kCtrl)},
    {"Ctrl+Shift+Tab", AtFocus(Qt::Key_Backtab, kCtrlShift)},
    {"Ctrl+PgDown", AtFocus(Qt::Key_PageDown, kCtrl)},
    {"Ctrl+PgUp", AtFocus(Qt::Key_PageUp, kCtrl)},
    {"Ctrl+Tab on the pages", OnPages(Qt::Key_Tab, kCtrl)},
    {"Ctrl+Shift+Tab on the pages", OnPages(Qt::Key_Backtab, kCtrlShift)},
    {"Ctrl+PgDown on the pages", OnPages(Qt::Key_PageDown, kCtrl)},
    {"Ctrl+PgUp on the pages", OnPages(Qt::Key_PageUp, kCtrl)},
    {"Right on the tab bar", OnTabBar(Qt::Key_Right)},
    {"Left on the tab bar", OnTabBar(Qt::Key_Left)},
    {"Home on the tab bar", OnTabBar(Qt::Key_Home)},
    {"End on the tab bar", OnTabBar(Qt::Key_End)},
    {"Ctrl+Tab on the tab bar", OnTabBar(Qt::Key_Tab, kCtrl)},
    {"Ctrl+Shift+Tab on the tab bar", OnTabBar(Qt::Key_Backtab, kCtrlShift)},
    {"wheel away on the tab bar", Wheel(120)},
    {"wheel towards on the tab bar", Wheel(-120)},
    {"Alt and a letter", EveryMnemonic},
};

class HiddenPages : public AppFixture
{
protected:
    void Open()
    {
        AppFixture::Open();
        ASSERT_TRUE(MakeActive(FForm.get()));
    }

    QList<QWidget*> Hidden() const
    {
        return {FForm->TimeListPlay_Sayfasi(), FForm->Okul_Sayfasi()};
    }

    QList<QWidget*> Shown() const
    {
        return {FForm->TimeList_Sayfasi(), FForm->PlayList_Sayfasi(), FForm->Dosya_Sayfasi()};
    }

    // Where the operator's focus may stand when the walk starts on Page: the page control,
    // or the page's first list, clicked into.
    void FocusOn(QWidget* Page, bool InList)
    {
        if (!InList) {
            FForm->PageControl1()->setFocus(Qt::TabFocusReason);
            return;
        }
        for (auto* view : Page->findChildren<QAbstractItemView*>())
            if (view->isVisible()) {
                ASSERT_TRUE(input::Click(view->viewport(), QPoint(5, 5)));
                return;
            }
    }

    // True while no hidden page is up; says which one is when one is.
    ::testing::AssertionResult NoHiddenPage(const char* How) const
    {
        QWidget* current = FForm->PageControl1()->currentWidget();
        for (QWidget* page : Hidden())
            if (current == page || page->isVisible())
                return ::testing::AssertionFailure()
                       << How << " brought up " << page->objectName().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Every walk, from every shown page with the focus on the page control and in the page's
    // list, as many steps as there are pages; After runs after each step.
    void WalkEverywhere(const std::function<void()>& After = {})
    {
        const int steps = FForm->PageControl1()->count() + 1;
        for (const Walk& w : kWalks)
            for (QWidget* start : Shown())
                for (bool inList : {false, true}) {
                    ShowPage(start);
                    FocusOn(start, inList);
                    for (int i = 0; i < steps; ++i) {
                        w.step(*FForm);
                        QApplication::processEvents();
                        EXPECT_TRUE(NoHiddenPage(w.name))
                            << "from " << start->objectName().toStdString()
                            << (inList ? " in its list" : "") << ", step " << i + 1;
                        if (After)
                            After();
                    }
                }
    }
};

TEST_F(HiddenPages, NoKeyOrWheelWalksOntoAHiddenPage)
{
    PrepareData({{"a.snd", 10}}, {{"a.snd", 10}});
    Open();
    WalkEverywhere();
    // The walks still move between the shown pages.
    ShowPage(FForm->TimeList_Sayfasi());
    FForm->PageControl1()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(input::Key(Qt::Key_Tab, kCtrl));
    EXPECT_EQ(FForm->PageControl1()->currentWidget(), FForm->PlayList_Sayfasi());
    ASSERT_TRUE(input::Key(Qt::Key_Backtab, kCtrlShift));
    EXPECT_EQ(FForm->PageControl1()->currentWidget(), FForm->TimeList_Sayfasi());
    Wheel(-120)(*FForm);
    EXPECT_EQ(FForm->PageControl1()->currentWidget(), FForm->PlayList_Sayfasi());
}

TEST_F(HiddenPages, ClicksAlongTheTabBarReachOnlyTheShownPages)
{
    PrepareData({}, {});
    Open();
    QTabBar* bar = FForm->PageControl1()->tabBar();
    QSet<QWidget*> reached;
    for (int x = 0; x < bar->width(); x += 3) {
        if (!input::Click(bar, QPoint(x, bar->height() / 2)))
            continue;
        reached << FForm->PageControl1()->currentWidget();
        ASSERT_TRUE(NoHiddenPage("a click on the tab bar")) << "at x " << x;
    }
    const QList<QWidget*> shown = Shown();
    EXPECT_EQ(reached, QSet<QWidget*>(shown.cbegin(), shown.cend()));
}

TEST_F(HiddenPages, TheSchoolPagesSendCannotBeReachedAndTheDevicesListStays)
{
    StartDevice();
    PrepareData({{"a.snd", 10}}, {});
    const QList<TimeListEntry> week = {{1, "a.snd", 8 * 3600, 5},  {1, "a.snd", 9 * 3600, 5},
                                       {2, "a.snd", 8 * 3600, 5},  {3, "a.snd", 8 * 3600, 5},
                                       {4, "a.snd", 12 * 3600, 5}, {5, "a.snd", 15 * 3600, 5}};
    StoreTimeList(week);
    Open();
    const QStringList before = StoredTimeList();
    ASSERT_EQ(before.size(), 6);
    FState->listFiles.insert("TimeList.LST", QByteArray("the six entries"));
    FDevice->clearLog();
    QPushButton* send = FForm->Okul_Sayfasi()->Btn_Send_Time_School();

    // After every step the operator would try the send button, were it anywhere to be seen.
    WalkEverywhere([send] { EXPECT_FALSE(input::Click(send)); });

    EXPECT_TRUE(FDevice->received().isEmpty()) << "the device was sent commands";
    EXPECT_EQ(FState->listFiles.value("TimeList.LST"), QByteArray("the six entries"));
    EXPECT_EQ(StoredTimeList(), before);
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
}

// A hidden page made current without its tab would leave the bar drawing a fragment of that
// tab's caption above the shown tabs; any such change is turned back and the bar stays as it was.
TEST_F(HiddenPages, AChangeOntoAHiddenPageIsTurnedBackAndTheTabBarStaysClean)
{
    PrepareData({}, {});
    Open();
    QTabWidget* pages = FForm->PageControl1();
    for (QWidget* start : Shown())
        for (QWidget* page : Hidden()) {
            ShowPage(start);
            QApplication::processEvents();
            const QImage before = pages->tabBar()->grab().toImage();
            pages->setCurrentWidget(page);
            QApplication::processEvents();
            EXPECT_EQ(pages->currentWidget(), start) << page->objectName().toStdString();
            EXPECT_FALSE(page->isVisible()) << page->objectName().toStdString();
            EXPECT_TRUE(pages->tabBar()->grab().toImage() == before)
                << "the tab bar changed on the way to " << page->objectName().toStdString();
        }
}

// Shown by hand (as the page tests do), a hidden page comes up with its own whole tab.
TEST_F(HiddenPages, AHiddenPageShownByHandComesWithItsTab)
{
    PrepareData({}, {});
    Open();
    QTabWidget* pages = FForm->PageControl1();
    QTabBar* bar = pages->tabBar();
    for (QWidget* page : Hidden()) {
        FForm->Gizli_Sayfayi_Goster(page);
        QApplication::processEvents();
        const int index = pages->indexOf(page);
        EXPECT_EQ(pages->currentWidget(), page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(page->isEnabled());
        const QRect tab = bar->tabRect(index);
        EXPECT_FALSE(tab.isEmpty()) << page->objectName().toStdString();
        EXPECT_TRUE(bar->rect().contains(tab)) << page->objectName().toStdString();
        // Its tab answers a click again, as the shown pages' tabs do.
        ShowPage(FForm->TimeList_Sayfasi());
        ShowPage(page);
    }
}

} // namespace
