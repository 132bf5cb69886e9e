/*
 * Tests TFormDBSettings::SetDBLocation, which takes the location typed into Edit_DB_Konum and
 * returns Degismedi, Baglanamadi or Kaydedildi. The fixture runs in a TTempHome with a database
 * created in its "yeni" folder. It swaps the kMesaj presenter for one that records each message
 * text and answers Ok. answer replaces TFormDBSettings::Calistir so the form is filled in and
 * closed without an operator. TearDown restores both hooks, so later tests see the real presenter
 * and form again.
 */
#include "data/Veritabani.h"
#include "data/widgets/DB_Settings.h"
#include "support/TempHome.h"
#include "utility/widgets/kMesaj.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DBSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        // Gosterici_Ayarla returns the presenter it replaces, which is kept for TearDown.
        FSavedPresenter = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& m) {
            FMessages << m.Metin;
            return QMessageBox::Ok;
        });
        TVeritabani::CreateDatabase(FHome.filePath(QStringLiteral("yeni")));
    }
    void TearDown() override
    {
        kMesaj::Gosterici_Ayarla(FSavedPresenter);
        TFormDBSettings::Calistir = &TFormDBSettings::Varsayilan_Calistir;
    }

    // The operator types Text and presses OK (or cancels).
    void answer(const QString& text, int result = QDialog::Accepted)
    {
        // In place of running the form, this checks its title, fills the edit and returns the
        // given result as if the dialog had closed with it.
        TFormDBSettings::Calistir = [text, result](TFormDBSettings& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Veritabanı Ayarları"));
            f.Edit_DB_Konum->setText(text);
            return result;
        };
    }

    TTempHome FHome;
    kMesaj::TGosterici FSavedPresenter;
    QStringList FMessages;
};

} // namespace

TEST_F(DBSettingsTest, SameFolderOrCancelChangesNothing)
{
    TVeritabani db;
    const QString current = db.Settings.Data_Konumu;
    // The current folder followed by a file name counts as unchanged.
    answer(current + QStringLiteral("DB.sqlite"));
    EXPECT_EQ(TFormDBSettings::SetDBLocation(db), TFormDBSettings::Degismedi);
    // A cancelled form changes nothing, even when it names the "yeni" folder that holds a
    // database.
    answer(FHome.filePath(QStringLiteral("yeni/")), QDialog::Rejected);
    EXPECT_EQ(TFormDBSettings::SetDBLocation(db), TFormDBSettings::Degismedi);
    // Neither case shows a message or alters Data_Konumu.
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(db.Settings.Data_Konumu, current);
}

TEST_F(DBSettingsTest, FolderWithoutDatabaseIsNotTaken)
{
    TVeritabani db;
    const QString current = db.Settings.Data_Konumu;
    // "bos/" holds no database, so connecting fails with exactly one message.
    answer(FHome.filePath(QStringLiteral("bos/")));
    EXPECT_EQ(TFormDBSettings::SetDBLocation(db), TFormDBSettings::Baglanamadi);
    EXPECT_EQ(FMessages, QStringList{QStringLiteral("Veritabanı ile bağlantı kurulamadı!")});
    EXPECT_EQ(db.Settings.Data_Konumu, current);
    // A newly constructed TVeritabani reads the stored setting, so this shows nothing was saved.
    EXPECT_EQ(TVeritabani().Settings.Data_Konumu, current);
}

TEST_F(DBSettingsTest, WorkingFolderIsStoredForTheNextStart)
{
    TVeritabani db;
    const QString folder = FHome.filePath(QStringLiteral("yeni/"));
    // Only the folder part, with its trailing slash, is stored, as a new TVeritabani reads it
    // back.
    answer(folder + QStringLiteral("DB.sqlite"));
    EXPECT_EQ(TFormDBSettings::SetDBLocation(db), TFormDBSettings::Kaydedildi);
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_EQ(FMessages[0],
              QStringLiteral("Ayarlarınızın etkin olması için program şimdi "
                             "kapatılacak.\nLütfen, tekrar başlatınız.")); // shown on two lines
    EXPECT_EQ(TVeritabani().Settings.Data_Konumu, folder);
}

TEST(DBSettings, FolderPartOfALocation)
{
    // Klasor_Kismi keeps the text up to and including the last '/'. "/srv/Veri" gives "/srv/", and
    // a text without '/' gives an empty string.
    EXPECT_EQ(TFormDBSettings::Klasor_Kismi(QStringLiteral("/srv/Veri/DB.sqlite")),
              QStringLiteral("/srv/Veri/"));
    EXPECT_EQ(TFormDBSettings::Klasor_Kismi(QStringLiteral("/srv/Veri")), QStringLiteral("/srv/"));
    EXPECT_EQ(TFormDBSettings::Klasor_Kismi(QStringLiteral("Veri")), QString());
}
