#include "data/widgets/Main_Class.h"
#include "support/TempHome.h"
#include "utility/TIniFileEx.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MainClassTest : public ::testing::Test
{
protected:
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
    model.FileListAssigned(listed, false);
    ASSERT_EQ(model.FileLists.Count(), 4);
    EXPECT_EQ(model.FileLists[3]->Dosya_Uzunlugu, 1003);
    EXPECT_EQ(model.FileLists[3]->DB_Id, -1);

    TMDeviceLib::TFileList deleted;
    deleted.Add()->Index = 0;
    deleted.Add()->Index = 2;
    model.FileListRemove(deleted);
    ASSERT_EQ(model.FileLists.Count(), 2);
    EXPECT_EQ(model.FileLists[0]->Dosya_Adi, QStringLiteral("f1.mp3"));
    EXPECT_EQ(model.FileLists[1]->Dosya_Adi, QStringLiteral("f3.mp3"));
}

TEST(DevicesLib, TypeAndStatusTexts)
{
    using D = TDevicesLib;
    EXPECT_EQ(D::ConvertToDeviceType(D::dtTunestra100), QStringLiteral("Tunestra"));
    EXPECT_EQ(D::ConvertToDeviceType(D::dtNone), QString());
    EXPECT_EQ(D::ConvertToDeviceType(QStringLiteral(" Tune stra ")), D::dtTunestra100);
    EXPECT_EQ(D::ConvertToDeviceType(QStringLiteral("tunestra")), D::dtNone);
    EXPECT_EQ(D::ConvertToDeviceStatus(QStringLiteral("BağlantıKuruldu")), D::dsConnected);
    EXPECT_EQ(D::ConvertToDeviceStatus(QStringLiteral("Bağlantı Kurulamadı")), D::dsNotConnected);
    EXPECT_EQ(D::ConvertToDeviceStatus(QStringLiteral("?")), D::dsNone);
    EXPECT_EQ(D::ConvertToDeviceStatus(D::dsNone), QString());
    QStringList items;
    D::LoadDeviceTypes(items);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Bilinmiyor"), QStringLiteral("Tunestra")}));
}
