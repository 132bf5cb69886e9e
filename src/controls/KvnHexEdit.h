#pragma once

#include "controls/Control_Events.h"

#include <QLineEdit>

// A one-line edit for a hexadecimal number: only hexadecimal digits can be typed,
// they show in capitals, and the text reads as a number of several widths.
class TKvnHexEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TKvnHexEdit(QWidget* Parent = nullptr);

    // Each reads the text as a hexadecimal number, 0 when it is none. The four
    // narrow forms read it as 32 bits and keep their low bits; the two wide ones
    // read 64 bits.
    quint8 AsByte() const;
    qint8 AsShortInt() const;
    quint16 AsWord() const;
    qint32 AsInteger() const;
    quint32 AsCardinal() const;
    qint64 AsInt64() const;

    // Called for every typed character after the filter, with a refused one as a
    // null character.
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* E) override;

private:
    void toCapitals();
};
