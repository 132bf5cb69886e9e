/*
 * Implements a date edit, its calendar button and the container that pairs them. TEditTarih keeps
 * the date in FStrDate, a fixed ten-character form with separators at indexes 2 and 5. It
 * overwrites that form one digit at a time and only mirrors it into the shown text. Text set by
 * code goes through showQuietly, so each path raises OnChange itself. Focus moves caused by window
 * activation or a popup are ignored, so the calendar can open and close without raising OnEnter or
 * OnExit.
 */
#include "controls/EditDate.h"

#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

const QString kCentury = QStringLiteral("2000");

QDate toQDate(const TDateTime& V)
{
    const TDateTime::Parts p = V.decode();
    return QDate(p.year, p.month, p.day);
}

TDateTime fromQDate(const QDate& D)
{
    return TDateTime::encode(D.year(), D.month(), D.day());
}

// Both focus handlers return early on these reasons, so switching windows or opening the calendar
// neither raises OnEnter or OnExit nor reformats the text.
bool ignoredFocusReason(const QFocusEvent* E)
{
    return E->reason() == Qt::ActiveWindowFocusReason || E->reason() == Qt::PopupFocusReason;
}

} // namespace

// ---- TEditTarih -------------------------------------------------------------------------

TEditTarih::TEditTarih(QWidget* Parent) : QLineEdit(Parent), FTime(TDateTime::now())
{
    FStrDate = emptyDate();
    connect(this, &QLineEdit::textChanged, this, &TEditTarih::textChangedByEdit);
}

QString TEditTarih::emptyDate() const
{
    // Ten characters: two day blanks, a separator at index 2, two month blanks, a separator at
    // index 5 and four year blanks; putDigit and the setters rely on these indexes.
    return QStringLiteral("  ") + FAyirac + QStringLiteral("  ") + FAyirac + QStringLiteral("    ");
}

void TEditTarih::showQuietly(const QString& T)
{
    // FQuiet makes textChangedByEdit swallow the textChanged that setText emits.
    FQuiet = true;
    setText(T);
    FQuiet = false;
}

void TEditTarih::textChangedByEdit()
{
    if (!FQuiet && OnChange)
        OnChange(this);
}

TDateTime TEditTarih::Date() const
{
    // Parsed from FStrDate, not from the shown text, so it still works while the text is empty
    // after Clear_Date.
    return kZaman::Sistem_Tarih_Kalibi(FStrDate, kCentury);
}

void TEditTarih::setDate(const TDateTime& V)
{
    // A zero date, or a formatted text not exactly ten characters long, clears the edit; that path
    // raises no OnChange.
    const QString shown = V.isZero() ? QString() : kZaman::Normal_Tarih_Kalibi(V);
    if (shown.size() != 10) {
        Clear_Date();
        return;
    }
    FStrDate = shown;
    FStrDate[2] = FAyirac;
    FStrDate[5] = FAyirac;
    showQuietly(FStrDate);
    if (OnChange)
        OnChange(this);
}

void TEditTarih::setDateTime(const TDateTime& V)
{
    setDate(V.dateOf());
    // Set after setDate, so an OnChange handler raised there still sees the previous Time.
    FTime = V.timeOf();
}

QString TEditTarih::Value() const
{
    const QString v = kStr::Bosluk_At(FStrDate);
    // With its blanks gone, the empty date leaves only the two separators, which reads as empty; a
    // partly typed '1 .  .    ' gives '1..'.
    return v == QString(2, FAyirac) ? QString() : v;
}

void TEditTarih::setValue(const QString& V)
{
    setDate(kZaman::Sistem_Tarih_Kalibi(V, kCentury));
}

void TEditTarih::setAyirac(QChar V)
{
    if (V == FAyirac)
        return;
    FAyirac = V;
    FStrDate[2] = V;
    FStrDate[5] = V;
    showQuietly(FStrDate);
}

void TEditTarih::Clear_Date()
{
    FStrDate = emptyDate();
    showQuietly(QString());
}

void TEditTarih::putDigit(QChar Digit)
{
    int p = (hasSelectedText() ? selectionStart() : cursorPosition()) + 1;
    // Positions 3 and 6 are separators, so a digit there goes to the next place: with the caret at
    // 2 it lands at position 4.
    if (p == 3 || p == 6)
        ++p;
    // Past the year there is no place left: the digit is not written anywhere.
    if (p > 10)
        return;
    FStrDate[p - 1] = Digit;
    showQuietly(FStrDate);
    // After position 2 or 5 the caret jumps past the separator, and after 10 it wraps to 0; with
    // the caret at 9, the digit lands at 10 and the caret goes to 0.
    setCursorPosition(p == 2 || p == 5 ? p + 1 : (p == 10 ? 0 : p));
    if (OnChange)
        OnChange(this);
}

void TEditTarih::keyPressEvent(QKeyEvent* E)
{
    int key = E->key();
    if (OnKeyDown)
        OnKeyDown(this, key, E->modifiers());
    if (key == Qt::Key_Delete) {
        FStrDate = emptyDate();
        showQuietly(FStrDate);
        setCursorPosition(0);
        if (OnChange)
            OnChange(this);
        return;
    }
    // Decided from the event's own key, not the handler's, so setting Key to 0 does not keep a
    // character key from OnKeyPress.
    const bool character = !E->text().isEmpty() || E->key() == Qt::Key_Backspace ||
                           E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
    if (!character) {
        // Caret keys stay the edit's own.
        if (key != 0)
            QLineEdit::keyPressEvent(E);
        return;
    }
    // Only digits are typed; every other character (Backspace and Enter as well)
    // reaches the window's handler as a null character and goes no further.
    const QChar typed = E->text().isEmpty() ? QChar() : E->text()[0];
    const bool digit = typed >= u'0' && typed <= u'9' && !(E->modifiers() & Qt::ControlModifier);
    QChar ch = digit ? typed : QChar();
    // A handler may turn the refused null character into a digit, which is then written.
    if (OnKeyPress)
        OnKeyPress(this, ch);
    if (ch >= u'0' && ch <= u'9')
        putDigit(ch);
}

void TEditTarih::keyReleaseEvent(QKeyEvent* E)
{
    int key = E->key();
    if (OnKeyUp)
        OnKeyUp(this, key, E->modifiers());
    QLineEdit::keyReleaseEvent(E);
}

void TEditTarih::focusInEvent(QFocusEvent* E)
{
    QLineEdit::focusInEvent(E);
    if (ignoredFocusReason(E))
        return;
    if (OnEnter)
        OnEnter(this);
    showQuietly(FStrDate);
    setCursorPosition(0);
}

void TEditTarih::focusOutEvent(QFocusEvent* E)
{
    QLineEdit::focusOutEvent(E);
    if (ignoredFocusReason(E))
        return;
    if (OnExit)
        OnExit(this);
    // After OnExit, an incomplete or impossible date is cleared and a valid one is rewritten in
    // full; both happen quietly, without OnChange.
    const TDateTime d = Date();
    if (d.isZero()) {
        Clear_Date();
        return;
    }
    FStrDate = kZaman::Normal_Tarih_Kalibi(d);
    FStrDate[2] = FAyirac;
    FStrDate[5] = FAyirac;
    showQuietly(FStrDate);
}

// ---- TEditDateTimePicker ----------------------------------------------------------------

TEditDateTimePicker::TEditDateTimePicker(QWidget* Parent)
    : QToolButton(Parent), FDate(TDateTime::now().dateOf())
{
    setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &TEditDateTimePicker::DropDown);
}

void TEditDateTimePicker::setDate(const TDateTime& V)
{
    FDate = V.dateOf();
    if (FCalendar)
        FCalendar->setSelectedDate(toQDate(FDate));
}

QCalendarWidget* TEditDateTimePicker::Calendar() const
{
    return FCalendar;
}

bool TEditDateTimePicker::DroppedDown() const
{
    return FPopup && FPopup->isVisible();
}

void TEditDateTimePicker::DropDown()
{
    if (!FPopup) {
        FPopup = new QWidget(this, Qt::Popup);
        auto* layout = new QVBoxLayout(FPopup);
        layout->setContentsMargins(0, 0, 0, 0);
        FCalendar = new QCalendarWidget(FPopup);
        FCalendar->setMinimumDate(QDate(1, 1, 1));
        layout->addWidget(FCalendar);
        // When both signals arrive for one date, the second call finds the date equal and the
        // popup hidden, so it raises nothing.
        connect(FCalendar, &QCalendarWidget::activated, this, &TEditDateTimePicker::picked);
        connect(FCalendar, &QCalendarWidget::clicked, this, &TEditDateTimePicker::picked);
    }
    FCalendar->setSelectedDate(toQDate(FDate));
    FPopup->adjustSize();
    // The popup sits below the button, right edges aligned: x is the button width minus the popup
    // width, in button coordinates.
    FPopup->move(mapToGlobal(QPoint(width() - FPopup->width(), height())));
    FPopup->show();
    FCalendar->setFocus(Qt::PopupFocusReason);
}

void TEditDateTimePicker::CloseUp()
{
    // A popup that Qt hides itself after a click outside never passes here, so OnCloseUp is not
    // raised then.
    if (!DroppedDown())
        return;
    FPopup->hide();
    if (OnCloseUp)
        OnCloseUp(this);
}

void TEditDateTimePicker::picked(const QDate& D)
{
    const TDateTime d = fromQDate(D);
    // Compared before FDate is overwritten, so OnChange comes only for a different date, and
    // always ahead of OnCloseUp.
    const bool changed = d != FDate;
    FDate = d;
    if (changed && OnChange)
        OnChange(this);
    CloseUp();
}

// ---- TEditDate --------------------------------------------------------------------------

TEditDate::TEditDate(QWidget* Parent)
    : QWidget(Parent), FEdit(new TEditTarih(this)), FDate(new TEditDateTimePicker(this))
{
    // Focus returns with Qt::PopupFocusReason, which the edit ignores, so closing the calendar
    // raises no OnEnter and leaves the caret alone.
    FDate->OnCloseUp = [this](QObject*) {
        // Once the popup has gone: while it closes, the focus is still its own.
        QMetaObject::invokeMethod(
            FEdit,
            [this] {
                FEdit->activateWindow();
                FEdit->setFocus(Qt::PopupFocusReason);
            },
            Qt::QueuedConnection);
    };
    FDate->OnChange = [this](QObject*) {
        // The edit's setDate raises the edit's OnChange and from it the container's; the
        // comparison spares an equal date.
        if (FDate->Date() != FEdit->Date())
            FEdit->setDate(FDate->Date());
    };
    FEdit->OnChange = [this](QObject*) {
        if (OnChange)
            OnChange(this);
        FEdit->deselect();
    };
    FEdit->OnKeyDown = ForwardEvent(OnKeyDown, this);
    FEdit->OnKeyUp = ForwardEvent(OnKeyUp, this);
    FEdit->OnKeyPress = ForwardEvent(OnKeyPress, this);
    FEdit->OnEnter = [this](QObject*) {
        const TDateTime d = FEdit->Date();
        // The calendar follows the edit's date on entry, or today while the edit is empty.
        FDate->setDate(d.isZero() ? TDateTime::now() : d);
        FEdit->deselect();
        if (OnEnter)
            OnEnter(this);
    };
    FEdit->OnExit = [this](QObject*) {
        // Opening the calendar keeps the focus inside the container.
        if (!holdsFocus() && OnExit)
            OnExit(this);
    };
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(FEdit);
    setAutoFillBackground(true);
    layoutChildren();
}

bool TEditDate::holdsFocus() const
{
    const QWidget* f = QApplication::focusWidget();
    // True while the popup is open or the focus is the container or any widget inside it.
    return FDate->DroppedDown() || (f && (f == this || isAncestorOf(f)));
}

void TEditDate::setDate(const TDateTime& V)
{
    if (kZaman::Tarih_Karsilastir(V, TDateTime()) != kZaman::tkEsit) {
        FEdit->setDate(V);
        FDate->setDate(V);
    } else {
        FEdit->Clear_Date();
        FDate->setDate(TDateTime::now());
    }
}

void TEditDate::setDateTime(const TDateTime& V)
{
    FEdit->setDateTime(V);
    FDate->setDate(V.isZero() ? TDateTime::now() : V);
}

QColor TEditDate::Color() const
{
    return FEdit->palette().color(QPalette::Base);
}

void TEditDate::setColor(const QColor& V)
{
    QPalette p = FEdit->palette();
    p.setColor(QPalette::Base, V);
    FEdit->setPalette(p);
}

void TEditDate::layoutChildren()
{
    // Take an advance of 77 with no margins: the edit is 90 wide, the button starts at 89
    // overlapping it by one pixel, and the control is 109 wide.
    const int editWidth = FEdit->fontMetrics().horizontalAdvance(QStringLiteral("000.00.0000")) +
                          5 + FEdit->textMargins().left() + FEdit->textMargins().right() + 8;
    const int height = FEdit->sizeHint().height();
    const int pickerWidth = 20;
    FEdit->setGeometry(0, 0, editWidth, height);
    FDate->setGeometry(editWidth - 1, 0, pickerWidth, height);
    FSize = QSize(editWidth - 1 + pickerWidth, height);
    setFixedSize(FSize);
    updateGeometry();
    if (OnSize)
        OnSize(this);
}

void TEditDate::changeEvent(QEvent* E)
{
    QWidget::changeEvent(E);
    if (E->type() == QEvent::FontChange) {
        FEdit->setFont(font());
        FDate->setFont(font());
        layoutChildren();
    }
}

void TEditDate::focusInEvent(QFocusEvent* E)
{
    QWidget::focusInEvent(E);
    FEdit->setFocus(E->reason());
}
