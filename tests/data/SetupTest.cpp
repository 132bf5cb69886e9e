#include "data/Veritabani.h"
#include "data/Veritabani_Sabitleri.h"
#include "utility/Sifre_Ozeti.h"
#include "utility/TIniFileEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SetupProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FProgram = qEnvironmentVariable("TUNESTRA_BIN_DIR") + QStringLiteral("/tunestra-setup");
        if (!QFileInfo(FProgram).isExecutable())
            GTEST_SKIP() << "tunestra-setup is not built";
        ASSERT_TRUE(FHome.isValid());
    }

    int run(const QString& user, const QString& password, QString* output = nullptr)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("TUNESTRA_USER"), user);
        env.insert(QStringLiteral("TUNESTRA_PASSWORD"), password);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(FProgram, {});
        p.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString ini() const { return FHome.filePath(QStringLiteral(".config/tunestra/Settings.ini")); }
    QString db() const
    {
        return FHome.filePath(QStringLiteral(".local/share/tunestra/Data/DB.sqlite"));
    }

    QString FProgram;
    QTemporaryDir FHome;
};

} // namespace

TEST_F(SetupProgram, CreatesLoginAndDatabaseOnceAndPrivately)
{
    ASSERT_EQ(run(QStringLiteral(" bekci "), QStringLiteral("Zil2024")), 0);
    ASSERT_TRUE(QFile::exists(ini()));
    ASSERT_TRUE(QFile::exists(db()));
    EXPECT_EQ(QFile::permissions(ini()) & 0x0077, 0); // no group or other rights
    EXPECT_EQ(QFile::permissions(db()) & 0x0077, 0);

    EXPECT_EQ(TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginUserKey), QStringLiteral("bekci"));
    const QString stored = TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginPasswordKey);
    EXPECT_TRUE(kSifreOzeti::Dogrula(QStringLiteral("Zil2024"), stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Zil2024")));

    // A second run keeps what is there, whatever the environment says.
    QFile f(db());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_EQ(run(QStringLiteral("baska"), QStringLiteral("baska")), 0);
    EXPECT_EQ(TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginUserKey), QStringLiteral("bekci"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SetupProgram, RefusesWithoutAUsableLogin)
{
    QString output;
    EXPECT_EQ(run(QString(), QString(), &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("TUNESTRA_USER")));
    EXPECT_EQ(run(QStringLiteral("a-very-long-user-name"), QStringLiteral("x")), 1);
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST(SifreOzeti, DigestsVerifyOnlyTheirPassword)
{
    const QString digest = kSifreOzeti::Olustur(QStringLiteral("Şifre 1"));
    EXPECT_TRUE(kSifreOzeti::Ozet_Mi(digest));
    EXPECT_TRUE(kSifreOzeti::Dogrula(QStringLiteral("Şifre 1"), digest));
    EXPECT_FALSE(kSifreOzeti::Dogrula(QStringLiteral("şifre 1"), digest));
    EXPECT_NE(kSifreOzeti::Olustur(QStringLiteral("Şifre 1")), digest); // salted
    EXPECT_FALSE(kSifreOzeti::Dogrula(QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(
        kSifreOzeti::Dogrula(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$AA==$AA==")));
}
