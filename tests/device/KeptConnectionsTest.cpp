#include "LinkClose.h"
#include "SoundFixtures.h"
#include "device/CommCore.h"
#include "device/Link_Clock.h"
#include "device/MDevice_Lib.h"
#include "device/MyTCPClient.h"
#include "device_sim/EndingDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using sound_fixtures::pattern;
using sound_fixtures::writeSound;

using test_device::EndingDevice;
using Ending = EndingDevice::Ending;

const QString kHost = QStringLiteral("127.0.0.1");

// A device that takes one connection at a time and accepts again only 1 to
// 5 ms after each one ends, while every command goes on a new connection:
// each connect right after a close is refused. Refused connects sent
// nothing, so every command goes through, carried out once.
TEST(RefusedConnect, EachCommandOnANewConnectionGoesThrough)
{
    EndingDevice::Options options;
    options.refuseWhileServing = true;
    EndingDevice device(options);
    ASSERT_NE(device.port(), 0);
    TAHaberlesme link;
    constexpr int kCommands = 100;
    int failures = 0;
    for (int i = 0; i < kCommands; ++i) {
        const bool ok = link.Gonder(kHost, device.port(), 1, 161, {}, 5000, true, true);
        EXPECT_TRUE(ok) << i << ", code " << int(link.Yanit_Komutu());
        failures += !ok;
    }
    device.finish();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(device.acted(161), kCommands);
    EXPECT_EQ(device.connectionsAccepted(), kCommands);
}

// The same device closes one connection right after a reply and keeps the
// others: no later playback step fails, and none is carried out twice.
TEST(RefusedConnect, AfterOneCloseNoNextPlayFails)
{
    EndingDevice::Options options;
    options.ending = Ending::CloseAfterOneReply;
    options.endAt = 1;
    options.refuseWhileServing = true;
    EndingDevice device(options);
    ASSERT_NE(device.port(), 0);
    TMDeviceLib lib;
    ASSERT_TRUE(lib.Device_Control(kHost, device.port(), 1));
    ASSERT_TRUE(device.waitForEnded(1));
    constexpr int kSteps = 100;
    int failures = 0;
    for (int i = 0; i < kSteps; ++i) {
        const bool ok = lib.NextPlay(kHost, device.port(), 1);
        EXPECT_TRUE(ok) << i << ", code " << int(lib.ResponseCmd());
        failures += !ok;
    }
    device.finish();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(device.acted(161), kSteps);
}

// A stop request while the link pauses between refused connects ends the
// command at once, with nothing sent and the stop's code. The link's clock stands still: without
// the stop the pause would never end.
TEST(RefusedConnect, StopRequestEndsThePause)
{
    // A port nothing listens on: every connect is refused.
    quint16 closed = 0;
    {
        EndingDevice probe({});
        closed = probe.port();
    }
    ASSERT_NE(closed, 0);
    TManualLinkClock clock;
    TMDeviceLib lib(&clock);
    bool inWait = false;
    QTimer::singleShot(20, [&] {
        inWait = lib.Haberlesme()->Dongu_Icinde;
        lib.StopProcess();
    });
    // Ends a hung test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &clock, [&] { clock.Advance(60000); });
    watchdog.start(10000);
    EXPECT_FALSE(lib.NextPlay(kHost, closed, 1));
    EXPECT_EQ(lib.ResponseCmd(), 8);
    EXPECT_TRUE(inWait);
    EXPECT_EQ(clock.Now_MSec(), 0);
    EXPECT_FALSE(lib.IsBusy());
}

// After a device closed one connection right after its reply, and kept the
// next one past the time in which a closing device closes, the playback
// steps that follow each other at once share that one connection. The
// link's clock moves a millisecond each millisecond here, so that the link
// can see that time pass; how fast the machine runs changes nothing.
TEST(KeptConnections, AfterOneCloseLaterNextPlaysShareOneConnection)
{
    EndingDevice::Options options;
    options.ending = Ending::CloseAfterOneReply;
    options.endAt = 1;
    EndingDevice device(options);
    ASSERT_NE(device.port(), 0);
    TManualLinkClock clock;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &clock, [&] { clock.Advance(1); });
    tick.start(1);
    TMDeviceLib lib(&clock);
    ASSERT_TRUE(lib.Device_Control(kHost, device.port(), 1));
    ASSERT_TRUE(device.waitForEnded(1));
    constexpr int kSteps = 50;
    for (int i = 0; i < kSteps; ++i)
        EXPECT_TRUE(lib.NextPlay(kHost, device.port(), 1))
            << i << ", code " << int(lib.ResponseCmd());
    device.finish();
    EXPECT_EQ(device.acted(161), kSteps);
    // The one the device closed, and one for every step after it.
    EXPECT_EQ(device.connectionsAccepted(), 2);
}

// An upload begun a while after the device closed one connection goes on
// one connection, whether the link saw the close at once (a query right
// after it) or only when the upload begins.
TEST(KeptConnections, UploadAQuietSpellAfterACloseGoesOnOneConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray sound = pattern(1024 * 1024);
    const QString path = writeSound(dir, sound);
    ASSERT_FALSE(path.isEmpty());
    TMDeviceLib::TFileList files;
    files.Add()->FileName = path;
    for (const bool queryAfterClose : {true, false}) {
        SCOPED_TRACE(queryAfterClose ? "close seen at once" : "close seen by the upload");
        EndingDevice::Options options;
        options.ending = Ending::CloseAfterOneReply;
        options.endAt = 1;
        EndingDevice device(options);
        ASSERT_NE(device.port(), 0);
        TManualLinkClock clock;
        TMDeviceLib lib(&clock);
        ASSERT_TRUE(lib.Device_Control(kHost, device.port(), 1));
        ASSERT_TRUE(device.waitForEnded(1));
        if (queryAfterClose) {
            ASSERT_TRUE(lib.Device_Control(kHost, device.port(), 1));
        }
        clock.Advance(2000);
        EXPECT_TRUE(lib.SendFiles(kHost, device.port(), 1, files, {}))
            << "code " << int(lib.ResponseCmd());
        device.finish();
        EXPECT_EQ(device.cardFile("bell.snd"), sound);
        EXPECT_EQ(device.connectionsAccepted(), 2);
    }
}

// Against a device that closes shortly after every reply, the habit of new
// connections holds however often it is put to the test: the clock moves
// on by more than the time between tests with every new connection, so that
// each playback step waits for the close of the connection before it, and
// none fails.
TEST(KeptConnections, DeviceThatClosesAfterEveryReplyKeepsTheHabit)
{
    EndingDevice device({Ending::CloseAfterEveryReply, 0, 200});
    ASSERT_NE(device.port(), 0);
    TManualLinkClock clock;
    TAHaberlesme link(nullptr, &clock);
    QObject::connect(link.Network(), &TMyTCPClient::OnConnect, &clock,
                     [&] { clock.Advance(5000); });
    // Queries show the link that the device closes after its replies.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(link.Gonder(kHost, device.port(), 1, 51, {}, 30000, true));
    constexpr int kSteps = 30;
    for (int i = 0; i < kSteps; ++i)
        EXPECT_TRUE(link.Gonder(kHost, device.port(), 1, 161, {}, 30000, true))
            << i << ", code " << int(link.Yanit_Komutu());
    device.finish();
    EXPECT_EQ(device.acted(161), kSteps);
}

// A device that ended its first eight connections after their N-th reply and
// keeps every one after them. The program's events run between the calls, so
// the link sees each of those closes before its next call, where its habit
// says the device ends a connection. Those closes must not put off the
// re-test that looks whether the habit still holds, and the re-test comes
// whatever the commands are (a query, or a presence check ahead of a playback
// step): within ten seconds of the link's clock after the last of them, the
// calls share one connection again.
TEST(KeptConnections, KeepAliveLimitTheDeviceDroppedIsGivenUp)
{
    constexpr int kLimited = 8;
    constexpr qint64 kCallMs = 250;
    struct
    {
        int limit;
        // After the first query, playback steps only; else a query and a step in turn.
        bool stepsOnly;
    } cases[] = {{2, false}, {3, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        const int limit = c.limit;
        SCOPED_TRACE(testing::Message() << limit << (c.stepsOnly ? ", steps only" : ""));
        EndingDevice::Options options;
        options.ending = Ending::CloseAfterNthReplyOfConnection;
        options.endAt = limit;
        options.limitedConnections = kLimited;
        EndingDevice device(options);
        ASSERT_NE(device.port(), 0);
        TManualLinkClock clock;
        TMDeviceLib lib(&clock);
        int falses = 0;
        qint64 lastLimitedClose = -1;
        int connectionsThen = -1;
        // Until forty calls have gone ten seconds after the last limited close.
        for (int i = 0; connectionsThen < 0 || i < 1000; ++i) {
            ASSERT_LT(i, 1000) << "the device never stopped ending connections";
            clock.Advance(kCallMs);
            quint32 level = 0;
            const bool query = c.stepsOnly ? i == 0 : i % 2 == 0;
            const bool ok = query ? lib.GetSound(kHost, device.port(), 1, level)
                                  : lib.NextPlay(kHost, device.port(), 1);
            falses += !ok;
            const QList<int> frames = device.framesPerConnection();
            const qsizetype last = frames.size() - 1;
            if (last < kLimited && frames[last] == limit) {
                ASSERT_TRUE(link_close::seen(*lib.Haberlesme()->Network()));
                if (last == kLimited - 1)
                    lastLimitedClose = clock.Now_MSec();
            }
            if (connectionsThen < 0 && lastLimitedClose >= 0 &&
                clock.Now_MSec() >= lastLimitedClose + 10000) {
                connectionsThen = device.connectionsAccepted();
                i = 1000 - 40;
            }
        }
        device.finish();
        // The first close the link meets may cross a playback step in flight.
        EXPECT_LE(falses, 1);
        EXPECT_EQ(device.connectionsAccepted(), connectionsThen);
    }
}

} // namespace
