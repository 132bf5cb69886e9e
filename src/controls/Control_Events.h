#pragma once

#include <QChar>
#include <QObject>
#include <QPoint>
#include <functional>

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
