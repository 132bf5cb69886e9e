#pragma once

#include <sys/resource.h>

namespace test_support {

// How often the calling thread has given up its core of its own accord: each
// sleep that ended, each wait that was woken. A wait that sleeps until its
// event adds a handful; one that looks again every millisecond adds one a
// look. A busy machine adds involuntary switches, which are not counted here.
inline long voluntarySwitches()
{
    rusage r{};
    ::getrusage(RUSAGE_THREAD, &r);
    return r.ru_nvcsw;
}

} // namespace test_support
