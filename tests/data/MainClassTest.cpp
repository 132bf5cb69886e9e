/*
 * Tests TMainClass in a temporary home. Baslat reports a missing database instead of creating one,
 * and loads the socket settings and device list from an existing one. DeviceListFromEdit picks a
 * device from address parts, port and sound level and stores it. FileListAssigned and
 * FileListRemove keep FileLists in step with the files the device lists, receives and deletes. A
 * second TMainClass on the same home shows what was written to the database, and a temporary
 * trigger makes inserts fail to show what stays in memory when a save throws.
 */
#include "data/widgets/Main_Class.h"
#include "support/TempHome.h"
#include "utility/TIniFileEx.h"
#include "utility/kZaman.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MainClassTest : public ::testing::Test
{
protected:
    // Every test stops at once if the temporary home could not be set up.
    void SetUp() override { ASSERT_TRUE(FHome.isValid()); }

    TTempHome FHome;
};

} // namespace

TEST_F(MainClassTest, MissingDatabaseIsReportedNotCreated)
{
    TMainClass model;
    EXPECT_FALSE(model.Baslat());
    EXPECT_FALSE(QFile::exists(model.DB.DB_File()));
    EXPECT_EQ(model.Socket.Source, QStringLiteral("0.0.0.0"));
}

TEST_F(MainClassTest, StartsWithDefaultDeviceAndStoresThePickedOne)
{
    // Creating the database at Data_Konumu first is what lets Baslat succeed.
    TVeritabani::CreateDatabase(TVeritabani::Data_Konumu());
    {
        TMainClass model;
        ASSERT_TRUE(model.Baslat());
        EXPECT_EQ(model.Socket.Source, QStringLiteral("0.0.0.0"));
        EXPECT_EQ(model.Socket.Port.Value, 5000);
        EXPECT_EQ(model.Socket.Device_Num.Value, 1);

        model.DeviceListFromEdit(192, 168, 1, 20, 5000, 7);
        EXPECT_EQ(model.Socket.Source, QStringLiteral("192.168.1.20"));
        ASSERT_EQ(model.Devices.Count(), 1);
        EXPECT_GT(model.Devices[0]->DB_Id, 0);
        EXPECT_EQ(model.Devices[0]->Device_Type, TDevicesLib::dtTunestra100);
        EXPECT_EQ(model.Devices[0]->Sound_Level, 7);
    }
    // The block ended the first model; a new one reads the picked device's address back.
    TMainClass again;
    ASSERT_TRUE(again.Baslat());
    EXPECT_EQ(again.Socket.Source, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(again.Socket.Port.Value, 5000);
    EXPECT_EQ(again.Socket.Device_Num.Value, 1);
}

TEST_F(MainClassTest, DeviceFilesReplaceAndLeaveTheList)
{
    TMainClass model;
    TMDeviceLib::TFileList listed;
    for (int i = 0; i < 4; ++i) {
        auto* f = listed.Add();
        f->FileName = QStringLiteral("f%1.mp3").arg(i);
        f->FileSize = 1000 + i;
        f->SamplesPerSec = 22050;
    }
    // With false the listed files replace FileLists; each FileSize becomes Dosya_Uzunlugu and each
    // DB_Id is -1.
    model.FileListAssigned(listed, false);
    ASSERT_EQ(model.FileLists.Count(), 4);
    EXPECT_EQ(model.FileLists[3]->Dosya_Uzunlugu, 1003);
    EXPECT_EQ(model.FileLists[3]->DB_Id, -1);

    TMDeviceLib::TFileList deleted;
    deleted.Add()->Index = 0;
    deleted.Add()->Index = 2;
    // Indexes 0 and 2 are positions in the list, so f1 and f3 remain, in order.
    model.FileListRemove(deleted);
    ASSERT_EQ(model.FileLists.Count(), 2);
    EXPECT_EQ(model.FileLists[0]->Dosya_Adi, QStringLiteral("f1.mp3"));
    EXPECT_EQ(model.FileLists[1]->Dosya_Adi, QStringLiteral("f3.mp3"));
}

TEST_F(MainClassTest, AnAddedFileReplacesTheEntryTheDeviceTakesForTheSameFile)
{
    // Names that differ only in the 131st character count as one file, as the "beyond the name
    // field" case shows.
    const QString longName = QString(130, QLatin1Char('x'));
    struct Case
    {
        const char* name;
        QString sent;
        QStringList names; // the list's names afterwards, in order
    } cases[] = {
        {"the same name", QStringLiteral("b.mp3"), {"a.mp3", "b.mp3", longName + "1"}},
        {"blanks the device trims",
         QStringLiteral(" b.mp3 "),
         {"a.mp3", " b.mp3 ", longName + "1"}},
        {"beyond the name field", longName + "2", {"a.mp3", "b.mp3", longName + "2"}},
        {"another case is another file",
         QStringLiteral("B.mp3"),
         {"a.mp3", "b.mp3", longName + "1", "B.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainClass model;
        TMDeviceLib::TFileList listed;
        for (const QString& n :
             {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), longName + "1"}) {
            auto* f = listed.Add();
            f->FileName = n;
            f->FileSize = 90000;
            f->PlayTime = kZaman::SecondToTime(9);
        }
        model.FileListAssigned(listed, false);

        TMDeviceLib::TFileList sent;
        auto* f = sent.Add();
        f->FileName = c.sent;
        f->FileSize = 1000;
        f->PlayTime = kZaman::SecondToTime(1);
        f->SamplesPerSec = 8000;
        // With true the sent file merges into the existing list instead of replacing it.
        model.FileListAssigned(sent, true);

        QStringList names;
        for (qint64 i = 0; i < model.FileLists.Count(); ++i)
            names << model.FileLists[i]->Dosya_Adi;
        EXPECT_EQ(names, c.names);
        // The matched entry takes the sent spelling, size, play time and sample rate.
        const qint64 at = c.names.indexOf(c.sent);
        ASSERT_GE(at, 0);
        EXPECT_EQ(model.FileLists[at]->Dosya_Uzunlugu, 1000);
        EXPECT_EQ(kZaman::TimeToSecond(model.FileLists[at]->Sarki_Uzunlugu), 1);
        EXPECT_EQ(model.FileLists[at]->SamplesPerSec, 8000u);
    }
}

TEST(DevicesLib, TypeAndStatusTexts)
{
    using D = TDevicesLib;
    EXPECT_EQ(D::ConvertToDeviceType(D::dtTunestra100), QStringLiteral("Tunestra"));
    EXPECT_EQ(D::ConvertToDeviceType(D::dtNone), QString());
    // From text, blanks are ignored (" Tune stra " matches) but case is not ("tunestra" gives
    // dtNone).
    EXPECT_EQ(D::ConvertToDeviceType(QStringLiteral(" Tune stra ")), D::dtTunestra100);
    EXPECT_EQ(D::ConvertToDeviceType(QStringLiteral("tunestra")), D::dtNone);
    // Status texts also match without their space, and dsNone turns into an empty text.
    EXPECT_EQ(D::ConvertToDeviceStatus(QStringLiteral("BağlantıKuruldu")), D::dsConnected);
    EXPECT_EQ(D::ConvertToDeviceStatus(QStringLiteral("Bağlantı Kurulamadı")), D::dsNotConnected);
    EXPECT_EQ(D::ConvertToDeviceStatus(QStringLiteral("?")), D::dsNone);
    EXPECT_EQ(D::ConvertToDeviceStatus(D::dsNone), QString());
    QStringList items;
    // LoadDeviceTypes fills the list with "Bilinmiyor" then "Tunestra".
    D::LoadDeviceTypes(items);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Bilinmiyor"), QStringLiteral("Tunestra")}));
}

TEST_F(MainClassTest, APickTheDatabaseRefusesLeavesTheStoredDeviceListedAndCurrent)
{
    TVeritabani::CreateDatabase(TVeritabani::Data_Konumu());
    TMainClass model;
    ASSERT_TRUE(model.Baslat());
    model.DeviceListFromEdit(192, 168, 1, 20, 5000, 7);
    // The temporary trigger aborts every insert into Devices with an error, and it exists only on
    // this connection.
    model.DB.Connection().ExecDirect(
        QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Devices "
                       "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END;"));

    // The refused pick throws and leaves Socket.Source, the device list and its sound level as
    // they were.
    EXPECT_ANY_THROW(model.DeviceListFromEdit(10, 0, 0, 9, 6000, 3));
    EXPECT_EQ(model.Socket.Source, QStringLiteral("192.168.1.20"));
    ASSERT_EQ(model.Devices.Count(), 1);
    EXPECT_EQ(model.Devices[0]->Socket.Source, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(model.Devices[0]->Sound_Level, 7);

    // A later save of the list, as the sound slider does, stores the device that is current.
    model.DB.Connection().ExecDirect(QStringLiteral("DROP TRIGGER temp.refuse"));
    model.Devices[0]->Sound_Level = 4;
    // A new model reads back the stored level 4 with the first device's address still current.
    model.DB.Save_DevicesList(model.Devices);
    TMainClass again;
    ASSERT_TRUE(again.Baslat());
    ASSERT_EQ(again.Devices.Count(), 1);
    EXPECT_EQ(again.Socket.Source, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(again.Devices[0]->Sound_Level, 4);
}
