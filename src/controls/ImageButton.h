#pragma once

#include "controls/Control_Events.h"

#include <QLabel>

// A picture used as a push button: it sinks while pressed and, with
// LivePress, rises under the mouse.
class TImageButton : public QLabel
{
    Q_OBJECT
public:
    explicit TImageButton(QWidget* AParent = nullptr);

    // The button handles the pointer from construction on; this is kept for
    // windows written against the loading step and does nothing.
    void Loaded() {}

    bool LivePress() const { return FLivePress; }
    void SetLivePress(bool Value) { FLivePress = Value; }
    int PressSize() const { return FPressSize; }
    void SetPressSize(int Value) { FPressSize = Value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    void SetPicture(const QPixmap& Picture);

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void MoveDown() { move(pos() + QPoint(FPressSize, FPressSize)); }
    void MoveUp() { move(pos() - QPoint(FPressSize, FPressSize)); }

    bool FLivePress = false;
    int FPressSize = 1;
    bool FAutoSize = true;
    bool FOccurredOnClick = false;
    bool FOccurredOnLeave = false;
};
