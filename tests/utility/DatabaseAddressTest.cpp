/*
 * Pins down the file URI that kDB::GetConnectionString builds, and shows that files whose names
 * hold URI-special characters are created and reopened under exactly those names. In the expected
 * addresses, space, ?, # and % are percent-encoded, non-ASCII letters appear as UTF-8 bytes, // .
 * and .. segments are resolved, and the address ends in ?mode=rw.
 */
#include "utility/kDB.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ConnectionString, NamesTheFileExactlyAndNeverCarriesTheKey)
{
    struct Case
    {
        const char* name;
        const char* address;
    } cases[] = {
        {"/data/DB.sqlite", "file:/data/DB.sqlite?mode=rw"},
        {"/a b/c?d#e%20f.sqlite", "file:/a%20b/c%3Fd%23e%2520f.sqlite?mode=rw"},
        {"//x/./y/../DB.sqlite", "file:/x/DB.sqlite?mode=rw"},
        {"/Veri/Şarkı.sqlite", "file:/Veri/%C5%9Eark%C4%B1.sqlite?mode=rw"},
    };
    for (const Case& c : cases) {
        // The second call passes true and a key but must give the same address, so the key never
        // appears in it.
        EXPECT_EQ(kDB::GetConnectionString(QString::fromUtf8(c.name), false, QString()),
                  QString::fromUtf8(c.address))
            << c.name;
        EXPECT_EQ(kDB::GetConnectionString(QString::fromUtf8(c.name), true,
                                           QStringLiteral("gizli-anahtar")),
                  QString::fromUtf8(c.address))
            << "the key stays out of the address";
    }
    EXPECT_EQ(kDB::GetConnectionString(QStringLiteral("DB.sqlite"), false, QString()),
              QStringLiteral("file:") + QDir::currentPath() + QStringLiteral("/DB.sqlite?mode=rw"));
}

TEST(ConnectionString, FilesWithUriCharactersInTheirNamesOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString key = QStringLiteral("anahtar");
    // e%41f needs its % written as %25; left unencoded, the URI would decode %41 and name a
    // different file.
    for (const char* name : {"a?b.sqlite", "c#d.sqlite", "e%41f.sqlite", "ğ ş&=.sqlite"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        kDB::CreateDatabase(path, key);
        kDB::TConnection db;
        // Open must reach the file CreateDatabase just made; the count of four files afterwards
        // shows no other file was created.
        ASSERT_NO_THROW(db.Open(path, true, key)) << name;
        db.ExecDirect(QStringLiteral("CREATE TABLE T (x INTEGER);"));
        EXPECT_TRUE(kDB::ExistsTable(db, QStringLiteral("T"))) << name;
    }
    // Every open found its own file: nothing was created beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

} // namespace
