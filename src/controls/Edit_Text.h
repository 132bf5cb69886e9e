#pragma once

#include <QChar>
#include <QString>

class QKeyEvent;

namespace kEditText {

// The character a key types for the edits' key rules, null for a key that types
// none (caret keys, Delete, Tab). Enter, Backspace and Escape give 13, 8 and 27,
// and a control combination its control character (Ctrl+V is 22), so that an edit
// which refuses unknown characters also refuses clipboard shortcuts typed into it.
QChar TypedChar(const QKeyEvent* E);

} // namespace kEditText
