#include "controls/KvnHexEdit.h"

#include "controls/Edit_Text.h"
#include "utility/kStr.h"

#include <QKeyEvent>

namespace {

// The text as a 64-bit pattern, so that sixteen F read as -1; 0 when it is no
// hexadecimal number or does not fit.
qint64 read64(const QString& Text)
{
    bool ok = false;
    const quint64 v = kStr::Bosluk_At(Text).toULongLong(&ok, 16);
    return ok ? static_cast<qint64>(v) : 0;
}

qint64 read32(const QString& Text)
{
    const qint64 v = read64(Text);
    // More than eight significant digits do not fit 32 bits: not a number there.
    return (v < 0 || v > 0xFFFFFFFFLL) ? 0 : v;
}

} // namespace

TKvnHexEdit::TKvnHexEdit(QWidget* Parent) : QLineEdit(Parent)
{
    connect(this, &QLineEdit::textChanged, this, &TKvnHexEdit::toCapitals);
}

void TKvnHexEdit::toCapitals()
{
    const QString upper = text().toUpper();
    if (upper == text())
        return;
    const int caret = cursorPosition();
    setText(upper);
    setCursorPosition(caret);
}

void TKvnHexEdit::keyPressEvent(QKeyEvent* E)
{
    QChar key = kEditText::TypedChar(E);
    if (key.isNull()) {
        // Caret and deletion keys produce no character and stay the edit's own.
        QLineEdit::keyPressEvent(E);
        return;
    }
    const QChar upper = key.toUpper();
    const bool hex = (upper >= u'0' && upper <= u'9') || (upper >= u'A' && upper <= u'F');
    if (!hex && key != QChar(8))
        key = QChar();
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.isNull()) {
        // A refused Escape still reaches the window, which closes a dialog with it.
        if (E->key() == Qt::Key_Escape)
            E->ignore();
        return;
    }
    if (key == QChar(8)) {
        QLineEdit::keyPressEvent(E);
        return;
    }
    QKeyEvent typed(E->type(), 0, E->modifiers() & ~Qt::ControlModifier, QString(key.toUpper()));
    QLineEdit::keyPressEvent(&typed);
}

quint8 TKvnHexEdit::AsByte() const
{
    return static_cast<quint8>(read32(text()));
}

qint8 TKvnHexEdit::AsShortInt() const
{
    return static_cast<qint8>(static_cast<quint8>(read32(text())));
}

quint16 TKvnHexEdit::AsWord() const
{
    return static_cast<quint16>(read32(text()));
}

qint32 TKvnHexEdit::AsInteger() const
{
    return static_cast<qint32>(static_cast<quint32>(read32(text())));
}

quint32 TKvnHexEdit::AsCardinal() const
{
    return static_cast<quint32>(static_cast<quint64>(AsInt64()));
}

qint64 TKvnHexEdit::AsInt64() const
{
    return read64(text());
}
