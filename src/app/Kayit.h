#pragma once

#include <functional>

// Runs a storage step of a window. When the database refuses it (read-only, full disk,
// locked, ...) the operator is told with the engine's reason and the result is false, so the
// window never reports as stored what was not.
bool Kaydet(const std::function<void()>& Is);
