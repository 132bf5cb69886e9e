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

    // Binds the button's own pointer handling; a window calls it once its
    // controls are set up. Until then the picture is a plain picture.
    void Loaded();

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
    bool FLoaded = false;
    bool FOccurredOnClick = false;
    bool FOccurredOnLeave = false;
};
