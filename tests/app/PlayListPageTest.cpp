/*
 * Exercises the play-list page inside the main form with real input. It covers adding, editing,
 * dragging and removing rows, sending the list to the test device, the volume slider, and the play
 * and step controls. Each test prepares the card and the stored list, opens the form and shows the
 * page, then acts only through clicks, keys and drags. It checks the rows on screen, the list
 * stored in the database, and the commands and list file the device received. Rows and
 * StoredPlayList use the same name*loops form, so the two compare directly.
 */
#include "AppFixture.h"
#include "app/Form_Main.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "controls/ImageButton.h"
#include "controls/KvnListView.h"
#include "controls/KvnNavigator.h"
#include "data/widgets/Main_Class.h"
#include "support/Input.h"
#include "support/WithoutRoot.h"
#include "support/Xvfb.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

using namespace app_test;

namespace {

// Tests that drag rows run again under a private X server: a drag needs real pointer input.
constexpr char kUnderX[] = "TUNESTRA_PLAYLIST_UNDER_X";

class PlayListPage : public AppFixture
{
protected:
    void Open()
    {
        AppFixture::Open();
        // FPage and FView are set only here, so every helper below needs Open to have run.
        FPage = FForm->PlayList_Sayfasi();
        FView = FPage->ListView_PlayList();
        ShowPage(FPage);
    }

    // The page's picture buttons: "+", "−" and the pencil.
    QWidget* Button(const char* Name) const { return Child<TImageButton>(FPage, Name); }

    // Adds one song through the song dialog, as the operator picks it: "+", the song from
    // the list, the count typed, "Tamam".
    void AddSong(const QString& Name, const QString& Loops)
    {
        // The handler is registered before the click, so it is in place when the dialog opens and
        // blocks.
        OnNextModal([Name, Loops](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Ekle"));
            EXPECT_TRUE(input::Choose(Child<QComboBox>(d, "Combo_Dosya"), Name));
            EXPECT_TRUE(input::TypeInto(Child<QLineEdit>(d, "Edit_Loop_Count"), Loops));
            EXPECT_TRUE(input::Click(Child<QAbstractButton>(d, "Btn_Tamam")));
        });
        ASSERT_TRUE(input::Click(Button("Btn_PlayList_Ekle")));
    }

    // Drags row From with the mouse onto row Onto, or below the last row for -1, and waits
    // until the rows read Expected.
    void DragRow(int From, int Onto, const QStringList& Expected)
    {
        // The window is activated first so that the click and the drag reach the view.
        FForm->activateWindow();
        ASSERT_TRUE(input::ClickRow(FView, From));
        // The view needs at least one row here. For -1, the target lies one row height under the
        // last row's bottom: a last row spanning y 40 to 59 puts the drop at y 79.
        const QRect last = FView->visualItemRect(FView->Items(FView->Count() - 1));
        const QPoint to = Onto >= 0 ? input::RowCentre(FView, Onto)
                                    : QPoint(last.center().x(), last.bottom() + last.height());
        ASSERT_TRUE(input::Drag(FView->viewport(), input::RowCentre(FView, From), to));
        EXPECT_TRUE(input::Until([&] { return Rows() == Expected; }))
            << Rows().join(' ').toStdString();
    }

    void Send() { ASSERT_TRUE(input::Click(FPage->Btn_Send_Play_List())); }

    // A right click on the row opens the song menu; "Yürüt" plays the row.
    void PlayRow(int Row)
    {
        ASSERT_TRUE(input::ClickRow(FView, Row));
        ASSERT_TRUE(input::RightClick(FView->viewport(), input::RowCentre(FView, Row)));
        ASSERT_TRUE(input::ClickMenuEntry(FPage->PopupMenu(), "MenuItem_PlayList_Yurut"));
    }

    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < FView->Count(); ++i)
            out << QStringLiteral("%1*%2").arg(FView->Items(i)->text(0), FView->Items(i)->text(2));
        return out;
    }

    TPlayListSayfasi* FPage = nullptr;
    TKvnListView* FView = nullptr;
};

const QList<Song> kCard = {{"a.snd", 65}, {"b.snd", 125}, {"c.snd", 30}};

} // namespace

TEST_F(PlayListPage, AddSaveAndSendTheWholeJourney)
{
    StartDevice();
    PrepareData(kCard, {});
    Open();

    AddSong(QStringLiteral("a.snd"), QStringLiteral("2"));
    AddSong(QStringLiteral("b.snd"), QStringLiteral("3"));
    AddSong(QStringLiteral("c.snd"), QStringLiteral("1"));
    EXPECT_EQ(Rows(), (QStringList{"a.snd*2", "b.snd*3", "c.snd*1"}));
    EXPECT_EQ(FView->Items(1)->text(1), QStringLiteral("00:02:05"));
    EXPECT_EQ(StoredPlayList(), (QStringList{"a.snd*2", "b.snd*3", "c.snd*1"}));
    // Kaydet stays hidden because each added song is stored at once.
    EXPECT_TRUE(FPage->Btn_PlayList_Kaydet()->isHidden());

    FDevice->clearLog();
    Send();

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // The whole command sequence of a successful send, checked in order.
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113, 60, 158, 113}));
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("PlayList.LST"));
    ASSERT_EQ(sent.size(), 3);
    const QList<QByteArray> names = {"a.snd", "b.snd", "c.snd"};
    const QList<quint16> loops = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].name, names[i]);
        EXPECT_EQ(sent[i].loops, loops[i]);
        // Play-list entries carry no schedule: weekDay, start and playing are 0, and nextDay is
        // -1.
        EXPECT_EQ(sent[i].weekDay, 0);
        EXPECT_EQ(sent[i].start, 0u);
        EXPECT_EQ(sent[i].playing, 0u);
        EXPECT_EQ(sent[i].nextDay, -1);
    }
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
    // The device's waitPlay flag must be off once the send is over.
    EXPECT_FALSE(FState->waitPlay);
}

TEST_F(PlayListPage, ADraggedOrderIsHeldUntilTheSendStoresAndSendsIt)
{
    TUNESTRA_TEST_UNDER_X(kUnderX);
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65, 2}, {"b.snd", 125, 3}, {"c.snd", 30, 1}});
    Open();
    // The first row dropped on the third lands there: shown and held in memory only.
    DragRow(0, 2, {"b.snd*3", "c.snd*1", "a.snd*2"});
    // Kaydet shows while the dragged order exists only on screen.
    EXPECT_FALSE(FPage->Btn_PlayList_Kaydet()->isHidden());
    EXPECT_EQ(StoredPlayList(), (QStringList{"a.snd*2", "b.snd*3", "c.snd*1"}));

    FDevice->clearLog();
    Send();
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    QList<QByteArray> names;
    for (const ListEntry& e : ParseListFile(FState->listFiles.value("PlayList.LST")))
        names << e.name;
    EXPECT_EQ(names, (QList<QByteArray>{"b.snd", "c.snd", "a.snd"}));
    // The send also stores the shown order, which hides Kaydet again.
    EXPECT_EQ(StoredPlayList(), (QStringList{"b.snd*3", "c.snd*1", "a.snd*2"}));
    EXPECT_TRUE(FPage->Btn_PlayList_Kaydet()->isHidden());
}

TEST_F(PlayListPage, RemovingKeepsTheDraggedOrderAndStores)
{
    TUNESTRA_TEST_UNDER_X(kUnderX);
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65}, {"b.snd", 125}, {"c.snd", 30}, {"d.snd", 5}});
    Open();
    DragRow(0, 2, {"b.snd*1", "c.snd*1", "a.snd*1", "d.snd*1"}); // a onto c
    // Row 1 is now c.snd. Deleting it also stores the dragged order.
    ASSERT_TRUE(input::ClickRow(FView, 1));
    ASSERT_TRUE(input::Click(Button("Btn_PlayList_Sil")));
    EXPECT_EQ(Rows(), (QStringList{"b.snd*1", "a.snd*1", "d.snd*1"}));
    EXPECT_EQ(StoredPlayList(), (QStringList{"b.snd*1", "a.snd*1", "d.snd*1"}));
    // The selection stays on the same index, which now holds a.snd.
    EXPECT_EQ(FView->ItemIndex(), 1);

    // Again with the next row.
    ASSERT_TRUE(input::ClickRow(FView, 2));
    ASSERT_TRUE(input::Click(Button("Btn_PlayList_Sil")));
    EXPECT_EQ(StoredPlayList(), (QStringList{"b.snd*1", "a.snd*1"}));
    // Deleting the last row moves the selection to the new last row, index 1.
    EXPECT_EQ(FView->ItemIndex(), 1);
    EXPECT_TRUE(FPage->Btn_PlayList_Kaydet()->isHidden());
    // Removing rows sends nothing to the device.
    EXPECT_TRUE(FDevice->received().isEmpty());
}

TEST_F(PlayListPage, AnAbsentOrSilentDeviceGetsTheMessageAndTheReleaseStillGoesOut)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65}});
    Open();
    // With 51 refused, the send stops there and only 113 still goes out afterwards.
    FState->refuse(51);
    Send();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cihaz ile bağlantı kurulamıyor!\nCihaz komutu "
                                                  "reddetti (kod 1).")});
    // The presence check's box stays the plain one, without icon.
    EXPECT_EQ(FMessages.value(0).Ikon, QMessageBox::NoIcon);
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113}));
    // A refused 51 leaves Holds at {0} rather than the {1, 0} of a full send.
    EXPECT_EQ(Holds(), QList<int>{0});
    EXPECT_TRUE(PanelsEnabled());

    // No device at all on that address.
    FMessages.clear();
    // With no device at that address, the connection itself fails and gives the second message.
    // The stored list is untouched.
    FDevice.reset();
    FState.reset();
    Send();
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "Cihaz ile bağlantı kurulamıyor!\nCihaza bağlanılamadı.")});
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_EQ(StoredPlayList(), QStringList{"a.snd*1"});
}

TEST_F(PlayListPage, ARefusedOrAbortedTransferIsReportedAndReleased)
{
    QList<Song> many;
    for (int i = 0; i < 60; ++i) // two blocks
        many << Song{QStringLiteral("song%1.snd").arg(i, 2, 10, QLatin1Char('0')), 10};
    struct Case
    {
        const char* what;
        bool abort;
        const char* message;
    };
    for (const Case& c : {Case{"refused block", false,
                               "Hata: PlayList gönderilemedi!\nCihaz komutu reddetti (kod 1)."},
                          Case{"abort pressed", true,
                               "Hata: PlayList gönderilemedi!\nİşlem tamamlanamadı; cihaz bir "
                               "hata kodu bildirmedi."}}) {
        SCOPED_TRACE(c.what);
        StartOver();
        StartDevice();
        PrepareData(kCard, many);
        Open();
        FMessages.clear();
        if (c.abort) {
            // Each time a 158 frame arrives, the abort button is clicked, and the progress panel
            // must be showing at that moment.
            QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
                             [this](const test_device::Frame& f) {
                                 if (f.command == 158) {
                                     EXPECT_FALSE(FForm->Panel_Progress()->isHidden());
                                     EXPECT_TRUE(input::Click(FForm->Btn_Abort_Send_Files()));
                                 }
                             });
        } else {
            FState->refuseNth(158, 2);
        }
        Send();
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
        // A failure, not a notice: the error icon, and the first line starts at its first word.
        EXPECT_EQ(FMessages.value(0).Ikon, QMessageBox::Critical);
        // Both failures end with 113 sent, and the database still keeps all sixty songs.
        EXPECT_EQ(Commands().last(), 113);
        EXPECT_EQ(Holds(), (QList<int>{1, 0}));
        EXPECT_TRUE(PanelsEnabled());
        EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
        EXPECT_EQ(StoredPlayList().size(), 60);
    }
}

TEST_F(PlayListPage, LoopCountsTravelAsSixteenBitsAndAnEmptyListAsNoEntries)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65, 70000}});
    Open();
    Send();
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("PlayList.LST"));
    ASSERT_EQ(sent.size(), 1);
    // 70000 does not fit in 16 bits and wraps: 70000 - 65536 = 4464. The database keeps 70000.
    EXPECT_EQ(sent[0].loops, 4464);
    EXPECT_EQ(StoredPlayList(), QStringList{"a.snd*70000"});

    ASSERT_TRUE(input::ClickRow(FView, 0));
    ASSERT_TRUE(input::Click(Button("Btn_PlayList_Sil")));
    EXPECT_EQ(FView->Count(), 0);
    Send();
    // An empty list still sends a file, four zero bytes long.
    EXPECT_EQ(FState->listFiles.value("PlayList.LST"), QByteArray(4, '\0'));
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(PlayListPage, EditingARowWhoseEntryVanishedDoesNothing)
{
    PrepareData(kCard, {{"a.snd", 65}});
    Open();
    // The model's play lists are emptied behind the view's back, so the shown row no longer has an
    // entry.
    FModel->PlayLists.Clear();
    ASSERT_TRUE(input::ClickRow(FView, 0));
    bool dialog = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            dialog = true;
            w->close();
        }
    });
    // The timer polls every millisecond and closes any modal widget. A dialog opened by the click
    // would therefore be caught while it blocks, instead of hanging the test.
    watch.start(1);
    ASSERT_TRUE(input::Click(Button("Btn_PlayList_Duzelt")));
    QApplication::processEvents();
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(PlayListPage, TheSliderSendsOneVolatileLevelAfterTheLastMoveThenStoresIt)
{
    StartDevice();
    PrepareData(kCard, {}, 300);
    Open();
    QSlider* slider = FForm->TrackBar_SoundLevel();
    // The slider runs reversed: a stored level of 300 shows as 1024 - 300 = 724, and the level is
    // read back the same way.
    EXPECT_EQ(slider->value(), 1024 - 300);
    // A click on the slider takes the focus (and may move it a page); then four key steps.
    ASSERT_TRUE(input::Click(slider));
    for (int k : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_PageUp})
        ASSERT_TRUE(input::Key(k));
    // The click may already have moved the slider, so the level is read from the slider after the
    // keys instead of being computed.
    const int level = 1024 - slider->value();
    ASSERT_NE(level, 300);
    // Waits up to 5000 ms for the device's level to reach the last slider value.
    ASSERT_TRUE(WaitFor([&] { return int(FState->soundLevel) == level; }, 5000));
    int volatileSends = 0, storedSends = 0;
    for (const test_device::Frame& f : FDevice->received()) {
        volatileSends += f.command == 105;
        storedSends += f.command == 106;
    }
    // Several moves give one 105 frame and one 106 frame in total.
    EXPECT_EQ(volatileSends, 1);
    EXPECT_EQ(storedSends, 1);
    EXPECT_EQ(int(FState->volatileLevel), level);
    EXPECT_EQ(FForm->Label_Ses_Seviyesi()->text(), QString::number(level));
    TVeritabani db;
    db.Open();
    TList<TDevicesLib::TDeviceInfo> devices;
    db.Load_DevicesList(devices);
    ASSERT_EQ(devices.Count(), 1);
    EXPECT_EQ(devices[0]->Sound_Level, level);
}

TEST_F(PlayListPage, KeysSelectAllAndEnterEditsTheChosenRow)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65}, {"b.snd", 125}});
    Open();
    ASSERT_TRUE(input::ClickRow(FView, 0));
    ASSERT_TRUE(input::Key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(FView->selectedItems().size(), 2);

    ASSERT_TRUE(input::ClickRow(FView, 1));
    OnNextModal([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Düzelt"));
        auto* combo = Child<QComboBox>(d, "Combo_Dosya");
        auto* loops = Child<QLineEdit>(d, "Edit_Loop_Count");
        auto* length = Child<QLineEdit>(d, "Edit_Sure");
        ASSERT_TRUE(combo && loops && length);
        EXPECT_EQ(combo->currentText(), QStringLiteral("b.snd"));
        EXPECT_EQ(loops->text(), QStringLiteral("1"));
        EXPECT_EQ(length->text(), QStringLiteral("00:02:05"));
        EXPECT_TRUE(input::TypeInto(loops, QStringLiteral("5")));
        EXPECT_TRUE(input::Click(Child<QAbstractButton>(d, "Btn_Tamam")));
    });
    // Return edits the chosen row, row 1. The dialog shows that row's name, loop count and length.
    ASSERT_TRUE(input::Key(Qt::Key_Return));
    EXPECT_EQ(Rows(), (QStringList{"a.snd*1", "b.snd*5"}));
    EXPECT_EQ(StoredPlayList(), (QStringList{"a.snd*1", "b.snd*5"}));
    EXPECT_EQ(FView->ItemIndex(), 1);
}

TEST_F(PlayListPage, AllSongsAddsTheCardInItsOrderAndAnEmptyCardStillStores)
{
    for (const bool emptyCard : {false, true}) {
        SCOPED_TRACE(emptyCard ? "empty card" : "three files");
        StartOver();
        PrepareData(emptyCard ? QList<Song>{} : kCard, {{"y.snd", 5}, {"x.snd", 6}});
        Open();
        OnNextModal([](QWidget* d) {
            // Ticking Check_Tumunu_Ekle adds every card song after the existing rows, in card
            // order, each with a loop count of 1.
            EXPECT_TRUE(input::Tick(Child<QAbstractButton>(d, "Check_Tumunu_Ekle")));
            EXPECT_TRUE(input::Click(Child<QAbstractButton>(d, "Btn_Tamam")));
        });
        ASSERT_TRUE(input::Click(Button("Btn_PlayList_Ekle")));
        const QStringList expected =
            emptyCard ? QStringList{"y.snd*1", "x.snd*1"}
                      : QStringList{"y.snd*1", "x.snd*1", "a.snd*1", "b.snd*1", "c.snd*1"};
        // With an empty card the rows stay as they were, yet the list is still stored and Kaydet
        // stays hidden.
        EXPECT_EQ(Rows(), expected);
        EXPECT_EQ(StoredPlayList(), expected);
        EXPECT_TRUE(FPage->Btn_PlayList_Kaydet()->isHidden());
    }
}

TEST_F(PlayListPage, PlayingAndSteppingGoStraightToTheDevice)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65}, {"gone.snd", 3}});
    Open();
    // Only a.snd is put on the device's card, so playing gone.snd below is refused with code 4.
    FState->card.insert("a.snd", {});
    struct Case
    {
        const char* what;
        std::function<void()> act;
        quint8 command;
    };
    auto step = [this](TKvnNavigator::TNavigateBtn b) {
        return [this, b] { EXPECT_TRUE(input::Click(FPage->KvnNavigator1()->Button(b))); };
    };
    // The second step goes second on the link's connection, so the link
    // checks that connection first; the page itself sends nothing else.
    const QList<Case> cases = {
        {"first", step(TKvnNavigator::nbFirst), 159}, {"prior", step(TKvnNavigator::nbPrior), 160},
        {"next", step(TKvnNavigator::nbNext), 161},   {"last", step(TKvnNavigator::nbLast), 162},
        {"play", [this] { PlayRow(0); }, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FDevice->clearLog();
        c.act();
        // Each step sends one command, 159 to 162, and play sends 101. Only prior is preceded by
        // 51.
        const QList<quint8> expected =
            c.command == 160 ? QList<quint8>{51, c.command} : QList<quint8>{c.command};
        EXPECT_EQ(Commands(), expected);
    }
    // The play case leaves a.snd playing on the device.
    EXPECT_EQ(FState->playing, QByteArray("a.snd"));
    EXPECT_TRUE(FMessages.isEmpty());

    PlayRow(1);
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("Dosya yürütülemiyor!\nCihaz komutu reddetti (kod 4).")});
}

TEST_F(PlayListPage, ClosingWithAnUnsavedOrderAsksNothingAndStoresNothing)
{
    TUNESTRA_TEST_UNDER_X(kUnderX);
    PrepareData(kCard, {{"a.snd", 65}, {"b.snd", 125}});
    Open();
    DragRow(0, -1, {"b.snd*1", "a.snd*1"});
    ASSERT_FALSE(FPage->Btn_PlayList_Kaydet()->isHidden());
    // Closing through the form's own close button must not ask about the unsaved order.
    ASSERT_TRUE(input::Click(Child<TImageButton>(FForm.get(), "ImageButton_Kapat")));
    EXPECT_TRUE(WaitFor([this] { return !FForm->isVisible(); }));
    EXPECT_TRUE(FMessages.isEmpty());
    // The dragged order is dropped, and the database keeps the order from before.
    EXPECT_EQ(StoredPlayList(), (QStringList{"a.snd*1", "b.snd*1"}));
}

TEST_F(PlayListPage, ASaveIntoAReadOnlyDatabaseIsShownWithTheEnginesReason)
{
    TUNESTRA_TEST_WITHOUT_ROOT("TUNESTRA_PLAYLIST_WITHOUT_ROOT");
    PrepareData(kCard, {{"a.snd", 65}});
    const QString file = TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi;
    // The database file becomes readable only by its owner, so the save that follows the add
    // fails.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    Open();
    AddSong(QStringLiteral("b.snd"), QStringLiteral("2"));
    ASSERT_EQ(FMessages.size(), 1) << texts().join(QLatin1Char('|')).toStdString();
    const QString text = FMessages[0].Metin;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Veritabanına kaydedilemedi!\n\n")))
        << text.toStdString();
    // The reason is the database engine's own and names the read-only state.
    EXPECT_TRUE(text.contains(QStringLiteral("readonly"))) << text.toStdString();
    // The rows keep the operator's work, shown as not stored.
    EXPECT_EQ(Rows(), (QStringList{"a.snd*1", "b.snd*2"}));
    EXPECT_FALSE(FPage->Btn_PlayList_Kaydet()->isHidden());
    // The form and model are released before the permission is restored and the stored list is
    // read back.
    FForm.reset();
    FModel.reset();
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(StoredPlayList(), QStringList{"a.snd*1"});
}

TEST_F(PlayListPage, AddingKeepsTheSelectedRowSelected)
{
    struct Case
    {
        const char* name;
        bool all;
        QStringList rows;
    } cases[] = {
        {"one song", false, {"x.snd*1", "y.snd*1", "z.snd*1", "a.snd*2"}},
        {"every song of the card",
         true,
         {"x.snd*1", "y.snd*1", "z.snd*1", "a.snd*1", "b.snd*1", "c.snd*1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        PrepareData(kCard, {{"x.snd", 5}, {"y.snd", 6}, {"z.snd", 7}});
        Open();
        FForm->PageControl1()->setCurrentWidget(FPage);
        FView->scrollToItem(FView->Items(1));
        // Row 1 is scrolled into view and clicked, so it is the selected row before adding.
        QTest::mouseClick(FView->viewport(), Qt::LeftButton, {},
                          FView->visualItemRect(FView->Items(1)).center());
        ASSERT_EQ(FView->ItemIndex(), 1);

        OnNextModal([this, all = c.all](QWidget* d) {
            if (all) {
                QTest::keyClick(Child<QAbstractButton>(d, "Check_Tumunu_Ekle"), Qt::Key_Space);
            } else {
                auto* combo = Child<QComboBox>(d, "Combo_Dosya");
                QTest::keyClick(combo, Qt::Key_Down); // the card's first song
                EXPECT_EQ(combo->currentText(), QStringLiteral("a.snd"));
                auto* loops = Child<QLineEdit>(d, "Edit_Loop_Count");
                // Ctrl+A selects the loop count so that the typed 2 replaces it.
                QTest::keyClick(loops, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(loops, QStringLiteral("2"));
            }
            QTest::mouseClick(Child<QAbstractButton>(d, "Btn_Tamam"), Qt::LeftButton);
            // A dialog still open after Tamam is marked as a failure and rejected, so exec can
            // return and the test go on.
            if (d->isVisible()) {
                ADD_FAILURE() << "the song dialog stayed open: " << texts().join('|').toStdString();
                static_cast<QDialog*>(d)->reject();
            }
        });
        QWidget* plus = Child<QWidget>(FPage, "Btn_PlayList_Ekle");
        ASSERT_NE(plus, nullptr);
        QTest::mouseClick(plus, Qt::LeftButton);

        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(StoredPlayList(), c.rows);
        // New rows go at the end, so the selection stays on row 1 and on row 1 alone.
        EXPECT_EQ(FView->ItemIndex(), 1);
        EXPECT_EQ(FView->selectedItems().size(), 1);
    }
}
