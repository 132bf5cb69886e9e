/*
 * Drives the device library against a simulated device on a loopback TCP port and checks the
 * frames it sends and how it reads the replies. Each fixture test gets a fresh simulated device,
 * whose CommandDevice state answers commands and records what they change, and a fresh TMDeviceLib
 * that opens its own connection. Tests call a library method, then read the device's frame log,
 * its state, the method's result and ResponseCmd. Replies queued with queueReply or set by a
 * responder replace the simulated device's answer, so short, long, silent or refused replies can
 * be fed in. The later namespaces build their own device and a TManualLinkClock so that time on
 * the link moves only when a test advances it.
 */
#include "device/CommCore.h"
#include "device/Link_Clock.h"
#include "device/MDevice_Lib.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"
#include "support/Hex.h"
#include "support/Loopback.h"

#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using test_device::CommandDevice;
using test_device::Reply;

// Every command goes to this local address; only the port differs between devices.
const QString kHost = QStringLiteral("127.0.0.1");

// SetUp runs before each test, so every test starts with a listening device, an empty log and a
// library that has not yet connected.
class Commands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.listenTcp());
        port = device.tcpPort();
    }

    // Returns the command code of each frame the device logged since the last clearLog, in arrival
    // order, so tests can compare whole command sequences.
    QList<quint8> commandsSent() const
    {
        QList<quint8> out;
        for (const auto& f : device.received())
            out.append(f.command);
        return out;
    }

    test_device::Device device;
    // The device's clock stands still: its readings are compared to the second.
    CommandDevice state{device, [] { return qint64(0); }};
    // Constructed without a clock argument, unlike the later tests that pass a TManualLinkClock.
    TMDeviceLib lib;
    // Filled by SetUp from the device's listening port; zero means SetUp has not run.
    quint32 port = 0;
};

// One row of the request table: a label for the failure trace, the call to make, and the command
// code and data bytes the device must receive.
struct RequestCase
{
    const char* what;
    std::function<bool(TMDeviceLib&, quint32)> call;
    quint8 command;
    QByteArray data;
};

TEST_F(Commands, EachCommandSendsItsCodeAndData)
{
    // PlaySound's case expects the file to be on the device card, so the card gets it first.
    state.card.insert("bell.snd", {});
    // The name field is 128 bytes: the eight bytes of the name followed by 120 zero bytes.
    const QByteArray bellField = QByteArray("bell.snd") + QByteArray(120, '\0');
    const TDateTime date = TDateTime::encode(2026, 3, 15, 8, 30, 15); // a Sunday
    // Each expected data field follows from its arguments: 30 is 0x1E in four bytes, 9600 is
    // 0x2580, the device number 0x01020304 takes four bytes and the new number 9 two. The date
    // starts 0F 03 1A (15, 3, 26) and the time is 08 1E 0F (8:30:15).
    const std::vector<RequestCase> cases = {
        {"SetSound 30", [](TMDeviceLib& l, quint32 p) { return l.SetSound(kHost, p, 1, 30); }, 106,
         hex("0000001E")},
        {"VolatileSound", [](TMDeviceLib& l, quint32 p) { return l.VolatileSound(kHost, p, 1, 7); },
         105, hex("00000007")},
        {"WaitPlay on", [](TMDeviceLib& l, quint32 p) { return l.WaitPlay(kHost, p, 1, true); },
         113, hex("01")},
        {"WaitPlay off", [](TMDeviceLib& l, quint32 p) { return l.WaitPlay(kHost, p, 1, false); },
         113, hex("00")},
        {"Trigger_Relay",
         [](TMDeviceLib& l, quint32 p) { return l.Trigger_Relay(kHost, p, 1, true); }, 114,
         hex("01")},
        {"Device_Num_Change",
         [](TMDeviceLib& l, quint32 p) { return l.Device_Num_Change(kHost, p, 1, 0x01020304, 9); },
         50, hex("01020304 0009")},
        {"Write_Date",
         [date](TMDeviceLib& l, quint32 p) { return l.Write_Date(kHost, p, 1, date); }, 52,
         hex("0F031A00")},
        {"Write_Time",
         [date](TMDeviceLib& l, quint32 p) { return l.Write_Time(kHost, p, 1, date); }, 54,
         hex("081E0F")},
        {"Write_Baudrate",
         [](TMDeviceLib& l, quint32 p) { return l.Write_Baudrate(kHost, p, 1, 9600); }, 56,
         hex("00002580")},
        {"Write_Device_Name padded",
         [](TMDeviceLib& l, quint32 p) { return l.Write_Device_Name(kHost, p, 1, "Hall A "); }, 62,
         QByteArray("Hall A") + QByteArray(24, ' ')},
        {"Write_Device_Name cut",
         [](TMDeviceLib& l, quint32 p) {
             // A 40-letter name is cut to the 30-byte field, while "Hall A " loses its trailing
             // space and is padded back to 30 with spaces.
             return l.Write_Device_Name(kHost, p, 1, QString(40, u'x'));
         },
         62, QByteArray(30, 'x')},
        {"Write_Daylight_Saving_Time",
         [](TMDeviceLib& l, quint32 p) { return l.Write_Daylight_Saving_Time(kHost, p, 1, true); },
         64, hex("01")},
        {"StopSound", [](TMDeviceLib& l, quint32 p) { return l.StopSound(kHost, p, 1); }, 102, {}},
        {"PlaySound",
         [](TMDeviceLib& l, quint32 p) { return l.PlaySound(kHost, p, 1, " bell.snd "); }, 101,
         bellField},
        {"Write_PlayList_Status",
         [](TMDeviceLib& l, quint32 p) { return l.Write_PlayList_Status(kHost, p, 1, false); }, 151,
         hex("00")},
        {"Write_TimeList_Status",
         [](TMDeviceLib& l, quint32 p) { return l.Write_TimeList_Status(kHost, p, 1, true); }, 175,
         hex("01")},
        {"Device_Control",
         [](TMDeviceLib& l, quint32 p) { return l.Device_Control(kHost, p, 1); },
         51,
         {}},
        {"NextPlay", [](TMDeviceLib& l, quint32 p) { return l.NextPlay(kHost, p, 1); }, 161, {}},
    };
    // The log is cleared per case so each call must produce exactly one frame, with a good
    // checksum and device number 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device.clearLog();
        EXPECT_TRUE(c.call(lib, port));
        ASSERT_EQ(device.received().size(), 1);
        const auto& f = device.received().first();
        EXPECT_TRUE(f.checksumOk);
        EXPECT_EQ(f.deviceNumber, 1);
        EXPECT_EQ(f.command, c.command);
        // Both sides are compared as spaced hex text so a mismatch prints readable bytes.
        EXPECT_EQ(f.data.toHex(' '), c.data.toHex(' '));
    }
    // VolatileSound runs after SetSound, yet the stored level stays 30.
    EXPECT_EQ(state.soundLevel, 30u);
    // The device clock holds the time from Write_Time, since the fixture's clock function never
    // advances.
    EXPECT_EQ(state.clock.now().time(), QTime(8, 30, 15));
    // " bell.snd " was sent with its spaces trimmed, so the device plays the file it has.
    EXPECT_EQ(state.playing, "bell.snd");
}

// Write_DateTime and Read_DateTime pick their commands from the version the device reports; an
// unrecognised version fails after the first command.
TEST_F(Commands, CombinedClockFollowsTheDeviceVersion)
{
    struct Case
    {
        QByteArray version;
        QList<quint8> writes;
        QList<quint8> reads;
        bool ok;
    };
    const TDateTime when = TDateTime::encode(2026, 3, 15, 8, 30, 15);
    for (const Case& c :
         // The first setting goes second on its connection, with a presence
         // check before it; the connection serves every later one as it is.
         {Case{"V3.7.0", {60, 51, 68}, {60, 69}, true},
          Case{"V3.6.9", {60, 54, 52}, {60, 53, 55}, true},
          Case{"V4.0.0.1", {60, 68}, {60, 69}, true}, Case{"unknown", {60}, {60}, false}}) {
        SCOPED_TRACE(c.version.constData());
        // The same library and connection serve every case; only the version the device reports
        // changes.
        state.version = c.version;
        // The clock is moved far from the target first, so a write that changed nothing would fail
        // the check below.
        state.clock = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        device.clearLog();
        EXPECT_EQ(lib.Write_DateTime(kHost, port, 1, when), c.ok);
        EXPECT_EQ(commandsSent(), c.writes);
        if (c.ok) {
            EXPECT_EQ(state.clock.now(), QDateTime(QDate(2026, 3, 15), QTime(8, 30, 15)));
            if (c.writes.contains(68)) {
                // The combined field carries the date's three bytes, one more byte, then the
                // time's three bytes.
                EXPECT_EQ(device.received().last().data, hex("0F031A01081E0F"));
            }
        }
        device.clearLog();
        // The read target is preset to a date none of the cases return, so a failed read is seen
        // to leave it alone.
        TDateTime read = TDateTime::encode(1999, 1, 1);
        EXPECT_EQ(lib.Read_DateTime(kHost, port, 1, read), c.ok);
        EXPECT_EQ(commandsSent(), c.reads);
        EXPECT_EQ(read, c.ok ? when : TDateTime::encode(1999, 1, 1));
    }
}

// Only moments from the first second of 2000 to the last of 2099 are written; others fail before
// any frame is sent.
TEST_F(Commands, ClockMomentsTheTwoDigitYearCannotCarryAreNeverSent)
{
    struct Case
    {
        const char* what;
        TDateTime when;
        bool sent;
    };
    const QList<Case> cases = {
        {"last second of 1999", TDateTime::encode(1999, 12, 31, 23, 59, 59), false},
        {"first second of 2000", TDateTime::encode(2000, 1, 1), true},
        {"last second of 2099", TDateTime::encode(2099, 12, 31, 23, 59, 59), true},
        {"first second of 2100", TDateTime::encode(2100, 1, 1), false},
        {"the empty moment", TDateTime(), false},
    };
    // Both the combined write (V3.7.0) and the separate date and time writes (V3.6.9) are checked,
    // since they send through different commands.
    for (const QByteArray& version : {QByteArray("V3.7.0"), QByteArray("V3.6.9")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(version.constData()) + " " + c.what);
            state.version = version;
            device.clearLog();
            // Saat_Tasinabilir must agree with whether the writes go out, so callers can test a
            // moment before writing it.
            EXPECT_EQ(TMDeviceLib::Saat_Tasinabilir(c.when), c.sent);
            EXPECT_EQ(lib.Write_DateTime(kHost, port, 1, c.when), c.sent);
            EXPECT_EQ(lib.Write_Date(kHost, port, 1, c.when), c.sent);
            // A refused moment leaves the log empty, so the refusal happens before anything is
            // sent.
            EXPECT_EQ(device.received().isEmpty(), !c.sent);
        }
    }
}

TEST_F(Commands, ReadsDecodeTheReply)
{
    // Four distinct bytes show the level is decoded in big-endian order: 0x01020304 comes back
    // unchanged.
    state.soundLevel = 0x01020304;
    quint32 level = 0;
    EXPECT_TRUE(lib.GetSound(kHost, port, 1, level));
    EXPECT_EQ(level, 0x01020304u);

    Reply padded;
    // Length 12 is given explicitly so the leading and trailing zero bytes are part of the reply;
    // the name comes back with zeros and spaces trimmed from both ends.
    padded.data = QByteArray("\0  Hall A \0\0", 12);
    device.queueReply(58, padded);
    QString name;
    EXPECT_TRUE(lib.Read_Device_Name(kHost, port, 1, name));
    EXPECT_EQ(name, QStringLiteral("Hall A"));

    Reply disk;
    // Two four-byte big-endian values: 0x00200000 is 2097152 and 0x00000200 is 512.
    disk.data = hex("00200000 00000200");
    device.queueReply(112, disk);
    TMDeviceLib::TDiskInfo info;
    EXPECT_TRUE(lib.GetDiskInfo(kHost, port, 1, info));
    EXPECT_EQ(info.DiskSize, 2097152u);
    EXPECT_EQ(info.DiskSpace, 512u);
    // StrDiskSize shows 2097152 as about 2 GB, so the size counts kilobytes: 2097152 / 1024 / 1024
    // = 2.
    EXPECT_TRUE(info.StrDiskSize().startsWith(u'2'));
    EXPECT_TRUE(info.StrDiskSize().endsWith(QStringLiteral(" GB")));
    EXPECT_TRUE(info.StrDiskSpace().startsWith(QStringLiteral("512")));
    EXPECT_TRUE(info.StrDiskSpace().endsWith(QStringLiteral(" KB")));

    bool on = false;
    // The status is read from the device state, so setting timeListOn must come back as true.
    state.timeListOn = true;
    EXPECT_TRUE(lib.Read_TimeList_Status(kHost, port, 1, on));
    EXPECT_TRUE(on);
}

// Each reply is at least one byte shorter than its read needs; the read must fail and leave every
// output at its starting value.
TEST_F(Commands, ShortRepliesFailAndLeaveTheValueAlone)
{
    struct Case
    {
        quint8 command;
        QByteArray data;
    };
    // Outputs start at values no case would decode, so any write into them shows.
    const quint32 before = 77;
    const TDateTime beforeDate = TDateTime::encode(2001, 2, 3);
    for (const Case& c : {Case{107, {}}, Case{107, hex("000001")}, Case{57, hex("0000")},
                          Case{112, hex("00000001 000002")}, Case{53, hex("0F03")},
                          Case{55, hex("08")}, Case{69, hex("0F031A0800")}, Case{65, {}}}) {
        SCOPED_TRACE(int(c.command));
        Reply r;
        r.data = c.data;
        device.queueReply(c.command, r);
        // Every output is reset per case, so each check below catches a write by the case just
        // run.
        quint32 value = before;
        TDateTime date = beforeDate;
        TMDeviceLib::TDiskInfo disk;
        disk.DiskSize = before;
        bool flag = true;
        bool ok = true;
        switch (c.command) {
        case 107:
            ok = lib.GetSound(kHost, port, 1, value);
            break;
        case 57:
            ok = lib.Read_Baudrate(kHost, port, 1, value);
            break;
        case 112:
            ok = lib.GetDiskInfo(kHost, port, 1, disk);
            break;
        case 53:
            ok = lib.Read_Date(kHost, port, 1, date);
            break;
        case 55:
            ok = lib.Read_Time(kHost, port, 1, date);
            break;
        case 69:
            // The combined read is only used for versions such as V3.7.0, so the version is set
            // before the 69 reply is tried.
            state.version = "V3.7.0";
            ok = lib.Read_DateTime(kHost, port, 1, date);
            break;
        case 65:
            ok = lib.Read_Daylight_Saving_Time(kHost, port, 1, flag);
            break;
        }
        // Outputs of other commands are checked too, so a call that wrote into the wrong one would
        // still show.
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, before);
        EXPECT_EQ(date, beforeDate);
        EXPECT_EQ(disk.DiskSize, before);
        EXPECT_TRUE(flag);
    }
}

// A reply of a length the command's reply never has is not its reply: a late
// one to another request, or a broken one. The read fails as a broken reply
// and the value stays as it was.
TEST_F(Commands, ReplyOfALengthTheCommandNeverHasIsBroken)
{
    // Each reply has a length that fits a different command, such as a six-byte clock given to the
    // sound level read.
    struct Case
    {
        const char* what;
        quint8 command;
        QByteArray data;
        std::function<bool(TMDeviceLib&, quint32)> read;
    };
    quint32 number = 77;
    TDateTime date = TDateTime::encode(2001, 2, 3);
    bool flag = false;
    // The disk and file records keep their default sizes, which stay zero if no reply is decoded
    // into them.
    TMDeviceLib::TDiskInfo disk;
    TMDeviceLib::TFileInfo info;
    const QList<Case> cases = {
        {"sound level as a clock", 107, hex("0F031A081E0F"),
         [&](TMDeviceLib& l, quint32 p) { return l.GetSound(kHost, p, 1, number); }},
        {"baud rate as a time", 57, hex("081E0F"),
         [&](TMDeviceLib& l, quint32 p) { return l.Read_Baudrate(kHost, p, 1, number); }},
        {"time as a sound level", 55, hex("0000001E"),
         [&](TMDeviceLib& l, quint32 p) { return l.Read_Time(kHost, p, 1, date); }},
        {"card as a file", 112, hex("00000010 00001F40 00000001"),
         [&](TMDeviceLib& l, quint32 p) { return l.GetDiskInfo(kHost, p, 1, disk); }},
        {"switch as a level", 152, hex("00000001"),
         [&](TMDeviceLib& l, quint32 p) { return l.Read_PlayList_Status(kHost, p, 1, flag); }},
        {"file as a card", 67, hex("00000010 00001F40"),
         [&](TMDeviceLib& l, quint32 p) { return l.GetFileInfo(kHost, p, 1, "x.snd", info); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r;
        r.data = c.data;
        device.queueReply(c.command, r);
        EXPECT_FALSE(c.read(lib, port));
        // Code 6 is what these reads leave in ResponseCmd for a reply of the wrong length.
        EXPECT_EQ(lib.ResponseCmd(), 6);
        // The failed reply's data is not kept as the last response.
        EXPECT_TRUE(lib.ResponseData().isEmpty());
    }
    // The shared outputs are checked once after the loop, since any case could have written them.
    EXPECT_EQ(number, 77u);
    EXPECT_EQ(date, TDateTime::encode(2001, 2, 3));
    EXPECT_FALSE(flag);
    EXPECT_EQ(disk.DiskSize, 0u);
    EXPECT_EQ(info.FileSize, 0);
}

TEST_F(Commands, ImpossibleClockInReplyIsAFailedRead)
{
    Reply r;
    // Month 13 cannot be a date, so a reply of the right length still fails.
    r.data = hex("1F0D1A"); // 31.13.2026
    device.queueReply(53, r);
    TDateTime date;
    EXPECT_FALSE(lib.Read_Date(kHost, port, 1, date));
}

TEST_F(Commands, RefusedCommandFailsWithTheDevicesCode)
{
    // The device answers SetSound with code 7 instead of carrying it out.
    state.refuse(106, 7);
    EXPECT_FALSE(lib.SetSound(kHost, port, 1, 5));
    EXPECT_EQ(lib.ResponseCmd(), 7);
    // 10 is the level the simulated device holds before any write, so the refused command changed
    // nothing.
    EXPECT_EQ(state.soundLevel, 10u);
}

TEST_F(Commands, BusyLibraryRefusesWithoutSending)
{
    // Setting Mesgul by hand makes the library act as if a command were already in progress.
    lib.Haberlesme()->Mesgul = true;
    quint32 level = 5;
    EXPECT_FALSE(lib.SetSound(kHost, port, 1, 30));
    EXPECT_FALSE(lib.GetSound(kHost, port, 1, level));
    EXPECT_FALSE(lib.Device_Control(kHost, port, 1));
    lib.Haberlesme()->Mesgul = false;
    // The short wait lets any frame that had been sent reach the device before the log is checked.
    QTest::qWait(20);
    EXPECT_TRUE(device.received().isEmpty());
    EXPECT_EQ(level, 5u);
    // Once Mesgul is cleared, commands go through again.
    EXPECT_TRUE(lib.Device_Control(kHost, port, 1));
}

// Commands asked for while another waits for its reply (from an event handled inside that
// wait) are refused with the busy code, sending nothing; the waiting command is left alone and
// ends with the device's answer.
TEST_F(Commands, ACommandRefusedWhileAnotherWaitsLeavesTheBusyCodeAndSpoilsNothing)
{
    // PlaySound needs the file on the card to be accepted.
    state.card.insert("bell.snd", {});
    Reply held;
    // A silent reply makes the device answer nothing to 101, so PlaySound stays waiting until the
    // test sends the answer.
    held.silent = true;
    device.queueReply(101, held);
    struct Refusal
    {
        const char* what;
        std::function<bool()> call;
    };
    const TDateTime when = TDateTime::encode(2026, 3, 15, 8, 30, 15);
    quint32 level = 0;
    TDateTime read;
    const QList<Refusal> refusals = {
        {"StopSound", [&] { return lib.StopSound(kHost, port, 1); }},
        {"Device_Control", [&] { return lib.Device_Control(kHost, port, 1); }},
        {"GetSound", [&] { return lib.GetSound(kHost, port, 1, level); }},
        {"Read_DateTime", [&] { return lib.Read_DateTime(kHost, port, 1, read); }},
        {"Write_Time", [&] { return lib.Write_Time(kHost, port, 1, when); }},
        {"Reset", [&] { return lib.Reset(kHost, port, 1); }},
    };
    QStringList outcomes;
    // The handler runs once, when PlaySound's frame arrives; the zero-delay timer then fires
    // inside PlaySound's wait for its reply.
    QObject::connect(
        &device, &test_device::Device::frameReceived, &device,
        [&](const test_device::Frame& f) {
            if (f.command != 101)
                return;
            // Each refusal is recorded as its name, whether it succeeded and the ResponseCmd it
            // left.
            QTimer::singleShot(0, &device, [&] {
                for (const Refusal& r : refusals) {
                    const bool sent = r.call();
                    outcomes << QStringLiteral("%1 %2 %3")
                                    .arg(QString::fromLatin1(r.what))
                                    .arg(int(sent))
                                    .arg(int(lib.ResponseCmd()));
                }
                // Only after the refusals does the device answer PlaySound, with device number 1,
                // code 0 and no data.
                device.sendRaw(test_device::buildFrame(1, 0, {}));
            });
        },
        Qt::SingleShotConnection);
    // PlaySound must end with the device's code 0, not the busy code the refused calls left.
    EXPECT_TRUE(lib.PlaySound(kHost, port, 1, QStringLiteral("bell.snd")));
    EXPECT_EQ(lib.ResponseCmd(), 0);
    QStringList expected;
    for (const Refusal& r : refusals)
        expected << QStringLiteral("%1 0 %2")
                        .arg(QString::fromLatin1(r.what))
                        .arg(int(TMDeviceLib::Hat_Mesgul));
    // The joined outcomes are printed on failure, so the failing call is named.
    EXPECT_EQ(outcomes, expected) << outcomes.join(QLatin1Char('|')).toStdString();
    // Only PlaySound's frame reached the device, so none of the refused commands sent anything.
    EXPECT_EQ(commandsSent(), QList<quint8>{101});
    EXPECT_FALSE(lib.IsBusy());
    // Nothing is left over: the next command goes out and succeeds.
    EXPECT_TRUE(lib.StopSound(kHost, port, 1));
    EXPECT_EQ(commandsSent(), (QList<quint8>{101, 102}));
}

// Reset makes the device side see its connection closed; the next command must open a new one.
TEST_F(Commands, ResetClosesTheConnectionAndTheNextCommandReconnects)
{
    ASSERT_TRUE(lib.Device_Control(kHost, port, 1));
    EXPECT_TRUE(lib.Reset(kHost, port, 1));
    // The close is awaited for up to 2000 ms because the device sees it only after events are
    // processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.openConnections() == 0; }, 2000));
    EXPECT_TRUE(lib.Device_Control(kHost, port, 1));
    // Two accepted connections: one before Reset and one for the command after it.
    EXPECT_EQ(device.connectionsAccepted(), 2);
}

TEST(CommandHelpers, VersionNumberAndNames)
{
    int n = -1;
    // "V3.7.0" gives 370: the digits after the V joined into one number.
    EXPECT_TRUE(TMDeviceLib::Surum_Numarasi(QStringLiteral("V3.7.0"), n));
    EXPECT_EQ(n, 370);
    // A failed parse leaves n at its previous value, 370.
    EXPECT_FALSE(TMDeviceLib::Surum_Numarasi(QStringLiteral("V.."), n));
    EXPECT_EQ(n, 370);
    // A number too large for an int is refused.
    EXPECT_FALSE(TMDeviceLib::Surum_Numarasi(QStringLiteral("V99999999999"), n));

    // Both kinds of path separator and a drive prefix without a separator are removed; a bare name
    // is returned as it is.
    EXPECT_EQ(TMDeviceLib::Klasorsuz_Ad(QStringLiteral("C:\\music\\a.snd")), "a.snd");
    EXPECT_EQ(TMDeviceLib::Klasorsuz_Ad(QStringLiteral("/home/u/b.snd")), "b.snd");
    EXPECT_EQ(TMDeviceLib::Klasorsuz_Ad(QStringLiteral("D:c.snd")), "c.snd");
    EXPECT_EQ(TMDeviceLib::Klasorsuz_Ad(QStringLiteral("plain.snd")), "plain.snd");

    // Names travel in the device code page, one byte a letter.
    const QByteArray field = TMDeviceLib::Dosya_Adi_Alani_Hazirla(QStringLiteral("Zil Şarkı"));
    // The field is always 128 bytes, padded or cut.
    ASSERT_EQ(field.size(), 128);
    EXPECT_EQ(field.left(9), QByteArray("Zil \xDE"
                                        "ark\xFD"));
    // A 200-letter name is cut to the first 128 letters.
    EXPECT_EQ(TMDeviceLib::Dosya_Adi_Alani_Hazirla(QString(200, u'a')), QByteArray(128, 'a'));
    EXPECT_FALSE(TMDeviceLib::LibVersion().isEmpty());
}

TEST(CommandHelpers, DiskTextsPickTheirUnit)
{
    using D = TMDeviceLib::TDiskInfo;
    // ToString counts bytes: 1000 stays in bytes, 2048 becomes KB and 3 << 20 (3145728) becomes 3
    // MB.
    EXPECT_TRUE(D::ToString(1000, D::ctAll, true).endsWith(QStringLiteral(" Bytes")));
    // With ctAll the unit is followed by four spaces.
    EXPECT_TRUE(D::ToString(2048, D::ctAll, true).endsWith(QStringLiteral(" KB    ")));
    EXPECT_TRUE(D::ToString(3u << 20, D::ctAll, true).startsWith(u'3'));
    EXPECT_TRUE(D::ToString(3u << 20, D::ctAll, true).endsWith(QStringLiteral(" MB    ")));
    // ctKB keeps the unit in KB; 3 << 20 bytes is 3072 KB, which starts with 3.
    EXPECT_TRUE(D::ToString(3u << 20, D::ctKB, true).endsWith(QStringLiteral(" KB")));
    EXPECT_TRUE(D::ToString(3u << 20, D::ctKB, true).startsWith(QStringLiteral("3")));
}

} // namespace

namespace {

// An older device set just before midnight: it takes the time cut to the
// whole second, and its clock runs on from that second. The date follows
// that clock, not the milliseconds the time was cut from, so a device that
// answers the time a little late is not left a day ahead.
TEST(OlderDeviceClock, DateFollowsTheTimeAsTheDeviceWasGivenIt)
{
    // This test builds its own device and a manual clock instead of using the fixture.
    test_device::Device device;
    CommandDevice state{device};
    state.version = "V3.6.9";
    ASSERT_TRUE(device.listenTcp());
    // The manual clock moves only when Advance is called, so the 20 ms below is the only time that
    // passes.
    TManualLinkClock clock;
    // The device answers the time 20 ms after it got it.
    QObject::connect(&device, &test_device::Device::frameReceived, &clock,
                     [&](const test_device::Frame& f) {
                         // 54 is the time write; advancing there makes the date, sent after it, be
                         // worked out 20 ms later.
                         if (f.command == 54)
                             clock.Advance(20);
                     });
    TMDeviceLib lib(&clock);
    // 23:59:59.990 plus 20 ms is 00:00:00.010 on the next day, but the device was given
    // 23:59:59.000, which after 20 ms is still 31 December.
    const TDateTime asked = TDateTime::encode(2026, 12, 31, 23, 59, 59, 990);
    ASSERT_TRUE(lib.Write_DateTime(kHost, device.tcpPort(), 1, asked))
        << "code " << int(lib.ResponseCmd());
    QByteArray time, date;
    for (const auto& f : device.received()) {
        if (f.command == 54)
            time = f.data;
        if (f.command == 52)
            date = f.data;
    }
    // The time is cut to 23:59:59, not rounded up by its 990 ms.
    EXPECT_EQ(time.toHex(' '), hex("173B3B").toHex(' '));         // 23:59:59
    // Only the first three bytes are compared: day 31, month 12, year 26.
    EXPECT_EQ(date.left(3).toHex(' '), hex("1F0C1A").toHex(' ')); // 31.12.26
}

} // namespace

namespace {

// While a short wait is asked for, a command gives up once one connect time-out has passed on
// the link's clock, as a time-out, whether the device takes no connect or takes it and never
// answers; a device that answers is served as ever.
TEST(ShortWait, ACommandGivesUpAfterOneConnectTimeOut)
{
    // Each case pairs whether the device accepts the connection with whether it answers.
    struct Case
    {
        const char* what;
        bool takesConnects;
        bool answers;
    };
    const Case cases[] = {
        {"takes no connect", false, false},
        {"takes the connect, never answers", true, false},
        {"answers", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This gives a port where connects are never accepted, for the first case.
        const test_support::UnansweredConnects unanswered;
        test_device::Device device;
        CommandDevice state{device};
        ASSERT_TRUE(device.listenTcp());
        // A responder that returns a silent reply for every frame keeps the device from answering
        // anything.
        if (!c.answers)
            device.setResponder([](const test_device::Frame&) {
                test_device::Reply r;
                r.silent = true;
                return std::optional<test_device::Reply>(r);
            });
        const quint16 port = c.takesConnects ? device.tcpPort() : unanswered.port();
        ASSERT_NE(port, 0);
        TManualLinkClock clock;
        // The timer advances the manual clock by 50 ms each real millisecond, so a time-out of
        // some seconds passes quickly.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, &clock, [&clock] { clock.Advance(50); });
        driver.start(1);
        TMDeviceLib lib(&clock);
        // The start is read from the manual clock, so the time taken counts link time, not real
        // time.
        const qint64 start = clock.Now_MSec();
        state.card.insert("Zil.wav", {});
        // The listing waits 30 s for its reply.
        TMDeviceLib::TFileList files;
        bool ok = false;
        {
            // The short wait lasts only for this block; it ends before the result is checked.
            const TMDeviceLib::TKisa_Bekleyis kisa(lib);
            ok = lib.LoadFiles(kHost, port, 1, files);
        }
        // Read right after the call, before the driver stops, so later ticks do not count.
        const qint64 took = clock.Now_MSec() - start;
        driver.stop();
        EXPECT_EQ(ok, c.answers);
        if (c.answers) {
            EXPECT_EQ(files.Count(), 1);
            continue;
        }
        // ResponseCmd 3 is the time-out result the test expects for both silent cases.
        EXPECT_EQ(lib.ResponseCmd(), 3);
        // At least one connect time-out has passed, and at most 500 ms more, ten ticks of 50 ms,
        // so the listing's own 30 s wait was not used.
        EXPECT_GE(took, CommCore_Const::Zaman_Asimi);
        EXPECT_LE(took, CommCore_Const::Zaman_Asimi + 500);
    }
}

} // namespace
