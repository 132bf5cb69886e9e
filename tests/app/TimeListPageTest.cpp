/*
 * Checks the time-list page: the day list with its boxes, the entry list of the shown day, cut,
 * copy and paste kept in memory, and the add, edit and remove dialog that stores the week. It also
 * covers sending the week to the test device as TimeList.LST with next-day indexes, how failed
 * sends and a refusing database are reported, and how the pop-up menu and the button pictures are
 * drawn. The fixture's Open waits for the page's read timer. ClickDay waits until Gosterilen_Gun
 * follows the click, so steps after it see the new day.
 */
#include "AppFixture.h"
#include "app/Form_Main.h"
#include "app/dialogs/Form_TimeList_Sarki_Ekle.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/ImageButton.h"
#include "controls/KvnListView.h"
#include "controls/MyComboBox.h"
#include "controls/OrderInput.h"
#include "data/widgets/Main_Class.h"
#include "support/Input.h"
#include "utility/Qt_Turkcesi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>

using namespace app_test;

namespace {

class TimeListPage : public AppFixture
{
protected:
    void Open()
    {
        AppFixture::Open();
        FPage = FForm->TimeList_Sayfasi();
        ASSERT_NE(FPage, nullptr);
        FDays = FPage->ListView_Gunler();
        FView = FPage->ListView_TimeList();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
        // The page reads the first day on a timer; the tests start only once it has stopped.
        ASSERT_TRUE(WaitFor([this] { return !FPage->Timer_Program_Oku()->isActive(); }));
    }

    // A left click in the middle of a day's row; the shown day follows after the page's
    // short timer.
    void ClickDay(int Day)
    {
        // Day is 1-based and clicks the centre of the row, which changes the shown day.
        const QRect r = FDays->visualItemRect(FDays->Items(Day - 1));
        QTest::mouseClick(FDays->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_TRUE(WaitFor([&] { return FPage->Gosterilen_Gun() == Day; }));
    }

    // A click on a day's box.
    void ClickBox(int Day)
    {
        // Builds the style option for the row with a check indicator, so the style reports the box
        // where it draws it. Unlike ClickDay, the click lands on the box itself.
        QStyleOptionViewItem o;
        o.initFrom(FDays->viewport());
        o.rect = FDays->visualItemRect(FDays->Items(Day - 1));
        o.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            FDays->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, FDays);
        QTest::mouseClick(FDays->viewport(), Qt::LeftButton, {}, box.center());
    }

    void ClickSend() { QTest::mouseClick(FPage->Btn_Send_Time_List(), Qt::LeftButton); }

    // A right click on the first row, and the pop-up menu it opens.
    QMenu* RightClickFirstRow()
    {
        // Returns null if the right click cannot be delivered or no pop-up becomes visible in
        // time.
        if (!input::RightClick(FView->viewport(), input::RowCentre(FView, 0)))
            return nullptr;
        QMenu* menu = nullptr;
        const bool up = WaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        return up ? menu : nullptr;
    }

    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < FView->Count(); ++i)
            out << FView->Items(i)->text(1) + QLatin1Char(' ') + FView->Items(i)->text(2);
        return out;
    }

    QList<ListEntry> SentList() const
    {
        // Parses the list file held in the test device's state.
        return ParseListFile(FState->listFiles.value("TimeList.LST"));
    }

    TTimeListSayfasi* FPage = nullptr;
    TKvnListView* FDays = nullptr;
    TKvnListView* FView = nullptr;
};

// Lengths in seconds: 65, 125 and 30.
const QList<Song> kCard = {{"a.snd", 65}, {"b.snd", 125}, {"c.snd", 30}};

} // namespace

TEST_F(TimeListPage, IsThePageShownAtStartWithEveryDayTickedAndMondayShown)
{
    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 8 * 3600, 60}, {2, "b.snd", 9 * 3600, 30}});
    Open();
    EXPECT_EQ(FForm->PageControl1()->currentWidget(), FPage);
    ASSERT_EQ(FDays->Count(), 7);
    const QStringList names = {"Pazartesi", "Salı",      "Çarşamba", "Perşembe",
                               "Cuma",      "Cumartesi", "Pazar"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(FDays->Items(i)->text(0), names[i]);
        EXPECT_TRUE(FDays->Checked(i));
    }
    EXPECT_EQ(FPage->Gosterilen_Gun(), 1);
    EXPECT_EQ(Rows(), QStringList{"a.snd 08:00:00"});
    EXPECT_EQ(FView->Items(0)->text(0), QStringLiteral("giriş a.snd"));
    EXPECT_EQ(FView->Items(0)->text(3), QStringLiteral("00:01:00"));
    EXPECT_EQ(FView->Items(0)->text(4), QStringLiteral("00:01:10"));
    // The save and enable buttons are hidden at start.
    EXPECT_TRUE(FPage->Btn_TimeList_Kaydet()->isHidden());
    EXPECT_TRUE(FPage->Btn_TimeList_Enable()->isHidden());
    EXPECT_FALSE(FPage->MenuItem_Yapistir()->isEnabled());
    ClickDay(2);
    EXPECT_EQ(Rows(), QStringList{"b.snd 09:00:00"});
}

// Each sent entry's next-day index is the position in the file just past its own day's entries;
// only Sunday's entries point back to the start, a week without Sunday ends on the entry
// count. Empty and unticked days are not counted.
TEST_F(TimeListPage, NextDayIndexesPointAtTheNextSentDayInTheFileTheDeviceGot)
{
    struct Case
    {
        const char* what;
        QList<TimeListEntry> week;
        QList<int> untick;
        // day and next-day index of each entry in the received file, in order
        QList<QPair<int, int>> expected;
    };
    // In "Wednesday unticked", Monday's two entries sit at positions 0 and 1, so each points to 2.
    // Wednesday is left out. Thursday's one entry at position 2 points to 3, and Sunday's points
    // back to 0.
    const QList<Case> cases = {
        {"every day sent",
         {{1, "a.snd", 3600, 5},
          {1, "b.snd", 7200, 5},
          {3, "a.snd", 60, 5},
          {3, "b.snd", 120, 5},
          {3, "c.snd", 180, 5},
          {7, "c.snd", 60, 5}},
         {},
         {{1, 2}, {1, 2}, {3, 5}, {3, 5}, {3, 5}, {7, 0}}},
        {"Wednesday unticked",
         {{1, "a.snd", 3600, 5},
          {1, "b.snd", 7200, 5},
          {3, "a.snd", 60, 5},
          {3, "b.snd", 120, 5},
          {4, "c.snd", 180, 5},
          {7, "c.snd", 60, 5}},
         {3},
         {{1, 2}, {1, 2}, {4, 3}, {7, 0}}},
        {"no Sunday: the last sent day points past its entries",
         {{2, "a.snd", 3600, 5}, {5, "b.snd", 60, 5}, {5, "c.snd", 120, 5}},
         {},
         {{2, 1}, {5, 3}, {5, 3}}},
        {"Tuesday, Wednesday and Friday",
         {{2, "a.snd", 3600, 5},
          {2, "b.snd", 7200, 5},
          {3, "a.snd", 60, 5},
          {3, "b.snd", 120, 5},
          {5, "a.snd", 60, 5},
          {5, "c.snd", 120, 5}},
         {},
         {{2, 2}, {2, 2}, {3, 4}, {3, 4}, {5, 6}, {5, 6}}},
        {"only Monday, unticked Friday",
         {{1, "a.snd", 3600, 5}, {5, "b.snd", 60, 5}},
         {5},
         {{1, 1}}},
        {"Saturday sent, Sunday unticked",
         {{6, "a.snd", 3600, 5}, {6, "b.snd", 7200, 5}, {7, "c.snd", 60, 5}},
         {7},
         {{6, 2}, {6, 2}}},
        {"only Sunday", {{7, "a.snd", 3600, 5}, {7, "b.snd", 7200, 5}}, {}, {{7, 0}, {7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh application and device.
        StartOver();
        StartDevice();
        PrepareData(kCard, {});
        StoreTimeList(c.week);
        Open();
        FMessages.clear();
        // ClickBox takes the 1-based day and FDays->Checked takes the row, hence d - 1.
        for (int d : c.untick) {
            ClickBox(d);
            EXPECT_FALSE(FDays->Checked(d - 1));
        }
        ClickSend();
        EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Holds(), (QList<int>{1, 0}));
        const QList<ListEntry> sent = SentList();
        QList<QPair<int, int>> got;
        for (const ListEntry& e : sent)
            got << qMakePair(int(e.weekDay), int(e.nextDay));
        EXPECT_EQ(got, c.expected);
        for (const ListEntry& e : sent)
            EXPECT_EQ(e.loops, 1);
        EXPECT_TRUE(PanelsEnabled());
        // No send leaves the device waiting to play.
        EXPECT_FALSE(FState->waitPlay);
    }
}

TEST_F(TimeListPage, SentEntriesCarryNameStartAndPlayingTimeInDayOrder)
{
    StartDevice();
    PrepareData(kCard, {});
    // Stored out of order: b.snd at 9:00:30 comes before a.snd at 8:15.
    StoreTimeList({{2, "b.snd", 9 * 3600 + 30, 42}, {2, "a.snd", 8 * 3600 + 15 * 60, 61}});
    Open();
    ClickSend();
    const QList<ListEntry> sent = SentList();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].name, QByteArray("a.snd"));
    EXPECT_EQ(sent[0].start, quint64(8 * 3600 + 15 * 60));
    EXPECT_EQ(sent[0].playing, 61u);
    EXPECT_EQ(sent[1].name, QByteArray("b.snd"));
    EXPECT_EQ(sent[1].start, quint64(9 * 3600 + 30));
    EXPECT_EQ(sent[1].playing, 42u);
}

TEST_F(TimeListPage, CutSwitchPasteStaysInMemoryUntilTheNextStore)
{
    StartDevice();
    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 3600, 5}, {1, "b.snd", 7200, 6}, {2, "c.snd", 60, 7}});
    Open();
    const QStringList before = StoredTimeList();
    ASSERT_EQ(before.size(), 3);

    // Pasting before any copy: the item is disabled and Ctrl+V finds nothing.
    QTest::keyClick(FView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Rows().size(), 2);

    QTest::keyClick(FView, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(FPage->MenuItem_Yapistir()->isEnabled());
    ClickDay(2);
    EXPECT_EQ(Rows(), QStringList{"c.snd 00:01:00"});
    // Ctrl+V in the day list pastes just as it does in the entry list.
    QTest::keyClick(FDays, Qt::Key_V, Qt::ControlModifier);
    // The paste replaces Tuesday's c.snd instead of adding to it.
    EXPECT_EQ(Rows(), (QStringList{"a.snd 01:00:00", "b.snd 02:00:00"}));
    ClickDay(1);
    EXPECT_TRUE(Rows().isEmpty());
    // Cut and paste touch only memory: the database and the device are unchanged.
    EXPECT_EQ(StoredTimeList(), before);
    EXPECT_TRUE(FDevice->received().isEmpty());

    // The next store writes the week as it now stands.
    ClickSend();
    // Stored rows read as day, name, start and playing time. Monday is empty and Tuesday holds the
    // pasted entries.
    EXPECT_EQ(StoredTimeList(), (QStringList{"2 a.snd 01:00:00 5", "2 b.snd 02:00:00 6"}));
    const QList<ListEntry> sent = SentList();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].weekDay, 2);
}

TEST_F(TimeListPage, CopyPastesOntoAnotherDayAndKeysWorkInBothLists)
{
    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 3600, 5}, {3, "c.snd", 60, 7}});
    Open();
    // Ctrl+C in the day list copies the shown day, Monday.
    QTest::keyClick(FDays, Qt::Key_C, Qt::ControlModifier);
    ClickDay(3);
    QTest::keyClick(FView, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Rows(), QStringList{"a.snd 01:00:00"});
    ClickDay(1);
    EXPECT_EQ(Rows(), QStringList{"a.snd 01:00:00"});

    // Ctrl+A then Del in the day list removes every entry of the shown day and stores.
    QTest::keyClick(FDays, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(FView->selectedItems().size(), 1);
    QTest::keyClick(FDays, Qt::Key_Delete);
    EXPECT_TRUE(Rows().isEmpty());
    // Deleting stores at once, leaving only Wednesday's pasted copy.
    EXPECT_EQ(StoredTimeList(), QStringList{"3 a.snd 01:00:00 5"});
}

TEST_F(TimeListPage, AddEditRemoveThroughTheDialogStoreTheWeek)
{
    PrepareData(kCard, {});
    Open();
    ClickDay(4);

    OnNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFormTimeListSarkiEkle*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ekle"));
        // Index 1 is b.snd, and the playing time starts at its length: 125 seconds shows as
        // 00:02:05.
        PickWithKeys(d->Combo_Dosya, 1); // b.snd, 125 s
        EXPECT_EQ(d->Combo_Dosya->currentText(), QStringLiteral("b.snd"));
        EXPECT_EQ(d->Edit_Calma_Suresi->Text(), QStringLiteral("00:02:05"));
        QTest::keyClicks(d->Edit_Aciklama, QStringLiteral("  sabah zili "));
        d->Edit_Baslama_Saati->setText(QStringLiteral("08:30:00"));
        d->Edit_Calma_Suresi->setText(QStringLiteral("00:01:00"));
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    QTest::mouseClick(FPage->Btn_TimeList_Ekle(), Qt::LeftButton);
    ASSERT_EQ(Rows(), QStringList{"b.snd 08:30:00"})
        << texts().join(QLatin1Char('|')).toStdString();
    // The description is stored with its spaces trimmed.
    EXPECT_EQ(FView->Items(0)->text(0), QStringLiteral("sabah zili"));
    EXPECT_EQ(FView->Items(0)->text(3), QStringLiteral("00:01:00"));
    EXPECT_EQ(FView->Items(0)->text(4), QStringLiteral("00:02:05"));
    // The playing time is stored in seconds: 00:01:00 becomes 60.
    EXPECT_EQ(StoredTimeList(), QStringList{"4 b.snd 08:30:00 60"});

    // Enter on the chosen row edits it.
    const QRect r = FView->visualItemRect(FView->Items(0));
    QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, r.center());
    OnNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFormTimeListSarkiEkle*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Düzelt"));
        EXPECT_EQ(d->Combo_Dosya->currentText(), QStringLiteral("b.snd"));
        EXPECT_EQ(d->Edit_Aciklama->text(), QStringLiteral("sabah zili"));
        EXPECT_EQ(d->Edit_Baslama_Saati->Text(), QStringLiteral("08:30:00"));
        EXPECT_EQ(d->Edit_Calma_Suresi->Text(), QStringLiteral("00:01:00"));
        d->Edit_Baslama_Saati->setText(QStringLiteral("07:45:10"));
        // Enter in the description field accepts the edit.
        QTest::keyClick(d->Edit_Aciklama, Qt::Key_Return);
    });
    QTest::keyClick(FView, Qt::Key_Return);
    EXPECT_EQ(Rows(), QStringList{"b.snd 07:45:10"});
    EXPECT_EQ(StoredTimeList(), QStringList{"4 b.snd 07:45:10 60"});

    // A cancelled dialog changes nothing.
    OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QTest::mouseClick(FPage->Btn_TimeList_Ekle(), Qt::LeftButton);
    EXPECT_EQ(StoredTimeList(), QStringList{"4 b.snd 07:45:10 60"});

    QTest::mouseClick(FView->viewport(), Qt::LeftButton, {}, r.center());
    // Sil removes the selected row and stores the now-empty week.
    QTest::mouseClick(FPage->Btn_TimeList_Sil(), Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(StoredTimeList().isEmpty());
}

TEST_F(TimeListPage, AFailedSendIsReportedReleasedAndTheWeekStaysStored)
{
    QList<TimeListEntry> many;
    // i % 7 spreads the 60 entries over days 1 to 7, with start times 60 * i.
    for (int i = 0; i < 60; ++i) // two blocks of the list file
        many << TimeListEntry{1 + i % 7, QStringLiteral("s%1.snd").arg(i), 60 * i, 5};
    struct Case
    {
        const char* what;
        // 0 absent device, 1 refused presence check, 2 refused block, 3 abort, 4 a version
        // reply without the version
        int how;
        QString message;
        QList<int> holds;
    };
    const QList<Case> cases = {
        {"no device", 0, "Cihaz ile bağlantı kurulamıyor!\nCihaza bağlanılamadı.", {}},
        {"refused presence check",
         1,
         "Cihaz ile bağlantı kurulamıyor!\nCihaz komutu reddetti (kod 1).",
         {0}},
        {"refused block",
         2,
         "Hata: TimeList gönderilemedi!\nCihaz komutu reddetti (kod 1).",
         {1, 0}},
        // Failures the device gave no code for still say why in a second line.
        {"abort pressed",
         3,
         "Hata: TimeList gönderilemedi!\nİşlem tamamlanamadı; cihaz bir hata kodu bildirmedi.",
         {1, 0}},
        {"version reply without the version",
         4,
         "Hata: TimeList gönderilemedi!\nİşlem tamamlanamadı; cihaz bir hata kodu bildirmedi.",
         {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        StartDevice();
        PrepareData(kCard, {});
        StoreTimeList(many);
        Open();
        FMessages.clear();
        if (c.how == 0) {
            // With state and device gone, no device answers at all.
            FState.reset();
            FDevice.reset();
        } else if (c.how == 1) {
            FState->refuse(51);
        } else if (c.how == 2) {
            FState->refuseNth(158, 2);
        } else if (c.how == 4) {
            FState->refuse(60, 0);
        } else {
            // Presses abort while the progress panel shows, as soon as a frame with the
            // refused-block case's command arrives.
            QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
                             [this](const test_device::Frame& f) {
                                 if (f.command == 158 && !FForm->Panel_Progress()->isHidden())
                                     QTest::mouseClick(FForm->Btn_Abort_Send_Files(),
                                                       Qt::LeftButton);
                             });
        }
        ClickSend();
        EXPECT_EQ(texts(), QStringList{c.message});
        // Holds can only be checked while a device exists.
        if (FDevice) {
            EXPECT_EQ(Holds(), c.holds);
        }
        EXPECT_TRUE(PanelsEnabled());
        EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
        // A failed send never touches the stored week.
        EXPECT_EQ(StoredTimeList().size(), 60);
        if (FState) {
            EXPECT_FALSE(FState->waitPlay);
        }
    }
}

TEST_F(TimeListPage, TheHiddenEnableButtonSwitchesTheDevicesTimeListOn)
{
    StartDevice();
    PrepareData(kCard, {});
    Open();
    // The button is hidden at start, so it is shown before it can be clicked.
    FPage->Btn_TimeList_Enable()->show();
    QTest::mouseClick(FPage->Btn_TimeList_Enable(), Qt::LeftButton);
    EXPECT_TRUE(FState->timeListOn);
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(TimeListPage, AWeekTheDatabaseRefusesIsReportedAndNotSent)
{
    StartDevice();
    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 3600, 5}});
    Open();
    // The temporary trigger makes every insert into TimeList fail with "disk dolu", so storing the
    // week fails.
    FModel->DB.Connection().ExecDirect(
        QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON TimeList "
                       "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END;"));
    ClickDay(2);
    // Nothing has been copied yet, so this paste does nothing.
    QTest::keyClick(FDays, Qt::Key_V, Qt::ControlModifier); // nothing to paste yet
    ClickDay(1);
    QTest::keyClick(FView, Qt::Key_C, Qt::ControlModifier);
    ClickDay(2);
    // Monday's entry is copied onto Tuesday in memory.
    QTest::keyClick(FView, Qt::Key_V, Qt::ControlModifier);
    FDevice->clearLog();
    ClickSend();
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(texts().at(0).startsWith(QStringLiteral("Zaman listesi kaydedilemedi: ")))
        << texts().at(0).toStdString();
    EXPECT_TRUE(texts().at(0).contains(QStringLiteral("disk dolu")));
    EXPECT_EQ(FMessages[0].Ikon, QMessageBox::Critical);
    // The week could not be stored, so nothing was sent to the device.
    EXPECT_TRUE(FDevice->received().isEmpty());
    EXPECT_TRUE(PanelsEnabled());
    // The pasted day is still there to store again; the database keeps the last stored week.
    EXPECT_EQ(Rows(), QStringList{"a.snd 01:00:00"});
    EXPECT_EQ(StoredTimeList(), QStringList{"1 a.snd 01:00:00 5"});
}

TEST_F(TimeListPage, ADoubleClickOnARowEditsIt)
{
    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 3600, 5}});
    Open();
    bool shown = false;
    OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormTimeListSarkiEkle*>(w);
        ASSERT_TRUE(d);
        shown = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Düzelt"));
        QTest::keyClick(d->Edit_Aciklama, Qt::Key_Escape);
    });
    const QRect r = FView->visualItemRect(FView->Items(0));
    QTest::mouseDClick(FView->viewport(), Qt::LeftButton, {}, r.center());
    // The dialog may open after the double click returns, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return shown; }));
}

namespace {

// Where the key text of each row of a menu begins on screen: the left end of the last run of
// ink in the row that follows a gap wider than a few blanks. -1 for a row without such a run.
QList<int> KeyColumnStarts(QMenu* Menu, const QList<QAction*>& Rows)
{
    // Action geometry is in logical pixels, so every position is multiplied by the picture's
    // device pixel ratio.
    const QImage shot = Menu->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    QList<int> starts;
    for (QAction* a : Rows) {
        // The frame's lines at both ends of the row are no text.
        const QRect r = Menu->actionGeometry(a).adjusted(2, 0, -4, 0);
        // The background colour is taken from the middle of the row's right end.
        const QRgb paper = shot.pixel(int(r.right() * scale), int(r.center().y() * scale));
        // A column has ink if any pixel in it differs from the background by more than 25 grey
        // levels.
        auto ink = [&](int x) {
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                if (qAbs(qGray(shot.pixel(int(x * scale), int(y * scale))) - qGray(paper)) > 25)
                    return true;
            return false;
        };
        int start = -1, gap = 0;
        bool seen = false;
        for (int x = r.left(); x <= r.right(); ++x) {
            if (ink(x)) {
                // Gaps between letters and words are shorter than 12 pixels and are passed over.
                // After a wider gap, start moves to the new ink, so the last such run wins. For
                // "Kes    Ctrl+X" that is the C of Ctrl.
                if (seen && gap > 12)
                    start = x;
                seen = true;
                gap = 0;
            } else {
                ++gap;
            }
        }
        starts << start;
    }
    return starts;
}

// How many pixels of a picture are plainly coloured (not grey).
int ColouredPixels(const QImage& Image)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c = QColor::fromRgba(Image.pixel(x, y));
            // A pixel counts when it is mostly opaque, saturated and not too dark.
            if (c.alpha() > 128 && c.hsvSaturation() > 90 && c.value() > 60)
                ++n;
        }
    return n;
}

} // namespace

TEST_F(TimeListPage, ThePopUpMenusKeysLineUpInOneColumn)
{
    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 3600, 5}});
    Open();
    QMenu* menu = RightClickFirstRow();
    ASSERT_NE(menu, nullptr);
    QList<QAction*> keyed;
    for (const char* name :
         {"MenuItem_Kes", "MenuItem_Kopyala", "MenuItem_Yapistir", "MenuItem_TimeList_Sil"}) {
        // An action may belong to the page rather than to the menu, so both are searched.
        QAction* a = menu->findChild<QAction*>(QString::fromLatin1(name));
        if (!a)
            a = FPage->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        keyed << a;
    }
    const QList<int> starts = KeyColumnStarts(menu, keyed);
    for (int i = 0; i < starts.size(); ++i) {
        EXPECT_GE(starts[i], 0) << keyed[i]->objectName().toStdString();
        // Every key must start within one pixel of the first row's key.
        EXPECT_NEAR(starts[i], starts[0], 1) << keyed[i]->objectName().toStdString();
    }
    // The entry under its key still does what the key does.
    ASSERT_TRUE(input::ClickMenuEntry(menu, QStringLiteral("MenuItem_TimeList_Sil")));
    EXPECT_TRUE(WaitFor([&] { return !menu->isVisible(); }));
    EXPECT_TRUE(Rows().isEmpty());
}

// What a menu row shows: its caption and, after the tab, its key as the menu draws them.
static QString ShownRow(const QMenu* Menu, const QAction* Entry)
{
    // A using-declaration does not change the member's class, so &Rows::initStyleOption is a
    // pointer to a QMenu member. It can call the protected initStyleOption on the real menu.
    struct Rows : QMenu
    {
        using QMenu::initStyleOption;
    };
    QStyleOptionMenuItem o;
    const auto shown = &Rows::initStyleOption;
    (Menu->*shown)(&o, Entry);
    // The text holds the caption, then a tab and the key, as the menu draws them.
    return o.text;
}

// The program runs with Qt's Turkish translation, which names the Delete key "Sil": the very
// caption of its entry. Every entry names its key as the keyboard does.
TEST_F(TimeListPage, ThePopUpMenuNamesItsKeysAsTheKeyboardDoesUnderTheTurkishTranslation)
{
    const TurkishTranslation turkish;
    ASSERT_TRUE(turkish.loaded()) << "no Qt Turkish translation in " << turkish.where();
    // The translation in force names the key after the entry.
    ASSERT_EQ(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText),
              QStringLiteral("Sil"));

    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 3600, 5}});
    Open();
    QMenu* menu = RightClickFirstRow();
    ASSERT_NE(menu, nullptr);
    const QList<std::pair<const char*, QString>> rows = {
        {"MenuItem_Kes", QStringLiteral("Kes\tCtrl+X")},
        {"MenuItem_Kopyala", QStringLiteral("Kopyala\tCtrl+C")},
        {"MenuItem_Yapistir", QStringLiteral("Yapıştır\tCtrl+V")},
        {"MenuItem_TimeList_Sil", QStringLiteral("Sil\tDel")},
        {"MenuItem_TimeList_Anonslara_Ekle", QStringLiteral("Anonslara Ekle")},
    };
    for (const auto& [name, shown] : rows) {
        QAction* a = FPage->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(ShownRow(menu, a).toStdString(), shown.toStdString()) << name;
    }
    menu->close();
}

// While the week goes to the device the buttons are out of reach, and their pictures say so.
TEST_F(TimeListPage, ButtonPicturesTurnGreyWhileTheWeekIsSent)
{
    StartDevice();
    PrepareData(kCard, {});
    StoreTimeList({{1, "a.snd", 3600, 5}});
    Open();
    // Every button on show with a coloured picture: the window's own and the page's.
    QList<QWidget*> buttons;
    // Collects buttons that are shown, enabled and carry more than 20 coloured pixels.
    for (QWidget* w : FForm->findChildren<QWidget*>()) {
        const bool button = qobject_cast<QAbstractButton*>(w) || qobject_cast<TImageButton*>(w);
        if (button && w->isVisible() && w->isEnabled() && ColouredPixels(w->grab().toImage()) > 20)
            buttons << w;
    }
    ASSERT_TRUE(buttons.contains(FPage->Btn_Send_Time_List()));
    ASSERT_TRUE(buttons.contains(FPage->Btn_TimeList_Ekle()));
    ASSERT_TRUE(buttons.contains(FForm->findChild<QWidget*>(QStringLiteral("ImageButton_Kapat"))));
    QList<int> during;
    QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(), [&] {
        // Only the first frame the device receives is sampled.
        if (!during.isEmpty())
            return;
        for (QWidget* b : buttons)
            during << (b->isEnabled() ? -1 : ColouredPixels(b->grab().toImage()));
    });
    ClickSend();
    ASSERT_EQ(during.size(), buttons.size());
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(during[i], 0) << buttons[i]->objectName().toStdString() << " "
                                << buttons[i]->metaObject()->className();
    EXPECT_TRUE(PanelsEnabled());
}
