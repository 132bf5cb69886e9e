#pragma once

#include "controls/Control_Beep.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// A shown, active window holding the control under test and a plain edit to
// move the focus to, so focus entry and exit run as they do in a real window.
// Beeps are counted instead of sounded.
class EditWindow
{
public:
    EditWindow() : Layout(new QVBoxLayout(&Window)), Other(new QLineEdit(&Window))
    {
        Layout->addWidget(Other);
        OldBeep = kControlBeep::SetBeep([this] { ++Beeps; });
    }
    ~EditWindow() { kControlBeep::SetBeep(OldBeep); }

    template <class T> T* Add(T* W)
    {
        Layout->insertWidget(Layout->count() - 1, W);
        return W;
    }

    // Shows the window and gives W the focus the way the operator does.
    bool Show(QWidget* W)
    {
        Window.show();
        QApplication::setActiveWindow(&Window);
        if (!QTest::qWaitForWindowActive(&Window))
            return false;
        return Focus(W);
    }

    static bool Focus(QWidget* W)
    {
        W->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return W->hasFocus();
    }

    bool Leave() { return Focus(Other); }

    QWidget Window;
    QVBoxLayout* Layout;
    QLineEdit* Other;
    int Beeps = 0;

private:
    std::function<void()> OldBeep;
};
