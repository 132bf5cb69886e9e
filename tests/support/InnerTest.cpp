#include "support/InnerTest.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace inner_test {

namespace {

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

std::vector<std::string>& Filters()
{
    static std::vector<std::string> List;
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

class TWrapperCheck : public ::testing::Test
{
public:
    void TestBody() override
    {
        const std::vector<std::string> Inner = InnerTests();
        for (const std::string& Name : Inner)
            if (std::none_of(Filters().begin(), Filters().end(),
                             [&](const std::string& F) { return Selects(F, Name); }))
                ADD_FAILURE() << "no wrapper runs the inner test " << Name
                              << ": a wrapper runs it through TInnerRun with a filter declared "
                                 "by WrappedInnerTests (support/ChildRun.h), or it is removed";
        for (const std::string& Filter : Filters())
            if (std::none_of(Inner.begin(), Inner.end(),
                             [&](const std::string& N) { return Selects(Filter, N); }))
                ADD_FAILURE() << "the wrapper's filter " << Filter << " selects no inner test";
    }
};

} // namespace

bool Add(const char* Suite, const char* Name, std::function<void()> Register)
{
    Registrations().push_back({std::string(Suite) + '.' + Name, std::move(Register)});
    return true;
}

const char* Wrapped(const char* Filter)
{
    Filters().emplace_back(Filter);
    return Filter;
}

bool IsWrapped(const std::string& Filter)
{
    return std::find(Filters().begin(), Filters().end(), Filter) != Filters().end();
}

void AddWrapperCheck()
{
    if (Filters().empty() && InnerTests().empty())
        return;
    ::testing::RegisterTest("Wrappers", "RunEveryTestDeclaredForThem", nullptr, nullptr, __FILE__,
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
