/*
 * Tests the device manager's connect call and its handler for uncaught exceptions against a local
 * simulated device. A connect on a record whose type is dtTunestra100 sends one command 51
 * carrying the record's device number. It writes the resulting state back into the record. A
 * device that refuses command 51, or a port nobody listens on, gives dsNotConnected.
 */
#include "device/Devices_Lib.h"
#include "device/MDevice_Lib.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds a record for a device on this host at the given port with device number 3, the number the
// frame is checked for below.
TDevicesLib::TDeviceInfo deviceAt(quint16 port, TDevicesLib::TDeviceType type)
{
    TDevicesLib::TDeviceInfo d;
    d.Device_Type = type;
    d.Socket.Source = QStringLiteral("127.0.0.1");
    d.Socket.Port.Value = port;
    d.Socket.Device_Num.Value = 3;
    return d;
}

TEST(DeviceManager, ConnectsToDevicesOfItsType)
{
    test_device::Device device;
    test_device::CommandDevice state(device);
    ASSERT_TRUE(device.listenTcp());
    TDevicesLib manager;
    ASSERT_NE(manager.FMDeviceLib(), nullptr);

    auto ours = deviceAt(device.tcpPort(), TDevicesLib::dtTunestra100);
    EXPECT_EQ(manager.Cihaza_Baglan(ours), TDevicesLib::dsConnected);
    EXPECT_EQ(ours.Device_Status, TDevicesLib::dsConnected);
    ASSERT_EQ(device.received().size(), 1);
    EXPECT_EQ(device.received()[0].command, 51);
    EXPECT_EQ(device.received()[0].deviceNumber, 3);

    // A dtNone record preset to connected is reset to dsNone, and no frame reaches the device.
    auto other = deviceAt(device.tcpPort(), TDevicesLib::dtNone);
    other.Device_Status = TDevicesLib::dsConnected;
    EXPECT_EQ(manager.Cihaza_Baglan(other), TDevicesLib::dsNone);
    EXPECT_EQ(other.Device_Status, TDevicesLib::dsNone);
    EXPECT_EQ(device.received().size(), 1);

    state.refuse(51);
    EXPECT_EQ(manager.Cihaza_Baglan(ours), TDevicesLib::dsNotConnected);
    EXPECT_EQ(ours.Device_Status, TDevicesLib::dsNotConnected);
}

TEST(DeviceManager, NobodyListeningIsNotConnected)
{
    // Listening on port 0 and then closing leaves a local port that surely has no listener.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();
    TDevicesLib manager;
    auto d = deviceAt(closed, TDevicesLib::dtTunestra100);
    EXPECT_EQ(manager.Cihaza_Baglan(d), TDevicesLib::dsNotConnected);
}

TEST(DeviceManager, UncaughtExceptionStopsOnlyATimer)
{
    QTimer timer;
    timer.start(1000);
    TDevicesLib::___Exception(&timer, QStringLiteral("handler failed"));
    EXPECT_FALSE(timer.isActive());

    QPushButton button;
    button.setEnabled(true);
    TDevicesLib::___Exception(&button, QStringLiteral("click failed"));
    // Only the timer is stopped; the null sender is passed with no expectation beyond returning.
    EXPECT_TRUE(button.isEnabled());
    TDevicesLib::___Exception(nullptr, QStringLiteral("from nowhere"));
}

} // namespace
