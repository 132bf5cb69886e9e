#pragma once

// Real input on the hidden pages: clicks on check boxes and cells of list views, typing into
// time edits.

#include "AppFixture.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <ostream>

namespace app_test {

// Lines of text that a failure message shows as text.
struct Lines : QStringList
{
    using QStringList::QStringList;
    Lines(const QStringList& L) : QStringList(L) {}
};

inline void PrintTo(const Lines& L, std::ostream* Os)
{
    *Os << "{\"" << L.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}

// The point of a row's check box, as the view's style places it.
inline QPoint CheckPoint(QTreeWidget* View, int Row)
{
    QStyleOptionViewItem opt;
    opt.initFrom(View);
    opt.rect = View->visualItemRect(View->topLevelItem(Row));
    opt.rect.setWidth(View->columnWidth(0));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.checkState = View->topLevelItem(Row)->checkState(0);
    return View->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, View)
        .center();
}

inline void ClickCheck(QTreeWidget* View, int Row)
{
    View->scrollToItem(View->topLevelItem(Row));
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, CheckPoint(View, Row));
    QApplication::processEvents();
}

inline QPoint CellPoint(QTreeWidget* View, int Row, int Column)
{
    View->scrollToItem(View->topLevelItem(Row));
    const QRect r = View->visualRect(View->model()->index(Row, Column));
    return r.center();
}

inline void ClickRow(QTreeWidget* View, int Row, Qt::KeyboardModifiers Mods = {})
{
    // Past the check box, on the text of the first column shown.
    int Column = 0;
    while (Column + 1 < View->columnCount() && View->isColumnHidden(Column))
        ++Column;
    QPoint At = CellPoint(View, Row, Column);
    if (View->columnCount() > 1 && Column == 0)
        At = CellPoint(View, Row, 1);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Mods, At);
    QApplication::processEvents();
}

inline void DoubleClickCell(QTreeWidget* View, int Row, int Column)
{
    const QPoint p = CellPoint(View, Row, Column);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
}

// Types a time as its digits from the start of the edit that has the focus.
inline void TypeTime(QWidget* Edit, const QString& Digits)
{
    QTest::keyClick(Edit, Qt::Key_Home);
    QTest::keyClicks(Edit, Digits);
    QApplication::processEvents();
}

// Runs Step on the next modal dialog, which must be a T; a dialog that is not, or that Step
// leaves open, fails the test and is closed so that the test goes on.
template <class T> void OnNextDialog(std::function<void(T*)> Step)
{
    OnNextModal([Step](QWidget* w) {
        auto* d = qobject_cast<T*>(w);
        if (!d) {
            ADD_FAILURE() << "unexpected dialog " << w->metaObject()->className();
            w->close();
            return;
        }
        Step(d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            d->reject();
        }
    });
}

inline bool MakeActive(QWidget* Window)
{
    Window->show();
    QApplication::setActiveWindow(Window);
    return QTest::qWaitForWindowActive(Window);
}

} // namespace app_test
