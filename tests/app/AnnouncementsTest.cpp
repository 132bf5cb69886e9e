/*
 * Drives the main window's announcement bar as an operator would, through mouse clicks, context
 * menus and keys, then checks the buttons shown, the database rows and the commands the test
 * device receives. Announcements::OpenWith starts a device and stores the card, the play list, the
 * given buttons and a Monday time-list entry before the window opens; each test of that fixture
 * calls it first. Bar reads the window's buttons from left to right, and Stored reads the database
 * through its own connection, both as "caption=file" lists. Dialogs are answered by handlers
 * registered before the action that opens them, while WithoutDialog fails and closes any dialog
 * that appears. AnnouncementDialog tests TFormPanelButtonsEkle on its own.
 */
#include "AppFixture.h"
#include "app/Anons_Islemleri.h"
#include "app/Form_Main.h"
#include "app/dialogs/Form_PanelButtons_Ekle.h"
#include "app/pages/Dosya_Sayfasi.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/KvnListView.h"
#include "controls/MyComboBox.h"
#include "controls/Panel_Buttons.h"
#include "data/widgets/Main_Class.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace app_test;

namespace {

// The card's songs with their lengths in seconds. Loops keeps Song's default of 1, and the
// non-ASCII names check that Turkish letters survive the round trip to the database and the
// dialog.
const QList<Song> kCard = {{"zil.snd", 5}, {"marş.snd", 95}, {"tören.snd", 180}};

// The row of View whose file (in column Column) is Name; -1 when none.
int RowOf(const TKvnListView* View, const QString& Name, int Column = 0)
{
    // Linear scan that returns the first matching row, so with duplicate names only the topmost is
    // found.
    for (int i = 0; i < View->Count(); ++i)
        if (View->Items(i)->text(Column) == Name)
            return i;
    return -1;
}

void OpenContextMenu(QWidget* W, QPoint At)
{
    // The event carries both the widget-local point and its global counterpart, as a real right
    // click would, so handlers that place the menu at either position see consistent coordinates.
    QContextMenuEvent e(QContextMenuEvent::Mouse, At, W->mapToGlobal(At));
    // sendEvent delivers the event synchronously. The widget's handler has run by the next line,
    // but the menu may become visible only after further event processing, so callers still wait
    // for it.
    QApplication::sendEvent(W, &e);
}

// The operator picks Name in the dialog's song box with the keyboard.
void ChooseSong(TFormPanelButtonsEkle* D, const QString& Name)
{
    // findText returns -1 when the dialog's list lacks Name, which the assertion reports with the
    // name instead of picking a wrong index.
    const int target = D->Combo_Dosya->findText(Name);
    ASSERT_GE(target, 0) << Name.toStdString();
    PickWithKeys(D->Combo_Dosya, target);
}

// The operator replaces the description.
// What the next announcement dialog offers; its "Tamam" is then clicked.
struct TOffered
{
    // Filled by the dialog handler before it clicks "Tamam", so the values are those the dialog
    // proposed, not those stored afterwards.
    QString Title, Description, Song;
};

// Must be called before the action that opens the dialog: the handler polls for the next modal
// widget and runs inside that dialog's own event loop. Seen must outlive the dialog because the
// lambda captures it by reference.
void AcceptNextOffer(TOffered& Seen)
{
    // Title stays empty until the handler has run, which is why callers wait on a non-empty title.
    OnNextModal([&Seen](QWidget* w) {
        auto* d = qobject_cast<TFormPanelButtonsEkle*>(w);
        ASSERT_NE(d, nullptr);
        Seen.Title = d->windowTitle();
        Seen.Description = d->Edit_Aciklama->text();
        Seen.Song = d->Combo_Dosya->currentText();
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
}

// Click, focus and select-all followed by Delete empty the edit, so Text replaces the old
// description instead of being appended to it. Typing through keyClicks keeps the edit's length
// limit in force.
void TypeDescription(TFormPanelButtonsEkle* D, const QString& Text)
{
    QTest::mouseClick(D->Edit_Aciklama, Qt::LeftButton);
    D->Edit_Aciklama->setFocus();
    D->Edit_Aciklama->selectAll();
    QTest::keyClick(D->Edit_Aciklama, Qt::Key_Delete);
    QTest::keyClicks(D->Edit_Aciklama, Text);
}

// Fixture whose tests open the real main window over a prepared database and a loopback test
// device.
class Announcements : public AppFixture
{
protected:
    // Stored holds the buttons written to the database before the window opens, so they appear as
    // loaded buttons, not as ones added by the operator.
    void OpenWith(const QList<TVeritabani::TAnons>& Stored)
    {
        StartDevice();
        // The play list holds tören then zil, and the time list below holds marş. Each page in the
        // adding test therefore has its own song to offer.
        PrepareData(kCard, {{"tören.snd", 180}, {"zil.snd", 5}});
        {
            TVeritabani db;
            db.Open();
            db.Save_Anonslar(Stored);
            // Monday's time list rings the march at eight.
            TVeritabani::TTimeLists week;
            // Days(1) is Monday in the time-list week. The entry starts at 8 * 3600 = 28800
            // seconds, that is 08:00:00, and plays for 95 seconds, marş's full length.
            auto* r = week.Days(1).Add();
            // DB_Id -1 marks the row as new, so Save_TimeList inserts it.
            r->DB_Id = -1;
            r->Sira_No = 1;
            r->Aciklama = QStringLiteral("Sabah");
            r->Dosya_Adi = QStringLiteral("marş.snd");
            r->Haftanin_Gunu = 1;
            r->Baslama_Saati = kZaman::SecondToTime(8 * 3600);
            r->Calma_Suresi = kZaman::SecondToTime(95);
            r->Sarki_Uzunlugu = kZaman::SecondToTime(95);
            db.Save_TimeList(week);
        }
        // Open waits for the window's first fill, so the time list and buttons are already loaded
        // when the test starts.
        Open();
        FForm->resize(1100, 700);
        // The condition never holds, so this simply processes events for about 20 ms to let the
        // resize and layout settle before buttons are measured or clicked.
        WaitFor([] { return false; }, 20);
        // Clearing the log here means later checks on the device's commands see only what the test
        // itself caused, not the window's start-up traffic.
        FDevice->clearLog();
    }

    // Captions and files of the bar, as buttons left to right: "caption=file".
    QStringList Bar() const
    {
        // Only buttons whose panel sits on the announcement bar count. The list is then sorted by
        // x, so the order is what the operator sees, independent of the model's order.
        QList<TPanelButton*> shown;
        for (qint64 i = 0; i < FModel->Anonslar.Count(); ++i)
            if (FModel->Anonslar[i]->Panel &&
                FModel->Anonslar[i]->Panel->parentWidget() == FForm->Panel_Anonslar())
                shown << FModel->Anonslar[i];
        std::sort(shown.begin(), shown.end(),
                  [](TPanelButton* a, TPanelButton* b) { return a->Panel->x() < b->Panel->x(); });
        QStringList out;
        for (TPanelButton* b : shown)
            out << b->Button->Caption() + QLatin1Char('=') + b->Value;
        return out;
    }

    // Uses a fresh database connection, so the result reflects what was committed, not the
    // window's in-memory state.
    static QStringList Stored()
    {
        TVeritabani db;
        db.Open();
        QStringList out;
        for (const TVeritabani::TAnons& a : db.Load_Anonslar())
            out << a.Caption + QLatin1Char('=') + a.Dosya_Adi;
        return out;
    }

    // Selects by tab index through a click on the tab bar, as the operator would, and asserts that
    // the page really changed.
    void ShowPage(int Index)
    {
        QTabBar* tabs = FForm->PageControl1()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Index).center());
        ASSERT_EQ(FForm->PageControl1()->currentIndex(), Index);
    }

    // Selects the row of File in View with the mouse and chooses Entry of Menu from its
    // context menu.
    void ChooseFromRow(TKvnListView* View, const QString& File, int Column, QMenu* Menu,
                       const char* Entry)
    {
        // Column selects where the file name is read: 1 on the time list, 0 on the file and play
        // lists.
        const int row = RowOf(View, File, Column);
        ASSERT_GE(row, 0) << File.toStdString();
        const QRect r = View->visualItemRect(View->Items(row));
        // The left click first makes the row current and selected, because the menu handlers act
        // on the selection, not on the clicked point.
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, r.center());
        OpenContextMenu(View->viewport(), r.center());
        ASSERT_TRUE(WaitFor([Menu] { return Menu->isVisible(); }));
        // Entries are looked up by object name rather than caption, so captions can change without
        // breaking the lookup. A disabled entry fails the test instead of silently doing nothing
        // when clicked.
        QAction* a = Menu->findChild<QAction*>(QString::fromLatin1(Entry));
        ASSERT_NE(a, nullptr) << Entry;
        ASSERT_TRUE(a->isEnabled()) << Entry;
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(a).center());
    }

    // Chooses Entry ("Ekle", "Düzelt", "Sil") of button Index's own menu.
    void ChooseFromButton(int Index, const QString& Entry)
    {
        // Index is the button's position in the model's list, which after a deletion is also its
        // position on the bar.
        TPanelButton* b = FModel->Anonslar[Index];
        // The point (5, 5) lies inside any button of normal size and opens that button's own Popup
        // menu.
        OpenContextMenu(b->Button, QPoint(5, 5));
        QMenu* menu = b->Popup;
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        QAction* chosen = nullptr;
        // Matches the visible caption. If two entries shared one, the last would be chosen.
        for (QAction* a : menu->actions())
            if (a->text() == Entry)
                chosen = a;
        ASSERT_NE(chosen, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }
};

} // namespace

// Adding from each of the three pages proposes the row's file with its name minus the extension as
// the description. Accepting stores one more button at the right end of the bar.
TEST_F(Announcements, AddingFromAPageProposesTheFileAndItsNameAndStoresTheButton)
{
    struct Case
    {
        const char* what;
        int page;
        const char* song;
    };
    // Page holds the tab index. The branches below map 1 to the time list, 4 to the file page and
    // any other index to the play list.
    const QList<Case> cases = {
        {"file page", 4, "tören.snd"},
        {"play list", 3, "zil.snd"},
        {"time list", 1, "marş.snd"},
    };
    OpenWith({});
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowPage(c.page);
        TOffered offered;
        AcceptNextOffer(offered);
        // References into offered, which the dialog handler fills later; the waits below read them
        // after the handler has run.
        const QString &title = offered.Title, &description = offered.Description,
                      &song = offered.Song;
        const QString file = QString::fromUtf8(c.song);
        if (c.page == 1)
            ChooseFromRow(FForm->TimeList_Sayfasi()->ListView_TimeList(), file, 1,
                          FForm->TimeList_Sayfasi()->Popup_TimeList(),
                          "MenuItem_TimeList_Anonslara_Ekle");
        else if (c.page == 4)
            ChooseFromRow(FForm->Dosya_Sayfasi()->ListView_FileList(), file, 0,
                          FForm->Dosya_Sayfasi()->PopupMenu_Panel_Anonslar(),
                          "MenuItem_Buton_Ekle");
        else
            ChooseFromRow(FForm->PlayList_Sayfasi()->ListView_PlayList(), file, 0,
                          FForm->PlayList_Sayfasi()->PopupMenu(),
                          "MenuItem_PlayList_Anonslara_Ekle");
        // Blocks until the dialog handler ran, which also proves that the menu entry opened a
        // dialog.
        ASSERT_TRUE(WaitFor([&] { return !title.isEmpty(); }));
        EXPECT_EQ(title, QStringLiteral("Anons Ekle"));
        EXPECT_EQ(song, file);
        // The description is the file name up to its last dot, for example "tören.snd" gives
        // "tören".
        EXPECT_EQ(description, file.left(file.lastIndexOf(QLatin1Char('.'))));
        // expected grows across the cases, so after the third case the bar and the database must
        // hold all three buttons in the order they were added.
        expected << description + QLatin1Char('=') + file;
        ASSERT_TRUE(WaitFor([&] { return Bar() == expected; })) << Bar().join(u'|').toStdString();
        EXPECT_EQ(Stored(), expected);
    }
    // A new button takes the identity the database gave it.
    EXPECT_GT(FModel->Anonslar[0]->DB_Id, 0);
    // No message box was raised and no device command was sent while adding.
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_TRUE(FDevice->received().isEmpty());
}

// A button's own "Ekle" proposes the file selected on the file page. With no file selected, it
// opens no dialog at all.
TEST_F(Announcements, AButtonsEkleOffersTheFileChosenOnTheFilePageOrNothing)
{
    OpenWith({{0, QStringLiteral("Zil"), QStringLiteral("zil.snd")}});
    int dialogs = 0;
    auto count = [&] {
        OnNextModal([&](QWidget* w) {
            ++dialogs;
            auto* d = qobject_cast<TFormPanelButtonsEkle*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Combo_Dosya->currentText(), QStringLiteral("marş.snd"));
            QTest::mouseClick(d->Btn_Iptal, Qt::LeftButton);
        });
    };
    // Nothing chosen on the file page: nothing happens.
    ChooseFromButton(0, QStringLiteral("Ekle"));
    // The condition never holds, so this gives a dialog about 200 ms to appear before the check
    // that none is open.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    ShowPage(4);
    TKvnListView* files = FForm->Dosya_Sayfasi()->ListView_FileList();
    // Selects marş on the file page. The test then switches to page 1 to show that the selection
    // still counts while another page is shown.
    QTest::mouseClick(
        files->viewport(), Qt::LeftButton, {},
        files->visualItemRect(files->Items(RowOf(files, QStringLiteral("marş.snd")))).center());
    ShowPage(1);
    // Registers the handler before the click, because the dialog's own event loop is where the
    // handler runs. It cancels after checking the proposed song.
    count();
    ChooseFromButton(0, QStringLiteral("Ekle"));
    ASSERT_TRUE(WaitFor([&] { return dialogs == 1; }));
    // Cancelled: nothing changes.
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("Zil=zil.snd")});
}

namespace {

// Runs Do, which must open no dialog: one that opens fails the test and is closed.
void WithoutDialog(const std::function<void()>& Do)
{
    // A zero-interval timer fires whenever an event loop runs, including the nested loop of a
    // modal dialog's exec. A dialog opened by Do is therefore caught and closed, which unblocks
    // Do. The timer lives on the stack, so it stops when this returns.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &guard, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog opened: " << w->windowTitle().toStdString();
            w->close();
        }
    });
    guard.start(0);
    Do();
}

} // namespace

// The window's spare announcement menus: which control could open them, if any.
TEST_F(Announcements, TheSpareMenusAreOpenedByNoControl)
{
    // Checks that the file page's and the bar's spare menus exist with the listed entries, yet no
    // right click opens them.
    OpenWith({{0, QStringLiteral("Zil"), QStringLiteral("zil.snd")}});
    TDosyaSayfasi* page = FForm->Dosya_Sayfasi();
    QMenu* fileSpare = page->PopupMenu_FileList_Anonslara_Ekle();
    QMenu* barSpare = FForm->Anonslar()->PopupMenu_Anonslar();
    ASSERT_NE(fileSpare, nullptr);
    ASSERT_NE(barSpare, nullptr);
    QStringList entries;
    for (QMenu* m : {fileSpare, barSpare})
        for (QAction* a : m->actions())
            entries << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(entries,
              (QStringList{"MenuItem_FileList_Anonslara_Ekle=Anonslara Ekle",
                           "MenuItem_Anonslar_Ekle=Ekle", "MenuItem_Anonslar_Duzelt=Düzelt",
                           "MenuItem_Anonslar_Sil=Sil"}));

    // Right clicks on the file list, the bar and a button open their own menus only.
    ShowPage(4);
    TKvnListView* files = page->ListView_FileList();
    const QPoint row = files->visualItemRect(files->Items(0)).center();
    // The three places the operator can right-click: a file row, the empty bar, and a button.
    QWidget* places[] = {files->viewport(), FForm->Panel_Anonslar(), FModel->Anonslar[0]->Button};
    for (QWidget* w : places) {
        OpenContextMenu(w, w == files->viewport() ? row : QPoint(3, 3));
        // Lets the context menu appear before the active popup is read.
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr) << w->objectName().toStdString();
        EXPECT_NE(popup, fileSpare);
        EXPECT_NE(popup, barSpare);
        if (popup)
            popup->close();
    }
    // Their entries sit in their menus alone.
    for (QMenu* m : {fileSpare, barSpare})
        for (QAction* a : m->actions()) {
            // Each spare action must be attached to its own menu and nothing else, such as a
            // toolbar or another menu, that could trigger it.
            const QObjectList holders = a->associatedObjects();
            EXPECT_EQ(holders, QObjectList{m}) << a->objectName().toStdString();
        }
}

// The handlers' own rules: the spare menus' entries are triggered as a menu would.
TEST_F(Announcements, TheSpareFileListMenuOffersTheSelectedFileOrNothing)
{
    OpenWith({});
    TDosyaSayfasi* page = FForm->Dosya_Sayfasi();
    QAction* add = page->PopupMenu_FileList_Anonslara_Ekle()->actions().value(0);
    ASSERT_NE(add, nullptr);

    // With nothing selected, triggering must open no dialog and store nothing.
    WithoutDialog([add] { add->trigger(); });
    EXPECT_TRUE(Stored().isEmpty());

    ShowPage(4);
    TKvnListView* files = page->ListView_FileList();
    const QRect r = files->visualItemRect(files->Items(RowOf(files, QStringLiteral("tören.snd"))));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, r.center());
    TOffered offered;
    AcceptNextOffer(offered);
    const QString &title = offered.Title, &description = offered.Description, &song = offered.Song;
    add->trigger();
    ASSERT_TRUE(WaitFor([&] { return !title.isEmpty(); }));
    EXPECT_EQ(title, QStringLiteral("Anons Ekle"));
    EXPECT_EQ(description, QStringLiteral("tören"));
    EXPECT_EQ(song, QStringLiteral("tören.snd"));
    const QStringList expected = {QStringLiteral("tören=tören.snd")};
    ASSERT_TRUE(WaitFor([&] { return Bar() == expected; })) << Bar().join(u'|').toStdString();
    EXPECT_EQ(Stored(), expected);

    // The row unselected again (Ctrl and a click): nothing is offered.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    ASSERT_TRUE(files->selectedItems().isEmpty());
    WithoutDialog([add] { add->trigger(); });
    EXPECT_EQ(Stored(), expected);
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_TRUE(FDevice->received().isEmpty());
}

// The spare bar menu's entries act on the first button: "Düzelt" edits it, "Sil" removes it, and
// both do nothing once the bar is empty.
TEST_F(Announcements, TheSpareButtonMenuActsOnTheFirstButton)
{
    OpenWith({{0, QStringLiteral("Bir"), QStringLiteral("zil.snd")},
              {0, QStringLiteral("İki"), QStringLiteral("marş.snd")}});
    QMenu* spare = FForm->Anonslar()->PopupMenu_Anonslar();
    auto entry = [spare](const char* Name) {
        return spare->findChild<QAction*>(QString::fromLatin1(Name));
    };
    ASSERT_NE(entry("MenuItem_Anonslar_Duzelt"), nullptr);

    // "Düzelt": the first button, whatever button was used last.
    QString description;
    OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormPanelButtonsEkle*>(w);
        ASSERT_NE(d, nullptr);
        description = d->Edit_Aciklama->text();
        TypeDescription(d, QStringLiteral("Birinci"));
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    // The dialog shows "Bir", the first button's description, and the edit renames it to "Birinci"
    // while its file stays zil.snd.
    entry("MenuItem_Anonslar_Duzelt")->trigger();
    EXPECT_EQ(description, QStringLiteral("Bir"));
    QStringList expected = {QStringLiteral("Birinci=zil.snd"), QStringLiteral("İki=marş.snd")};
    ASSERT_TRUE(WaitFor([&] { return Bar() == expected; })) << Bar().join(u'|').toStdString();
    EXPECT_EQ(Stored(), expected);

    // "Ekle" without a file chosen on the file page: nothing.
    WithoutDialog([&] { entry("MenuItem_Anonslar_Ekle")->trigger(); });
    EXPECT_EQ(Stored(), expected);

    // "Sil": the first goes; with none left, "Sil" and "Düzelt" do nothing.
    entry("MenuItem_Anonslar_Sil")->trigger();
    expected = {QStringLiteral("İki=marş.snd")};
    ASSERT_TRUE(WaitFor([&] { return Bar() == expected; })) << Bar().join(u'|').toStdString();
    EXPECT_EQ(Stored(), expected);
    entry("MenuItem_Anonslar_Sil")->trigger();
    EXPECT_TRUE(Stored().isEmpty());
    // With no buttons left, neither entry may open a dialog or change the store.
    WithoutDialog([&] {
        entry("MenuItem_Anonslar_Sil")->trigger();
        entry("MenuItem_Anonslar_Duzelt")->trigger();
    });
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_TRUE(Bar().isEmpty());
    EXPECT_TRUE(FMessages.isEmpty());
}

// Editing the second button through its own menu: the dialog opens titled "Anons Düzelt" with the
// stored values. Return in the description field accepts the new text and song.
TEST_F(Announcements, EditingChangesTheTextAndTheSongAndStoresThem)
{
    OpenWith({{0, QStringLiteral("Zil"), QStringLiteral("zil.snd")},
              {0, QStringLiteral("Marş"), QStringLiteral("marş.snd")}});
    QString title, description, song;
    OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormPanelButtonsEkle*>(w);
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        description = d->Edit_Aciklama->text();
        song = d->Combo_Dosya->currentText();
        TypeDescription(d, QStringLiteral("Toren muzigi"));
        ChooseSong(d, QStringLiteral("tören.snd"));
        QTest::keyClick(d->Edit_Aciklama, Qt::Key_Return);
    });
    ChooseFromButton(1, QStringLiteral("Düzelt"));
    ASSERT_TRUE(WaitFor([&] { return !title.isEmpty(); }));
    EXPECT_EQ(title, QStringLiteral("Anons Düzelt"));
    EXPECT_EQ(description, QStringLiteral("Marş"));
    EXPECT_EQ(song, QStringLiteral("marş.snd"));
    const QStringList expected = {QStringLiteral("Zil=zil.snd"),
                                  QStringLiteral("Toren muzigi=tören.snd")};
    ASSERT_TRUE(WaitFor([&] { return Bar() == expected; })) << Bar().join(u'|').toStdString();
    EXPECT_EQ(Stored(), expected);
    // The button's tooltip holds the new file name with one space on each side.
    EXPECT_EQ(FModel->Anonslar[1]->Button->toolTip(), QStringLiteral(" tören.snd "));
}

// Deleting the first of three buttons shifts the others left and renumbers their menus.
TEST_F(Announcements, DeletingTheFirstMovesTheRestLeftWithTheirMenusRenumbered)
{
    OpenWith({{0, QStringLiteral("Bir"), QStringLiteral("zil.snd")},
              {0, QStringLiteral("İki"), QStringLiteral("marş.snd")},
              {0, QStringLiteral("Üç"), QStringLiteral("tören.snd")}});
    ASSERT_EQ(Bar().size(), 3);
    ChooseFromButton(0, QStringLiteral("Sil"));
    const QStringList expected = {QStringLiteral("İki=marş.snd"), QStringLiteral("Üç=tören.snd")};
    ASSERT_TRUE(WaitFor([&] { return Bar() == expected; })) << Bar().join(u'|').toStdString();
    EXPECT_EQ(Stored(), expected);
    EXPECT_TRUE(FMessages.isEmpty());
    for (int i = 0; i < 2; ++i) {
        // Each remaining button sits at its index times the button width. For example, İki moves
        // from one width to x = 0, and every entry of its menu now carries tag 0.
        EXPECT_EQ(FModel->Anonslar[i]->Panel->x(), i * TAnonsIslemleri::Dugme_Genisligi);
        for (QAction* a : FModel->Anonslar[i]->Popup->actions())
            EXPECT_EQ(TPanelButtons::ActionTag(a), i) << a->text().toStdString();
    }
    // The renumbered menu reaches the right button: deleting the new first leaves "Üç".
    ChooseFromButton(0, QStringLiteral("Sil"));
    ASSERT_TRUE(WaitFor([&] { return Bar() == QStringList{QStringLiteral("Üç=tören.snd")}; }));
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("Üç=tören.snd")});
}

// A click sends the stored file name trimmed of blanks. A name the device rejects leads to a
// message, and a blank name sends nothing.
TEST_F(Announcements, AClickPlaysTheTrimmedFileWithOnePlayCommandAndNoCheck)
{
    OpenWith({{0, QStringLiteral("Zil"), QStringLiteral("  zil.snd  ")},
              {0, QStringLiteral("Yok"), QStringLiteral("yok.snd")},
              {0, QStringLiteral("Boş"), QStringLiteral("   ")}});
    // Puts zil.snd on the simulated card so that its play command succeeds, while yok.snd stays
    // absent.
    FState->card.insert("zil.snd", {});
    struct Case
    {
        int button;
        QList<quint8> commands;
        QByteArray sent;
        QStringList messages;
    };
    // The second play goes second on the link's connection, so the link checks
    // that connection first; the window itself sends no check.
    const QList<Case> cases = {
        {0, {101}, "zil.snd", {}},
        {1,
         {51, 101},
         "yok.snd",
         {QStringLiteral("Dosya yürütülemiyor!\nCihaz komutu reddetti (kod 4).")}},
        {2, {}, "", {}},
    };
    // Each case clears the log and the messages first, so its expectations cover only that one
    // click.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FDevice->clearLog();
        FMessages.clear();
        TdxButton* b = FModel->Anonslar[c.button]->Button;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_EQ(Commands(), c.commands);
        if (!c.commands.isEmpty()) {
            // The name field of the last frame received must equal the trimmed file name.
            EXPECT_EQ(test_device::CommandDevice::fieldName(FDevice->received().last().data),
                      c.sent);
        }
        EXPECT_EQ(texts(), c.messages);
    }
    // The simulated device still reports zil.snd as playing after the rejected play of yok.snd.
    EXPECT_EQ(FState->playing, QByteArray("zil.snd"));
}

// A store that fails because the database is locked shows a message starting "Anonslar
// kaydedilemedi: ", and the bar keeps the stored button.
TEST_F(Announcements, AFailedStoreSaysWhyAndTheBarShowsWhatIsStored)
{
    OpenWith({{0, QStringLiteral("Zil"), QStringLiteral("zil.snd")}});
    // Another connection holds the database for writing, so the store cannot go through.
    TVeritabani other;
    other.Open();
    // BEGIN IMMEDIATE takes SQLite's write lock on this second connection and holds it until the
    // ROLLBACK below.
    other.Connection().ExecDirect(QStringLiteral("BEGIN IMMEDIATE;"));
    ChooseFromButton(0, QStringLiteral("Sil"));
    // Allows up to a minute for the failure message to appear.
    ASSERT_TRUE(WaitFor([&] { return !FMessages.isEmpty(); }, 60000));
    // Releases the lock before the checks, so Stored can read the database.
    other.Connection().ExecDirect(QStringLiteral("ROLLBACK;"));
    EXPECT_TRUE(FMessages[0].Metin.startsWith(QStringLiteral("Anonslar kaydedilemedi: ")))
        << FMessages[0].Metin.toStdString();
    // The deleted button is back on the bar, matching the database.
    EXPECT_EQ(Bar(), QStringList{QStringLiteral("Zil=zil.snd")});
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("Zil=zil.snd")});
}

// --- the dialog itself -----------------------------------------------------------------------

class AnnouncementDialog : public AppTest
{
protected:
    // Fills the song box with two songs, marş being 3725 seconds long, and waits until the dialog
    // is exposed so key and mouse events reach it.
    void SetUp() override
    {
        AppTest::SetUp();
        FDialog.Dosyalari_Doldur(
            {{QStringLiteral("zil.snd"), 5}, {QStringLiteral("marş.snd"), 3725}});
        FDialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FDialog));
    }
    TFormPanelButtonsEkle FDialog;
};

// Return accepts only when the description has non-blank text and a song is chosen. Otherwise the
// dialog stays open and shows a message.
TEST_F(AnnouncementDialog, OkNeedsADescriptionAndASongAndEnterIsOk)
{
    struct Case
    {
        const char* what;
        const char* description;
        const char* song;
        bool accepted;
    };
    const QList<Case> cases = {
        {"nothing", "", "", false},
        {"blanks only", "   ", "zil.snd", false},
        {"no song", "Zil", "", false},
        {"both", " Zil ", "marş.snd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FMessages.clear();
        // An accepted case hides the dialog and sets its result, so each case resets the result
        // and shows it again.
        FDialog.setResult(0);
        FDialog.show();
        // Index -1 leaves no song chosen, which the "nothing" and "no song" cases rely on.
        FDialog.Combo_Dosya->setCurrentIndex(-1);
        if (*c.song)
            ChooseSong(&FDialog, QString::fromUtf8(c.song));
        TypeDescription(&FDialog, QString::fromUtf8(c.description));
        QTest::keyClick(FDialog.Edit_Aciklama, Qt::Key_Return);
        EXPECT_EQ(FDialog.isVisible(), !c.accepted);
        EXPECT_EQ(FDialog.result(), c.accepted ? QDialog::Accepted : 0);
        EXPECT_EQ(texts(),
                  c.accepted
                      ? QStringList{}
                      : QStringList{QStringLiteral("Bir açıklama girmeli ve şarkı seçmelisiniz!")});
    }
    // The description is kept as typed, blanks included.
    EXPECT_EQ(FDialog.Edit_Aciklama->text(), QStringLiteral(" Zil "));
    // Sure takes the chosen song's length: marş's 3725 seconds, that is 1 h 2 min 5 s.
    EXPECT_EQ(FDialog.Sure, kZaman::SecondToTime(3725));
}

// The song box cannot be edited and lists 20 items at a time. Typing 300 characters keeps only
// 255, and Escape rejects the dialog.
TEST_F(AnnouncementDialog, EscCancelsAndTheDescriptionHoldsAtMost255Characters)
{
    EXPECT_FALSE(FDialog.Combo_Dosya->isEditable());
    EXPECT_EQ(FDialog.Combo_Dosya->maxVisibleItems(), 20);
    TypeDescription(&FDialog, QString(300, QLatin1Char('a')));
    EXPECT_EQ(FDialog.Edit_Aciklama->text().size(), 255);
    QTest::keyClick(FDialog.Edit_Aciklama, Qt::Key_Escape);
    EXPECT_FALSE(FDialog.isVisible());
    EXPECT_EQ(FDialog.result(), QDialog::Rejected);
}
