#pragma once

#include "controls/Control_Events.h"
#include "utility/DateTime.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QCalendarWidget;

// A one-line date edit that always shows day, month and four-digit year in place
// ("  .  .    " when empty) and lets the operator overwrite the digits; nothing is
// checked while typing, and a date the calendar does not have is cleared when the
// focus leaves.
class TEditTarih : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE setValue)
    Q_PROPERTY(QChar Ayirac READ Ayirac WRITE setAyirac)

public:
    static constexpr char16_t DefaultAyirac = u'.';

    explicit TEditTarih(QWidget* Parent = nullptr);

    // The date as shown; 0 when it is incomplete or impossible. A year of fewer
    // than four digits takes its missing leading digits from 2000.
    TDateTime Date() const;
    void setDate(const TDateTime& V);
    // A time of day carried along with the date.
    TDateTime Time() const { return FTime; }
    void setTime(const TDateTime& V) { FTime = V; }
    // The date part goes to the date, the time of day to Time.
    void setDateTime(const TDateTime& V);

    // The shown date without blanks; empty for the empty date.
    QString Value() const;
    void setValue(const QString& V);

    QChar Ayirac() const { return FAyirac; }
    void setAyirac(QChar V);

    // The empty date; the text stays empty until the focus comes back.
    void Clear_Date();
    QString StrDate() const { return FStrDate; }

    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    void keyPressEvent(QKeyEvent* E) override;
    void keyReleaseEvent(QKeyEvent* E) override;
    void focusInEvent(QFocusEvent* E) override;
    void focusOutEvent(QFocusEvent* E) override;

private:
    QString emptyDate() const;
    void showQuietly(const QString& T);
    void putDigit(QChar Digit);
    void textChangedByEdit();

    QString FStrDate;
    QChar FAyirac = DefaultAyirac;
    TDateTime FTime;
    bool FQuiet = false;
};

// The drop-down button of a date edit: a narrow button whose calendar popup picks
// a date.
class TEditDateTimePicker : public QToolButton
{
    Q_OBJECT

public:
    explicit TEditDateTimePicker(QWidget* Parent = nullptr);

    TDateTime Date() const { return FDate; }
    // Sets the date without raising OnChange.
    void setDate(const TDateTime& V);

    // The popup calendar, created at the first drop-down.
    QCalendarWidget* Calendar() const;
    bool DroppedDown() const;
    void DropDown();
    void CloseUp();

    // OnChange when the operator picked another date, then OnCloseUp.
    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    // Kept for the window definitions; the calendar has no empty date to refuse.
    TNotifyEvent OnError;

private:
    void picked(const QDate& D);

    TDateTime FDate;
    QWidget* FPopup = nullptr;
    QCalendarWidget* FCalendar = nullptr;
};

// A date edit and its calendar button side by side, kept on the same date. The
// container's events carry the container as sender.
class TEditDate : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE setValue)
    Q_PROPERTY(QChar Ayirac READ Ayirac WRITE setAyirac)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    explicit TEditDate(QWidget* Parent = nullptr);

    TDateTime Date() const { return FEdit->Date(); }
    // 0 empties the edit and puts today into the calendar.
    void setDate(const TDateTime& V);
    TDateTime Time() const { return FEdit->Time(); }
    void setTime(const TDateTime& V) { FEdit->setTime(V); }
    void setDateTime(const TDateTime& V);
    QString Value() const { return FEdit->Value(); }
    void setValue(const QString& V) { FEdit->setValue(V); }
    QChar Ayirac() const { return FEdit->Ayirac(); }
    void setAyirac(QChar V) { FEdit->setAyirac(V); }
    QColor Color() const;
    void setColor(const QColor& V);

    TEditTarih* Edit() const { return FEdit; }
    TEditDateTimePicker* Picker() const { return FDate; }

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnSize;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The size the edit and its button take side by side; the control keeps it.
    QSize sizeHint() const override { return FSize; }
    QSize minimumSizeHint() const override { return FSize; }

protected:
    void changeEvent(QEvent* E) override;
    void focusInEvent(QFocusEvent* E) override;

private:
    void layoutChildren();
    bool holdsFocus() const;

    QSize FSize;

    TEditTarih* FEdit;
    TEditDateTimePicker* FDate;
};
