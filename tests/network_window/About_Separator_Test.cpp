// The tool window's separator line, and the pictures of the about window that no menu of the
// operator's opens.

#include "controls/KvnListView.h"
#include "controls/RptHorLine.h"
#include "network_tool/Test_Ports.h"
#include "network_window/Form_Firmware.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "network_window/Network_Dialoglari.h"
#include "support/Input.h"
#include "utility/Web_Adresi.h"
#include "utility/widgets/kMesaj.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Addresses handed to the browser are recorded instead, and message boxes too.
class Recorded
{
public:
    // Installs hooks: the address opener records each URL and reports Browser as its success, and
    // the message shower records each text and answers Ok.
    explicit Recorded(bool Browser)
    {
        FOpener = kSistem::Adres_Acici_Ayarla([this, Browser](const QUrl& U) {
            Opened << U.toString();
            return Browser;
        });
        FShower = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& M) {
            Shown << M.Metin;
            return QMessageBox::Ok;
        });
    }
    // Puts back the hooks held before construction, so recording ends with the object.
    ~Recorded()
    {
        kSistem::Adres_Acici_Ayarla(FOpener);
        kMesaj::Gosterici_Ayarla(FShower);
    }
    QStringList Opened, Shown;

private:
    kSistem::TAdresAcici FOpener;
    kMesaj::TGosterici FShower;
};

class AboutPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clicks only land once the dialog is exposed.
        Dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dlg));
    }
    TFormNetworkHakkinda Dlg;
};

TEST_F(AboutPictures, TheGlobeOpensTheAddressAsTheAddressLineDoes)
{
    ASSERT_NE(Dlg.QuickHigh, nullptr);
    EXPECT_FALSE(Dlg.QuickHigh->pixmap().isNull());
    Recorded r(true);
    ASSERT_TRUE(input::Click(Dlg.QuickHigh));
    ASSERT_TRUE(input::Click(Dlg.WebLabel));
    // The globe picture and the address label both open the same Web_Adresi.
    EXPECT_EQ(r.Opened, (QStringList{Web_Adresi(), Web_Adresi()}));
    EXPECT_TRUE(r.Shown.isEmpty());
}

TEST_F(AboutPictures, WithoutABrowserTheGlobeShowsTheAddressToType)
{
    Recorded r(false);
    ASSERT_TRUE(input::Click(Dlg.QuickHigh));
    ASSERT_EQ(r.Shown.size(), 1);
    // When the opener reports failure, exactly one message is shown: it begins with a fixed text
    // and ends with the address.
    EXPECT_TRUE(r.Shown[0].startsWith(QStringLiteral("Web sayfası açılamadı")))
        << r.Shown[0].toStdString();
    EXPECT_TRUE(r.Shown[0].endsWith(Web_Adresi())) << r.Shown[0].toStdString();
}

TEST_F(AboutPictures, TheToolsPictureIsOnlyAPicture)
{
    ASSERT_NE(Dlg.Image2, nullptr);
    EXPECT_FALSE(Dlg.Image2->pixmap().isNull());
    Recorded r(true);
    // Clicking the picture opens nothing, shows nothing and leaves the dialog open.
    ASSERT_TRUE(input::Click(Dlg.Image2));
    EXPECT_TRUE(r.Opened.isEmpty());
    EXPECT_TRUE(r.Shown.isEmpty());
    EXPECT_TRUE(Dlg.isVisible());
}

// The tool window on loopback; its first showing searches there and finds nobody.
class ToolWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two separate free port pairs, so parallel test runs do not collide.
        const quint16 first = Free_Port_Pair();
        const quint16 second = Free_Port_Pair();
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        TNetworkSettings s = Loopback_Settings(first, second);
        s.Search_First_Ms = 100;
        s.Search_Next_Ms = 50;
        Arac = std::make_unique<TNetworkAraci>(nullptr, s);
        // Sets the close wait to 0 and points the firmware broadcast at loopback, so no step
        // reaches beyond this machine.
        Arac->Form().Kapanis_Bekleme_Ms = 0;
        Arac->Firmware().Broadcast_Address = QHostAddress(QHostAddress::LocalHost);
        QSignalSpy done(&Arac->Form(), &TFormNetworkMain::Arama_Bitti);
        Arac->Form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Arac->Form()));
        // The spy exists before show, so a search that ends during show still counts. The count is
        // checked before waiting up to 30 seconds.
        ASSERT_TRUE(done.count() > 0 || done.wait(30000));
    }
    // Resets the tool so each test starts with its own window.
    void TearDown() override { Arac.reset(); }

    std::unique_ptr<TNetworkAraci> Arac;
};

TEST_F(ToolWindow, ASilverLineUnderTheAdapterBarPartsItFromTheList)
{
    TFormNetworkMain& form = Arac->Form();
    TRptHorLine* line = form.RptHorLine1();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isVisible());
    EXPECT_EQ(line->objectName(), QStringLiteral("RptHorLine1"));
    EXPECT_EQ(line->NameRpt(), QStringLiteral("RptHorLine1"));
    // At 96 dots per inch: top 6/96 = 0.0625, height 3/96 = 0.03125, bottom 9/96 = 0.09375 and
    // width 511/96 ≈ 5.3229166 inches.
    EXPECT_EQ(line->geometry(), QRect(0, 6, 511, 3));
    EXPECT_EQ(line->Pen().color(), QColor(0xC0, 0xC0, 0xC0));
    TRptSize inches;
    TDesignCommon::Set_Size(line, inches, 96);
    EXPECT_DOUBLE_EQ(double(inches.Top), 0.0625);
    EXPECT_NEAR(double(inches.Width), 5.3229166, 1e-6);
    EXPECT_DOUBLE_EQ(double(inches.Height), 0.03125);
    EXPECT_DOUBLE_EQ(double(inches.Bottom), 0.09375);

    // Between the adapter bar and the list, drawn in silver across its length.
    QWidget* bar = form.findChild<QWidget*>(QStringLiteral("Panel_Adaptor"));
    ASSERT_NE(bar, nullptr);
    const int lineTop = line->mapTo(&form, QPoint(0, 0)).y();
    // The line starts at or below the bar's bottom edge and ends above the list's top.
    EXPECT_GE(lineTop, bar->mapTo(&form, QPoint(0, bar->height())).y());
    EXPECT_LT(lineTop + line->height(), form.Board_List()->mapTo(&form, QPoint(0, 0)).y());
    const QImage shot = form.grab().toImage();
    const QPoint left = line->mapTo(&form, QPoint(0, 0));
    // The top pixel row is silver at the line's start, middle and end.
    for (int x : {1, 255, 510})
        EXPECT_EQ(QColor(shot.pixel(left.x() + x, left.y())), QColor(0xC0, 0xC0, 0xC0)) << x;
}

TEST_F(ToolWindow, NoShownMenuLeadsToTheAboutWindow)
{
    QMenuBar* bar = Arac->Form().findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    int shown = 0;
    // Hidden top-level menus are skipped; each visible one must have a menu, and at least one must
    // be shown.
    for (QAction* top : bar->actions()) {
        if (!top->isVisible())
            continue;
        ++shown;
        ASSERT_NE(top->menu(), nullptr);
        for (QAction* a : top->menu()->findChildren<QAction*>())
            if (a->objectName() == QStringLiteral("MenuItem_Hakkinda"))
                ADD_FAILURE() << "the about window is in " << top->text().toStdString();
    }
    EXPECT_GT(shown, 0);
}

// The pages without a tab (serial, TCP options, analog, the first ping) stay out of reach of
// the keys and the wheel that step through the tabs.
TEST_F(ToolWindow, NoKeyOrWheelWalksOntoAPageWithoutATab)
{
    auto* tabs = Arac->Form().findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(tabs, nullptr);
    QList<int> shown;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            shown << i;
    // Exactly four tabs are visible.
    ASSERT_EQ(shown.size(), 4);
    QTabBar* bar = tabs->tabBar();
    // Six walks: Ctrl+Tab, Ctrl+Shift+Backtab, the right and left keys on the tab bar, and the
    // wheel turned down and then up.
    const std::function<void()> walks[] = {
        [tabs] { QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier); },
        [tabs] { QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); },
        [bar] { QTest::keyClick(bar, Qt::Key_Right); },
        [bar] { QTest::keyClick(bar, Qt::Key_Left); },
        [bar] {
            const QPoint at = bar->rect().center();
            QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &e);
        },
        [bar] {
            const QPoint at = bar->rect().center();
            QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &e);
        },
    };
    int walk = 0;
    for (const auto& step : walks) {
        for (int start : shown) {
            // Each walk starts from every visible tab, chosen by a click.
            ASSERT_TRUE(input::Click(bar, bar->tabRect(start).center()));
            ASSERT_EQ(tabs->currentIndex(), start);
            // One step more than there are pages, so every wrap past either end is checked as
            // well.
            for (int n = 0; n < tabs->count() + 1; ++n) {
                step();
                EXPECT_TRUE(shown.contains(tabs->currentIndex()))
                    << "walk " << walk << " from tab " << start << " reached tab "
                    << tabs->currentIndex();
            }
        }
        ++walk;
    }
}

} // namespace

// The pick button and the panel of command buttons on the adapter bar are never shown, service
// mode included; what they would do is what a double click and the menus already do.
TEST_F(ToolWindow, TheAdapterBarsPickButtonAndCommandPanelStayHidden)
{
    TFormNetworkMain& form = Arac->Form();
    auto* panel = form.findChild<QWidget*>(QStringLiteral("Panel_Komutlar"));
    ASSERT_NE(panel, nullptr);
    const char* names[] = {"Btn_Cihaz_Sec", "Btn_Fabrika", "Btn_Yapilandir", "Btn_Id_Degistir"};
    auto nothingShown = [&] {
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(panel->isEnabled());
        for (const char* n : names) {
            auto* b = form.findChild<QToolButton*>(QString::fromLatin1(n));
            ASSERT_NE(b, nullptr) << n;
            EXPECT_FALSE(b->isVisible()) << n;
        }
    };
    nothingShown();
    // Before service mode, the identity button is hidden even relative to its own panel.
    EXPECT_FALSE(
        form.findChild<QToolButton*>(QStringLiteral("Btn_Id_Degistir"))->isVisibleTo(panel));

    // Service mode lets the identity button out on its panel, and the panel stays hidden.
    form.Servis_Modu_Ac();
    nothingShown();
    // After Servis_Modu_Ac the button is visible relative to the panel, yet the panel stays
    // hidden, so nothing shows.
    EXPECT_TRUE(
        form.findChild<QToolButton*>(QStringLiteral("Btn_Id_Degistir"))->isVisibleTo(panel));
    EXPECT_EQ(form.findChild<QToolButton*>(QStringLiteral("Btn_Id_Degistir"))->toolTip(),
              QStringLiteral("   Id Değiştir   "));

    // The pick button's own rule: it closes the window as a pick, as a double click does.
    auto* sec = form.findChild<QToolButton*>(QStringLiteral("Btn_Cihaz_Sec"));
    EXPECT_EQ(sec->text(), QStringLiteral("Cihazı Seç "));
    QSignalSpy finished(&form, &QDialog::finished);
    // The click works although the button is hidden, and the window finishes once with result 6.
    sec->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 6);
}
