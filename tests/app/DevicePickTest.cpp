// "Cihaz Seçimi": the network tool opens from the main window's menu, and the
// device picked there becomes the one the program works with. The tool
// searches on loopback only, where a test network device answers with the
// address and listening port of a test command device.

#include "AppFixture.h"
#include "controls/KvnListView.h"
#include "netdevice_sim/NetDevice_Sim.h"
#include "network_tool/Test_Ports.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace app_test;

namespace {

// Adds to AppFixture the network tool wired to a NetDeviceSim on loopback, a click path to its
// menu entry, a scripted manual search and a reader for the stored devices.
class DevicePick : public AppFixture
{
protected:
    // The tool of the opened window searches on loopback, where Net answers.
    void Open_With_Tool()
    {
        Open();
        // Each call gives the first port of a free pair, and the sim listens on the second port
        // (port + 1) of each pair. A result of 0 is treated as no pair found.
        const quint16 first = Free_Port_Pair();
        const quint16 second = Free_Port_Pair();
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        Net = std::make_unique<sim::NetDeviceSim>(
            QList<quint16>{quint16(first + 1), quint16(second + 1)},
            QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(Net->Is_Listening());
        // The tool gets the same two pairs and broadcasts to localhost, so its search reaches only
        // the sim. The short search windows (300 ms first, 150 ms after) keep every search brief.
        TNetworkSettings& s = FForm->Network_Ayarlari;
        s.First = {first, quint16(first + 1)};
        s.Second = {second, quint16(second + 1)};
        s.Broadcast_Address = QHostAddress(QHostAddress::LocalHost);
        s.Search_First_Ms = 300;
        s.Search_Next_Ms = 150;
        FForm->Network_Araci().Form().Kapanis_Bekleme_Ms = 0;
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    }

    // Opens "Dosya" with a click on the menu bar and clicks "Cihaz Seçimi".
    void Click_Device_Pick()
    {
        // "Dosya" is found by its text, so a reordered menu bar still works.
        QMenuBar* bar = FForm->menuBar();
        QAction* dosya = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("Dosya"))
                dosya = a;
        ASSERT_NE(dosya, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(dosya).center());
        QMenu* menu = dosya->menu();
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        QAction* pick = menu->findChild<QAction*>(QStringLiteral("CihazSeimi1"));
        ASSERT_NE(pick, nullptr);
        // A disabled entry would swallow the click, and the modal handler the test set up would
        // never run.
        ASSERT_TRUE(pick->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pick).center());
    }

    // In the tool: a direct search of 127.0.0.1 through its menu, the way the
    // operator asks for one device by address; true once Rows devices are listed.
    static bool Search_Loopback(TFormNetworkMain* Tool, int Rows)
    {
        // The search that every showing starts ends first.
        if (!WaitFor(
                [Tool] {
                    // Both the manual-search entry and the list must be enabled again, and up to
                    // 30 s is allowed for that.
                    return Tool->Menu_Komutu(QStringLiteral("MenuItem_Manual_Ara"))->isEnabled() &&
                           Tool->Board_List()->isEnabled();
                },
                30000))
            return false;
        // A condition that is never true turns WaitFor into a plain 1.5 s pause that keeps the
        // event loop running.
        WaitFor([] { return false; }, 1500);
        // The address prompt is modal, so the menu click below does not return until the prompt is
        // answered. This timer is owned by qApp and ticks every 5 ms from inside that modal loop.
        // It types the address over the selected text, then stops and deletes itself.
        auto* answer = new QTimer(qApp);
        QObject::connect(answer, &QTimer::timeout, answer, [answer] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // Ticks that come before the prompt is up do nothing.
            if (!d || !d->isVisible())
                return;
            answer->stop();
            answer->deleteLater();
            auto* e = d->findChild<QLineEdit*>();
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, QStringLiteral("127.0.0.1"));
            QTest::keyClick(e, Qt::Key_Return);
        });
        answer->start(5);
        QMenuBar* bar = Tool->findChild<QMenuBar*>();
        QAction* dosya = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("Dosya"))
                dosya = a;
        if (!dosya)
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(dosya).center());
        QMenu* menu = dosya->menu();
        if (!WaitFor([menu] { return menu->isVisible(); }))
            return false;
        QAction* search = Tool->Menu_Komutu(QStringLiteral("MenuItem_Manual_Ara"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(search).center());
        // The wait asks for at least Rows entries, so an extra answer does not fail it.
        return WaitFor([Tool, Rows] { return Tool->Board_List()->Count() >= Rows; }, 30000);
    }

    // Reads through a freshly opened TVeritabani, so the result is what reached the database, not
    // the model held in memory.
    TList<TDevicesLib::TDeviceInfo> Stored_Devices() const
    {
        TVeritabani db;
        db.Open();
        TList<TDevicesLib::TDeviceInfo> devices;
        db.Load_DevicesList(devices);
        return devices;
    }

    // Kept for the fixture's whole life so the sim keeps answering while the tool runs.
    std::unique_ptr<sim::NetDeviceSim> Net;
};

} // namespace

TEST_F(DevicePick, APickedDeviceBecomesTheOneDeviceAndTheNextCommandReachesIt)
{
    PrepareData({}, {});
    StartDevice(); // not stored: the program starts without a device
    Open_With_Tool();
    // Before the pick, the model holds no device address.
    ASSERT_EQ(FModel->Socket.Source, QStringLiteral("0.0.0.0"));
    // The sim's answer is set to carry this address and FDevice's TCP port, so picking the listed
    // device leads to the test command device.
    Net->Config.IP = QByteArray::fromHex("7F000001");
    Net->Config.Listen_Port = FDevice->tcpPort();
    // The raw slider position is 300, so the stored level checked below must be
    // ConvertToSoundLevel(300).
    FForm->TrackBar_SoundLevel()->setValue(300);

    bool picked = false;
    // Runs when the tool comes up modally. A failing ASSERT in it returns only from the lambda,
    // and the outer WaitFor then fails because picked stays false.
    OnNextModal([&](QWidget* W) {
        auto* tool = qobject_cast<TFormNetworkMain*>(W);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(Search_Loopback(tool, 1));
        TKvnListView* list = tool->Board_List();
        const QRect r = list->visualItemRect(list->Items(0));
        // One click selects the row and the double click picks it, the way the operator does it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        picked = true;
    });
    Click_Device_Pick();
    ASSERT_TRUE(WaitFor([&] { return picked && !FForm->Network_Araci().Form().isVisible(); }));
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();

    EXPECT_EQ(FModel->Socket.Source, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(FModel->Socket.Port.Value, FDevice->tcpPort());
    const TList<TDevicesLib::TDeviceInfo> stored = Stored_Devices();
    // Exactly one device is stored, numbered 1, with the picked address and port.
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored[0]->Socket.Source, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored[0]->Socket.Port.Value, FDevice->tcpPort());
    EXPECT_EQ(stored[0]->Socket.Device_Num.Value, 1);
    // The level the slider shows, not its raw position.
    EXPECT_EQ(stored[0]->Sound_Level, FForm->ConvertToSoundLevel(300));

    // A following device command goes to the picked device.
    QSlider* slider = FForm->TrackBar_SoundLevel();
    slider->setFocus();
    // Up changes the level, which sends a command; any frame that arrives shows the link now goes
    // to FDevice.
    QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_TRUE(WaitFor([&] { return !FDevice->received().isEmpty(); }))
        << "no command reached the picked device";
}

TEST_F(DevicePick, ClosingTheToolWithEscChangesNothing)
{
    PrepareData({}, {});
    Open_With_Tool();
    bool closed = false;
    OnNextModal([&](QWidget* W) {
        auto* tool = qobject_cast<TFormNetworkMain*>(W);
        ASSERT_NE(tool, nullptr);
        // The list is filled first, so Esc closes the tool with a device listed and still picks
        // nothing.
        ASSERT_TRUE(Search_Loopback(tool, 1));
        QTest::keyClick(tool, Qt::Key_Escape);
        closed = true;
    });
    Click_Device_Pick();
    ASSERT_TRUE(WaitFor([&] { return closed && !FForm->Network_Araci().Form().isVisible(); }));
    EXPECT_EQ(FModel->Socket.Source, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(Stored_Devices().Count(), 0);
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DevicePick, APickFromAnEmptyListAsksForASearchFirstAndChangesNothing)
{
    PrepareData({}, {});
    Open_With_Tool();
    bool closed = false;
    OnNextModal([&](QWidget* W) {
        auto* tool = qobject_cast<TFormNetworkMain*>(W);
        ASSERT_NE(tool, nullptr);
        auto* panel = tool->findChild<QLabel*>(QStringLiteral("Panel_Cihaz_Bulunamadi"));
        ASSERT_NE(panel, nullptr);
        // No device answers the search every showing starts.
        ASSERT_TRUE(WaitFor([panel] { return panel->isVisible(); }, 30000));
        ASSERT_EQ(tool->Board_List()->Count(), 0);
        // A double click on the not-found panel is the pick attempt: it closes the tool with one
        // message and changes nothing.
        QTest::mouseDClick(panel, Qt::LeftButton);
        closed = true;
    });
    Click_Device_Pick();
    ASSERT_TRUE(WaitFor([&] { return closed && !FForm->Network_Araci().Form().isVisible(); }));
    // The failed pick shows exactly one message.
    ASSERT_EQ(texts().size(), 1);
    // The line break is the message routine's own.
    EXPECT_EQ(texts().front().split(QRegularExpression(QStringLiteral("[\r\n]"))),
              (QStringList{QStringLiteral("Öncelikle ara butonuna basarak cihazları bulun."),
                           QStringLiteral("Daha sonra seçim yapın.")}));
    EXPECT_EQ(FModel->Socket.Source, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(Stored_Devices().Count(), 0);
}
