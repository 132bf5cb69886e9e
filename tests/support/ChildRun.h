#pragma once

#include "support/InnerTest.h"
#include "support/SkipOrFail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

// Tests that need another setting (a private X server, no root, a network of their own) run
// their test binary again inside it; the child sees Marker set and does the work.

// The filter that selects the running test alone.
inline QString CurrentTestFilter()
{
    const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1(Info->test_suite_name()) + QLatin1Char('.') +
           QString::fromLatin1(Info->name());
}

// The inner tests a wrapper runs, as a GoogleTest filter, and the wrapper tests that run them;
// declared at namespace scope, e.g.
//   const QString kEmptyInner =
//       WrappedInnerTests("EmptyInner.*", {"NetworkWindow.NoDeviceInTheNamespaces"});
// so that a plain run knows what the wrappers run without running them, that a wrapper
// deleted or renamed with its declaration left behind is found, and that a wrapper which passes
// without having run them fails (InnerTest.h).
inline QString WrappedInnerTests(const char* Filter, std::initializer_list<const char*> Wrappers)
{
    return QString::fromLatin1(
        inner_test::Wrapped(Filter, std::vector<std::string>(Wrappers.begin(), Wrappers.end())));
}

// What an inner run of this test binary did, read from the report it writes. An inner run that
// ran nothing (a filter that matches no test) or skipped its test may end with code 0 as well,
// so its exit code alone would let the outer test pass without anything having been tried.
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

    // The arguments that select the inner tests, make them exist (see InnerTest.h) and have the
    // run report on them. Marker, when given, is set in the inner run's environment. Filter is
    // one declared with WrappedInnerTests for the running test, or the running test's own name
    // for a test that runs itself again; any other would escape the check that every inner test
    // has a wrapper.
    QStringList Arguments(const QString& Filter, const char* Marker = nullptr) const
    {
        const std::string Wanted = Filter.toStdString();
        const std::string Running = CurrentTestFilter().toStdString();
        if (Wanted != Running && !inner_test::IsWrapped(Wanted))
            ADD_FAILURE() << "the inner run's filter " << Wanted
                          << " is not declared with WrappedInnerTests";
        else if (Wanted != Running && !inner_test::WrappedBy(Wanted, Running))
            ADD_FAILURE() << "the inner run's filter " << Wanted << " is declared for ["
                          << inner_test::WrappersOf(Wanted) << "], not for " << Running
                          << ": its declaration names every wrapper test that runs it";
        QString Flag = QString::fromLatin1(inner_test::kInnerRunFlag);
        if (Marker)
            Flag += QLatin1Char('=') + QString::fromLatin1(Marker);
        return {QStringLiteral("--gtest_filter=") + Filter,
                QStringLiteral("--gtest_output=json:") + Report(), Flag};
    }

    // The inner run ended with code 0 after running exactly Expected tests, none of them failed
    // and none skipped, and each of them an inner half.
    ::testing::AssertionResult Passed(int ExitCode, const QString& Output, int Expected = 1) const
    {
        const TOutcome Run = Read();
        if (!Run.Written)
            return ::testing::AssertionFailure()
                   << "the inner run wrote no report (exit code " << ExitCode << ")\n"
                   << Output.toStdString();
        if (const QStringList Own = OwnTests(Run.All); !Own.isEmpty())
            return ::testing::AssertionFailure()
                   << "[" << Own.join(QStringLiteral(", ")).toStdString()
                   << "] ran inside this wrapper but are tests of their own as well; declare them "
                      "with TUNESTRA_INNER_TEST (support/InnerTest.h)";
        if (ExitCode == 0 && Run.Ran == Expected && Run.Skipped.isEmpty() && Run.Failed.isEmpty() &&
            Run.NotRun.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the inner run ended with code " << ExitCode << " and passed " << Run.Ran
               << " of " << Expected << " tests; failed: ["
               << Run.Failed.join(QStringLiteral(", ")).toStdString() << "], skipped: ["
               << Run.Skipped.join(QStringLiteral(", ")).toStdString() << "], not run: ["
               << Run.NotRun.join(QStringLiteral(", ")).toStdString() << "]\n"
               << Output.toStdString();
    }

    // Why the inner run's tests skipped, when skipping is all that kept them from passing;
    // empty otherwise. A wrapper passes that on through the one skip guard.
    QString SkippedBecause(const QString& Output, int Expected = 1) const
    {
        const TOutcome Run = Read();
        if (!Run.Written || Run.Skipped.isEmpty() || !Run.Failed.isEmpty() ||
            !Run.NotRun.isEmpty() || Run.Ran + Run.Skipped.size() != Expected ||
            !OwnTests(Run.All).isEmpty())
            return {};
        // GoogleTest prints "<file>:<line>: Skipped", the reason, then "[  SKIPPED ] <test>".
        QStringList Reasons;
        static const QRegularExpression Skip(
            QStringLiteral(": Skipped\\n(.*?)\\n\\[  SKIPPED \\] "),
            QRegularExpression::DotMatchesEverythingOption);
        for (auto It = Skip.globalMatch(Output); It.hasNext();)
            Reasons << It.next().captured(1).trimmed();
        Reasons.removeAll(QString());
        Reasons.removeDuplicates();
        return QStringLiteral("the inner run skipped [%1]: %2")
            .arg(Run.Skipped.join(QStringLiteral(", ")), Reasons.isEmpty()
                                                             ? QStringLiteral("no reason given")
                                                             : Reasons.join(QStringLiteral("; ")));
    }

    // For an inner test whose work is to end its own process: it was started, and the process
    // ended with code 0 before the run could write its report.
    ::testing::AssertionResult EndedTheProcess(int ExitCode, const QString& Output,
                                               const QString& Test) const
    {
        if (const QStringList Own = OwnTests({Test}); !Own.isEmpty())
            return ::testing::AssertionFailure()
                   << Test.toStdString()
                   << " runs inside this wrapper but is a test of its own as well; declare it "
                      "with TUNESTRA_INNER_TEST (support/InnerTest.h)";
        const bool Started = Output.contains(QStringLiteral("[ RUN      ] ") + Test);
        if (Started)
            inner_test::Ran(Test.toStdString());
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
    struct TOutcome
    {
        bool Written = false;
        int Ran = 0;
        QStringList Skipped, Failed, NotRun, All;
    };

    // Each test the report shows started is noted for the check that the running wrapper ran
    // what is declared for it (InnerTest.h).
    TOutcome Read() const
    {
        TOutcome Run;
        QFile File(Report());
        const QJsonDocument Doc = File.open(QIODevice::ReadOnly)
                                      ? QJsonDocument::fromJson(File.readAll())
                                      : QJsonDocument();
        Run.Written = Doc.isObject();
        for (const QJsonValue& Suite : Doc.object().value(QStringLiteral("testsuites")).toArray())
            for (const QJsonValue& Case :
                 Suite.toObject().value(QStringLiteral("testsuite")).toArray()) {
                const QJsonObject Test = Case.toObject();
                const QString Name = Suite.toObject().value(QStringLiteral("name")).toString() +
                                     QLatin1Char('.') +
                                     Test.value(QStringLiteral("name")).toString();
                Run.All << Name;
                if (Test.value(QStringLiteral("status")).toString() != QStringLiteral("RUN")) {
                    Run.NotRun << Name;
                    continue;
                }
                inner_test::Ran(Name.toStdString());
                if (Test.value(QStringLiteral("result")).toString() != QStringLiteral("COMPLETED"))
                    Run.Skipped << Name;
                else if (!Test.value(QStringLiteral("failures")).toArray().isEmpty())
                    Run.Failed << Name;
                else
                    ++Run.Ran;
            }
        return Run;
    }

    // Those of Names that this binary lists outside an inner run, other than the running test
    // itself (which a test that runs itself again legitimately selects): CTest runs them on
    // their own, where they would skip or fail.
    static QStringList OwnTests(const QStringList& Names)
    {
        QStringList Own;
        const ::testing::UnitTest& Unit = *::testing::UnitTest::GetInstance();
        for (const QString& Name : Names) {
            if (Name == CurrentTestFilter() ||
                inner_test::InnerSuite(Name.section(QLatin1Char('.'), 0, 0).toLatin1().constData()))
                continue;
            for (int S = 0; S < Unit.total_test_suite_count(); ++S) {
                const ::testing::TestSuite& Suite = *Unit.GetTestSuite(S);
                for (int T = 0; T < Suite.total_test_count(); ++T)
                    if (Name == QString::fromLatin1(Suite.name()) + QLatin1Char('.') +
                                    QString::fromLatin1(Suite.GetTestInfo(T)->name()))
                        Own << Name;
            }
        }
        return Own;
    }

    QTemporaryDir FDir{QDir::tempPath() + QStringLiteral("/tunestra-inner-XXXXXX")};
};

// Runs Program with Args, followed by this test binary and Filter, with Marker set and the
// environment as Adjust leaves it, and expects the one test to pass. When skipping is all the
// inner run did, the test skips with its reasons (or fails under CI).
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
                             Run.Arguments(Filter, Marker));
    ASSERT_TRUE(Child.waitForStarted(10000));
    ASSERT_TRUE(Child.waitForFinished(180000));
    const int Code = Child.exitStatus() == QProcess::NormalExit ? Child.exitCode() : -1;
    const QString Output = QString::fromLocal8Bit(Child.readAll());
    if (const QString Why = Run.SkippedBecause(Output); !Why.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(Why);
    EXPECT_TRUE(Run.Passed(Code, Output));
}
