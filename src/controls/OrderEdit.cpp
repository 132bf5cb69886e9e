/*
 * Formats a line edit's input by the format held in FEditType. Numeric formats are normalised
 * through kEditFormat and padded with leading blanks to read right-aligned, with the caret kept at
 * the end. Date and time formats are typed over a mask, with FPoz holding the 1-based write
 * position and fieldCheck checking each field. Keys pass through keyDown, then ProcessKeyPress,
 * whose format handlers rewrite the text themselves and refuse the key. FChangeAttached keeps the
 * edit's own quiet rewrites out of textChangedByEdit.
 */
#include "controls/OrderEdit.h"

#include "controls/Control_Beep.h"
#include "controls/Edit_Text.h"
#include "utility/kMath.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

bool isDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// Keeps a number within its digit limit by dropping its first (oldest) digit; a
// sign stays in front.
void limitDigits(QString& T, qsizetype Digits, int Limit)
{
    // A Limit of 0 or less means there is no limit. Each call drops one digit: with Limit 3,
    // "1234" becomes "234".
    if (Limit <= 0 || Digits <= Limit)
        return;
    for (qsizetype i = 0; i < T.size(); ++i)
        if (isDigit(T[i])) {
            T.remove(i, 1);
            return;
        }
}

} // namespace

// Emits Changed once, so the edit recomputes its size hint.
void TOrderEditType::Assign(const TOrderEditType& Source)
{
    FLengthInput = Source.FLengthInput;
    FInputFormat = Source.FInputFormat;
    FFractionSize = Source.FFractionSize;
    FMinValue = Source.FMinValue;
    FMaxValue = Source.FMaxValue;
    emit Changed();
}

TOrderEdit::TOrderEdit(QWidget* Parent) : QLineEdit(Parent), FEditType(new TOrderEditType(this))
{
    connect(this, &QLineEdit::textChanged, this, &TOrderEdit::textChangedByEdit);
    // A new format may bring another mask width, so layouts must ask for the size hint again.
    connect(FEditType, &TOrderEditType::Changed, this, [this] { updateGeometry(); });
    // Normalises the initial text, but only if the default format is numeric.
    KontrolEt();
}

// Width that shows the whole mask; 0 when there is no mask, which leaves the base width in place.
int TOrderEdit::maskWidth() const
{
    const QString mask = kEditFormat::Mask(InputFormat());
    if (mask.isEmpty())
        return 0;
    ensurePolished();
    // A digit in every blank: digits are the widest characters the mask takes.
    QString sample = mask;
    sample.replace(QLatin1Char(' '), QLatin1Char('0'));
    const QFontMetrics fm(font());
    const QMargins tm = textMargins();
    const QMargins cm = contentsMargins();
    // The line edit keeps two pixels free on either side of its text; one more for the caret.
    const int inner =
        fm.horizontalAdvance(sample) + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
    // The style adds its frame and padding around the content size.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return style()
        ->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fm.height()), this)
        .width();
}

QSize TOrderEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    if (const int w = maskWidth(); w > 0)
        s.setWidth(w);
    return s;
}

QSize TOrderEdit::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    if (const int w = maskWidth(); w > 0)
        s.setWidth(qMax(s.width(), w));
    return s;
}

QChar TOrderEdit::NumberFraction()
{
    return kEditFormat::DecimalSeparator();
}

QChar TOrderEdit::NumberStep()
{
    return kEditFormat::DigitGroupSeparator();
}

bool TOrderEdit::IsDateTime() const
{
    return kEditFormat::IsDateTime(InputFormat());
}

// ACursorPos is 1-based. A date position past the mask moves to the mask's end, one on a separator
// moves one step left, and false is returned.
bool TOrderEdit::IsValidCursorPos(int& ACursorPos) const
{
    if (!IsDateTime())
        return true;
    const int length = static_cast<int>(kEditFormat::Mask(InputFormat()).size());
    if (ACursorPos <= length && !kEditFormat::IsSeparatorPos(InputFormat(), ACursorPos))
        return true;
    ACursorPos = ACursorPos <= length ? ACursorPos - 1 : length;
    return false;
}

TDateTime TOrderEdit::ConvertToDateTime(const QString& Value) const
{
    QString t = kStr::Trim(Value);
    if (t.isEmpty())
        t = text();
    return kZaman::ConvertToDateTime(t, QStringLiteral("."));
}

// FPoz counts from 1 and the caret from 0, so they stay one apart.
void TOrderEdit::ClearPos()
{
    FPoz = 1;
    setCursorPosition(0);
}

void TOrderEdit::caretToEnd()
{
    setCursorPosition(static_cast<int>(text().size()));
}

void TOrderEdit::setTextQuietly(const QString& T)
{
    // The previous flag is restored rather than set, so a call made while it is off leaves it off.
    const bool attached = FChangeAttached;
    FChangeAttached = false;
    setText(T);
    FChangeAttached = attached;
}

QString TOrderEdit::rightAligned(const QString& T) const
{
    // Blanks in front fill the visible width, so the number reads right-aligned
    // and callers see the same text the operator sees.
    const QFontMetrics fm(font());
    const int w = width() - (hasFrame() ? 6 : 0);
    const int blank = fm.horizontalAdvance(u' ');
    // A blank of zero width would make the loop below run forever.
    if (blank <= 0)
        return T;
    QString t = T;
    // With w 100, a text of 40 and a blank of 4: 15 blanks give 100, the loop adds a 16th (104),
    // and the last loop removes it again. A text wider than w gets no blanks.
    const int room = w - fm.horizontalAdvance(t);
    if (room >= 0)
        t.prepend(QString(room / blank, u' '));
    while (fm.horizontalAdvance(t) <= w)
        t.prepend(u' ');
    while (fm.horizontalAdvance(t) > w && t.startsWith(u' '))
        t.remove(0, 1);
    return t;
}

void TOrderEdit::KontrolEt()
{
    const TEditFormat f = InputFormat();
    if (!kEditFormat::IsNumber(f))
        return;
    const QString t = kEditFormat::NormaliseNumber(f, text(), FEditType->FractionSize(),
                                                   NumberFraction(), NumberStep());
    // Set quietly, so textChanged does not run this again.
    setTextQuietly(rightAligned(t));
    caretToEnd();
}

void TOrderEdit::textChangedByEdit()
{
    if (!FChangeAttached)
        return;
    FChangeAttached = false;
    KontrolEt();
    FChangeAttached = true;
    // OnChange follows every accepted change, including the setText calls made by the key
    // handlers.
    if (OnChange)
        OnChange(this);
}

bool TOrderEdit::digitOutOfRange(QChar Digit) const
{
    // With limits 100 to 500, "50" plus "1" gives 501 and is refused; "6" plus "0" gives 60, which
    // is shorter than 100, and passes.
    const qint64 v = kMath::Str_Int(text() + Digit, 0);
    if (v > FEditType->MaxValue())
        return true;
    // A value below the minimum that is still shorter than it may grow into the
    // range with the next digits, so only a value that cannot is refused.
    return v < FEditType->MinValue() &&
           QString::number(v).size() > QString::number(FEditType->MinValue()).size();
}

void TOrderEdit::keyPressEvent(QKeyEvent* E)
{
    int key = E->key();
    // Both checks run before either result decides, so each handler sees the key.
    const bool keyPasses = keyDown(key, E->modifiers());
    QChar ch = kEditText::TypedChar(E);
    bool charPasses = true;
    QChar typed = ch;
    if (!ch.isNull())
        charPasses = ProcessKeyPress(typed);
    if (!keyPasses || !charPasses) {
        // A refused Escape still reaches the window, which closes a dialog with it.
        if (E->key() == Qt::Key_Escape)
            E->ignore();
        return;
    }
    if (!ch.isNull() && typed != ch) {
        // A handler replaced the key: the edit receives the replacement.
        QKeyEvent replaced(E->type(), 0, E->modifiers() & ~Qt::ControlModifier, QString(typed));
        QLineEdit::keyPressEvent(&replaced);
        return;
    }
    QLineEdit::keyPressEvent(E);
}

bool TOrderEdit::keyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    const TEditFormat f = InputFormat();
    if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
        if (kEditFormat::IsNumber(f))
            caretToEnd();
        return false;
    }
    if (Key == Qt::Key_Delete && f != efNone) {
        // Delete empties the value through the key-press rules, so the window's
        // key-press handler sees it too.
        QChar k(KeyClear);
        ProcessKeyPress(k);
        return false;
    }
    if (kEditFormat::IsNumber(f)) {
        switch (Key) {
        // The caret is pinned to the end, so the number changes only there.
        case Qt::Key_Home:
        case Qt::Key_Left:
            caretToEnd();
            return false;
        case Qt::Key_Backspace: {
            // A read-only edit keeps its text: the key is only swallowed.
            if (isReadOnly())
                return false;
            // Drops the last character of the trimmed text; a currency text is grouped again
            // afterwards.
            QString t = kStr::Trim(text());
            t.chop(1);
            if (f == efCurrency)
                t = kEditFormat::DigitGroups(t, NumberFraction(), NumberStep());
            setText(rightAligned(t));
            caretToEnd();
            return false;
        }
        default:
            return true;
        }
    }
    if (kEditFormat::IsDateTime(f)) {
        switch (Key) {
        case Qt::Key_Home:
            // Home and Right reach the base edit only while FTimeDrm is set, which
            // dateTimeKeyPress does only during its own write.
            return FTimeDrm;
        case Qt::Key_Left:
            stepLeft();
            return false;
        case Qt::Key_End:
        case Qt::Key_Backspace:
            return false;
        case Qt::Key_Right:
            if (FTimeDrm)
                return true;
            if (!isReadOnly()) {
                // Right rewrites the current character with itself, moving FPoz past it as typing
                // would.
                QChar k(KeyKeep);
                dateTimeKeyPress(k);
            }
            return false;
        default:
            return true;
        }
    }
    return true;
}

void TOrderEdit::stepLeft()
{
    const TEditFormat f = InputFormat();
    // Moves one position back, never below 1, skipping separator positions.
    int p = qMax(1, FPoz - 1);
    while (p > 1 && kEditFormat::IsSeparatorPos(f, p))
        --p;
    FPoz = p;
    setCursorPosition(p - 1);
}

bool TOrderEdit::ProcessKeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
    if (Key.isNull())
        return false;
    // Enter moves the focus to the next control instead of reaching the edit.
    if (Key == QChar(13)) {
        focusNextChild();
        return false;
    }
    // Digits are range-checked in every format, before the format is looked at.
    if (isDigit(Key) && digitOutOfRange(Key)) {
        kControlBeep::Beep();
        return false;
    }
    const TEditFormat f = InputFormat();
    if (f == efNone || isReadOnly())
        return true;
    if (f == efNumber)
        return integerKeyPress(Key);
    if (f == efRealNumber || f == efCurrency)
        return realKeyPress(Key);
    dateTimeKeyPress(Key);
    return false;
}

bool TOrderEdit::integerKeyPress(QChar Key)
{
    if (Key == QChar(KeyClear)) {
        setText(rightAligned(QString()));
        caretToEnd();
        return false;
    }
    if (!isDigit(Key) && Key != u'+' && Key != u'-')
        return false;
    // Signs are appended too; kEditFormat::IntegerPart decides what the text becomes.
    QString t = kStr::Trim(text()) + Key;
    // The digit count is the size of what kMath::Rakamlari_Al returns for the whole text.
    limitDigits(t, kMath::Rakamlari_Al(t).size(), FEditType->LengthInput());
    setText(rightAligned(kEditFormat::IntegerPart(t, NumberFraction(), NumberStep())));
    caretToEnd();
    return false;
}

bool TOrderEdit::realKeyPress(QChar Key)
{
    const TEditFormat f = InputFormat();
    const QChar dec = NumberFraction();
    if (Key == QChar(KeyClear)) {
        setText(rightAligned(QString()));
        caretToEnd();
        return false;
    }
    const bool sign = Key == u'+' || Key == u'-';
    if (!(isDigit(Key) || sign || Key == dec) || (sign && f == efCurrency))
        return false;
    QString t = kStr::Trim(text()) + Key;
    const qsizetype at = t.indexOf(dec);
    // Only digits before the first decimal separator count toward LengthInput, so fraction digits
    // never push out a leading digit.
    limitDigits(t, kMath::Rakamlari_Al(at < 0 ? t : t.left(at)).size(), FEditType->LengthInput());
    setText(rightAligned(
        kEditFormat::NormaliseNumber(f, t, FEditType->FractionSize(), dec, NumberStep())));
    caretToEnd();
    return false;
}

void TOrderEdit::dateTimeKeyPress(QChar& Key)
{
    const TEditFormat f = InputFormat();
    const QString mask = kEditFormat::Mask(f);
    // FILKKey, or a position below 1, restarts the write at the first position.
    if (FPoz < 1 || FILKKey) {
        FPoz = 1;
        FILKKey = false;
    }
    // A text that no longer fits the mask is cleared, then replaced by the bare mask below.
    if (!kEditFormat::MaskIntact(f, text()))
        setText(QString());
    if (Key == QChar(KeyClear)) {
        setText(QString());
        Key = QChar();
    }
    if (kStr::Trim(text()).isEmpty()) {
        setText(mask);
        ClearPos();
    }
    if (!isDigit(Key) && Key != QChar(KeyKeep))
        return;
    // The two-value formats have no field rules, so the position can run past
    // the last digit: it starts again instead of writing beyond the mask.
    if (FPoz > mask.size())
        FPoz = 1;
    FTimeDrm = true;
    FTime = text();
    // Key is a reference, so the caller sees the character that KeyKeep stood for.
    if (Key == QChar(KeyKeep))
        Key = FTime[FPoz - 1];
    FTime[FPoz - 1] = Key;
    ++FPoz;
    fieldCheck();
    setText(FTime);
    setCursorPosition(FPoz - 1);
    FTimeDrm = false;
}

void TOrderEdit::fieldCheck()
{
    // Without a step for the new position, FPoz stays where the write left it.
    const kEditFormat::TFieldStep* s =
        kEditFormat::StepAt(InputFormat(), FPoz, static_cast<int>(FTime.size()));
    if (!s)
        return;
    if (!s->Checked) {
        FPoz = s->Next;
        return;
    }
    const int v = kEditFormat::FieldValue(FTime, s->Start, 2);
    if (v >= s->Min && v <= s->Max) {
        FPoz = s->Next;
        return;
    }
    // A value out of range is never carried into the next field: the field is
    // blanked and the caret goes back to its first digit.
    FTime.replace(s->Start - 1, 2, QStringLiteral("  "));
    FPoz = s->Start;
}

void TOrderEdit::focusInEvent(QFocusEvent* E)
{
    QLineEdit::focusInEvent(E);
    // Returning to the window or closing a popup is not entering the edit.
    if (E->reason() == Qt::ActiveWindowFocusReason || E->reason() == Qt::PopupFocusReason)
        return;
    const TEditFormat f = InputFormat();
    // The flag is held off so that the normalising here raises no OnChange.
    const bool attached = FChangeAttached;
    FChangeAttached = false;
    if (kEditFormat::IsNumber(f))
        KontrolEt();
    if (kEditFormat::IsDateTime(f)) {
        if (text().size() != kEditFormat::Mask(f).size())
            setText(kEditFormat::Mask(f));
        ClearPos();
    }
    FChangeAttached = attached;
    if (OnEnter)
        OnEnter(this);
    if (kEditFormat::IsDateTime(InputFormat()))
        ClearPos();
    else if (kEditFormat::IsNumber(InputFormat())) {
        setTextQuietly(rightAligned(text()));
        caretToEnd();
    } else
        deselect();
}

void TOrderEdit::focusOutEvent(QFocusEvent* E)
{
    if (E->reason() == Qt::ActiveWindowFocusReason || E->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(E);
        return;
    }
    // The exit form is set quietly, so leaving the edit raises OnExit but not OnChange.
    const QString normal = kEditFormat::NormaliseOnExit(InputFormat(), text());
    if (normal != text())
        setTextQuietly(normal);
    QLineEdit::focusOutEvent(E);
    if (OnExit)
        OnExit(this);
}

void TOrderEdit::mousePressEvent(QMouseEvent* E)
{
    QLineEdit::mousePressEvent(E);
    if (IsDateTime()) {
        // FPoz follows the click; a click on a separator or past the mask sends it back to the
        // first position.
        FPoz = cursorPosition() + 1;
        if (!IsValidCursorPos(FPoz))
            ClearPos();
    }
    if (OnMouseDown)
        OnMouseDown(this, E->button(), E->modifiers(), E->position().toPoint());
}

void TOrderEdit::mouseReleaseEvent(QMouseEvent* E)
{
    QLineEdit::mouseReleaseEvent(E);
    // A click or drag may have moved the caret into the number; it returns to the end, and the
    // padding is worked out again for the current width.
    if (kEditFormat::IsNumber(InputFormat())) {
        setTextQuietly(rightAligned(text()));
        caretToEnd();
    }
    if (OnMouseUp)
        OnMouseUp(this, E->button(), E->modifiers(), E->position().toPoint());
}
