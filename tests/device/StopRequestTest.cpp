#include "device/CommCore.h"
#include "device/MDevice_Lib.h"
#include "device_sim/TestDevice.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kHost = QStringLiteral("127.0.0.1");

// The stop request asked for by a handler that runs inside the link's wait,
// as the operator's stop button does while a silent device is waited for:
// the request returns at once and the wait ends right after it. Each takes
// milliseconds; a second is generous and far below the five-second time-out.
TEST(StopRequest, FromAHandlerInsideTheWaitEndsItPromptly)
{
    test_device::Device device;
    ASSERT_TRUE(device.listenTcp());
    test_device::Reply silent;
    silent.silent = true;
    device.setReply(51, silent);
    TMDeviceLib lib;

    qint64 stopTook = -1;
    bool busyAfterStop = false;
    QObject::connect(&device, &test_device::Device::frameReceived, &device, [&] {
        QTimer::singleShot(20, &device, [&] {
            QElapsedTimer t;
            t.start();
            lib.StopProcess();
            stopTook = t.elapsed();
            // The exchange it stopped is still running below this handler.
            busyAfterStop = lib.IsBusy();
        });
    });
    QElapsedTimer total;
    total.start();
    EXPECT_FALSE(lib.Device_Control(kHost, device.tcpPort(), 1));
    const qint64 took = total.elapsed();

    ASSERT_GE(stopTook, 0) << "the stop request never ran";
    EXPECT_LT(stopTook, 1000);
    EXPECT_LT(took, 1000);
    EXPECT_TRUE(busyAfterStop);
    EXPECT_FALSE(lib.IsBusy());
    // The library takes commands again.
    device.setReply(51, test_device::Reply{});
    EXPECT_TRUE(lib.Device_Control(kHost, device.tcpPort(), 1));
}

// A stop asked for as soon as the library (and its worker) exists is served,
// not erased when the worker starts. How soon a busy machine lets the worker
// run is not the point: that it reports the request served is.
TEST(StopRequest, RightAfterTheWorkerIsMadeIsServed)
{
    for (int i = 0; i < 5; ++i) {
        TMDeviceLib lib;
        EXPECT_FALSE(lib.StopServed());
        EXPECT_TRUE(lib.StopProcess());
        EXPECT_TRUE(lib.StopServed()) << "round " << i;
        EXPECT_FALSE(lib.IsBusy());
    }
}

// A stop asked for by another thread while the link waits on this one: the
// request is reported served only once the wait has ended, and the wait ends
// long before its time-out.
TEST(StopRequest, FromAnotherThreadIsServedOnceTheWaitHasEnded)
{
    test_device::Device device;
    ASSERT_TRUE(device.listenTcp());
    test_device::Reply silent;
    silent.silent = true;
    device.setReply(51, silent);
    TMDeviceLib lib;

    std::unique_ptr<QThread> stopper;
    std::atomic<bool> served{false};
    std::atomic<bool> waitingWhenServed{true};
    // Only the first request is stopped: the one after it must go through.
    QObject::connect(&device, &test_device::Device::frameReceived, &device, [&] {
        if (stopper)
            return;
        stopper.reset(QThread::create([&] {
            lib.StopProcess();
            waitingWhenServed = bool(lib.Haberlesme()->Dongu_Icinde);
            served = lib.StopServed();
        }));
        stopper->start();
    });
    QElapsedTimer total;
    total.start();
    EXPECT_FALSE(lib.Device_Control(kHost, device.tcpPort(), 1));
    const qint64 took = total.elapsed();
    ASSERT_TRUE(stopper) << "the request never went out";
    stopper->wait();

    EXPECT_LT(took, 1000);
    EXPECT_TRUE(served);
    EXPECT_FALSE(waitingWhenServed);
    EXPECT_FALSE(lib.IsBusy());
    device.setReply(51, test_device::Reply{});
    EXPECT_TRUE(lib.Device_Control(kHost, device.tcpPort(), 1));
}

} // namespace
