#pragma once

#include "BenchGoals.h"

namespace bench {

// Every kind of device the link meets (tests/device/DeviceKinds.h): mixed
// commands back to back and with random gaps, each run followed by a 1 MB
// upload, and a device that is not there at all. Prints its figures, then
// adds its goals to `goals`.
void deviceKinds(Goals& goals);

} // namespace bench
