// The check that every inner test has a wrapper (support/InnerTest.h), on a fixture binary
// whose wrappers leave some out (fixtures/Inner_Wrapper_Fixture.cpp).

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {

struct TFixtureRun
{
    int Code = -1;
    QString Output;
};

// Ci, when given, is the fixture's CI variable instead of this run's.
TFixtureRun Fixture(const QStringList& Args, const char* Ci = nullptr)
{
    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    if (Ci) {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("CI"), QString::fromLatin1(Ci));
        P.setProcessEnvironment(Env);
    }
    P.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tunestra-inner-fixture"),
            Args);
    TFixtureRun R;
    if (!P.waitForFinished(120000))
        return R;
    R.Code = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
    R.Output = QString::fromLocal8Bit(P.readAll());
    return R;
}

const QString kOrphan = QStringLiteral("no wrapper runs the inner test FixtureInner.Orphan");
const QString kLegacy = QStringLiteral("no wrapper runs the inner test LegacyInner.Orphan");
const QString kWrapped = QStringLiteral("no wrapper runs the inner test FixtureInner.Wrapped");
const QString kGone =
    QStringLiteral("the wrapper's filter FixtureInner.Gone selects no inner test");
const QString kUndeclared =
    QStringLiteral("the inner run's filter FixtureInner.Orphan is not declared");
// A wrapper deleted with its declaration left behind: the inner test it ran is named, and so is
// the wrapper the declaration still names.
const QString kUnwrapped = QStringLiteral("no wrapper runs the inner test FixtureInner.Unwrapped");
const QString kDeletedWrapper =
    QStringLiteral("the wrapper Fixture.RanItsInnerTest declared for the inner tests "
                   "FixtureInner.Unwrapped is not a test of this binary, so it never runs "
                   "[FixtureInner.Unwrapped]");
const QString kOthers = QStringLiteral(
    "the inner run's filter FixtureInner.Wrapped is declared for [Fixture.RunsItsInnerTest], not "
    "for Fixture.AsksForAnotherWrappersFilter");
// Wrappers that are still tests but would pass without running what is declared for them.
const QString kNeverRun =
    QStringLiteral("the wrapper Fixture.PassesWithoutRunningItsInnerTest would pass, but no inner "
                   "run it started and checked ran [FixtureInner.NeverRun]");
const QString kArgumentsOnly =
    QStringLiteral("the wrapper Fixture.TakesItsArgumentsButStartsNothing would pass, but no "
                   "inner run it started and checked ran [FixtureInner.ArgumentsOnly]");
const QString kAnyNotRun = QStringLiteral("would pass, but no inner run");
const QString kSkipped = QStringLiteral("the fixture has no room for FixtureInner.AfterASkip");
const QString kSkipUnderCi = QStringLiteral("cannot run under CI: ") + kSkipped;

} // namespace

TEST(WrapperCheck, NamesEveryInnerTestNoWrapperRunsWithoutFailingRunsOfOtherTests)
{
    struct Case
    {
        const char* Filter; // empty: the whole binary, as a plain run
        bool Fails;
        QStringList Named, NotNamed;
    };
    const Case Cases[] = {
        {"",
         true,
         {kOrphan, kLegacy, kGone, kUndeclared, kUnwrapped, kDeletedWrapper, kOthers},
         {kWrapped}},
        // CTest runs the check as a test of its own.
        {"Wrappers.*",
         true,
         {kOrphan, kLegacy, kGone, kUnwrapped, kDeletedWrapper},
         {kWrapped, kUndeclared, kOthers}},
        // Any other test run alone does not meet the check.
        {"Fixture.RunsItsInnerTest", false, {}, {kOrphan, kLegacy, kGone, kUnwrapped}},
        {"Fixture.AsksForAnUndeclaredFilter", true, {kUndeclared}, {kOrphan, kOthers}},
        // A wrapper runs only what is declared for it, so that no declaration names a wrapper
        // that does not run it while the one that does goes unnamed.
        {"Fixture.AsksForAnotherWrappersFilter", true, {kOthers}, {kUndeclared}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Filter);
        const QString Filter = QString::fromLatin1(C.Filter);
        const TFixtureRun R =
            Fixture(Filter.isEmpty() ? QStringList()
                                     : QStringList{QStringLiteral("--gtest_filter=") + Filter});
        ASSERT_NE(R.Code, -1) << "the fixture did not end";
        EXPECT_EQ(R.Code != 0, C.Fails) << R.Output.toStdString();
        for (const QString& N : C.Named)
            EXPECT_TRUE(R.Output.contains(N)) << N.toStdString() << "\n" << R.Output.toStdString();
        for (const QString& N : C.NotNamed)
            EXPECT_FALSE(R.Output.contains(N)) << N.toStdString() << "\n" << R.Output.toStdString();
    }
}

TEST(WrapperCheck, IsListedAsATestOfItsOwnAndTheInnerTestsAreNot)
{
    const TFixtureRun R = Fixture({QStringLiteral("--gtest_list_tests")});
    ASSERT_EQ(R.Code, 0) << R.Output.toStdString();
    EXPECT_TRUE(R.Output.contains(QStringLiteral("Wrappers.\n  RunEveryTestDeclaredForThem")))
        << R.Output.toStdString();
    for (const char* Suite : {"FixtureInner.", "LegacyInner."})
        EXPECT_FALSE(R.Output.contains(QLatin1String(Suite))) << R.Output.toStdString();
}

TEST(WrapperCheck, AWrapperThatRanNoneOfItsInnerTestsFailsNamingThemWholeOrAlone)
{
    struct Case
    {
        const char* Filter; // empty: the whole binary, as a plain run
        const char* Ci;
        int Code;
        QStringList Named, NotNamed;
    };
    const Case Cases[] = {
        {"", "", 1, {kNeverRun, kArgumentsOnly}, {}},
        // CTest runs each wrapper as a test of its own.
        {"Fixture.PassesWithoutRunningItsInnerTest", "", 1, {kNeverRun}, {kArgumentsOnly}},
        {"Fixture.TakesItsArgumentsButStartsNothing", "", 1, {kArgumentsOnly}, {kNeverRun}},
        {"Fixture.RunsItsInnerTest", "", 0, {}, {kAnyNotRun}},
        // A wrapper that skips stays a skip, and under CI fails as any skip does.
        {"Fixture.SkipsBeforeItsInnerRun", "", 77, {kSkipped}, {kAnyNotRun}},
        {"Fixture.SkipsBeforeItsInnerRun", "true", 1, {kSkipUnderCi}, {kAnyNotRun}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Filter) + " CI=" + C.Ci);
        const QString Filter = QString::fromLatin1(C.Filter);
        const TFixtureRun R =
            Fixture(Filter.isEmpty() ? QStringList()
                                     : QStringList{QStringLiteral("--gtest_filter=") + Filter},
                    C.Ci);
        ASSERT_NE(R.Code, -1) << "the fixture did not end";
        EXPECT_EQ(R.Code, C.Code) << R.Output.toStdString();
        for (const QString& N : C.Named)
            EXPECT_TRUE(R.Output.contains(N)) << N.toStdString() << "\n" << R.Output.toStdString();
        for (const QString& N : C.NotNamed)
            EXPECT_FALSE(R.Output.contains(N)) << N.toStdString() << "\n" << R.Output.toStdString();
    }
}
