#pragma once

// Shared by the benchmarks: the median of rounds, and each figure printed next
// to its goal with a verdict. A benchmark ends with Goals::exitCode(), so that
// a missed goal fails it (and the command that runs them all).
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The middle of the values (the mean of the two middle ones for an even
// count): one busy moment of the machine moves it less than it moves a mean or
// a best.
inline double median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// Runs both sides of one round, the one going first taking turns from round to round, so
// that a change in the machine's load falls on both alike.
template <class TA, class TB> void inTurn(int Round, TA&& A, TB&& B)
{
    if (Round % 2 == 0) {
        A();
        B();
    } else {
        B();
        A();
    }
}

class Goals
{
public:
    // Each prints "what  value unit  goal <op> limit  met|NOT MET".
    bool atMost(const char* What, double Value, const char* Unit, double Limit)
    {
        return report(What, Value, Unit, "<=", Limit, Value <= Limit);
    }
    bool below(const char* What, double Value, const char* Unit, double Limit)
    {
        return report(What, Value, Unit, "<", Limit, Value < Limit);
    }
    bool atLeast(const char* What, double Value, const char* Unit, double Limit)
    {
        return report(What, Value, Unit, ">=", Limit, Value >= Limit);
    }

    int missed() const { return FMissed; }
    // Prints the summary line; 1 when any goal was missed.
    int exitCode() const
    {
        if (FMissed == 0)
            std::printf("all %d goals met\n", FCount);
        else
            std::printf("%d of %d goals NOT MET\n", FMissed, FCount);
        std::fflush(stdout);
        return FMissed == 0 ? 0 : 1;
    }

private:
    bool report(const char* What, double Value, const char* Unit, const char* Op, double Limit,
                bool Met)
    {
        ++FCount;
        if (!Met)
            ++FMissed;
        std::printf("  %-56s %9.2f %-4s goal %-2s %-7g %s\n", What, Value, Unit, Op, Limit,
                    Met ? "met" : "NOT MET");
        std::fflush(stdout);
        return Met;
    }

    int FCount = 0;
    int FMissed = 0;
};

} // namespace bench
