#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>
#include <unistd.h>

// Root reads and writes any file whatever its mode, so a test that needs a file the program
// may not write runs itself again as an unprivileged user when it is started as root.

inline void RunWithoutRoot(const char* Marker, const QString& Filter)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(setpriv.isEmpty()) << "setpriv (util-linux) is needed to drop root";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Marker), QStringLiteral("1"));
    // Root's own folders are not the child's to use.
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("TMPDIR"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=") + Filter});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Inside a test: when started as root, runs this very test again as an unprivileged user and
// returns; otherwise the test goes on.
#define TUNESTRA_TEST_WITHOUT_ROOT(Marker)                                                         \
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet(Marker)) {                                  \
        const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info(); \
        RunWithoutRoot(Marker, QString::fromLatin1(Info->test_suite_name()) + QLatin1Char('.') +   \
                                   QString::fromLatin1(Info->name()));                             \
        return;                                                                                    \
    }
