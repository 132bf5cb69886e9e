// Starts the real program binary under a private X server, logs in with real
// key presses and checks that the main window comes up and draws.

#include "support/Xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr char ChildMarker[] = "TUNESTRA_REAL_PROGRAM_CHILD";

QString binDir()
{
    const QString dir = qEnvironmentVariable("TUNESTRA_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : dir;
}

// Runs xdotool and returns its output; the exit code goes to Code.
QString xdotool(const QStringList& Args, int* Code = nullptr, int TimeoutMs = 20000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), Args);
    p.waitForFinished(TimeoutMs);
    if (Code)
        *Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The id of a visible window with this exact title, polling up to TimeoutMs.
QString findWindow(const QString& Title, int TimeoutMs = 30000)
{
    for (int waited = 0; waited < TimeoutMs; waited += 100) {
        const QString ids = xdotool(
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("^%1$").arg(QRegularExpression::escape(Title))});
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).first();
        QThread::msleep(100);
    }
    return {};
}

void runUnderX()
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
    QDir().mkpath(home.path() + QStringLiteral("/run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("TUNESTRA_USER"), QStringLiteral("bekci"));
    env.insert(QStringLiteral("TUNESTRA_PASSWORD"), QStringLiteral("Zil-2026"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    // The first-run set-up makes the login and the database, as the run command does.
    QProcess setup;
    setup.setProcessEnvironment(env);
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(binDir() + QStringLiteral("/tunestra-setup"), {});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAll().toStdString();

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(binDir() + QStringLiteral("/tunestra"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString login = findWindow(QStringLiteral("Programa Giriş Penceresi"));
    ASSERT_FALSE(login.isEmpty()) << program.readAll().toStdString();
    // Without a window manager the keyboard follows the pointer: put it over the window.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), login, QStringLiteral("150"),
             QStringLiteral("100")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), login});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("bekci")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("Zil-2026")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    const QString main = findWindow(QStringLiteral("Tunestra 6.0"));
    ASSERT_FALSE(main.isEmpty()) << program.readAll().toStdString();
    QThread::msleep(500); // let the first fill paint

    // The screenshot: the main window covers a good part of the screen with more than
    // one colour (its panels, tabs and list), where the bare X server shows one.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QImage image = shot.toImage();
    ASSERT_FALSE(image.isNull());
    const QString saved =
        QCoreApplication::applicationDirPath() + QStringLiteral("/main-window.png");
    image.save(saved);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "screenshot " << saved.toStdString();

    // A second start while this copy runs ends at once, silently, without a window.
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(binDir() + QStringLiteral("/tunestra"), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(findWindow(QStringLiteral("Programa Giriş Penceresi"), 300).isEmpty());

    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
}

} // namespace

TEST(RealProgram, StartsLogsInAndShowsTheMainWindowUnderX)
{
    if (qEnvironmentVariableIsSet(ChildMarker)) {
        runUnderX();
        return;
    }
    if (const QString why = XvfbMissing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    qputenv("TUNESTRA_BIN_DIR", binDir().toLocal8Bit());
    RunUnderXvfb(ChildMarker, QStringLiteral("RealProgram.*"));
}
