#pragma once

#include "controls/Control_Events.h"

#include <QCheckBox>

// A check box whose OnChange reports only the operator's own actions on it (a key
// or a mouse button released on it), never a change of the state made by code, so
// that filling a page from stored settings raises no change.
class TKCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TKCheckBox(QWidget* Parent = nullptr) : QCheckBox(Parent) {}
    explicit TKCheckBox(const QString& Text, QWidget* Parent = nullptr) : QCheckBox(Text, Parent) {}

    // Raised after every key released on the focused box (also one that does not
    // toggle it) and every mouse button released on it; read isChecked() there.
    TNotifyEvent OnChange;
    TMouseEvent OnMouseUp;
    TKeyEvent OnKeyUp;

protected:
    void keyReleaseEvent(QKeyEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;
};
