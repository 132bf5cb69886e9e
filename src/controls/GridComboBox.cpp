/*
 * Connects the grid's two combo editors to their owner. TGridComboBox passes the base box's
 * selection on to its own OnSelect and swallows wheel events. TGridComboBoxEx picks an item by
 * exact, case-sensitive text.
 */
#include "controls/GridComboBox.h"

#include <QWheelEvent>

TGridComboBox::TGridComboBox(QWidget* AParent) : TMyComboBox(AParent)
{
    TMyComboBox::OnSelect = [this](QObject* Sender) {
        if (OnSelect)
            OnSelect(Sender);
    };
}

void TGridComboBox::wheelEvent(QWheelEvent* AEvent)
{
    AEvent->accept();
}

TGridComboBoxEx::TGridComboBoxEx(QWidget* AParent) : QComboBox(AParent) {}

int TGridComboBoxEx::SetValue(const QString& AValue)
{
    const int I = findText(AValue, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (I >= 0)
        setCurrentIndex(I);
    return I;
}
