#pragma once

// The utility library in one include: text, numbers, date-time, timing, bytes and system
// helpers. Each topic header can also be included on its own.
#include "utility/DateTime.h"
#include "utility/Evrensel_Sabitler.h"
#include "utility/kStr.h"
