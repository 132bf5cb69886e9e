#pragma once

#include "controls/Control_Events.h"

#include <QComboBox>
#include <functional>

// A drop-down list that reports each selection the operator makes together with
// the item that was selected before it, and selects an item by its text.
class TMyComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString TextValue READ TextValue WRITE setTextValue)

public:
    using TMyComboBoxEventSelected = std::function<void(QObject* Sender, int PriorItemIndex)>;

    explicit TMyComboBox(QWidget* Parent = nullptr);

    // The item current when the list is first shown (or when this is called first,
    // whichever comes first) is the one the next selection reports as prior. The
    // first show runs it by itself; a later call does nothing.
    void Loaded();

    // Selects the item whose text is exactly Value and returns its index; -1 when
    // there is none (the selection stays as it was).
    int SetValue(const QString& Value);
    QString TextValue() const { return currentText(); }
    void setTextValue(const QString& V) { SetValue(V); }

    int PriorItemIndex() const { return FPriorItemIndex; }

    // Raised for a selection by the operator only, OnSelect first.
    TNotifyEvent OnSelect;
    TMyComboBoxEventSelected OnSelected;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void selectedByUser(int Index);

    int FPriorItemIndex = -1;
    bool FLoaded = false;
};
