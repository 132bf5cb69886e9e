/*
 * Tests the main TFormMain window through AppFixture. PrepareData seeds the stored data, Open
 * builds FForm and FModel, the input helpers drive the widgets as a user would, and FMessages with
 * texts() collect any shown messages. The cases cover the volume slider without a configured
 * device, the fill on first show, the progress and wait panels, menu entries and address opening
 * without a browser, the exit button, disabling the panels, announcement buttons and Qt's Turkish
 * translation.
 */
#include "AppFixture.h"
#include "app/Form_Main.h"
#include "app/dialogs/Form_Hakkinda.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "controls/ImageButton.h"
#include "controls/KvnListView.h"
#include "controls/Panel_Buttons.h"
#include "data/widgets/Main_Class.h"
#include "support/Input.h"
#include "support/OwnNetwork.h"
#include "support/Xvfb.h"
#include "utility/Qt_Turkcesi.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace app_test;

namespace {

using MainWindow = AppFixture;

// When this variable is set, the test is already running inside its own network.
constexpr char kOwnNetwork[] = "TUNESTRA_TEST_OWN_NETWORK";

} // namespace

TEST_F(MainWindow, WithoutAConfiguredDeviceTheSliderIsLoudestAndAMoveStoresNothing)
{
    // Without a device the program talks to port 5000 of this machine, where anything may
    // listen (a test device started by hand, say). The test runs where nothing does: in a
    // network of its own. The machine's port is held meanwhile where it is free, so that a
    // listener there is shown not to matter.
    QTcpServer listener;
    // The port is held only outside that network; the result of listen is ignored, since the port
    // may already be taken.
    if (!qEnvironmentVariableIsSet(kOwnNetwork))
        listener.listen(QHostAddress::LocalHost, 5000);
    TUNESTRA_TEST_IN_OWN_NETWORK(kOwnNetwork);

    PrepareData({}, {{"a.snd", 10}});
    Open();
    EXPECT_EQ(FModel->Socket.Source, QStringLiteral("0.0.0.0"));
    QSlider* slider = FForm->TrackBar_SoundLevel();
    EXPECT_EQ(slider->value(), 0);
    // Slider position 0 converts to level 1024, the loudest.
    EXPECT_EQ(FForm->ConvertToSoundLevel(slider->value()), 1024);

    // Nothing answers here: on port 5000 listens only the test's device, which hangs up
    // without a reply to every request, as a device that is switched off does, and tells
    // what it was sent.
    test_device::Device nobody;
    // The test device listens on every IPv4 address, on the port the program falls back to.
    ASSERT_TRUE(nobody.listenTcp(QHostAddress::AnyIPv4, 5000));
    test_device::Reply hangUp;
    hangUp.closeConnection = true;
    nobody.setDefaultReply(hangUp);
    // The spy counts timeouts of the stored-level timer; a count of 0 shows the stored send never
    // started.
    QSignalSpy stored(FForm->Timer_SetSoundLevel(), &QTimer::timeout);
    ASSERT_TRUE(input::Click(slider));
    // PageDown moves the slider off 0, which triggers a level send.
    ASSERT_TRUE(input::Key(Qt::Key_PageDown));
    ASSERT_NE(slider->value(), 0);
    // The volatile send waits for its reply with events running, so the wait here sees the
    // request only once the send has failed and its handler is over; only a success would
    // have started the stored send. A level for now is repeat-safe: after the lost
    // connection it went once more on a new one, and was lost again.
    ASSERT_TRUE(WaitFor([&] { return !nobody.received().isEmpty(); }));
    ASSERT_EQ(nobody.received().size(), 2);
    // Both requests carry the same command code, so the repeat is the same request.
    EXPECT_EQ(nobody.received().first().command, 105);
    EXPECT_EQ(nobody.received().last().command, 105);
    EXPECT_FALSE(FForm->Timer_VolatileSoundLevel()->isActive());
    EXPECT_FALSE(FForm->Timer_SetSoundLevel()->isActive());
    EXPECT_EQ(stored.count(), 0);
    // A failed send leaves the level label empty, and no message is shown.
    EXPECT_TRUE(FForm->Label_Ses_Seviyesi()->text().isEmpty());
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(MainWindow, TheFirstFillLeavesEveryViewPainting)
{
    PrepareData({}, {{"a.snd", 10}});
    Open();
    QTabBar* tabs = FForm->PageControl1()->tabBar();
    // Tab 3 is shown by a real click, and then every child must still allow updates.
    ASSERT_TRUE(input::Click(tabs, tabs->tabRect(3).center()));
    ASSERT_EQ(FForm->PageControl1()->currentIndex(), 3);
    const auto views = FForm->findChildren<QWidget*>();
    for (QWidget* w : views)
        EXPECT_TRUE(w->updatesEnabled()) << w->objectName().toStdString();
}

TEST_F(MainWindow, ASecondShowDoesNotFillAgain)
{
    PrepareData({}, {{"a.snd", 10}});
    Open();
    TKvnListView* view = FForm->PlayList_Sayfasi()->ListView_PlayList();
    ASSERT_EQ(view->Count(), 1);
    // The view is emptied by hand; a refill on the second show would make it non-empty again.
    view->Clear();
    FForm->hide();
    FForm->show();
    // The condition never holds, so WaitFor only runs events until its limit of 50, giving a
    // refill queued by show time to happen.
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(view->Count(), 0);
}

TEST_F(MainWindow, ProgressShowsCountsAndSizesAndStaysCentredAboveTheMiddle)
{
    PrepareData({}, {});
    Open();
    FForm->resize(900, 600);
    QWidget* panel = FForm->Panel_Progress();
    QByteArray buf;
    // abort starts out true, to prove that OnSendFile clears it.
    bool abort = true;
    FForm->Aktarim_Baslat(QStringLiteral("Müzik listesi gönderiliyor..."));
    // With a total of 200 and 50 done, the labels read "50 / 200" and 25%, since 50*100/200 = 25.
    FForm->OnSendFile(nullptr, 200, 50, buf, false, abort);
    EXPECT_FALSE(abort);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(FForm->findChild<QLabel*>(QStringLiteral("Label_Progress"))->text(),
              QStringLiteral("50 / 200"));
    EXPECT_EQ(FForm->findChild<QLabel*>(QStringLiteral("Label_Progress_Percent"))->text(),
              QStringLiteral("25%"));
    EXPECT_EQ(FForm->findChild<QLabel*>(QStringLiteral("Label_FileName"))->text(),
              QStringLiteral("Müzik listesi gönderiliyor..."));

    // Centred in the whole window, menu and status bars included, then 50 pixels up.
    auto centredAbove = [this, panel] {
        const QPoint at = panel->mapTo(FForm.get(), QPoint(0, 0));
        return at == QPoint((FForm->width() - panel->width()) / 2,
                            (FForm->height() - panel->height()) / 2 - 50);
    };
    EXPECT_TRUE(centredAbove());
    FForm->resize(1100, 760);
    // After the resize, the panel must be re-centred once events have run.
    QApplication::processEvents();
    EXPECT_TRUE(centredAbove());

    // The abort click is reported to the next OnSendFiles call through its abort argument.
    ASSERT_TRUE(input::Click(FForm->Btn_Abort_Send_Files()));
    // With 4 MiB in total and 1 MiB done, only the " / " separator is checked, not how the sizes
    // are formatted.
    FForm->OnSendFiles(nullptr, 4 * 1024 * 1024, 1024 * 1024, QStringLiteral("zil.snd"), false,
                       abort);
    EXPECT_TRUE(abort);
    EXPECT_EQ(FForm->findChild<QLabel*>(QStringLiteral("Label_FileName"))->text(),
              QStringLiteral("zil.snd"));
    EXPECT_TRUE(FForm->findChild<QLabel*>(QStringLiteral("Label_Progress"))
                    ->text()
                    .contains(QStringLiteral(" / ")));

    // A finished transfer hides the panel and resets the bar to 0.
    FForm->OnSendFile(nullptr, 200, 200, buf, true, abort);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(FForm->findChild<QProgressBar*>(QStringLiteral("Progress"))->value(), 0);
}

TEST_F(MainWindow, MenuOpensTheMakersAddressAndTheExitButtonCloses)
{
    PrepareData({}, {});
    Open();
    QUrl opened;
    const auto old = kSistem::Adres_Acici_Ayarla([&](const QUrl& u) {
        opened = u;
        return true;
    });
    EXPECT_TRUE(input::ChooseFromMenuBar(FForm->menuBar(), QStringLiteral("Yardım"),
                                         QStringLiteral("MenuItem_WebHost")));
    kSistem::Adres_Acici_Ayarla(old);
    EXPECT_EQ(opened, QUrl(QStringLiteral("https://tunestra.example")));
    EXPECT_EQ(FForm->findChild<QAction*>(QStringLiteral("MenuItem_WebHost"))->text(),
              QStringLiteral("https://tunestra.example"));

    // "Şifre Değiştir" opens the password dialog over the window.
    bool asked = false;
    // The handler has to be registered before the menu choice opens the modal dialog.
    OnNextModal([&](QWidget* d) {
        asked = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Şifre Değiştir"));
        EXPECT_TRUE(input::Click(Child<QWidget>(d, "Btn_Iptal")));
    });
    EXPECT_TRUE(input::ChooseFromMenuBar(FForm->menuBar(), QStringLiteral("Dosya"),
                                         QStringLiteral("MenuItem_Password_Password")));
    EXPECT_TRUE(WaitFor([&] { return asked; }));

    QSignalSpy closed(FForm.get(), &TFormMain::Kapandi);
    EXPECT_TRUE(input::ChooseFromMenuBar(FForm->menuBar(), QStringLiteral("Dosya"),
                                         QStringLiteral("MenuItem_Kapat")));
    // Closing through the menu emits Kapandi exactly once and hides the window.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(FForm->isVisible());
}

TEST_F(MainWindow, WithoutABrowserTheMakersAddressIsShownToTypeByHand)
{
    // Under a real X server the desktop's own way of opening an address is the one tried.
    TUNESTRA_TEST_UNDER_X("TUNESTRA_TEST_NO_BROWSER_X");
    PrepareData({}, {});
    Open();
    // Both ways of opening the address must show this same message.
    const QStringList expected = {QStringLiteral(
        "Web sayfası açılamadı: bu bilgisayarda adresi açacak bir web tarayıcısı bulunamadı.\n"
        "Adresi bir tarayıcıya kendiniz yazabilirsiniz:\nhttps://tunestra.example")};
    struct Case
    {
        const char* what;
        std::function<void()> click;
    };
    const QList<Case> cases = {
        {"the help menu's entry",
         [this] {
             EXPECT_TRUE(input::ChooseFromMenuBar(FForm->menuBar(), QStringLiteral("Yardım"),
                                                  QStringLiteral("MenuItem_WebHost")));
         }},
        {"the about window's address",
         [this, &expected] {
             // The handler is set inside the case, before the menu entry opens the about window.
             OnNextModal([&](QWidget* w) {
                 auto* d = qobject_cast<TFormHakkinda*>(w);
                 ASSERT_TRUE(d);
                 // Both the text label and the picture label open the address, and each must give
                 // the message.
                 for (QLabel* l : {d->Label_Web, d->Image_Web}) {
                     FMessages.clear();
                     EXPECT_TRUE(input::Click(l));
                     EXPECT_EQ(texts(), expected);
                 }
                 QTest::keyClick(d->Btn_Tamam, Qt::Key_Escape);
             });
             EXPECT_TRUE(input::ChooseFromMenuBar(FForm->menuBar(), QStringLiteral("Yardım"),
                                                  QStringLiteral("MenuItem_Hakkinda")));
             // Waiting until no modal window is left makes sure the about window has closed before
             // the outer check.
             EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
         }},
    };
    // No browser anywhere: nothing on the search path and no browser named by the
    // environment.
    QTemporaryDir empty;
    const QByteArray savedPath = qgetenv("PATH");
    // The scope guard restores PATH when the test ends, even after a failed case.
    const auto restore = qScopeGuard([&] { qputenv("PATH", savedPath); });
    // An empty temporary directory as the only search path leaves no program to find.
    qputenv("PATH", empty.path().toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FMessages.clear();
        c.click();
        EXPECT_EQ(texts(), expected);
    }
}

TEST_F(MainWindow, TheRedExitButtonClosesTheWindowOnALeftClickOnly)
{
    PrepareData({}, {});
    Open();
    QSignalSpy closed(FForm.get(), &TFormMain::Kapandi);
    auto* exit = Child<TImageButton>(FForm.get(), "ImageButton_Kapat");
    // A right click must not close the window.
    ASSERT_TRUE(input::Click(exit, input::Centre(exit), Qt::RightButton));
    EXPECT_EQ(closed.count(), 0);
    ASSERT_TRUE(input::Click(exit));
    // A left click's close is waited for, not expected to have happened at once.
    EXPECT_TRUE(WaitFor([&] { return closed.count() == 1; }));
    EXPECT_FALSE(FForm->isVisible());
}

TEST_F(MainWindow, PanelsSwitchTogetherAndTheHiddenTabsStayHidden)
{
    PrepareData({}, {});
    Open();
    FForm->SetForm(false);
    EXPECT_FALSE(FForm->Panel_Ust()->isEnabled());
    EXPECT_FALSE(FForm->Panel_Left()->isEnabled());
    EXPECT_FALSE(FForm->PageControl1()->isEnabled());
    // SetForm(false) disables the panels and pages but keeps the abort-transfer button enabled.
    EXPECT_TRUE(FForm->Btn_Abort_Send_Files()->isEnabled());
    FForm->SetForm(true);
    EXPECT_TRUE(FForm->PageControl1()->isEnabled());
    QTabWidget* pages = FForm->PageControl1();
    // There are five tabs; the first two share one caption, and every caption ends in four spaces.
    ASSERT_EQ(pages->count(), 5);
    const QStringList captions = {"Zaman Listeleri    ", "Zaman Listeleri    ", "Ders Saatleri    ",
                                  "Çalma Listesi    ", "Dosya Yönetimi    "};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]);
}

TEST_F(MainWindow, StoredAnnouncementsBecomeButtonsThatPlayTheirFile)
{
    StartDevice();
    PrepareData({}, {});
    {
        // db lives in its own block, so it is gone before Open reads the announcements.
        TVeritabani db;
        db.Open();
        db.Save_Anonslar({{0, QStringLiteral("İstiklal Marşı"), QStringLiteral("marş.snd")},
                          {0, QStringLiteral("Zil"), QStringLiteral("zil.snd")}});
    }
    // Only zil.snd is on the device's card, so playing the other announcement gets refused.
    FState->card.insert("zil.snd", {});
    Open();
    ASSERT_EQ(FModel->Anonslar.Count(), 2);
    EXPECT_EQ(FModel->Anonslar[1]->Panel->parentWidget(), FForm->Panel_Anonslar());
    for (QAction* a : FModel->Anonslar[0]->Popup->actions())
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    ASSERT_TRUE(input::Click(FModel->Anonslar[1]->Button));
    // The click sends exactly one command, and the device reports zil.snd as playing.
    EXPECT_EQ(Commands(), QList<quint8>{101});
    EXPECT_EQ(FState->playing, QByteArray("zil.snd"));
    ASSERT_TRUE(input::Click(FModel->Anonslar[0]->Button));
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("Dosya yürütülemiyor!\nCihaz komutu reddetti (kod 4).")});
}

TEST_F(MainWindow, WaitAndProgressPanelsWidenToFitTheirTextInThePlatformFont)
{
    PrepareData({}, {});
    Open();
    // fits checks that a label is at least as wide as its text measured in the label's own font.
    auto fits = [](const QLabel* l) {
        return l->width() >= l->fontMetrics().horizontalAdvance(l->text());
    };
    auto* message = FForm->Panel_Bekle()->findChild<QLabel*>(QStringLiteral("Label_Mesaj"));
    ASSERT_NE(message, nullptr);
    struct Case
    {
        const char* text;
        int width;
    };
    // Each width is a minimum: a short text still gets at least that width, and a long text widens
    // the panel beyond it.
    for (const Case& c : {Case{"Lütfen, bekleyiniz...", 80}, Case{"Kısa", 320},
                          Case{"Gönderilecek dosyalar ayarlanıyor. Lütfen, bekleyiniz...", 120}}) {
        SCOPED_TRACE(c.text);
        FForm->Bekle_Goster(QString::fromUtf8(c.text), c.width);
        QApplication::processEvents();
        EXPECT_GE(FForm->Panel_Bekle()->width(), c.width);
        EXPECT_TRUE(fits(message)) << message->width();
        FForm->Bekle_Gizle();
    }

    bool abort = false;
    const QString name = QStringLiteral("Okulun yıl sonu töreni için uzun adlı bir parça - "
                                        "İstiklal Marşı ve Gençlik Marşı (koro).snd");
    FForm->Aktarim_Baslat(QString());
    FForm->OnSendFiles(nullptr, 1000, 10, name, false, abort);
    QApplication::processEvents();
    auto* file = FForm->findChild<QLabel*>(QStringLiteral("Label_FileName"));
    EXPECT_TRUE(fits(file)) << file->width();
    // A long file name may widen the panel, but never past the central widget.
    EXPECT_LE(FForm->Panel_Progress()->width(), FForm->centralWidget()->width());
    // The finished call closes the transfer this test opened.
    FForm->OnSendFiles(nullptr, 1000, 1000, name, true, abort);
}

TEST(QtTranslation, QtsOwnDialogsSpeakTurkish)
{
    const TurkishTranslation turkish;
    ASSERT_TRUE(turkish.loaded()) << "no Qt Turkish translation in " << turkish.where();
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("İptal"));
    QFileDialog files;
    // Qt's own file dialog is forced, so that its lookInLabel child exists.
    files.setOption(QFileDialog::DontUseNativeDialog);
    const auto* look = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(look, nullptr);
    // Only a difference from the English text is required, not a particular Turkish wording.
    EXPECT_NE(look->text(), QStringLiteral("Look in:"));
}
