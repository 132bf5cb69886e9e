#pragma once

#include <QChar>
#include <QObject>
#include <QPoint>
#include <functional>
#include <utility>

// Callback types of the controls' published events. A control takes Qt's own
// event handlers for its internal rules and raises these in the documented order;
// key arguments are passed by reference so a handler can change or cancel a key
// (a null character or key code 0 cancels it).
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, QPoint Pos)>;
using TMouseMoveEvent =
    std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, QPoint Pos)>;
// Handled set to true keeps the control's own context menu from showing.
using TContextPopupEvent = std::function<void(QObject* Sender, QPoint MousePos, bool& Handled)>;

// A handler for an inner control's event that raises Target (an event of the
// container that owns it) with Sender, the container, in place of the inner
// control; key arguments stay references.
template <class... A>
std::function<void(QObject*, A...)> ForwardEvent(std::function<void(QObject*, A...)>& Target,
                                                 QObject* Sender)
{
    return [&Target, Sender](QObject*, A... Args) {
        if (Target)
            Target(Sender, std::forward<A>(Args)...);
    };
}
