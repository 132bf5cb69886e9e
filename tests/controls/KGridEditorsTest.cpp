/*
 * Drives the editable grid through a real shown window whose seven columns cover each kind of cell
 * editor. They hold text, hour and minute, a hex byte, a combo box, a text column marked to be
 * jumped over, and a column with no editor, beside a narrow jump column 0. The fixture encodes the
 * column settings as hex-written records and gives them to the grid before showing it, so the
 * first show both reads the settings and creates the editors. Keys go to whichever widget has the
 * focus, so an open editor receives them.
 */
#include "controls/ColumnsProperties.h"
#include "controls/EditDate.h"
#include "controls/GridComboBox.h"
#include "controls/KGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using DT = TDataCellProperties;

// These are column indexes in the test grid. Column 0 also exists, as a narrow jump column that
// keyboard moves pass over.
enum : int
{
    ColText = 1,
    ColTime = 2,
    ColHex = 3,
    ColCombo = 4,
    ColSkip = 5,
    ColNone = 6
};

// A shown, active window with a grid of one column per kind of cell the windows use, set up
// the way a window sets it up: stored column settings, then shown.
class GridWindow : public ::testing::Test
{
protected:
    GridWindow() : Grid(new TKGrid(&Window)), Other(new QLineEdit(&Window))
    {
        auto* Layout = new QVBoxLayout(&Window);
        Layout->addWidget(Grid);
        Layout->addWidget(Other);
        Window.resize(700, 300);
        Grid->SetColCount(7);
        Grid->SetRowCount(4);
        QList<TColumnRecord> Records;
        const int Types[] = {DT::cdtText,     DT::cdtText, DT::cdtTimeHrMn, DT::cdtHex,
                             DT::cdtComboBox, DT::cdtText, DT::cdtNone};
        for (int C = 0; C < 7; ++C) {
            TColumnRecord R;
            // Jump marks columns the cursor passes over: here, column 0 and ColSkip.
            R.Jump = C == 0 || C == ColSkip;
            R.ColWidth = C == 0 ? 40 : 80;
            R.MarginX = 4;
            R.MarginY = 4;
            R.Alignment = kGoruntu::talLeftCenter;
            R.DataType = Types[C];
            Records << R;
        }
        // The settings reach the grid as a list holding one hex string of the encoded records.
        Grid->GridColumns().SetData({kColumnStream::ToHex(kColumnStream::Encode(Records))});
        // Records each committed edit as "col,row=value", so a test can compare the exact
        // sequence.
        Grid->OnGridChanged = [this](TKGrid*, QWidget*, int ACol, int ARow, QString& Value) {
            Changed << QStringLiteral("%1,%2=%3").arg(ACol).arg(ARow).arg(Value);
        };
        // No loading call: the grid reads its settings when it is first shown.
        Window.show();
        QApplication::setActiveWindow(&Window);
        // An ASSERT cannot stop a constructor, so the result is kept here and checked in SetUp.
        Active = QTest::qWaitForWindowActive(&Window);
        // The combo editor exists only after the first show, so its items are added here rather
        // than before.
        if (auto* Combo = qobject_cast<TGridComboBox*>(Grid->ColumnControl(ColCombo)))
            Combo->addItems(
                {QStringLiteral("Zil 1"), QStringLiteral("Zil 2"), QStringLiteral("Zil 3")});
        Grid->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    void SetUp() override { ASSERT_TRUE(Active) << "the test window did not become active"; }

    void Key(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        // Keys go to whatever has the focus: the open editor while one is showing, and the grid
        // otherwise.
        QWidget* Target = QApplication::focusWidget();
        QTest::keyClick(Target ? Target : Grid, Qt::Key(AKey), AMods);
        QApplication::processEvents();
    }
    void Type(const QString& AText)
    {
        for (QChar C : AText) {
            QWidget* Target = QApplication::focusWidget();
            // Each character is sent as its Latin-1 key, so only Latin-1 text can be typed this
            // way.
            QTest::keyClick(Target ? Target : Grid, C.toLatin1());
            QApplication::processEvents();
        }
    }
    QLineEdit* LineEditor(int ACol) { return qobject_cast<QLineEdit*>(Grid->ColumnControl(ACol)); }
    void Cell(int ACol, int ARow) { Grid->SetColRow(ACol, ARow); }

    QWidget Window;
    TKGrid* Grid;
    QLineEdit* Other;
    QStringList Changed;
    bool Active = false;
};

TEST_F(GridWindow, FirstShowCreatesOneEditorPerTypedColumnAndSkipsJumpColumns)
{
    ASSERT_TRUE(Grid->IsLoaded());
    // A later explicit loading call makes no second set of editors.
    QWidget* Before = Grid->ColumnControl(ColText);
    Grid->Loaded();
    EXPECT_EQ(Grid->ColumnControl(ColText), Before);
    EXPECT_EQ(Grid->Col(), ColText);
    EXPECT_NE(qobject_cast<QLineEdit*>(Grid->ColumnControl(ColText)), nullptr);
    EXPECT_EQ(QString::fromLatin1(Grid->ColumnControl(ColTime)->metaObject()->className()),
              QStringLiteral("TOrderEdit"));
    EXPECT_NE(qobject_cast<TGridComboBox*>(Grid->ColumnControl(ColCombo)), nullptr);
    EXPECT_EQ(Grid->ColumnControl(ColNone), nullptr);
    // Columns 1 to 5 all have editors, and none is visible until a cell is edited.
    for (int C = 1; C < 6; ++C)
        EXPECT_FALSE(Grid->ColumnControl(C)->isVisible());
}

TEST_F(GridWindow, TypedHourInTimeCellIsPaddedAndEnterMovesRight)
{
    Cell(ColTime, 1);
    Grid->Set_Cell(ColTime, 1, QStringLiteral("12:30"));
    // A digit starts a fresh entry: the cell empties at once and the editor opens.
    Type(QStringLiteral("7"));
    ASSERT_TRUE(Grid->InEditMode());
    EXPECT_EQ(Grid->Get_Cell(ColTime, 1), QString());
    Key(Qt::Key_Return);
    EXPECT_FALSE(Grid->InEditMode());
    // The single hour digit 7 is stored as 07:00. Enter then moves one column right, to the hex
    // column, and hands the focus back to the grid.
    EXPECT_EQ(Grid->Get_Cell(ColTime, 1), QStringLiteral("07:00"));
    EXPECT_EQ(Changed, QStringList{QStringLiteral("2,1=07:00")});
    EXPECT_EQ(Grid->Col(), ColHex);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_TRUE(Grid->hasFocus());
    EXPECT_TRUE(Grid->Changed());
}

TEST_F(GridWindow, LetterInTimeCellOpensEditorOnTheOldText)
{
    Cell(ColTime, 1);
    Grid->Set_Cell(ColTime, 1, QStringLiteral("12:30"));
    // A letter opens the editor but keeps the old text, both in the cell and in the editor.
    Type(QStringLiteral("x"));
    ASSERT_TRUE(Grid->InEditMode());
    EXPECT_EQ(Grid->Get_Cell(ColTime, 1), QStringLiteral("12:30"));
    EXPECT_EQ(LineEditor(ColTime)->text(), QStringLiteral("12:30"));
}

TEST_F(GridWindow, TypingIntoTextCellReplacesItsText)
{
    Cell(ColText, 2);
    Grid->Set_Cell(ColText, 2, QStringLiteral("abc"));
    Type(QStringLiteral("7"));
    ASSERT_TRUE(Grid->InEditMode());
    EXPECT_EQ(LineEditor(ColText)->text(), QStringLiteral("7"));
    Type(QStringLiteral("x"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Get_Cell(ColText, 2), QStringLiteral("7x"));
    EXPECT_EQ(Grid->Col(), ColTime);
}

TEST_F(GridWindow, EscapeRestoresTheOldTextWithoutChange)
{
    // F2 and Enter both open the editor on the cell's text. Escape must bring back abc without a
    // change event or a move.
    for (int Opener : {int(Qt::Key_F2), int(Qt::Key_Return)}) {
        Changed.clear();
        Cell(ColText, 1);
        Grid->Set_Cell(ColText, 1, QStringLiteral("abc"));
        Key(Opener);
        ASSERT_TRUE(Grid->InEditMode());
        EXPECT_EQ(LineEditor(ColText)->text(), QStringLiteral("abc"));
        Type(QStringLiteral("zz"));
        Key(Qt::Key_Escape);
        EXPECT_FALSE(Grid->InEditMode());
        EXPECT_EQ(Grid->Get_Cell(ColText, 1), QStringLiteral("abc"));
        EXPECT_TRUE(Changed.isEmpty());
        EXPECT_EQ(Grid->Col(), ColText);
        EXPECT_TRUE(Grid->hasFocus());
    }
}

TEST_F(GridWindow, EnterMovesDownWhenTheGridSaysSo)
{
    // With cdDown, Enter after an edit moves down a row instead of right.
    Grid->SetGridCellDirection(TKGrid::cdDown);
    Cell(ColText, 1);
    Key(Qt::Key_Return);
    Type(QStringLiteral("a"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Get_Cell(ColText, 1), QStringLiteral("a"));
    EXPECT_EQ(Grid->Col(), ColText);
    EXPECT_EQ(Grid->Row(), 2);
}

TEST_F(GridWindow, HexCells)
{
    struct Case
    {
        QString Typed;
        bool Enter;
        QString Cell;
        int ColAfter;
    };
    // Each case types into a cell holding FF. One digit plus Enter pads to 0A, two digits fill the
    // byte and close the editor without Enter, and non-hex characters are dropped. Every case ends
    // one column on, at the combo column.
    const Case Cases[] = {
        {QStringLiteral("a"), true, QStringLiteral("0A"), ColCombo},
        {QStringLiteral("ab"), false, QStringLiteral("AB"), ColCombo},
        // A character that is no hex digit opens the editor on the old byte and is dropped.
        {QStringLiteral("g7"), true, QStringLiteral("F7"), ColCombo},
        {QStringLiteral("3z4"), false, QStringLiteral("34"), ColCombo},
    };
    for (const Case& C : Cases) {
        Cell(ColHex, 1);
        Grid->Set_Cell(ColHex, 1, QStringLiteral("FF"));
        Type(C.Typed);
        if (C.Enter)
            Key(Qt::Key_Return);
        EXPECT_FALSE(Grid->InEditMode()) << C.Typed.toStdString();
        EXPECT_EQ(Grid->Get_Cell(ColHex, 1), C.Cell) << C.Typed.toStdString();
        EXPECT_EQ(Grid->Col(), C.ColAfter) << C.Typed.toStdString();
    }
    // Opened and closed empty, the cell keeps its byte.
    Cell(ColHex, 2);
    Grid->Set_Cell(ColHex, 2, QStringLiteral("5C"));
    Key(Qt::Key_F2);
    // Clearing the editor and closing it must not blank the cell, so 5C stays.
    LineEditor(ColHex)->clear();
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Get_Cell(ColHex, 2), QStringLiteral("5C"));
}

TEST_F(GridWindow, ComboCellTakesTheChosenItem)
{
    Cell(ColCombo, 1);
    Grid->Set_Cell(ColCombo, 1, QStringLiteral("Zil 2"));
    int Selects = 0;
    Grid->OnGridComboSelect = [&](TKGrid*, QWidget*, int ACol, int) {
        EXPECT_EQ(ACol, ColCombo);
        ++Selects;
    };
    Key(Qt::Key_Return);
    auto* Combo = static_cast<TGridComboBox*>(Grid->ColumnControl(ColCombo));
    ASSERT_TRUE(Combo->isVisible());
    // The combo opens on the item that matches the cell text; Zil 2 is index 1.
    EXPECT_EQ(Combo->currentIndex(), 1);
    Combo->setCurrentIndex(2);
    // activated is emitted by hand, as a user's choice would emit it, and must raise exactly one
    // select event.
    emit Combo->activated(2);
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Get_Cell(ColCombo, 1), QStringLiteral("Zil 3"));
    EXPECT_EQ(Selects, 1);
    // Enter moves right past ColSkip, a jump column, to ColNone.
    EXPECT_EQ(Grid->Col(), ColNone);
    EXPECT_EQ(Grid->Row(), 1);
}

TEST_F(GridWindow, ArrowsSkipJumpColumnsAndWrap)
{
    struct Case
    {
        int FromCol, FromRow;
        int Key;
        Qt::KeyboardModifiers Mods;
        bool JumpUpDown;
        int ToCol, ToRow;
    };
    // The cursor reaches rows 1 to 3. Right from the last column wraps to ColText of the next row,
    // and from row 3 back to row 1; Left wraps the other way. Home, Ctrl+Home and Ctrl+End stop at
    // ColText, not at jump column 0. With up/down jumping on, Up from row 1 goes to the previous
    // column's last row, and Down from row 3 to the next column's row 1. With it off, Up from row
    // 1 stays.
    const Case Cases[] = {
        {ColCombo, 1, Qt::Key_Right, {}, false, ColNone, 1},
        {ColNone, 3, Qt::Key_Right, {}, false, ColText, 1},
        {ColText, 1, Qt::Key_Left, {}, false, ColNone, 3},
        {ColText, 2, Qt::Key_Left, {}, false, ColNone, 1},
        {ColTime, 2, Qt::Key_Home, {}, false, ColText, 2},
        {ColTime, 2, Qt::Key_End, Qt::ControlModifier, false, ColNone, 3},
        {ColTime, 2, Qt::Key_Home, Qt::ControlModifier, false, ColText, 1},
        {ColTime, 1, Qt::Key_Up, {}, true, ColText, 3},
        {ColTime, 3, Qt::Key_Down, {}, true, ColHex, 1},
        {ColTime, 1, Qt::Key_Down, {}, true, ColTime, 2},
        {ColTime, 1, Qt::Key_Up, {}, false, ColTime, 1},
    };
    for (const Case& C : Cases) {
        Grid->SetGridJumpWithKeyUpDown(C.JumpUpDown);
        Cell(C.FromCol, C.FromRow);
        Key(C.Key, C.Mods);
        EXPECT_EQ(Grid->Col(), C.ToCol) << C.FromCol << "," << C.FromRow << " key " << C.Key;
        EXPECT_EQ(Grid->Row(), C.ToRow) << C.FromCol << "," << C.FromRow << " key " << C.Key;
        EXPECT_FALSE(Grid->InEditMode());
    }
}

TEST_F(GridWindow, EnterOnUntypedColumnMovesRightAndF2OpensNothing)
{
    Cell(ColNone, 1);
    // F2 on the column without an editor opens nothing. Enter still moves on, wrapping from the
    // last column to ColText of the next row.
    Key(Qt::Key_F2);
    EXPECT_FALSE(Grid->InEditMode());
    EXPECT_EQ(Grid->Col(), ColNone);
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Col(), ColText);
    EXPECT_EQ(Grid->Row(), 2);
}

TEST_F(GridWindow, ShowAndHideVetoes)
{
    bool AllowShow = false;
    bool AllowHide = false;
    QList<bool> HideWithEscape;
    // Whatever the handlers leave in the flag decides whether the editor may open or close.
    Grid->OnGridShowControl = [&](TKGrid*, QWidget*, int, int, bool& Show) { Show = AllowShow; };
    Grid->OnGridHideControl = [&](TKGrid*, QWidget*, int, int, bool Esc, bool& Hide) {
        HideWithEscape << Esc;
        Hide = AllowHide;
    };
    Cell(ColText, 1);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Grid->InEditMode());
    EXPECT_FALSE(Grid->ColumnControl(ColText)->isVisible());
    AllowShow = true;
    Key(Qt::Key_F2);
    ASSERT_TRUE(Grid->InEditMode());
    // With hiding vetoed, the editor stays open and visible.
    Grid->HideColumnControl(ColText, 1);
    EXPECT_TRUE(Grid->InEditMode());
    EXPECT_TRUE(Grid->ColumnControl(ColText)->isVisible());
    AllowHide = true;
    Grid->HideColumnControl(ColText, 1);
    EXPECT_FALSE(Grid->InEditMode());
    // Both hide requests came from code, not from Escape, so each one reports false.
    EXPECT_EQ(HideWithEscape, (QList<bool>{false, false}));
}

TEST_F(GridWindow, ThrowingHandlersDoNotKeepTheEditorOpen)
{
    Grid->OnGridChanged = [](TKGrid*, QWidget*, int, int, QString&) {
        throw std::runtime_error("handler failed");
    };
    Cell(ColText, 1);
    Key(Qt::Key_F2);
    Type(QStringLiteral("q"));
    Key(Qt::Key_Return);
    // The throwing handler does not leave the grid in edit mode, and the typed q is still stored.
    EXPECT_FALSE(Grid->InEditMode());
    EXPECT_EQ(Grid->Get_Cell(ColText, 1), QStringLiteral("q"));
}

TEST_F(GridWindow, DeleteEmptiesTheCellThroughBothChangeEvents)
{
    QStringList Seen;
    Grid->OnGridChange = [&](TKGrid*, QWidget*, int, int, QString& Value) {
        Seen << QStringLiteral("change:") + Value;
    };
    Grid->OnGridChanged = [&](TKGrid*, QWidget*, int, int, QString& Value) {
        Seen << QStringLiteral("changed:") + Value;
        Value = QStringLiteral("-");
    };
    Cell(ColText, 2);
    Grid->Set_Cell(ColText, 2, QStringLiteral("abc"));
    // Delete empties the cell without opening an editor. OnGridChange sees the empty value first,
    // then OnGridChanged runs, and its rewrite of Value to - is what ends up in the cell.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Seen, (QStringList{QStringLiteral("change:"), QStringLiteral("changed:")}));
    EXPECT_EQ(Grid->Get_Cell(ColText, 2), QStringLiteral("-"));
    EXPECT_FALSE(Grid->InEditMode());
}

TEST_F(GridWindow, LeavingAChangedRowAppliesItBeforeTheRowEvent)
{
    QStringList Events;
    Grid->OnGridChangedApply = [&](TKGrid*, int ARow) {
        Events << QStringLiteral("apply %1").arg(ARow);
    };
    Grid->OnGridSelectRow = [&](TKGrid*, int OldRow, int NowRow) {
        Events << QStringLiteral("row %1>%2").arg(OldRow).arg(NowRow);
    };
    Cell(ColText, 1);
    Key(Qt::Key_Down);
    // A move with no edit raises only the row event, without an apply.
    EXPECT_EQ(Events, QStringList{QStringLiteral("row 1>2")});
    Events.clear();
    Type(QStringLiteral("v"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Down);
    // After an edit, the row is applied first and the row change is reported after it.
    EXPECT_EQ(Events, (QStringList{QStringLiteral("apply 2"), QStringLiteral("row 2>3")}));
    // Leaving the grid applies the current row.
    Events.clear();
    // Delete changes row 3, so moving the focus out of the grid applies that row.
    Key(Qt::Key_Delete);
    Other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(Events, QStringList{QStringLiteral("apply 3")});
}

TEST_F(GridWindow, DeselectVetoKeepsTheCell)
{
    // With deselection vetoed, a click on another cell leaves the current cell where it is.
    Grid->OnGridDeselectCell = [](TKGrid*, int, int, bool& CanDeselect) { CanDeselect = false; };
    Cell(ColText, 1);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->CellRect(ColTime, 2).center());
    EXPECT_EQ(Grid->Col(), ColText);
    EXPECT_EQ(Grid->Row(), 1);
}

TEST_F(GridWindow, ClickSelectsAndASecondClickEdits)
{
    Cell(ColText, 1);
    const QPoint P = Grid->CellRect(ColTime, 2).center();
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, P);
    EXPECT_EQ(Grid->Col(), ColTime);
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_FALSE(Grid->InEditMode());
    // A second click on the current cell opens its editor.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, P);
    EXPECT_TRUE(Grid->InEditMode());
    // A click on a Jump column only moves the row.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->CellRect(ColSkip, 3).center());
    EXPECT_FALSE(Grid->InEditMode());
    EXPECT_EQ(Grid->Col(), ColTime);
    EXPECT_EQ(Grid->Row(), 3);
}

TEST_F(GridWindow, RowSelectModeEditsNothing)
{
    Grid->Set_Editable(false, ColText);
    Cell(ColText, 1);
    Type(QStringLiteral("a"));
    Key(Qt::Key_F2);
    EXPECT_FALSE(Grid->InEditMode());
    EXPECT_EQ(Grid->Get_Cell(ColText, 1), QString());
    // Turning editing back on does not move the cursor to the column passed in; it stays on
    // ColText.
    Grid->Set_Editable(true, ColSkip);
    EXPECT_TRUE(Grid->Editable());
    EXPECT_EQ(Grid->Col(), ColText);
}

} // namespace

namespace {

TEST_F(GridWindow, DateCellsReadTheShortCenturyAndWriteFourDigitYears)
{
    for (int DataType : {int(DT::cdtDateTimePicker), int(DT::cdtEditDate)}) {
        // Each pass changes the text column's cell type and rebuilds the editors with AddControls,
        // so the same cell is tried with both date editors.
        Grid->GridColumns().Items(ColText).Cell().DataType = TColumnCellDataType(DataType);
        Grid->AddControls();
        Cell(ColText, 1);
        // Both editors read the two-digit year 24 as 2024.
        Grid->Set_Cell(ColText, 1, QStringLiteral("5.3.24"));
        Key(Qt::Key_F2);
        if (DataType == DT::cdtEditDate) {
            auto* Date = qobject_cast<TEditDate*>(Grid->ColumnControl(ColText));
            ASSERT_NE(Date, nullptr);
            EXPECT_TRUE(Date->Edit()->hasFocus());
            EXPECT_EQ(Date->Value(), QStringLiteral("05.03.2024"));
        } else {
            auto* Date = qobject_cast<QDateEdit*>(Grid->ColumnControl(ColText));
            ASSERT_NE(Date, nullptr);
            EXPECT_EQ(Date->date(), QDate(2024, 3, 5));
        }
        Key(Qt::Key_Return);
        EXPECT_FALSE(Grid->InEditMode());
        EXPECT_EQ(Grid->Get_Cell(ColText, 1), QStringLiteral("05.03.2024")) << DataType;
        // A typed digit starts a new date in the editor.
        Cell(ColText, 1);
        QStringList Seen;
        Grid->OnGridChange = [&](TKGrid*, QWidget*, int, int, QString& V) { Seen << V; };
        // A digit starts a new date: the cell empties, and one change event reports it.
        Type(QStringLiteral("1"));
        EXPECT_TRUE(Grid->InEditMode()) << DataType;
        EXPECT_EQ(Grid->Get_Cell(ColText, 1), QString()) << DataType;
        EXPECT_EQ(Seen.size(), 1) << DataType;
        Grid->OnGridChange = nullptr;
        // Escape leaves the cell empty, because the typed digit had already emptied it.
        Key(Qt::Key_Escape);
        EXPECT_EQ(Grid->Get_Cell(ColText, 1), QString()) << DataType;
    }
}

TEST_F(GridWindow, ButtonCellOpensOnSelectionAndClickMovesOn)
{
    // The hex column becomes a button column, and AddControls builds its button.
    Grid->GridColumns().Items(ColHex).Cell().DataType = DT::cdtButton;
    Grid->AddControls();
    Grid->Set_Cell(ColHex, 1, QStringLiteral("Seç"));
    QStringList Clicks;
    Grid->OnGridControlClick = [&](TKGrid*, QPushButton* B, int ACol, int ARow) {
        Clicks << QStringLiteral("%1 %2,%3").arg(B->text()).arg(ACol).arg(ARow);
    };
    Cell(ColTime, 1);
    // Moving there with the keyboard only selects it; a click opens it at once.
    Key(Qt::Key_Right);
    auto* Button = qobject_cast<QPushButton*>(Grid->ColumnControl(ColHex));
    ASSERT_NE(Button, nullptr);
    EXPECT_FALSE(Button->isVisible());
    Cell(ColTime, 1);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->CellRect(ColHex, 1).center());
    ASSERT_TRUE(Button->isVisible());
    EXPECT_EQ(Button->text(), QStringLiteral("Seç"));
    QTest::mouseClick(Button, Qt::LeftButton);
    QApplication::processEvents();
    // The click reports the button text along with its column and row. The button is then hidden
    // and the cursor moves one column right.
    EXPECT_EQ(Clicks, QStringList{QStringLiteral("Seç 3,1")});
    EXPECT_FALSE(Button->isVisible());
    EXPECT_EQ(Grid->Col(), ColCombo);
    // A button writes nothing into its cell.
    EXPECT_EQ(Grid->Get_Cell(ColHex, 1), QStringLiteral("Seç"));
}

} // namespace
