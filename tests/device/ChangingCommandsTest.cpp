#include "SoundFixtures.h"
#include "device/MDevice_Lib.h"
#include "device/Wave_Header.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using sound_fixtures::pattern;

using test_device::CommandDevice;

const QString kHost = QStringLiteral("127.0.0.1");

// A device with a state, which carries out every n-th request and then drops
// the connection without answering it; and the library that talks to it.
struct Rig
{
    explicit Rig(int every)
    {
        device.actThenCloseEvery = every;
        EXPECT_TRUE(device.listenTcp());
        port = device.tcpPort();
    }

    // How often the device got a request with this command and these data.
    int copiesReceived(quint8 command, const QByteArray& data) const
    {
        int n = 0;
        for (const auto& f : device.received())
            n += f.command == command && f.data == data;
        return n;
    }

    // No request with this command reached the device twice.
    bool eachOnce(quint8 command) const
    {
        QSet<QByteArray> seen;
        for (const auto& f : device.received()) {
            if (f.command != command)
                continue;
            if (seen.contains(f.data))
                return false;
            seen.insert(f.data);
        }
        return true;
    }

    test_device::Device device;
    CommandDevice state{device};
    TMDeviceLib lib;
    quint32 port = 0;
};

// A command that changes the device reaches it once, even when the device
// carried it out and then dropped the connection without a word: the caller
// hears of the failure with its reason, and nothing is done twice. A query
// that met the same end goes once more. Such a command that goes second on a
// connection has a presence check go before it, which the counts include.
TEST(ChangingCommands, ReachTheDeviceOnceWhenItDropsTheConnectionAfterActing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray sound = pattern(20000); // chunks of 8000, 8000 and 4000 bytes
    const QString soundPath = dir.filePath(QStringLiteral("bell.snd"));
    {
        QFile f(soundPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(sound), sound.size());
    }

    TWavePlayList songs;
    for (int i = 0; i < 54; ++i) // 4 + 54 * 147 bytes: two blocks, the second of 75
        songs.Add()->FileName = QStringLiteral("song%1.snd").arg(i);
    QBuffer listFile;
    listFile.open(QIODevice::ReadWrite);
    ASSERT_TRUE(TWave::SaveToPlayListFile_v370(songs, listFile));
    const QByteArray list = listFile.data();
    ASSERT_EQ(list.size(), 7942);

    struct Case
    {
        const char* what;
        int every;
        std::function<bool(Rig&)> run;
        bool result;
        quint8 code;
        std::function<void(const Rig&)> check;
    };
    const QList<Case> cases = {
        {"a sound-file upload: the begin and the check are answered, the first chunk is not", 3,
         [&](Rig& r) {
             TMDeviceLib::TFileList files;
             files.Add()->FileName = soundPath;
             return r.lib.SendFiles(kHost, r.port, 1, files, {});
         },
         false, 8,
         [&](const Rig& r) {
             ASSERT_TRUE(r.state.card.contains("bell.snd"));
             const QByteArray stored = r.state.card.value("bell.snd").data;
             EXPECT_LE(stored.size(), sound.size());
             EXPECT_EQ(stored, sound.left(stored.size()));
             EXPECT_TRUE(r.eachOnce(156));
         }},
        {"a play list: the version, the check and the first block are answered, the second is not",
         4,
         [&](Rig& r) {
             return r.lib.SendPlayList(kHost, r.port, 1, QStringLiteral("PlayList.LST"), songs, {});
         },
         false, 8,
         [&](const Rig& r) {
             EXPECT_EQ(r.state.listFiles.value("PlayList.LST"), list);
             EXPECT_EQ(r.state.blocksReceived, 2);
         }},
        {"the next song", 3,
         [](Rig& r) {
             return r.lib.FirstPlay(kHost, r.port, 1) && r.lib.NextPlay(kHost, r.port, 1);
         },
         false, 8,
         [](const Rig& r) {
             EXPECT_EQ(r.state.playListIndex, 1);
             EXPECT_EQ(r.copiesReceived(161, {}), 1);
         }},
        // Not reported as refused: the device's answer never came.
        {"a deletion", 3,
         [](Rig& r) {
             r.state.card.insert("old.snd", CommandDevice::StoredFile{"old", 1, 8000});
             TMDeviceLib::TFileList listed;
             TMDeviceLib::TFileList doomed;
             doomed.Add()->FileName = QStringLiteral("old.snd");
             return r.lib.LoadFiles(kHost, r.port, 1, listed) &&
                    r.lib.DeleteFiles(kHost, r.port, 1, doomed, {});
         },
         false, 8,
         [](const Rig& r) {
             EXPECT_FALSE(r.state.card.contains("old.snd"));
             EXPECT_EQ(r.copiesReceived(111, TMDeviceLib::Dosya_Adi_Alani_Hazirla("old.snd")), 1);
         }},
        {"the sound level, a query: it goes once more and is answered", 2,
         [](Rig& r) {
             r.state.soundLevel = 44;
             quint32 level = 0;
             return r.lib.Device_Control(kHost, r.port, 1) &&
                    r.lib.GetSound(kHost, r.port, 1, level) && level == 44;
         },
         true, 0, [](const Rig& r) { EXPECT_EQ(r.copiesReceived(107, {}), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.every);
        EXPECT_EQ(c.run(rig), c.result);
        EXPECT_EQ(rig.lib.ResponseCmd(), c.code);
        c.check(rig);
    }
}

} // namespace
