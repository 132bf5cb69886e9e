/*
 * Drives the main window through its help menu to open the about dialog and checks the texts it
 * shows. The address opener is replaced so that clicking the web link is recorded instead of
 * starting a browser. A second test checks the kilobyte formatting helper against the user's
 * locale separators.
 */
#include "AppFixture.h"
#include "app/dialogs/Form_Hakkinda.h"
#include "app/Form_Main.h"
#include "utility/kMath.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace app_test;

TEST_F(AppFixture, TheAboutWindowOpensFromTheHelpMenuShowsTheMachineAndTheMakersAddress)
{
    PrepareData({}, {});
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    QMenuBar* bar = FForm->menuBar();
    QAction* help = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("Yardım"))
            help = a;
    ASSERT_TRUE(help);
    QUrl opened;
    // The previous opener is kept and handed back at the end so later tests get the desktop's
    // opener again.
    const auto old = kSistem::Adres_Acici_Ayarla([&](const QUrl& u) {
        opened = u;
        return true;
    });
    bool shown = false;
    // The checks run while the dialog is open; the Escape key at the end closes it so the wait
    // below finds no modal widget left.
    OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormHakkinda*>(w);
        ASSERT_TRUE(d);
        shown = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Kestrova® Tunestra Hakkında"));
        EXPECT_EQ(d->Label_Surum->text(),
                  QStringLiteral("Tunestra (Version 6.0, Derleme 230924, 64-bit Yayını)"));
        EXPECT_FALSE(d->Label_Sistem_Adi->text().isEmpty());
        EXPECT_TRUE(
            d->Label_Hafiza_Kapasitesi->text().startsWith(QStringLiteral("Bellek kapasitesi ")));
        EXPECT_TRUE(d->Label_Hafiza_Kapasitesi->text().endsWith(QStringLiteral("  KB")));
        EXPECT_TRUE(d->Label_Hafiza_Boslugu->text().startsWith(QStringLiteral("Boş bellek ")));
        EXPECT_EQ(d->Label_Web->text(), QStringLiteral("https://tunestra.example"));
        // The label and the picture must open the same address; opened is cleared between the
        // clicks so the second check proves the picture's click alone.
        QTest::mouseClick(d->Label_Web, Qt::LeftButton);
        EXPECT_EQ(opened, QUrl(QStringLiteral("https://tunestra.example")));
        opened.clear();
        QTest::mouseClick(d->Image_Web, Qt::LeftButton);
        EXPECT_EQ(opened, QUrl(QStringLiteral("https://tunestra.example")));
        QTest::keyClick(d->Btn_Tamam, Qt::Key_Escape);
    });
    // The help menu opened with a click on the bar, then its last entry chosen there.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help).center());
    QMenu* menu = help->menu();
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    QAction* about = FForm->findChild<QAction*>(QStringLiteral("MenuItem_Hakkinda"));
    ASSERT_TRUE(about && about->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
    // Passes only once the callback has run and the dialog has closed.
    ASSERT_TRUE(WaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    kSistem::Adres_Acici_Ayarla(old);
}

TEST(AboutWindowFigures, MemoryIsShownInKilobytesWithTwoDecimalsAndTheUsersSeparators)
{
    // 1024 * 1234567.5 bytes is 1234567.5 KB, expected with two decimals and grouping in threes,
    // as 1,234,567.50 in the user's own separators.
    const QString s = TFormHakkinda::KB_Metni(1024.0 * 1234567.5);
    const QChar dec = kMath::Ondalik_Ayiraci();
    const QChar grp = kMath::Basamak_Ayiraci();
    EXPECT_EQ(s, QStringLiteral("1") + grp + QStringLiteral("234") + grp + QStringLiteral("567") +
                     dec + QStringLiteral("50"));
}
