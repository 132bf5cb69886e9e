/*
 * Keeps the installed beep in a function-local static, so Beep calls it while it is set and falls
 * back to QApplication::beep while it is empty.
 */
#include "controls/Control_Beep.h"

#include <QApplication>

namespace kControlBeep {
namespace {
std::function<void()>& current()
{
    static std::function<void()> fn;
    return fn;
}
} // namespace

void Beep()
{
    if (current())
        current()();
    else
        QApplication::beep();
}

std::function<void()> SetBeep(std::function<void()> Fn)
{
    std::function<void()> old = std::move(current());
    current() = std::move(Fn);
    return old;
}

} // namespace kControlBeep
