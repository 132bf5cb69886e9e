/*
 * Each accessor hands out a function-local static, built once on its first call.
 */
#include "utility/Birim_Nesneleri.h"

namespace Evrensel_Birim {

kZaman::TWaitEvent& Bekleme_Olayi()
{
    static kZaman::TWaitEvent event;
    return event;
}

QMutex& Kilit()
{
    static QMutex lock;
    return lock;
}

} // namespace Evrensel_Birim
