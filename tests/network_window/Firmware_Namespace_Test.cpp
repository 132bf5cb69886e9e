// The firmware page and the device list's pictures on the real ports, between
// two network namespaces the test makes: the test network device program runs
// in one, the tool's window in-process (offscreen) in the other, driven by
// mouse and keys. The outer tests read what the device heard.

#include "controls/KvnListView.h"
#include "netdevice_sim/Firmware_Generator.h"
#include "network_tool/Network_Device.h"
#include "network_window/Form_Firmware.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "support/ChildRun.h"
#include "support/InnerTest.h"
#include "support/Input.h"
#include "support/NetNamespaces.h"
#include "support/SkipOrFail.h"
#include "utility/Evrensel_Sabitler.h"
#include "utility/widgets/kMesaj.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The device in boot mode reports chip 1768 (type 8) and board 7.
QByteArray Image()
{
    // Builds 21 × 128 + 40 = 2728 bytes, 21 whole 128-byte blocks plus 40 bytes, so the last block
    // is partial and the padding checked in the first outer test is actually exercised.
    QByteArray b;
    for (int i = 0; i < 21 * 128 + 40; ++i)
        b += char((i * 29 + 3) & 0xFF);
    return b;
}

// Wraps Image() as the one entry for chip type 8 and board 7, the pair the boot-mode device
// reports, and hands Build_Newer Scramble_Byte as its byte function.
QByteArray Firmware_File()
{
    return sim::Build_Newer(
        {{8, 7, Image(), 0x4000}}, [](quint8 b) { return Evrensel_Sabitler::Scramble_Byte(b); },
        CommonClass::kFirmwareBanner);
}

// A device whose bootloader hears frames on port 68 only.
const QString kBootDevice =
    QStringLiteral("tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002,name=Koridor,bootport=68");

// What the wrappers below run inside the namespaces.
const QString kUpdateAfterAFullSearch =
    WrappedInnerTests("FirmwareInner.UpdateAfterAFullSearch",
                      {"FirmwareNamespace.AnUpdateAfterAFullSearchTalksToTheBootloaderFrom67To68"});
// Each wrapper pairs an inner FirmwareInner test with the outer FirmwareNamespace test that runs
// it.
const QString kWithoutPort67 =
    WrappedInnerTests("FirmwareInner.WithoutPort67",
                      {"FirmwareNamespace.WithoutTheRightToPort67TheUpdateSaysSoAndSendsNothing"});
const QString kConnectionPictures =
    WrappedInnerTests("FirmwareInner.ConnectionPictures",
                      {"FirmwareNamespace.TheListDrawsTheConnectionEachDeviceReports"});
const QString kPageFollowsTheShownDevice =
    WrappedInnerTests("FirmwareInner.PageFollowsTheShownDevice",
                      {"FirmwareNamespace."
                       "TheFirmwarePageFollowsTheAddressAPasteOrTheConfigureCommandGives"});

// Runs the inner tests matching Filter in the tool's namespace; As_Nobody
// drops root first, so the privileged port 67 cannot be opened.
void Run_Inner(TNetNamespaces& Ns, const QString& Filter, bool As_Nobody = false)
{
    // By default the child is this same test binary, started with the arguments TInnerRun builds
    // for Filter.
    QString program = QCoreApplication::applicationFilePath();
    const TInnerRun Run;
    QStringList args = Run.Arguments(Filter);
    QList<QPair<QString, QString>> env;
    if (As_Nobody) {
        // The command becomes: setpriv --reuid=65534 --regid=65534 --clear-groups, then this
        // binary and its own arguments. The program path must be prepended before the setpriv
        // options are put in front.
        args.prepend(program);
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups")} +
               args;
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        ASSERT_FALSE(program.isEmpty()) << "setpriv (util-linux) is needed to drop root";
        // Root's own folders are not the child's to use.
        env << qMakePair(QStringLiteral("HOME"), QStringLiteral("/tmp"))
            << qMakePair(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"))
            << qMakePair(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    }
    QString log;
    // Exit code and output come back separately, and Passed judges both of them.
    const int code = Ns.Run_In_Tool_NS(program, args, env, &log);
    EXPECT_TRUE(Run.Passed(code, log));
}

} // namespace

// ---------------------------------------------------------------------------
// Outside: namespaces, device and what it heard
// ---------------------------------------------------------------------------

class FirmwareNamespace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A non-empty Skip means the namespaces could not be made, and the test skips or fails
        // through TUNESTRA_SKIP_OR_FAIL instead of running.
        Ns = std::make_unique<TNetNamespaces>();
        if (!Ns->Skip.isEmpty())
            TUNESTRA_SKIP_OR_FAIL(Ns->Skip);
    }

    // Starts the test device program with these devices.
    ::testing::AssertionResult Start(const QStringList& Devices)
    {
        // On failure, the device program's own error text goes into the assertion message.
        if (Ns->Start_Devices(Devices))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Ns->Device_Error.toStdString();
    }

    std::unique_ptr<TNetNamespaces> Ns;
};

TEST_F(FirmwareNamespace, AnUpdateAfterAFullSearchTalksToTheBootloaderFrom67To68)
{
    // Only the bootloader device is present, so the full search can find just this one.
    ASSERT_TRUE(Start({kBootDevice}));
    Run_Inner(*Ns, kUpdateAfterAFullSearch);
    const QStringList device = Ns->Device_Log(QStringLiteral("FINISHED"));
    const QString all = device.join('\n');
    // Switched into boot mode on the search's pair, then every frame of the
    // update between the bootloader's ports.
    EXPECT_TRUE(device.contains(QStringLiteral("Boot 0ac80002"))) << all.toStdString();
    // Every frame the device heard between the bootloader ports is checked. An empty set would
    // make the per-frame loop pass vacuously, hence the assertion.
    const QStringList frames = device.filter(QRegularExpression(QStringLiteral("^IAP ")));
    ASSERT_FALSE(frames.isEmpty()) << all.toStdString();
    for (const QString& f : frames)
        EXPECT_TRUE(f.endsWith(QStringLiteral(" 67>68"))) << f.toStdString();
    QByteArray padded = Image();
    // Pads with 0xFF to whole 128-byte blocks. For 2728 bytes, 2728 % 128 = 40, so 88 bytes are
    // added and the total is 2816 = 22 × 128. The outer % 128 keeps an already aligned image from
    // gaining a full extra block.
    padded.append(QByteArray((128 - padded.size() % 128) % 128, char(0xFF)));
    EXPECT_TRUE(device.contains(
        QStringLiteral("FINISHED ") +
        QString::fromLatin1(QCryptographicHash::hash(padded, QCryptographicHash::Sha1).toHex())))
        << all.toStdString();
}

TEST_F(FirmwareNamespace, WithoutTheRightToPort67TheUpdateSaysSoAndSendsNothing)
{
    ASSERT_TRUE(Start({kBootDevice}));
    // Passing true runs the inner half without root, so opening port 67 fails.
    Run_Inner(*Ns, kWithoutPort67, true);
    const QStringList device = Ns->Device_Log();
    // Found through 5000/5001, but never switched into its bootloader.
    EXPECT_TRUE(device.contains(QStringLiteral("GetConf"))) << device.join('\n').toStdString();
    // No line may start with "Boot " or "IAP ", so the device neither entered its bootloader nor
    // received any frame.
    for (const QString& l : device) {
        EXPECT_FALSE(l.startsWith(QStringLiteral("Boot "))) << l.toStdString();
        EXPECT_FALSE(l.startsWith(QStringLiteral("IAP "))) << l.toStdString();
    }
}

TEST_F(FirmwareNamespace, TheListDrawsTheConnectionEachDeviceReports)
{
    ASSERT_TRUE(Start({
        "tag=<GetC801>,len=500,mac=001071000001,ip=0AC80002,conn=1",
        "tag=<GetC801>,len=500,mac=001071000002,ip=0AC80003,conn=2",
        "kind=fifo,mac=001071000003,ip=0AC80004,conn=1",
        "kind=fifo,mac=001071000004,ip=0AC80005,conn=2",
        "tag=<GetC201>,len=69,mac=001071000005,ip=0AC80006",
    }));
    Run_Inner(*Ns, kConnectionPictures);
}

TEST_F(FirmwareNamespace, TheFirmwarePageFollowsTheAddressAPasteOrTheConfigureCommandGives)
{
    ASSERT_TRUE(Start({
        "tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002,name=Koridor,model=17",
        "tag=<GetC601>,len=424,mac=001071000002,ip=0AC80003,name=Salon,model=2",
    }));
    Run_Inner(*Ns, kPageFollowsTheShownDevice);
}

// ---------------------------------------------------------------------------
// Inside the tool's namespace: inner halves, run only by the tests above
// ---------------------------------------------------------------------------

class FirmwareInner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every message is collected instead of shown and answered Ok, so no modal box blocks the
        // offscreen run. The previous shower is kept so TearDown can restore it.
        FSaved = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& m) {
            FMessages << m.Metin;
            return QMessageBox::Ok;
        });
        FArac = std::make_unique<TNetworkAraci>();
        FArac->Form().Kapanis_Bekleme_Ms = 0;
        // The spy exists before show() so a search that finishes during showing is still counted.
        // That is why the check below looks at count() before waiting.
        QSignalSpy done(&FArac->Form(), &TFormNetworkMain::Arama_Bitti);
        FArac->Form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FArac->Form()));
        // Every showing starts a full search of its own.
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
    }

    void TearDown() override
    {
        // The tool is destroyed before the shower is restored, so any message raised during
        // teardown still lands in FMessages.
        FArac.reset();
        kMesaj::Gosterici_Ayarla(FSaved);
    }

    template <typename T> T* Page(const char* Name) const
    {
        // Looks up a child by object name inside the firmware panel; the result is nullptr when no
        // such child exists.
        return FArac->Firmware().Panel_Form()->findChild<T*>(QString::fromLatin1(Name));
    }

    // Opens the "Firmware" tab, types the address and a firmware file and
    // presses "Cihaza Gönder"; true when the update succeeded.
    bool Update()
    {
        // Clicks every tab whose text starts with "Firmware". If there is none, nothing is clicked
        // and the lookups below run against the page as it is.
        auto* tabs = FArac->Form().findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i).startsWith(QStringLiteral("Firmware"))) {
                EXPECT_TRUE(input::Click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center()));
            }
        }
        // The file lives in FDir, which is removed with the fixture.
        const QString file = FDir.filePath(QStringLiteral("guncelleme.binfirmware"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Firmware_File());
        f.close();
        EXPECT_TRUE(input::TypeInto(Page<QLineEdit>("Edit_IP"), QStringLiteral("10.200.0.2")));
        EXPECT_TRUE(input::TypeInto(Page<QLineEdit>("Edit_Bin_File"), file));
        // The spy is created before the click so a Guncelleme_Bitti emitted at once is not lost.
        // Waiting is skipped when it already fired, and the limit is 120 s.
        QSignalSpy ended(&FArac->Firmware(), &TFormFirmware::Guncelleme_Bitti);
        EXPECT_TRUE(input::Click(Page<QPushButton>("Btn_Start")));
        if (ended.isEmpty() && !ended.wait(120000)) {
            ADD_FAILURE() << "the update did not end";
            return false;
        }
        // At least one emission is guaranteed by the check above. Its first argument is the
        // success flag.
        return ended.takeFirst().at(0).toBool();
    }

    QString Message_Line() const { return Page<QLabel>("Label_Mesaj")->text(); }

    std::unique_ptr<TNetworkAraci> FArac;
    QStringList FMessages;
    QTemporaryDir FDir;
    kMesaj::TGosterici FSaved;
};

TUNESTRA_INNER_TEST_F(FirmwareInner, UpdateAfterAFullSearch)
{
    // Exactly the one boot-mode device was found.
    ASSERT_EQ(FArac->Form().Board_List()->Count(), 1);
    // The full search ends on its second pair.
    ASSERT_EQ(FArac->Form().Port_Cifti().Local, 5000);
    // On failure, the page's message line explains why.
    EXPECT_TRUE(Update()) << Message_Line().toStdString();
    EXPECT_EQ(Message_Line(), QStringLiteral("Yükleme işlemi başarıyla tamamlandı."));
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();
}

TUNESTRA_INNER_TEST_F(FirmwareInner, WithoutPort67)
{
    // The search said once that it could not open port 67 and found the
    // device on the other pair.
    ASSERT_EQ(FMessages.size(), 1) << FMessages.join('\n').toStdString();
    EXPECT_TRUE(FMessages.front().contains(QStringLiteral("UDP port 67 açılamadı")));
    ASSERT_EQ(FArac->Form().Board_List()->Count(), 1);
    // Cleared so the check after Update sees only messages raised by the update itself.
    FMessages.clear();

    EXPECT_FALSE(Update());
    // The reason must appear exactly once, not repeated by each layer that reports the failure.
    EXPECT_EQ(Message_Line().count(QStringLiteral("UDP port 67 açılamadı")), 1)
        << Message_Line().toStdString();
    EXPECT_TRUE(Message_Line().contains(QStringLiteral("cap_net_bind_service")));
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();
    // After a failed update the main panel and the device list are usable again, and the progress
    // panel is hidden.
    EXPECT_TRUE(Page<QWidget>("Panel_Main")->isEnabled());
    EXPECT_FALSE(Page<QWidget>("Panel_Process")->isVisible());
    EXPECT_TRUE(FArac->Form().Board_List()->isEnabled());
}

TUNESTRA_INNER_TEST_F(FirmwareInner, ConnectionPictures)
{
    // A missing legend records a failure and yields a null QImage instead of dereferencing
    // nullptr.
    const auto legend = [this](const char* Name) {
        auto* l = FArac->Form().findChild<QLabel*>(QString::fromLatin1(Name));
        EXPECT_NE(l, nullptr) << Name;
        return l ? l->pixmap().toImage() : QImage();
    };
    const QImage connected = legend("Image_Baglanmis");
    const QImage not_connected = legend("Image_Baglanti_Yok");
    // The two legends must differ, otherwise the equality checks below could not tell the pictures
    // apart.
    ASSERT_NE(connected, not_connected);
    // An empty ring: the row shows through its middle.
    EXPECT_EQ(not_connected.pixelColor(not_connected.rect().center()).alpha(), 0);
    struct Row
    {
        QString Ip;
        const QImage* Picture; // nullptr: neither picture
    };
    const Row rows[] = {
        {"10.200.0.2", &connected},     {"10.200.0.3", &not_connected}, {"10.200.0.4", &connected},
        {"10.200.0.5", &not_connected}, {"10.200.0.6", nullptr},
    };
    TKvnListView* list = FArac->Form().Board_List();
    ASSERT_EQ(list->Count(), int(std::size(rows)));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Ip.toStdString());
        QTreeWidgetItem* item = nullptr;
        // Takes the last row whose first column equals the address; the list order is not assumed.
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->text(0) == r.Ip)
                item = list->Items(i);
        ASSERT_NE(item, nullptr);
        // Rendered at the legend's size so the pixel comparison is between images of equal
        // dimensions.
        const QImage shown = item->icon(0).pixmap(connected.size()).toImage();
        if (r.Picture) {
            EXPECT_EQ(shown, *r.Picture);
        } else {
            EXPECT_NE(shown, connected);
            EXPECT_NE(shown, not_connected);
        }
    }
}

TUNESTRA_INNER_TEST_F(FirmwareInner, PageFollowsTheShownDevice)
{
    TFormNetworkMain& w = FArac->Form();
    TKvnListView* list = w.Board_List();
    // Yields a failure naming the address when no row shows it; otherwise yields the click's own
    // result.
    auto click_row = [list](const QString& Ip) {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->text(0) == Ip)
                return input::ClickRow(list, i);
        return ::testing::AssertionFailure() << "no row " << Ip.toStdString();
    };
    // Opens "Dosya", then "Cihaz Ayarları", then picks "Cihazı Yapılandır" from
    // Menu_Cihaz_Ayarlari, stopping at the first step that fails.
    auto configure = [&w]() -> ::testing::AssertionResult {
        auto* bar = w.findChild<QMenuBar*>();
        QAction* dosya = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("Dosya"))
                dosya = a;
        if (auto r = input::Click(bar, bar->actionGeometry(dosya).center()); !r)
            return r;
        if (auto r = input::ClickMenuEntry(dosya->menu(), QStringLiteral("Cihaz Ayarları")); !r)
            return r;
        return input::ClickMenuEntry(w.findChild<QMenu*>(QStringLiteral("Menu_Cihaz_Ayarlari")),
                                     QStringLiteral("Cihazı Yapılandır"));
    };
    struct Case
    {
        const char* Name;
        std::function<void()> Change;
        QString Address; // what the shown device's record holds afterwards
    };
    const QList<Case> cases = {
        {"paste",
         [&] {
             ASSERT_TRUE(click_row(QStringLiteral("10.200.0.3")));
             ASSERT_TRUE(input::Key(Qt::Key_C, Qt::ControlModifier));
             ASSERT_TRUE(click_row(QStringLiteral("10.200.0.2")));
             ASSERT_TRUE(input::Key(Qt::Key_V, Qt::ControlModifier));
         },
         QStringLiteral("10.200.0.3")},
        {"configure",
         [&] {
             ASSERT_TRUE(click_row(QStringLiteral("10.200.0.2")));
             ASSERT_TRUE(configure());
         },
         QStringLiteral("192.168.1.14")},
    };
    auto* edit_ip = Page<QLineEdit>("Edit_IP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from what the devices report.
        QSignalSpy done(&w, &TFormNetworkMain::Arama_Bitti);
        ASSERT_TRUE(input::Click(w.findChild<QToolButton*>(QStringLiteral("Btn_Ara_Adaptor"))));
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
        // Both simulated devices must be listed before the case changes anything.
        ASSERT_EQ(list->Count(), 2);
        c.Change();
        EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('\n').toStdString();
        // Checks both the shown device's record and the page's address field, so the page is
        // proven to follow the record and not just an edit.
        const TDeviceInfo* d = w.Secili_Cihaz();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(Bytes_To_IP_Str(d->Device_IP).toStdString(), c.Address.toStdString());
        EXPECT_EQ(edit_ip->text().toStdString(), c.Address.toStdString());
    }
}
