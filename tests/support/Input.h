#pragma once

// The operator's input for the in-process window tests. Every step goes to the widget that
// the pointer would hit at that place of its window (the deepest visible child there), so a
// hidden, covered or disabled control fails the step instead of being reached from behind.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace input {

inline QString Describe(const QWidget* W)
{
    if (!W)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(W->metaObject()->className()), W->objectName());
}

// Events run until Done holds or the time is up.
inline bool Until(const std::function<bool()>& Done, int TimeoutMs = 15000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > TimeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The widget the pointer hits at Pos of W; fails when that is not W or a child of W.
inline ::testing::AssertionResult Hit(QWidget* W, QPoint Pos, QWidget** Target)
{
    if (!W)
        return ::testing::AssertionFailure() << "no such control";
    if (!W->isVisible())
        return ::testing::AssertionFailure() << Describe(W).toStdString() << " is not shown";
    if (!W->isEnabled())
        return ::testing::AssertionFailure() << Describe(W).toStdString() << " is disabled";
    if (!W->rect().contains(Pos))
        return ::testing::AssertionFailure()
               << "the point lies outside " << Describe(W).toStdString();
    QWidget* Top = W->window();
    const QPoint InTop = W->mapTo(Top, Pos);
    QWidget* At = Top->childAt(InTop);
    if (!At)
        At = Top;
    if (At != W && !W->isAncestorOf(At))
        return ::testing::AssertionFailure()
               << Describe(W).toStdString() << " is covered by " << Describe(At).toStdString();
    *Target = At;
    return ::testing::AssertionSuccess();
}

// A click into a window that is not the active one makes it active first, as the window
// system does.
inline void Activate(QWidget* W)
{
    QWidget* Top = W->window();
    if (Top->isActiveWindow() || (Top->windowFlags() & Qt::Popup) == Qt::Popup)
        return;
    Top->activateWindow();
    // A platform that never reports the window active still delivers the input that
    // follows to the widget, so a wait that runs out is no failure here.
    (void)QTest::qWaitForWindowActive(Top, 5000);
}

inline QPoint Centre(const QWidget* W)
{
    return W->rect().center();
}

// Where a pointer at Pos of W (its centre for (-1, -1)) lands: the widget it hits and the
// point there. W's window is made active first, as a click into it would.
inline ::testing::AssertionResult Aim(QWidget* W, QPoint Pos, QWidget** Target, QPoint* Local)
{
    if (W && Pos == QPoint(-1, -1))
        Pos = Centre(W);
    if (auto R = Hit(W, Pos, Target); !R)
        return R;
    Activate(W);
    *Local = (*Target)->mapFrom(W, Pos);
    return ::testing::AssertionSuccess();
}

// A click at Pos of W (its centre by default).
inline ::testing::AssertionResult Click(QWidget* W, QPoint Pos = QPoint(-1, -1),
                                        Qt::MouseButton Button = Qt::LeftButton,
                                        Qt::KeyboardModifiers Mods = {})
{
    QWidget* Target = nullptr;
    QPoint Local;
    if (auto R = Aim(W, Pos, &Target, &Local); !R)
        return R;
    QPointer<QWidget> Guard(Target);
    QTest::mousePress(Target, Button, Mods, Local);
    // The press may have started something that ended with the widget.
    if (Guard)
        QTest::mouseRelease(Target, Button, Mods, Local);
    return ::testing::AssertionSuccess();
}

// A check box answers a click on its box or its caption, at its left end.
inline ::testing::AssertionResult Tick(QWidget* Box)
{
    if (!Box)
        return ::testing::AssertionFailure() << "no such check box";
    return Click(Box, QPoint(qMin(8, Box->width() / 2), Box->height() / 2));
}

inline ::testing::AssertionResult DoubleClick(QWidget* W, QPoint Pos = QPoint(-1, -1))
{
    QWidget* Target = nullptr;
    QPoint Local;
    if (auto R = Aim(W, Pos, &Target, &Local); !R)
        return R;
    QPointer<QWidget> Guard(Target);
    QTest::mouseClick(Target, Qt::LeftButton, {}, Local);
    if (Guard)
        QTest::mouseDClick(Target, Qt::LeftButton, {}, Local);
    return ::testing::AssertionSuccess();
}

// A right click: the press, then the context-menu request the platform makes of it.
inline ::testing::AssertionResult RightClick(QWidget* W, QPoint Pos)
{
    QWidget* Target = nullptr;
    if (auto R = Hit(W, Pos, &Target); !R)
        return R;
    Activate(W);
    const QPoint Local = Target->mapFrom(W, Pos);
    QPointer<QWidget> Guard(Target);
    QTest::mousePress(Target, Qt::RightButton, {}, Local);
    if (Guard) {
        QContextMenuEvent Menu(QContextMenuEvent::Mouse, Local, Target->mapToGlobal(Local));
        QApplication::sendEvent(Target, &Menu);
    }
    if (Guard)
        QTest::mouseRelease(Target, Qt::RightButton, {}, Local);
    return ::testing::AssertionSuccess();
}

// The rectangle of a row of an item view, in its viewport.
inline QPoint RowCentre(QAbstractItemView* View, int Row, int Column = 0)
{
    return View->visualRect(View->model()->index(Row, Column)).center();
}

inline ::testing::AssertionResult ClickRow(QAbstractItemView* View, int Row,
                                           Qt::KeyboardModifiers Mods = {})
{
    return Click(View->viewport(), RowCentre(View, Row), Qt::LeftButton, Mods);
}

// Keys go where the keyboard focus is, as they do for the operator.
inline ::testing::AssertionResult Key(int AKey, Qt::KeyboardModifiers Mods = {})
{
    QWidget* Focus = QApplication::focusWidget();
    if (!Focus)
        return ::testing::AssertionFailure() << "no control has the keyboard focus";
    QTest::keyClick(Focus, Qt::Key(AKey), Mods);
    return ::testing::AssertionSuccess();
}

// Clicks into an edit, selects what it holds and types Text over it.
inline ::testing::AssertionResult TypeInto(QWidget* Edit, const QString& Text)
{
    if (auto R = Click(Edit); !R)
        return R;
    if (!Until([Edit] { return Edit->hasFocus(); }, 3000))
        return ::testing::AssertionFailure()
               << Describe(Edit).toStdString() << " took no focus from the click; the focus is on "
               << Describe(QApplication::focusWidget()).toStdString() << " in "
               << Describe(QApplication::activeWindow()).toStdString();
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    if (Text.isEmpty())
        QTest::keyClick(Edit, Qt::Key_Delete);
    for (const QChar C : Text) {
        // A letter beyond ASCII comes as the text of a key the keyboard layout gives it.
        if (C.unicode() < 128)
            QTest::keyClick(Edit, C.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, Edit, Qt::Key_unknown, QString(C), {});
    }
    return ::testing::AssertionSuccess();
}

// Opens the list of a combo box with a click and clicks the item with this text.
inline ::testing::AssertionResult Choose(QComboBox* Combo, const QString& Text)
{
    if (auto R = Click(Combo); !R)
        return R;
    QAbstractItemView* List = Combo->view();
    if (!Until([List] { return List->isVisible(); }, 5000))
        return ::testing::AssertionFailure()
               << "the list of " << Describe(Combo).toStdString() << " did not open";
    // The open list takes no release within a double-click time of its opening click, so
    // the operator's second click comes after it.
    QElapsedTimer Opened;
    Opened.start();
    Until([&Opened] { return Opened.elapsed() > QApplication::doubleClickInterval() + 100; },
          QApplication::doubleClickInterval() + 1000);
    const int Row = Combo->findText(Text, Qt::MatchExactly);
    if (Row < 0)
        return ::testing::AssertionFailure()
               << Describe(Combo).toStdString() << " has no item " << Text.toStdString();
    List->scrollTo(Combo->model()->index(Row, Combo->modelColumn()));
    if (auto R = Click(List->viewport(), RowCentre(List, Row, Combo->modelColumn())); !R)
        return R;
    if (!Until([List] { return !List->isVisible(); }, 5000))
        return ::testing::AssertionFailure() << "the list stayed open";
    return ::testing::AssertionSuccess();
}

// Clicks the entry named Name of a menu that is open.
inline ::testing::AssertionResult ClickMenuEntry(QMenu* Menu, const QString& Name)
{
    if (!Menu)
        return ::testing::AssertionFailure() << "no menu";
    if (!Until([Menu] { return Menu->isVisible(); }, 5000))
        return ::testing::AssertionFailure() << Describe(Menu).toStdString() << " did not open";
    for (QAction* A : Menu->actions())
        if (A->objectName() == Name || A->text() == Name) {
            // A hidden entry has no place in the menu to click.
            if (!A->isVisible())
                return ::testing::AssertionFailure()
                       << "the entry " << Name.toStdString() << " of "
                       << Describe(Menu).toStdString() << " is hidden";
            return Click(Menu, Menu->actionGeometry(A).center());
        }
    return ::testing::AssertionFailure()
           << Describe(Menu).toStdString() << " has no entry " << Name.toStdString();
}

// Opens a menu of the menu bar with a click and clicks one of its entries.
inline ::testing::AssertionResult ChooseFromMenuBar(QMenuBar* Bar, const QString& Title,
                                                    const QString& Entry)
{
    for (QAction* A : Bar->actions()) {
        if (A->text() != Title || !A->menu())
            continue;
        if (auto R = Click(Bar, Bar->actionGeometry(A).center()); !R)
            return R;
        return ClickMenuEntry(A->menu(), Entry);
    }
    return ::testing::AssertionFailure() << "the menu bar has no menu " << Title.toStdString();
}

// A drag with the real pointer from one point of W to another, through the X server that
// the test runs under (see Xvfb.h): the drag runs its own loop, which only real pointer
// input reaches. Events run while the pointer moves.
inline ::testing::AssertionResult Drag(QWidget* W, QPoint From, QPoint To)
{
    QWidget* Target = nullptr;
    if (auto R = Hit(W, From, &Target); !R)
        return R;
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return ::testing::AssertionFailure() << "a drag needs the test to run under X";
    const QPoint A = W->mapToGlobal(From), B = W->mapToGlobal(To);
    QStringList Args{QStringLiteral("mousemove"), QString::number(A.x()),
                     QString::number(A.y()),      QStringLiteral("sleep"),
                     QStringLiteral("0.2"),       QStringLiteral("mousedown"),
                     QStringLiteral("1")};
    // Short steps, so the drag starts and the target sees the pointer move.
    constexpr int kSteps = 6;
    for (int I = 1; I <= kSteps; ++I) {
        const QPoint P = A + (B - A) * I / kSteps;
        Args << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mousemove")
             << QString::number(P.x()) << QString::number(P.y());
    }
    Args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    QProcess Pointer;
    Pointer.start(QStringLiteral("xdotool"), Args);
    if (!Pointer.waitForStarted(10000))
        return ::testing::AssertionFailure() << "xdotool did not start";
    if (!Until([&Pointer] { return Pointer.state() == QProcess::NotRunning; }, 30000))
        return ::testing::AssertionFailure() << "the pointer did not finish its drag";
    return ::testing::AssertionSuccess();
}

} // namespace input
