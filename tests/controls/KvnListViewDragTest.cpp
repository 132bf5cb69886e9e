/*
 * Checks that dragging a row of TKvnListView with the mouse moves it to the row under the pointer.
 * Both tests build a five-row list, drag one row, then check the new order and the current item.
 * The first test reruns its own binary under Xvfb, marked by an environment variable, and in that
 * child run drives the pointer with xdotool. The second test goes through a shared macro and input
 * helpers.
 */
#include "controls/KvnListView.h"
#include "support/Input.h"
#include "support/SkipOrFail.h"
#include "support/Xvfb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

// A real drag needs a real display and real pointer input: the test runs itself
// again under a private X server, where the pointer is driven through the
// server's own input path while the list runs its drag loop.

namespace {

// Name of the environment variable whose presence marks the child run under the private X server.
const char* const ChildMarker = "TUNESTRA_DRAG_CHILD";

void DragRowUnderX()
{
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("drag"));
    Window.setGeometry(50, 50, 420, 300);
    TKvnListView List(&Window);
    List.setGeometry(0, 0, 420, 300);
    List.setColumnCount(2);
    for (int I = 0; I < 5; ++I) {
        QTreeWidgetItem* Item = List.Add();
        Item->setText(0, QString::number(I));
        List.Set_SubItems(I, 0, QStringLiteral("parça %1").arg(I));
    }
    List.SetDragItems(true);
    std::vector<std::pair<int, int>> Moves;
    List.OnMoveItem = [&](QObject*, int From, int To) { Moves.push_back({From, To}); };
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();

    // Point 20 pixels in from a row's left edge, at its vertical middle. It is mapped to global
    // coordinates because xdotool moves the pointer in screen coordinates.
    auto Centre = [&](int Row) {
        const QRect R = List.visualItemRect(List.Items(Row));
        return List.viewport()->mapToGlobal(QPoint(R.left() + 20, R.center().y()));
    };
    const QPoint From = Centre(3), To = Centre(0);
    const QString X = QString::number(From.x());
    // All pointer steps go into one xdotool command, so they run as one sequence while this
    // process keeps its event loop turning in qWaitFor.
    QStringList Args{QStringLiteral("mousemove"), X, QString::number(From.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    // Several short steps, so the drag starts and the target sees the pointer move.
    for (int Step = 1; Step <= 6; ++Step) {
        const int Y = From.y() + (To.y() - From.y()) * Step / 6;
        Args << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mousemove")
             << X << QString::number(Y);
    }
    Args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    QProcess Pointer;
    Pointer.start(QStringLiteral("xdotool"), Args);
    ASSERT_TRUE(Pointer.waitForStarted(5000));
    // Waits up to 15 seconds for the first move the list reports, which comes from the drop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Moves.empty(); }, 15000));
    Pointer.waitForFinished(5000);

    // Row 3 dropped on row 0: one move reported, 3 to 0. The sub-item text travels with the row,
    // and the moved row becomes current.
    EXPECT_EQ(Moves, (std::vector<std::pair<int, int>>{{3, 0}}));
    QStringList Order;
    for (int I = 0; I < List.Count(); ++I)
        Order << List.Items(I)->text(0);
    EXPECT_EQ(Order, (QStringList{"3", "0", "1", "2", "4"}));
    EXPECT_EQ(List.Get_SubItems(0, 0), QStringLiteral("parça 3"));
    EXPECT_EQ(List.ItemIndex(), 0);
}

} // namespace

TEST(KvnListViewDragTest, RealMouseDragMovesARow)
{
    if (qEnvironmentVariableIsSet(ChildMarker)) {
        DragRowUnderX();
        return;
    }
    // Without Xvfb the test skips or fails. Otherwise it reruns this same test by name on a
    // 1024x768, 24-bit screen.
    if (const QString Why = XvfbMissing(); !Why.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(Why);
    RunUnderXvfb(ChildMarker, QStringLiteral("KvnListViewDragTest.RealMouseDragMovesARow"),
                 QStringLiteral("1024x768x24"));
}

TEST(KvnListViewDragTest, ARowDroppedOnAnotherLandsWhereThePointerIs)
{
    TUNESTRA_TEST_UNDER_X(ChildMarker);
    struct Case
    {
        int From, Onto;
        QStringList Order;
    };
    // Down and up: either way the row ends on the row the pointer was over.
    const Case Cases[] = {{0, 3, {"1", "2", "3", "0", "4"}}, {4, 1, {"0", "4", "1", "2", "3"}}};
    for (const Case& C : Cases) {
        QWidget Window;
        Window.setGeometry(50, 50, 420, 300);
        TKvnListView List(&Window);
        List.setGeometry(0, 0, 420, 300);
        List.setColumnCount(2);
        for (int I = 0; I < 5; ++I)
            List.Add()->setText(0, QString::number(I));
        List.SetDragItems(true);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.activateWindow();
        auto Order = [&List] {
            QStringList R;
            for (int I = 0; I < List.Count(); ++I)
                R << List.Items(I)->text(0);
            return R;
        };
        // The source row is clicked first so it is selected when the drag starts; Until then waits
        // up to 10 seconds for the expected order.
        ASSERT_TRUE(input::ClickRow(&List, C.From));
        ASSERT_TRUE(input::Drag(List.viewport(), input::RowCentre(&List, C.From),
                                input::RowCentre(&List, C.Onto)));
        EXPECT_TRUE(input::Until([&] { return Order() == C.Order; }, 10000))
            << Order().join(' ').toStdString();
        // The moved row is current, at the index its label has in the expected order.
        EXPECT_EQ(List.ItemIndex(), C.Order.indexOf(QString::number(C.From)));
    }
}
