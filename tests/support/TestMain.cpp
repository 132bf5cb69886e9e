#include "support/InnerTest.h"
#include "support/SkipOrFail.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// What the run ends with: failures first; then skips, which fail under CI and are reported to
// CTest by their own exit code elsewhere.
int ExitCode(int GtestResult)
{
    const ::testing::UnitTest& Run = *::testing::UnitTest::GetInstance();
    if (GtestResult != 0)
        return 1;
    if (Run.skipped_test_count() == 0)
        return 0;
    if (!TunestraUnderCi())
        return kSkippedExitCode;
    std::fprintf(stderr, "\nUnder CI no test may skip; these did:\n");
    for (int S = 0; S < Run.total_test_suite_count(); ++S) {
        const ::testing::TestSuite& Suite = *Run.GetTestSuite(S);
        for (int T = 0; T < Suite.total_test_count(); ++T) {
            const ::testing::TestInfo& Test = *Suite.GetTestInfo(T);
            if (Test.result()->Skipped())
                std::fprintf(stderr, "[  FAILED  ] %s.%s (skipped)\n", Suite.name(), Test.name());
        }
    }
    return 1;
}

} // namespace

// Every test binary runs with a real QApplication so that widgets, timers and
// sockets behave as in the program. Without a display the offscreen platform is
// used; a caller that sets QT_QPA_PLATFORM (e.g. "xcb" under Xvfb) keeps it.
int main(int argc, char** argv)
{
    // Before anything reads the environment: the flag may set a marker variable.
    const bool InnerRun = inner_test::TakeInnerRunFlags(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data folders go to the test locations, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (InnerRun)
        inner_test::RegisterAll();
    else {
        inner_test::LeaveInnerSuitesOut();
        inner_test::AddWrapperCheck();
        inner_test::CheckEachWrapperRunsWhatIsDeclared();
    }
    return ExitCode(RUN_ALL_TESTS());
}
