/*
 * Runs the built set-up program as a child process to check how it creates the login and database,
 * and tests the password digest helpers directly. Each SetupProgram run gets an environment whose
 * HOME is a temporary directory, so the settings file and database land at the paths ini() and
 * db() build. The login comes either from two environment variables or from text fed to standard
 * input. runWith returns the exit code and hands back standard error, and it fails the test if
 * that text holds any word from a short English list.
 */
#include "data/Veritabani.h"
#include "data/Veritabani_Sabitleri.h"
#include "utility/Sifre_Ozeti.h"
#include "utility/TIniFileEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

class SetupProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program is looked up in the directory named by the build's environment variable.
        FProgram = qEnvironmentVariable("TUNESTRA_BIN_DIR") + QStringLiteral("/tunestra-setup");
        // The test target depends on the program, so it is always built by now.
        ASSERT_TRUE(QFileInfo(FProgram).isExecutable()) << FProgram.toStdString();
        ASSERT_TRUE(FHome.isValid());
    }

    // The login is passed through the environment with standard input closed, so nothing can be
    // typed.
    int run(const QString& user, const QString& password, QString* output = nullptr)
    {
        return runWith({{"TUNESTRA_USER", user}, {"TUNESTRA_PASSWORD", password}}, std::nullopt,
                       output);
    }

    // Runs the set-up with these variables and, unless Typed is empty, that text as what the
    // operator types (its end is the end of the input); what it printed comes back.
    int runWith(const QList<QPair<const char*, QString>>& variables,
                const std::optional<QByteArray>& typed, QString* output = nullptr)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME points at the temporary directory and the XDG variables are dropped, so the
        // settings and data paths fall under it; the outer login variables are dropped so only
        // those passed in count.
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("TUNESTRA_USER"));
        env.remove(QStringLiteral("TUNESTRA_PASSWORD"));
        for (const auto& [name, value] : variables)
            env.insert(QString::fromLatin1(name), value);
        QProcess p;
        p.setProcessEnvironment(env);
        // With nothing to type, standard input is the null device and the first read meets its
        // end.
        if (!typed)
            p.setStandardInputFile(QProcess::nullDevice());
        p.start(FProgram, {});
        if (typed) {
            p.write(*typed);
            // Closing the write channel makes the end of the typed text the end of input.
            p.closeWriteChannel();
        }
        // Waits at most 60 seconds.
        p.waitForFinished(60000);
        // Only standard error is kept as what the program printed.
        const QString printed = QString::fromUtf8(p.readAllStandardError());
        if (output)
            *output = printed;
        EXPECT_TRUE(englishWords(printed).isEmpty())
            << englishWords(printed).join(QLatin1Char(' ')).toStdString();
        // A crash counts as -1, apart from any exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Words of Text that are English, from a list of those a set-up program would use;
    // the variables' names and the paths are left out.
    static QStringList englishWords(QString text)
    {
        // The variable names, the program's own name and any run starting with a slash, a path,
        // are removed before splitting.
        static const QRegularExpression kept(
            QStringLiteral("TUNESTRA_USER|TUNESTRA_PASSWORD|tunestra-setup|/\\S*"));
        text.remove(kept);
        static const QStringList english = {
            "the",        "a",        "an",        "and",    "or",     "to",       "of",
            "in",         "is",       "not",       "no",     "was",    "could",    "cannot",
            "set",        "run",      "first",     "start",  "choose", "login",    "user",
            "name",       "password", "passwords", "differ", "stored", "database", "created",
            "characters", "each",     "at",        "most",   "again",  "empty",    "long",
            "longer",     "than",     "error",     "write",  "enter",  "retype",   "failed",
            "terminal"};
        QStringList found;
        // Splits on runs of non-letters and compares in lower case, so "Error:" is caught as
        // "error".
        for (const QString& w :
             text.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
            if (english.contains(w.toLower()))
                found << w;
        return found;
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
    // The user name is given with blanks around it.
    ASSERT_EQ(run(QStringLiteral(" bekci "), QStringLiteral("Zil2024")), 0);
    ASSERT_TRUE(QFile::exists(ini()));
    ASSERT_TRUE(QFile::exists(db()));
    EXPECT_EQ(QFile::permissions(ini()) & 0x0077, 0); // no group or other rights
    EXPECT_EQ(QFile::permissions(db()) & 0x0077, 0);

    // The stored user name is trimmed.
    EXPECT_EQ(TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginUserKey), QStringLiteral("bekci"));
    const QString stored = TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginPasswordKey);
    // The password is kept only as a digest that verifies against it.
    EXPECT_TRUE(kSifreOzeti::Dogrula(QStringLiteral("Zil2024"), stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Zil2024")));

    // A second run keeps what is there, whatever the environment says.
    QFile f(db());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Different login values on a second run change neither the stored user nor a byte of the
    // database.
    ASSERT_EQ(run(QStringLiteral("baska"), QStringLiteral("baska")), 0);
    EXPECT_EQ(TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginUserKey), QStringLiteral("bekci"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SetupProgram, RefusesWithoutAUsableLogin)
{
    QString output;
    // Empty values give exit 1 and a message naming the user variable.
    EXPECT_EQ(run(QString(), QString(), &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("TUNESTRA_USER")));
    // 21 characters is over the 15-character limit.
    EXPECT_EQ(run(QStringLiteral("a-very-long-user-name"), QStringLiteral("x")), 1);
    // No settings file is written after either refusal.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(SetupProgram, AsksOnTheTerminalInTurkishAndAsksAgainAfterARefusal)
{
    const QString intro = QStringLiteral(
        "Tunestra ilk kurulum: programa giriş için bir kullanıcı adı ve şifre belirleyin (her "
        "biri en çok 15 karakter).\n");
    const QString stored = QStringLiteral("Giriş bilgileri kaydedildi: ") + ini() +
                           QStringLiteral("\nVeritabanı oluşturuldu: ") + db() +
                           QStringLiteral("\n");
    struct Case
    {
        const char* what;
        QByteArray typed;
        QString printed;
    };
    // Without a terminal nothing is echoed and the hidden answers end no line.
    const QList<Case> cases = {
        {"accepted at once", "bekci\nZil2024\nZil2024\n",
         intro + QStringLiteral("Kullanıcı Adı: Şifre: Şifre Tekrar: ") + stored},
        {"each refusal says why and asks again",
         "\n   \nçok-uzun-bir-kullanıcı\nbekci\n\n1234567890123456\nZil2024\nZil2025\n"
         "Zil2024\nZil2024\n",
         intro +
             QStringLiteral("Kullanıcı Adı: Kullanıcı adı boş olamaz.\n"
                            "Kullanıcı Adı: Kullanıcı adı boş olamaz.\n"
                            "Kullanıcı Adı: Kullanıcı adı 15 karakterden uzun olamaz.\n"
                            "Kullanıcı Adı: Şifre: Şifre boş olamaz.\n"
                            "Şifre: Şifre 15 karakterden uzun olamaz.\n"
                            "Şifre: Şifre Tekrar: İki şifre aynı değil; şifreyi yeniden girin.\n"
                            "Şifre: Şifre Tekrar: ") +
             stored},
    };
    // The second case is refused in turn for an empty name, a blank name and a too-long name, then
    // an empty and a 16-character password, then a repeat that differs; a refused password or a
    // mismatch asks for the password again, not the user name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The home is wiped and recreated for each case, so every run is a first set-up.
        QDir(FHome.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(FHome.path()));
        QString printed;
        ASSERT_EQ(runWith({}, c.typed, &printed), 0) << printed.toStdString();
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginUserKey),
                  QStringLiteral("bekci"));
        EXPECT_TRUE(
            kSifreOzeti::Dogrula(QStringLiteral("Zil2024"),
                                 TIniFileEx::Ini_Oku(ini(), kLoginSection, kLoginPasswordKey)));
    }
}

TEST_F(SetupProgram, ARefusedOrMissingLoginEndsWithTheReasonInTurkish)
{
    const QString noLogin = QStringLiteral(
        "Giriş bilgileri belirlenmedi. tunestra-setup'ı bir uçbirimde çalıştırın ya da "
        "TUNESTRA_USER ve TUNESTRA_PASSWORD değişkenlerini verin (her biri 1 ile 15 karakter).\n");
    struct Case
    {
        const char* what;
        QList<QPair<const char*, QString>> variables;
        std::optional<QByteArray> typed;
        QString ending;
    };
    const QList<Case> cases = {
        {"user name too long",
         {{"TUNESTRA_USER", QStringLiteral("çok-uzun-bir-kullanıcı")},
          {"TUNESTRA_PASSWORD", QStringLiteral("Zil2024")}},
         std::nullopt,
         QStringLiteral("TUNESTRA_USER ile verilen değer kullanılamaz: Kullanıcı adı 15 "
                        "karakterden uzun olamaz.\n")},
        {"password missing",
         {{"TUNESTRA_USER", QStringLiteral("bekci")}},
         std::nullopt,
         QStringLiteral("TUNESTRA_PASSWORD ile verilen değer kullanılamaz: Şifre boş olamaz.\n")},
        {"password too long",
         {{"TUNESTRA_USER", QStringLiteral("bekci")},
          {"TUNESTRA_PASSWORD", QStringLiteral("1234567890123456")}},
         std::nullopt,
         QStringLiteral("TUNESTRA_PASSWORD ile verilen değer kullanılamaz: Şifre 15 karakterden "
                        "uzun olamaz.\n")},
        {"nothing to read", {}, std::nullopt, QStringLiteral("Kullanıcı Adı: \n") + noLogin},
        {"the input ends at the repeat",
         {},
         QByteArray("bekci\nZil2024\n"),
         QStringLiteral("Şifre Tekrar: \n") + noLogin},
    };
    // Every case must exit 1 and leave neither file; only the end of the output is compared, and
    // std::nullopt as typed text means the null device.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString printed;
        EXPECT_EQ(runWith(c.variables, c.typed, &printed), 1);
        EXPECT_TRUE(printed.endsWith(c.ending)) << printed.toStdString();
        EXPECT_FALSE(QFile::exists(ini()));
        EXPECT_FALSE(QFile::exists(db()));
    }
}

TEST(SifreOzeti, DigestsVerifyOnlyTheirPassword)
{
    // Olustur makes a digest that Ozet_Mi recognizes.
    const QString digest = kSifreOzeti::Olustur(QStringLiteral("Şifre 1"));
    EXPECT_TRUE(kSifreOzeti::Ozet_Mi(digest));
    EXPECT_TRUE(kSifreOzeti::Dogrula(QStringLiteral("Şifre 1"), digest));
    // Verification is case-sensitive.
    EXPECT_FALSE(kSifreOzeti::Dogrula(QStringLiteral("şifre 1"), digest));
    EXPECT_NE(kSifreOzeti::Olustur(QStringLiteral("Şifre 1")), digest); // salted
    // A plain text is not taken as its own digest, nor is a digest-form text that Olustur did not
    // make for this password.
    EXPECT_FALSE(kSifreOzeti::Dogrula(QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(
        kSifreOzeti::Dogrula(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$AA==$AA==")));
}
