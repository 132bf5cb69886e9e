/*
 * Raises OnKeyUp or OnMouseUp, then OnChange, only after the base check box has handled the
 * release, so isChecked() already holds the new state. Auto-repeated key releases raise nothing.
 */
#include "controls/KCheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

void TKCheckBox::keyReleaseEvent(QKeyEvent* E)
{
    QCheckBox::keyReleaseEvent(E);
    if (E->isAutoRepeat())
        return;
    int key = E->key();
    if (OnKeyUp)
        OnKeyUp(this, key, E->modifiers());
    if (OnChange)
        OnChange(this);
}

void TKCheckBox::mouseReleaseEvent(QMouseEvent* E)
{
    QCheckBox::mouseReleaseEvent(E);
    if (OnMouseUp)
        OnMouseUp(this, E->button(), E->modifiers(), E->position().toPoint());
    if (OnChange)
        OnChange(this);
}
