#pragma once

#include "support/SkipOrFail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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

// What an inner run of this test binary did, read from the report it writes. An inner run that
// ran nothing (a filter that matches no test, a marker that did not reach it) or skipped its
// test ends with code 0 as well, so its exit code alone would let the outer test pass without
// anything having been tried.
class TInnerRun
{
public:
    TInnerRun()
    {
        // The inner run may have dropped root: it gets into the folder but sees nothing else
        // there, and may write the one file.
        QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                               QFileDevice::ExeOther);
        QFile Report(this->Report());
        if (Report.open(QIODevice::WriteOnly))
            Report.close();
        QFile::setPermissions(this->Report(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadOther | QFileDevice::WriteOther);
    }

    QString Report() const { return FDir.filePath(QStringLiteral("report.json")); }

    // The arguments that select the inner tests and have the run report on them.
    QStringList Arguments(const QString& Filter) const
    {
        return {QStringLiteral("--gtest_filter=") + Filter,
                QStringLiteral("--gtest_output=json:") + Report()};
    }

    // The inner run ended with code 0 after running exactly Expected tests, none of them failed
    // and none skipped.
    ::testing::AssertionResult Passed(int ExitCode, const QString& Output, int Expected = 1) const
    {
        QFile File(Report());
        const QJsonDocument Doc = File.open(QIODevice::ReadOnly)
                                      ? QJsonDocument::fromJson(File.readAll())
                                      : QJsonDocument();
        if (!Doc.isObject())
            return ::testing::AssertionFailure()
                   << "the inner run wrote no report (exit code " << ExitCode << ")\n"
                   << Output.toStdString();
        int Ran = 0;
        QStringList Skipped, Failed, NotRun;
        for (const QJsonValue& Suite : Doc.object().value(QStringLiteral("testsuites")).toArray())
            for (const QJsonValue& Case :
                 Suite.toObject().value(QStringLiteral("testsuite")).toArray()) {
                const QJsonObject Test = Case.toObject();
                const QString Name = Suite.toObject().value(QStringLiteral("name")).toString() +
                                     QLatin1Char('.') +
                                     Test.value(QStringLiteral("name")).toString();
                if (Test.value(QStringLiteral("status")).toString() != QStringLiteral("RUN"))
                    NotRun << Name;
                else if (Test.value(QStringLiteral("result")).toString() !=
                         QStringLiteral("COMPLETED"))
                    Skipped << Name;
                else if (!Test.value(QStringLiteral("failures")).toArray().isEmpty())
                    Failed << Name;
                else
                    ++Ran;
            }
        if (ExitCode == 0 && Ran == Expected && Skipped.isEmpty() && Failed.isEmpty() &&
            NotRun.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the inner run ended with code " << ExitCode << " and passed " << Ran << " of "
               << Expected << " tests; failed: [" << Failed.join(QStringLiteral(", ")).toStdString()
               << "], skipped: [" << Skipped.join(QStringLiteral(", ")).toStdString()
               << "], not run: [" << NotRun.join(QStringLiteral(", ")).toStdString() << "]\n"
               << Output.toStdString();
    }

    // For an inner test whose work is to end its own process: it was started, and the process
    // ended with code 0 before the run could write its report.
    ::testing::AssertionResult EndedTheProcess(int ExitCode, const QString& Output,
                                               const QString& Test) const
    {
        const bool Started = Output.contains(QStringLiteral("[ RUN      ] ") + Test);
        if (ExitCode == 0 && Started && QFileInfo(Report()).size() == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the inner test " << Test.toStdString()
               << (Started ? " was started" : " was not started")
               << (QFileInfo(Report()).size() == 0 ? ", " : ", the run reached its end, ")
               << "exit code " << ExitCode << "\n"
               << Output.toStdString();
    }

private:
    QTemporaryDir FDir{QDir::tempPath() + QStringLiteral("/tunestra-inner-XXXXXX")};
};

// Runs Program with Args, followed by this test binary and Filter, with Marker set and the
// environment as Adjust leaves it, and expects the one test to pass.
inline void RunTestInChild(const char* Marker, const QString& Filter, const QString& Program,
                           const QStringList& Args,
                           const std::function<void(QProcessEnvironment&)>& Adjust = {})
{
    const TInnerRun Run;
    QProcess Child;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QString::fromLatin1(Marker), QStringLiteral("1"));
    if (Adjust)
        Adjust(Env);
    Child.setProcessEnvironment(Env);
    Child.setProcessChannelMode(QProcess::MergedChannels);
    Child.start(Program, Args + QStringList{QCoreApplication::applicationFilePath()} +
                             Run.Arguments(Filter));
    ASSERT_TRUE(Child.waitForStarted(10000));
    ASSERT_TRUE(Child.waitForFinished(180000));
    EXPECT_TRUE(Run.Passed(Child.exitStatus() == QProcess::NormalExit ? Child.exitCode() : -1,
                           QString::fromLocal8Bit(Child.readAll())));
}
