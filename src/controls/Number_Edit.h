#pragma once

#include "controls/Control_Events.h"

#include <QLineEdit>
#include <limits>

// The limits of a number edit. They stay strictly ordered: a maximum is taken only
// above the current minimum and a minimum only below the current maximum.
class TNumberEditValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(qint64 MinValue READ MinValue WRITE setMinValue)

public:
    static constexpr qint64 DefaultMaxValue = std::numeric_limits<qint64>::max();
    static constexpr qint64 DefaultMinValue = 0;

    explicit TNumberEditValue(QObject* Parent = nullptr) : QObject(Parent) {}

    qint64 MaxValue() const { return FMaxValue; }
    void setMaxValue(qint64 V);
    qint64 MinValue() const { return FMinValue; }
    void setMinValue(qint64 V);

    // Called after an accepted change of a limit.
    TNotifyEvent FChange;

private:
    qint64 FMaxValue = DefaultMaxValue;
    qint64 FMinValue = DefaultMinValue;
};

// A one-line edit for a signed 64-bit integer within limits. Only digits and a
// leading minus sign can be typed; a keystroke that takes the value out of range
// is undone with a beep, and leaving the edit pulls the value into the range.
class TNumberEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool ShowIsZero READ ShowIsZero WRITE setShowIsZero)
    Q_PROPERTY(qint64 Value READ Value WRITE setValue)
    Q_PROPERTY(TNumberEditValue* Value_Limit READ Value_Limit CONSTANT)

public:
    static constexpr bool DefaultShowIsZero = false;
    static constexpr qint64 DefaultValue = 0;

    explicit TNumberEdit(QWidget* Parent = nullptr);

    // While the operator types this is the value of the text as it stands, which
    // may lie outside the limits until the focus leaves.
    qint64 Value() const { return FValue; }
    void setValue(qint64 V);
    void Inc_Value(qint64 Increment_Value);

    // Whether 0 shows as "0" or as an empty text.
    bool ShowIsZero() const { return FShowIsZero; }
    void setShowIsZero(bool V) { FShowIsZero = V; }

    TNumberEditValue* Value_Limit() const { return FValue_Limit; }

    // Published events; OnKeyPress also sees keys the edit then drops.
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
    void textChangedByEdit();
    void limitsChanged();
    bool outOfRange(qint64 V) const;
    qint64 clamped(qint64 V) const;

    qint64 FValue = DefaultValue;
    TNumberEditValue* FValue_Limit;
    bool FShowIsZero = DefaultShowIsZero;
    bool FCtrlBasili = false;
    bool FInChange = false;
};
