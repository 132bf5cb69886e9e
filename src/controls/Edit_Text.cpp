#include "controls/Edit_Text.h"

#include "utility/kStr.h"

#include <QKeyEvent>

namespace kEditText {

qint64 StrInt(const QString& S, qint64 Default)
{
    QString t = kStr::Bosluk_At(S);
    bool neg = false;
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        neg = t[0] == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return Default;
    for (QChar c : t) {
        const bool ok = base == 10 ? (c >= u'0' && c <= u'9')
                                   : QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok)
            return Default;
    }
    bool ok = false;
    if (base == 16) {
        // Hexadecimal reads as the 64-bit pattern, so FFFFFFFFFFFFFFFF is -1.
        const quint64 u = t.toULongLong(&ok, 16);
        if (!ok)
            return Default;
        const qint64 v = static_cast<qint64>(u);
        return neg ? -v : v;
    }
    const qint64 v = (neg ? QStringLiteral("-") + t : t).toLongLong(&ok, 10);
    return ok ? v : Default;
}

QString DigitsOnly(const QString& S)
{
    QString r;
    for (QChar c : S)
        if (c >= u'0' && c <= u'9')
            r.append(c);
    return r;
}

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
    if (t.isEmpty() || t[0].unicode() < 32 || t[0].unicode() == 127)
        return QChar();
    return t[0];
}

} // namespace kEditText
