#include "SoundFixtures.h"
#include "device/CommCore.h"
#include "device/CommCore_Const.h"
#include "device/Link_Clock.h"
#include "device/MDevice_Lib.h"
#include "device/Wave_Header.h"
#include "device_sim/EndingDevice.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using sound_fixtures::pattern;

using test_device::EndingDevice;
using Ending = EndingDevice::Ending;

const QString kHost = QStringLiteral("127.0.0.1");

struct EndingCase
{
    const char* what;
    Ending ending;
    int delayUs;
};

// The ways a device may end a connection after it has read our frame and
// carried it out. Nothing the link sees tells any of them from a device that
// never read the frame.
const EndingCase kActedEndings[] = {
    {"close, then a reset at once", Ending::FinThenReset, 0},
    {"close, then a reset 5 ms later", Ending::FinThenReset, 5000},
    {"half-close, then read, act and reset", Ending::HalfCloseThenReset, 0},
    {"close with the frame's last byte unread", Ending::CloseWithLastByteUnread, 0},
};

struct Command
{
    const char* what;
    quint8 code;
    // A query or a repeat-safe change: it may go once more after a lost
    // connection.
    bool repeats;
    std::function<bool(TMDeviceLib&, quint16)> call;
};

// One query, repeat-safe changes, and other commands, each through its
// operation of the command library.
const Command kCommands[] = {
    {"a query (the sound level)", 107, true,
     [](TMDeviceLib& lib, quint16 port) {
         quint32 level = 0;
         return lib.GetSound(kHost, port, 1, level) && level == 42;
     }},
    {"the sound level", 106, true,
     [](TMDeviceLib& lib, quint16 port) { return lib.SetSound(kHost, port, 1, 30); }},
    {"stop", 102, true,
     [](TMDeviceLib& lib, quint16 port) { return lib.StopSound(kHost, port, 1); }},
    {"the relay", 114, true,
     [](TMDeviceLib& lib, quint16 port) { return lib.Trigger_Relay(kHost, port, 1, true); }},
    {"the next song", 161, false,
     [](TMDeviceLib& lib, quint16 port) { return lib.NextPlay(kHost, port, 1); }},
    {"the prior song", 160, false,
     [](TMDeviceLib& lib, quint16 port) { return lib.PriorPlay(kHost, port, 1); }},
    {"a song", 101, false,
     [](TMDeviceLib& lib, quint16 port) {
         return lib.PlaySound(kHost, port, 1, QStringLiteral("bell.snd"));
     }},
    {"factory settings", 63, false,
     [](TMDeviceLib& lib, quint16 port) { return lib.Manufacture_Settings(kHost, port, 1); }},
    {"a deletion", 111, false,
     [](TMDeviceLib& lib, quint16 port) {
         TMDeviceLib::TFileList files;
         files.Add()->FileName = QStringLiteral("old.snd");
         return lib.DeleteFiles(kHost, port, 1, files, {});
     }},
};

// Each kind of command against each ending of the connection that carried
// it, sent on a connection that has served two earlier requests (so that
// nothing goes before it to check the connection): how often the device
// carried it out and what the call says. A query and a repeat-safe change go
// once more on a new connection and succeed; any other command is carried
// out once and reported as possibly carried out, never sent again.
TEST(LinkEndings, EachKindOfCommandAgainstEachEnding)
{
    for (const EndingCase& e : kActedEndings) {
        for (const Command& command : kCommands) {
            SCOPED_TRACE(std::string(e.what) + ", " + command.what);
            EndingDevice device({e.ending, 3, e.delayUs});
            ASSERT_NE(device.port(), 0);
            TMDeviceLib lib;
            ASSERT_TRUE(lib.Device_Control(kHost, device.port(), 1));
            ASSERT_TRUE(lib.Device_Control(kHost, device.port(), 1));
            const bool result = command.call(lib, device.port());
            device.finish();
            if (command.repeats) {
                EXPECT_TRUE(result) << "code " << int(lib.ResponseCmd());
                EXPECT_EQ(device.acted(command.code), 2);
            } else {
                EXPECT_FALSE(result);
                EXPECT_EQ(lib.ResponseCmd(), 8);
                EXPECT_TRUE(lib.Uygulanmis_Olabilir());
                EXPECT_EQ(device.acted(command.code), 1);
            }
            EXPECT_EQ(device.overlaps(), 0);
        }
    }
}

// A device that closes shortly after every reply and reads nothing more:
// the next frame may reach the closing connection and is then never read,
// or the link sees the close first and sends it on a new connection. A
// query and a repeat-safe change always succeed, each carried out once; any
// other command is carried out at most once, and succeeds exactly when it
// was. A presence check goes before any other command that would go second
// on a connection, and its loss sends the command on a connection of its
// own: none fails.
TEST(LinkEndings, DeviceThatClosesShortlyAfterEveryReply)
{
    constexpr int kRuns = 40;
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.what);
        EndingDevice device({Ending::CloseAfterEveryReply, 0, 200});
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        int failures = 0;
        for (int i = 0; i < kRuns; ++i) {
            const int before = device.acted(command.code);
            const bool result = command.call(lib, device.port());
            const int acted = device.acted(command.code) - before;
            if (command.repeats) {
                EXPECT_TRUE(result) << i << ", code " << int(lib.ResponseCmd());
                EXPECT_EQ(acted, 1) << i;
            } else {
                EXPECT_LE(acted, 1) << i;
                EXPECT_EQ(result, acted == 1) << i;
                if (!result) {
                    EXPECT_EQ(lib.ResponseCmd(), 8) << i;
                    ++failures;
                }
            }
        }
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(device.overlaps(), 0);
    }
}

using Steady = EndingDevice::Steady;

QDateTime AsQDateTime(const TDateTime& t)
{
    const TDateTime::Parts p = t.decode();
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC);
}

// The fewest (MSecsDown) and the most (MSecsUp) milliseconds that the link's clock, which
// counts whole ones, can have seen pass from From to To.
qint64 MSecsDown(Steady::time_point From, Steady::time_point To)
{
    return std::chrono::floor<std::chrono::milliseconds>(To - From).count() - 1;
}
qint64 MSecsUp(Steady::time_point From, Steady::time_point To)
{
    return std::chrono::ceil<std::chrono::milliseconds>(To - From).count() + 1;
}

// One call that sets the clock, as the test made it: the moment handed to it (the PC's at the
// call's start), when it started, and where its frames begin among those the device carried out.
struct ClockCall
{
    TDateTime moment;
    qsizetype firstFrame = 0;
    Steady::time_point startedAt = Steady::now();

    ClockCall(const TDateTime& Moment, const EndingDevice& Device)
        : moment(Moment), firstFrame(Device.actedCommands().size())
    {}
};

// Judges each clock setting of the call, frames [firstFrame, End) of those the device carried
// out, by what its frame carried and when it left, however slow the machine was. The call
// takes its start before its first frame leaves; a setting is built after the device carried
// out the frame before it, and it is read once it has come; it carries the call's moment moved
// on by the time from the start to its building, rounded to whole seconds. A date alone (for a
// device older than the combined command) goes on from the time set last, as its clock does.
void ExpectMomentsAsBuiltWhenSent(const EndingDevice& Device, const ClockCall& Call, qsizetype End)
{
    constexpr qint64 kRounding = 500;
    const QList<quint8> commands = Device.actedCommands();
    const QList<Steady::time_point> times = Device.actedTimes();
    const QList<EndingDevice::ClockSet> sets = Device.clockSets();
    ASSERT_EQ(times.size(), commands.size());
    ASSERT_LE(End, commands.size());
    const auto isClock = [](quint8 c) { return c == 52 || c == 54 || c == 68; };
    qsizetype set = std::count_if(commands.begin(), commands.begin() + Call.firstFrame, isClock);
    const QDateTime moment = AsQDateTime(Call.moment);
    // The last time set in the call, and the span in which its frame was built.
    QDateTime timeSet;
    Steady::time_point timeBuiltFrom, timeBuiltBy;
    for (qsizetype k = Call.firstFrame; k < End; ++k) {
        if (!isClock(commands[k]))
            continue;
        ASSERT_LT(set, sets.size());
        const EndingDevice::ClockSet& s = sets[set++];
        const Steady::time_point builtFrom = k > Call.firstFrame ? times[k - 1] : Call.startedAt;
        const Steady::time_point read = times[k];
        const QDateTime earliest =
            moment.addMSecs(MSecsDown(times[Call.firstFrame], builtFrom) - kRounding);
        const QDateTime latest = moment.addMSecs(MSecsUp(Call.startedAt, read) + kRounding);
        const std::string seen = "command " + std::to_string(s.command) + " (frame " +
                                 std::to_string(k - Call.firstFrame + 1) + " of the call) set " +
                                 s.date.toString(Qt::ISODate).toStdString() + " " +
                                 s.time.toString(Qt::ISODate).toStdString();
        const std::string window = ", sent when the PC's clock said between " +
                                   earliest.toString(Qt::ISODateWithMs).toStdString() + " and " +
                                   latest.toString(Qt::ISODateWithMs).toStdString();
        if (s.command == 68) {
            const QDateTime carried(s.date, s.time, Qt::UTC);
            EXPECT_TRUE(earliest <= carried && carried <= latest) << seen << window;
        } else if (s.command == 54) {
            constexpr qint64 kDay = 24 * 3600 * 1000;
            const qint64 ahead = (earliest.time().msecsTo(s.time) % kDay + kDay) % kDay;
            EXPECT_LE(ahead, earliest.msecsTo(latest)) << seen << window;
            timeSet = earliest.addMSecs(ahead);
            timeBuiltFrom = builtFrom;
            timeBuiltBy = read;
        } else {
            ASSERT_TRUE(timeSet.isValid()) << seen << ", with no time set before it";
            const QDate from = timeSet.addMSecs(MSecsDown(timeBuiltBy, builtFrom)).date();
            const QDate to = timeSet.addMSecs(MSecsUp(timeBuiltFrom, read)).date();
            EXPECT_TRUE(from <= s.date && s.date <= to)
                << seen << ", built from " << timeSet.toString(Qt::ISODate).toStdString()
                << " moved on to between " << from.toString(Qt::ISODate).toStdString() << " and "
                << to.toString(Qt::ISODate).toStdString();
        }
    }
}

// The commands carried out without the presence checks: whether one goes before a frame is
// the link's guess at the device and may turn on how fast the machine is.
QList<quint8> WithoutChecks(QList<quint8> Commands)
{
    Commands.removeAll(quint8(51));
    return Commands;
}

// A device that carries out a clock command, holds the connection without
// a reply and then resets it: the call goes once more and is true, and the
// setting that goes again carries the moment meant when it is sent, not one
// from before the hold. Every setting carries the caller's moment moved on
// to its sending, across midnight and the year's end too; the frame that
// goes again waits for the device to answer a presence check first, as it
// would otherwise wait unread behind the held connection. A device older
// than the combined command is set time first, then the date of the clock
// just set, whichever of them meets the lost connection.
TEST(LinkEndings, ClockCommandMetByALostConnectionSetsTheMomentMeantWhenItIsRead)
{
    // Whole seconds, as a moment moves on by whole seconds.
    constexpr int kHoldUs = 2'000'000;
    struct Case
    {
        const char* what;
        const char* version;
        int endAt;
        TDateTime moment;
        // Without the presence checks; the one that goes before the frame
        // that goes again is checked apart.
        QList<quint8> commands;
    };
    const TDateTime noon = TDateTime::encode(2031, 6, 15, 12, 0, 0);
    const TDateTime yearsEnd = TDateTime::encode(2030, 12, 31, 23, 59, 59);
    const Case cases[] = {
        // The setting that goes second on its connection has a check go
        // before it: the third frame is the setting.
        {"date and time at noon", "V3.7.0", 3, noon, {60, 68, 68}},
        {"date and time at the year's end", "V3.7.0", 3, yearsEnd, {60, 68, 68}},
        {"an older device, its time lost", "V3.6.9", 3, yearsEnd, {60, 54, 54, 52}},
        {"an older device, its date lost", "V3.6.9", 4, yearsEnd, {60, 54, 52, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndingDevice::Options options{Ending::FinThenReset, c.endAt, kHoldUs};
        options.version = c.version;
        EndingDevice device(options);
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        const ClockCall call(c.moment, device);
        EXPECT_TRUE(lib.Write_DateTime(kHost, device.port(), 1, c.moment))
            << "code " << int(lib.ResponseCmd());
        device.finish();
        const QList<quint8> commands = device.actedCommands();
        EXPECT_EQ(WithoutChecks(commands), c.commands) << ::testing::PrintToString(commands);
        // The frame the device ended the connection on, and the check
        // answered before it went again.
        const qsizetype lost = c.endAt - 1;
        ASSERT_GT(commands.size(), lost);
        ASSERT_NE(commands[lost], 51) << ::testing::PrintToString(commands);
        const qsizetype again = commands.indexOf(commands[lost], lost + 1);
        ASSERT_GT(again, lost) << ::testing::PrintToString(commands);
        EXPECT_TRUE(commands.mid(lost + 1, again - lost - 1).contains(quint8(51)))
            << ::testing::PrintToString(commands);
        ExpectMomentsAsBuiltWhenSent(device, call, commands.size());
        EXPECT_EQ(device.overlaps(), 0);
    }
}

// A device that closes after every reply and takes a new connection only a
// few milliseconds after each close: the clock command's first connects are
// refused. Nothing of it was sent, so it goes as soon as the device takes
// the connection, built then, and is carried out once.
TEST(LinkEndings, ClockCommandWhoseConnectIsRefusedGoesOnceTheDeviceTakesIt)
{
    constexpr int kRounds = 20;
    for (const char* version : {"V3.7.0", "V3.6.9"}) {
        SCOPED_TRACE(version);
        EndingDevice::Options options;
        options.ending = Ending::CloseAfterEveryReply;
        options.refuseWhileServing = true;
        options.version = version;
        EndingDevice device(options);
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        const TDateTime moment = TDateTime::encode(2031, 6, 15, 12, 0, 0);
        QList<ClockCall> calls;
        for (int i = 0; i < kRounds; ++i) {
            calls.append(ClockCall(moment, device));
            EXPECT_TRUE(lib.Write_DateTime(kHost, device.port(), 1, moment))
                << "round " << i << ", code " << int(lib.ResponseCmd());
        }
        device.finish();
        const bool combined = QByteArray(version) == "V3.7.0";
        EXPECT_EQ(device.acted(combined ? 68 : 54), kRounds);
        EXPECT_EQ(device.acted(52), combined ? 0 : kRounds);
        for (qsizetype i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE("round " + std::to_string(i));
            ExpectMomentsAsBuiltWhenSent(device, calls[i],
                                         i + 1 < calls.size() ? calls[i + 1].firstFrame
                                                              : device.actedCommands().size());
        }
    }
}

// A clock command whose connection was lost is not sent again unless the
// device answers the presence check; the call then says that the device may
// have carried it out. A stop request sends nothing more either.
TEST(LinkEndings, ClockCommandIsNotSentAgainWithoutAnAnswerNorAfterAStop)
{
    const TDateTime moment = TDateTime::encode(2031, 6, 15, 12, 0, 0);
    {
        SCOPED_TRACE("no answer to the presence check");
        // Two version queries first: the setting then goes on a connection
        // that has served more than one request, with no check before it.
        EndingDevice::Options options{Ending::FinThenReset, 4, 0, 51};
        EndingDevice device(options);
        ASSERT_NE(device.port(), 0);
        // The reply time-out of the unanswered presence check passes once
        // the device has read it.
        TManualLinkClock clock;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &clock, [&] {
            if (device.acted(51) == 1) {
                clock.Advance(CommCore_Const::Zaman_Asimi);
                tick.stop();
            }
        });
        tick.start(5);
        TMDeviceLib lib(&clock);
        QString version;
        ASSERT_TRUE(lib.Read_Device_Version(kHost, device.port(), 1, version));
        ASSERT_TRUE(lib.Read_Device_Version(kHost, device.port(), 1, version));
        EXPECT_FALSE(lib.Write_DateTime(kHost, device.port(), 1, moment));
        EXPECT_EQ(lib.ResponseCmd(), 8);
        EXPECT_TRUE(lib.Uygulanmis_Olabilir());
        device.finish();
        EXPECT_EQ(device.actedCommands(), (QList<quint8>{60, 60, 60, 68, 51}));
    }
    {
        SCOPED_TRACE("a stop request while the device holds the reply");
        EndingDevice::Options options{Ending::None, 0, 0, 68};
        EndingDevice device(options);
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (device.acted(68) == 1) {
                lib.StopProcess();
                tick.stop();
            }
        });
        tick.start(5);
        EXPECT_FALSE(lib.Write_DateTime(kHost, device.port(), 1, moment));
        EXPECT_TRUE(lib.Uygulanmis_Olabilir());
        device.finish();
        EXPECT_EQ(device.actedCommands(), (QList<quint8>{60, 51, 68}));
    }
}

// An upload whose chunk meets an ending after the device stored it: the
// chunk is not sent again, the file is still ended, and the upload is
// reported as failed. Whatever the ending, the call is never true with a
// card file that differs from the source. A list file's block likewise.
TEST(LinkEndings, UploadIsNeverTrueWithADifferentCardFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray sound = pattern(200 * 1024); // 26 chunks
    const QString path = dir.filePath(QStringLiteral("bell.snd"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(sound), sound.size());
    }
    TMDeviceLib::TFileList files;
    files.Add()->FileName = path;
    constexpr int kEndAt = 6; // the begin, the check before the first chunk, the fourth chunk
    for (const EndingCase& e : kActedEndings) {
        SCOPED_TRACE(e.what);
        EndingDevice device({e.ending, kEndAt, e.delayUs});
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        EXPECT_FALSE(lib.SendFiles(kHost, device.port(), 1, files, {}));
        EXPECT_EQ(lib.ResponseCmd(), 8);
        device.finish();
        EXPECT_EQ(device.acted(156), kEndAt - 2);
        EXPECT_EQ(device.acted(157), 1);
        EXPECT_EQ(device.cardFile("bell.snd"), sound.left((kEndAt - 2) * 8000));
    }
    {
        SCOPED_TRACE("a close shortly after every reply");
        EndingDevice device({Ending::CloseAfterEveryReply, 0, 200});
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        int failures = 0;
        for (int i = 0; i < 5; ++i) {
            const bool result = lib.SendFiles(kHost, device.port(), 1, files, {});
            const QByteArray stored = device.cardFile("bell.snd");
            EXPECT_EQ(result, stored == sound) << i;
            EXPECT_EQ(stored, sound.left(stored.size())) << i;
            failures += !result;
        }
        EXPECT_EQ(failures, 0);
    }

    TWavePlayList songs;
    for (int i = 0; i < 54; ++i) // 4 + 54 * 147 bytes: two blocks
        songs.Add()->FileName = QStringLiteral("song%1.snd").arg(i);
    QBuffer listFile;
    listFile.open(QIODevice::ReadWrite);
    ASSERT_TRUE(TWave::SaveToPlayListFile_v370(songs, listFile));
    for (const EndingCase& e : kActedEndings) {
        SCOPED_TRACE(std::string("a play list, ") + e.what);
        // The version, the check before the first block, then the second block.
        EndingDevice device({e.ending, 4, e.delayUs});
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        EXPECT_FALSE(
            lib.SendPlayList(kHost, device.port(), 1, QStringLiteral("PlayList.LST"), songs, {}));
        EXPECT_EQ(lib.ResponseCmd(), 8);
        device.finish();
        EXPECT_EQ(device.acted(158), 2);
        EXPECT_EQ(device.listFile("PlayList.LST"), listFile.data());
    }
}

// After a reset with its close, and after a reply that never came, the link
// closes the connection it gives up before it opens the next one: a device
// that takes one connection at a time never finds a new one waiting while
// the old one still stands.
TEST(LinkEndings, OneConnectionAtATime)
{
    {
        SCOPED_TRACE("reset");
        EndingDevice device({});
        ASSERT_NE(device.port(), 0);
        TMDeviceLib lib;
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(lib.Reset(kHost, device.port(), 1)) << i;
            EXPECT_TRUE(lib.Device_Control(kHost, device.port(), 1)) << i;
        }
        EXPECT_EQ(device.acted(66), 20);
        // The first reset to go second on its connection has a check before
        // it; once answered, the device has shown that it serves a second
        // request, and the later ones go without.
        EXPECT_EQ(device.acted(51), 21);
        EXPECT_EQ(device.connectionsAccepted(), 21);
        EXPECT_EQ(device.overlaps(), 0);
    }
    {
        SCOPED_TRACE("a reply that never came");
        EndingDevice device({Ending::None, 0, 0, 51});
        ASSERT_NE(device.port(), 0);
        // The link's clock moves past the time-out once the device has read
        // the request it leaves unanswered, and at no other time.
        TManualLinkClock clock;
        int timedOut = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &clock, [&] {
            if (device.acted(51) > timedOut) {
                timedOut = device.acted(51);
                clock.Advance(CommCore_Const::Zaman_Asimi);
            }
        });
        tick.start(5);
        TMDeviceLib lib(&clock);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(lib.Device_Control(kHost, device.port(), 1)) << i;
            EXPECT_EQ(lib.ResponseCmd(), 3) << i;
            quint32 level = 0;
            EXPECT_TRUE(lib.GetSound(kHost, device.port(), 1, level)) << i;
        }
        // A check that goes second on a connection, where the device may
        // end it, goes again on a new one when unanswered there; each of
        // them after the connection before it was closed.
        EXPECT_EQ(device.acted(107), 5);
        EXPECT_EQ(device.overlaps(), 0);
    }
}

// How the link leaves a connection, as the device sees it: once all it sent
// there was answered, with a close behind its last byte, as a device expects
// of a client that is done; while a frame there is unanswered, with a reset,
// so that nothing of it that waits on the way can still reach the device.
// Each case ends with the link, which leaves what it still holds.
TEST(LinkEndings, AConnectionLeftAnsweredIsClosedAndOneLeftUnansweredIsReset)
{
    using End = EndingDevice::ClientEnd;
    constexpr quint8 kUnanswered = 58;
    struct Case
    {
        const char* what;
        std::function<void(TAHaberlesme&, quint16 port, TManualLinkClock&)> leave;
        End end;
    };
    const auto names = [](const QList<End>& ends) {
        std::string out;
        for (const End e : ends)
            out += e == End::Closed ? "closed " : e == End::Reset ? "reset " : "open ";
        return out;
    };
    const auto send = [](TAHaberlesme& link, quint16 port, quint8 command, bool close = false) {
        return link.Gonder(kHost, port, 1, command, {}, CommCore_Const::Zaman_Asimi, true, close);
    };
    const Case cases[] = {
        {"a reply came, then the link ended",
         [&](TAHaberlesme& link, quint16 port, TManualLinkClock&) {
             EXPECT_TRUE(send(link, port, 107));
         },
         End::Closed},
        {"a reply came, with the flag that closes after it",
         [&](TAHaberlesme& link, quint16 port, TManualLinkClock&) {
             EXPECT_TRUE(send(link, port, 107, true));
         },
         End::Closed},
        {"a reply came through the given client, then the link ended",
         [&](TAHaberlesme& link, quint16 port, TManualLinkClock&) {
             EXPECT_TRUE(send(link, port, 51));
             EXPECT_TRUE(link.Gonder_Network(link.Network(),
                                             TAHaberlesme::Paket_Hazirla(1, 107, {}),
                                             CommCore_Const::Zaman_Asimi));
         },
         End::Closed},
        {"the reply time ran out",
         [&](TAHaberlesme& link, quint16 port, TManualLinkClock& clock) {
             QTimer::singleShot(0, &clock,
                                [&clock] { clock.Advance(CommCore_Const::Zaman_Asimi); });
             EXPECT_FALSE(send(link, port, kUnanswered));
             EXPECT_EQ(link.Yanit_Komutu(), 3);
         },
         End::Reset},
        {"a stop request ended the wait",
         [&](TAHaberlesme& link, quint16 port, TManualLinkClock& clock) {
             QTimer::singleShot(0, &clock, [&link] { link.Dur = true; });
             EXPECT_FALSE(send(link, port, kUnanswered));
             EXPECT_EQ(link.Yanit_Komutu(), 8);
         },
         End::Reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndingDevice::Options o;
        o.servesAllAtOnce = true;
        o.silentCommand = kUnanswered;
        EndingDevice device(o);
        ASSERT_NE(device.port(), 0);
        TManualLinkClock clock;
        auto link = std::make_unique<TAHaberlesme>(nullptr, &clock);
        c.leave(*link, device.port(), clock);
        link.reset();
        ASSERT_TRUE(device.waitForEnded(device.connectionsAccepted()));
        device.finish();
        EXPECT_EQ(names(device.clientEnds()), names({c.end}));
    }
}

// A device busy with its card stops reading an upload's connection in the
// middle of a chunk, most of which stays queued on the PC. The link gives
// the chunk up, ends the file on a new connection, and at once uploads
// another file; the device reads the connection it stopped on only once
// that second file has begun, as a device with several connections does
// once its card is free. What the link left on the way there must never
// reach it: the second file is stored byte for byte, and no chunk is
// written but its own. The link's clock moves only when a case says so.
TEST(LinkEndings, AChunkLeftOnTheWayNeverReachesTheNextFile)
{
    struct Case
    {
        const char* what;
        // How the link gives the chunk up; run inside the chunk's wait.
        std::function<void(TMDeviceLib&, TManualLinkClock&)> giveUp;
    };
    const Case cases[] = {
        {"its reply time runs out",
         [](TMDeviceLib&, TManualLinkClock& clock) {
             clock.Advance(CommCore_Const::Dosya_Zaman_Asimi);
         }},
        {"İptal", [](TMDeviceLib& lib, TManualLinkClock&) { lib.StopProcess(); }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        TMDeviceLib::TFileList list;
        list.Add()->FileName = path;
        return list;
    };
    const TMDeviceLib::TFileList first = file("first.snd", pattern(3 * TMDeviceLib::Dosya_Parcasi));
    QByteArray secondSound = pattern(2 * TMDeviceLib::Dosya_Parcasi + 500);
    std::reverse(secondSound.begin(), secondSound.end());
    const TMDeviceLib::TFileList second = file("second.snd", secondSound);
    constexpr int kSecondChunks = 3;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TManualLinkClock clock;
        TMDeviceLib lib(&clock);
        EndingDevice::Options o;
        o.servesAllAtOnce = true;
        o.stallCommand = 156;
        // The smallest buffer there is: the device's side takes little of
        // the 8 KB chunk, the rest waits on the PC's.
        o.receiveBuffer = 1;
        std::atomic<bool> stalled{false};
        o.onStall = [&] {
            stalled = true;
            QMetaObject::invokeMethod(
                &clock, [&] { c.giveUp(lib, clock); }, Qt::QueuedConnection);
        };
        EndingDevice device(o);
        ASSERT_NE(device.port(), 0);

        EXPECT_FALSE(lib.SendFiles(kHost, device.port(), 1, first, {}));
        ASSERT_TRUE(stalled) << "the device never stopped reading";
        EXPECT_TRUE(lib.SendFiles(kHost, device.port(), 1, second, {}))
            << "code " << int(lib.ResponseCmd());
        device.finish();
        const QByteArray stored = device.cardFile("second.snd");
        EXPECT_EQ(stored.size(), secondSound.size());
        EXPECT_TRUE(stored == secondSound);
        EXPECT_EQ(device.acted(156), kSecondChunks);
        EXPECT_EQ(device.acted(157), 2);
    }
}

} // namespace
