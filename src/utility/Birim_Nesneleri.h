#pragma once

#include "utility/Timing.h"

#include <QMutex>

// Objects the utility library shares inside the process. Each is made on first use and lives
// until the process ends, so start-up order between libraries does not matter and nothing
// has to be torn down by hand.
namespace Evrensel_Birim {

// The event the waits use when their caller gives none; nothing ever sets it.
kZaman::TWaitEvent& Bekleme_Olayi();
// Serialises the picture helpers' size adjustment.
QMutex& Kilit();

} // namespace Evrensel_Birim
