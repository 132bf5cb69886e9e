#include "support/InnerTest.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>
#include <string>
#include <vector>

namespace inner_test {

namespace {

std::vector<std::function<void()>>& Registrations()
{
    static std::vector<std::function<void()>> List;
    return List;
}

} // namespace

bool Add(std::function<void()> Register)
{
    Registrations().push_back(std::move(Register));
    return true;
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
    for (const auto& Register : Registrations())
        Register();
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
