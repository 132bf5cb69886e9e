#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The inner half of a wrapper test needs a setting its wrapper makes first (network
// namespaces, a private X server, another user, a second process holding a file) and means
// nothing anywhere else. Declared with TUNESTRA_INNER_TEST or TUNESTRA_INNER_TEST_F instead of
// TEST/TEST_F, it exists only in a run its wrapper starts through TInnerRun (ChildRun.h): that
// run carries kInnerRunFlag. Everywhere else the binary does not know it, so CTest never lists
// it as a test of its own and it cannot be reported as skipped.
// A wrapper names its inner tests by a filter declared at namespace scope (WrappedInnerTests,
// ChildRun.h) together with the wrapper tests that run it, passes that to TInnerRun::Arguments
// and checks the run with Passed. A plain run knows every declaration without running a wrapper,
// so the test AddWrapperCheck adds to it fails naming each inner test that no wrapper of this
// binary runs: none can go missing quietly, not even when its wrapper was deleted and the
// declaration left behind. A wrapper that is still a test but does not run its inner tests
// fails itself (CheckEachWrapperRunsWhatIsDeclared).

namespace inner_test {

// On the command line of a run a wrapper starts; "=NAME" also sets the environment variable
// NAME to 1 there, so that a test that runs itself again knows it is the inner run even when
// the program in between (ip netns exec, xvfb-run, setpriv) does not pass the environment on.
inline constexpr char kInnerRunFlag[] = "--tunestra_inner_run";

// Keeps a registration for the inner runs, and the test's name for the check below; true, for
// the static that calls it.
bool Add(const char* Suite, const char* Name, std::function<void()> Register);

// Declares Filter (GoogleTest's syntax) as the inner tests that the wrapper tests Wrappers
// ("Suite.Name" each) of this binary run, and returns it for the wrappers to keep; called for a
// static.
const char* Wrapped(const char* Filter, std::vector<std::string> Wrappers);

// Whether Filter was declared with Wrapped.
bool IsWrapped(const std::string& Filter);

// Whether Filter was declared with Wrapped for the wrapper test Wrapper ("Suite.Name").
bool WrappedBy(const std::string& Filter, const std::string& Wrapper);

// The wrapper tests Filter was declared for, joined with ", ".
std::string WrappersOf(const std::string& Filter);

// Takes the inner-run flags out of argv (the main program calls it first) and says whether
// this is an inner run.
bool TakeInnerRunFlags(int& argc, char** argv);

// Registers every inner half with GoogleTest; only an inner run calls it.
void RegisterAll();

// A suite whose name holds "Inner" belongs to inner halves as well, however its tests are
// declared: a plain run leaves it out (LeaveInnerSuitesOut adds that to GoogleTest's filter),
// so a TEST_F on an inner fixture written before these macros stays out of CTest too.
bool InnerSuite(const char* Suite);
void LeaveInnerSuitesOut();

// Notes that the inner test Name ran in an inner run the running test started; TInnerRun
// (ChildRun.h) calls it for each test the run's report, or its output, shows started.
void Ran(const std::string& Name);

// A plain run calls it: holds each wrapper test to the declarations that name it. A wrapper
// that would pass without every inner test its declared filters select having run in a run it
// started and checked fails at its end, naming them. The check lives in the wrapper's own run,
// so a run of the wrapper alone (CTest's) meets it as well as a run of the whole binary. A
// wrapper that failed has said why already, and one that skipped stays a skip (under CI it
// failed already), so neither gets a failure of another kind.
void CheckEachWrapperRunsWhatIsDeclared();

// A plain run calls it: adds, where the binary has inner tests or wrappers, a test that fails
// naming every inner test that no declared filter of an existing wrapper selects, every wrapper
// named in a declaration that is no test of this binary, and every declared filter that selects
// none. It is a test of its own so that a run of other tests alone (CTest runs each by
// itself) is not failed by it.
void AddWrapperCheck();

} // namespace inner_test

// GoogleTest owns each test object the factory makes, as it does for TEST.
#define TUNESTRA_INNER_TEST_(Suite, Name, Fixture)                                                 \
    class Suite##_##Name##_InnerTest : public Fixture                                              \
    {                                                                                              \
    public:                                                                                        \
        void TestBody() override;                                                                  \
    };                                                                                             \
    [[maybe_unused]] static const bool Suite##_##Name##_InnerAdded =                               \
        ::inner_test::Add(#Suite, #Name, [] {                                                      \
            ::testing::RegisterTest(#Suite, #Name, nullptr, nullptr, __FILE__, __LINE__,           \
                                    []() -> Fixture* { return new Suite##_##Name##_InnerTest; });  \
        });                                                                                        \
    void Suite##_##Name##_InnerTest::TestBody()

// TEST and TEST_F for inner halves.
#define TUNESTRA_INNER_TEST(Suite, Name) TUNESTRA_INNER_TEST_(Suite, Name, ::testing::Test)
#define TUNESTRA_INNER_TEST_F(Fixture, Name) TUNESTRA_INNER_TEST_(Fixture, Name, Fixture)
