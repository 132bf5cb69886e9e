// The network tool's window against the test network device on the real ports,
// between two network namespaces the test makes: the device program runs in
// one, and the window runs in-process (offscreen) in the other, driven by
// mouse and keys. The outer tests set up the namespaces and read what the
// devices got; the inner tests run inside the tool's namespace.

#include "controls/KGrid.h"
#include "controls/KvnListView.h"
#include "controls/Number_Edit.h"
#include "netdevice_sim/Sim_Records.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "network_window/Ping_Sayfasi.h"
#include "support/ChildRun.h"
#include "support/InnerTest.h"
#include "support/Input.h"
#include "support/NetNamespaces.h"
#include "support/SkipOrFail.h"
#include "support/TempHome.h"
#include "utility/kZaman.h"
#include "utility/widgets/kMesaj.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The devices of the namespace: one of each reply kind, a panel device, and
// three that answer a write wrongly.
const QStringList kDevices = {
    "tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002,name=Koridor,model=17",
    "tag=<GetC601>,len=424,mac=001071000002,ip=0AC80003,name=Salon,model=2",
    "tag=<GetC201>,len=69,mac=001071000003,ip=0AC80004,model=3",
    "kind=fifo,mac=001071000004,ip=0AC80005,name=Kapi,model=150",
    "tag=<GetC801>,len=500,panel=1,mac=001071000005,ip=0AC80006,name=Pano,model=13",
    "tag=<GetC801>,len=500,mac=001071000006,ip=0AC80007,fault=no-ack",
    "tag=<GetC801>,len=500,mac=001071000007,ip=0AC80008,fault=ack-other-mac",
    "tag=<GetC801>,len=500,mac=001071000008,ip=0AC80009,fault=ack-without-ok",
};

// What the wrappers below run inside the namespaces.
const QString kWindowInner = WrappedInnerTests(
    "WindowInner*", {"NetworkWindow.SearchPagesWritesCommandsAndPingInTheNamespaces"});
const QString kEmptyInner =
    WrappedInnerTests("EmptyInner.*", {"NetworkWindow.NoDeviceInTheNamespaces"});
const QString kOzelInner =
    WrappedInnerTests("OzelInner.*", {"NetworkWindow.ConfigureModeSearchInTheNamespaces"});
const QString kOzelSilentInner = WrappedInnerTests(
    "OzelSilentInner.*", {"NetworkWindow.ConfigureModeSearchThatFindsNothingAgainInTheNamespaces"});
const QString kBusyInner = WrappedInnerTests(
    "BusyInner.*",
    {"NetworkWindow.CommandsKeepTheWindowAndTheirDeviceThroughTheirWaitsInTheNamespaces"});
const QString kPagesInner = WrappedInnerTests(
    "PagesInner*", {"NetworkWindow.WhatTheOperatorDidNotTouchGoesBackAsItWasRead"});

// Runs the inner tests matching Filter in the tool's namespace and expects Expected of them to
// pass; Log gets what they printed.
::testing::AssertionResult Run_Inner(TNetNamespaces& Ns, const QString& Filter, int Expected,
                                     QString* Log)
{
    const TInnerRun Run;
    const int Code =
        Ns.Run_In_Tool_NS(QCoreApplication::applicationFilePath(), Run.Arguments(Filter), {}, Log);
    return Run.Passed(Code, *Log, Expected);
}

} // namespace

// ---------------------------------------------------------------------------
// Outside: namespaces, device and what it got
// ---------------------------------------------------------------------------

TEST(NetworkWindow, SearchPagesWritesCommandsAndPingInTheNamespaces)
{
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    ASSERT_TRUE(ns.Start_Devices(kDevices)) << ns.Device_Error.toStdString();
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kWindowInner, 13, &log));
    const QStringList device = ns.Device_Log();
    // What the device got, without the long write records.
    QStringList brief;
    for (const QString& l : device)
        brief << l.left(80);
    const QString all = brief.join('\n');

    // The configure command: production defaults, 9600 baud on the panel
    // device and 230400 on the other, each with a new MAC of ours.
    struct Configured
    {
        QString Prefix;
        quint32 Baud;
    };
    // (Every device logs every write it hears; the first device's lines carry
    // no prefix.)
    for (const Configured& c : {Configured{QStringLiteral("SetConf 001071000005"), 9600u},
                                Configured{QStringLiteral("SetConf 001071a1b2c3"), 230400u}}) {
        QStringList writes;
        for (const QString& l : device)
            if (l.startsWith(c.Prefix))
                writes << l.mid(8);
        ASSERT_FALSE(writes.isEmpty()) << c.Prefix.toStdString() << "\n" << all.toStdString();
        const sim::ConverterWrite w =
            sim::Parse_Converter_Write(QByteArray::fromHex(writes.last().toLatin1()), 0);
        EXPECT_EQ(w.Baudrate, c.Baud) << c.Prefix.toStdString();
        EXPECT_EQ(w.IP, QByteArray::fromHex("C0A8010E"));
        EXPECT_EQ(w.MAC.left(3), QByteArray::fromHex("002017"));
        EXPECT_EQ(w.Listen_Port, 5000);
    }

    // "IP Değiştir" with "10.0.5": three messages with the bytes 10, 0, 5, 0.
    EXPECT_EQ(device.count(QStringLiteral("SetIP 0a000500")), 3) << all.toStdString();
    // The clock: three messages whose weekday is that of their own date.
    const QStringList clock = device.filter(QRegularExpression(QStringLiteral("^Zaman ")));
    ASSERT_GE(clock.size(), 3) << all.toStdString();
    for (const QString& l : clock) {
        const QStringList d = l.mid(6).section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
        ASSERT_EQ(d.size(), 4) << l.toStdString();
        const QDate date(d[0].toInt(), d[1].toInt(), d[2].toInt());
        const int expected = date.dayOfWeek() == 7 ? 0 : date.dayOfWeek() + 1;
        EXPECT_EQ(d[3].toInt(), expected) << l.toStdString();
    }
    // Reset of every device, and of the selected one (its MAC twice).
    EXPECT_EQ(device.count(QStringLiteral("ResetAll ")), 1) << all.toStdString();
    EXPECT_EQ(device.count(QStringLiteral("d2 ResetAll 001071000003")), 2) << all.toStdString();
    EXPECT_EQ(device.count(QStringLiteral("d2 Yeniden 001071000003")), 1) << all.toStdString();
}

TEST(NetworkWindow, NoDeviceInTheNamespaces)
{
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kEmptyInner, 1, &log));
}

TEST(NetworkWindow, ConfigureModeSearchInTheNamespaces)
{
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    ASSERT_TRUE(ns.Start_Devices({"tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002",
                                  "tag=<GetC801>,len=500,mac=0020170000AA,ip=0AC80003"}))
        << ns.Device_Error.toStdString();
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kOzelInner, 1, &log));
    // One write, to the device that was not ours yet, in plain tags.
    QStringList writes;
    for (const QString& l : ns.Device_Log())
        if (l.startsWith(QStringLiteral("SetConf ")))
            writes << l.mid(8);
    ASSERT_EQ(writes.size(), 1);
    const sim::ConverterWrite w =
        sim::Parse_Converter_Write(QByteArray::fromHex(writes[0].toLatin1()), 0);
    EXPECT_EQ(w.MAC_Id, QByteArray::fromHex("001071A1B2C3"));
    EXPECT_EQ(w.MAC.left(3), QByteArray::fromHex("002017"));
}

TEST(NetworkWindow, ConfigureModeSearchThatFindsNothingAgainInTheNamespaces)
{
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    // The device takes the configure-mode write and then falls silent.
    ASSERT_TRUE(ns.Start_Devices({"tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002,"
                                  "name=Koridor,fault=silent-after-write"}))
        << ns.Device_Error.toStdString();
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kOzelSilentInner, 1, &log));
    EXPECT_EQ(ns.Device_Log().filter(QRegularExpression(QStringLiteral("^SetConf "))).size(), 1);
}

TEST(NetworkWindow, CommandsKeepTheWindowAndTheirDeviceThroughTheirWaitsInTheNamespaces)
{
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    ASSERT_TRUE(ns.Start_Devices({"tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002,name=Bir",
                                  "tag=<GetC801>,len=500,mac=001071000002,ip=0AC80003,name=Iki"}))
        << ns.Device_Error.toStdString();
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kBusyInner, 2, &log));
    EXPECT_FALSE(log.contains(QStringLiteral("[  FAILED  ]"))) << log.toStdString();
    // Every device logs what it hears; the first device's lines carry no
    // prefix. Only the second device was ever written to, once by each
    // command that ran to its end.
    QStringList writes, factory;
    for (const QString& l : ns.Device_Log()) {
        if (l.startsWith(QStringLiteral("SetConf ")))
            writes << l.mid(8);
        if (l.startsWith(QStringLiteral("Yeniden ")) || l.startsWith(QStringLiteral("ResetAll ")))
            factory << l;
    }
    EXPECT_EQ(factory, QStringList{QStringLiteral("Yeniden 001071000002")});
    ASSERT_EQ(writes.size(), 2);
    const sim::ConverterWrite port =
        sim::Parse_Converter_Write(QByteArray::fromHex(writes[0].toLatin1()), 0);
    EXPECT_EQ(port.MAC_Id, QByteArray::fromHex("001071000002"));
    EXPECT_EQ(port.Listen_Port, 6001);
    const sim::ConverterWrite configured =
        sim::Parse_Converter_Write(QByteArray::fromHex(writes[1].toLatin1()), 0);
    EXPECT_EQ(configured.MAC_Id, QByteArray::fromHex("001071000002"));
    EXPECT_EQ(configured.MAC.left(3), QByteArray::fromHex("002017"));
    EXPECT_EQ(configured.IP, QByteArray::fromHex("C0A8010E"));
}

// ---------------------------------------------------------------------------
// Inside the tool's namespace: inner halves, run only by the tests above
// ---------------------------------------------------------------------------

class WindowInner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& m) {
            FMessages << m;
            return FAnswer;
        });
        TNetworkSettings s;
        s.Configure_Settle_Ms = 300;
        if (Through_The_Tool()) {
            FArac = std::make_unique<TNetworkAraci>(nullptr, s);
            W = &FArac->Form();
        } else {
            FForm = std::make_unique<TFormNetworkMain>(nullptr, s);
            W = FForm.get();
        }
        W->Kapanis_Bekleme_Ms = 0;
        Before_Show();
        QSignalSpy done(W, &TFormNetworkMain::Arama_Bitti);
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W));
        // Every showing starts a search of its own.
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
    }
    virtual void Before_Show() {}
    // The window as the program opens it, with the service-code entry and the
    // dialogs of the tool around it.
    virtual bool Through_The_Tool() const { return false; }

    void TearDown() override
    {
        FModal_Adimlari.reset();
        W = nullptr;
        FArac.reset();
        FForm.reset();
        kMesaj::Gosterici_Ayarla(FSaved);
    }

    template <typename T> T* Find(const QString& Name) const
    {
        T* c = W->findChild<T*>(Name);
        EXPECT_NE(c, nullptr) << Name.toStdString();
        return c;
    }

    int Row_Of(const QString& Ip) const
    {
        for (int i = 0; i < W->Board_List()->Count(); ++i)
            if (W->Board_List()->Items(i)->text(0) == Ip)
                return i;
        return -1;
    }

    // Clicks the row of the device with this address.
    void Click_Row(const QString& Ip)
    {
        const int row = Row_Of(Ip);
        ASSERT_GE(row, 0) << Ip.toStdString();
        TKvnListView* list = W->Board_List();
        list->scrollToItem(list->Items(row));
        const QRect r = list->visualItemRect(list->Items(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(list->ItemIndex(), row);
    }

    void Type_Into(QWidget* E, const QString& Text)
    {
        QTest::mouseClick(E, Qt::LeftButton);
        QTest::keyClick(E, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(E, Text);
    }

    void Click(const QString& Button)
    {
        QTest::mouseClick(Find<QToolButton>(Button), Qt::LeftButton);
    }

    TDeviceInfo* Device(const QString& Ip) const
    {
        const int row = Row_Of(Ip);
        return row < 0 ? nullptr
                       : W->Komutlar().Devices().Liste(
                             W->Board_List()->Items(row)->data(1, Qt::UserRole + 1).toInt());
    }

    QStringList Texts() const
    {
        QStringList r;
        for (const kMesaj::TMesaj& m : FMessages)
            r << m.Metin;
        return r;
    }

    // Opens "Dosya" and its submenu "Cihaz Ayarları" with clicks on the menu
    // bar and on the menu, as the operator does; nullptr when either fails.
    QMenu* Cihaz_Ayarlari_Menusu()
    {
        QMenuBar* bar = W->findChild<QMenuBar*>();
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return nullptr;
        for (QAction* top : bar->actions()) {
            if (top->text() != QStringLiteral("Dosya") || !top->menu())
                continue;
            EXPECT_TRUE(input::Click(bar, bar->actionGeometry(top).center()));
            QMenu* dosya = top->menu();
            for (QAction* a : dosya->actions()) {
                if (!a->menu() || a->text() != QStringLiteral("Cihaz Ayarları"))
                    continue;
                EXPECT_TRUE(input::ClickMenuEntry(dosya, a->text()));
                EXPECT_TRUE(input::Until([a] { return a->menu()->isVisible(); }, 5000))
                    << "the submenu did not open";
                return a->menu()->isVisible() ? a->menu() : nullptr;
            }
        }
        ADD_FAILURE() << "no menu \"Dosya\" > \"Cihaz Ayarları\"";
        return nullptr;
    }

    // Chooses an entry of "Dosya" > "Cihaz Ayarları" with clicks; the command
    // runs before this returns.
    ::testing::AssertionResult Menuden(const QString& Entry)
    {
        QMenu* menu = Cihaz_Ayarlari_Menusu();
        if (!menu)
            return ::testing::AssertionFailure() << "the menu did not open";
        return input::ClickMenuEntry(menu, Entry);
    }

    // Runs Step on the next modal dialog of type T that comes up while the
    // window works; a dialog that never comes fails the test.
    template <typename T> void Sonraki_Pencerede(std::function<void(T*)> Step)
    {
        if (!FModal_Adimlari)
            FModal_Adimlari = std::make_unique<QObject>();
        auto* poll = new QTimer(FModal_Adimlari.get());
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, since, Step] {
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            if (d && d->isVisible()) {
                poll->stop();
                poll->deleteLater();
                Step(d);
            } else if (since->elapsed() > 60000) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came up";
            }
        });
        poll->start(5);
    }

    // Runs Do once, as the busy overlay comes up while a command works: the
    // moment from which its waits let other work run.
    class TBeklerken : public QObject
    {
    public:
        TBeklerken(QWidget* Layer, std::function<void()> Do) : FLayer(Layer), FDo(std::move(Do))
        {
            FLayer->installEventFilter(this);
        }
        ~TBeklerken() override { FLayer->removeEventFilter(this); }
        bool Ran = false;

    protected:
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::Show && !Ran) {
                Ran = true;
                FDo();
            }
            return false;
        }

    private:
        QWidget* FLayer;
        std::function<void()> FDo;
    };
    QWidget* Layer() const { return Find<QWidget>(QStringLiteral("Panel_Layer")); }

    TFormNetworkMain* W = nullptr;
    std::unique_ptr<TNetworkAraci> FArac;
    std::unique_ptr<TFormNetworkMain> FForm;
    std::unique_ptr<QObject> FModal_Adimlari;
    QList<kMesaj::TMesaj> FMessages;
    QMessageBox::StandardButton FAnswer = QMessageBox::Ok;
    kMesaj::TGosterici FSaved;
};

TUNESTRA_INNER_TEST_F(WindowInner, SearchListsEveryKindWithItsFieldsInThePages)
{
    EXPECT_EQ(W->Board_List()->Count(), kDevices.size());
    EXPECT_EQ(Find<QLabel>(QStringLiteral("Status_Text"))->text(),
              QStringLiteral("Toplam %1 Cihaz").arg(kDevices.size()));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();

    struct Row
    {
        QString Ip, Mac, Version, Name;
    };
    const Row rows[] = {
        {"10.200.0.2", "00-10-71-A1-B2-C3", "", "Koridor"},
        {"10.200.0.3", "00-10-71-00-00-02", "", "Salon"},
        {"10.200.0.4", "00-10-71-00-00-03", "2.0", ""},
        {"10.200.0.5", "00-10-71-00-00-04", "", "Kapi"},
        {"10.200.0.6", "00-10-71-00-00-05", "", "Pano"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Ip.toStdString());
        Click_Row(r.Ip);
        QTreeWidgetItem* item = W->Board_List()->Items(Row_Of(r.Ip));
        EXPECT_EQ(item->text(1), r.Mac);
        if (!r.Version.isEmpty()) {
            EXPECT_EQ(item->text(2), r.Version);
        }
        EXPECT_FALSE(item->text(2).isEmpty());
        EXPECT_EQ(item->text(4), r.Name);
        // A MAC the factory never replaced is shown in fuchsia.
        EXPECT_EQ(item->foreground(0).color(), QColor(255, 0, 255));
        const QStringList octets = r.Ip.split('.');
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(W->IP_Adr(i)->Value(), octets[i - 1].toInt());
        EXPECT_EQ(W->Dinleme_Portu()->Value(), 5000);
        EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Edit_Cihaz_Adi"))->text(), r.Name);
        EXPECT_EQ(Find<QLabel>(QStringLiteral("Label_Network"))->text(),
                  QStringLiteral("Network  (10.200.0.1)"));
        // Showing a device makes its record a TCP server.
        EXPECT_EQ(Device(r.Ip)->Calisma_Protokolu, TCalismaProtokolu::cpTCP);
        EXPECT_EQ(Device(r.Ip)->Calisma_Modu, TCalismaModu::cmServer);
    }
}

TUNESTRA_INNER_TEST_F(WindowInner, AnEditedRecordIsWrittenAcknowledgedAndReadBack)
{
    Click_Row(QStringLiteral("10.200.0.3"));
    Type_Into(W->Dinleme_Portu(), QStringLiteral("6001"));
    EXPECT_EQ(Device(QStringLiteral("10.200.0.3"))->Listen_Port, 6001);
    Click(QStringLiteral("Btn_Gonder"));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
    EXPECT_TRUE(W->Board_List()->isEnabled());

    // A second search reads what the device now holds.
    QSignalSpy done(W, &TFormNetworkMain::Arama_Bitti);
    Click(QStringLiteral("Btn_Ara_Adaptor"));
    ASSERT_TRUE(done.count() > 0 || done.wait(60000));
    Click_Row(QStringLiteral("10.200.0.3"));
    EXPECT_EQ(W->Dinleme_Portu()->Value(), 6001);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Edit_Cihaz_Adi"))->text(), QStringLiteral("Salon"));
}

TUNESTRA_INNER_TEST_F(WindowInner, WritesThatAreNotAcknowledgedFail)
{
    // No answer, an answer naming another MAC, an answer without "OK": each says which.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("10.200.0.7"), QStringLiteral("Cihazdan onay gelmedi.")},
        {QStringLiteral("10.200.0.8"),
         QStringLiteral("Onay başka bir cihazdan geldi (00-10-71-00-00-F8).")},
        {QStringLiteral("10.200.0.9"), QStringLiteral("Cihaz yazılan ayarları kabul etmedi.")},
    };
    for (const auto& [ip, why] : cases) {
        SCOPED_TRACE(ip.toStdString());
        FMessages.clear();
        Click_Row(ip);
        Type_Into(W->Dinleme_Portu(), QStringLiteral("7001"));
        Click(QStringLiteral("Btn_Gonder"));
        ASSERT_EQ(FMessages.size(), 1) << Texts().join('\n').toStdString();
        EXPECT_EQ(FMessages.front().Metin, QStringLiteral("İşlem başarısız!\n") + why);
        EXPECT_EQ(FMessages.front().Ikon, QMessageBox::Critical);
        // The window is usable again and the record keeps what was typed.
        EXPECT_TRUE(W->Board_List()->isEnabled());
        EXPECT_TRUE(Find<QWidget>(QStringLiteral("Panel_Adaptor"))->isEnabled());
        EXPECT_EQ(Device(ip)->Listen_Port, 7001);
    }
}

TUNESTRA_INNER_TEST_F(WindowInner, PagesFollowTheDeviceTypeAndTheirRules)
{
    auto* mtu = Find<TNumberEdit>(QStringLiteral("Edit_TCP_MTU"));
    // A device that is not an access device shows MTU 1365 whatever it holds,
    // and its record takes 1365 only with the first change stored.
    Click_Row(QStringLiteral("10.200.0.2"));
    EXPECT_EQ(mtu->Value(), 1365);
    const quint32 found = Device(QStringLiteral("10.200.0.2"))->TCP_MTU;
    EXPECT_NE(found, 1365u);
    Type_Into(W->Dinleme_Portu(), QStringLiteral("5000"));
    EXPECT_EQ(Device(QStringLiteral("10.200.0.2"))->TCP_MTU, 1365u);
    // The access device shows its own, within what the field can hold (it
    // reports 1400).
    Click_Row(QStringLiteral("10.200.0.5"));
    EXPECT_EQ(Device(QStringLiteral("10.200.0.5"))->TCP_MTU, 1400u);
    EXPECT_EQ(mtu->Value(), 1396);

    // An older device cannot keep strict TCP rules.
    Click_Row(QStringLiteral("10.200.0.4"));
    auto* strict = Find<QCheckBox>(QStringLiteral("Check_Kati_TCP_Kurallari"));
    EXPECT_EQ(strict->text(), QStringLiteral(" Tam denetim (Bu özellik desteklenmiyor)"));
    EXPECT_FALSE(strict->isEnabled());
    Click_Row(QStringLiteral("10.200.0.2"));
    EXPECT_EQ(strict->text(), QStringLiteral(" Tam denetim"));

    // Octets: "192" moves on to the next octet, "256" cannot be typed.
    Type_Into(W->IP_Adr(1), QStringLiteral("192"));
    QTRY_VERIFY(W->IP_Adr(2)->hasFocus());
    QTest::keyClick(W->IP_Adr(2), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(W->IP_Adr(2), QStringLiteral("256"));
    QTest::qWait(50);
    EXPECT_TRUE(W->IP_Adr(2)->hasFocus());
    EXPECT_EQ(W->IP_Adr(2)->Value(), 25);
    // "." moves on as well.
    QTest::keyClick(W->IP_Adr(2), Qt::Key_Period);
    QTRY_VERIFY(W->IP_Adr(3)->hasFocus());
    // The record and the list follow the typed address.
    ASSERT_NE(Device(QStringLiteral("192.25.0.2")), nullptr);
    EXPECT_EQ(Device(QStringLiteral("192.25.0.2"))->Device_IP, QByteArray::fromHex("C0190002"));

    // The update period.
    auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    auto* period = Find<QComboBox>(QStringLiteral("Combo_NTP_Update_Time"));
    QTest::mouseClick(period, Qt::LeftButton);
    QTRY_VERIFY(period->view()->isVisible());
    QTest::keyClick(period->view(), Qt::Key_Home);
    QTest::keyClick(period->view(), Qt::Key_Return);
    EXPECT_EQ(period->currentText(), QStringLiteral("1 dakika"));

    // Daylight saving: the grid opens with the check box; its cells go into
    // the record.
    auto* grid = Find<TKGrid>(QStringLiteral("Grid_Daylight"));
    auto* daylight = Find<QCheckBox>(QStringLiteral("Check_Daylight"));
    if (daylight->isChecked())
        QTest::mouseClick(daylight, Qt::LeftButton, {}, QPoint(5, daylight->height() / 2));
    EXPECT_FALSE(grid->isEnabled());
    QTest::mouseClick(daylight, Qt::LeftButton, {}, QPoint(5, daylight->height() / 2));
    ASSERT_TRUE(grid->isEnabled());
    auto edit_cell = [&](int Col, int Row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(Col, Row).center());
        QTest::keyClick(grid, Qt::Key_Return);
        QWidget* editor = grid->ColumnControl(Col);
        EXPECT_TRUE(editor && editor->isVisible());
        return editor;
    };
    QWidget* month = edit_cell(1, 1);
    QTest::keyClick(month, Qt::Key_End);
    QTest::keyClick(month, Qt::Key_Return);
    // A digit on a time cell opens its editor with the hour typed.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(3, 2).center());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_5);
    QApplication::processEvents();
    ASSERT_TRUE(grid->InEditMode());
    QTest::keyClick(grid->ColumnControl(3), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->Get_Cell(3, 2), QStringLiteral("05:00"));
    const TDaylightSavingTimeInfo& dst =
        Device(QStringLiteral("192.25.0.2"))->NTP.Daylight_Saving_Time;
    EXPECT_TRUE(dst.Enabled);
    EXPECT_EQ(dst.Begin_Time.MonthOfYear, 12);
    EXPECT_EQ(dst.End_Time.Minutes, 5 * 60);
    EXPECT_EQ(Device(QStringLiteral("192.25.0.2"))->NTP.RequestTime, 1u);
}

TUNESTRA_INNER_TEST_F(WindowInner, CopyAndPasteWithAndWithoutTheMac)
{
    // A paste before any copy says so and leaves the record alone.
    Click_Row(QStringLiteral("10.200.0.4"));
    QTest::keyClick(W->Board_List(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_EQ(Device(QStringLiteral("10.200.0.4"))->Listen_Port, 5000);
    EXPECT_EQ(W->IP_Adr(1)->Value(), 10);
    FMessages.clear();

    Click_Row(QStringLiteral("10.200.0.3"));
    QTest::keyClick(W->Board_List(), Qt::Key_C, Qt::ControlModifier);
    Click_Row(QStringLiteral("10.200.0.4"));
    QTest::keyClick(W->Board_List(), Qt::Key_V, Qt::ControlModifier);
    // The settings came over, the MAC did not.
    EXPECT_EQ(W->Dinleme_Portu()->Value(), Device(QStringLiteral("10.200.0.3"))->Listen_Port);
    const int row = W->Board_List()->ItemIndex();
    EXPECT_EQ(W->Board_List()->Items(row)->text(1), QStringLiteral("00-10-71-00-00-03"));

    // The paste with the MAC, from the list's menu opened by a right click.
    TKvnListView* list = W->Board_List();
    const QRect r = list->visualItemRect(list->Items(row));
    // A right click: the press, and the context-menu request the platform
    // sends with it.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, r.center());
    QContextMenuEvent request(QContextMenuEvent::Mouse, r.center(),
                              list->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(list->viewport(), &request);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* with_mac = W->Menu_Komutu(QStringLiteral("MenuItem_Yapistir_MAC"));
    ASSERT_TRUE(with_mac->isVisible());
    menu->close();
    with_mac->trigger();
    EXPECT_EQ(W->Board_List()->Items(row)->text(1), QStringLiteral("00-10-71-00-00-02"));
    // Both devices now carry one MAC: both are shown red at once.
    EXPECT_EQ(W->Board_List()->Items(row)->foreground(0).color(), QColor(255, 0, 0));
}

TUNESTRA_INNER_TEST_F(WindowInner, PingTheDeviceAndAnUnusedAddress)
{
    auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"));
    auto* page = Find<TPingPage>(QStringLiteral("TabSheet_Ping"));
    page->Zaman_Asimi_Ms = 500;
    Click_Row(QStringLiteral("10.200.0.2"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(7).center());
    ASSERT_EQ(tabs->currentWidget(), page);
    Type_Into(Find<TNumberEdit>(QStringLiteral("Edit_Ping_Sayisi2")), QStringLiteral("2"));
    Type_Into(Find<TNumberEdit>(QStringLiteral("Edit_Ping_Hizi2")), QStringLiteral("0"));
    Type_Into(Find<TNumberEdit>(QStringLiteral("Edit_Goster_Suresi")), QStringLiteral("0"));
    QTest::mouseClick(Find<QPushButton>(QStringLiteral("Btn_Ping2")), Qt::LeftButton);
    const QString memo = page->Memo()->toPlainText();
    EXPECT_EQ(memo.count(QStringLiteral("Reply from 10.200.0.2: bytes=32 time")), 2)
        << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Pinging 10.200.0.2 with 32 bytes of data:")));
    EXPECT_TRUE(page->Ortalama()->isVisible());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ortalama Ping Süresi:  \\d+[.,]\\d\\d ms$"))
                    .match(page->Ortalama()->text())
                    .hasMatch())
        << page->Ortalama()->text().toStdString();

    // An address nobody answers: one time-out line and an empty average.
    Click_Row(QStringLiteral("10.200.0.3"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(7).center());
    Type_Into(Find<TNumberEdit>(QStringLiteral("Edit_Ping_Sayisi2")), QStringLiteral("1"));
    QTest::mouseClick(Find<QPushButton>(QStringLiteral("Btn_Ping2")), Qt::LeftButton);
    const QString lost = page->Memo()->toPlainText();
    EXPECT_EQ(lost.count(QStringLiteral("İstek zaman aşımına uğradı.")), 1) << lost.toStdString();
    EXPECT_FALSE(lost.contains(QStringLiteral("Reply from")));
    EXPECT_EQ(page->Ortalama()->text(), QStringLiteral("Ortalama Ping Süresi:   ms"));
    EXPECT_TRUE(tabs->isEnabled());
}

TUNESTRA_INNER_TEST_F(WindowInner, TheHiddenPingPageLogsEveryReplyInTurkish)
{
    auto* page = Find<TPingPage>(QStringLiteral("TabSheet_Test"));
    Click_Row(QStringLiteral("10.200.0.2"));
    Find<TNumberEdit>(QStringLiteral("Edit_Ping_Sayisi"))->setValue(2);
    Find<TNumberEdit>(QStringLiteral("Edit_Ping_Hizi"))->setValue(0);
    page->Calistir();
    const QString memo = page->Memo()->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("32 bayt veri ile 10.200.0.2 ping ediliyor:")));
    EXPECT_EQ(memo.count(QStringLiteral("10.200.0.2 cevabı:  bayt = 32 süre")), 2)
        << memo.toStdString();
    EXPECT_EQ(Find<QLabel>(QStringLiteral("Label_Atilan_Ping_Sayisi"))->text(),
              QStringLiteral(" /  2"));
}

TUNESTRA_INNER_TEST_F(WindowInner, DirectSearchByAddressAddsInPlaceAndCancelChangesNothing)
{
    TKvnListView* list = W->Board_List();
    const int before = list->Count();
    // The list's menu, opened by a right click, holds the direct search.
    auto open_menu = [&] {
        const QRect r = list->visualItemRect(list->Items(0));
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, r.center());
        QContextMenuEvent request(QContextMenuEvent::Mouse, r.center(),
                                  list->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(list->viewport(), &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        if (menu)
            menu->close();
    };
    auto answer = [](const QString& Text, bool Ok) {
        QTimer::singleShot(0, [Text, Ok] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("IP ile Ara"));
            auto* e = d->findChild<QLineEdit*>();
            EXPECT_EQ(e->text(), QStringLiteral("192.168.1."));
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, Text);
            QTest::keyClick(e, Ok ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    open_menu();
    answer(QStringLiteral("10.200.0.2"), false);
    W->Menu_Komutu(QStringLiteral("MenuItem_IP_Ile_Ara"))->trigger();
    EXPECT_EQ(list->Count(), before);
    EXPECT_TRUE(list->isEnabled());

    open_menu();
    answer(QStringLiteral("10.200.0.2"), true);
    QSignalSpy done(W, &TFormNetworkMain::Arama_Bitti);
    W->Menu_Komutu(QStringLiteral("MenuItem_IP_Ile_Ara"))->trigger();
    ASSERT_TRUE(done.count() > 0 || done.wait(30000));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
    // The device that answered the unicast is updated in place, marked as found
    // by its address, so a write goes to that address.
    EXPECT_EQ(list->Count(), before);
    int direct = 0;
    for (int i = 0; i < W->Komutlar().Devices().Count(); ++i)
        if (W->Komutlar().Devices().Liste(i)->Added_With_IP) {
            ++direct;
            EXPECT_TRUE(W->Komutlar().Devices().Liste(i)->Bound_IP.isEmpty());
        }
    EXPECT_EQ(direct, 1);
}

TUNESTRA_INNER_TEST_F(WindowInner, DoubleClickPicksTheDevice)
{
    TKvnListView* list = W->Board_List();
    const int row = Row_Of(QStringLiteral("10.200.0.3"));
    ASSERT_GE(row, 0);
    const QRect r = list->visualItemRect(list->Items(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(W->result(), TFormNetworkMain::kSecimSonucu);
    EXPECT_FALSE(W->isVisible());
    EXPECT_EQ(W->IP_Adr(4)->Value(), 3);
    EXPECT_GT(list->Count(), 0);
}

// The window opened through the tool, where the technician's code typed on
// the device list opens service mode.
class WindowInnerService : public WindowInner
{
protected:
    bool Through_The_Tool() const override { return true; }

    // Types Code and Enter on the device list: the first keys since the tool
    // was made.
    void Kodu_Yaz(const QString& Code)
    {
        Click_Row(QStringLiteral("10.200.0.2"));
        QTest::keyClicks(W->Board_List(), Code);
        QTest::keyClick(W->Board_List(), Qt::Key_Return);
    }

    // The entries of "Cihaz Ayarları" that stay hidden.
    QList<QAction*> Servis_Komutlari() const
    {
        QList<QAction*> r;
        for (const char* n :
             {"MenuItem_Resetle", "MenuItem_Tum_Cihazlari_Resetle", "MenuItem_IP_Degistir"})
            r << W->Menu_Komutu(QString::fromLatin1(n));
        return r;
    }

    // "Cihaz Ayarları" as the operator opens it: the four entries, never the
    // resets and the address change of every device.
    void Yalniz_Dort_Komut()
    {
        QMenu* menu = Cihaz_Ayarlari_Menusu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(
            Gorunen(menu),
            (QStringList{QStringLiteral("Özel Ara"), QStringLiteral("Cihazı Yapılandır"),
                         QStringLiteral("Fabrika Ayarlarına Dön"), QStringLiteral("Saat Eşitle")}));
        for (QAction* a : Servis_Komutlari()) {
            ASSERT_NE(a, nullptr);
            SCOPED_TRACE(a->text().toStdString());
            EXPECT_FALSE(a->isVisible());
            EXPECT_FALSE(a->isEnabled());
            EXPECT_TRUE(menu->actionGeometry(a).isEmpty());
            EXPECT_FALSE(input::ClickMenuEntry(menu, a->text()));
        }
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }

    // The reset menu is attached to nothing, so nothing of the window opens it:
    // the test opens it over the list, then chooses the entry with a click on it.
    ::testing::AssertionResult Reset_Menusunden(const QString& Entry)
    {
        auto* menu = W->findChild<QMenu*>(QStringLiteral("PopupMenu_Reset"));
        if (!menu)
            return ::testing::AssertionFailure() << "no reset menu";
        menu->popup(W->Board_List()->mapToGlobal(W->Board_List()->rect().center()));
        return input::ClickMenuEntry(menu, Entry);
    }

    // Opens the device list's menu on the selected row with a right click.
    QMenu* Liste_Menusu()
    {
        TKvnListView* list = W->Board_List();
        EXPECT_TRUE(input::RightClick(list->viewport(), input::RowCentre(list, list->ItemIndex())));
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(popup, nullptr);
        return popup;
    }

    static QStringList Gorunen(const QMenu* Menu)
    {
        QStringList r;
        for (QAction* a : Menu->actions())
            if (a->isVisible() && !a->isSeparator())
                r << a->text();
        return r;
    }

    TTempHome FHome; // no stored service code: the built-in one counts
};

TUNESTRA_INNER_TEST_F(WindowInnerService, OutsideServiceModeTheResetsAndTheAddressChangeStayHidden)
{
    // A wrong character first: the code no longer matches.
    Kodu_Yaz(QStringLiteral("XTN25"));
    ASSERT_FALSE(W->Servis_Modu());
    // The search of the showing has enabled the menus again after it ran.
    Yalniz_Dort_Komut();
    EXPECT_TRUE(Find<QToolButton>(QStringLiteral("Btn_Device_Id_Uret"))->isHidden());
    EXPECT_TRUE(Find<QLabel>(QStringLiteral("Label_Zaman"))->isHidden());
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
}

TUNESTRA_INNER_TEST_F(WindowInnerService,
                      ServiceModeUnlocksTheIdentityAndTheListsServiceEntriesOnly)
{
    Kodu_Yaz(QStringLiteral("TN25"));
    ASSERT_TRUE(W->Servis_Modu());
    // The main menu is what it was.
    Yalniz_Dort_Komut();

    // The identity: its button and the device time are shown, the edit is
    // editable, and the button writes the current time as the identity.
    Click_Row(QStringLiteral("10.200.0.3"));
    auto* id = Find<TNumberEdit>(QStringLiteral("Edit_Cihaz_Id"));
    EXPECT_FALSE(Find<QLabel>(QStringLiteral("Label_Zaman"))->isHidden());
    EXPECT_FALSE(id->isReadOnly());
    const qint64 before = kZaman::DateTimeToSecond(TDateTime::now(), true);
    ASSERT_TRUE(input::Click(Find<QToolButton>(QStringLiteral("Btn_Device_Id_Uret"))));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
    EXPECT_GE(qint64(Device(QStringLiteral("10.200.0.3"))->Device_Id), before);
    EXPECT_EQ(id->Value(), qint64(Device(QStringLiteral("10.200.0.3"))->Device_Id));

    // The list's menu carries the three service entries, and they work.
    Click_Row(QStringLiteral("10.200.0.4"));
    QMenu* popup = Liste_Menusu();
    ASSERT_NE(popup, nullptr);
    for (const QString& e : {QStringLiteral("Fabrika Ayarları"), QStringLiteral("Cihazı Yapıladır"),
                             QStringLiteral("Saat Eşitle")})
        EXPECT_TRUE(Gorunen(popup).contains(e)) << e.toStdString();
    ASSERT_TRUE(input::ClickMenuEntry(popup, QStringLiteral("Fabrika Ayarları")));
    ASSERT_TRUE(input::ClickMenuEntry(Liste_Menusu(), QStringLiteral("Saat Eşitle")));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
    EXPECT_TRUE(W->Board_List()->isEnabled());

    // Production defaults: 9600 on the panel device (from the list's menu),
    // 230400 on the other (from the main menu).
    struct Case
    {
        QString Ip;
        qint32 Baud;
        bool From_The_List;
    };
    for (const Case& c : {Case{"10.200.0.6", 9600, true}, Case{"10.200.0.2", 230400, false}}) {
        SCOPED_TRACE(c.Ip.toStdString());
        Click_Row(c.Ip);
        const int row = W->Board_List()->ItemIndex();
        if (c.From_The_List) {
            ASSERT_TRUE(input::ClickMenuEntry(Liste_Menusu(), QStringLiteral("Cihazı Yapıladır")));
        } else {
            ASSERT_TRUE(Menuden(QStringLiteral("Cihazı Yapılandır")));
        }
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
        TDeviceInfo* d = W->Komutlar().Devices().Liste(
            W->Board_List()->Items(row)->data(1, Qt::UserRole + 1).toInt());
        EXPECT_EQ(d->UART.Baudrate, c.Baud);
        EXPECT_EQ(d->Device_IP, QByteArray::fromHex("C0A8010E"));
        EXPECT_EQ(d->Device_MAC.left(3), QByteArray::fromHex("002017"));
        EXPECT_EQ(d->Device_MAC_Id, d->Device_MAC);
        EXPECT_EQ(W->Board_List()->Items(row)->text(1), Bytes_To_MAC_Str(d->Device_MAC));
    }
}

TUNESTRA_INNER_TEST_F(WindowInnerService, TheHiddenResetsAndAddressChangeKeepTheirOwnRules)
{
    // No control of the window opens the reset menu; chosen from it, its entries
    // still act as the device expects.
    Click_Row(QStringLiteral("10.200.0.4"));
    ASSERT_TRUE(Reset_Menusunden(QStringLiteral("Seçili Cihazı Resetle")));
    ASSERT_TRUE(Reset_Menusunden(QStringLiteral("Tüm Cihazları Resetle")));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
    EXPECT_TRUE(W->Board_List()->isEnabled());

    // "IP Değiştir" is hidden and disabled in every mode, so no click can reach
    // it: this part is about its handler's own rules, and calls it. It asks for
    // the address, then for a confirmation, both answered on the dialogs
    // themselves. That no click or key reaches it, in either mode, is what
    // OutsideServiceModeTheResetsAndTheAddressChangeStayHidden and
    // ServiceModeUnlocksTheIdentityAndTheListsServiceEntriesOnly show.
    const kMesaj::TGosterici capture = kMesaj::Gosterici_Ayarla({});
    QString asked;
    Sonraki_Pencerede<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("IP Değiştir"));
        EXPECT_EQ(d->labelText(), QStringLiteral("IP Adresi"));
        auto* e = d->findChild<QLineEdit*>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), QStringLiteral("192.168.1."));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, QStringLiteral("10.0.5"));
        QTest::keyClick(e, Qt::Key_Return);
    });
    Sonraki_Pencerede<QMessageBox>([this, &asked](QMessageBox* b) {
        asked = b->text();
        EXPECT_EQ(b->windowTitle(), W->windowTitle());
        EXPECT_EQ(b->icon(), QMessageBox::Question);
        EXPECT_EQ(b->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(input::Click(b->button(QMessageBox::Yes)));
    });
    W->MenuItem_IP_DegistirClick();
    kMesaj::Gosterici_Ayarla(capture);
    EXPECT_EQ(asked, QStringLiteral("Tüm cihazların IP adresleri değiştirilecek.\nBu işlemi yapmak "
                                    "istediğinizdem emin misiniz?"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Port 67 is taken by another program: the search says so once, finds the
// devices on 5000/5001 and leaves the window usable.
class WindowInnerBusyPort : public WindowInner
{
protected:
    void Before_Show() override
    {
        ASSERT_TRUE(FBusy.bind(QHostAddress::AnyIPv4, 67, QAbstractSocket::DontShareAddress));
    }
    QUdpSocket FBusy;
};

TUNESTRA_INNER_TEST_F(WindowInnerBusyPort, ABindThatFailsIsReportedOnceAndTheOtherPairStillSearches)
{
    ASSERT_EQ(FMessages.size(), 1) << Texts().join('\n').toStdString();
    EXPECT_TRUE(FMessages.front().Metin.contains(QStringLiteral("UDP port 67 açılamadı")))
        << FMessages.front().Metin.toStdString();
    EXPECT_EQ(W->Board_List()->Count(), kDevices.size());
    EXPECT_TRUE(W->Board_List()->isEnabled());
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("Panel_Adaptor"))->isEnabled());
    EXPECT_TRUE(Find<QTabWidget>(QStringLiteral("PageControl1"))->isEnabled());
}

class EmptyInner : public WindowInner
{
};

TUNESTRA_INNER_TEST_F(EmptyInner, NothingFoundBlinksAndADoubleClickClosesWithAnEmptyList)
{
    EXPECT_EQ(W->Board_List()->Count(), 0);
    EXPECT_EQ(Find<QLabel>(QStringLiteral("Status_Text"))->text(),
              QStringLiteral("Toplam 0 Cihaz"));
    auto* panel = Find<QLabel>(QStringLiteral("Panel_Cihaz_Bulunamadi"));
    EXPECT_TRUE(panel->isVisible());
    // Eight steps, ending white with grey text.
    QTRY_COMPARE(panel->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    QTest::qWait(300);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(255, 255, 255));
    // The commands that need a device say so.
    Click(QStringLiteral("Btn_Gonder"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral(
                           "Öncelikle \"Ara\" butonunu kullanarak cihazları bulunuz.")});
    QTest::mouseDClick(panel, Qt::LeftButton);
    EXPECT_EQ(W->result(), TFormNetworkMain::kSecimSonucu);
    EXPECT_EQ(W->Board_List()->Count(), 0);
}

class OzelInner : public WindowInner
{
};

TUNESTRA_INNER_TEST_F(OzelInner, GivesNewDevicesAnIdentityAndSearchesAgain)
{
    ASSERT_EQ(W->Board_List()->Count(), 2);
    W->Ozel_Ara();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
    // The list is what the devices report after the write: both carry one of
    // our MACs now, the one that already had one unchanged.
    ASSERT_EQ(W->Board_List()->Count(), 2);
    EXPECT_TRUE(W->Board_List()->Items(0)->text(1).startsWith(QStringLiteral("00-20-17-")));
    EXPECT_NE(W->Board_List()->Items(0)->text(1), QStringLiteral("00-20-17-00-00-AA"));
    EXPECT_EQ(W->Board_List()->Items(1)->text(1), QStringLiteral("00-20-17-00-00-AA"));
    EXPECT_TRUE(W->Board_List()->isEnabled());
}

const QString kKayboldu =
    QStringLiteral("Seçilen cihaz artık listede yok. Lütfen, cihazları yeniden arayınız.");

// Two devices; the window through the tool in service mode, where F1 searches
// as well.
class BusyInner : public WindowInnerService
{
protected:
    void SetUp() override
    {
        WindowInnerService::SetUp();
        if (W) {
            Kodu_Yaz(QStringLiteral("TN25"));
            ASSERT_TRUE(W->Servis_Modu());
        }
    }

    struct Command
    {
        QString Name;
        std::function<void()> Prepare;
        std::function<::testing::AssertionResult()> Run;
    };

    QList<Command> Commands(const QString& Ip)
    {
        return {
            {QStringLiteral("Cihaza Yaz"),
             [this, Ip] {
                 Click_Row(Ip);
                 ASSERT_TRUE(input::TypeInto(W->Dinleme_Portu(), QStringLiteral("6001")));
             },
             [this] { return input::Click(Find<QToolButton>(QStringLiteral("Btn_Gonder"))); }},
            {QStringLiteral("Fabrika Ayarlarına Dön"), [this, Ip] { Click_Row(Ip); },
             [this] { return Menuden(QStringLiteral("Fabrika Ayarlarına Dön")); }},
            {QStringLiteral("Cihazı Yapılandır"), [this, Ip] { Click_Row(Ip); },
             [this] { return Menuden(QStringLiteral("Cihazı Yapılandır")); }},
        };
    }
};

TUNESTRA_INNER_TEST_F(BusyInner, NothingStartsWhileACommandWaitsAndItEndsOnItsDevice)
{
    for (const Command& c : Commands(QStringLiteral("10.200.0.3"))) {
        SCOPED_TRACE(c.Name.toStdString());
        c.Prepare();
        QSignalSpy searches(W, &TFormNetworkMain::Arama_Bitti);
        bool ara_clicked = true;
        TBeklerken watch(Layer(), [&] {
            ara_clicked = input::Click(Find<QToolButton>(QStringLiteral("Btn_Ara_Adaptor")));
            QTest::keyClick(W, Qt::Key_F1);
        });
        ASSERT_TRUE(c.Run());
        EXPECT_TRUE(watch.Ran);
        EXPECT_FALSE(ara_clicked);
        EXPECT_EQ(searches.count(), 0);
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
        EXPECT_TRUE(W->Board_List()->isEnabled());
        // The other device is as it was found.
        ASSERT_GE(Row_Of(QStringLiteral("10.200.0.2")), 0);
        EXPECT_EQ(W->Board_List()->Items(Row_Of(QStringLiteral("10.200.0.2")))->text(1),
                  QStringLiteral("00-10-71-A1-B2-C3"));
    }
    // The configured device carries its production address and a MAC of ours.
    const int row = Row_Of(QStringLiteral("192.168.1.14"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(W->Board_List()->Items(row)->text(1).startsWith(QStringLiteral("00-20-17-")));
    EXPECT_EQ(Device(QStringLiteral("192.168.1.14"))->Listen_Port, 5000);
}

TUNESTRA_INNER_TEST_F(BusyInner, ACommandWhoseDeviceLeftTheListStopsWithAMessage)
{
    QList<Command> commands = Commands(QStringLiteral("10.200.0.2"));
    // No control of the window opens the reset menu; chosen from it, the reset
    // finds its own device again after the wait.
    commands << Command{
        QStringLiteral("Resetle"), [this] { Click_Row(QStringLiteral("10.200.0.2")); },
        [this] { return Reset_Menusunden(QStringLiteral("Seçili Cihazı Resetle")); }};
    for (const Command& c : commands) {
        SCOPED_TRACE(c.Name.toStdString());
        c.Prepare();
        FMessages.clear();
        // Another route replaces the list by one without the device.
        TBeklerken watch(Layer(), [this] {
            W->Komutlar().Ara(TNetworkCommands::TSearchKind::Ara, QStringList());
        });
        ASSERT_TRUE(c.Run());
        EXPECT_TRUE(watch.Ran);
        EXPECT_EQ(Texts(), QStringList{kKayboldu});
        EXPECT_EQ(W->Board_List()->Count(), 0);
        EXPECT_TRUE(W->Board_List()->isEnabled());
        EXPECT_TRUE(Find<QWidget>(QStringLiteral("Panel_Adaptor"))->isEnabled());
        // A search lists the devices again for the next command.
        QSignalSpy done(W, &TFormNetworkMain::Arama_Bitti);
        ASSERT_TRUE(input::Click(Find<QToolButton>(QStringLiteral("Btn_Ara_Adaptor"))));
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
        ASSERT_GE(Row_Of(QStringLiteral("10.200.0.2")), 0);
    }
}

// One device that falls silent once it has taken the configure-mode write.
class OzelSilentInner : public WindowInner
{
};

TUNESTRA_INNER_TEST_F(OzelSilentInner, ASecondSearchThatFindsNothingEmptiesTheListAndThePages)
{
    TKvnListView* list = W->Board_List();
    ASSERT_EQ(list->Count(), 1);
    ASSERT_EQ(Find<QLineEdit>(QStringLiteral("Edit_Cihaz_Adi"))->text(), QStringLiteral("Koridor"));
    const QPoint row = input::RowCentre(list, 0);
    ASSERT_TRUE(Menuden(QStringLiteral("Özel Ara")));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
    EXPECT_EQ(Find<QLabel>(QStringLiteral("Status_Text"))->text(),
              QStringLiteral("Toplam 0 Cihaz"));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(Find<QLabel>(QStringLiteral("Panel_Cihaz_Bulunamadi"))->isVisible());
    EXPECT_TRUE(Find<QLineEdit>(QStringLiteral("Edit_Cihaz_Adi"))->text().isEmpty());

    // The daylight grid opens for a listed device only.
    auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    auto* grid = Find<TKGrid>(QStringLiteral("Grid_Daylight"));
    auto* daylight = Find<QCheckBox>(QStringLiteral("Check_Daylight"));
    for (int i = 0; i < 2 && !daylight->isChecked(); ++i)
        ASSERT_TRUE(input::Tick(daylight));
    ASSERT_TRUE(daylight->isChecked());
    EXPECT_FALSE(grid->isEnabled());
    if (input::Click(grid->viewport(), grid->CellRect(1, 1).center())) {
        ADD_FAILURE() << "the daylight grid takes edits without a device";
        QTest::keyClick(grid, Qt::Key_Return);
        if (QWidget* month = grid->ColumnControl(1)) {
            QTest::keyClick(month, Qt::Key_End);
            QTest::keyClick(month, Qt::Key_Return);
        }
    }

    // A double click where the device's row was picks nothing.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    EXPECT_TRUE(input::DoubleClick(list->viewport(), row));
    EXPECT_TRUE(W->isVisible());
    EXPECT_NE(W->result(), TFormNetworkMain::kSecimSonucu);
}

// ---------------------------------------------------------------------------
// Values the pages cannot show, close times, the layout and the box captions
// ---------------------------------------------------------------------------

namespace {

// A device whose field holds a value its control has no item for, and how a
// device reads that field out of a write.
struct TOutside
{
    const char* Ip;
    const char* Mac;
    const char* Setting;
    const char* Field;
    const char* Control; // the control that shows the field, if any
    const char* Shown;   // what it shows ("" for no item)
    quint32 Reported;
    std::function<quint32(const sim::ConverterWrite&)> Written;
};

const TOutside kOutside[] = {
    {"10.200.0.16", "0010710000B1", "baud=460800", "baud rate", "Combo_Baudrate", "460800", 460800,
     [](const sim::ConverterWrite& w) { return w.Baudrate; }},
    {"10.200.0.17", "0010710000B2", "parity=4", "parity", "Combo_Parity", "", 4,
     [](const sim::ConverterWrite& w) { return quint32(w.Parity); }},
    {"10.200.0.18", "0010710000B3", "data=9", "data bits", "Combo_Data_Bits", "", 9,
     [](const sim::ConverterWrite& w) { return quint32(w.Data_Bits); }},
    {"10.200.0.19", "0010710000B4", "stop=2", "stop bits", "Combo_Stop_Bits", "", 2,
     [](const sim::ConverterWrite& w) { return quint32(w.Stop_Bits); }},
    {"10.200.0.20", "0010710000B5", "dtr=3", "DTR", "Combo_DTR", "", 3,
     [](const sim::ConverterWrite& w) { return quint32(quint8(w.Flow.at(0))); }},
    {"10.200.0.21", "0010710000B6", "rts=7", "RTS", "Combo_RTS", "", 7,
     [](const sim::ConverterWrite& w) { return quint32(quint8(w.Flow.at(3))); }},
    {"10.200.0.22", "0010710000B7", "method=5", "method", "Combo_Metod", "", 5,
     [](const sim::ConverterWrite& w) { return quint32(w.Method); }},
    {"10.200.0.23", "0010710000B8", "period=45", "update period", "Combo_NTP_Update_Time",
     "1 dakika", 45, [](const sim::ConverterWrite& w) { return w.NTP_Request; }},
    // A model without analog input: the box shows nothing ticked.
    {"10.200.0.24", "0010710000B9", "model=17,adc=1",
     "analog lines of a model without analog input", nullptr, nullptr, 1,
     [](const sim::ConverterWrite& w) { return quint32(w.ADC_Lines); }},
    // A line the list has no item for: its first item stands in.
    {"10.200.0.25", "0010710000BA", "model=2,adc=4", "analog line outside the list",
     "Combo_Gonderim_Hatti", "Tümü", 4,
     [](const sim::ConverterWrite& w) { return quint32(w.ADC_Lines); }},
};

// A device whose period the operator chooses, a client and a server with
// their own close times, and one that never acknowledges a write; with the
// last two the list's widest rows.
struct TPageDevice
{
    const char* Ip;
    const char* Mac;
};
const TPageDevice kChosen{"10.200.0.26", "0010710000C1"};
const TPageDevice kClient{"10.200.0.27", "0010710000C2"};
const TPageDevice kServer{"10.200.0.28", "0010710000C3"};
const TPageDevice kNoAck{"10.200.0.29", "0010710000C4"};

QString Device_Setting(const char* Ip, const char* Mac, const QString& More)
{
    QString hex;
    for (const QString& octet : QString::fromLatin1(Ip).split(QLatin1Char('.')))
        hex += QStringLiteral("%1").arg(octet.toInt(), 2, 16, QLatin1Char('0'));
    return QStringLiteral("tag=<GetC801>,len=500,model=17,mac=%1,ip=%2,%3")
        .arg(QString::fromLatin1(Mac), hex, More);
}

QStringList Page_Devices()
{
    QStringList d;
    for (const TOutside& o : kOutside)
        d << Device_Setting(o.Ip, o.Mac, QString::fromLatin1(o.Setting));
    d << Device_Setting(kChosen.Ip, kChosen.Mac, QStringLiteral("period=45"))
      << Device_Setting(kClient.Ip, kClient.Mac, QStringLiteral("mode=1,close=111"))
      << Device_Setting(kServer.Ip, kServer.Mac, QStringLiteral("close=222"))
      << Device_Setting(kNoAck.Ip, kNoAck.Mac, QStringLiteral("fault=no-ack"))
      << Device_Setting("10.200.0.30", "0020170008A1", QStringLiteral("name=Konferans Salonu"))
      << QStringLiteral("kind=fifo,mac=0010710000C5,ip=0AC8001F,name=Koridor Zil Ust,model=150");
    return d;
}

// The last configuration record each device took, by its MAC (the first six
// bytes of a record name the device it is for).
QMap<QByteArray, sim::ConverterWrite> Writes(const QStringList& Log)
{
    QMap<QByteArray, sim::ConverterWrite> w;
    for (const QString& l : Log) {
        const qsizetype at = l.indexOf(QStringLiteral("SetConf "));
        if (at < 0)
            continue;
        const QByteArray record = QByteArray::fromHex(l.mid(at + 8).toLatin1());
        w[record.left(6)] = sim::Parse_Converter_Write(record, 0);
    }
    return w;
}

} // namespace

TEST(NetworkWindow, WhatTheOperatorDidNotTouchGoesBackAsItWasRead)
{
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    ASSERT_TRUE(ns.Start_Devices(Page_Devices())) << ns.Device_Error.toStdString();
    QString log;
    EXPECT_TRUE(Run_Inner(ns, kPagesInner, 5, &log));
    const QStringList device = ns.Device_Log();
    const QMap<QByteArray, sim::ConverterWrite> w = Writes(device);
    const auto written = [&w](const char* Mac) { return w.value(QByteArray::fromHex(Mac)); };

    for (const TOutside& o : kOutside) {
        SCOPED_TRACE(o.Field);
        ASSERT_TRUE(w.contains(QByteArray::fromHex(o.Mac))) << device.join('\n').toStdString();
        EXPECT_EQ(written(o.Mac).Listen_Port, 5002);
        EXPECT_EQ(o.Written(written(o.Mac)), o.Reported);
    }
    // The operator's own choice goes out.
    EXPECT_EQ(written(kChosen.Mac).NTP_Request, 5u);
    // Each device keeps its own close time, whichever was shown before it.
    EXPECT_EQ(written(kServer.Mac).Close_Seconds, 222);
    EXPECT_EQ(written(kClient.Mac).Close_Seconds, 111);
    // The address change was turned down at its confirmation.
    EXPECT_FALSE(device.join('\n').contains(QStringLiteral("SetIP")));
}

// The tool as the program opens it, against the devices above.
class PagesInner : public WindowInner
{
protected:
    bool Through_The_Tool() const override { return true; }

    ::testing::AssertionResult Tab(int Index)
    {
        auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"));
        return input::Click(tabs->tabBar(), tabs->tabBar()->tabRect(Index).center());
    }

    // Types another port into "Port No" and presses "Cihaza Yaz".
    void Edit_Port_And_Write()
    {
        EXPECT_TRUE(Tab(0));
        EXPECT_TRUE(input::TypeInto(W->Dinleme_Portu(), QStringLiteral("5002")));
        Click(QStringLiteral("Btn_Gonder"));
    }

    TTempHome FHome; // no stored service code: the built-in one counts
};

TUNESTRA_INNER_TEST_F(PagesInner, ValuesOutsideAListAreShownAsTheyCanBeAndWrittenBack)
{
    ASSERT_EQ(W->Board_List()->Count(), Page_Devices().size());
    for (const TOutside& o : kOutside) {
        SCOPED_TRACE(o.Field);
        Click_Row(QString::fromLatin1(o.Ip));
        if (o.Control) {
            EXPECT_EQ(Find<QComboBox>(QString::fromLatin1(o.Control))->currentText(),
                      QString::fromUtf8(o.Shown));
        }
        Edit_Port_And_Write();
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
        FMessages.clear();
    }
}

TUNESTRA_INNER_TEST_F(PagesInner, APeriodTheOperatorChoosesIsWritten)
{
    Click_Row(QString::fromLatin1(kChosen.Ip));
    ASSERT_TRUE(Tab(3));
    ASSERT_TRUE(input::Choose(Find<QComboBox>(QStringLiteral("Combo_NTP_Update_Time")),
                              QStringLiteral("5 dakika")));
    Edit_Port_And_Write();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
}

TUNESTRA_INNER_TEST_F(PagesInner, EveryDeviceShowsAndKeepsItsOwnCloseTime)
{
    // The client is shown first; showing makes it a server, as every device
    // the pages show becomes.
    auto* close = Find<TNumberEdit>(QStringLiteral("Edit_TCP_Client_Veri_Bitti_Suresi"));
    Click_Row(QString::fromLatin1(kClient.Ip));
    EXPECT_EQ(close->Value(), 111);
    Click_Row(QString::fromLatin1(kServer.Ip));
    EXPECT_EQ(close->Value(), 222);
    Edit_Port_And_Write();
    Click_Row(QString::fromLatin1(kClient.Ip));
    EXPECT_EQ(close->Value(), 111);
    Edit_Port_And_Write();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
}

TUNESTRA_INNER_TEST_F(PagesInner, ListColumnsAndTheDaylightGridShowAllTheyHoldAtTheFirstSize)
{
    TKvnListView* list = W->Board_List();
    const QFontMetrics fm = list->fontMetrics();
    const int icon = list->iconSize().isValid()
                         ? list->iconSize().width()
                         : list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    for (int col = 0; col < list->columnCount(); ++col) {
        SCOPED_TRACE(list->headerItem()->text(col).toStdString());
        int need = list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(col));
        for (int row = 0; row < list->Count(); ++row) {
            QTreeWidgetItem* item = list->Items(row);
            int w = fm.horizontalAdvance(item->text(col));
            if (!item->icon(col).isNull())
                w += icon;
            if (col == 0 && list->rootIsDecorated())
                w += list->indentation();
            need = qMax(need, w);
        }
        EXPECT_GE(list->columnWidth(col), need);
    }
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_LE(list->header()->length(), list->viewport()->width());

    ASSERT_TRUE(Tab(3));
    auto* grid = Find<TKGrid>(QStringLiteral("Grid_Daylight"));
    ASSERT_TRUE(grid->isVisible());
    const QFontMetrics gm = grid->fontMetrics();
    const auto widest = [&gm](const QStringList& Texts) {
        int w = 0;
        for (const QString& t : Texts)
            w = qMax(w, gm.horizontalAdvance(t));
        return w;
    };
    QStringList months{QStringLiteral("Ay")}, days{QStringLiteral("Gün")};
    for (int m = 1; m <= 12; ++m)
        months << kZaman::MonthName(m, false);
    for (int w = 0; w <= 6; ++w)
        for (int n = 1; n <= 4; ++n)
            days << DaylightSavingDayToStr(w * 10 + n);
    EXPECT_GE(grid->ColWidths(0),
              widest({QStringLiteral("İleri Alma Zamanı"), QStringLiteral("Geri Alma Zamanı")}));
    EXPECT_GE(grid->ColWidths(1), widest(months));
    EXPECT_GE(grid->ColWidths(2), widest(days));
    EXPECT_GE(grid->ColWidths(3), widest({QStringLiteral("Saat"), QStringLiteral("00:00")}));
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // The last column, "Saat", ends inside the grid.
    const int last = grid->horizontalHeader()->count() - 1;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last),
              grid->viewport()->width());
}

TUNESTRA_INNER_TEST_F(PagesInner, MessageAndConfirmationBoxesCarryTheToolsCaption)
{
    ASSERT_EQ(W->windowTitle(), QStringLiteral("Cihaz Ayarları"));
    const kMesaj::TGosterici capture = kMesaj::Gosterici_Ayarla({});
    // A write the device never acknowledges ends with a message.
    QString caption;
    Sonraki_Pencerede<QMessageBox>([&caption](QMessageBox* b) {
        caption = b->windowTitle();
        EXPECT_TRUE(input::Click(b->button(QMessageBox::Ok)));
    });
    Click_Row(QString::fromLatin1(kNoAck.Ip));
    Edit_Port_And_Write();
    kMesaj::Gosterici_Ayarla(capture);
    EXPECT_EQ(caption, W->windowTitle());
    // The one confirmation box belongs to the hidden address change; its caption is
    // checked with that handler's own rules.
}
