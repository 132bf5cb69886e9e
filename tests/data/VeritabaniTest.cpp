/*
 * Exercises the database layer against a real encrypted database file, with each fixture test
 * working in its own temporary home. SetUp writes the data folder into the settings file before a
 * TVeritabani is built, because the constructor takes Settings.Data_Konumu from that file. Most
 * tests save lists through FDB, load them back, and check both the loaded objects and the raw
 * table contents through scalar() and count(). The last three tests start this same test binary
 * again as a child process that holds a shared or exclusive lock on the file, to check how saves
 * and opens behave while another process holds it.
 */
#include "data/Veritabani.h"

#include "support/ChildRun.h"
#include "support/InnerTest.h"
#include "support/SkipOrFail.h"
#include "support/TempHome.h"
#include "utility/TIniFileEx.h"
#include "utility/kZaman.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each test gets its own home, so its settings file and data folder are its own.
class VeritabaniTest : public ::testing::Test
{
protected:
    // The order matters: the database is created first, then the ini entry is written, then
    // TVeritabani is constructed. The ASSERT_EQ confirms the constructor read the folder back, so
    // every later call works on this test's file and not a default location.
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        FFolder = FHome.filePath(QStringLiteral("veri/"));
        TVeritabani::CreateDatabase(FFolder);
        ASSERT_TRUE(writeDataFolder(FFolder));
        FDB = std::make_unique<TVeritabani>();
        ASSERT_EQ(FDB->Settings.Data_Konumu, FFolder);
        FDB->Open();
    }
    void TearDown() override { FDB.reset(); }

    // Writes the folder under Settings/prm1 of the program's ini file with WriteHex, creating the
    // ini's directory first. It always returns true, so the ASSERT that wraps it only guards the
    // call site.
    static bool writeDataFolder(const QString& folder)
    {
        const QString ini = TVeritabani::Ini_File();
        QDir().mkpath(QFileInfo(ini).absolutePath());
        TIniFileEx(ini).WriteHex(QStringLiteral("Settings"), QStringLiteral("prm1"), folder);
        return true;
    }

    // Returns the first column of the first row as text, or an empty QString when the query gives
    // no rows.
    QString scalar(const QString& sql)
    {
        auto q = FDB->CreateQuery(sql);
        q->Open();
        return q->Eof() ? QString() : q->FieldByName(q->FieldNames().first()).AsString();
    }
    // Row count of a table through the fixture's own connection, so it also sees rows written by
    // another TVeritabani on the same file.
    qint64 count(const QString& table) { return kDB::RecordCount(FDB->Connection(), table); }

    TTempHome FHome;
    QString FFolder;
    std::unique_ptr<TVeritabani> FDB;
};

// Builds a time of day from seconds since midnight, for example hms(0, 3, 25) is 205 seconds.
TDateTime hms(int h, int m, int s)
{
    return kZaman::SecondToTime(h * 3600 + m * 60 + s);
}

} // namespace

// The sqlite3 command line tool opens the file without the key, so a nonzero exit code shows the
// data cannot be read as plain SQLite.
TEST_F(VeritabaniTest, FileIsEncrypted)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        TUNESTRA_SKIP_OR_FAIL(QStringLiteral("sqlite3 is not installed"));
    QProcess plain;
    plain.start(QStringLiteral("sqlite3"),
                {FDB->DB_File(), QStringLiteral("SELECT * FROM Genel;")});
    ASSERT_TRUE(plain.waitForFinished());
    EXPECT_NE(plain.exitCode(), 0);
    EXPECT_THROW(TVeritabani::CreateDatabase(FFolder), kDB::EDBError); // never replaced
}

// All four rows are stored, including the blank address, and each row's Indeks column holds the
// sort key of its address.
TEST_F(VeritabaniTest, DevicesLoadInAddressOrderWithoutBlankAddresses)
{
    TList<TDevicesLib::TDeviceInfo> devices;
    const char* sources[] = {"10.0.0.20", "   ", "10.0.0.3", "COM1"};
    for (const char* s : sources) {
        auto* d = devices.Add();
        d->Socket.Source = QString::fromLatin1(s);
        d->Socket.Port.Value = 5000;
        d->Socket.Device_Num.Value = 1;
        d->Device_Type = TDevicesLib::dtTunestra100;
        d->Device_Id.Value = 0xFFFFFFFF;
        d->MAC = QStringLiteral("00:11:22:33:44:55");
    }
    FDB->Save_DevicesList(devices);
    EXPECT_EQ(count(QStringLiteral("Devices")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Indeks FROM Devices WHERE Device_IP = 'COM1'")),
              QStringLiteral("001000000000"));

    FDB->Load_DevicesList(devices);
    ASSERT_EQ(devices.Count(), 3);
    EXPECT_EQ(devices[0]->Socket.Source, QStringLiteral("COM1"));
    EXPECT_EQ(devices[1]->Socket.Source, QStringLiteral("10.0.0.3"));
    EXPECT_EQ(devices[2]->Socket.Source, QStringLiteral("10.0.0.20"));
    EXPECT_EQ(devices[2]->Device_Id.Value, 0xFFFFFFFF);
    EXPECT_EQ(devices[2]->Device_Type, TDevicesLib::dtTunestra100);
    EXPECT_EQ(devices[2]->Socket.Port.Value, 5000);
    EXPECT_GT(devices[2]->DB_Id, 0);
}

// Each of the four address parts becomes three digits. Digits are taken from text such as COM1, a
// part above 255 becomes 000, and missing parts or an empty text give zeros.
TEST(VeritabaniIP, SortKeys)
{
    struct Case
    {
        const char* text;
        const char* key;
    } cases[] = {
        {"192.168.1.5", "192168001005"}, {"COM1", "001000000000"}, {"300.1.1.1", "000001001001"},
        {"10.0.0.3", "010000000003"},    {"", "000000000000"},     {"1.2", "001002000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(TVeritabani::IP_Duzenle_Index(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.key))
            << c.text;
    // The expected text shows the leading space and leading zeros dropped, the non-digit in x1
    // ignored, and 256 turned into 0.
    EXPECT_EQ(TVeritabani::IP_Duzenle(QStringLiteral(" 010.0.x1.256")), QStringLiteral("10.0.1.0"));
}

// The names differ only by an exact repeat of a.wav; A.wav counts as a different name because the
// check is case-sensitive.
TEST_F(VeritabaniTest, FileListDropsExactDuplicateNames)
{
    TVeritabani::TFileLists files;
    const char* names[] = {"b.wav", "a.wav", "A.wav", "a.wav"};
    for (const char* n : names) {
        auto* f = files.Add();
        f->Dosya_Adi = QString::fromLatin1(n);
        f->Dosya_Uzunlugu = 1234567890123;
        f->Sarki_Uzunlugu = hms(0, 3, 25);
        f->SamplesPerSec = 44100;
    }
    FDB->Save_FileList(files);
    FDB->Load_FileList(files, QStringLiteral("Dosya_Adi"));
    // Both the loaded list and the table hold three rows, so the duplicate is also absent from
    // storage. The 13-digit size checks that values beyond 32 bits are kept, and 205 is 3 minutes
    // 25 seconds.
    ASSERT_EQ(files.Count(), 3);
    EXPECT_EQ(count(QStringLiteral("FileList")), 3);
    EXPECT_EQ(files[2]->Dosya_Adi, QStringLiteral("b.wav"));
    EXPECT_EQ(files[0]->Dosya_Uzunlugu, 1234567890123);
    EXPECT_EQ(kZaman::TimeToSecond(files[0]->Sarki_Uzunlugu), 205);
    EXPECT_EQ(files[0]->SamplesPerSec, 44100u);

    // A sort text that is more than a column name is refused with EDBError, and the unchanged row
    // count shows nothing in it was run.
    EXPECT_THROW(FDB->Load_FileList(files, QStringLiteral("Dosya_Adi; DROP TABLE FileList")),
                 kDB::EDBError);
    EXPECT_EQ(count(QStringLiteral("FileList")), 3);
}

// Whatever order the list is loaded in, a name's later copies are dropped, even when other
// names lie between the copies.
TEST_F(VeritabaniTest, FileListDropsDuplicatesApartInAnyOrder)
{
    // Worked example: of the stored rows, the first copy of each name stays (a 20, b 30, c 10, A
    // 60). Sorted by size this gives c, a, b, A; sorted by Id it gives storage order a, b, c, A.
    const struct
    {
        const char* sortedBy;
        std::vector<const char*> expected;
    } cases[] = {
        {"Dosya_Adi", {"A.wav", "a.wav", "b.wav", "c.wav"}},
        {"Dosya_Uzunlugu", {"c.wav", "a.wav", "b.wav", "A.wav"}},
        {"Id", {"a.wav", "b.wav", "c.wav", "A.wav"}},
    };
    for (const auto& c : cases) {
        // Stored in this order, each with a size that puts its copies apart by size too.
        const struct
        {
            const char* name;
            qint64 size;
        } rows[] = {{"a.wav", 20}, {"b.wav", 30}, {"a.wav", 40}, {"c.wav", 10},
                    {"b.wav", 50}, {"A.wav", 60}, {"a.wav", 70}};
        TVeritabani::TFileLists files;
        for (const auto& r : rows) {
            auto* f = files.Add();
            f->Dosya_Adi = QString::fromLatin1(r.name);
            f->Dosya_Uzunlugu = r.size;
            f->Sarki_Uzunlugu = hms(0, 1, 0);
            f->SamplesPerSec = 44100;
        }
        // Each pass saves all seven rows again, and the table ends with four rows after each pass,
        // so a save replaces the previous rows rather than adding to them.
        FDB->Save_FileList(files);
        FDB->Load_FileList(files, QString::fromLatin1(c.sortedBy));
        QStringList names;
        for (qint64 i = 0; i < files.Count(); ++i)
            names << files[i]->Dosya_Adi;
        QStringList expected;
        for (const char* n : c.expected)
            expected << QString::fromLatin1(n);
        if (QString::fromLatin1(c.sortedBy) == QStringLiteral("Dosya_Adi"))
            // Names that differ only in case keep no fixed order between them.
            std::sort(names.begin(), names.begin() + 2);
        EXPECT_EQ(names, expected) << c.sortedBy;
        EXPECT_EQ(count(QStringLiteral("FileList")), 4) << c.sortedBy;
    }
}

// Records are added to a day list, but each one is stored by its own Haftanin_Gunu, so the list
// they sit in does not decide where they land.
TEST_F(VeritabaniTest, TimeListKeepsDaysStartOrderAndIgnoresBadWeekdays)
{
    TVeritabani::TTimeLists week;
    auto add = [&](int listDay, int recDay, const char* name, TDateTime start) {
        auto* r = week.Days(listDay).Add();
        r->Haftanin_Gunu = recDay;
        r->Dosya_Adi = QString::fromLatin1(name);
        r->Aciklama = QStringLiteral("Açıklama ") + QString::fromLatin1(name);
        r->Baslama_Saati = start;
        r->Calma_Suresi = hms(0, 1, 0);
        r->Sarki_Uzunlugu = hms(0, 2, 30);
    };
    add(3, 3, "second", hms(9, 0, 0));
    add(3, 3, "first", hms(8, 0, 0));
    add(3, 3, "third", hms(9, 0, 0));
    // Weekday 8 lies outside 1 to 7, so this record is not found under any day after loading.
    add(1, 8, "lost", hms(7, 0, 0));
    add(2, 5, "moved", hms(7, 0, 0)); // stored under its own weekday
    FDB->Save_TimeList(week);

    TVeritabani::TTimeLists loaded;
    FDB->Load_TimeList(loaded);
    // Two records share 9:00, and "second" stays ahead of "third" as it was added, so equal start
    // times keep their order. Sira_No is renumbered from 1.
    ASSERT_EQ(loaded.Days(3).Count(), 3);
    const char* order[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.Days(3)[i]->Dosya_Adi, QString::fromLatin1(order[i]));
        EXPECT_EQ(loaded.Days(3)[i]->Sira_No, i + 1);
    }
    EXPECT_EQ(loaded.Days(3)[0]->Aciklama, QStringLiteral("Açıklama first"));
    // 150 seconds is the 2 min 30 s song length, showing that the length survives the round trip.
    EXPECT_EQ(kZaman::TimeToSecond(loaded.Days(3)[0]->Sarki_Uzunlugu), 150);
    EXPECT_EQ(loaded.Days(1).Count(), 0);
    EXPECT_EQ(loaded.Days(2).Count(), 0);
    EXPECT_EQ(loaded.Days(5).Count(), 1);
}

// The school week and the disk info each live in a single row that already exists after
// CreateDatabase, which is why the first load succeeds with nothing checked.
TEST_F(VeritabaniTest, SchoolWeekAndOneRowTables)
{
    TVeritabani::TTimeListSchool week;
    FDB->Load_TimeListScholl(week); // the first-run row holds nothing yet
    EXPECT_FALSE(week.Get_Day(1).Checked);

    week.Get_Day(4).Checked = true;
    // Sets one bell time, 10:00 as 36000 seconds; comparing Encode() output checks the whole week
    // at once.
    week.Get_Day(4).Ders_Zil_Saatleri.Saatler(3, 1) = 10 * 3600;
    FDB->Save_TimeListScholl(week);
    TVeritabani::TTimeListSchool loaded;
    FDB->Load_TimeListScholl(loaded);
    EXPECT_EQ(loaded.Encode(), week.Encode());

    TMDeviceLib::TDiskInfo disk;
    disk.DiskSize = 0x1'0000'0010; // only the low 32 bits travel
    disk.DiskSpace = 2048;
    FDB->Save_DiskInfo(disk);
    TMDeviceLib::TDiskInfo read;
    FDB->Load_DiskInfo(read);
    // 0x1'0000'0010 keeps only its low 32 bits, so it reads back as 0x10.
    EXPECT_EQ(read.DiskSize, 0x10u);
    EXPECT_EQ(read.DiskSpace, 2048u);

    // An update that finds no row is an error, not a lost value.
    FDB->Connection().ExecDirect(QStringLiteral("DELETE FROM Okul; DELETE FROM Genel;"));
    EXPECT_THROW(FDB->Save_TimeListScholl(week), kDB::EDBError);
    EXPECT_THROW(FDB->Save_DiskInfo(disk), kDB::EDBError);
    // With the Genel row gone, loading gives a DiskSize of zero rather than the earlier value.
    FDB->Load_DiskInfo(read);
    EXPECT_EQ(read.DiskSize, 0u);
}

// The trigger refuses the second of the three new rows after the first has been inserted. The two
// old rows loading back unchanged shows that the delete and the inserts run as one transaction
// that is rolled back as a whole.
TEST_F(VeritabaniTest, FailedSaveKeepsThePreviousRows)
{
    TVeritabani::TPlayLists list;
    for (const char* n : {"bir.mp3", "iki.mp3"}) {
        auto* p = list.Add();
        p->Dosya_Adi = QString::fromLatin1(n);
        p->Loop_Count = 2;
        p->Sarki_Uzunlugu = hms(0, 4, 0);
    }
    FDB->Save_PlayList(list);

    FDB->Connection().ExecDirect(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON PlayList WHEN NEW.Dosya_Adi = 'bozuk' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    TVeritabani::TPlayLists changed;
    for (const char* n : {"yeni.mp3", "bozuk", "son.mp3"})
        changed.Add()->Dosya_Adi = QString::fromLatin1(n);
    EXPECT_THROW(FDB->Save_PlayList(changed), kDB::EDBError);

    TVeritabani::TPlayLists loaded;
    FDB->Load_PlayList(loaded);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded[0]->Dosya_Adi, QStringLiteral("bir.mp3"));
    // In the play list, Sira_No counts from 1, so the second row has 2.
    EXPECT_EQ(loaded[1]->Sira_No, 2);
    EXPECT_EQ(loaded[1]->Loop_Count, 2);
}

// Mask 136 is stored and loaded unchanged. The group gets its key before its songs, and the songs
// get consecutive keys with Parent_Id pointing at the group.
TEST_F(VeritabaniTest, PlayGroupsSaveIncrementally)
{
    TVeritabani::TTimeListPlayGroups groups;
    auto* g = groups.Add();
    g->Baslama_Saati = hms(10, 0, 0);
    g->Calma_Suresi = hms(1, 0, 0);
    g->FromWeekDays(136);
    for (const char* n : {"a.mp3", "b.mp3"}) {
        auto* s = g->PlayList.Add();
        s->Dosya_Adi = QString::fromLatin1(n);
        s->Calma_Suresi = hms(0, 10, 0);
    }
    FDB->Save_TimeListPlayGroups(groups);
    ASSERT_GT(g->DB_Id, 0);
    EXPECT_EQ(g->PlayList[0]->DB_Id + 1, g->PlayList[1]->DB_Id);
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT COUNT(*) FROM TimeListPlay WHERE Parent_Id = %1").arg(g->DB_Id)),
        QStringLiteral("2"));

    TVeritabani::TTimeListPlayGroups loaded;
    FDB->Load_TimeListPlayGroups(loaded);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded[0]->GetWeekDays(), 136);
    ASSERT_EQ(loaded[0]->PlayList.Count(), 2);
    EXPECT_EQ(loaded[0]->PlayList[1]->Dosya_Adi, QStringLiteral("b.mp3"));
    // Within a group's play list, Sira_No counts from 0, unlike the plain play list above.
    EXPECT_EQ(loaded[0]->PlayList[1]->Sira_No, 1);
    // Timing is laid out after loading: the second song starts 10 min 1 s in.
    EXPECT_EQ(kZaman::TimeToSecond(loaded[0]->PlayList[1]->Baslama_Saati), 10 * 3600 + 601);

    // Deleting the group takes its songs; a song added to it meanwhile is not
    // stored as an orphan.
    loaded[0]->Silindi = true;
    loaded[0]->PlayList.Add()->Dosya_Adi = QStringLiteral("c.mp3");
    // The group is marked deleted while it holds an unsaved song, and after the save no row
    // remains in TimeListPlay.
    FDB->Save_TimeListPlayGroups(loaded);
    EXPECT_EQ(count(QStringLiteral("TimeListPlay")), 0);
}

TEST_F(VeritabaniTest, FailedGroupSaveTakesBackTheNewKeys)
{
    FDB->Connection().ExecDirect(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON TimeListPlay WHEN NEW.Dosya_Adi = 'bozuk' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    TVeritabani::TTimeListPlayGroups groups;
    auto* g = groups.Add();
    g->PlayList.Add()->Dosya_Adi = QStringLiteral("iyi.mp3");
    g->PlayList.Add()->Dosya_Adi = QStringLiteral("bozuk");
    EXPECT_THROW(FDB->Save_TimeListPlayGroups(groups), kDB::EDBError);
    // After the failed save, the keys that were handed out during it are reset to -1. The table is
    // empty, so a later save inserts again instead of updating rows that do not exist.
    EXPECT_EQ(g->DB_Id, -1);
    EXPECT_EQ(g->PlayList[0]->DB_Id, -1);
    EXPECT_EQ(count(QStringLiteral("TimeListPlay")), 0);
}

// Id 0 marks a new announcement. The second file name contains a quote and a comment marker and is
// read back unchanged, so values reach the database as data.
TEST_F(VeritabaniTest, AnnouncementsKeepTheirOrder)
{
    QList<TVeritabani::TAnons> anons = {{0, QStringLiteral("Teneffüs"), QStringLiteral("t.mp3")},
                                        {0, QStringLiteral("Toplantı"), QStringLiteral("o'; --")}};
    FDB->Save_Anonslar(anons);
    const auto loaded = FDB->Load_Anonslar();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[1].Caption, QStringLiteral("Toplantı"));
    EXPECT_EQ(loaded[1].Dosya_Adi, QStringLiteral("o'; --"));
    EXPECT_LT(loaded[0].Id, loaded[1].Id);
}

TEST_F(VeritabaniTest, SettingsFolderAndTimeServiceFlag)
{
    // A DB_Version of 5 loads as Saat_Sunucu true, and saving false writes 0 to that same column.
    FDB->Connection().ExecDirect(QStringLiteral("UPDATE Genel SET DB_Version = 5;"));
    FDB->LoadSettings(true);
    EXPECT_TRUE(FDB->Settings.Saat_Sunucu);
    FDB->Settings.Saat_Sunucu = false;
    EXPECT_TRUE(FDB->SaveSettings(true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DB_Version FROM Genel")), QStringLiteral("0"));

    // Without the folder key the default folder is used.
    TIniFileEx(TVeritabani::Ini_File())
        .DeleteKey(QStringLiteral("Settings"), QStringLiteral("prm1"));
    // With the prm1 key deleted, LoadSettings falls back to TVeritabani::Data_Konumu().
    FDB->LoadSettings(false);
    EXPECT_EQ(FDB->Settings.Data_Konumu, TVeritabani::Data_Konumu());
    EXPECT_TRUE(FDB->Settings.Data_Konumu.endsWith(QStringLiteral("/tunestra/Data/")));
}

// Test_Connection gives true only for a folder whose database opens with the key and has the
// program's tables. A missing folder, an empty file, and a keyed file without tables all give
// false.
TEST_F(VeritabaniTest, ConnectionTestNeedsTheProgramsDatabase)
{
    EXPECT_TRUE(TVeritabani::Test_Connection(FFolder));
    EXPECT_FALSE(TVeritabani::Test_Connection(FHome.filePath(QStringLiteral("bos"))));
    // A file that opens but is not the program's: empty, or encrypted with the key but
    // without the tables.
    const QString empty = FHome.filePath(QStringLiteral("bos-dosya/"));
    QDir().mkpath(empty);
    QFile(empty + TVeritabani::DB_Dosya_Adi).open(QIODevice::WriteOnly);
    EXPECT_FALSE(TVeritabani::Test_Connection(empty));
    const QString bare = FHome.filePath(QStringLiteral("tablosuz/"));
    QDir().mkpath(bare);
    kDB::CreateDatabase(bare + TVeritabani::DB_Dosya_Adi, TVeritabani::Get_DB_Password());
    EXPECT_FALSE(TVeritabani::Test_Connection(bare));
    // Tablo_Adlari lists eight table names.
    EXPECT_EQ(TVeritabani::Tablo_Adlari().size(), 8);
}

// ---- another process on the same file ---------------------------------------------------------

namespace {

// Inner half of the tests below, in a process of its own: holds a read (a shared lock) or a
// write (an exclusive lock) on the file for the given time, then lets go.
TUNESTRA_INNER_TEST(VeritabaniChild, HoldsTheFile)
{
    // Takes its file, key, lock kind and hold time from environment variables set by OtherProcess.
    const QString file = qEnvironmentVariable("TUNESTRA_DB_FILE");
    ASSERT_FALSE(file.isEmpty()) << "the database file was not passed on";
    kDB::TConnection db;
    db.Open(file, true, qEnvironmentVariable("TUNESTRA_DB_KEY"));
    const bool write = qEnvironmentVariable("TUNESTRA_DB_HOLD") == QStringLiteral("write");
    // BEGIN EXCLUSIVE takes the write lock at once, while a plain BEGIN only takes the shared lock
    // at its first read, hence the SELECT.
    db.ExecDirect(write ? QStringLiteral("BEGIN EXCLUSIVE;")
                        : QStringLiteral("BEGIN; SELECT count(*) FROM TimeList;"));
    // HOLDING is printed and flushed only after the lock is taken, so the parent can wait for it
    // before starting its own step.
    std::puts("HOLDING");
    std::fflush(stdout);
    QThread::msleep(qEnvironmentVariableIntValue("TUNESTRA_DB_HOLD_MS"));
    // COMMIT ends the transaction and releases the lock after the hold time.
    db.ExecDirect(QStringLiteral("COMMIT;"));
}

// Names the inner test together with the three tests below that start it in a child process.
const QString kHoldsTheFile =
    WrappedInnerTests("VeritabaniChild.HoldsTheFile",
                      {"VeritabaniTest.ASaveWaitsWhileAnotherProcessReadsAndSavesAgainAfterIt",
                       "VeritabaniTest.AnOpenDuringAnotherProcesssSaveWaitsInsteadOfBlamingTheKey",
                       "VeritabaniTest.AFailedCommitIsRolledBackAndTheNextSaveWorks"});

// Runs the inner test in a child copy of this binary and reports when it holds the lock and
// whether it passed. The destructor waits up to 60 seconds, so the child does not outlive the
// test.
class OtherProcess
{
public:
    OtherProcess(const QString& File, const char* Hold, int Ms)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TUNESTRA_DB_FILE"), File);
        env.insert(QStringLiteral("TUNESTRA_DB_KEY"), TVeritabani::Get_DB_Password());
        env.insert(QStringLiteral("TUNESTRA_DB_HOLD"), QString::fromLatin1(Hold));
        env.insert(QStringLiteral("TUNESTRA_DB_HOLD_MS"), QString::number(Ms));
        FChild.setProcessEnvironment(env);
        // Merged channels put the child's error output into FOut as well, so Finish can report it.
        FChild.setProcessChannelMode(QProcess::MergedChannels);
        FChild.start(QCoreApplication::applicationFilePath(), FRun.Arguments(kHoldsTheFile));
    }
    ~OtherProcess() { FChild.waitForFinished(60000); }

    // True once the other process holds its lock.
    bool Holding()
    {
        QElapsedTimer t;
        t.start();
        // Reads output in 100 ms waits for up to 60 seconds. The break stops early once the child
        // has ended with nothing left to read, so a child that fails before locking returns false
        // quickly.
        while (!FOut.contains("HOLDING") && t.elapsed() < 60000) {
            FChild.waitForReadyRead(100);
            FOut += FChild.readAllStandardOutput();
            if (FChild.state() == QProcess::NotRunning && !FChild.bytesAvailable())
                break;
        }
        return FOut.contains("HOLDING");
    }
    ::testing::AssertionResult Finish()
    {
        if (!FChild.waitForFinished(60000))
            return ::testing::AssertionFailure() << "the other process did not end";
        FOut += FChild.readAll();
        // A crashed child is reported with exit code -1.
        return FRun.Passed(FChild.exitStatus() == QProcess::NormalExit ? FChild.exitCode() : -1,
                           QString::fromLocal8Bit(FOut));
    }

private:
    const TInnerRun FRun;
    QProcess FChild;
    QByteArray FOut;
};

// Spreads rows over days 1 to 7 in turn, with start times 8:00 plus i % 60 minutes. Rows are
// appended to what the week already holds.
void fillWeek(TVeritabani::TTimeLists& week, int rows)
{
    for (int i = 0; i < rows; ++i) {
        auto* r = week.Days(i % 7 + 1).Add();
        r->Haftanin_Gunu = i % 7 + 1;
        r->Aciklama = QStringLiteral("Zil %1").arg(i);
        r->Baslama_Saati = hms(8, i % 60, 0);
    }
}

} // namespace

// The reader's shared lock holds for 1.5 s, and the save must wait through it and then succeed.
// The final 25 is 20 plus 5, because the second save writes the whole week in place of the first.
TEST_F(VeritabaniTest, ASaveWaitsWhileAnotherProcessReadsAndSavesAgainAfterIt)
{
    TVeritabani::TTimeLists week;
    fillWeek(week, 20);
    OtherProcess other(FDB->DB_File(), "read", 1500);
    ASSERT_TRUE(other.Holding());
    EXPECT_NO_THROW(FDB->Save_TimeList(week));
    EXPECT_TRUE(other.Finish());
    fillWeek(week, 5);
    EXPECT_NO_THROW(FDB->Save_TimeList(week));
    EXPECT_EQ(count(QStringLiteral("TimeList")), 25);
}

TEST_F(VeritabaniTest, AnOpenDuringAnotherProcesssSaveWaitsInsteadOfBlamingTheKey)
{
    OtherProcess other(FDB->DB_File(), "write", 1500);
    ASSERT_TRUE(other.Holding());
    TVeritabani second;
    // While another process holds the write lock, Open waits for it instead of failing as if the
    // key were wrong.
    EXPECT_NO_THROW(second.Open());
    EXPECT_TRUE(other.Finish());
}

TEST_F(VeritabaniTest, AFailedCommitIsRolledBackAndTheNextSaveWorks)
{
    // A reader that stays longer than the wait makes the COMMIT itself fail.
    const int saved = kDB::Busy_Timeout_Ms;
    // The short busy time-out is set only while db opens and is restored right after, so only db's
    // connection uses 200 ms.
    kDB::Busy_Timeout_Ms = 200;
    TVeritabani db;
    db.Open();
    kDB::Busy_Timeout_Ms = saved;
    TVeritabani::TTimeLists week;
    fillWeek(week, 10);
    {
        OtherProcess other(db.DB_File(), "read", 2500);
        ASSERT_TRUE(other.Holding());
        // The reader stays for 2.5 s, longer than the 200 ms wait, so the save fails.
        EXPECT_THROW(db.Save_TimeList(week), kDB::EDBError);
        EXPECT_TRUE(other.Finish());
    }
    fillWeek(week, 3);
    EXPECT_NO_THROW(db.Save_TimeList(week));
    // 13 is 10 plus 3, all from the second save, so the failed save left nothing behind and the
    // connection could start a new transaction.
    EXPECT_EQ(count(QStringLiteral("TimeList")), 13);
}
