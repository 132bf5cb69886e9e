/*
 * Maps a key press to the one character the edits' key rules test, turning named keys and control
 * combinations into control codes and giving null for keys that type nothing printable.
 */
#include "controls/Edit_Text.h"

#include <QKeyEvent>

namespace kEditText {

QChar TypedChar(const QKeyEvent* E)
{
    switch (E->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar();
    default:
        break;
    }
    if ((E->modifiers() & Qt::ControlModifier) && E->key() >= Qt::Key_A && E->key() <= Qt::Key_Z)
        return QChar(E->key() - Qt::Key_A + 1);
    const QString t = E->text();
    // Any other control code, and DEL, from the key's text counts as no character.
    if (t.isEmpty() || t[0].unicode() < 32 || t[0].unicode() == 127)
        return QChar();
    return t[0];
}

} // namespace kEditText
