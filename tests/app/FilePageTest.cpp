#include "AppFixture.h"
#include "app/Form_Main.h"
#include "app/pages/Dosya_Sayfasi.h"
#include "controls/KvnListView.h"
#include "data/widgets/Main_Class.h"
#include "device/CommCore_Const.h"
#include "device/Link_Clock.h"
#include "device/Wave_Header.h"
#include "support/Input.h"
#include "support/Loopback.h"
#include "support/ManualClock.h"
#include "support/SkipOrFail.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>
#include <functional>
#include <optional>

using namespace app_test;

namespace {

using TDiskInfo = TMDeviceLib::TDiskInfo;

const QList<Song> kStored = {{"old1.snd", 10}, {"old2.snd", 20}};

// MP3 files go through the lame decoder, and the decoder's own failures are among the cases;
// without it those tests cannot run.
#define SKIP_WITHOUT_DECODER()                                                                     \
    if (TWave::DecoderPath().isEmpty())                                                            \
    TUNESTRA_SKIP_OR_FAIL(QStringLiteral("the lame decoder is not installed"))

// The link's clock while it lives, moved on by the test: a step at each turn of the event loop
// that finds its 1 ms timer due. It runs while the program waits in the event loop, for a
// device or a pause, and stands while the program works, so a wait of seconds passes in a
// fraction of that and a time read on it counts the program's own waits, not how long a busy
// machine takes for each turn of the loop.
class DrivenClock
{
public:
    static constexpr qint64 kStepMs = 10;

    explicit DrivenClock(qint64 StepMs = kStepMs)
        : FClock(kZaman::Clock().NowMSec()), FOnClock(FClock)
    {
        QObject::connect(&FDriver, &QTimer::timeout, [this, StepMs] {
            FClock.Advance(StepMs);
            emit TSteadyLinkClock::Shared()->Moved();
        });
        FDriver.start(1);
    }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    qint64 Now() const { return FClock.Peek(); }

private:
    ManualClock FClock;
    kZaman::TScopedClock FOnClock;
    QTimer FDriver;
};

class FilePage : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Converted copies and the decoder's work folders land here, so a test can see
        // that none is left behind.
        ASSERT_TRUE(FFiles.isValid());
        ASSERT_TRUE(QDir().mkpath(FFiles.filePath("tmp")));
        FSavedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", FFiles.filePath("tmp").toLocal8Bit());
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        qputenv("TMPDIR", FSavedTmp);
    }

    void Open()
    {
        AppFixture::Open();
        FPage = FForm->Dosya_Sayfasi();
        ASSERT_NE(FPage, nullptr);
        FView = FPage->ListView_FileList();
        ShowPage(FPage);
    }

    // The device up and the window open on two stored songs.
    void OpenWithStoredSongs()
    {
        StartDevice();
        PrepareData(kStored, {});
        Open();
    }

    // a.snd, b.snd and c.snd stored and on the card.
    void OpenWithThreeSongsOnTheCard()
    {
        StartDevice();
        PrepareData({{"a.snd", 1}, {"b.snd", 2}, {"c.snd", 3}}, {});
        Open();
        PutOnCard("a.snd", 10, 1);
        PutOnCard("b.snd", 10, 2);
        PutOnCard("c.snd", 10, 3);
    }

    // Every row selected with a click and Ctrl+A, then "Dosya Sil".
    void DeleteEveryRow()
    {
        ASSERT_TRUE(input::ClickRow(FView, 0));
        ASSERT_TRUE(input::Key(Qt::Key_A, Qt::ControlModifier));
        Press(FPage->Btn_Delete_Files());
    }

    static void StoreDiskInfo(quint64 SizeKb, quint64 FreeKb)
    {
        TVeritabani db;
        db.Open();
        TDiskInfo d;
        d.DiskSize = SizeKb;
        d.DiskSpace = FreeKb;
        db.Save_DiskInfo(d);
    }

    static TDiskInfo StoredDiskInfo()
    {
        TVeritabani db;
        db.Open();
        TDiskInfo d;
        db.Load_DiskInfo(d);
        return d;
    }

    // The card's files as stored, in name order: "name:size:seconds:rate".
    static QStringList StoredFiles()
    {
        TVeritabani db;
        db.Open();
        TVeritabani::TFileLists files;
        db.Load_FileList(files, QStringLiteral("Dosya_Adi"));
        QStringList out;
        for (qint64 i = 0; i < files.Count(); ++i)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(files[i]->Dosya_Adi)
                       .arg(files[i]->Dosya_Uzunlugu)
                       .arg(kZaman::TimeToSecond(files[i]->Sarki_Uzunlugu))
                       .arg(files[i]->SamplesPerSec);
        return out;
    }

    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < FView->Count(); ++i)
            out << FView->Items(i)->text(0);
        return out;
    }

    QStringList CardNames() const
    {
        QStringList out;
        for (auto it = FState->card.cbegin(); it != FState->card.cend(); ++it)
            out << QString::fromLatin1(it.key());
        return out;
    }

    void PutOnCard(const char* Name, int Bytes, quint32 Seconds, quint32 Rate = 22050)
    {
        test_device::CommandDevice::StoredFile f;
        f.data = QByteArray(Bytes, '\x11');
        f.seconds = Seconds;
        f.sampleRate = Rate;
        FState->card.insert(Name, f);
    }

    QString DiskText(quint64 SizeKb, quint64 FreeKb) const
    {
        TDiskInfo d;
        d.DiskSize = SizeKb;
        d.DiskSpace = FreeKb;
        return d.StrDiskSpace() + QStringLiteral(" boş,  ") + d.StrDiskSize() +
               QStringLiteral(" toplam");
    }

    // "   Parça Yükle", then the entry of its menu.
    void Upload(const char* Entry)
    {
        ASSERT_TRUE(input::Click(FPage->Btn_Dosya_Ekle()));
        ASSERT_TRUE(
            input::ClickMenuEntry(FPage->PopupMenu_SD_Karta_Ekle(), QString::fromLatin1(Entry)));
    }

    // A right click at Pos of the list opens its menu; "Yürüt" is clicked.
    void PlayAt(QPoint Pos)
    {
        ASSERT_TRUE(input::RightClick(FView->viewport(), Pos));
        ASSERT_TRUE(input::ClickMenuEntry(FPage->PopupMenu_Panel_Anonslar(),
                                          QStringLiteral("MenuItem_Dosyalar_Yurut")));
    }

    void Press(QPushButton* Button) { ASSERT_TRUE(input::Click(Button)); }

    // The commands the device received from the From-th frame on.
    QList<quint8> CommandsFrom(qsizetype From) const
    {
        QList<quint8> out;
        for (qsizetype i = From; i < FDevice->received().size(); ++i)
            out << FDevice->received().at(i).command;
        return out;
    }

    // After an upload that failed: the window is at rest and its list offers no partial
    // file, nor is one left in the upload's folder.
    void ExpectAtRestWithNoPartialFile()
    {
        EXPECT_EQ(Rows(), QStringList{"old1.snd"});
        EXPECT_TRUE(PanelsEnabled());
        EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
        EXPECT_TRUE(FForm->Panel_Bekle()->isHidden());
        EXPECT_TRUE(TempEmpty());
    }

    // Calls Then from the device's events when the upload's second chunk comes in; the
    // connection is the caller's to end.
    QMetaObject::Connection AtTheSecondChunk(std::function<void()> Then)
    {
        return QObject::connect(
            FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
            [Then = std::move(Then), chunks = 0](const test_device::Frame& f) mutable {
                if (f.command == 156 && ++chunks == 2)
                    Then();
            });
    }

    // A new start: old1.snd stored and on the card, and the upload chooses a large Zil.wav.
    void StartOverForALargeUpload()
    {
        StartOver();
        FMessages.clear();
        StartDevice();
        PrepareData({{"old1.snd", 10}}, {});
        Open();
        PutOnCard("old1.snd", 1000, 10);
        FLarge = WriteWav("Zil.wav", 80000);
        FPage->Dosya_Secici_Ayarla(
            [this](QWidget*, const QString&) { return QStringList{FLarge}; });
    }

    // The device answers nothing from now on.
    void Silence()
    {
        FDevice->setResponder([](const test_device::Frame&) {
            test_device::Reply r;
            r.silent = true;
            return std::optional<test_device::Reply>(r);
        });
    }

    // A short mono 16-bit tone as a WAV file.
    QString WriteWav(const char* Name, int Samples = 8000, int Rate = 8000) const
    {
        const QByteArray wav = MonoWav16(Samples, Rate, [Rate](int i) {
            return qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * i / Rate)));
        });
        const QString path = FFiles.filePath(QString::fromLatin1(Name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size())
            return {};
        return path;
    }

    QString WriteJunk(const char* Name) const
    {
        const QString path = FFiles.filePath(QString::fromLatin1(Name));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("this is no sound at all");
        return path;
    }

    bool TempEmpty() const { return QDir(FFiles.filePath("tmp")).isEmpty(); }

    // The conversion message: the file on its own line, then the converter's reason.
    static bool NamesFileAndReason(const QString& Text, const QString& File, const QString& Reason)
    {
        const QString head = QStringLiteral("Dosya convert edilemedi!\n\n") + File + '\n';
        return Text.startsWith(head) && Text.mid(head.size()).contains(Reason);
    }

    QTemporaryDir FFiles;
    QByteArray FSavedTmp;
    TDosyaSayfasi* FPage = nullptr;
    TKvnListView* FView = nullptr;
    QString FLarge;
};

} // namespace

TEST_F(FilePage, FirstFillShowsTheStoredFilesAndCard)
{
    StartDevice();
    PrepareData(kStored, {});
    StoreDiskInfo(1000, 250);
    Open();
    EXPECT_EQ(FForm->PageControl1()->tabText(FForm->PageControl1()->indexOf(FPage)),
              QStringLiteral("Dosya Yönetimi    "));
    EXPECT_EQ(Rows(), (QStringList{"old1.snd", "old2.snd"}));
    EXPECT_EQ(FView->Items(1)->text(2), QStringLiteral("00:00:20"));
    EXPECT_EQ(FPage->Label_FileList_Count()->text(), QStringLiteral("Toplam 2 dosya"));
    EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(1000, 250));
    EXPECT_EQ(FPage->Gosterge_Disk()->maximum(), 100);
    EXPECT_EQ(FPage->Gosterge_Disk()->value(), 75);
    EXPECT_TRUE(FDevice->received().isEmpty());
}

TEST_F(FilePage, ACardOfSizeZeroShowsTheBarAtZero)
{
    struct Case
    {
        quint64 size, free;
        int bar;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0, 500, 0}, Case{100, 300, 0}, Case{3, 1, 67}}) {
        SCOPED_TRACE(c.size * 1000 + c.free);
        StartOver();
        PrepareData({}, {});
        StoreDiskInfo(c.size, c.free);
        Open();
        EXPECT_EQ(FPage->Gosterge_Disk()->value(), c.bar);
        EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(c.size, c.free));
    }
}

TEST_F(FilePage, SyncReadsTheCardStoresAndShowsIt)
{
    OpenWithStoredSongs();
    FState->card.clear();
    PutOnCard("zil.snd", 3000, 3);
    PutOnCard("Anons.mp3", 2048, 2, 44100);
    PutOnCard("mar\xFE.wav", 5000, 65); // the device names its files in Windows-1254
    FState->diskSizeKb = 1024;
    FDevice->clearLog();
    // What the wait panel shows while the card is read.
    QStringList waiting;
    QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(), [&] {
        const QWidget* p = FForm->Panel_Bekle();
        const auto* l = p->findChild<QLabel*>(QStringLiteral("Label_Mesaj"));
        // Shown at least as wide as asked, and wide enough for its text.
        const bool fits =
            p->width() >= 295 && l->width() >= l->fontMetrics().horizontalAdvance(l->text());
        waiting << QStringLiteral("%1 %2 %3 %4")
                       .arg(p->isVisible())
                       .arg(fits)
                       .arg(FForm->PageControl1()->isEnabled())
                       .arg(l->text());
    });

    Press(FPage->Btn_Load_Files());

    EXPECT_EQ(waiting.size(), 3);
    EXPECT_EQ(waiting.value(0), QStringLiteral("1 1 0 Dosyalar yükleniyor. Lütfen, bekleyiniz..."));

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(Commands(), (QList<quint8>{51, 112, 110}));
    EXPECT_EQ(Rows(), (QStringList{"Anons.mp3", "marş.wav", "zil.snd"}));
    EXPECT_EQ(FView->Items(1)->text(2), QStringLiteral("00:01:05"));
    EXPECT_EQ(FPage->Label_FileList_Count()->text(), QStringLiteral("Toplam 3 dosya"));
    EXPECT_EQ(StoredFiles(), (QStringList{"Anons.mp3:2048:2:44100", "marş.wav:5000:65:22050",
                                          "zil.snd:3000:3:22050"}));
    // 10048 bytes take 10 KB of the card's 1024.
    EXPECT_EQ(StoredDiskInfo().DiskSize, 1024u);
    EXPECT_EQ(StoredDiskInfo().DiskSpace, 1014u);
    EXPECT_EQ(FModel->DiskInfo.DiskSpace, 1014u);
    EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(1024, 1014));
    EXPECT_EQ(FPage->Gosterge_Disk()->value(), 1);
    EXPECT_TRUE(FForm->Panel_Bekle()->isHidden());
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(FilePage, SyncFailuresLeaveTheListAsItWas)
{
    enum class Fault
    {
        Refused,
        Silent
    };
    struct Case
    {
        const char* what;
        quint8 command;
        Fault fault;
        QStringList messages;
        QList<quint8> commands;
    };
    const QList<Case> cases = {
        {"device absent",
         51,
         Fault::Refused,
         {"Cihaz ile bağlantı kurulamıyor!\nCihaz komutu reddetti (kod 1)."},
         {51}},
        // It takes the connection and never answers.
        {"device silent",
         51,
         Fault::Silent,
         {"Cihaz ile bağlantı kurulamıyor!\nCihaz yanıt vermedi."},
         {51}},
        {"disk information unreadable", 112, Fault::Refused, {}, {51, 112}},
        {"listing refused",
         110,
         Fault::Refused,
         {"Cihazdaki dosyalar yüklenemedi!\nCihaz komutu reddetti (kod 1)."},
         {51, 112, 110}},
        {"device silent at the listing",
         110,
         Fault::Silent,
         {"Cihazdaki dosyalar yüklenemedi!\nCihaz yanıt vermedi."},
         {51, 112, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        FMessages.clear();
        StartDevice();
        PrepareData(kStored, {});
        Open();
        PutOnCard("new.snd", 100, 1);
        if (c.fault == Fault::Silent)
            FState->refuseNth(c.command, 1, -1);
        else
            FState->refuse(c.command);
        FDevice->clearLog();
        // The failure ends the wait: no message stands over a panel that says it goes on.
        QStringList shownOverWait;
        const kMesaj::TGosterici before = kMesaj::Gosterici_Ayarla([&](const kMesaj::TMesaj& m) {
            FMessages << m;
            if (FForm->Panel_Bekle()->isVisible())
                shownOverWait << m.Metin;
            return QMessageBox::Ok;
        });
        const auto restore = qScopeGuard([&before] { kMesaj::Gosterici_Ayarla(before); });
        // A silent device is waited for on a clock the test moves: the program's time-out
        // passes in a fraction of its time.
        const DrivenClock clock;

        Press(FPage->Btn_Load_Files());

        EXPECT_EQ(texts(), c.messages);
        EXPECT_TRUE(shownOverWait.isEmpty()) << shownOverWait.join('|').toStdString();
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(Rows(), (QStringList{"old1.snd", "old2.snd"}));
        EXPECT_EQ(StoredFiles().size(), 2);
        EXPECT_TRUE(FForm->Panel_Bekle()->isHidden());
        EXPECT_TRUE(PanelsEnabled());
    }
}

TEST_F(FilePage, DoubleClickOrYurutPlaysTheSelectedFile)
{
    OpenWithStoredSongs();
    PutOnCard("old2.snd", 100, 20);
    // Below the rows nothing is selected: nothing is sent.
    const QRect last = FView->visualItemRect(FView->Items(1));
    PlayAt(QPoint(last.center().x(), last.bottom() + 2 * last.height()));
    EXPECT_TRUE(FDevice->received().isEmpty());

    ASSERT_TRUE(input::DoubleClick(FView->viewport(), input::RowCentre(FView, 1)));
    EXPECT_EQ(FState->playing, QByteArray("old2.snd"));
    EXPECT_TRUE(FMessages.isEmpty());

    // A file the card no longer has is reported.
    ASSERT_TRUE(input::ClickRow(FView, 0));
    PlayAt(input::RowCentre(FView, 0));
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("Dosya yürütülemiyor!\nCihaz komutu reddetti (kod 4).")});
    EXPECT_TRUE(FPage->PopupMenu_Panel_Anonslar()
                    ->findChild<QAction*>(QStringLiteral("MenuItem_Buton_Ekle"))
                    ->isEnabled());
}

TEST_F(FilePage, DoubleClickOnTheCardRefreshesTheDiskInformation)
{
    StartDevice();
    PrepareData({}, {});
    Open();
    FState->diskSizeKb = 2048;
    ASSERT_TRUE(input::DoubleClick(FPage->Label_Disk_Info()));
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113, 112, 113}));
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(2048, 2048));
    EXPECT_EQ(StoredDiskInfo().DiskSize, 2048u);
    EXPECT_TRUE(PanelsEnabled());

    // Unreadable: nothing said, the release still goes out.
    FDevice->clearLog();
    FState->refuse(112);
    ASSERT_TRUE(input::DoubleClick(FPage->Label_FileList_Count()));
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113, 112, 113}));
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(2048, 2048));
}

TEST_F(FilePage, DeletingTwoSelectedRowsRemovesThemEverywhere)
{
    StartDevice();
    PrepareData({{"a.snd", 1}, {"b.snd", 2}, {"c.snd", 3}}, {});
    Open();
    for (const char* n : {"a.snd", "b.snd", "c.snd"})
        PutOnCard(n, 4096, 1);
    FState->diskSizeKb = 100;
    ASSERT_TRUE(input::ClickRow(FView, 0));
    ASSERT_TRUE(input::ClickRow(FView, 2, Qt::ControlModifier));
    FDevice->clearLog();

    ASSERT_TRUE(input::Key(Qt::Key_Delete));

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113, 111, 111, 112, 113}));
    EXPECT_EQ(CardNames(), QStringList{"b.snd"});
    EXPECT_EQ(Rows(), QStringList{"b.snd"});
    EXPECT_EQ(StoredFiles(), QStringList{"b.snd:1002:2:22050"});
    EXPECT_EQ(FPage->Label_FileList_Count()->text(), QStringLiteral("Toplam 1 dosya"));
    EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(100, 96));
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_FALSE(FState->waitPlay);
}

TEST_F(FilePage, ARefusedDeleteKeepsOnlyTheRefusedFile)
{
    OpenWithThreeSongsOnTheCard();
    FState->refuseNth(111, 2);
    DeleteEveryRow();

    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "Cihazdaki dosyalar yüklenemedi!\nCihaz komutu reddetti (kod 1).")});
    EXPECT_EQ(CardNames(), QStringList{"b.snd"});
    EXPECT_EQ(Rows(), QStringList{"b.snd"});
    EXPECT_EQ(StoredFiles().size(), 1);
    EXPECT_TRUE(PanelsEnabled());
}

// The device deletes the second file but the connection drops before its
// answer; the frame goes again and the device no longer has the file. The
// operator hears of the failure, and the list is read from the card again, so
// it does not keep a file the card has lost.
TEST_F(FilePage, AFailedDeleteRereadsTheCardSoTheListFollowsIt)
{
    OpenWithThreeSongsOnTheCard();
    FState->doNthAndDrop(111, 2);
    DeleteEveryRow();

    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().startsWith(QStringLiteral("Cihazdaki dosyalar yüklenemedi!\n")))
        << texts().first().toStdString();
    EXPECT_TRUE(CardNames().isEmpty());
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(StoredFiles().isEmpty());
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(FilePage, CtrlASelectsEveryRow)
{
    PrepareData(kStored, {});
    Open();
    ASSERT_TRUE(input::ClickRow(FView, 1));
    ASSERT_TRUE(input::Key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(FView->selectedItems().size(), 2);
}

TEST_F(FilePage, UploadConvertsSendsAndStoresTheFiles)
{
    SKIP_WITHOUT_DECODER();
    OpenWithStoredSongs();
    const QString one = WriteWav("Gong.wav");
    const QString bad = WriteJunk("broken.mp3");
    const QString two = WriteWav("Zil 2.wav", 16000);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    QString title;
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString& Baslik) {
        title = Baslik;
        return QStringList{one, bad, two};
    });
    FState->diskSizeKb = 1000;
    FDevice->clearLog();

    Upload("MenuItem_SD_Karta_Dosya_Ekle");

    EXPECT_EQ(title, QStringLiteral("Cihaza Gönderilecek Dosyaları Seçiniz"));
    ASSERT_EQ(FMessages.size(), 1) << texts().join('|').toStdString();
    EXPECT_TRUE(NamesFileAndReason(FMessages[0].Metin, bad, QStringLiteral("ses dosyası değil")))
        << FMessages[0].Metin.toStdString();
    EXPECT_EQ(FMessages[0].Ikon, QMessageBox::Information);
    EXPECT_FALSE(FMessages[0].Bip);

    // What could not be converted stays off the card.
    EXPECT_EQ(CardNames(), (QStringList{"Gong.wav", "Zil 2.wav"}));
    // Tag 8: one byte per sample at the source's rate, after the 16-byte header.
    const QByteArray gong = FState->card.value("Gong.wav").data;
    EXPECT_EQ(gong.left(8).toHex(), QByteArray("00001f4000000001"));
    EXPECT_EQ(gong.size(), 16 + 8000);

    const QList<quint8> cmds = Commands();
    ASSERT_GE(cmds.size(), 3);
    EXPECT_EQ(cmds.first(), 51);
    EXPECT_EQ(cmds.at(1), 113);
    EXPECT_EQ(cmds.count(67), 2);
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    // The card's free space shown is the one after the upload (8016 + 16016 bytes take
    // 24 KB), read before playback is released.
    EXPECT_EQ(cmds.mid(cmds.size() - 2), (QList<quint8>{112, 113}));
    EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(1000, 976));
    EXPECT_EQ(StoredDiskInfo().DiskSpace, 976u);

    EXPECT_EQ(Rows(), (QStringList{"Gong.wav", "old1.snd", "old2.snd", "Zil 2.wav"}));
    EXPECT_EQ(FPage->Label_FileList_Count()->text(), QStringLiteral("Toplam 4 dosya"));
    const QStringList stored = StoredFiles();
    EXPECT_TRUE(stored.contains(QStringLiteral("Gong.wav:8016:1:8000")))
        << stored.join('|').toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Zil 2.wav:16016:2:8000")))
        << stored.join('|').toStdString();
    EXPECT_TRUE(TempEmpty());
    EXPECT_TRUE(QFile::exists(one) && QFile::exists(bad) && QFile::exists(two));
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_TRUE(FForm->Panel_Bekle()->isHidden());
}

TEST_F(FilePage, UploadWithoutDeviceOrChoiceSendsNothing)
{
    OpenWithStoredSongs();
    bool asked = false;
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) {
        asked = true;
        return QStringList{};
    });
    FState->refuse(51);
    Upload("MenuItem_SD_Karta_Dosya_Ekle");
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "Cihaz ile bağlantı kurulamıyor!\nCihaz komutu reddetti (kod 1).")});
    EXPECT_FALSE(asked);
    EXPECT_EQ(Commands(), QList<quint8>{51});

    FState->allow(51);
    FMessages.clear();
    FDevice->clearLog();
    Upload("MenuItem_SD_Karta_Dosya_Ekle");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(Commands(), QList<quint8>{51});
    EXPECT_TRUE(PanelsEnabled());
}

// The device takes the first file whole and refuses to begin the second: the
// operator hears of it, and the first file stays on the card and in the list.
TEST_F(FilePage, AFileRefusedAfterAWholeOneLeavesTheWholeOneOnTheCard)
{
    SKIP_WITHOUT_DECODER();
    OpenWithStoredSongs();
    const QString one = WriteWav("Gong.wav");
    const QString two = WriteWav("Zil.wav");
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return QStringList{one, two}; });
    FState->refuseNth(155, 2, 7);
    Upload("MenuItem_SD_Karta_Dosya_Ekle");
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "Hata: Dosyalar gönderilemedi!\nCihaz komutu reddetti (kod 7).")});
    EXPECT_EQ(CardNames(), QStringList{"Gong.wav"});
    EXPECT_EQ(Rows(), QStringList{"Gong.wav"});
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(FilePage, AFailedUploadChangesNothingAndLeavesNoCopies)
{
    SKIP_WITHOUT_DECODER();
    OpenWithStoredSongs();
    PutOnCard("old1.snd", 1000, 10);
    PutOnCard("old2.snd", 2000, 20);
    const QString one = WriteWav("Gong.wav");
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return QStringList{one}; });
    FState->refuse(156);
    Upload("MenuItem_SD_Karta_Dosya_Ekle");
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "Hata: Dosyalar gönderilemedi!\nCihaz komutu reddetti (kod 1).")});
    EXPECT_EQ(FMessages.value(0).Ikon, QMessageBox::Critical);
    EXPECT_EQ(Rows(), (QStringList{"old1.snd", "old2.snd"}));
    EXPECT_EQ(StoredFiles().size(), 2);
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    EXPECT_TRUE(TempEmpty());
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(FilePage, FolderConversionWritesTheDeviceFilesIntoTheFolder)
{
    SKIP_WITHOUT_DECODER();
    PrepareData({}, {});
    Open();
    const QString one = WriteWav("a.wav");
    const QString bad = WriteJunk("b.mp3");
    const QString two = WriteWav("c.wav", 4000);
    QTemporaryDir out(FFiles.filePath("out-XXXXXX"));
    ASSERT_TRUE(out.isValid());
    QStringList titles;
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString& Baslik) {
        titles << Baslik;
        return QStringList{one, bad, two};
    });
    FPage->Klasor_Secici_Ayarla([&](QWidget*, const QString& Baslik) {
        titles << Baslik;
        return out.path();
    });

    Upload("MenuItem_Klasore_Dosya_Ekle");

    EXPECT_EQ(titles, (QStringList{"Convert Edilecek Müzik Dosyalarını Seçiniz",
                                   "Dosyaların Kaydedileceği Klasörü Seçiniz"}));
    ASSERT_EQ(FMessages.size(), 1) << texts().join('|').toStdString();
    EXPECT_TRUE(NamesFileAndReason(FMessages[0].Metin, bad, QStringLiteral("ses dosyası değil")))
        << FMessages[0].Metin.toStdString();
    QFile a(out.filePath("a.wav")), c(out.filePath("c.wav"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.size(), 16 + 8000);
    EXPECT_EQ(c.size(), 16 + 4000);
    EXPECT_FALSE(QFile::exists(out.filePath("b.mp3")));
    EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_TRUE(TempEmpty());
}

TEST_F(FilePage, AbortingTheFolderConversionKeepsWhatWasDone)
{
    SKIP_WITHOUT_DECODER();
    PrepareData({}, {});
    Open();
    const QString one = WriteWav("a.wav");
    const QString two = WriteWav("b.wav");
    QTemporaryDir out(FFiles.filePath("out-XXXXXX"));
    ASSERT_TRUE(out.isValid());
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return QStringList{one, two}; });
    FPage->Klasor_Secici_Ayarla([&](QWidget*, const QString&) { return out.path(); });
    // "İptal" is pressed as soon as the progress panel is up.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, &press, [&] {
        if (FForm->Panel_Progress()->isVisible()) {
            press.stop();
            EXPECT_TRUE(input::Click(FForm->Btn_Abort_Send_Files()));
        }
    });
    press.start(0);

    Upload("MenuItem_Klasore_Dosya_Ekle");

    EXPECT_TRUE(QFile::exists(out.filePath("a.wav")));
    EXPECT_FALSE(QFile::exists(out.filePath("b.wav")));
    EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
    EXPECT_TRUE(PanelsEnabled());
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(FilePage, DeletingWithNoRowSelectedStoresTheSameListAndRefreshesTheCard)
{
    OpenWithStoredSongs();
    FState->diskSizeKb = 64;
    ASSERT_TRUE(FView->selectedItems().isEmpty());
    Press(FPage->Btn_Delete_Files());
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(Commands(), (QList<quint8>{51, 113, 112, 113}));
    EXPECT_EQ(Rows(), (QStringList{"old1.snd", "old2.snd"}));
    EXPECT_EQ(StoredFiles().size(), 2);
    EXPECT_EQ(FPage->Label_Disk_Info()->text(), DiskText(64, 64));
}

TEST_F(FilePage, TheUploadMenuOffersBothTargetsWithEightBitSamples)
{
    PrepareData({}, {});
    Open();
    QStringList items;
    for (QAction* a : FPage->PopupMenu_SD_Karta_Ekle()->actions())
        items << QStringLiteral("%1=%2").arg(a->text()).arg(a->data().toInt());
    EXPECT_EQ(items, (QStringList{"Cihaza Gönder=8", "Klasöre Kaydet=8"}));
    EXPECT_EQ(TDosyaSayfasi::Get_File_Wave_Format(8), wbps8Bits);
    EXPECT_EQ(TDosyaSayfasi::Get_File_Wave_Format(10), wbps10Bits);
    EXPECT_EQ(TDosyaSayfasi::Get_File_Wave_Format(0), wbps10Bits);
}

TEST_F(FilePage, ADoubleClickOnTheWaitPanelDuringAnOperationStartsNothing)
{
    OpenWithStoredSongs();
    auto* message = FForm->Panel_Bekle()->findChild<QLabel*>(QStringLiteral("Label_Mesaj"));
    ASSERT_NE(message, nullptr);
    bool clicked = false;
    QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(), [&] {
        if (!clicked) {
            clicked = true;
            EXPECT_TRUE(input::DoubleClick(message));
        }
    });
    Press(FPage->Btn_Load_Files());
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(Commands(), (QList<quint8>{51, 112, 110}));
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(FilePage, FilesThatCannotBeConvertedAreLeftOutAndNamedWithTheReason)
{
    SKIP_WITHOUT_DECODER();
    OpenWithStoredSongs();
    const QString good = WriteWav("Gong.wav");
    const QString noise = FFiles.filePath("gurultu.mp3");
    {
        QFile f(noise);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QRandomGenerator gen(2026);
        QByteArray bytes(16384, '\0');
        for (char& b : bytes)
            b = char(gen.bounded(256));
        f.write(bytes);
    }
    const QString empty = FFiles.filePath("bos.wav");
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A plain 16-bit WAV file needs no decoder; an MP3 does.
    const QString song = FFiles.filePath("Marş.mp3");
    ASSERT_EQ(QProcess::execute(TWave::DecoderPath(), {"--quiet", good, song}), 0);
    QTemporaryDir noDecoder(FFiles.filePath("nolame-XXXXXX"));
    ASSERT_TRUE(noDecoder.isValid());
    struct Case
    {
        const char* what;
        QString file;
        QString reason;
        bool decoderGone;
    };
    const QList<Case> cases = {
        {"text named .mp3", WriteJunk("notlar.mp3"), QStringLiteral("ses dosyası değil"), false},
        // The decoder takes a file it does not know for raw samples and exits with 0.
        {"text named .txt", WriteJunk("notlar.txt"), QStringLiteral("ne WAV ne de MP3"), false},
        {"random bytes", noise, QStringLiteral("ne WAV ne de MP3"), false},
        {"WAV without samples", WriteWav("sessiz.wav", 0), QStringLiteral("ses yok"), false},
        {"0-byte WAV", empty, QStringLiteral("0 bayt"), false},
        {"decoder missing from PATH", song, QStringLiteral("lame bulunamadı"), true},
    };
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FMessages.clear();
        FDevice->clearLog();
        FState->card.clear();
        const QStringList chosen = c.decoderGone ? QStringList{c.file} : QStringList{c.file, good};
        FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return chosen; });
        if (c.decoderGone)
            qputenv("PATH", noDecoder.path().toLocal8Bit());
        Upload("MenuItem_SD_Karta_Dosya_Ekle");
        qputenv("PATH", path);

        ASSERT_FALSE(FMessages.isEmpty());
        EXPECT_TRUE(NamesFileAndReason(FMessages[0].Metin, c.file, c.reason))
            << FMessages[0].Metin.toStdString();
        EXPECT_EQ(FMessages.size(), 1) << texts().join('|').toStdString();
        // Nothing of the file went to the device.
        const QByteArray name = QFileInfo(c.file).fileName().toLocal8Bit();
        for (const test_device::Frame& f : FDevice->received())
            if (f.command == 155) {
                EXPECT_NE(test_device::CommandDevice::fieldName(f.data), name);
            }
        if (c.decoderGone) {
            EXPECT_TRUE(FDevice->received().size() <= 1) << "only the presence check";
            EXPECT_TRUE(FState->card.isEmpty());
        } else {
            EXPECT_EQ(CardNames(), QStringList{"Gong.wav"});
            EXPECT_TRUE(Rows().contains(QStringLiteral("Gong.wav")));
        }
        EXPECT_FALSE(Rows().contains(QFileInfo(c.file).fileName()) && c.file != good);
        EXPECT_TRUE(PanelsEnabled());
        EXPECT_TRUE(TempEmpty())
            << QDir(FFiles.filePath("tmp")).entryList().join(' ').toStdString();
    }
}

TEST_F(FilePage, AnUploadStoppedPartWayLeavesNoPartialFileAndTheListEqualsTheCard)
{
    SKIP_WITHOUT_DECODER();
    enum class Stop
    {
        Cancel,
        Drop,
        WriteThenDrop
    };
    struct Case
    {
        const char* what;
        Stop stop;
        bool deleteRefused;
        QStringList messages; // the operator stopped it, or the device did, and why
        QStringList card;
    };
    const QList<Case> cases = {
        {"cancelled with İptal",
         Stop::Cancel,
         false,
         {"Dosya gönderimi iptal edildi.\nYarım kalan dosya cihazdan silindi:\nZil.wav"},
         {"a.wav", "old1.snd"}},
        {"cancelled, and the partial file cannot be deleted",
         Stop::Cancel,
         true,
         {"Dosya gönderimi iptal edildi.\nYarım kalan dosya cihazdan silinemedi:\nZil.wav"},
         {"Zil.wav", "a.wav", "old1.snd"}},
        {"cut by the device",
         Stop::Drop,
         false,
         {"Hata: Dosyalar gönderilemedi!\nBağlantı yanıt gelmeden kesildi. Cihaz komutu uygulamış "
          "olabilir; durumunu kontrol edin."},
         {"a.wav", "old1.snd"}},
        {"written, then cut by the device before its answer",
         Stop::WriteThenDrop,
         false,
         {"Hata: Dosyalar gönderilemedi!\nBağlantı yanıt gelmeden kesildi. Cihaz komutu uygulamış "
          "olabilir; durumunu kontrol edin."},
         {"a.wav", "old1.snd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        FMessages.clear();
        StartDevice();
        // The card already holds a song of the name of the second upload.
        PrepareData({{"old1.snd", 10}, {"Zil.wav", 5}}, {});
        Open();
        PutOnCard("old1.snd", 1000, 10);
        PutOnCard("Zil.wav", 3000, 5);
        if (c.deleteRefused)
            FState->refuse(111);
        const QString small = WriteWav("a.wav", 4000);
        const QString large = WriteWav("Zil.wav", 80000);
        FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) {
            return QStringList{small, large};
        });
        // Two blocks into the large file, the transfer stops: "İptal", a device that from
        // then on drops the connection at every block, however often the link tries again,
        // or one that writes the second block and drops the connection instead of answering.
        QByteArray current;
        int blocks = 0;
        QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
                         [&](const test_device::Frame& f) {
                             if (f.command == 155) {
                                 current = test_device::CommandDevice::fieldName(f.data);
                                 blocks = 0;
                             } else if (f.command == 156 && current == "Zil.wav" && ++blocks >= 2) {
                                 if (c.stop == Stop::Cancel && blocks == 2)
                                     EXPECT_TRUE(input::Click(FForm->Btn_Abort_Send_Files()));
                                 else if (c.stop == Stop::Drop)
                                     FState->dropNth(156, 1);
                                 else if (c.stop == Stop::WriteThenDrop && blocks == 2)
                                     FState->doNthAndDrop(156, 1);
                             }
                         });

        Upload("MenuItem_SD_Karta_Dosya_Ekle");

        if (c.stop == Stop::Cancel)
            EXPECT_EQ(texts(), c.messages);
        else
            EXPECT_TRUE(texts().contains(c.messages.first())) << texts().join('|').toStdString();
        EXPECT_EQ(CardNames(), c.card);
        QStringList rows = Rows();
        rows.sort();
        EXPECT_EQ(rows, CardNames());
        QStringList stored;
        for (const QString& f : StoredFiles())
            stored << f.section(QLatin1Char(':'), 0, 0);
        stored.sort();
        EXPECT_EQ(stored, CardNames());
        EXPECT_TRUE(PanelsEnabled());
        EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
        EXPECT_FALSE(FState->waitPlay);
    }
}

// A name longer than the device's 128-byte name field would be listed on the card cut short:
// the upload is refused before anything is converted or sent, naming the file and the limit.
TEST_F(FilePage, AFileWhoseNameDoesNotFitTheDevicesFieldIsRefusedBeforeAnythingIsSent)
{
    SKIP_WITHOUT_DECODER();
    struct Case
    {
        const char* what;
        QString name;
        QByteArray onCard; // in the device's code page; empty when refused
        int bytes;
    };
    const QList<Case> cases = {
        {"128 Turkish letters fit: one byte each on the device",
         QString(124, u'ğ') + QStringLiteral(".wav"), QByteArray(124, '\xF0') + ".wav", 128},
        {"129 letters", QString(125, u'ş') + QStringLiteral(".wav"), {}, 129},
        {"a long name whose .wav would be cut off",
         QString(126, u'z') + QStringLiteral(".wav"),
         {},
         130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        FMessages.clear();
        OpenWithStoredSongs();
        const QString gong = WriteWav("Gong.wav");
        const QString named = FFiles.filePath(c.name);
        ASSERT_TRUE(QFile::copy(gong, named));
        FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) {
            return QStringList{gong, named};
        });
        FDevice->clearLog();

        Upload("MenuItem_SD_Karta_Dosya_Ekle");

        if (c.onCard.isEmpty()) {
            EXPECT_EQ(texts(),
                      QStringList{QStringLiteral("Hata: Dosyalar gönderilemedi!\n"
                                                 "Bir dosya adı cihazın ad alanına sığmıyor; "
                                                 "hiçbir şey gönderilmedi.\n") +
                                  c.name +
                                  QStringLiteral("\nCihaz en çok 128 karakterlik dosya adı alır; "
                                                 "bu ad %1 karakter.")
                                      .arg(c.bytes)});
            // Only the presence check reached the device.
            EXPECT_EQ(Commands(), QList<quint8>{51});
            EXPECT_TRUE(FState->card.isEmpty());
            EXPECT_EQ(Rows(), (QStringList{"old1.snd", "old2.snd"}));
        } else {
            EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
            EXPECT_EQ(FState->card.keys(), (QList<QByteArray>{"Gong.wav", c.onCard}));
            EXPECT_TRUE(Rows().contains(c.name));
        }
        EXPECT_TRUE(TempEmpty());
        EXPECT_TRUE(PanelsEnabled());
        QFile::remove(named);
        QFile::remove(gong);
    }
}

TEST_F(FilePage, WhenTheCardCannotBeReadAfterAStopTheOperatorHearsWhichFileMayBePartial)
{
    SKIP_WITHOUT_DECODER();
    StartDevice();
    PrepareData({{"old1.snd", 10}, {"Zil.wav", 5}}, {});
    Open();
    PutOnCard("Zil.wav", 3000, 5);
    const QString large = WriteWav("Zil.wav", 80000);
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return QStringList{large}; });
    // The third block is refused, and so are the delete and the listing that would clean up.
    FState->refuseNth(156, 3);
    FState->refuse(111);
    FState->refuse(110);

    Upload("MenuItem_SD_Karta_Dosya_Ekle");

    EXPECT_EQ(texts(), QStringList{"Hata: Dosyalar gönderilemedi!\nCihaz komutu reddetti (kod 1).\n"
                                   "Cihazdaki dosyalar okunamadı; kartta yarım kalmış bir dosya "
                                   "olabilir:\nZil.wav"});
    // The list no longer offers the old song of that name: its first block replaced it.
    EXPECT_EQ(Rows(), QStringList{"old1.snd"});
    EXPECT_EQ(StoredFiles().size(), 1);
    EXPECT_TRUE(PanelsEnabled());
}

// A device that goes away partway through an upload: unplugged (it answers nothing more and
// takes no connect), or killed and started again. The link's time runs on a clock the test
// moves from then on, so its time-outs pass at once and the waits are measured on it.
TEST_F(FilePage, AnUploadMetByADeviceThatGoesAwayEndsSoonWithWhatMayBeLeftOnTheCard)
{
    SKIP_WITHOUT_DECODER();
    struct Case
    {
        const char* what;
        bool comesBack;
        // From the failure's message until the page can be used again, on the link's clock.
        qint64 mostMs;
        QStringList card;
    };
    const QList<Case> cases = {
        {"unplugged", false, 8000, {"Zil.wav", "old1.snd"}},
        {"killed and started again", true, 5000, {"old1.snd"}},
    };
    constexpr qint64 kStepMs = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOverForALargeUpload();
        const quint16 port = FDevice->tcpPort();

        std::unique_ptr<ManualClock> clock;
        std::optional<kZaman::TScopedClock> onClock;
        std::unique_ptr<test_support::UnansweredConnects> dark;
        qint64 back = -1;
        const QMetaObject::Connection goesAway = AtTheSecondChunk([&] {
            clock = std::make_unique<ManualClock>(kZaman::Clock().NowMSec());
            onClock.emplace(*clock);
            FDevice->stopListening();
            if (c.comesBack) {
                // The block is lost with the connection; connects are refused until the
                // device is up again.
                FState->dropNth(156, 1);
                back = clock->Peek() + 300;
                return;
            }
            Silence();
            dark = std::make_unique<test_support::UnansweredConnects>(port);
            EXPECT_NE(dark->port(), 0);
        });
        // When the failure was told, and how long after it the device was waited for with
        // no text saying so.
        qint64 told = -1;
        qint64 silentMs = 0;
        const kMesaj::TGosterici before = kMesaj::Gosterici_Ayarla([&](const kMesaj::TMesaj& m) {
            FMessages << m;
            if (told < 0 && clock)
                told = clock->Peek();
            return QMessageBox::Ok;
        });
        const auto restore = qScopeGuard([&before] { kMesaj::Gosterici_Ayarla(before); });
        QLabel* waitText = FForm->Panel_Bekle()->findChild<QLabel*>(QStringLiteral("Label_Mesaj"));
        ASSERT_NE(waitText, nullptr);
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (!clock)
                return;
            if (told >= 0 && FForm->DeviceLib().IsBusy() &&
                !(FForm->Panel_Bekle()->isVisible() && !waitText->text().isEmpty()) &&
                !FForm->Panel_Progress()->isVisible())
                silentMs += kStepMs;
            clock->Advance(kStepMs);
            emit TSteadyLinkClock::Shared()->Moved();
            if (back >= 0 && clock->Peek() >= back) {
                back = -1;
                EXPECT_TRUE(FDevice->listenTcp(QHostAddress::LocalHost, port));
            }
        });
        driver.start(1);
        const auto stop = qScopeGuard([&] {
            driver.stop();
            QObject::disconnect(goesAway);
        });

        Upload("MenuItem_SD_Karta_Dosya_Ekle");

        driver.stop();
        ASSERT_TRUE(clock);
        ASSERT_GE(told, 0);
        const qint64 grey = clock->Peek() - told;
        onClock.reset();
        EXPECT_LE(grey, c.mostMs);
        EXPECT_EQ(silentMs, 0);
        ASSERT_FALSE(texts().isEmpty());
        EXPECT_TRUE(texts().first().startsWith(QStringLiteral("Hata: Dosyalar gönderilemedi!\n")))
            << texts().join('|').toStdString();
        EXPECT_EQ(texts().size(), 1) << texts().join('|').toStdString();
        if (!c.comesBack) {
            EXPECT_EQ(texts().first(),
                      QStringLiteral("Hata: Dosyalar gönderilemedi!\nCihaz yanıt vermedi.\nCihaz "
                                     "yanıt vermiyor; kartta yarım kalmış bir dosya olabilir:\n"
                                     "Zil.wav"));
        }
        EXPECT_EQ(CardNames(), c.card);
        // The list offers no partial file.
        EXPECT_EQ(Rows(), QStringList{"old1.snd"});
        EXPECT_TRUE(PanelsEnabled());
        EXPECT_TRUE(FForm->Panel_Bekle()->isHidden());
        EXPECT_TRUE(TempEmpty());
    }
}

// "İptal" while the upload waits for the answer to a chunk that the device does not give: the
// click ends that wait at once instead of when its 30 s run out. The device stays silent from
// then on, and is asked once more only, for one connect time-out at most; or it answers what
// follows, and the partial file goes. The times are read on the link's clock, which the test
// moves, so they count the program's waits, not the machine's speed.
TEST_F(FilePage, IptalEndsTheWaitForASilentDeviceAtOnceAndTellsWhatIsLeft)
{
    SKIP_WITHOUT_DECODER();
    // After the stop the panels pause twice, 500 ms each: before the release and while the
    // progress panel closes. The exchanges with the device take a few turns of the loop.
    constexpr qint64 kPausesMs = 1000;
    constexpr qint64 kRoomMs = 1000;
    struct Case
    {
        const char* what;
        bool answersAgain;
        QString message;
        QStringList card;
        // What reaches the device from the click on.
        QList<quint8> afterClick;
        // From the click until the message is shown and until the page can be used again.
        qint64 mostMs;
    };
    const QList<Case> cases = {
        {"the device stays silent",
         false,
         QStringLiteral("Dosya gönderimi iptal edildi.\nCihaz yanıt vermiyor; kartta yarım "
                        "kalmış bir dosya olabilir:\nZil.wav"),
         {"Zil.wav", "old1.snd"},
         {157},
         CommCore_Const::Zaman_Asimi + kPausesMs + kRoomMs},
        {"the device answers again after the click",
         true,
         QStringLiteral("Dosya gönderimi iptal edildi.\nYarım kalan dosya cihazdan silindi:\n"
                        "Zil.wav"),
         {"old1.snd"},
         {157, 113, 111, 110, 112},
         kPausesMs + kRoomMs},
    };
    // The request that follows the click leaves within a few turns of the loop.
    constexpr qint64 kNextRequestMs = 10 * DrivenClock::kStepMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOverForALargeUpload();

        std::optional<DrivenClock> clock;
        qint64 clickedAt = -1;
        qint64 nextRequestMs = -1;
        qint64 toldMs = -1;
        qsizetype sentBeforeClick = -1;
        const kMesaj::TGosterici before = kMesaj::Gosterici_Ayarla([&](const kMesaj::TMesaj& m) {
            FMessages << m;
            if (toldMs < 0 && clickedAt >= 0)
                toldMs = clock->Now() - clickedAt;
            return QMessageBox::Ok;
        });
        const auto restore = qScopeGuard([&before] { kMesaj::Gosterici_Ayarla(before); });
        QTimer click;
        click.setSingleShot(true);
        QObject::connect(&click, &QTimer::timeout, [&] {
            EXPECT_TRUE(FForm->DeviceLib().IsBusy()) << "the chunk's answer is waited for";
            sentBeforeClick = FDevice->received().size();
            clickedAt = clock->Now();
            EXPECT_TRUE(input::Click(FForm->Btn_Abort_Send_Files()));
            // The panel says at once that the click was taken and what is waited for now.
            const auto* told =
                FForm->Panel_Progress()->findChild<QLabel*>(QStringLiteral("Label_Progress"));
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->text(), QStringLiteral("İptal ediliyor; cihazdan yanıt bekleniyor..."));
            EXPECT_FALSE(FForm->Btn_Abort_Send_Files()->isEnabled());
        });
        // The second chunk goes unanswered; the click comes from the window's events while
        // its answer is waited for. From then on the test moves the link's clock.
        int blocks = 0;
        const QMetaObject::Connection silence =
            QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
                             [&](const test_device::Frame& f) {
                                 if (clickedAt >= 0 && nextRequestMs < 0)
                                     nextRequestMs = clock->Now() - clickedAt;
                                 if (f.command != 156 || ++blocks != 2)
                                     return;
                                 if (c.answersAgain)
                                     FState->refuseNth(156, 1, -1);
                                 else
                                     Silence();
                                 clock.emplace();
                                 click.start(0);
                             });
        // From the click on, whenever the device is waited for, a panel says what for.
        QLabel* waitText = FForm->Panel_Bekle()->findChild<QLabel*>(QStringLiteral("Label_Mesaj"));
        ASSERT_NE(waitText, nullptr);
        int untold = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (clickedAt >= 0 && FForm->DeviceLib().IsBusy() &&
                !(FForm->Panel_Bekle()->isVisible() && !waitText->text().isEmpty()) &&
                !FForm->Panel_Progress()->isVisible())
                ++untold;
        });
        look.start(5);
        const auto done = qScopeGuard([&] {
            QObject::disconnect(silence);
            look.stop();
        });

        Upload("MenuItem_SD_Karta_Dosya_Ekle");

        ASSERT_GE(clickedAt, 0) << "İptal was never clicked";
        const qint64 endedMs = clock->Now() - clickedAt;
        EXPECT_GE(nextRequestMs, 0);
        EXPECT_LE(nextRequestMs, kNextRequestMs);
        EXPECT_GE(toldMs, 0);
        EXPECT_LE(toldMs, c.mostMs);
        EXPECT_LE(endedMs, c.mostMs);
        EXPECT_EQ(untold, 0);
        EXPECT_EQ(texts(), QStringList{c.message}) << texts().join('|').toStdString();
        EXPECT_EQ(CommandsFrom(sentBeforeClick), c.afterClick);
        EXPECT_EQ(CardNames(), c.card);
        ExpectAtRestWithNoPartialFile();
        EXPECT_FALSE(FForm->DeviceLib().IsBusy());

        // The window works on: with the device answering, "Eşitle" reads the card whole, the
        // stop having ended no wait of a later command.
        if (!c.answersAgain) {
            auto back = std::make_unique<test_device::CommandDevice>(*FDevice,
                                                                     [this] { return FDeviceMs; });
            back->card = FState->card;
            FState = std::move(back);
        }
        FMessages.clear();
        Press(FPage->Btn_Load_Files());
        EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
        QStringList rows = Rows();
        rows.sort();
        EXPECT_EQ(rows, CardNames());
        EXPECT_TRUE(PanelsEnabled());
    }
}

// An upload whose chunk the device leaves unanswered, with no "İptal": the link gives up on it
// and on the end-of-file after their reply times. The release is asked for under the wait
// panel before anything is told, and one message then says why the upload failed and what it
// may have left on the card; once it is read nothing more is waited for. The times are read
// on the link's clock, which the test moves.
TEST_F(FilePage, AnUploadGivenUpByItsReplyTimeIsToldOnceAfterItsLastWait)
{
    SKIP_WITHOUT_DECODER();
    const QString releasing =
        QStringLiteral("Cihazdan çalmayı sürdürmesi isteniyor; yanıtı bekleniyor. Lütfen, "
                       "bekleyiniz...");
    struct Case
    {
        const char* what;
        bool answersAgain; // from the release on
        QString message;
        QStringList card;
        // What reaches the device from the unanswered chunk on.
        QList<quint8> afterSilence;
    };
    const QList<Case> cases = {
        {"the device stays silent",
         false,
         QStringLiteral("Hata: Dosyalar gönderilemedi!\nCihaz yanıt vermedi.\nCihaz yanıt "
                        "vermiyor; kartta yarım kalmış bir dosya olabilir:\nZil.wav"),
         {"Zil.wav", "old1.snd"},
         {157, 113}},
        {"the device answers the release",
         true,
         QStringLiteral("Hata: Dosyalar gönderilemedi!\nCihaz yanıt vermedi."),
         {"old1.snd"},
         {157, 113, 111, 110, 112}},
    };
    // The link's 30 s waits pass in a fraction of that.
    constexpr qint64 kStepMs = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOverForALargeUpload();

        std::optional<DrivenClock> clock;
        qsizetype silentFrom = -1;
        // The second chunk goes unanswered, and so does the end-of-file after it.
        const QMetaObject::Connection silence = AtTheSecondChunk([&] {
            silentFrom = FDevice->received().size() - 1;
            if (c.answersAgain) {
                FState->refuseNth(156, 1, -1);
                FState->refuseNth(157, 1, -1);
            } else {
                Silence();
            }
            clock.emplace(kStepMs);
        });
        // What the window shows while the release is asked for.
        QLabel* waitText = FForm->Panel_Bekle()->findChild<QLabel*>(QStringLiteral("Label_Mesaj"));
        ASSERT_NE(waitText, nullptr);
        int releases = 0;
        const QMetaObject::Connection release =
            QObject::connect(FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
                             [&](const test_device::Frame& f) {
                                 if (!clock || f.command != 113)
                                     return;
                                 ++releases;
                                 EXPECT_TRUE(FMessages.isEmpty())
                                     << "told before the release: "
                                     << texts().join('|').toStdString();
                                 EXPECT_TRUE(FForm->Panel_Bekle()->isVisible());
                                 EXPECT_EQ(waitText->text().toStdString(), releasing.toStdString());
                             });
        // From the silence on, whenever the device is waited for, a panel says what for.
        int untold = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (clock && FForm->DeviceLib().IsBusy() &&
                !(FForm->Panel_Bekle()->isVisible() && !waitText->text().isEmpty()) &&
                !FForm->Panel_Progress()->isVisible())
                ++untold;
        });
        look.start(5);
        // When the message is shown: the link's time, and what had reached the device.
        qint64 toldAt = -1;
        qsizetype sentWhenTold = -1;
        bool busyWhenTold = false;
        bool waitShownWhenTold = false;
        const kMesaj::TGosterici before = kMesaj::Gosterici_Ayarla([&](const kMesaj::TMesaj& m) {
            FMessages << m;
            if (clock && toldAt < 0) {
                toldAt = clock->Now();
                sentWhenTold = FDevice->received().size();
                busyWhenTold = FForm->DeviceLib().IsBusy();
                waitShownWhenTold = FForm->Panel_Bekle()->isVisible();
            }
            return QMessageBox::Ok;
        });
        // When the page's handler of the menu entry has returned.
        qint64 endedAt = -1;
        auto* entry = FPage->PopupMenu_SD_Karta_Ekle()->findChild<QAction*>(
            QStringLiteral("MenuItem_SD_Karta_Dosya_Ekle"));
        ASSERT_NE(entry, nullptr);
        const QMetaObject::Connection ended =
            QObject::connect(entry, &QAction::triggered, FForm.get(), [&] {
                if (clock)
                    endedAt = clock->Now();
            });
        const auto done = qScopeGuard([&] {
            kMesaj::Gosterici_Ayarla(before);
            QObject::disconnect(silence);
            QObject::disconnect(release);
            QObject::disconnect(ended);
            look.stop();
        });

        Upload("MenuItem_SD_Karta_Dosya_Ekle");

        ASSERT_TRUE(clock) << "the second chunk never came";
        ASSERT_GE(toldAt, 0) << "nothing was told";
        EXPECT_EQ(texts(), QStringList{c.message}) << texts().join('|').toStdString();
        EXPECT_EQ(FMessages.first().Ikon, QMessageBox::Critical);
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(untold, 0);
        // After "Tamam" the device is asked nothing more and the page is free at once: the
        // normal cursor's one turn of the event loop is all that may pass.
        EXPECT_FALSE(busyWhenTold);
        EXPECT_FALSE(waitShownWhenTold);
        EXPECT_EQ(FDevice->received().size(), sentWhenTold);
        ASSERT_GE(endedAt, 0);
        EXPECT_LE(endedAt - toldAt, kStepMs);
        EXPECT_EQ(CommandsFrom(silentFrom + 1), c.afterSilence);
        EXPECT_EQ(CardNames(), c.card);
        ExpectAtRestWithNoPartialFile();
    }
}

namespace {

QByteArray Contents(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST_F(FilePage, AFolderConversionIntoTheSourcesOwnFolderLeavesEverySourceAsItWas)
{
    SKIP_WITHOUT_DECODER();
    PrepareData({}, {});
    Open();
    const QStringList sources = {WriteWav("a.wav"), WriteJunk("b.mp3"), WriteWav("c.wav", 4000)};
    QMap<QString, QByteArray> before;
    for (const QString& s : sources)
        before.insert(s, Contents(s));
    const QString link = FFiles.filePath("kaynaklar");
    ASSERT_TRUE(QFile::link(FFiles.path(), link));
    const QStringList entries =
        QDir(FFiles.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return sources; });

    struct Case
    {
        const char* name;
        QString folder;
    } cases[] = {
        {"the folder itself", FFiles.path()},
        {"with a trailing slash", FFiles.path() + QLatin1Char('/')},
        {"through a link", link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMessages.clear();
        FPage->Klasor_Secici_Ayarla([&](QWidget*, const QString&) { return c.folder; });

        Upload("MenuItem_Klasore_Dosya_Ekle");

        ASSERT_EQ(FMessages.size(), 1) << texts().join('|').toStdString();
        EXPECT_TRUE(FMessages[0].Metin.startsWith(
            QStringLiteral("Dosyalar kendi üzerlerine kaydedilemez!\n\n")))
            << FMessages[0].Metin.toStdString();
        for (const QString& s : sources) {
            EXPECT_TRUE(FMessages[0].Metin.contains(s)) << s.toStdString();
            EXPECT_TRUE(Contents(s) == before.value(s)) << s.toStdString();
        }
        EXPECT_EQ(
            QDir(FFiles.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            entries);
        EXPECT_TRUE(FForm->Panel_Progress()->isHidden());
        EXPECT_TRUE(PanelsEnabled());
    }
}

TEST_F(FilePage, AReuploadedFileShowsItsNewSizeAndLength)
{
    SKIP_WITHOUT_DECODER();
    OpenWithStoredSongs();
    const QString first = WriteWav("Gong.wav", 16000);
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return QStringList{first}; });
    Upload("MenuItem_SD_Karta_Dosya_Ekle");
    ASSERT_TRUE(StoredFiles().contains(QStringLiteral("Gong.wav:16016:2:8000")))
        << StoredFiles().join('|').toStdString();

    // The same name again, a shorter sound from another folder.
    ASSERT_TRUE(QDir(FFiles.path()).mkdir("yeni"));
    const QString again = WriteWav("yeni/Gong.wav", 8000);
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return QStringList{again}; });
    Upload("MenuItem_SD_Karta_Dosya_Ekle");

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(FState->card.value("Gong.wav").data.size(), 16 + 8000);
    EXPECT_EQ(Rows(), (QStringList{"Gong.wav", "old1.snd", "old2.snd"}));
    EXPECT_EQ(FView->Items(0)->text(2), QStringLiteral("00:00:01"));
    EXPECT_EQ(FPage->Label_FileList_Count()->text(), QStringLiteral("Toplam 3 dosya"));
    const QStringList stored = StoredFiles();
    EXPECT_EQ(stored.filter(QStringLiteral("Gong.wav")),
              QStringList{QStringLiteral("Gong.wav:8016:1:8000")})
        << stored.join('|').toStdString();
    EXPECT_EQ(FModel->FileLists.Count(), 3);
}

TEST_F(FilePage, TheSpareUploadMenuIsOpenedByNoControlAndItsWidthEntriesAreHidden)
{
    PrepareData({}, {});
    Open();
    QMenu* spare = FPage->YEDEK_PopupMenu_SD_Karta_Ekle();
    ASSERT_NE(spare, nullptr);
    // Its two commands, each with the hidden widths under it.
    QStringList items;
    for (QAction* command : spare->actions()) {
        ASSERT_NE(command->menu(), nullptr) << command->text().toStdString();
        QStringList widths;
        for (QAction* w : command->menu()->actions()) {
            EXPECT_FALSE(w->isVisible()) << w->text().toStdString();
            widths << QStringLiteral("%1=%2").arg(w->text()).arg(w->data().toInt());
        }
        items << command->text() + QStringLiteral(": ") + widths.join(QStringLiteral(", "));
    }
    EXPECT_EQ(items, (QStringList{"Cihaza Gönder:   8 bit=8, 10 bit=10",
                                  "Klasöre Kaydet:   8 bit=8, 10 bit=10"}));

    // The upload button opens the upload menu, whose entries have no widths to choose.
    ASSERT_TRUE(input::Click(FPage->Btn_Dosya_Ekle()));
    ASSERT_TRUE(WaitFor([this] { return FPage->PopupMenu_SD_Karta_Ekle()->isVisible(); }));
    EXPECT_FALSE(spare->isVisible());
    for (QAction* a : FPage->PopupMenu_SD_Karta_Ekle()->actions())
        EXPECT_EQ(a->menu(), nullptr) << a->text().toStdString();
    FPage->PopupMenu_SD_Karta_Ekle()->close();
    // Nor does a right click anywhere on the page or its list bring the spare up.
    for (QWidget* w : {static_cast<QWidget*>(FPage), FView->viewport()}) {
        ASSERT_TRUE(input::RightClick(w, QPoint(5, 5)));
        QApplication::processEvents();
        EXPECT_FALSE(spare->isVisible());
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // It is nobody's button menu.
    for (QPushButton* b : FForm->findChildren<QPushButton*>())
        EXPECT_NE(b->menu(), spare) << b->objectName().toStdString();
}

// The spare menu's width entries are the handlers' own rules: no control reaches them, so the
// entry is triggered as the menu would.
TEST_F(FilePage, TheSpareMenusWidthEntriesConvertWithTheirSampleWidth)
{
    SKIP_WITHOUT_DECODER();
    struct Case
    {
        const char* entry;
        bool toDevice;
        int bytesPerSample;
    };
    const Case cases[] = {
        {"YEDEK_MenuItem_Klasore_Dosya_Ekle_8_Bit", false, 1},
        {"YEDEK_MenuItem_Klasore_Dosya_Ekle_10_Bit", false, 2},
        {"YEDEK_MenuItem_SD_Karta_Dosya_Ekle_8_Bit", true, 1},
        {"YEDEK_MenuItem_SD_Karta_Dosya_Ekle_10_Bit", true, 2},
    };
    OpenWithStoredSongs();
    FState->diskSizeKb = 1000;
    const QString wav = WriteWav("Gong.wav");
    FPage->Dosya_Secici_Ayarla([&](QWidget*, const QString&) { return QStringList{wav}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        QTemporaryDir out(FFiles.filePath("out-XXXXXX"));
        ASSERT_TRUE(out.isValid());
        FPage->Klasor_Secici_Ayarla([&](QWidget*, const QString&) { return out.path(); });
        FState->card.remove("Gong.wav");
        auto* entry = FPage->YEDEK_PopupMenu_SD_Karta_Ekle()->findChild<QAction*>(
            QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr);
        entry->trigger();

        QByteArray converted;
        if (c.toDevice) {
            converted = FState->card.value("Gong.wav").data;
        } else {
            QFile f(out.filePath("Gong.wav"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            converted = f.readAll();
        }
        EXPECT_EQ(converted.size(), 16 + 8000 * c.bytesPerSample);
        // The header's sample-rate word, then its bytes per sample.
        EXPECT_EQ(converted.left(8).toHex(),
                  QByteArray("00001f40000000") +
                      QByteArray::number(c.bytesPerSample).rightJustified(2, '0'));
        EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
        EXPECT_TRUE(PanelsEnabled());
    }
}
