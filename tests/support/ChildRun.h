#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// Tests that need another setting (a private X server, no root, a network of their own) run
// their test binary again inside it; the child sees Marker set and does the work.

// The filter that selects the running test alone.
inline QString CurrentTestFilter()
{
    const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1(Info->test_suite_name()) + QLatin1Char('.') +
           QString::fromLatin1(Info->name());
}

// Runs Program with Args, followed by this test binary and Filter, with Marker set and the
// environment as Adjust leaves it, and expects the one test to pass.
inline void RunTestInChild(const char* Marker, const QString& Filter, const QString& Program,
                           const QStringList& Args,
                           const std::function<void(QProcessEnvironment&)>& Adjust = {})
{
    QProcess Child;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QString::fromLatin1(Marker), QStringLiteral("1"));
    if (Adjust)
        Adjust(Env);
    Child.setProcessEnvironment(Env);
    Child.setProcessChannelMode(QProcess::MergedChannels);
    Child.start(Program, Args + QStringList{QCoreApplication::applicationFilePath(),
                                            QStringLiteral("--gtest_filter=") + Filter});
    ASSERT_TRUE(Child.waitForStarted(10000));
    ASSERT_TRUE(Child.waitForFinished(180000));
    const QString Output = QString::fromLocal8Bit(Child.readAll());
    EXPECT_EQ(Child.exitCode(), 0) << Output.toStdString();
    EXPECT_TRUE(Output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << Output.toStdString();
}
