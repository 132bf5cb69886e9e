#pragma once

#include "controls/Control_Events.h"
#include "controls/EditFormat.h"
#include "utility/DateTime.h"

#include <QLineEdit>
#include <limits>

// The number and format settings of a masked edit; window definitions set them.
class TOrderEditType : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int LengthInput READ LengthInput WRITE setLengthInput)
    Q_PROPERTY(OrderEditFormat::TEditFormat InputFormat READ InputFormat WRITE setInputFormat)
    Q_PROPERTY(int FractionSize READ FractionSize WRITE setFractionSize)
    Q_PROPERTY(qint64 MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(qint64 MaxValue READ MaxValue WRITE setMaxValue)

public:
    static constexpr int DefaultLengthInput = 0;
    static constexpr TEditFormat DefaultInputFormat = efNone;
    static constexpr int DefaultFractionSize = 0;
    static constexpr qint64 DefaultMinValue = 0;
    static constexpr qint64 DefaultMaxValue = std::numeric_limits<qint64>::max();

    explicit TOrderEditType(QObject* Parent = nullptr) : QObject(Parent) {}

    // Largest count of integer digits of a number (0: no limit).
    int LengthInput() const { return FLengthInput; }
    void setLengthInput(int V) { set(FLengthInput, V); }
    TEditFormat InputFormat() const { return FInputFormat; }
    void setInputFormat(TEditFormat V) { set(FInputFormat, V); }
    // Digits allowed after the decimal separator.
    int FractionSize() const { return FFractionSize; }
    void setFractionSize(int V) { set(FFractionSize, V); }
    // The range a typed digit must keep the value in.
    qint64 MinValue() const { return FMinValue; }
    void setMinValue(qint64 V) { set(FMinValue, V); }
    qint64 MaxValue() const { return FMaxValue; }
    void setMaxValue(qint64 V) { set(FMaxValue, V); }

    void Assign(const TOrderEditType& Source);

signals:
    // A setting took another value: the edit's size hint may follow the format.
    void Changed();

private:
    template <class T> void set(T& Field, T V)
    {
        if (Field == V)
            return;
        Field = V;
        emit Changed();
    }

    int FLengthInput = DefaultLengthInput;
    TEditFormat FInputFormat = DefaultInputFormat;
    int FFractionSize = DefaultFractionSize;
    qint64 FMinValue = DefaultMinValue;
    qint64 FMaxValue = DefaultMaxValue;
};

// A one-line edit that enforces one input format: free text, numbers, or a date
// or time mask whose digits the operator overwrites in place. Every completed
// field is checked while typing; the whole value is padded and checked when the
// focus leaves.
class TOrderEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(TOrderEditType* EditType READ EditType CONSTANT)

public:
    // Internal key codes: the Right key keeps the character under the caret, the
    // Delete key empties the value. The published OnKeyPress sees the latter.
    static constexpr char16_t KeyKeep = 20;
    static constexpr char16_t KeyClear = 255;

    explicit TOrderEdit(QWidget* Parent = nullptr);

    TOrderEditType* EditType() const { return FEditType; }
    TEditFormat InputFormat() const { return FEditType->InputFormat(); }

    // Number formats: normalises and right-aligns the text, caret to the end.
    void KontrolEt();
    // Next digit goes to the first position; caret to the start.
    void ClearPos();
    bool IsDateTime() const;
    // For masked formats: true when ACursorPos (1-based) is a digit position;
    // otherwise moves it back onto the mask and returns false.
    bool IsValidCursorPos(int& ACursorPos) const;

    // When set, the next date/time key starts again at the first position.
    void setILKKey(bool V) { FILKKey = V; }
    int Poz() const { return FPoz; }

    // The trimmed Value, or the edit's text when that is empty, read as a date-time
    // with "." between the date's parts.
    TDateTime ConvertToDateTime(const QString& Value) const;

    static QChar NumberFraction();
    static QChar NumberStep();

    // A masked format asks for room for its whole mask, digits in every field and the caret
    // after them; the other formats keep the line edit's own hints.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Published events, raised by the control's own handlers in this order:
    // key down and key press before the format's rules, change after the
    // normalisation, exit after the exit normaliser.
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnExit;
    TNotifyEvent OnEnter;
    TNotifyEvent OnChange;
    TMouseEvent OnMouseUp;
    TMouseEvent OnMouseDown;

protected:
    void keyPressEvent(QKeyEvent* E) override;
    void focusInEvent(QFocusEvent* E) override;
    void focusOutEvent(QFocusEvent* E) override;
    void mousePressEvent(QMouseEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;

    // Runs the key-press rules on Key; true when the key should reach the edit.
    bool ProcessKeyPress(QChar& Key);

private:
    bool keyDown(int& Key, Qt::KeyboardModifiers Shift);
    bool integerKeyPress(QChar Key);
    bool realKeyPress(QChar Key);
    void dateTimeKeyPress(QChar& Key);
    void fieldCheck();
    void stepLeft();
    void textChangedByEdit();
    void setTextQuietly(const QString& T);
    void caretToEnd();
    QString rightAligned(const QString& T) const;
    bool digitOutOfRange(QChar Digit) const;
    int maskWidth() const;

    TOrderEditType* FEditType;
    bool FILKKey = false;
    QString FTime;
    bool FTimeDrm = false;
    int FPoz = 1;
    bool FChangeAttached = true;
};
