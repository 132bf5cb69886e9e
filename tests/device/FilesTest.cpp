/*
 * Tests TMDeviceLib's file work against a test device that listens on a local TCP port. The tests
 * cover play and time list layouts, list-file blocks, sound uploads in chunks, listings, file info
 * and deletion. The Files fixture pairs the raw frame log (`device.received()`) with the
 * CommandDevice state built on that device (`card`, `listFiles`, `playing`, `version`,
 * `refuseNth`), so each test can compare what went over the wire with what the device kept.
 * Progress callbacks are recorded as `Call` values, which lets tests check the order and totals of
 * the reports and the last report's abort flag. Tests that loop over cases clear the log and the
 * card first, so that one case's frames do not count in the next.
 */
#include "device/CommCore.h"
#include "device/MDevice_Lib.h"
#include "device/Wave_Header.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"
#include "support/Hex.h"
#include "utility/kZaman.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using test_device::CommandDevice;
using test_device::Reply;

const QString kHost = QStringLiteral("127.0.0.1");

// Pads a name with NULs to the 128-byte field every name travels in; the name must be 128 bytes or
// fewer, since a longer one would give a negative fill size.
QByteArray nameField(const QByteArray& name)
{
    return name + QByteArray(128 - name.size(), '\0');
}

// Byte i is (i*31 + seed) & 0xFF, so byte 1 is 31 with seed 0 and 32 with seed 1; different seeds
// give files of the same size with different content.
QByteArray pattern(int size, int seed = 0)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 31 + seed) & 0xFF);
    return out;
}

// Fills one list entry; nextDay is written only by the newer (v370) layout, as the 4 bytes that
// follow the 143-byte entry.
void addEntry(TWavePlayList& list, const QString& name, int weekDay, const TDateTime& start,
              quint32 seconds, quint16 loops, int nextDay)
{
    TWavePlayListInfo* e = list.Add();
    e->FileName = name;
    e->WeekDay = quint8(weekDay);
    e->Start_Time = start;
    e->Playing_Time = seconds;
    e->LoopCount = loops;
    e->NextDay_TimeListIndex = nextDay;
}

// Saves the list into an in-memory buffer and returns its bytes; the check on pos() shows that
// either save leaves the buffer rewound to its start.
QByteArray listBytes(const TWavePlayList& list, bool v370)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    EXPECT_TRUE(v370 ? TWave::SaveToPlayListFile_v370(list, b)
                     : TWave::SaveToPlayListFile(list, b));
    EXPECT_EQ(b.pos(), 0);
    return b.data();
}

// Each older entry is 143 bytes: the 128-byte name, 1 weekday byte, an 8-byte start, 4 bytes of
// playing seconds (0x5A is the 90 given) and 2 bytes of loops. All fields are big-endian, and a
// 4-byte entry count comes first.
TEST(ListFile, BothLayoutsWriteTheirEntries)
{
    TWavePlayList list;
    addEntry(list, QStringLiteral("C:\\songs\\bell.snd"), 3, TDateTime::encodeTime(8, 30, 15), 90,
             2, -1);
    addEntry(list, QStringLiteral("/home/u/next.snd"), 4, TDateTime::encode(2026, 1, 1, 0, 0, 1), 1,
             1, 5);
    // Only the file name goes into the field: both the Windows folder and the POSIX folder are
    // dropped.
    const QByteArray first = nameField("bell.snd") + hex("03 0000000000007797 0000005A 0002");
    const QByteArray second = nameField("next.snd") + hex("04 0000000000000001 00000001 0001");

    const QByteArray older = listBytes(list, false);
    ASSERT_EQ(older.size(), 4 + 2 * 143);
    EXPECT_EQ(older.left(4), hex("00000002"));
    EXPECT_EQ(older.mid(4, 143), first);
    EXPECT_EQ(older.mid(147, 143), second);

    // The newer layout appends the next-day index to each entry, so -1 becomes FFFFFFFF and 5
    // becomes 00000005, giving 4 + 2*147 bytes.
    const QByteArray newer = listBytes(list, true);
    ASSERT_EQ(newer.size(), 4 + 2 * 147);
    EXPECT_EQ(newer.mid(4, 147), first + hex("FFFFFFFF"));
    EXPECT_EQ(newer.mid(151, 147), second + hex("00000005"));

    TWavePlayList empty;
    // An empty list is just its count of zero.
    EXPECT_EQ(listBytes(empty, true), hex("00000000"));
}

// A name with the code page's own letters takes one byte each, next to plain ones.
TEST(ListFile, NamesAreWrittenInTheCodePage)
{
    TWavePlayList list;
    addEntry(list, QStringLiteral("D:\\anons\\Öğle ç.snd"), 1, {}, 0, 1, -1);
    // 124 ğ plus ".snd" is 128 bytes in the code page, so the field is filled with no NUL after
    // it.
    addEntry(list, QStringLiteral("/x/") + QString(124, u'ğ') + QStringLiteral(".snd"), 2, {}, 0, 1,
             -1);
    addEntry(list, QStringLiteral("zil.snd"), 3, {}, 0, 1, -1);
    const QByteArray bytes = listBytes(list, false);
    ASSERT_EQ(bytes.size(), 4 + 3 * 143);
    EXPECT_EQ(bytes.mid(4, 128), nameField("\xD6\xF0le \xE7.snd"));
    EXPECT_EQ(bytes.mid(147, 128), QByteArray(124, '\xF0') + ".snd");
    EXPECT_EQ(bytes.mid(290, 128), nameField("zil.snd"));
}

TEST(ListFile, NameLongerThanItsFieldIsRefused)
{
    TWavePlayList list;
    addEntry(list, QStringLiteral("ok.snd"), 0, {}, 0, 1, -1);
    // After the "/x/" folder is dropped, 129 letters are left, one byte over the field.
    const QString tooLong = QStringLiteral("/x/") + QString(129, u'n');
    addEntry(list, tooLong, 0, {}, 0, 1, -1);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    b.write("old content");
    QString bad;
    // The save fails and hands back the whole offending name through the out parameter, not the
    // cut file name.
    EXPECT_FALSE(TWave::SaveToPlayListFile(list, b, &bad));
    EXPECT_EQ(bad, tooLong);
    // A refused save leaves the buffer empty: the old content is gone and no partial list is
    // written.
    EXPECT_TRUE(b.data().isEmpty());

    // 128 bytes exactly still fit.
    list[1]->FileName = QString(128, u'n');
    EXPECT_TRUE(TWave::SaveToPlayListFile(list, b));
}

// Each test gets a fresh device, port, library and temporary folder. `state` is declared after
// `device` because it is built on it, and members are initialised in declaration order.
class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.listenTcp());
        port = device.tcpPort();
        ASSERT_TRUE(dir.isValid());
    }

    // Keeps only the frames of command 158, the ones SendFile's blocks travel in, as the list-file
    // tests show.
    QList<QByteArray> blocks() const
    {
        QList<QByteArray> out;
        for (const auto& f : device.received())
            if (f.command == 158)
                out.append(f.data);
        return out;
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // One progress report: the total bytes (max), the progress so far (pos), the name reported,
    // whether it is the closing report, and the value abort had when the callback was entered.
    struct Call
    {
        int max;
        int pos;
        QString name;
        bool complete;
        bool abortPreset;
    };

    // Records the upload and delete callbacks; aborts at call number abortAt.
    TMDeviceLib::TEventSendFiles recorder(QList<Call>& calls, int abortAt = -1)
    {
        // Captures `calls` by reference, so the list must outlive the callback. abortAt counts
        // reports from 1, and the default -1 never aborts.
        return [&calls, abortAt](TMDeviceLib*, int max, int pos, const QString& name, bool complete,
                                 bool& abort) {
            calls.append({max, pos, name, complete, abort});
            if (calls.size() == abortAt)
                abort = true;
        };
    }

    test_device::Device device;
    // CommandDevice answers on `device` and keeps what arrived: the card's files, the list files
    // and what is playing.
    CommandDevice state{device};
    TMDeviceLib lib;
    quint32 port = 0;
    QTemporaryDir dir;
};

// Each block carries 133 bytes of header and at most 7867 data bytes, 8000 in all. So 20000 bytes
// go as 7867 + 7867 + 4266, and 7868 bytes leave a block holding 1 byte.
TEST_F(Files, ListFileTravelsInBlocksOfAtMost7867Bytes)
{
    struct Case
    {
        int size;
        QList<int> dataPerBlock;
    };
    for (const Case& c : {Case{4, {4}}, Case{7867, {7867}}, Case{7868, {7867, 1}},
                          Case{20000, {7867, 7867, 4266}}}) {
        SCOPED_TRACE(c.size);
        device.clearLog();
        QBuffer stream;
        stream.setData(pattern(c.size));
        stream.open(QIODevice::ReadOnly);
        stream.seek(c.size / 2); // the upload starts from the beginning whatever the position
        QList<int> positions;
        bool lastComplete = false;
        ASSERT_TRUE(
            lib.SendFile(kHost, port, 1, QStringLiteral("PlayList.LST"), stream,
                         [&](TMDeviceLib*, int max, int pos, QByteArray&, bool complete, bool&) {
                             EXPECT_EQ(max, c.size);
                             positions.append(pos);
                             lastComplete = complete;
                         }));
        const auto sent = blocks();
        ASSERT_EQ(sent.size(), c.dataPerBlock.size());
        int offset = 0;
        for (int i = 0; i < sent.size(); ++i) {
            // Block header: the 128-byte name field, a flag byte that is 1 only on the first
            // block, then FFFFFFFF.
            EXPECT_EQ(sent[i].left(128), nameField("PlayList.LST"));
            EXPECT_EQ(quint8(sent[i][128]), i == 0 ? 1 : 0);
            EXPECT_EQ(sent[i].mid(129, 4), hex("FFFFFFFF"));
            EXPECT_EQ(sent[i].size() - 133, c.dataPerBlock[i]);
            offset += c.dataPerBlock[i];
            // The progress position after each block is the running total of data sent.
            EXPECT_EQ(positions[i], offset);
        }
        EXPECT_TRUE(lastComplete);
        // After the last block comes one more report, marked complete.
        EXPECT_EQ(positions.size(), sent.size() + 1);
        // The device rebuilt the whole file, not just the half after the seek.
        EXPECT_EQ(state.listFiles.value("PlayList.LST"), pattern(c.size));
    }
}

// Every failing upload ends with exactly one closing report, in which abort is already set.
TEST_F(Files, EmptyStreamAbortAndRefusedBlockFail)
{
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QList<std::pair<bool, bool>> finals; // complete, abort preset
    auto record = [&](TMDeviceLib*, int, int, QByteArray& buf, bool complete, bool& abort) {
        if (complete) {
            finals.append({complete, abort});
            EXPECT_TRUE(buf.isEmpty());
        }
    };
    // An empty stream fails before any block goes. Its closing report still comes, with an empty
    // buffer.
    EXPECT_FALSE(lib.SendFile(kHost, port, 1, QStringLiteral("a.LST"), empty, record));
    ASSERT_EQ(finals.size(), 1);
    EXPECT_TRUE(finals[0].second);

    // An abort in the first block's callback: nothing goes out.
    QBuffer data;
    data.setData(pattern(9000));
    data.open(QIODevice::ReadOnly);
    finals.clear();
    // Setting abort in a block's report stops the upload before that block is sent.
    EXPECT_FALSE(lib.SendFile(kHost, port, 1, QStringLiteral("a.LST"), data,
                              [&](TMDeviceLib* s, int m, int p, QByteArray& b, bool c, bool& a) {
                                  record(s, m, p, b, c, a);
                                  if (!c)
                                      a = true;
                              }));
    EXPECT_TRUE(blocks().isEmpty());
    ASSERT_EQ(finals.size(), 1);
    EXPECT_TRUE(finals[0].second);

    // A refused block ends the upload; nothing is resent.
    state.refuseNth(158, 1, 9);
    finals.clear();
    // This uses `data` again, so the block must come from the start of the stream. The first block
    // is refused with code 9: the call fails, the code is kept, and no second block or resend
    // follows.
    EXPECT_FALSE(lib.SendFile(kHost, port, 1, QStringLiteral("a.LST"), data, record));
    EXPECT_EQ(lib.ResponseCmd(), 9);
    EXPECT_EQ(blocks().size(), 1);
    ASSERT_EQ(finals.size(), 1);
    EXPECT_TRUE(finals[0].second);
}

TEST_F(Files, CallbackMayReplaceTheBlock)
{
    QBuffer data;
    data.setData("abc");
    data.open(QIODevice::ReadOnly);
    // The callback may swap in a whole new block, header included. The device then stores the data
    // under the name in that header, not the one passed to SendFile.
    const QByteArray replaced = nameField("other.LST") + hex("01 FFFFFFFF") + "xyz";
    ASSERT_TRUE(lib.SendFile(kHost, port, 1, QStringLiteral("a.LST"), data,
                             [&](TMDeviceLib*, int, int, QByteArray& b, bool c, bool&) {
                                 if (!c)
                                     b = replaced;
                             }));
    EXPECT_EQ(blocks(), QList<QByteArray>{replaced});
    EXPECT_EQ(state.listFiles.value("other.LST"), "xyz");
}

TEST_F(Files, PlayListLayoutAndBlockCountFollowTheVersion)
{
    struct Case
    {
        QByteArray version;
        int entries;
        int blocks;
        int entrySize;
    };
    // The version picks the entry size. Under V3.6.9, 54 entries take 4 + 54*143 = 7726 bytes,
    // which is one block, while 55 take 7869, more than 7867. Under V3.7.0, 53 entries take 7795
    // and 54 take 7942.
    for (const Case& c : {Case{"V3.6.9", 54, 1, 143}, Case{"V3.6.9", 55, 2, 143},
                          Case{"V3.7.0", 53, 1, 147}, Case{"V3.7.0", 54, 2, 147}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.version).arg(c.entries).toStdString());
        state.version = c.version;
        state.listFiles.clear();
        device.clearLog();
        TMDeviceLib::TTimeList list;
        for (int i = 0; i < c.entries; ++i)
            addEntry(list, QStringLiteral("song%1.snd").arg(i), 1 + i % 7,
                     TDateTime::encodeTime(i % 24, i % 60, 0), 30, 1, -1);
        ASSERT_TRUE(lib.SendTimeList(kHost, port, 1, QStringLiteral("TimeList.LST"), list, {}));
        EXPECT_EQ(blocks().size(), c.blocks);
        const QByteArray stored = state.listFiles.value("TimeList.LST");
        EXPECT_EQ(stored.size(), 4 + c.entries * c.entrySize);
        // The stored list matches the older layout for any version other than V3.7.0.
        EXPECT_EQ(stored, listBytes(list, c.version == "V3.7.0"));
    }
}

TEST_F(Files, PlayListWithAnOverlongNameIsNotSent)
{
    TMDeviceLib::TPlayList list;
    addEntry(list, QString(130, u'z'), 0, {}, 0, 1, -1);
    // A name past its field stops the list before any block goes, with Ad_Sigmiyor as the code.
    EXPECT_FALSE(lib.SendPlayList(kHost, port, 1, QStringLiteral("PlayList.LST"), list, {}));
    EXPECT_EQ(lib.ResponseCmd(), TMDeviceLib::Ad_Sigmiyor);
    EXPECT_TRUE(blocks().isEmpty());
}

TEST_F(Files, NamesOutsideTheCodePageTravelInExactFields)
{
    // A sound file made of four 4-byte big-endian values and 8000 pattern bytes. The device's
    // listing later reads its size, rate and length from this file.
    const QByteArray sound = CommandDevice::be(8000, 4) + CommandDevice::be(1, 4) +
                             CommandDevice::be(1, 4) + CommandDevice::be(1, 4) + pattern(8000);
    struct Case
    {
        QString name;      // on the PC
        QByteArray onCard; // as the device keeps it
    };
    // A character outside the code page becomes one '?'. The emoji is two UTF-16 code units but
    // still one '?', so 123 + 1 + 4 = 128 bytes.
    const Case cases[] = {
        {QStringLiteral("zil中.snd"), "zil?.snd"},
        {QStringLiteral("Öğle ç.snd"), "\xD6\xF0le \xE7.snd"},
        // 128 bytes exactly once converted, one character taking two code units.
        {QString(123, u'a') + QString::fromUtf16(u"\U0001F600") + QStringLiteral(".snd"),
         QByteArray(123, 'a') + "?.snd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        state.card.clear();
        device.clearLog();
        TMDeviceLib::TFileList files;
        files.Add()->FileName = writeFile(c.name, sound);
        ASSERT_TRUE(lib.SendFiles(kHost, port, 1, files, {})) << int(lib.ResponseCmd());
        // The card keeps the converted name. Play, info and delete are then called with the PC
        // name, and each must reach the same card file.
        ASSERT_TRUE(state.card.contains(c.onCard));
        EXPECT_TRUE(lib.PlaySound(kHost, port, 1, c.name));
        EXPECT_EQ(state.playing, c.onCard);
        TMDeviceLib::TFileInfo info;
        EXPECT_TRUE(lib.GetFileInfo(kHost, port, 1, c.name, info));
        TMDeviceLib::TFileList doomed;
        doomed.Add()->FileName = c.name;
        EXPECT_TRUE(lib.DeleteFiles(kHost, port, 1, doomed, {}));
        EXPECT_TRUE(state.card.isEmpty());
        for (const auto& f : device.received())
            if (f.command == 155 || f.command == 101 || f.command == 67 || f.command == 111) {
                // Each name-carrying command sent here (155, 101, 67, 111) holds exactly the
                // 128-byte field, whatever the name's length in UTF-8.
                EXPECT_EQ(f.data.size(), 128) << int(f.command);
            }
    }
}

// A name longer than the field would reach the card cut short, listed under a
// name the program does not know: the upload is refused before anything goes,
// the files whose names fit included.
TEST_F(Files, AnUploadWithANameLongerThanItsFieldSendsNothing)
{
    const QByteArray sound = CommandDevice::be(8000, 4) + CommandDevice::be(1, 4) +
                             CommandDevice::be(1, 4) + CommandDevice::be(1, 4) + pattern(100);
    struct Case
    {
        const char* what;
        QString name;      // on the PC
        QByteArray onCard; // as the device keeps it; empty when refused
    };
    // The limit counts bytes after conversion: 124 ğ gives 128 bytes in the code page, though
    // 124*2 + 4 = 252 in UTF-8. Blanks at either end are trimmed before the length is checked.
    const Case cases[] = {
        {"128 bytes in the code page, 252 in UTF-8", QString(124, u'ğ') + QStringLiteral(".snd"),
         QByteArray(124, '\xF0') + ".snd"},
        {"129 bytes in the code page", QString(125, u'ğ') + QStringLiteral(".snd"), {}},
        {"129 plain letters", QString(125, u'a') + QStringLiteral(".mp3"), {}},
        {"blanks around 128 are not part of the name",
         QStringLiteral(" ") + QString(124, u'b') + QStringLiteral(".snd "),
         QByteArray(124, 'b') + ".snd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.card.clear();
        device.clearLog();
        TMDeviceLib::TFileList files;
        files.Add()->FileName = writeFile(QStringLiteral("a.snd"), sound);
        files.Add()->FileName = writeFile(c.name, sound);
        QList<Call> calls;
        const bool sent = lib.SendFiles(kHost, port, 1, files, recorder(calls));
        // When refused, even the fitting a.snd stays home: no frame, no progress report and no
        // card file.
        if (c.onCard.isEmpty()) {
            EXPECT_FALSE(sent);
            EXPECT_EQ(lib.ResponseCmd(), TMDeviceLib::Ad_Sigmiyor);
            EXPECT_TRUE(device.received().isEmpty());
            EXPECT_TRUE(calls.isEmpty());
            EXPECT_TRUE(state.card.isEmpty());
        } else {
            EXPECT_TRUE(sent) << int(lib.ResponseCmd());
            EXPECT_EQ(state.card.keys(), (QList<QByteArray>{"a.snd", c.onCard}));
        }
    }
}

// The listed name has one character per card byte, and it converts back to those same bytes when
// the file is played or deleted.
TEST_F(Files, ACardNameWithAnUndefinedByteIsPlayedAndDeletedByName)
{
    // Bytes the code page leaves undefined come back from the listing as the
    // same bytes.
    const QByteArray onCard("zil\x81\x8D\x8E\x8F\x90\x9D\x9E.snd");
    state.card.insert(onCard, {QByteArray(20, 'x'), 1, 8000});
    TMDeviceLib::TFileList listed;
    ASSERT_TRUE(lib.LoadFiles(kHost, port, 1, listed));
    ASSERT_EQ(listed.Count(), 1);
    const QString name = listed[0]->FileName;
    EXPECT_EQ(name.size(), onCard.size());
    EXPECT_TRUE(lib.PlaySound(kHost, port, 1, name));
    EXPECT_EQ(state.playing, onCard);
    EXPECT_TRUE(lib.DeleteFiles(kHost, port, 1, listed, {}));
    EXPECT_TRUE(state.card.isEmpty());
}

TEST_F(Files, ListFileNamesOutsideTheCodePageKeepTheBlockAligned)
{
    TMDeviceLib::TPlayList list;
    addEntry(list, QStringLiteral("zil中.snd"), 0, {}, 0, 1, -1);
    // 126 'c', the emoji as '?', then 'd' come to exactly 128 bytes, so this entry fills its
    // field.
    addEntry(list, QString(126, u'c') + QString::fromUtf16(u"\U0001F600") + u'd', 1, {}, 0, 1, -1);
    ASSERT_TRUE(lib.SendPlayList(kHost, port, 1, QStringLiteral("liste中.LST"), list, {}))
        << int(lib.ResponseCmd());
    // The list file's own name is converted the same way.
    const QByteArray stored = state.listFiles.value("liste?.LST");
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.mid(4, 128), nameField("zil?.snd"));
    // Finds the second entry's offset without knowing the entry size: with 143-byte entries the
    // size is 290, (290 - 4)/2 = 143, and 290 - 143 = 147.
    const qsizetype second = stored.size() - (stored.size() - 4) / 2;
    EXPECT_EQ(stored.mid(second, 128), QByteArray(126, 'c') + "?d");
}

TEST_F(Files, FailedUploadOrDeletionLeavesTheCodeOfTheFailedStep)
{
    TMDeviceLib::TFileList files;
    files.Add()->FileName = writeFile(QStringLiteral("first.snd"), "aaaa");
    files.Add()->FileName = writeFile(QStringLiteral("second.snd"), "bbbb");
    state.refuseNth(155, 1, 7); // the first file's begin is refused, the second goes through
    EXPECT_FALSE(lib.SendFiles(kHost, port, 1, files, {}));
    // The refused begin's code 7 is what remains, even though a later file went through.
    EXPECT_EQ(lib.ResponseCmd(), 7);
    EXPECT_TRUE(state.card.contains("second.snd"));

    TMDeviceLib::TFileList doomed;
    doomed.Add()->FileName = QStringLiteral("missing.snd");
    doomed.Add()->FileName = QStringLiteral("second.snd");
    // missing.snd is refused, with code 4 left, yet second.snd after it is still deleted.
    EXPECT_FALSE(lib.DeleteFiles(kHost, port, 1, doomed, {}));
    EXPECT_EQ(lib.ResponseCmd(), 4);
    EXPECT_TRUE(state.card.isEmpty());
}

// A file on the PC that is empty or cannot be read is not begun on the card;
// the others still go, and the caller hears why the upload failed.
TEST_F(Files, AnEmptyOrUnreadableFileIsRefusedWithItsOwnCode)
{
    // Each case makes the middle file unusable as an empty file, a missing path or a folder. The
    // files on either side of it must still reach the card.
    struct Case
    {
        const char* what;
        std::function<QString()> bad;
    };
    const QList<Case> cases{
        {"empty", [this] { return writeFile(QStringLiteral("bad.snd"), QByteArray()); }},
        {"missing", [this] { return dir.filePath(QStringLiteral("bad.snd")); }},
        {"a folder",
         [this] {
             const QString path = dir.filePath(QStringLiteral("bad.snd"));
             EXPECT_TRUE(QDir().mkpath(path));
             return path;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears out whatever the last case left at bad.snd, folder or file, so each case starts
        // from nothing at that path.
        QDir(dir.filePath(QStringLiteral("bad.snd"))).removeRecursively();
        QFile::remove(dir.filePath(QStringLiteral("bad.snd")));
        state.card.clear();
        device.clearLog();
        TMDeviceLib::TFileList files;
        files.Add()->FileName = writeFile(QStringLiteral("a.snd"), pattern(100));
        files.Add()->FileName = c.bad();
        files.Add()->FileName = writeFile(QStringLiteral("c.snd"), pattern(100, 1));
        QList<Call> calls;
        EXPECT_FALSE(lib.SendFiles(kHost, port, 1, files, recorder(calls)));
        EXPECT_EQ(lib.ResponseCmd(), TMDeviceLib::Dosya_Okunamadi);
        EXPECT_EQ(state.card.keys(), (QList<QByteArray>{"a.snd", "c.snd"}));
        for (const auto& f : device.received())
            EXPECT_NE(CommandDevice::fieldName(f.data), "bad.snd") << int(f.command);
        // The closing report comes even though a file failed, and abort is not preset in it.
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_TRUE(calls.last().complete);
        EXPECT_FALSE(calls.last().abortPreset);
    }
}

// A link held by something else is never written to: the operation fails with
// the busy code instead of skipping a step and leaving the caller a 0.
TEST_F(Files, ABusyLinkFailsTheStepWithTheBusyCode)
{
    state.card["a.snd"].data = "a";
    state.card["b.snd"].data = "b";
    state.card["c.snd"].data = "c";
    TMDeviceLib::TFileList doomed;
    for (const char* n : {"a.snd", "b.snd", "c.snd"})
        doomed.Add()->FileName = QString::fromLatin1(n);

    // Whatever ran while the second file's progress was shown holds the link.
    const auto holdAtSecond = [this](TMDeviceLib*, int, int pos, const QString&, bool complete,
                                     bool&) {
        // The report carrying pos 2 marks the link busy, and the next report frees it. Only the
        // second file (index 1) is refused, and it stays on the card.
        if (!complete)
            lib.Haberlesme()->Mesgul = pos == 2;
    };
    QList<qint64> refused;
    EXPECT_FALSE(lib.DeleteFiles(kHost, port, 1, doomed, holdAtSecond, &refused));
    EXPECT_EQ(lib.ResponseCmd(), TMDeviceLib::Hat_Mesgul);
    EXPECT_EQ(refused, QList<qint64>{1});
    EXPECT_EQ(state.card.keys(), QList<QByteArray>{"b.snd"});

    // Held before it starts: nothing is sent at all.
    TMDeviceLib::TFileList files;
    files.Add()->FileName = writeFile(QStringLiteral("d.snd"), pattern(10));
    // A busy mark set before a call stops both DeleteFiles and SendFiles before any frame goes.
    lib.Haberlesme()->Mesgul = true;
    device.clearLog();
    EXPECT_FALSE(lib.DeleteFiles(kHost, port, 1, doomed, {}));
    EXPECT_EQ(lib.ResponseCmd(), TMDeviceLib::Hat_Mesgul);
    EXPECT_FALSE(lib.SendFiles(kHost, port, 1, files, {}));
    EXPECT_EQ(lib.ResponseCmd(), TMDeviceLib::Hat_Mesgul);
    EXPECT_TRUE(device.received().isEmpty());
    // Frees the link once the checks are done.
    lib.Haberlesme()->Mesgul = false;
}

TEST_F(Files, UploadListAndDeleteAgainstTheDevice)
{
    // 16 header bytes plus 24000 pattern bytes make a file of 24016 bytes.
    QByteArray sound = CommandDevice::be(8000, 4) + CommandDevice::be(1, 4) +
                       CommandDevice::be(1, 4) + CommandDevice::be(1, 4) + pattern(24000, 3);
    TMDeviceLib::TFileList files;
    files.Add()->FileName = writeFile(QStringLiteral("bell.snd"), sound);
    files.Add()->FileName = writeFile(QStringLiteral("short.snd"), "tiny");
    QList<Call> calls;
    ASSERT_TRUE(lib.SendFiles(kHost, port, 1, files, recorder(calls)));
    ASSERT_EQ(state.card.size(), 2);
    EXPECT_EQ(state.card.value("bell.snd").data, sound);
    EXPECT_EQ(state.card.value("short.snd").data, "tiny");
    QList<int> chunkSizes;
    for (const auto& f : device.received())
        if (f.command == 156)
            chunkSizes.append(int(f.data.size()));
    // Sound files travel as command 156 frames of at most 8000 bytes. Here 24016 gives 8000, 8000,
    // 8000 and 16, then the 4 bytes of "tiny".
    EXPECT_EQ(chunkSizes, (QList<int>{8000, 8000, 8000, 16, 4}));
    // max is the total of all files together, 24016 + 4 = 24020, and pos runs across file
    // boundaries.
    const int total = int(sound.size()) + 4;
    // Six reports: four for bell.snd's chunks, one for tiny's chunk, and the closing one.
    ASSERT_EQ(calls.size(), 6);
    EXPECT_EQ(calls[3].pos, int(sound.size()));
    EXPECT_EQ(calls[3].name, QStringLiteral("bell.snd"));
    EXPECT_EQ(calls[4].pos, total);
    EXPECT_TRUE(calls[5].complete);
    EXPECT_FALSE(calls[5].abortPreset);
    for (const auto& c : calls)
        EXPECT_EQ(c.max, total);

    TMDeviceLib::TFileList listed;
    ASSERT_TRUE(lib.LoadFiles(kHost, port, 1, listed));
    ASSERT_EQ(listed.Count(), 2);
    EXPECT_EQ(listed[0]->FileName, QStringLiteral("bell.snd"));
    EXPECT_EQ(listed[0]->FileSize, sound.size());
    EXPECT_EQ(listed[0]->SamplesPerSec, 8000u);
    EXPECT_EQ(listed[0]->PlayTime, kZaman::SecondToTime(3));

    TMDeviceLib::TFileInfo info;
    ASSERT_TRUE(lib.GetFileInfo(kHost, port, 1, QStringLiteral("bell.snd"), info));
    EXPECT_EQ(info.FileSize, sound.size());
    EXPECT_EQ(info.SamplesPerSec, 8000u);
    EXPECT_EQ(info.PlayTime, kZaman::SecondToTime(3));

    // The device refuses the file it does not have; the caller learns which.
    TMDeviceLib::TFileList doomed;
    // Card names are taken from the file names, whatever the folder or separator.
    doomed.Add()->FileName = QStringLiteral("C:\\pc\\bell.snd");
    doomed.Add()->FileName = QStringLiteral("missing.snd");
    doomed.Add()->FileName = QStringLiteral("/pc/short.snd");
    QList<qint64> refused;
    calls.clear();
    EXPECT_FALSE(lib.DeleteFiles(kHost, port, 1, doomed, recorder(calls), &refused));
    // Only the index of the missing file is reported. The files on either side of it are still
    // deleted.
    EXPECT_EQ(refused, QList<qint64>{1});
    EXPECT_TRUE(state.card.isEmpty());
    // Three reports, one per file, then the closing one.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].name, QStringLiteral("bell.snd"));
    EXPECT_EQ(calls[2].pos, 3);
    EXPECT_TRUE(calls[3].complete);

    TMDeviceLib::TFileList again;
    again.Add()->FileName = QStringLiteral("gone.snd");
    // LoadFiles replaces the list's content: an entry already in it does not survive an empty
    // card.
    EXPECT_TRUE(lib.LoadFiles(kHost, port, 1, again));
    EXPECT_EQ(again.Count(), 0);
}

TEST_F(Files, UploadReportsAnyFileTheDeviceDidNotTake)
{
    struct Case
    {
        const char* what;
        quint8 command;
        int nth;
        QList<QByteArray> stored;
    };
    // A refused begin (155) skips that file, whose name is never reported. A refused end (157)
    // still leaves the file on the card.
    for (const Case& c : {Case{"second begin refused", 155, 2, {"a.snd", "c.snd"}},
                          // The card took the blocks as they came: a refused end leaves
                          // them there, and the caller hears of the failure.
                          Case{"first end refused", 157, 1, {"a.snd", "b.snd", "c.snd"}}}) {
        SCOPED_TRACE(c.what);
        state.card.clear();
        TMDeviceLib::TFileList files;
        for (const char* n : {"a.snd", "b.snd", "c.snd"})
            files.Add()->FileName = writeFile(QString::fromLatin1(n), pattern(100));
        state.refuseNth(c.command, c.nth);
        QList<Call> calls;
        EXPECT_FALSE(lib.SendFiles(kHost, port, 1, files, recorder(calls)));
        EXPECT_EQ(state.card.keys(), c.stored);
        // Only a refused begin keeps the file's name out of every report.
        if (c.command == 155) {
            for (const auto& call : calls)
                EXPECT_NE(call.name, QStringLiteral("b.snd"));
        }
        EXPECT_TRUE(calls.last().complete);
        EXPECT_FALSE(calls.last().abortPreset);
    }
}

TEST_F(Files, FailedChunkEndsTheUploadButClosesTheFile)
{
    TMDeviceLib::TFileList files;
    files.Add()->FileName = writeFile(QStringLiteral("a.snd"), pattern(20000));
    files.Add()->FileName = writeFile(QStringLiteral("b.snd"), pattern(10));
    // The second chunk of a.snd is refused with code 6. The end (157) still goes to close the
    // file, and b.snd is never begun.
    state.refuseNth(156, 2, 6);
    QList<Call> calls;
    EXPECT_FALSE(lib.SendFiles(kHost, port, 1, files, recorder(calls)));
    EXPECT_EQ(lib.ResponseCmd(), 6);
    QList<quint8> sent;
    for (const auto& f : device.received())
        sent.append(f.command);
    // The first chunk goes second on its connection, after a presence check.
    EXPECT_EQ(sent, (QList<quint8>{155, 51, 156, 156, 157}));
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().complete);
    // A refused chunk ends the upload with abort preset in the closing report.
    EXPECT_TRUE(calls.last().abortPreset);

    // An abort from the callback ends it the same way.
    device.clearLog();
    calls.clear();
    // An abort at the first report stops before any chunk, yet the file is still closed with 157.
    EXPECT_FALSE(lib.SendFiles(kHost, port, 1, files, recorder(calls, 1)));
    sent.clear();
    for (const auto& f : device.received())
        sent.append(f.command);
    EXPECT_EQ(sent, (QList<quint8>{155, 157}));
}

// A listing is whole 140-byte records; data of any other length cannot be
// one and is refused as a broken reply, leaving nothing listed.
TEST_F(Files, ListingOfWholeRecordsOnly)
{
    // A listing record is 128 + 4 + 4 + 4 = 140 bytes, with little-endian size, seconds and rate.
    auto record = [](const QByteArray& name, quint32 size, quint32 secs, quint32 rate) {
        return nameField(name) + CommandDevice::le(size, 4) + CommandDevice::le(secs, 4) +
               CommandDevice::le(rate, 4);
    };
    struct Case
    {
        QByteArray reply;
        bool ok;
        int files;
    };
    const QByteArray two = record("one.snd", 70000, 3725, 16000) + record("iki.snd", 5, 1, 8000);
    // Two whole records, an empty reply, two records with 20 extra bytes, and 139 bytes, one short
    // of a record.
    for (const Case& c :
         {Case{two, true, 2}, Case{{}, true, 0}, Case{two + QByteArray(20, 'x'), false, 0},
          Case{two.left(139), false, 0}}) {
        SCOPED_TRACE(c.reply.size());
        Reply r;
        r.data = c.reply;
        device.queueReply(110, r);
        TMDeviceLib::TFileList list;
        ASSERT_EQ(lib.LoadFiles(kHost, port, 1, list), c.ok);
        // A broken listing leaves code 6 and empties the list; an empty reply is a valid listing
        // of no files.
        EXPECT_EQ(lib.ResponseCmd(), c.ok ? 0 : 6);
        ASSERT_EQ(list.Count(), c.files);
        if (c.files == 2) {
            EXPECT_EQ(list[0]->FileName, QStringLiteral("one.snd"));
            EXPECT_EQ(list[0]->FileSize, 70000);
            EXPECT_EQ(list[0]->PlayTime, kZaman::SecondToTime(3725));
            EXPECT_EQ(list[0]->SamplesPerSec, 16000u);
            EXPECT_EQ(list[1]->FileName, QStringLiteral("iki.snd"));
        }
    }
}

TEST_F(Files, ShortFileInfoReplyFails)
{
    Reply r;
    // 10 bytes of data, a shorter reply than a file's info; the test checks that such a reply is
    // refused.
    r.data = CommandDevice::le(10, 4) + CommandDevice::le(8000, 4) + hex("0100");
    device.queueReply(67, r);
    TMDeviceLib::TFileInfo info;
    EXPECT_FALSE(lib.GetFileInfo(kHost, port, 1, QStringLiteral("x.snd"), info));
    // On failure the info keeps only the name asked for: no size or rate is taken from the short
    // reply.
    EXPECT_EQ(info.FileName, QStringLiteral("x.snd"));
    EXPECT_EQ(info.FileSize, 0);
    EXPECT_EQ(info.SamplesPerSec, 0u);
}

} // namespace
