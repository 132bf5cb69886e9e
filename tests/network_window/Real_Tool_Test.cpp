// Starts the real network tool binary under a private X server inside the
// tool's namespace, lets it search for the test device, takes a screenshot of
// the screen and picks the device with a real double click.

#include "support/NetNamespaces.h"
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

const char kChild[] = "TUNESTRA_NETWIN_XVFB_CHILD";
const char kShot[] = "TUNESTRA_NETWIN_SHOT";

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
    if (qEnvironmentVariableIsSet(kChild))
        GTEST_SKIP() << "runs from outside the namespaces";
    const QString missing = XvfbMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        GTEST_SKIP() << ns.Skip.toStdString();
    ASSERT_TRUE(ns.Start_Devices({QStringLiteral(
        "tag=<GetC801>,len=500,mac=001071A1B2C3,ip=0AC80002,name=Koridor,model=17")}))
        << ns.Device_Error.toStdString();
    const QString shot =
        QCoreApplication::applicationDirPath() + QStringLiteral("/network_tool_window.png");
    QFile::remove(shot);
    QString log;
    const int code = ns.Run_In_Tool_NS(
        QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
         QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=XvfbInner.*")},
        {{QString::fromLatin1(kChild), QStringLiteral("1")},
         {QString::fromLatin1(kShot), shot},
         {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
        &log);
    EXPECT_EQ(code, 0) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[  PASSED  ] 1 test"))) << log.toStdString();
    EXPECT_TRUE(QFile::exists(shot));
    const QStringList device = ns.Device_Log();
    EXPECT_GE(device.count(QStringLiteral("GetConf")), 2) << device.join('\n').toStdString();
}

TEST(XvfbInner, SearchScreenshotAndPick)
{
    if (!qEnvironmentVariableIsSet(kChild))
        GTEST_SKIP() << "runs under the X server the NetworkWindow test starts";
    QProcess tool;
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(Bin_Dir() + QStringLiteral("/tunestra-network-tool"), {});
    ASSERT_TRUE(tool.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("ARAMA BITTI") && t.elapsed() < 60000)
        if (tool.waitForReadyRead(200))
            out += tool.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ARAMA BITTI 1"))
        << out.toStdString() << tool.readAllStandardError().toStdString();
    QTest::qWait(700);
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(qEnvironmentVariable(kShot)));

    const QString id = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Cihaz Ayarları$")})
                           .section(QLatin1Char('\n'), 0, 0);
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
    if (tool.state() != QProcess::NotRunning)
        tool.waitForFinished(10000);
    ASSERT_EQ(tool.state(), QProcess::NotRunning);
    out += tool.readAllStandardOutput();
    EXPECT_TRUE(out.contains("SECILDI 10.200.0.2 5000")) << out.toStdString();
}
