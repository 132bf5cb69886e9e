#include "support/InnerTest.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace inner_test {

namespace {

constexpr char kCheckSuite[] = "Wrappers";

struct TRegistration
{
    std::string Name;
    std::function<void()> Register;
};

std::vector<TRegistration>& Registrations()
{
    static std::vector<TRegistration> List;
    return List;
}

// A filter the wrappers run, and the wrapper tests that run it.
struct TDeclaration
{
    std::string Filter;
    std::vector<std::string> Wrappers;
};

std::vector<TDeclaration>& Declarations()
{
    static std::vector<TDeclaration> List;
    return List;
}

// GoogleTest's own matching is not public; the check must see a filter as a wrapper's run does.
// '*' is any run of characters, '?' one.
bool Matches(const char* Pattern, const char* Name)
{
    for (;; ++Pattern, ++Name) {
        if (*Pattern == '*')
            return Matches(Pattern + 1, Name) || (*Name != '\0' && Matches(Pattern, Name + 1));
        if (*Pattern == '\0' || *Name == '\0')
            return *Pattern == *Name;
        if (*Pattern != '?' && *Pattern != *Name)
            return false;
    }
}

bool MatchesAny(const std::string& Patterns, const std::string& Name)
{
    size_t Start = 0;
    for (;;) {
        const size_t End = Patterns.find(':', Start);
        if (Matches(Patterns.substr(Start, End - Start).c_str(), Name.c_str()))
            return true;
        if (End == std::string::npos)
            return false;
        Start = End + 1;
    }
}

// Whether a run with GoogleTest's Filter would select Name: the patterns before a '-' that
// match, and none of those after it.
bool Selects(const std::string& Filter, const std::string& Name)
{
    const size_t Dash = Filter.find('-');
    const std::string Positive = Filter.substr(0, Dash);
    return MatchesAny(Positive.empty() ? "*" : Positive, Name) &&
           (Dash == std::string::npos || !MatchesAny(Filter.substr(Dash + 1), Name));
}

// Every inner test of the binary: those declared with the macros and those of inner suites.
std::vector<std::string> InnerTests()
{
    std::vector<std::string> Names;
    for (const TRegistration& R : Registrations())
        Names.push_back(R.Name);
    const ::testing::UnitTest& Unit = *::testing::UnitTest::GetInstance();
    for (int S = 0; S < Unit.total_test_suite_count(); ++S) {
        const ::testing::TestSuite& Suite = *Unit.GetTestSuite(S);
        if (InnerSuite(Suite.name()))
            for (int T = 0; T < Suite.total_test_count(); ++T)
                Names.push_back(std::string(Suite.name()) + '.' + Suite.GetTestInfo(T)->name());
    }
    return Names;
}

// The tests a plain run of the binary has, the check itself left out: those a wrapper can be.
std::vector<std::string> OwnTests()
{
    std::vector<std::string> Names;
    const ::testing::UnitTest& Unit = *::testing::UnitTest::GetInstance();
    for (int S = 0; S < Unit.total_test_suite_count(); ++S) {
        const ::testing::TestSuite& Suite = *Unit.GetTestSuite(S);
        if (InnerSuite(Suite.name()) || std::strcmp(Suite.name(), kCheckSuite) == 0)
            continue;
        for (int T = 0; T < Suite.total_test_count(); ++T)
            Names.push_back(std::string(Suite.name()) + '.' + Suite.GetTestInfo(T)->name());
    }
    return Names;
}

std::string Joined(const std::vector<std::string>& Names)
{
    std::string Out;
    for (const std::string& N : Names)
        Out += (Out.empty() ? "" : ", ") + N;
    return Out;
}

// Those of Inner that a run with Filter selects.
std::vector<std::string> SelectedBy(const std::string& Filter,
                                    const std::vector<std::string>& Inner)
{
    std::vector<std::string> Names;
    std::copy_if(Inner.begin(), Inner.end(), std::back_inserter(Names),
                 [&](const std::string& N) { return Selects(Filter, N); });
    return Names;
}

// The inner tests seen run in inner runs the running test started.
std::set<std::string>& RanHere()
{
    static std::set<std::string> Names;
    return Names;
}

// Fails a wrapper test at its end for each declared filter of its own whose inner tests did
// not all run there; see CheckEachWrapperRunsWhatIsDeclared.
class TWrapperWatch : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override { RanHere().clear(); }

    // GoogleTest tells later listeners of a test's end first, so the failure added here is
    // printed and counted with the test like one of its own.
    void OnTestEnd(const ::testing::TestInfo& Test) override
    {
        if (Test.result()->Passed()) {
            const std::string Name = std::string(Test.test_suite_name()) + '.' + Test.name();
            const std::vector<std::string> Inner = InnerTests();
            for (const TDeclaration& D : Declarations()) {
                if (std::find(D.Wrappers.begin(), D.Wrappers.end(), Name) == D.Wrappers.end())
                    continue;
                std::vector<std::string> Missing;
                for (const std::string& N : SelectedBy(D.Filter, Inner))
                    if (RanHere().count(N) == 0)
                        Missing.push_back(N);
                if (!Missing.empty())
                    ADD_FAILURE_AT(Test.file(), Test.line())
                        << "the wrapper " << Name
                        << " would pass, but no inner run it started and checked ran ["
                        << Joined(Missing) << "], declared for it by the filter " << D.Filter
                        << ": a wrapper starts them with TInnerRun::Arguments and checks their "
                           "run with TInnerRun::Passed, or EndedTheProcess for one that ends its "
                           "process (support/ChildRun.h)";
            }
        }
        RanHere().clear();
    }
};

class TWrapperCheck : public ::testing::Test
{
public:
    void TestBody() override
    {
        const std::vector<std::string> Inner = InnerTests();
        const std::vector<std::string> Own = OwnTests();
        const auto Selected = [&](const std::string& Filter) { return SelectedBy(Filter, Inner); };
        // A declaration outlives a wrapper that was deleted or renamed; only the filters of
        // wrappers that are still tests here get their inner tests run.
        std::vector<std::string> Run;
        for (const TDeclaration& D : Declarations()) {
            if (D.Wrappers.empty())
                ADD_FAILURE() << "the filter " << D.Filter
                              << " is declared without the wrapper tests that run it";
            bool Kept = false;
            for (const std::string& W : D.Wrappers) {
                if (std::find(Own.begin(), Own.end(), W) != Own.end()) {
                    Kept = true;
                    continue;
                }
                ADD_FAILURE() << "the wrapper " << W << " declared for the inner tests " << D.Filter
                              << " is not a test of this binary, so it never runs ["
                              << Joined(Selected(D.Filter)) << "]";
            }
            if (Kept)
                Run.push_back(D.Filter);
        }
        for (const std::string& Name : Inner)
            if (std::none_of(Run.begin(), Run.end(),
                             [&](const std::string& F) { return Selects(F, Name); }))
                ADD_FAILURE() << "no wrapper runs the inner test " << Name
                              << ": a wrapper test runs it through TInnerRun with a filter "
                                 "declared for it by WrappedInnerTests (support/ChildRun.h), or "
                                 "it is removed";
        for (const TDeclaration& D : Declarations())
            if (Selected(D.Filter).empty())
                ADD_FAILURE() << "the wrapper's filter " << D.Filter << " selects no inner test";
    }
};

} // namespace

bool Add(const char* Suite, const char* Name, std::function<void()> Register)
{
    Registrations().push_back({std::string(Suite) + '.' + Name, std::move(Register)});
    return true;
}

const char* Wrapped(const char* Filter, std::vector<std::string> Wrappers)
{
    Declarations().push_back({Filter, std::move(Wrappers)});
    return Filter;
}

bool IsWrapped(const std::string& Filter)
{
    return std::any_of(Declarations().begin(), Declarations().end(),
                       [&](const TDeclaration& D) { return D.Filter == Filter; });
}

bool WrappedBy(const std::string& Filter, const std::string& Wrapper)
{
    return std::any_of(Declarations().begin(), Declarations().end(), [&](const TDeclaration& D) {
        return D.Filter == Filter &&
               std::find(D.Wrappers.begin(), D.Wrappers.end(), Wrapper) != D.Wrappers.end();
    });
}

std::string WrappersOf(const std::string& Filter)
{
    std::vector<std::string> Names;
    for (const TDeclaration& D : Declarations())
        if (D.Filter == Filter)
            Names.insert(Names.end(), D.Wrappers.begin(), D.Wrappers.end());
    return Joined(Names);
}

void Ran(const std::string& Name)
{
    RanHere().insert(Name);
}

void CheckEachWrapperRunsWhatIsDeclared()
{
    if (Declarations().empty())
        return;
    // GoogleTest owns the listeners it is given.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWrapperWatch);
}

void AddWrapperCheck()
{
    if (Declarations().empty() && InnerTests().empty())
        return;
    ::testing::RegisterTest(kCheckSuite, "RunEveryTestDeclaredForThem", nullptr, nullptr, __FILE__,
                            __LINE__, []() -> TWrapperCheck* { return new TWrapperCheck; });
}

bool TakeInnerRunFlags(int& argc, char** argv)
{
    const size_t Length = std::strlen(kInnerRunFlag);
    bool Inner = false;
    int Kept = 0;
    for (int I = 0; I < argc; ++I) {
        const char* Arg = argv[I];
        if (I > 0 && std::strncmp(Arg, kInnerRunFlag, Length) == 0 &&
            (Arg[Length] == '\0' || Arg[Length] == '=')) {
            Inner = true;
            if (Arg[Length] == '=' && Arg[Length + 1] != '\0' &&
                !qEnvironmentVariableIsSet(Arg + Length + 1))
                qputenv(Arg + Length + 1, QByteArray("1"));
            continue;
        }
        argv[Kept++] = argv[I];
    }
    argv[Kept] = nullptr;
    argc = Kept;
    return Inner;
}

void RegisterAll()
{
    for (const TRegistration& R : Registrations())
        R.Register();
}

bool InnerSuite(const char* Suite)
{
    return std::strstr(Suite, "Inner") != nullptr;
}

void LeaveInnerSuitesOut()
{
    // Patterns after the first '-' are left out; "*Inner*.*" matches the suite part only, as
    // test names hold no dot.
    std::string Filter = GTEST_FLAG_GET(filter);
    Filter += Filter.find('-') == std::string::npos ? "-" : ":";
    Filter += "*Inner*.*";
    GTEST_FLAG_SET(filter, Filter);
}

} // namespace inner_test
