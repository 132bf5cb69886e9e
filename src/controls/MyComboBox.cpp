#include "controls/MyComboBox.h"

TMyComboBox::TMyComboBox(QWidget* Parent) : QComboBox(Parent)
{
    // Only the operator's choices are reported; selections made by code are not.
    connect(this, &QComboBox::activated, this, &TMyComboBox::selectedByUser);
}

void TMyComboBox::Loaded()
{
    if (FLoaded)
        return;
    FLoaded = true;
    if (parentWidget())
        FPriorItemIndex = currentIndex();
}

void TMyComboBox::showEvent(QShowEvent* Event)
{
    // The window has filled the list and chosen its item by the time it is seen.
    Loaded();
    QComboBox::showEvent(Event);
}

int TMyComboBox::SetValue(const QString& Value)
{
    const int i = findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        setCurrentIndex(i);
    return i;
}

void TMyComboBox::selectedByUser(int Index)
{
    if (OnSelect)
        OnSelect(this);
    if (OnSelected)
        OnSelected(this, FPriorItemIndex);
    FPriorItemIndex = Index;
}
