#include "controls/ImageButton.h"

#include <QMouseEvent>

TImageButton::TImageButton(QWidget* AParent) : QLabel(AParent) {}

void TImageButton::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value && !pixmap().isNull())
        resize(pixmap().size());
}

void TImageButton::SetPicture(const QPixmap& Picture)
{
    setPixmap(Picture);
    if (FAutoSize)
        resize(Picture.size());
}

void TImageButton::mousePressEvent(QMouseEvent* Event)
{
    MoveDown();
    if (OnMouseDown)
        OnMouseDown(this, Event->button(), Event->modifiers(), Event->position().toPoint());
}

void TImageButton::mouseReleaseEvent(QMouseEvent* Event)
{
    // The picture sits where the press put it; find out before moving it back
    // whether the pointer was let go over it.
    const bool Inside = rect().contains(Event->position().toPoint());
    MoveUp();
    if (OnMouseUp)
        OnMouseUp(this, Event->button(), Event->modifiers(), Event->position().toPoint());
    // Only a left button let go over the picture is a click: a right click on
    // the exit picture must not end the program.
    if (!OnClick || Event->button() != Qt::LeftButton || !Inside)
        return;
    FOccurredOnLeave = false;
    FOccurredOnClick = true;
    OnClick(this);
    if (FLivePress && FOccurredOnLeave)
        MoveDown();
    FOccurredOnClick = false;
}

void TImageButton::enterEvent(QEnterEvent* Event)
{
    QLabel::enterEvent(Event);
    if (FLivePress)
        MoveUp();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TImageButton::leaveEvent(QEvent* Event)
{
    QLabel::leaveEvent(Event);
    if (FLivePress) {
        FOccurredOnLeave = true;
        if (!FOccurredOnClick)
            MoveDown();
    }
    if (OnMouseLeave)
        OnMouseLeave(this);
}
