// The firmware page against the test network device on loopback, the tool's
// dialogs, the service-mode code and the desktop shortcuts, all driven by mouse
// and keys in-process. Nothing leaves this machine: searches and boot-mode
// broadcasts go to 127.0.0.1.

#include "controls/KGrid.h"
#include "controls/KvnListView.h"
#include "netdevice_sim/Firmware_Generator.h"
#include "netdevice_sim/NetDevice_Sim.h"
#include "network_tool/Script_Yolu.h"
#include "network_tool/Test_Ports.h"
#include "network_window/Form_Firmware.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "network_window/Network_Dialoglari.h"
#include "utility/Evrensel_Sabitler.h"
#include "utility/Web_Adresi.h"
#include "utility/widgets/kMesaj.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Polls Done, letting the event loop run in slices of up to 5 ms between checks, and gives up with
// false once Ms milliseconds have passed. Done is checked before the clock, so a condition that
// already holds returns true at once without processing any events.
bool Wait_For(const std::function<bool()>& Done, int Ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > Ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs Step on the next modal dialog that opens.
void On_Next_Modal(std::function<void(QWidget*)> Step)
{
    // The timer is parented to the application, not the caller, because the caller goes on to a
    // blocking call such as a dialog's exec(). On_Next_Modal must therefore be called before that
    // call, or no timer would be running while the dialog waits.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Step] {
        // Polls every 5 ms for a visible modal widget. Only a dialog that has actually appeared is
        // handed to Step.
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            // The timer is stopped and scheduled for deletion before Step runs. Step may spin the
            // event loop, for example by clicking a button that closes the dialog, and must not be
            // called a second time.
            timer->stop();
            timer->deleteLater();
            Step(w);
        }
    });
    timer->start(5);
}

// An ASSERT failure here returns from Click only, but gtest still records it and the test fails.
// Clicking an invisible widget would silently do nothing, which is why visibility is checked
// first.
void Click(QWidget* W)
{
    ASSERT_NE(W, nullptr);
    ASSERT_TRUE(W->isVisible()) << W->objectName().toStdString();
    QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center());
}

void Type_Into(QLineEdit* E, const QString& Text)
{
    ASSERT_NE(E, nullptr);
    Click(E);
    // Selecting all and deleting first clears any earlier text, so Text replaces what was there
    // instead of being appended to it.
    E->selectAll();
    QTest::keyClick(E, Qt::Key_Delete);
    QTest::keyClicks(E, Text);
}

// Builds a repeatable byte pattern, (i*31+7) & 0xFF, so a byte that lands in the wrong place shows
// up in the comparison. The first bytes are 7, 38 and 69.
QByteArray Image(int Size)
{
    QByteArray b;
    for (int i = 0; i < Size; ++i)
        b += char((i * 31 + 7) & 0xFF);
    return b;
}

QByteArray Padded(QByteArray B)
{
    // Pads with 0xFF up to the next multiple of 128. For 8232 bytes, 8232 % 128 = 40, so 88 bytes
    // are added and the result is 8320. The outer % 128 means a size that is already a multiple
    // gets nothing added rather than a whole extra 128 bytes.
    B.append(QByteArray((128 - B.size() % 128) % 128, char(0xFF)));
    return B;
}

QByteArray Firmware_File(const QList<sim::FirmwareEntry>& Entries,
                         const QByteArray& Banner = CommonClass::kFirmwareBanner,
                         quint32 Layout = 512)
{
    // The file is built by the simulator's generator, and its bytes pass through the program's own
    // Scramble_Byte. Callers change Banner or Layout to make files the page must refuse.
    return sim::Build_Newer(
        Entries, [](quint8 b) { return Evrensel_Sabitler::Scramble_Byte(b); }, Banner, Layout);
}

// Message boxes are recorded instead of shown.
class Messages
{
public:
    // Replaces the message display for as long as this object lives. Each message text is recorded
    // in List, and every box is answered with Ok, so no test blocks on a box.
    Messages()
    {
        FSaved = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& m) {
            List << m.Metin;
            return QMessageBox::Ok;
        });
    }
    // Puts back the display that was active before, so objects of this class nest in last-in,
    // first-out order.
    ~Messages() { kMesaj::Gosterici_Ayarla(FSaved); }
    QStringList List;

private:
    kMesaj::TGosterici FSaved;
};

// The tool on loopback with a test device that answers on free ports.
class Tool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Free_Port_Pair reports failure as 0. Each pair's first port belongs to the tool and the
        // port after it to the device.
        const quint16 first = Free_Port_Pair();
        const quint16 second = Free_Port_Pair();
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        Device = std::make_unique<sim::NetDeviceSim>(
            QList<quint16>{quint16(first + 1), quint16(second + 1)},
            QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(Device->Is_Listening());
        Device->Config.IP = QByteArray::fromHex("7F000001");
        // The first pair plays the bootloader's 67/68: its frames are heard
        // there only, wherever the searches left the current pair.
        Boot_Pair = {first, quint16(first + 1)};
        // The device takes its bootloader frames on the boot pair's device port, the same port as
        // the first search pair.
        Device->Boot_Port = Boot_Pair.Device;
        TNetworkSettings s = Loopback_Settings(first, second);
        s.Ack_Ms = 300;
        Arac = std::make_unique<TNetworkAraci>(nullptr, s);
        Arac->Form().Kapanis_Bekleme_Ms = 0;
        // Boot-mode broadcasts go to loopback, where the device listens, and through the boot pair
        // rather than the pair the search leaves current.
        Arac->Firmware().Broadcast_Address = QHostAddress(QHostAddress::LocalHost);
        Arac->Firmware().Boot_Ports = Boot_Pair;
        // Each command is tried twice, with a 300 ms wait for each.
        Arac->Firmware().Command_Wait_Ms = 300;
        Arac->Firmware().Command_Tries = 2;
        // The spy is made before show() because showing starts a search. The check below accepts a
        // finish signal the spy has already caught, as well as one that arrives later.
        QSignalSpy done(&Arac->Form(), &TFormNetworkMain::Arama_Bitti);
        Arac->Form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Arac->Form()));
        ASSERT_TRUE(done.count() > 0 || done.wait(30000));
    }

    void TearDown() override
    {
        // The tool is torn down first and the device after it, explicitly, before the temporary
        // directory goes.
        Arac.reset();
        Device.reset();
    }

    template <typename T> T* Find(const char* Name) const
    {
        // Looks up a descendant of the tool window by object name. It returns nullptr when nothing
        // of that type has the name.
        return Arac->Form().findChild<T*>(QString::fromLatin1(Name));
    }

    void Open_Firmware_Page()
    {
        auto* tabs = Find<QTabWidget>("PageControl1");
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->tabBar();
        // Clicks every tab whose caption contains "Firmware" at the centre of its tab. The panel
        // being visible afterwards is what proves the page is docked and shown.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).contains(QStringLiteral("Firmware")))
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_TRUE(Arac->Firmware().Panel_Form()->isVisible());
    }

    // Fills the page's address and file by typing and starts the update with
    // its button; returns when the update has ended.
    bool Update(const QString& File, QProgressBar** Bar = nullptr, int* Highest = nullptr)
    {
        TFormFirmware& fw = Arac->Firmware();
        // The address and file are typed through the real edits, so the page reads them the same
        // way it reads an operator's input.
        Type_Into(fw.Panel_Form()->findChild<QLineEdit*>(QStringLiteral("Edit_IP")),
                  QStringLiteral("127.0.0.1"));
        Type_Into(fw.Panel_Form()->findChild<QLineEdit*>(QStringLiteral("Edit_Bin_File")), File);
        auto* bar = fw.Panel_Form()->findChild<QProgressBar*>(QStringLiteral("Gosterge"));
        if (Bar)
            *Bar = bar;
        // Tracks the highest value the bar reaches. Each call adds another connection to the same
        // bar, so the lambda checks its own Highest for null.
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [Highest](int V) {
            if (Highest)
                *Highest = qMax(*Highest, V);
        });
        // The spy exists before the click because a refusal, such as a missing file, can end the
        // update before the click returns. The isEmpty check covers that case.
        QSignalSpy ended(&fw, &TFormFirmware::Guncelleme_Bitti);
        Click(fw.Panel_Form()->findChild<QPushButton*>(QStringLiteral("Btn_Start")));
        if (ended.isEmpty() && !ended.wait(60000))
            return false;
        // The first argument of Guncelleme_Bitti is the update's success flag.
        return ended.takeFirst().at(0).toBool();
    }

    QString Message_Line() const
    {
        // The page's one-line status caption, where each test reads the outcome.
        return Arac->Firmware()
            .Panel_Form()
            ->findChild<QLabel*>(QStringLiteral("Label_Mesaj"))
            ->text();
    }

    bool Main_Panel_Enabled() const
    {
        return Arac->Firmware()
            .Panel_Form()
            ->findChild<QWidget*>(QStringLiteral("Panel_Main"))
            ->isEnabled();
    }

    QString Write_File(const QByteArray& Data)
    {
        // Numbers the files f1.bin, f2.bin and so on, so the cases in one test never overwrite
        // each other. If opening fails, the path is still returned, and the page then sees a
        // missing file.
        const QString path = Dir.filePath(QStringLiteral("f%1.bin").arg(++FFiles));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(Data);
        return path;
    }

    // The bootloader frames the device heard, as "<from port>><to port>".
    QStringList Bootloader_Ports() const
    {
        QStringList r;
        // Keeps only the log lines that start with "IAP ". From each one it takes everything from
        // the third blank-separated field onwards.
        for (const QString& l : Device->Log)
            if (l.startsWith(QStringLiteral("IAP ")))
                r << l.section(QLatin1Char(' '), 2);
        return r;
    }

    // Local is the tool's port and Device is the device's port. Both are compared against the
    // frames the device logged.
    TPortPair Boot_Pair;
    QTemporaryDir Dir;
    std::unique_ptr<sim::NetDeviceSim> Device;
    std::unique_ptr<TNetworkAraci> Arac;
    // Counter behind Write_File's file names, starting at 0 so the first file is f1.bin.
    int FFiles = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Firmware page
// ---------------------------------------------------------------------------

TEST_F(Tool, FirmwareUpdateWritesTheImageAndReachesAHundredPercent)
{
    Open_Firmware_Page();
    // The image is 64 blocks of 128 bytes plus 40 bytes. The device should therefore store 8320
    // bytes, with the last block filled out by 0xFF.
    const QByteArray image = Image(64 * 128 + 40);
    // Starting at -1 means that an equality with 100 proves the bar actually moved.
    int highest = -1;
    EXPECT_TRUE(Update(Write_File(Firmware_File({{8, 7, image, 0x4000}})), nullptr, &highest))
        << Message_Line().toStdString();
    EXPECT_EQ(Device->Image, Padded(image));
    EXPECT_TRUE(Device->Finished);
    EXPECT_EQ(highest, 100);
    EXPECT_EQ(Message_Line(), QStringLiteral("Yükleme işlemi başarıyla tamamlandı."));
    EXPECT_TRUE(Main_Panel_Enabled());
    EXPECT_FALSE(Arac->Firmware()
                     .Panel_Form()
                     ->findChild<QWidget*>(QStringLiteral("Panel_Process"))
                     ->isVisible());
    // The device must have logged the boot command carrying its own address.
    EXPECT_TRUE(Device->Log.contains(QStringLiteral("Boot 7f000001")));
    // The search left its second pair current; the bootloader is talked to on
    // its own pair all the same.
    EXPECT_NE(Arac->Form().Port_Cifti().Local, Boot_Pair.Local);
    const QStringList ports = Bootloader_Ports();
    EXPECT_FALSE(ports.isEmpty());
    // Every bootloader frame must have gone from the boot pair's local port to its device port. No
    // frame may have gone through the search pair.
    EXPECT_EQ(ports.count(QStringLiteral("%1>%2").arg(Boot_Pair.Local).arg(Boot_Pair.Device)),
              ports.size())
        << ports.join(' ').toStdString();
}

TEST_F(Tool, FirmwareUpdateCancelledHalfWayEndsWithTheCancelMessage)
{
    Open_Firmware_Page();
    TFormFirmware& fw = Arac->Firmware();
    auto* bar = fw.Panel_Form()->findChild<QProgressBar*>(QStringLiteral("Gosterge"));
    bool clicked = false;
    // When the bar first reaches 20, the Stop click is queued with singleShot(0). It then runs
    // after the bar's signal has returned, as a real click would. The clicked flag keeps it to a
    // single click.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int V) {
        if (V >= 20 && !clicked) {
            clicked = true;
            QTimer::singleShot(0, [&fw] {
                QTest::mouseClick(
                    fw.Panel_Form()->findChild<QPushButton*>(QStringLiteral("Btn_Stop")),
                    Qt::LeftButton);
            });
        }
    });
    // The image is 400 blocks of 128 bytes, and the update must report failure once Stop is
    // pressed.
    EXPECT_FALSE(Update(Write_File(Firmware_File({{8, 7, Image(400 * 128), 0x4000}}))));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Message_Line(), QStringLiteral("Yükleme iptal edildi!"));
    EXPECT_FALSE(Device->Finished);
    EXPECT_TRUE(Main_Panel_Enabled());
}

TEST_F(Tool, RefusedFilesAndADeviceThatStopsEndWithAMessageAndAWorkingPage)
{
    Open_Firmware_Page();
    struct Case
    {
        const char* Name;
        QByteArray File;
        int Quit_After;
        QString Message;
    };
    // The image is 20 blocks of 128 bytes, shared by every case.
    const QByteArray image = Image(20 * 128);
    // Quit_After 0 leaves the device healthy. 5 makes it stop answering part way through. An empty
    // Message means only "some non-success caption" is checked.
    const QList<Case> cases = {
        {"wrong layout number",
         Firmware_File({{8, 7, image, 0x4000}}, CommonClass::kFirmwareBanner, 513), 0, QString()},
        {"wrong banner", Firmware_File({{8, 7, image, 0x4000}}, "BASKA BIR PAKET METNI 000"), 0,
         QString()},
        {"unknown chip", Firmware_File({{99, 7, image, 0x4000}}), 0,
         QStringLiteral("Bu cihaz için uygun güncelleme bulunamadı!")},
        {"device leaves half-way", Firmware_File({{8, 7, image, 0x4000}}), 5, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The fault and the Finished flag are reset for each case, so one case cannot leak into
        // the next.
        Device->Fault.Boot_Quit_After = c.Quit_After;
        Device->Finished = false;
        EXPECT_FALSE(Update(Write_File(c.File)));
        EXPECT_FALSE(Message_Line().isEmpty());
        EXPECT_NE(Message_Line(), QStringLiteral("Yükleme işlemi başarıyla tamamlandı."));
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(Message_Line(), c.Message);
        }
        EXPECT_FALSE(Device->Finished);
        EXPECT_TRUE(Main_Panel_Enabled());
    }
    // The page still works: the next good file goes in.
    Device->Fault.Boot_Quit_After = 0;
    // After every refusal, a good file on the same page must still go through and land padded.
    EXPECT_TRUE(Update(Write_File(Firmware_File({{8, 7, image, 0x4000}}))))
        << Message_Line().toStdString();
    EXPECT_EQ(Device->Image, Padded(image));
}

TEST_F(Tool, AMissingFileIsReportedBeforeAnythingIsSent)
{
    Open_Firmware_Page();
    // The file was never written. The update must end on the file check before any frame goes out.
    EXPECT_FALSE(Update(Dir.filePath(QStringLiteral("yok.bin"))));
    EXPECT_EQ(Message_Line(), QStringLiteral("Lütfen, geçerli bir dosya seçin!"));
    // filter matches "Boot" anywhere in a line, so this also covers bootloader frames, not only
    // the boot command.
    EXPECT_FALSE(Device->Log.filter(QStringLiteral("Boot")).size() > 0);
}

TEST_F(Tool, TheEnglishSwitchChangesTheCaptions)
{
    // Called without opening the page first: the captions change whether or not the page is
    // showing.
    Arac->Firmware().Set_Lang(true);
    EXPECT_EQ(
        Arac->Firmware().Panel_Form()->findChild<QPushButton*>(QStringLiteral("Btn_Start"))->text(),
        QStringLiteral("Send To Device"));
    EXPECT_EQ(
        Arac->Firmware().Panel_Form()->findChild<QPushButton*>(QStringLiteral("Btn_Stop"))->text(),
        QStringLiteral("Cancel"));
}

TEST_F(Tool, TheFirmwarePageDocksAgainAtEveryShowing)
{
    Open_Firmware_Page();
    // Closing the window and showing it again starts a fresh search. The test waits for that
    // search before opening the page again.
    Arac->Form().reject();
    ASSERT_TRUE(Wait_For([&] { return !Arac->Form().isVisible(); }));
    QSignalSpy done(&Arac->Form(), &TFormNetworkMain::Arama_Bitti);
    Arac->Form().show();
    ASSERT_TRUE(done.wait(30000));
    Open_Firmware_Page();
    // After the second showing, the firmware panel must again be a child of the tool's firmware
    // area.
    EXPECT_EQ(Arac->Firmware().Panel_Form()->parentWidget(), Arac->Form().Panel_Firmware());
}

// ---------------------------------------------------------------------------
// Service mode
// ---------------------------------------------------------------------------

TEST_F(Tool, TheServiceCodeTypedOnTheDeviceListUnlocksServiceMode)
{
    TKvnListView* list = Arac->Form().Board_List();
    list->setFocus();
    // The code is typed as keystrokes on the focused device list, and Return ends it.
    QTest::keyClicks(list, QStringLiteral("TN25"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(Arac->Form().Servis_Modu());
}

TEST_F(Tool, AWrongCharacterFirstMakesTheCodeUnmatchable)
{
    TKvnListView* list = Arac->Form().Board_List();
    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("XTN25"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(Arac->Form().Servis_Modu());
    // The right code, typed after a wrong start, still does not unlock service mode.
    QTest::keyClicks(list, QStringLiteral("TN25"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(Arac->Form().Servis_Modu());
    // Yazilan keeps every character typed, and Return adds nothing to it. That is how the two
    // attempts read here as one string.
    EXPECT_EQ(Arac->Yazilan(), QStringLiteral("XTN25TN25"));
}

// ---------------------------------------------------------------------------
// Shortcuts
// ---------------------------------------------------------------------------

TEST_F(Tool, TheNetworkShortcutStartsTheDesktopToolWithoutAShell)
{
    const QString bin = Dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString marker = Dir.filePath(QStringLiteral("started"));
    const QString tool = bin + QStringLiteral("/nm-connection-editor");
    {
        QFile f(tool);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The fake tool only writes its argument count to the marker file. The marker's appearance
        // proves it was started by name from PATH.
        f.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    }
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved = qgetenv("PATH");
    // PATH holds only the fake tool's directory while the click runs, and is restored straight
    // afterwards so later tests see the real one.
    qputenv("PATH", bin.toUtf8());
    Messages m;
    Click(Find<QToolButton>("Btn_Network_Settings"));
    qputenv("PATH", saved);
    // The tool is started asynchronously, so the test waits up to 10 s for the marker to appear.
    ASSERT_TRUE(Wait_For([&] { return QFile::exists(marker); }, 10000));
    EXPECT_TRUE(m.List.isEmpty());
}

TEST_F(Tool, AMissingDesktopToolGivesAMessage)
{
    const QByteArray saved = qgetenv("PATH");
    // PATH points at a directory without firewall-config. Exactly one message must then name the
    // missing program.
    qputenv("PATH", Dir.path().toUtf8());
    Messages m;
    Click(Find<QToolButton>("Btn_Firewall"));
    qputenv("PATH", saved);
    ASSERT_EQ(m.List.size(), 1);
    EXPECT_TRUE(m.List.front().contains(QStringLiteral("firewall-config")))
        << m.List.front().toStdString();
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

TEST(ScriptPath, SplitAndBuild)
{
    // Coz splits a path at "?" into the path and its named parameters, and percent-decodes their
    // values.
    const Script_Yolu::TParcalar p =
        Script_Yolu::Coz(QStringLiteral("api/kayit?ad=ali%20veli&no=5"));
    EXPECT_EQ(p.Yol, QStringLiteral("api/kayit"));
    ASSERT_EQ(p.Parametreler.size(), 2);
    EXPECT_EQ(p.Parametreler[0].Ad, QStringLiteral("ad"));
    EXPECT_EQ(p.Parametreler[0].Deger, QStringLiteral("ali veli"));
    EXPECT_EQ(p.Parametreler[1].Deger, QStringLiteral("5"));

    struct Case
    {
        QString Yol;
        QList<Script_Yolu::TParametre> Rows;
        QString Expected;
    };
    // Olustur percent-encodes "&", "=", "?", "#" and blanks in both the path and the values. Rows
    // with blank names are dropped. Each Turkish letter becomes one percent byte rather than a
    // UTF-8 pair.
    const QList<Case> cases = {
        {QStringLiteral("api/kayit"),
         {{QStringLiteral("ad"), QStringLiteral("ali veli")},
          {QStringLiteral("no"), QStringLiteral("5")}},
         QStringLiteral("api/kayit?ad=ali%20veli&no=5")},
        // A typed value cannot add a parameter or end the path.
        {QStringLiteral("a"),
         {{QStringLiteral("x"), QStringLiteral("1&y=2?#")}},
         QStringLiteral("a?x=1%26y%3D2%3F%23")},
        {QStringLiteral("a b?c"), {}, QStringLiteral("a%20b%3Fc")},
        // Rows whose name is blank are dropped.
        {QStringLiteral("a"),
         {{QStringLiteral("   "), QStringLiteral("v")}, {QString(), QString()}},
         QStringLiteral("a")},
        {QStringLiteral("a"),
         {{QStringLiteral("ş"), QStringLiteral("ğ")}},
         QStringLiteral("a?%FE=%F0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Script_Yolu::Olustur(c.Yol, c.Rows), c.Expected) << c.Expected.toStdString();
    // A 300-character path comes out cut to 255 characters.
    EXPECT_EQ(Script_Yolu::Olustur(QString(300, QLatin1Char('a')), {}).size(), 255);
}

TEST(ScriptPathDialog, ConfirmingWithoutChangesGivesThePathBackAndABlankRowIsDropped)
{
    TFormNetworkParametreIslemleri dlg;
    dlg.Yukle(QStringLiteral("api/kayit?ad=ali%20veli&no=5"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.Edit_Script_Name->text(), QStringLiteral("api/kayit"));
    // Get_Cell takes the column first: column 1 holds names and column 2 holds values, from row 1
    // down.
    EXPECT_EQ(dlg.Grid_Params->Get_Cell(1, 1), QStringLiteral("ad"));
    EXPECT_EQ(dlg.Grid_Params->Get_Cell(2, 1), QStringLiteral("ali veli"));
    EXPECT_EQ(dlg.Grid_Params->Get_Cell(2, 2), QStringLiteral("5"));
    const int rows = dlg.Grid_Params->RowCount();
    // BitBtn1 adds one blank row. On OK that row is dropped, so the returned path is unchanged.
    Click(dlg.BitBtn1);
    EXPECT_EQ(dlg.Grid_Params->RowCount(), rows + 1);
    Click(dlg.Btn_Tamam);
    // 1 is QDialog's Accepted result.
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.Script_Name(), QStringLiteral("api/kayit?ad=ali%20veli&no=5"));
}

TEST(DevicePasswordDialog, OnlyPrintableAsciiIsTakenAndAShortPasswordIsPadded)
{
    TFormDevicePassword dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClicks(dlg.Edit_Device_Password, QStringLiteral("ab c"));
    // A key event whose text is "ş" stands for typing a non-ASCII letter. It is refused just as
    // the blank in "ab c" is.
    QTest::sendKeyEvent(QTest::Click, dlg.Edit_Device_Password, Qt::Key_unknown,
                        QStringLiteral("ş"), Qt::NoModifier);
    EXPECT_EQ(dlg.Edit_Device_Password->text(), QStringLiteral("abc"));
    Click(dlg.Btn_Ok);
    EXPECT_EQ(dlg.result(), 1);
    // "abc" and five zero bytes, packed big-endian.
    EXPECT_EQ(dlg.Sifre_Sayisi(), QString::number(0x6162630000000000ULL));
}

TEST_F(Tool, TheDevicePasswordDialogSetsTheToolsKeyOnlyWhenConfirmed)
{
    // Armed before Sifre_Girisi, which blocks until the dialog closes. The password is typed and
    // then cancelled.
    On_Next_Modal([](QWidget* w) {
        auto* dlg = qobject_cast<TFormDevicePassword*>(w);
        ASSERT_NE(dlg, nullptr);
        QTest::keyClicks(dlg->Edit_Device_Password, QStringLiteral("k1"));
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    Arac->Sifre_Girisi();
    // A cancelled dialog leaves the key unset, which reads as empty or "0".
    EXPECT_TRUE(Arac->Form().Device_Password().isEmpty() ||
                Arac->Form().Device_Password() == QStringLiteral("0"));
    On_Next_Modal([](QWidget* w) {
        auto* dlg = qobject_cast<TFormDevicePassword*>(w);
        ASSERT_NE(dlg, nullptr);
        QTest::keyClicks(dlg->Edit_Device_Password, QStringLiteral("k1"));
        QTest::mouseClick(dlg->Btn_Ok, Qt::LeftButton);
    });
    Arac->Sifre_Girisi();
    // "k1" packed big-endian with six zero bytes becomes the tool's key once confirmed.
    EXPECT_EQ(Arac->Form().Device_Password(), QString::number(0x6B31000000000000ULL));
}

TEST_F(Tool, TheAboutWindowNamesTheSystemAndItsMemory)
{
    // Checks the labels while the modal window is open, then closes it with its OK button so
    // Hakkinda returns.
    On_Next_Modal([](QWidget* w) {
        auto* dlg = qobject_cast<TFormNetworkHakkinda*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->Label_Sistem_Adi->text().isEmpty());
        EXPECT_TRUE(
            dlg->Label_Hafiza_Kapasitesi->text().startsWith(QStringLiteral("Bellek kapasitesi ")));
        EXPECT_TRUE(dlg->Label_Hafiza_Boslugu->text().endsWith(QStringLiteral("  KB")));
        QTest::mouseClick(dlg->Btn_OK, Qt::LeftButton);
    });
    Arac->Hakkinda();
}

TEST(AboutWindow, AClickOnTheAddressWithoutABrowserShowsTheAddressToType)
{
    // The address opener is swapped for one that always fails, as when no browser is installed.
    const auto saved =
        kSistem::Adres_Acici_Ayarla([](const QUrl&) { return false; }); // no browser here
    Messages shown;
    TFormNetworkHakkinda dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* address = dlg.findChild<QLabel*>(QStringLiteral("WebLabel"));
    ASSERT_NE(address, nullptr);
    Click(address);
    kSistem::Adres_Acici_Ayarla(saved);

    // Exactly one message must appear. It begins with the failure text and ends with the address,
    // so the operator can type it.
    ASSERT_EQ(shown.List.size(), 1);
    EXPECT_TRUE(shown.List[0].startsWith(QStringLiteral("Web sayfası açılamadı")))
        << shown.List[0].toStdString();
    EXPECT_TRUE(shown.List[0].endsWith(Web_Adresi())) << shown.List[0].toStdString();
}

// The memory figures are written as the main program writes its own: two decimals and the
// separators of the program's locale, so a Turkish one shows "1.234.567,50".
TEST(AboutWindow, TheMemoryFiguresHaveTwoDecimalsAndTheLocalesSeparators)
{
    const QLocale saved;
    // The scope guard restores the default locale on every exit from this test, a failed ASSERT
    // included.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });
    TFormNetworkHakkinda dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Matches, for example, "Bellek kapasitesi 1.234.567,50  KB": dots as thousands separators, a
    // comma and two decimals, then two blanks before KB.
    const QRegularExpression turkish(
        QStringLiteral("^(Bellek kapasitesi|Boş bellek) \\d{1,3}(\\.\\d{3})*,\\d{2}  KB$"));
    EXPECT_TRUE(turkish.match(dlg.Label_Hafiza_Kapasitesi->text()).hasMatch())
        << dlg.Label_Hafiza_Kapasitesi->text().toStdString();
    EXPECT_TRUE(turkish.match(dlg.Label_Hafiza_Boslugu->text()).hasMatch())
        << dlg.Label_Hafiza_Boslugu->text().toStdString();
}

TEST_F(Tool, TheFirmwareFileDialogOpensOverTheToolsWindow)
{
    Open_Firmware_Page();
    QWidget& window = Arac->Form();
    const QRect screen = window.screen()->availableGeometry();
    // Puts the window's frame flush against the bottom-right corner of the available screen.
    // Centring the dialog on it would then run off the screen, so the clamping below is exercised.
    window.move(screen.right() - window.frameGeometry().width() + 1,
                screen.bottom() - window.frameGeometry().height() + 1);
    QWidget* owner = nullptr;
    QRect opened;
    bool seen = false;
    On_Next_Modal([&](QWidget* w) {
        seen = true;
        owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        opened = w->frameGeometry();
        // Escape closes the file dialog without choosing a file.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    Click(Arac->Firmware().Panel_Form()->findChild<QPushButton*>(QStringLiteral("Btn_Dosya_Sec")));
    // The test waits until the dialog has been seen and no modal widget is left.
    ASSERT_TRUE(Wait_For([&] { return seen && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(owner, &window);
    // Centred on the window, as far as the screen lets it.
    QPoint expected = window.frameGeometry().center() - QPoint(opened.width(), opened.height()) / 2;
    expected.setX(qBound(screen.left(), expected.x(), screen.right() - opened.width() + 1));
    expected.setY(qBound(screen.top(), expected.y(), screen.bottom() - opened.height() + 1));
    EXPECT_LE((opened.topLeft() - expected).manhattanLength(), 4)
        << opened.x() << "," << opened.y() << " vs " << expected.x() << "," << expected.y();
}
