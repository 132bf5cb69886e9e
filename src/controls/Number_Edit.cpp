#include "controls/Number_Edit.h"

#include "controls/Control_Beep.h"
#include "controls/Edit_Text.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

bool isDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// Digits and one leading minus sign; nothing else survives.
QString cleaned(const QString& T)
{
    QString r;
    for (QChar c : T)
        if (isDigit(c))
            r.append(c);
    if (!T.isEmpty() && T[0] == u'-')
        r.prepend(u'-');
    return r;
}

// The value of a cleaned text; a run of digits too long for 64 bits saturates
// instead of reading as 0, so that it is caught by the range check.
qint64 valueOf(const QString& T)
{
    bool ok = false;
    const qint64 v = T.toLongLong(&ok);
    if (ok)
        return v;
    const bool digits = T.size() > (T.startsWith(u'-') ? 1 : 0);
    if (!digits)
        return 0;
    return T.startsWith(u'-') ? std::numeric_limits<qint64>::min()
                              : std::numeric_limits<qint64>::max();
}

} // namespace

void TNumberEditValue::setMaxValue(qint64 V)
{
    if (V <= FMinValue || V == FMaxValue)
        return;
    FMaxValue = V;
    if (FChange)
        FChange(this);
}

void TNumberEditValue::setMinValue(qint64 V)
{
    if (V >= FMaxValue || V == FMinValue)
        return;
    FMinValue = V;
    if (FChange)
        FChange(this);
}

TNumberEdit::TNumberEdit(QWidget* Parent)
    : QLineEdit(Parent), FValue_Limit(new TNumberEditValue(this))
{
    FValue_Limit->FChange = [this](QObject*) { limitsChanged(); };
    connect(this, &QLineEdit::textChanged, this, &TNumberEdit::textChangedByEdit);
}

qint64 TNumberEdit::clamped(qint64 V) const
{
    return qBound(FValue_Limit->MinValue(), V, FValue_Limit->MaxValue());
}

void TNumberEdit::setValue(qint64 V)
{
    FValue = clamped(V);
    setText(FValue != 0 ? QString::number(FValue)
                        : (FShowIsZero ? QStringLiteral("0") : QString()));
}

void TNumberEdit::Inc_Value(qint64 Increment_Value)
{
    // Saturates rather than wrapping round at the ends of the 64-bit range.
    qint64 sum = 0;
    if (__builtin_add_overflow(FValue, Increment_Value, &sum))
        sum = Increment_Value > 0 ? std::numeric_limits<qint64>::max()
                                  : std::numeric_limits<qint64>::min();
    setValue(sum);
}

void TNumberEdit::limitsChanged()
{
    if (FValue < FValue_Limit->MinValue())
        setValue(FValue_Limit->MinValue());
    else if (FValue > FValue_Limit->MaxValue())
        setValue(FValue_Limit->MaxValue());
}

bool TNumberEdit::outOfRange(qint64 V) const
{
    if (V > FValue_Limit->MaxValue())
        return true;
    // A shorter value below the minimum can still grow into the range.
    return V < FValue_Limit->MinValue() &&
           QString::number(V).size() > QString::number(FValue_Limit->MinValue()).size();
}

void TNumberEdit::textChangedByEdit()
{
    if (FInChange)
        return;
    FInChange = true;
    int p = cursorPosition();
    QString t = cleaned(text());
    FValue = valueOf(t);
    if (outOfRange(FValue)) {
        kControlBeep::Beep();
        // The character just typed goes again.
        if (p >= 1 && p <= t.size())
            t.remove(p - 1, 1);
        --p;
        FValue = valueOf(t);
        if (outOfRange(FValue)) {
            // More than one character came in (pasted text): the value is pulled
            // into the range at once, so text and value never disagree.
            FValue = clamped(FValue);
            t = QString::number(FValue);
            p = static_cast<int>(t.size());
        }
    }
    if (t != text())
        setText(t);
    setCursorPosition(qBound(0, p, static_cast<int>(t.size())));
    FInChange = false;
    if (OnChange)
        OnChange(this);
}

void TNumberEdit::keyPressEvent(QKeyEvent* E)
{
    FCtrlBasili = E->modifiers() & Qt::ControlModifier;
    int key = E->key();
    if (OnKeyDown)
        OnKeyDown(this, key, E->modifiers());
    if (key == 0)
        return;
    QChar ch = kEditText::TypedChar(E);
    if (ch.isNull()) {
        QLineEdit::keyPressEvent(E);
        return;
    }
    const QChar typed = ch;
    if (!FCtrlBasili) {
        if (!isDigit(ch) && ch != u'-' && ch != QChar(8)) {
            if (OnKeyPress)
                OnKeyPress(this, ch);
            // A dropped Escape still reaches the window, which closes a dialog with it.
            if (E->key() == Qt::Key_Escape)
                E->ignore();
            return;
        }
        const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
        if (ch == u'-' && caret != 0)
            return;
    }
    if (OnKeyPress)
        OnKeyPress(this, ch);
    if (ch.isNull())
        return;
    if (ch != typed) {
        QKeyEvent replaced(E->type(), 0, E->modifiers() & ~Qt::ControlModifier, QString(ch));
        QLineEdit::keyPressEvent(&replaced);
        return;
    }
    QLineEdit::keyPressEvent(E);
}

void TNumberEdit::keyReleaseEvent(QKeyEvent* E)
{
    FCtrlBasili = false;
    int key = E->key();
    if (OnKeyUp)
        OnKeyUp(this, key, E->modifiers());
    QLineEdit::keyReleaseEvent(E);
}

void TNumberEdit::focusInEvent(QFocusEvent* E)
{
    QLineEdit::focusInEvent(E);
    if (E->reason() != Qt::ActiveWindowFocusReason && E->reason() != Qt::PopupFocusReason &&
        OnEnter)
        OnEnter(this);
}

void TNumberEdit::focusOutEvent(QFocusEvent* E)
{
    if (E->reason() == Qt::ActiveWindowFocusReason || E->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(E);
        return;
    }
    const qint64 v = clamped(FValue);
    if (v != FValue) {
        FValue = v;
        setText(QString::number(v));
    }
    QLineEdit::focusOutEvent(E);
    if (OnExit)
        OnExit(this);
}
