#pragma once

#include <QComboBox>

// The grid's combo-box editor. The wheel never changes its item, so scrolling the grid
// over an open editor cannot change a cell by accident.
class TGridComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TGridComboBox(QWidget* AParent = nullptr);
    // Selects the first item whose text equals AValue; returns its index or -1.
    int SetValue(const QString& AValue);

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
