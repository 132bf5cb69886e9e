#pragma once

#include <functional>

// The short warning sound of a refused keystroke. It goes through one replaceable
// function so that tests can count refusals instead of hearing them.
namespace kControlBeep {

// Sounds the current beep (by default the platform's own).
void Beep();

// Installs Fn as the beep (an empty function restores the platform's own) and
// returns the one it replaces.
std::function<void()> SetBeep(std::function<void()> Fn);

} // namespace kControlBeep
