/*
 * Tests TKGrid, a grid whose row 0 and column 0 hold captions and whose data starts at index 1.
 * Each test gets a fresh 4 by 4 fixture grid, fills rows through Fill, then checks what adding,
 * inserting, deleting and clearing rows do to the text store, the per-row objects and the current
 * row. Later tests show the widget and go through the Qt event loop for painting, scrolling and
 * wheel input.
 */
#include "controls/KGrid.h"

#include "controls/ColumnsProperties.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class KGridTest : public ::testing::Test
{
protected:
    KGridTest()
    {
        Grid.SetColCount(4);
        Grid.SetRowCount(4);
    }
    // Writes AText plus the column number into every data column of ARow, skipping caption column
    // 0, so the row is never blank; row 1 filled with "a" reads a1, a2, a3.
    void Fill(int ARow, const QString& AText)
    {
        for (int C = 1; C < Grid.ColCount(); ++C)
            Grid.Set_CellData(C, ARow, AText + QString::number(C));
    }
    TKGrid Grid;
    // Only the addresses of these ints are used, as distinct row objects the grid stores and hands
    // back.
    int Obj1 = 0, Obj2 = 0;
};

TEST_F(KGridTest, CountsKeepOneDataRowAndColumnBesideTheCaptions)
{
    // RowCount and ColCount include the caption row and column, so asking for 1 gives 2. With
    // captions hidden, asking for 0 rows gives 1, and SetFixedRows(5) on that single row gives 1.
    Grid.SetRowCount(1);
    EXPECT_EQ(Grid.RowCount(), 2);
    Grid.SetColCount(1);
    EXPECT_EQ(Grid.ColCount(), 2);
    Grid.GridCaptions().RowCaptions.SetVisible(false);
    Grid.GridCaptions().ColCaptions.SetVisible(false);
    EXPECT_EQ(Grid.FixedRows(), 0);
    EXPECT_EQ(Grid.FixedCols(), 0);
    Grid.SetRowCount(0);
    EXPECT_EQ(Grid.RowCount(), 1);
    Grid.SetFixedRows(5);
    EXPECT_EQ(Grid.FixedRows(), 1);
}

TEST_F(KGridTest, StoreFollowsRowAndColumnCounts)
{
    Grid.Set_Cell(2, 3, QStringLiteral("x"));
    Grid.SetRowCount(10);
    Grid.SetColCount(6);
    // Cells() is indexed by column first: six lists, each sized to the ten rows. Text written
    // before the grid grew keeps its place.
    ASSERT_EQ(Grid.Cells().size(), 6);
    for (const QStringList& L : Grid.Cells())
        EXPECT_EQ(L.size(), 10);
    EXPECT_EQ(Grid.Get_Cell(2, 3), QStringLiteral("x"));
    // Reads outside the store, by row or by column, give an empty string.
    EXPECT_EQ(Grid.Get_Cell(2, 50), QString());
    EXPECT_EQ(Grid.Get_Cell(99, 1), QString());
    Grid.SetRowCount(3);
    EXPECT_EQ(Grid.Cells().at(2).size(), 3);
    EXPECT_EQ(Grid.Get_RowObject(3), nullptr);
}

TEST_F(KGridTest, CellsAsIntegers)
{
    Grid.Set_CellsInt(1, 1, -42);
    EXPECT_EQ(Grid.Get_Cell(1, 1), QStringLiteral("-42"));
    EXPECT_EQ(Grid.Get_CellsInt(1, 1), -42);
    Grid.Set_Cell(1, 2, QStringLiteral("abc"));
    // Text that is not an integer reads as 0, and so does a cell outside the store.
    EXPECT_EQ(Grid.Get_CellsInt(1, 2), 0);
    EXPECT_EQ(Grid.Get_CellsInt(1, 99), 0);
}

TEST_F(KGridTest, AddRowReusesBlankLastRowThenAppends)
{
    Grid.SetRowCount(2);
    // With two rows, row 1 is the only data row and it is blank, so it is reused: the count stays
    // 2 and the object goes onto it.
    EXPECT_EQ(Grid.AddRow(&Obj1, true), 1);
    EXPECT_EQ(Grid.RowCount(), 2);
    EXPECT_EQ(Grid.Get_RowObject(1), &Obj1);
    Fill(1, QStringLiteral("a"));
    EXPECT_EQ(Grid.AddRow(&Obj2, true), 2);
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Grid.Get_RowObject(2), &Obj2);
    // Without reuse a row is always appended.
    EXPECT_EQ(Grid.AddRow(nullptr, false), 3);
    // The blank last row that already carries the object is left as it is.
    Grid.Set_RowObject(3, &Obj1);
    int Row = -1;
    // This overload returns whether it added a row and reports in Row the row it settled on; here
    // it returns false with Row 3.
    EXPECT_FALSE(Grid.AddRow(&Obj1, Row, true));
    EXPECT_EQ(Row, 3);
    EXPECT_EQ(Grid.RowCount(), 4);
}

TEST_F(KGridTest, DeleteRow)
{
    struct Case
    {
        int DataRows;
        bool Keep;
        int RowCountAfter;
        QString Row1After;
    };
    // All cases share one grid, and SetRowCount resizes it to DataRows plus the caption row. A
    // lone data row is cleared in place, losing its text and both objects. With three rows the
    // rest shift up, and Keep holds the count at 4 by leaving a blank row at the end.
    const Case Cases[] = {
        {1, false, 2, QString()},
        {3, false, 3, QStringLiteral("r2")},
        {3, true, 4, QStringLiteral("r2")},
    };
    for (const Case& C : Cases) {
        Grid.SetRowCount(C.DataRows + 1);
        for (int R = 1; R <= C.DataRows; ++R) {
            Grid.Set_CellData(1, R, QStringLiteral("r%1").arg(R));
            Grid.Set_RowObject(R, &Obj1);
            Grid.Set_RowDataObject(R, std::make_unique<TKGrid::TRowDataObject>());
        }
        Grid.DeleteRow(1, C.Keep);
        EXPECT_EQ(Grid.RowCount(), C.RowCountAfter) << C.DataRows << C.Keep;
        EXPECT_EQ(Grid.Get_Cell(1, 1), C.Row1After);
        if (C.DataRows == 1) {
            EXPECT_EQ(Grid.Get_RowObject(1), nullptr);
            EXPECT_EQ(Grid.Get_RowDataObject(1), nullptr);
        } else {
            EXPECT_EQ(Grid.Get_Cell(1, 2), QStringLiteral("r3"));
        }
        if (C.Keep) {
            EXPECT_EQ(Grid.Get_Cell(1, 3), QString());
            EXPECT_EQ(Grid.Get_RowObject(3), nullptr);
        }
    }
    // Past the end or on the caption row nothing happens.
    Grid.SetRowCount(3);
    Fill(1, QStringLiteral("k"));
    Grid.DeleteRow(3, false);
    Grid.DeleteRow(0, false);
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Grid.Get_Cell(1, 1), QStringLiteral("k1"));
}

TEST_F(KGridTest, ClearWritesRowNumbersIntoTheCaptionColumn)
{
    Grid.SetRowCount(21);
    for (int R = 1; R < 21; ++R)
        Fill(R, QStringLiteral("v"));
    // Index 0 of the captions stays empty over the caption row, and rows 1 to 20 get their
    // numbers. Every data cell is emptied and the count is kept.
    Grid.Clear(true, 1);
    EXPECT_EQ(Grid.RowCount(), 21);
    const QStringList& Captions = Grid.GridCaptions().ColCaptions.Captions();
    ASSERT_EQ(Captions.size(), 21);
    EXPECT_EQ(Captions.at(0), QString());
    for (int R = 1; R < 21; ++R) {
        EXPECT_EQ(Captions.at(R), QString::number(R));
        for (int C = 1; C < 4; ++C)
            EXPECT_EQ(Grid.Get_Cell(C, R), QString());
    }
}

TEST_F(KGridTest, InsertRowShiftsFilledRowsAndReusesBlankOnes)
{
    Fill(1, QStringLiteral("a"));
    Fill(2, QStringLiteral("b"));
    // Rows 1 and 2 are filled, so inserting at 1 grows the grid from 4 to 5 rows, moves a1 to row
    // 2 and makes the new row current.
    EXPECT_EQ(Grid.InsertRow(1, &Obj1), 1);
    EXPECT_EQ(Grid.RowCount(), 5);
    EXPECT_EQ(Grid.Get_Cell(1, 1), QString());
    EXPECT_EQ(Grid.Get_Cell(1, 2), QStringLiteral("a1"));
    EXPECT_EQ(Grid.Get_RowObject(1), &Obj1);
    EXPECT_EQ(Grid.Row(), 1);
    // A blank row only takes the object; row 0 means the first data row.
    EXPECT_EQ(Grid.InsertRow(0, &Obj2), 1);
    EXPECT_EQ(Grid.RowCount(), 5);
    EXPECT_EQ(Grid.Get_RowObject(1), &Obj2);
    // Past the end, the insert lands on the last row, 4, which is blank, so the count stays 5.
    EXPECT_EQ(Grid.InsertRow(99, nullptr), 4);
    EXPECT_EQ(Grid.Row(), 4);
}

TEST_F(KGridTest, FirstEmptyRowEraseAndFastClear)
{
    Fill(1, QStringLiteral("a"));
    Grid.Set_CellData(2, 2, QStringLiteral("   "));
    // A row holding only spaces counts as empty, and row 1 is full.
    EXPECT_EQ(Grid.GetFirstEmptyRow(false, nullptr), 2);
    Fill(2, QStringLiteral("b"));
    Fill(3, QStringLiteral("c"));
    EXPECT_EQ(Grid.GetFirstEmptyRow(false, nullptr), -1);
    EXPECT_EQ(Grid.GetFirstEmptyRow(true, &Obj1), 4);
    EXPECT_EQ(Grid.Get_RowObject(4), &Obj1);
    // Erase and FastClear both leave one blank data row beside the caption row; Erase also puts
    // the cursor on row 1.
    Grid.Erase();
    EXPECT_EQ(Grid.RowCount(), 2);
    EXPECT_EQ(Grid.Row(), 1);
    EXPECT_EQ(Grid.Get_Cell(1, 1), QString());
    Grid.SetRowCount(6);
    Fill(5, QStringLiteral("z"));
    Grid.FastClear();
    EXPECT_EQ(Grid.RowCount(), 2);
}

TEST_F(KGridTest, CaptionRowMarker)
{
    Grid.SetCaptionRow(2, true, {QStringLiteral("Pazartesi"), QStringLiteral("1")});
    bool IsCaption = false;
    QStringList Data;
    Grid.GetCaptionRow(2, IsCaption, Data);
    EXPECT_TRUE(IsCaption);
    EXPECT_EQ(Data, (QStringList{QStringLiteral("Pazartesi"), QStringLiteral("1")}));
    Grid.SetCaptionRow(2, false, {});
    EXPECT_FALSE(Grid.IsCaptionRow(2));
    EXPECT_FALSE(Grid.IsCaptionRow(3));
    Grid.ClearRow(2);
    Grid.GetCaptionRow(2, IsCaption, Data);
    EXPECT_FALSE(IsCaption);
}

TEST_F(KGridTest, ApplyResizeSharesFreeWidth)
{
    struct Case
    {
        bool EqualDiv;
        QList<int> Widths;
    };
    // Grid 501 wide, caption column 83, data columns 260, 75 and 75. Without EqualDiv the columns
    // shrink to 249, 72 and 71, which is about their old ratio (392 in all). With EqualDiv each
    // gets 130 (390 in all). The caption column keeps 83 either way.
    const Case Cases[] = {{false, {249, 72, 71}}, {true, {130, 130, 130}}};
    for (const Case& C : Cases) {
        Grid.resize(501, 200);
        Grid.GridCaptions().ColCaptions.SetWidth(83);
        Grid.SetColWidths(1, 260);
        Grid.SetColWidths(2, 75);
        Grid.SetColWidths(3, 75);
        Grid.Apply_Resize(C.EqualDiv);
        EXPECT_EQ(Grid.ColWidths(0), 83);
        EXPECT_EQ((QList<int>{Grid.ColWidths(1), Grid.ColWidths(2), Grid.ColWidths(3)}), C.Widths)
            << C.EqualDiv;
    }
}

TEST_F(KGridTest, ApplyResizeLeavesZeroWidthColumnsAlone)
{
    Grid.resize(501, 200);
    for (int C = 1; C < 4; ++C)
        Grid.SetColWidths(C, 0);
    Grid.Apply_Resize(false);
    for (int C = 1; C < 4; ++C)
        EXPECT_EQ(Grid.ColWidths(C), 0);
}

TEST_F(KGridTest, RowWidthCountsDataColumnsAndTheirLines)
{
    Grid.SetColWidths(1, 10);
    Grid.SetColWidths(2, 20);
    Grid.SetColWidths(3, 30);
    // 10 + 20 + 30 = 60, plus one line pixel for each data column, gives 63.
    EXPECT_EQ(Grid.Get_Row_Width(), 63);
}

TEST_F(KGridTest, StripesStayInPlaceWhileScrolling)
{
    Grid.resize(300, 120);
    Grid.SetRowCount(40);
    Grid.show();
    QApplication::processEvents();
    // Stripes follow a row's place relative to TopRow, not its index. At top 1, row 1 is Double;
    // after scrolling one row, row 2 is Double and row 1 is Single.
    const TColor Double = Grid.LineDoubleRowColor();
    const TColor Single = Grid.LineSingleRowColor();
    ASSERT_EQ(Grid.TopRow(), 1);
    EXPECT_EQ(Grid.Get_Cell_Color(1, 1), Double);
    EXPECT_EQ(Grid.Get_Cell_Color(1, 2), Single);
    Grid.SetTopRow(2);
    ASSERT_EQ(Grid.TopRow(), 2);
    EXPECT_EQ(Grid.Get_Cell_Color(1, 2), Double);
    EXPECT_EQ(Grid.Get_Cell_Color(1, 1), Single);
    // With line colouring off, the cell takes its column's visual colour.
    Grid.SetLineColorActive(false);
    Grid.GridColumns().Items(1).Visual().Color = kGridColor::RGB(1, 2, 3);
    EXPECT_EQ(Grid.Get_Cell_Color(1, 2), kGridColor::RGB(1, 2, 3));
}

TEST_F(KGridTest, RowSelectColourPresets)
{
    struct Case
    {
        TKGrid::TKGridRowSelectColors Scheme;
        TColor Begin, End;
    };
    // rscCustom sets no colours of its own, so it reads back the rscColor3 pair left by the case
    // before it; that only works because of this order.
    const Case Cases[] = {{TKGrid::rscDefault, 0xFFC88F, 0xFFA64C},
                          {TKGrid::rscListView, 0xFFE8CD, 0xFFE8CD},
                          {TKGrid::rscColor3, 0xB7FFF0, 0x00CCA4},
                          {TKGrid::rscCustom, 0xB7FFF0, 0x00CCA4}};
    for (const Case& C : Cases) {
        Grid.SetRowSelectColors(C.Scheme);
        EXPECT_EQ(Grid.RowSelectBeginColor(), C.Begin) << C.Scheme;
        EXPECT_EQ(Grid.RowSelectEndColor(), C.End) << C.Scheme;
    }
}

TEST_F(KGridTest, WheelScrollsByThreeRowsWithoutMovingTheSelection)
{
    Grid.resize(300, 150);
    Grid.SetRowCount(40);
    Grid.show();
    QApplication::processEvents();
    int Downs = 0;
    // One notch down (delta -120) should move TopRow from 1 to 4, keep the selected row at 1 and
    // fire the handler once. One notch up goes back to 1.
    Grid.OnMouseWheelDown = [&](TKGrid*, Qt::KeyboardModifiers, QPoint) { ++Downs; };
    QWheelEvent Down(QPointF(10, 40), QPointF(10, 40), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid.viewport(), &Down);
    EXPECT_EQ(Grid.TopRow(), 4);
    EXPECT_EQ(Grid.Row(), 1);
    EXPECT_EQ(Downs, 1);
    QWheelEvent Up(QPointF(10, 40), QPointF(10, 40), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid.viewport(), &Up);
    EXPECT_EQ(Grid.TopRow(), 1);
}

TEST_F(KGridTest, UpdateBracketDefersRepaint)
{
    int Drawn = 0;
    Grid.OnDrawCell = [&](TKGrid*, QPainter&, int, int, const QRect&, TKGrid::TGridDrawState) {
        ++Drawn;
    };
    Grid.resize(300, 150);
    Grid.show();
    QApplication::processEvents();
    Drawn = 0;
    // While the update bracket is open, a repaint draws no cells even after a change. After
    // EndUpdate, repaints draw again.
    Grid.BeginUpdate(false);
    Grid.Set_Cell(1, 1, QStringLiteral("x"));
    Grid.repaint();
    EXPECT_EQ(Drawn, 0);
    Grid.EndUpdate(false);
    Grid.repaint();
    EXPECT_GT(Drawn, 0);
}

} // namespace
