// Starts the real network tool binary under a private X server inside the
// tool's namespace, lets it search for the test device, takes a screenshot of
// the screen and picks the device with a real double click; and closes it with
// Esc. Both ways out end the tool with status 0.

#include "support/ChildRun.h"
#include "support/InnerTest.h"
#include "support/NetNamespaces.h"
#include "support/SkipOrFail.h"
#include "support/Xvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const char kShot[] = "TUNESTRA_NETWIN_SHOT";
// What the wrapper below runs under the X server in the tool's namespace.
const QString kXvfbInner =
    WrappedInnerTests("XvfbInner.*", {"NetworkWindow.RealToolUnderXvfbSearchesAndPicks"});

QString Bin_Dir()
{
    const QString dir = qEnvironmentVariable("TUNESTRA_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : dir;
}

QString Xdotool(const QStringList& Args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), Args);
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(NetworkWindow, RealToolUnderXvfbSearchesAndPicks)
{
    const QString missing = XvfbMissing();
    if (!missing.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(missing);
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(ns.Skip);
    ASSERT_TRUE(ns.Start_Devices({QStringLiteral(
        "tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002,name=Koridor,model=17")}))
        << ns.Device_Error.toStdString();
    const QString shot =
        QCoreApplication::applicationDirPath() + QStringLiteral("/network_tool_window.png");
    QFile::remove(shot);
    QString log;
    const TInnerRun run;
    const int code = ns.Run_In_Tool_NS(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                                       QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                                   QStringLiteral("-screen 0 1280x800x24"),
                                                   QCoreApplication::applicationFilePath()} +
                                           run.Arguments(kXvfbInner),
                                       {{QString::fromLatin1(kShot), shot},
                                        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
                                       &log);
    EXPECT_TRUE(run.Passed(code, log, 2));
    EXPECT_TRUE(QFile::exists(shot));
    const QStringList device = ns.Device_Log();
    EXPECT_GE(device.count(QStringLiteral("GetConf")), 2) << device.join('\n').toStdString();
}

namespace {

// Starts the tool and waits for the end of the search its showing starts.
::testing::AssertionResult Start_Tool(QProcess& Tool, QByteArray& Out)
{
    Tool.setProcessChannelMode(QProcess::SeparateChannels);
    Tool.start(Bin_Dir() + QStringLiteral("/tunestra-network-tool"), {});
    if (!Tool.waitForStarted(10000))
        return ::testing::AssertionFailure() << "the tool did not start";
    QElapsedTimer t;
    t.start();
    while (!Out.contains("ARAMA BITTI") && t.elapsed() < 60000)
        if (Tool.waitForReadyRead(200))
            Out += Tool.readAllStandardOutput();
    if (!Out.contains("ARAMA BITTI 1"))
        return ::testing::AssertionFailure()
               << Out.toStdString() << Tool.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

QString Tool_Window()
{
    return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral("^Cihaz Ayarları$")})
        .section(QLatin1Char('\n'), 0, 0);
}

// The tool ended by itself, cleanly, with status 0.
::testing::AssertionResult Ended_Cleanly(QProcess& Tool)
{
    if (Tool.state() != QProcess::NotRunning && !Tool.waitForFinished(10000))
        return ::testing::AssertionFailure() << "the tool is still running";
    if (Tool.exitStatus() != QProcess::NormalExit || Tool.exitCode() != 0)
        return ::testing::AssertionFailure() << "exit status " << Tool.exitCode() << "\n"
                                             << Tool.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

// Inner halves of the test above, under its X server in the tool's namespace: the tool
// started, its first search ended.
class XvfbInner : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Start_Tool(tool, out)); }
    QProcess tool;
    QByteArray out;
};

TUNESTRA_INNER_TEST_F(XvfbInner, EscClosesTheToolWithStatusZero)
{
    const QString id = Tool_Window();
    ASSERT_FALSE(id.isEmpty());
    QElapsedTimer t;
    t.start();
    while (tool.state() != QProcess::NotRunning && t.elapsed() < 30000) {
        Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        tool.waitForFinished(500);
    }
    EXPECT_TRUE(Ended_Cleanly(tool));
    out += tool.readAllStandardOutput();
    EXPECT_FALSE(out.contains("SECILDI")) << out.toStdString();
}

TUNESTRA_INNER_TEST_F(XvfbInner, SearchScreenshotAndPick)
{
    QTest::qWait(700);
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(qEnvironmentVariable(kShot)));

    const QString id = Tool_Window();
    ASSERT_FALSE(id.isEmpty());
    // The first row of the list lies below the menu, the adapter bar and the
    // list's header; the double click walks down until it meets the row.
    int x0 = 0, y0 = 0;
    for (const QString& l :
         Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
             .split(QLatin1Char('\n'))) {
        if (l.startsWith(QStringLiteral("X=")))
            x0 = l.mid(2).toInt();
        if (l.startsWith(QStringLiteral("Y=")))
            y0 = l.mid(2).toInt();
    }
    for (int y = 60; y < 200 && tool.state() != QProcess::NotRunning; y += 6) {
        Xdotool({QStringLiteral("mousemove"), QString::number(x0 + 60), QString::number(y0 + y)});
        Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        tool.waitForFinished(300);
    }
    EXPECT_TRUE(Ended_Cleanly(tool));
    out += tool.readAllStandardOutput();
    EXPECT_TRUE(out.contains("SECILDI 10.200.0.2 5000")) << out.toStdString();
}
