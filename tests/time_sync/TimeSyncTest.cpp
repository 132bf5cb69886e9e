/*
 * Checks the built Time_Sync helper from outside: each case writes a timedatectl script with a
 * chosen exit code and error text into a temporary folder, runs the helper with that folder as its
 * whole search path, and compares the helper's exit code, the recorded tool calls and its stderr.
 * The second test calls Ntp_Ayarla in-process against a timedatectl that never exits.
 */
#include "support/StandInProgram.h"
#include "time_sync/Zaman_Esitleme.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

using namespace kZamanEsitleme;

QString helper()
{
    // qEnvironmentVariable gives an empty string when TUNESTRA_BIN_DIR is unset, so the path
    // becomes /Time_Sync and the executable check in the first test fails.
    return qEnvironmentVariable("TUNESTRA_BIN_DIR") + QStringLiteral("/Time_Sync");
}

struct HelperRun
{
    // The defaults are what run returns on a timeout or crash, so such a run fails every expected
    // code.
    int code = -1;
    QString error;
};

// Runs the built helper with only Path as its search path.
HelperRun run(const QStringList& Switches, const QString& Path)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), Path);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(helper(), Switches);
    // Allows 60 s; stdin is the null device, so the helper gets end-of-input at once instead of
    // waiting on the terminal.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

} // namespace

TEST(TimeSync, SwitchesTurnTheSystemsNetworkTimeOnOrOffThroughTheTool)
{
    ASSERT_TRUE(QFileInfo(helper()).isExecutable()) << helper().toStdString();
    struct Case
    {
        const char* what;
        QStringList switches;
        bool toolThere;
        int toolCode;
        const char* toolSays;
        int code;
        QStringList calls;
        const char* errorHas;
    };
    // Each row gives the switches, whether timedatectl exists, its exit code and stderr text, then
    // the expected helper code, the expected calls in the [arg][arg] form that
    // TStandInFolder::calls reports, and a substring stderr must hold. Usage errors and a missing
    // tool expect no call at all.
    const QList<Case> cases = {
        {"install",
         {"/install", "/silent", "/autostart"},
         true,
         0,
         "",
         Basarili,
         {"[set-ntp][true]"},
         ""},
        {"uninstall", {"/uninstall", "/silent"}, true, 0, "", Basarili, {"[set-ntp][false]"}, ""},
        {"any case, dash form",
         {"-INSTALL", "/Silent"},
         true,
         0,
         "",
         Basarili,
         {"[set-ntp][true]"},
         ""},
        {"tool refuses",
         {"/install", "/silent", "/autostart"},
         true,
         1,
         "Failed to set ntp: Access denied",
         Arac_Reddetti,
         {"[set-ntp][true]"},
         "timedatectl ayarı değiştirmedi: Failed to set ntp: Access denied"},
        {"tool refuses silently",
         {"/uninstall", "/silent"},
         true,
         7,
         "",
         Arac_Reddetti,
         {"[set-ntp][false]"},
         "çıkış kodu 7"},
        {"tool missing",
         {"/install", "/silent", "/autostart"},
         false,
         0,
         "",
         Arac_Yok,
         {},
         "timedatectl bulunamadı"},
        {"both ways",
         {"/install", "/uninstall"},
         true,
         0,
         "",
         Hatali_Kullanim,
         {},
         "birlikte verilemez"},
        {"no way", {"/silent"}, true, 0, "", Hatali_Kullanim, {}, "Kullanım:"},
        {"unknown switch",
         {"/install", "/now"},
         true,
         0,
         "",
         Hatali_Kullanim,
         {},
         "Bilinmeyen anahtar: \"/now\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStandInFolder tools;
        ASSERT_TRUE(tools.isValid());
        // With toolThere false the folder has no timedatectl, and because PATH is only this folder
        // the helper finds none anywhere.
        if (c.toolThere) {
            ASSERT_TRUE(tools.write(QStringLiteral("timedatectl"), c.toolCode,
                                    QString::fromUtf8(c.toolSays)));
        }
        const HelperRun r = run(c.switches, tools.path());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(tools.calls(QStringLiteral("timedatectl")), c.calls);
        // An empty errorHas means stderr must be empty.
        if (*c.errorHas) {
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.errorHas))) << r.error.toStdString();
        } else {
            EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        }
    }
}

TEST(TimeSync, AToolThatNeverAnswersIsStoppedAndReported)
{
    TStandInFolder tools;
    ASSERT_TRUE(tools.isValid());
    // A stand-in that waits for ever (until killed).
    QFile f(tools.path() + QStringLiteral("/timedatectl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexec sleep 600\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray saved = qgetenv("PATH");
    // /usr/bin and /bin follow the folder so the script can still find sleep; the old PATH is
    // restored straight after the call.
    qputenv("PATH", (tools.path() + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
    const TSonuc r = Ntp_Ayarla(true, 300);
    qputenv("PATH", saved);
    EXPECT_EQ(r.Kod, Arac_Yanit_Vermedi);
    EXPECT_TRUE(r.Hata.contains(QStringLiteral("yanıt vermedi"))) << r.Hata.toStdString();
}
