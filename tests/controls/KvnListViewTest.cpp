/*
 * Exercises TKvnListView, a list with the QTreeWidget interface, through its public calls and the
 * events it raises. The cases cover moving the selected rows, clamped selection, sub-item text,
 * objects owned beside the rows, checks and colours, in-place editors over sub-items, vetoed
 * scrolling, and cell alignment taken from the column header. Fill builds a numbered list, and
 * Order and SelectedRows read back its row order and selection, so each case can compare whole
 * lists. The editor fixture places the list in a shown window and picks an editor for each
 * sub-item in OnBeforeShowDataControl before any editor opens.
 */
#include "controls/KvnListView.h"

#include "controls/MyComboBox.h"
#include "controls/OrderEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using TLV = TKvnListView;

// A five-row list "0".."4", each row with two sub-items naming it.
void Fill(TKvnListView& List, int Rows = 5)
{
    // Two columns beyond the first leave room for exactly two sub-items, 0 and 1;
    // SubItemTextsStayWithinTheColumns relies on that limit.
    List.setColumnCount(3);
    List.setHeaderLabels({QStringLiteral("Ad"), QStringLiteral("Süre"), QStringLiteral("Not")});
    for (int I = 0; I < Rows; ++I) {
        QTreeWidgetItem* Item = List.Add();
        Item->setText(0, QString::number(I));
        // Row 3, for example, gets sub-items "00:00:03" and "not 3"; the move test later checks
        // that "not N" still matches the row's own text.
        List.Set_SubItems(I, 0, QStringLiteral("00:00:0%1").arg(I));
        List.Set_SubItems(I, 1, QStringLiteral("not %1").arg(I));
    }
}

// Column-0 texts from top to bottom; after Fill these are the starting row numbers, so a moved row
// can be told apart by its text.
QStringList Order(const TKvnListView& List)
{
    QStringList R;
    for (int I = 0; I < List.Count(); ++I)
        R << List.Items(I)->text(0);
    return R;
}

// Indices of the selected rows in ascending order, whatever order they were selected in.
QList<int> SelectedRows(const TKvnListView& List)
{
    QList<int> R;
    for (int I = 0; I < List.Count(); ++I)
        if (List.Items(I)->isSelected())
            R << I;
    return R;
}

// Increments the shared counter when built and decrements it when destroyed, so the counter equals
// the number of objects still alive; Live is a reference, so the counter must outlive every
// Counted.
struct Counted
{
    explicit Counted(int& Alive) : Live(Alive) { ++Live; }
    ~Counted() { --Live; }
    int& Live;
};

} // namespace

TEST(KvnListViewTest, MovesTheSelectedRowsAndReportsEachMove)
{
    struct Case
    {
        QList<int> Selected;
        int Target;
        QStringList Order;
        std::vector<std::pair<int, int>> Events;
        QList<int> SelectedAfter;
    };
    // Each From,To pair is one single-row move, counted after the moves before it. For {0, 4} onto
    // 2: row "0" goes 0 to 2, giving 1,2,0,3,4, then row "4" goes 4 to 3, giving 1,2,0,4,3. A
    // target of -1 sends each row to the end: (0,4) twice turns 0..4 into 2,3,4,0,1.
    const Case Cases[] = {
        {{2, 3}, 0, {"2", "3", "0", "1", "4"}, {{2, 0}, {3, 1}}, {0, 1}},
        {{1}, 2, {"0", "2", "1", "3", "4"}, {{1, 2}}, {2}},
        {{0, 1}, -1, {"2", "3", "4", "0", "1"}, {{0, 4}, {0, 4}}, {3, 4}},
        {{4}, 0, {"4", "0", "1", "2", "3"}, {{4, 0}}, {0}},
        // Dragged down onto a row further on: the row lands where the pointer was.
        {{0}, 3, {"1", "2", "3", "0", "4"}, {{0, 3}}, {3}},
        {{0, 1}, 3, {"2", "3", "0", "1", "4"}, {{0, 3}, {0, 3}}, {2, 3}},
        // Rows from both sides of the target keep their order below it.
        {{0, 4}, 2, {"1", "2", "0", "4", "3"}, {{0, 2}, {4, 3}}, {2, 3}},
        // Onto one of the dragged rows: nothing moves, nothing is reported.
        {{1, 3}, 3, {"0", "1", "2", "3", "4"}, {}, {1, 3}},
    };
    for (const Case& C : Cases) {
        TKvnListView List;
        List.SetMultiSelect(true);
        Fill(List);
        for (int Row : C.Selected)
            List.Items(Row)->setSelected(true);
        std::vector<std::pair<int, int>> Events;
        int EndEvents = 0;
        // Raised once for each row that moves, so the Events vector must equal the expected pairs
        // in count and order.
        List.OnMoveItem = [&](QObject* Sender, int From, int To) {
            EXPECT_EQ(Sender, &List);
            Events.push_back({From, To});
        };
        // Keep arrives true and this handler leaves it, so the moved rows stay selected.
        List.OnEndMoveItem = [&](QObject*, bool& Keep) {
            EXPECT_TRUE(Keep);
            ++EndEvents;
        };
        List.MoveSelectedItems(C.Target);
        EXPECT_EQ(Order(List), C.Order) << "target " << C.Target;
        EXPECT_EQ(Events, C.Events) << "target " << C.Target;
        EXPECT_EQ(SelectedRows(List), C.SelectedAfter) << "target " << C.Target;
        // One end event per MoveSelectedItems call that moved anything; none at all when the
        // target is one of the dragged rows.
        EXPECT_EQ(EndEvents, C.Events.empty() ? 0 : 1);
        // A moved row carries its sub-items with it.
        for (int I = 0; I < List.Count(); ++I)
            EXPECT_EQ(List.Get_SubItems(I, 1), QStringLiteral("not ") + List.Items(I)->text(0));
    }
}

// Setting Keep to false in the end event still leaves the new order in place but leaves no row
// selected afterwards.
TEST(KvnListViewTest, EndOfMoveCanDeclineTheNewSelection)
{
    TKvnListView List;
    List.SetMultiSelect(true);
    Fill(List);
    List.Items(3)->setSelected(true);
    List.OnEndMoveItem = [](QObject*, bool& Keep) { Keep = false; };
    List.MoveSelectedItems(0);
    EXPECT_EQ(Order(List), (QStringList{"3", "0", "1", "2", "4"}));
    EXPECT_TRUE(SelectedRows(List).isEmpty());
}

TEST(KvnListViewTest, SelectClampsTheIndexAndReportsTheChange)
{
    // Asked and expected index: 7 and -3 on a five-row list clamp to the last row 4 and the first
    // row 0; in-range values stay as asked.
    const std::pair<qint64, int> Cases[] = {{7, 4}, {-3, 0}, {2, 2}, {4, 4}};
    for (const auto& [Asked, Expected] : Cases) {
        TKvnListView List;
        Fill(List);
        std::vector<std::pair<qint64, qint64>> Changes;
        // The handler gets the newly selected item together with the previous and new index; the
        // previous one is -1 because nothing was selected before.
        List.OnItemIndexChanged = [&](QObject*, QTreeWidgetItem* Item, qint64 Prior, qint64 Now) {
            EXPECT_EQ(Item, List.Items(int(Now)));
            Changes.push_back({Prior, Now});
        };
        QTreeWidgetItem* Item = List.Select(Asked, false, true);
        EXPECT_EQ(Item, List.Items(Expected));
        EXPECT_EQ(List.ItemIndex(), Expected);
        EXPECT_EQ(SelectedRows(List), QList<int>{Expected});
        EXPECT_EQ(Changes, (std::vector<std::pair<qint64, qint64>>{{-1, Expected}}));
    }
    TKvnListView Empty;
    // On an empty list Select returns no item and ItemIndex stays -1.
    EXPECT_EQ(Empty.Select(3, true, true), nullptr);
    EXPECT_EQ(Empty.ItemIndex(), -1);
}

TEST(KvnListViewTest, DeselectAndClearForgetTheSelection)
{
    TKvnListView List;
    Fill(List);
    List.Select(2, false, true);
    List.Deselect();
    EXPECT_EQ(List.ItemIndex(), -1);
    List.Select(1, false, true);
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    // Clear empties the rows but keeps the object entries, five here, one for each Add call made
    // by Fill.
    EXPECT_EQ(List.ObjectCount(), 5);
    Fill(List, 2);
    // -2 is a value the handler never reports, so a -1 here shows both that the handler ran and
    // that Clear forgot the earlier index 1.
    qint64 Prior = -2;
    List.OnItemIndexChanged = [&](QObject*, QTreeWidgetItem*, qint64 P, qint64) { Prior = P; };
    List.Select(1, false, true);
    EXPECT_EQ(Prior, -1);
}

TEST(KvnListViewTest, SubItemTextsStayWithinTheColumns)
{
    TKvnListView List;
    Fill(List, 2);
    EXPECT_EQ(List.Get_SubItems(0, 0), QStringLiteral("00:00:00"));
    // Sub-item indices below 0 or at or past the number of sub-item columns read back as an empty
    // string.
    EXPECT_EQ(List.Get_SubItems(0, -1), QString());
    EXPECT_EQ(List.Get_SubItems(0, 2), QString());
    // Writing past the last sub-item column is dropped, so the row keeps two sub-items.
    List.Set_SubItems(1, 5, QStringLiteral("x"));
    EXPECT_EQ(List.SubItemCount(1), 2);

    QTreeWidgetItem* Bare = List.Add();
    Bare->setText(0, QStringLiteral("bare"));
    EXPECT_EQ(List.SubItemCount(2), 0);
    // On a row with no sub-items, writing sub-item 1 also creates an empty sub-item 0, so the
    // count becomes 2.
    List.Set_SubItems(2, 1, QStringLiteral("son"));
    EXPECT_EQ(List.SubItemCount(2), 2);
    EXPECT_EQ(List.Get_SubItems(2, 0), QString());
    EXPECT_EQ(List.Get_SubItems(2, 1), QStringLiteral("son"));

    // With no editor chosen, the info reports the row's item, the text and dtNone as the data
    // type.
    const TLV::TSubItem Info = List.Get_SubItemInfo(2, 1);
    EXPECT_EQ(Info.ListItem, Bare);
    EXPECT_EQ(Info.Text, QStringLiteral("son"));
    EXPECT_EQ(Info.DataType, TLV::TDataType::dtNone);
    // A row that does not exist gives no item and an ItemIndex of -1 instead of failing.
    const TLV::TSubItem None = List.Get_SubItemInfo(9, 0);
    EXPECT_EQ(None.ListItem, nullptr);
    EXPECT_EQ(None.ItemIndex, -1);
}

// Objects added with std::unique_ptr become the list's to destroy. DeleteObject destroys one and
// shifts the rest down. ClearObjects(false) hands the remaining ones back to the caller instead of
// destroying them, and the object added last is destroyed when the list goes out of scope.
TEST(KvnListViewTest, ObjectsBesideTheRowsAreOwned)
{
    int Alive = 0;
    {
        TKvnListView List;
        List.Add(std::make_unique<Counted>(Alive));
        List.Add(std::make_unique<Counted>(Alive));
        List.Add(std::make_unique<Counted>(Alive));
        EXPECT_EQ(Alive, 3);
        List.DeleteObject(0);
        EXPECT_EQ(Alive, 2);
        // After deleting index 0, the former second object sits at index 0 and is still alive.
        EXPECT_EQ(&List.Object<Counted>(0)->Live, &Alive);
        auto Kept = List.ClearObjects(false);
        EXPECT_EQ(List.ObjectCount(), 0);
        EXPECT_EQ(Alive, 2);
        Kept.clear();
        EXPECT_EQ(Alive, 0);
        List.Add(std::make_unique<Counted>(Alive));
    }
    EXPECT_EQ(Alive, 0);
}

TEST(KvnListViewTest, ChecksAndCellColours)
{
    TKvnListView List;
    List.SetCheckboxes(true);
    Fill(List, 2);
    EXPECT_FALSE(List.Checked(1));
    // Checked and SetChecked address a row's check box by row index.
    List.SetChecked(1, true);
    EXPECT_TRUE(List.Checked(1));
    // The third argument sets the text colour of that cell, here row 0, column 1; the fourth
    // colour is not read back.
    List.SetCellColor(0, 1, Qt::red, Qt::yellow);
    EXPECT_EQ(List.Items(0)->foreground(1).color(), QColor(Qt::red));

    // The empty area below the rows shows the list's base colour.
    QPalette Pal = List.palette();
    Pal.setColor(QPalette::Base, QColor(10, 200, 30));
    List.setPalette(Pal);
    // With two rows in a 300-pixel-high list, a point 5 pixels above the viewport's bottom edge
    // lies in the empty area below the rows.
    List.resize(300, 300);
    const QImage Image = List.viewport()->grab().toImage();
    EXPECT_EQ(QColor(Image.pixel(150, Image.height() - 5)), QColor(10, 200, 30));
}

namespace {

// The group-song dialog's arrangement: a time editor over sub-item 0 and a text
// box over sub-item 1.
struct KvnListViewEditorTest : ::testing::Test
{
    // Window is declared before List because List is built with Window as its parent.
    QWidget Window;
    TKvnListView List{&Window};
    // One entry for every OnDataChanged report, in the order they were raised.
    std::vector<TLV::TSubItem> Changed;

    void SetUp() override
    {
        Window.resize(400, 300);
        List.resize(400, 300);
        Fill(List);
        // The handler fills in the sub-item it gets by reference to choose the editor. Sub-item 0
        // gets a TOrderEdit with the hours-minutes-seconds format and a 52 by 21 size, and every
        // other sub-item gets a text box.
        List.OnBeforeShowDataControl = [](QObject*, TLV::TSubItem& Sub, bool&) {
            if (Sub.SubIndex == 0) {
                Sub.DataType = TLV::TDataType::dtOrderEdit;
                Sub.InputFormat = efTimeHrMinSec;
                Sub.Rect.setSize(QSize(52, 21));
            } else {
                Sub.DataType = TLV::TDataType::dtTextBox;
            }
        };
        List.OnDataChanged = [this](QObject*, const TLV::TSubItem& Sub) { Changed.push_back(Sub); };
        // The window must be shown for key clicks to reach the list, and row 1 is selected so that
        // Enter or F2 opens an editor on that row.
        Window.show();
        List.Select(1, false, true);
    }

    // The editors are held by InputControl whether or not they are open; a parent of the list's
    // viewport means the editor is currently shown over a cell.
    TOrderEdit* Time() { return List.InputControl().TimeEdit.get(); }
    QLineEdit* Text() { return List.InputControl().TextBox.get(); }
};

} // namespace

TEST_F(KvnListViewEditorTest, EnterOpensTheTimeEditorAndEnterAppliesIt)
{
    // Enter on the list opens the editor for sub-item 0 of the selected row, filled with that
    // sub-item's current text.
    QTest::keyClick(&List, Qt::Key_Return);
    ASSERT_EQ(Time()->parentWidget(), List.viewport());
    EXPECT_EQ(Time()->size(), QSize(52, 21));
    EXPECT_EQ(Time()->text(), QStringLiteral("00:00:01"));
    EXPECT_EQ(Time()->InputFormat(), efTimeHrMinSec);

    Time()->setText(QStringLiteral("00:01:30"));
    QTest::keyClick(Time(), Qt::Key_Return);
    EXPECT_EQ(List.Get_SubItems(1, 0), QStringLiteral("00:01:30"));
    ASSERT_EQ(Changed.size(), 1u);
    EXPECT_EQ(Changed[0].SubIndex, 0);
    // The report carries the text the sub-item had before the edit, while the list already holds
    // the new text.
    EXPECT_EQ(Changed[0].Text, QStringLiteral("00:00:01"));
    // Enter goes on to the row's next sub-item.
    EXPECT_EQ(Time()->parentWidget(), nullptr);
    ASSERT_EQ(Text()->parentWidget(), List.viewport());
    EXPECT_EQ(Text()->text(), QStringLiteral("not 1"));

    // Unchanged text reports nothing; past the last sub-item the list has the focus back.
    QTest::keyClick(Text(), Qt::Key_Return);
    // Enter on the last sub-item with its text unchanged closes the editor without a report and
    // resets NextSubIndex to 0.
    EXPECT_EQ(Changed.size(), 1u);
    EXPECT_FALSE(List.InputControl().IsOpen());
    EXPECT_EQ(List.InputControl().NextSubIndex.SubIndex, 0);
}

TEST_F(KvnListViewEditorTest, EscapeLeavesTheTextAsItWas)
{
    // F2 opens the same editor that Enter opens.
    QTest::keyClick(&List, Qt::Key_F2);
    ASSERT_TRUE(List.InputControl().IsOpen());
    Time()->setText(QStringLiteral("11:11:11"));
    QTest::keyClick(Time(), Qt::Key_Escape);
    EXPECT_FALSE(List.InputControl().IsOpen());
    EXPECT_EQ(List.Get_SubItems(1, 0), QStringLiteral("00:00:01"));
    EXPECT_TRUE(Changed.empty());
    // Escape discards the edit, so neither the cell nor the Changed list sees the typed text.
    EXPECT_FALSE(List.InputControl().ApplyCancel);
}

TEST_F(KvnListViewEditorTest, ArrowKeysApplyAndClose)
{
    // ShowDataControl opens the editor for row 1, sub-item 1 directly, without a key press.
    List.ShowDataControl(1, 1);
    ASSERT_EQ(Text()->parentWidget(), List.viewport());
    Text()->setText(QStringLiteral("yeni"));
    QTest::keyClick(Text(), Qt::Key_Down);
    EXPECT_FALSE(List.InputControl().IsOpen());
    EXPECT_EQ(List.Get_SubItems(1, 1), QStringLiteral("yeni"));
    EXPECT_EQ(Changed.size(), 1u);
    // The arrow key applies and closes the editor but does not move the list's current row.
    EXPECT_EQ(List.ItemIndex(), 1);
}

TEST_F(KvnListViewEditorTest, ScrollingClosesTheEditorLikeLosingTheFocus)
{
    // Fill adds 40 more rows to the five from SetUp; at 80 pixels high the list must scroll.
    Fill(List, 40);
    List.resize(400, 80);
    List.ShowDataControl(1, 1);
    Text()->setText(QStringLiteral("kaydır"));
    List.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(List.InputControl().IsOpen());
    // Scrolling applies the open editor's text before closing it, just as losing the focus does.
    EXPECT_EQ(List.Get_SubItems(1, 1), QStringLiteral("kaydır"));
}

TEST_F(KvnListViewEditorTest, ComboEditorAppliesTheChosenText)
{
    List.OnBeforeShowDataControl = [](QObject*, TLV::TSubItem& Sub, bool&) {
        Sub.DataType = TLV::TDataType::dtComboBox;
    };
    // The combo box's choices are set by the caller before it opens; opening selects the entry
    // equal to the cell's text.
    TMyComboBox* Combo = List.InputControl().ComboBox.get();
    Combo->addItems({QStringLiteral("not 1"), QStringLiteral("Pazartesi")});
    List.ShowDataControl(1, 1);
    ASSERT_EQ(Combo->parentWidget(), List.viewport());
    EXPECT_EQ(Combo->currentText(), QStringLiteral("not 1"));
    Combo->setCurrentIndex(1);
    QTest::keyClick(Combo, Qt::Key_Return);
    EXPECT_EQ(List.Get_SubItems(1, 1), QStringLiteral("Pazartesi"));
    EXPECT_FALSE(List.InputControl().IsOpen());
}

TEST_F(KvnListViewEditorTest, NoEditorWithoutAHandlerOrWhenCancelled)
{
    // When the handler cancels, ShowDataControl still returns true but no editor opens.
    List.OnBeforeShowDataControl = [](QObject*, TLV::TSubItem&, bool& Cancel) { Cancel = true; };
    EXPECT_TRUE(List.ShowDataControl(1, 0));
    EXPECT_FALSE(List.InputControl().IsOpen());

    List.OnBeforeShowDataControl = nullptr;
    // Without a handler ShowDataControl returns false, and Enter opens nothing either.
    EXPECT_FALSE(List.ShowDataControl(1, 0));
    QTest::keyClick(&List, Qt::Key_Return);
    EXPECT_FALSE(List.InputControl().IsOpen());

    List.OnBeforeShowDataControl = [](QObject*, TLV::TSubItem&, bool&) {};
    List.SetEditing(false);
    // With editing switched off, ShowDataControl returns false even though a handler is set.
    EXPECT_FALSE(List.ShowDataControl(1, 0));
    List.SetEditing(true);
    // Sub-items the window leaves without an editor are stepped over.
    QTest::keyClick(&List, Qt::Key_Return);
    EXPECT_FALSE(List.InputControl().IsOpen());
    EXPECT_EQ(List.InputControl().NextSubIndex.SubIndex, 0);
}

TEST_F(KvnListViewEditorTest, ScrollCanBeVetoed)
{
    Fill(List, 40);
    List.resize(400, 80);
    QScrollBar* Bar = List.verticalScrollBar();
    // A scroll range is needed; without one the single step would leave the value unchanged even
    // without a veto.
    ASSERT_GT(Bar->maximum(), 0);
    std::vector<TLV::TScrollBarKind> Seen;
    bool Veto = true;
    // OnScroll runs before each scroll action and names the bar; setting Cancel keeps the bar at
    // its old value.
    List.OnScroll = [&](QObject*, TLV::TScrollBarKind Kind, bool& Cancel) {
        Seen.push_back(Kind);
        Cancel = Veto;
    };
    const int Before = Bar->value();
    Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Bar->value(), Before);
    Veto = false;
    Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(Bar->value(), Before);
    // The handler ran for both attempts, the vetoed one and the allowed one, and both came from
    // the vertical bar.
    EXPECT_EQ(Seen, (std::vector<TLV::TScrollBarKind>(2, TLV::TScrollBarKind::sbVertical)));
}

namespace {

// Where the text drawn in a cell sits across the cell: 0 at its left edge, 1 at its right.
double TextCentre(TKvnListView& List, QTreeWidgetItem* Item, int Column)
{
    // Scans the cell for pixels darker than mid-grey and takes the midpoint of the leftmost and
    // rightmost. For a cell starting at x 100 and 360 wide, with dark pixels from 110 to 140, the
    // result is (125 - 100) / 360, about 0.07. Least starts at the right edge and Most at the
    // left, so a cell with no dark pixel leaves Most below Least. The caller must give the list
    // light base and dark text colours.
    const QRect Cell = List.visualRect(List.indexFromItem(Item, Column));
    const QImage Image = List.viewport()->grab().toImage();
    int Least = Cell.right(), Most = Cell.left();
    for (int X = Cell.left(); X <= Cell.right(); ++X)
        for (int Y = Cell.top(); Y <= Cell.bottom(); ++Y)
            if (qGray(Image.pixel(X, Y)) < 128) {
                Least = std::min(Least, X);
                Most = std::max(Most, X);
            }
    if (Most < Least)
        return -1; // nothing drawn
    return ((Least + Most) / 2.0 - Cell.left()) / Cell.width();
}

} // namespace

// A cell that has no alignment of its own is drawn the way its column's header is
// aligned; one that has its own keeps it.
TEST(KvnListViewTest, CellsWithoutTheirOwnAlignmentFollowTheColumnHeader)
{
    const struct
    {
        const char* Name;
        std::optional<Qt::Alignment> Header, Cell;
        // From and To bound where the centre may lie, from 0 at the cell's left edge to 1 at its
        // right edge. The wide column keeps the three left, centre and right bands well apart for
        // the short text.
        double From, To; // where the text's centre may lie across the cell
    } Cases[] = {
        {"no alignment anywhere", std::nullopt, std::nullopt, 0.0, 0.35},
        {"header right", Qt::AlignRight | Qt::AlignVCenter, std::nullopt, 0.65, 1.0},
        {"header centred", Qt::AlignCenter, std::nullopt, 0.4, 0.6},
        {"header right, cell left", Qt::AlignRight | Qt::AlignVCenter,
         Qt::AlignLeft | Qt::AlignVCenter, 0.0, 0.35},
    };
    for (const auto& C : Cases) {
        TKvnListView List;
        QPalette Pal = List.palette();
        // A white base with black text lets the grey threshold in TextCentre separate the text
        // from the background.
        Pal.setColor(QPalette::Base, Qt::white);
        Pal.setColor(QPalette::Text, Qt::black);
        List.setPalette(Pal);
        List.setColumnCount(2);
        List.setHeaderLabels({QStringLiteral("Ad"), QStringLiteral("Boyut")});
        if (C.Header)
            List.headerItem()->setTextAlignment(1, *C.Header);
        List.resize(500, 200);
        List.setColumnWidth(0, 100);
        List.setColumnWidth(1, 360);
        QTreeWidgetItem* Item = List.Add();
        Item->setText(0, QStringLiteral("a"));
        Item->setText(1, QStringLiteral("WWW"));
        if (C.Cell)
            Item->setTextAlignment(1, *C.Cell);
        List.show();
        // The grab in TextCentre only shows painted rows once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List)) << C.Name;
        const double Centre = TextCentre(List, Item, 1);
        EXPECT_GE(Centre, C.From) << C.Name;
        EXPECT_LE(Centre, C.To) << C.Name;
    }
}
