#pragma once

#include "controls/MyComboBox.h"

#include <QComboBox>

// The grid's combo-box editor. The wheel never changes its item, so scrolling the grid
// over an open editor cannot change a cell by accident.
class TGridComboBox : public TMyComboBox
{
    Q_OBJECT

public:
    explicit TGridComboBox(QWidget* AParent = nullptr);

    // The operator's selection; the grid raises its OnGridComboSelect from here.
    TNotifyEvent OnSelect;

protected:
    void wheelEvent(QWheelEvent* AEvent) override;
};

// The grid's editor for columns of the extended combo type.
class TGridComboBoxEx : public QComboBox
{
    Q_OBJECT

public:
    explicit TGridComboBoxEx(QWidget* AParent = nullptr);
    // The index of the first item whose text equals AValue, which becomes the current
    // item; -1 (and the selection unchanged) when there is none.
    int SetValue(const QString& AValue);
};
