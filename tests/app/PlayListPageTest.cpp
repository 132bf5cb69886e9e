#include "AppFixture.h"
#include "app/Form_Main.h"
#include "app/PlayList_Sayfasi.h"
#include "controls/KvnListView.h"
#include "controls/KvnNavigator.h"
#include "data/widgets/Main_Class.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest/QTest>

using namespace app_test;

namespace {

class PlayListPage : public AppFixture
{
protected:
    void Open()
    {
        AppFixture::Open();
        FPage = FForm->PlayList_Sayfasi();
        FView = FPage->ListView_PlayList();
    }

    // Adds one song through the song dialog, as the operator picks it.
    void AddSong(const QString& Name, const QString& Loops)
    {
        OnNextModal([Name, Loops](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Ekle"));
            auto* combo = Child<QComboBox>(d, "Combo_Dosya");
            auto* loops = Child<QLineEdit>(d, "Edit_Loop_Count");
            auto* ok = Child<QAbstractButton>(d, "Btn_Tamam");
            ASSERT_TRUE(combo && loops && ok);
            const int i = combo->findText(Name);
            ASSERT_GE(i, 0);
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            loops->setText(Loops);
            ok->click();
        });
        FPage->Btn_PlayList_EkleClick();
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

TEST_F(PlayListPage, AddDragSaveAndSendTheWholeJourney)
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
    EXPECT_TRUE(FPage->Btn_PlayList_Kaydet()->isHidden());

    // Dragging the first row in front of the third: shown and held in memory only.
    FView->Select(0, false, false);
    FView->MoveSelectedItems(2);
    EXPECT_EQ(Rows(), (QStringList{"b.snd*3", "a.snd*2", "c.snd*1"}));
    EXPECT_FALSE(FPage->Btn_PlayList_Kaydet()->isHidden());
    EXPECT_EQ(StoredPlayList(), (QStringList{"a.snd*2", "b.snd*3", "c.snd*1"}));

    FDevice->clearLog();
    FPage->Btn_Send_Play_List()->click();

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113, 60, 158, 113}));
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("PlayList.LST"));
    ASSERT_EQ(sent.size(), 3);
    const QList<QByteArray> names = {"b.snd", "a.snd", "c.snd"};
    const QList<quint16> loops = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].name, names[i]);
        EXPECT_EQ(sent[i].loops, loops[i]);
        EXPECT_EQ(sent[i].weekDay, 0);
        EXPECT_EQ(sent[i].start, 0u);
        EXPECT_EQ(sent[i].playing, 0u);
        EXPECT_EQ(sent[i].nextDay, -1);
    }
    EXPECT_EQ(StoredPlayList(), (QStringList{"b.snd*3", "a.snd*2", "c.snd*1"}));
    EXPECT_TRUE(FPage->Btn_PlayList_Kaydet()->isHidden());
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
    EXPECT_FALSE(FState->waitPlay);
}

TEST_F(PlayListPage, RemovingKeepsTheDraggedOrderAndStores)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65}, {"b.snd", 125}, {"c.snd", 30}, {"d.snd", 5}});
    Open();
    FView->Select(0, false, false);
    FView->MoveSelectedItems(3); // a goes in front of d
    EXPECT_EQ(Rows(), (QStringList{"b.snd*1", "c.snd*1", "a.snd*1", "d.snd*1"}));
    FView->Select(1, false, false);
    int del = Qt::Key_Delete;
    FView->OnKeyDown(FView, del, Qt::NoModifier);
    EXPECT_EQ(Rows(), (QStringList{"b.snd*1", "a.snd*1", "d.snd*1"}));
    EXPECT_EQ(StoredPlayList(), (QStringList{"b.snd*1", "a.snd*1", "d.snd*1"}));
    EXPECT_EQ(FView->ItemIndex(), 1);
    EXPECT_TRUE(FPage->Btn_PlayList_Kaydet()->isHidden());
    EXPECT_TRUE(FDevice->received().isEmpty());
}

TEST_F(PlayListPage, AnAbsentOrSilentDeviceGetsTheMessageAndTheReleaseStillGoesOut)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65}});
    Open();
    FState->refuse(51);
    FPage->Btn_Send_Play_List()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cihaz ile bağlantı kurulamıyor!")});
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113}));
    EXPECT_EQ(Holds(), QList<int>{0});
    EXPECT_TRUE(PanelsEnabled());

    // No device at all on that address.
    FMessages.clear();
    FDevice.reset();
    FState.reset();
    FPage->Btn_Send_Play_List()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cihaz ile bağlantı kurulamıyor!")});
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
    };
    for (const Case& c : {Case{"refused block", false}, Case{"abort pressed", true}}) {
        SCOPED_TRACE(c.what);
        FForm.reset();
        FModel.reset();
        StartDevice();
        QDir(TVeritabani::Data_Konumu()).removeRecursively();
        PrepareData(kCard, many);
        Open();
        FMessages.clear();
        if (c.abort) {
            QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
                             [this](const test_device::Frame& f) {
                                 if (f.command == 158) {
                                     EXPECT_FALSE(FForm->Panel_Progress()->isHidden());
                                     FForm->Btn_Abort_Send_Files()->click();
                                 }
                             });
        } else {
            FState->refuseNth(158, 2);
        }
        FPage->Btn_Send_Play_List()->click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral(" Hata: PlayList gönderilemedi!")});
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
    FPage->Btn_Send_Play_List()->click();
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("PlayList.LST"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].loops, 4464);
    EXPECT_EQ(StoredPlayList(), QStringList{"a.snd*70000"});

    FView->selectAll();
    FPage->Btn_PlayList_SilClick();
    EXPECT_EQ(FView->Count(), 0);
    FPage->Btn_Send_Play_List()->click();
    EXPECT_EQ(FState->listFiles.value("PlayList.LST"), QByteArray(4, '\0'));
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(PlayListPage, EditingARowWhoseEntryVanishedDoesNothing)
{
    PrepareData(kCard, {{"a.snd", 65}});
    Open();
    FModel->PlayLists.Clear();
    FView->Select(0, false, false);
    bool dialog = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            dialog = true;
            w->close();
        }
    });
    watch.start(1);
    FPage->Btn_PlayList_DuzeltClick();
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
    EXPECT_EQ(slider->value(), 1024 - 300);
    for (int v : {500, 520, 540, 600})
        slider->setValue(v);
    ASSERT_TRUE(WaitFor([this] { return FState->soundLevel == 1024 - 600; }, 5000));
    int volatileSends = 0, storedSends = 0;
    for (const test_device::Frame& f : FDevice->received()) {
        volatileSends += f.command == 105;
        storedSends += f.command == 106;
    }
    EXPECT_EQ(volatileSends, 1);
    EXPECT_EQ(storedSends, 1);
    EXPECT_EQ(FState->volatileLevel, 1024u - 600u);
    EXPECT_EQ(FForm->Label_Ses_Seviyesi()->text(), QStringLiteral("424"));
    TVeritabani db;
    db.Open();
    TList<TDevicesLib::TDeviceInfo> devices;
    db.Load_DevicesList(devices);
    ASSERT_EQ(devices.Count(), 1);
    EXPECT_EQ(devices[0]->Sound_Level, 424);
}

TEST_F(PlayListPage, KeysSelectAllAndEnterEditsTheChosenRow)
{
    StartDevice();
    PrepareData(kCard, {{"a.snd", 65}, {"b.snd", 125}});
    Open();
    int key = Qt::Key_A;
    FView->OnKeyDown(FView, key, Qt::ControlModifier);
    EXPECT_EQ(FView->selectedItems().size(), 2);

    FView->Select(1, false, false);
    OnNextModal([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Düzelt"));
        auto* combo = Child<QComboBox>(d, "Combo_Dosya");
        auto* loops = Child<QLineEdit>(d, "Edit_Loop_Count");
        auto* length = Child<QLineEdit>(d, "Edit_Sure");
        ASSERT_TRUE(combo && loops && length);
        EXPECT_EQ(combo->currentText(), QStringLiteral("b.snd"));
        EXPECT_EQ(loops->text(), QStringLiteral("1"));
        EXPECT_EQ(length->text(), QStringLiteral("00:02:05"));
        loops->setText(QStringLiteral("5"));
        Child<QAbstractButton>(d, "Btn_Tamam")->click();
    });
    key = Qt::Key_Return;
    FView->OnKeyDown(FView, key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Rows(), (QStringList{"a.snd*1", "b.snd*5"}));
    EXPECT_EQ(StoredPlayList(), (QStringList{"a.snd*1", "b.snd*5"}));
    EXPECT_EQ(FView->ItemIndex(), 1);
}

TEST_F(PlayListPage, AllSongsAddsTheCardInItsOrderAndAnEmptyCardStillStores)
{
    for (const bool emptyCard : {false, true}) {
        SCOPED_TRACE(emptyCard ? "empty card" : "three files");
        FForm.reset();
        FModel.reset();
        QDir(TVeritabani::Data_Konumu()).removeRecursively();
        PrepareData(emptyCard ? QList<Song>{} : kCard, {{"x.snd", 5}, {"y.snd", 6}});
        Open();
        FView->Select(0, false, false);
        FView->MoveSelectedItems(-1); // x to the end, not stored yet
        ASSERT_FALSE(FPage->Btn_PlayList_Kaydet()->isHidden());
        OnNextModal([](QWidget* d) {
            Child<QAbstractButton>(d, "Check_Tumunu_Ekle")->click();
            Child<QAbstractButton>(d, "Btn_Tamam")->click();
        });
        FPage->Btn_PlayList_EkleClick();
        const QStringList expected =
            emptyCard ? QStringList{"y.snd*1", "x.snd*1"}
                      : QStringList{"y.snd*1", "x.snd*1", "a.snd*1", "b.snd*1", "c.snd*1"};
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
    FState->card.insert("a.snd", {});
    struct Case
    {
        const char* what;
        std::function<void()> act;
        quint8 command;
    };
    const QList<Case> cases = {
        {"first", [this] { FPage->KvnNavigator1()->BtnClick(TKvnNavigator::nbFirst); }, 159},
        {"prior", [this] { FPage->KvnNavigator1()->BtnClick(TKvnNavigator::nbPrior); }, 160},
        {"next", [this] { FPage->KvnNavigator1()->BtnClick(TKvnNavigator::nbNext); }, 161},
        {"last", [this] { FPage->KvnNavigator1()->BtnClick(TKvnNavigator::nbLast); }, 162},
        {"play",
         [this] {
             FView->Select(0, false, false);
             FPage->MenuItem_PlayList_YurutClick();
         },
         101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FDevice->clearLog();
        c.act();
        EXPECT_EQ(Commands(), QList<quint8>{c.command});
    }
    EXPECT_EQ(FState->playing, QByteArray("a.snd"));
    EXPECT_TRUE(FMessages.isEmpty());

    FView->Select(1, false, false);
    FPage->MenuItem_PlayList_YurutClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Dosya yürütülemiyor!")});
}

TEST_F(PlayListPage, ClosingWithAnUnsavedOrderAsksNothingAndStoresNothing)
{
    PrepareData(kCard, {{"a.snd", 65}, {"b.snd", 125}});
    Open();
    FView->Select(0, false, false);
    FView->MoveSelectedItems(-1);
    ASSERT_FALSE(FPage->Btn_PlayList_Kaydet()->isHidden());
    EXPECT_TRUE(FForm->close());
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(StoredPlayList(), (QStringList{"a.snd*1", "b.snd*1"}));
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
        FForm.reset();
        FModel.reset();
        QDir(TVeritabani::Data_Konumu()).removeRecursively();
        PrepareData(kCard, {{"x.snd", 5}, {"y.snd", 6}, {"z.snd", 7}});
        Open();
        FForm->PageControl1()->setCurrentWidget(FPage);
        FView->scrollToItem(FView->Items(1));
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
                QTest::keyClick(loops, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(loops, QStringLiteral("2"));
            }
            QTest::mouseClick(Child<QAbstractButton>(d, "Btn_Tamam"), Qt::LeftButton);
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
        EXPECT_EQ(FView->ItemIndex(), 1);
        EXPECT_EQ(FView->selectedItems().size(), 1);
    }
}
