#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// Tests that need a real display and real input run their test binary again under a private
// X server (xvfb-run) with the xcb platform; the child sees Marker set and does the work.

// Why such a test cannot run here; empty when it can.
inline QString XvfbMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        return QStringLiteral("xvfb-run is not installed; this test needs a private X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed; it drives the input under the X server");
    return {};
}

// Runs the tests matching Filter in a child under xvfb-run and expects them to pass.
inline void RunUnderXvfb(const char* Marker, const QString& Filter,
                         const QString& Screen = QStringLiteral("1280x800x24"))
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(Marker), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 ") + Screen,
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=") + Filter});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Inside a test: runs this very test again under a private X server and returns, unless this
// is that run (Marker set), in which case the test goes on. Skips where there is no X server.
#define TUNESTRA_TEST_UNDER_X(Marker)                                                              \
    if (!qEnvironmentVariableIsSet(Marker)) {                                                      \
        if (const QString Why = XvfbMissing(); !Why.isEmpty())                                     \
            GTEST_SKIP() << Why.toStdString();                                                     \
        const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info(); \
        RunUnderXvfb(Marker, QString::fromLatin1(Info->test_suite_name()) + QLatin1Char('.') +     \
                                 QString::fromLatin1(Info->name()));                               \
        return;                                                                                    \
    }
