/*
 * A string grid built on QTableView. Texts live in FCells as one list per grid column, indexed
 * [column][row], and grid coordinates include the fixed caption column and row. The model and its
 * indices cover only the data cells after them, so every crossing between the two adds or
 * subtracts FFixedCols and FFixedRows. The delegate and the two headers call back into DrawCell
 * and DrawCaptionCell, which do all of the painting. BeginUpdate and EndUpdate open a batch in
 * which repaints are held back. Loaded runs once, from showEvent at the latest, and loads and
 * applies the column settings.
 */
#include "controls/KGrid.h"

#include "controls/ColumnsProperties.h"
#include "utility/kMath.h"
#include "utility/kStr.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <cmath>

// The view's model only tells the view how many data rows and columns there are; texts live
// in the grid's own store, which the delegate paints from.
class TKGridModel : public QAbstractTableModel
{
public:
    // The grid is the model's QObject parent, so the model is deleted together with the grid.
    explicit TKGridModel(TKGrid* AGrid) : QAbstractTableModel(AGrid), FGrid(AGrid) {}

    int rowCount(const QModelIndex& AParent = {}) const override
    {
        // Only data rows are counted, and never fewer than zero. For example, RowCount 5 with
        // FixedRows 1 gives 4 model rows. A valid parent has no children, so the table stays flat.
        return AParent.isValid() ? 0 : qMax(0, FGrid->RowCount() - FGrid->FixedRows());
    }
    int columnCount(const QModelIndex& AParent = {}) const override
    {
        return AParent.isValid() ? 0 : qMax(0, FGrid->ColCount() - FGrid->FixedCols());
    }
    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        if (ARole != Qt::DisplayRole || !AIndex.isValid())
            return {};
        // Turns the model index back into grid coordinates. Get_Cell returns an empty string for
        // any cell outside the store.
        return FGrid->Get_Cell(AIndex.column() + FGrid->FixedCols(),
                               AIndex.row() + FGrid->FixedRows());
    }
    // Horizontal sections read RowCaptions, the captions across the caption row, shifted by
    // FixedCols. Vertical sections read ColCaptions, shifted by FixedRows. For example, with
    // FixedCols 1, section 0 reads caption 1.
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override
    {
        if (ARole != Qt::DisplayRole)
            return {};
        if (AOrientation == Qt::Horizontal) {
            const QStringList& C = FGrid->GridCaptions().RowCaptions.Captions();
            const int I = ASection + FGrid->FixedCols();
            return I < C.size() ? C.at(I) : QString();
        }
        const QStringList& C = FGrid->GridCaptions().ColCaptions.Captions();
        const int I = ASection + FGrid->FixedRows();
        return I < C.size() ? C.at(I) : QString();
    }

    // Public wrappers around the protected begin/end calls, so the grid can bracket its own
    // changes. The arguments are model rows and columns, not grid ones.
    void BeginInsertRows(int AFirst, int ALast) { beginInsertRows({}, AFirst, ALast); }
    void EndInsertRows() { endInsertRows(); }
    void BeginRemoveRows(int AFirst, int ALast) { beginRemoveRows({}, AFirst, ALast); }
    void EndRemoveRows() { endRemoveRows(); }
    void BeginInsertColumns(int AFirst, int ALast) { beginInsertColumns({}, AFirst, ALast); }
    void EndInsertColumns() { endInsertColumns(); }
    void BeginRemoveColumns(int AFirst, int ALast) { beginRemoveColumns({}, AFirst, ALast); }
    void EndRemoveColumns() { endRemoveColumns(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

private:
    TKGrid* FGrid;
};

namespace {

using TDT = TDataCellProperties;

class TKGridDelegate : public QStyledItemDelegate
{
public:
    explicit TKGridDelegate(TKGrid* AGrid) : QStyledItemDelegate(AGrid), FGrid(AGrid) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override
    {
        const int C = AIndex.column() + FGrid->FixedCols();
        const int R = AIndex.row() + FGrid->FixedRows();
        // The whole current row counts as selected when RowSelect is on; otherwise only the
        // current cell does. Only the current cell can be focused, and only while the grid has
        // focus.
        TKGrid::TGridDrawState State = 0;
        if (R == FGrid->Row() && (FGrid->RowSelect() || C == FGrid->Col()))
            State |= TKGrid::gdSelected;
        if (FGrid->hasFocus() && R == FGrid->Row() && C == FGrid->Col())
            State |= TKGrid::gdFocused;
        // Clipping to the cell keeps DrawCell and its hooks inside the cell. save/restore keeps
        // their pen and font from reaching the next cell.
        APainter->save();
        APainter->setClipRect(AOption.rect);
        FGrid->DrawCell(*APainter, C, R, AOption.rect, State);
        APainter->restore();
    }

private:
    TKGrid* FGrid;
};

// Caption row and caption column, painted with the captions' own font, alignment and
// margins.
class TKGridHeader : public QHeaderView
{
public:
    TKGridHeader(Qt::Orientation AOrientation, TKGrid* AGrid)
        : QHeaderView(AOrientation, AGrid), FGrid(AGrid)
    {}

protected:
    // Draws the style's section background with the text cleared, so the only text shown is the
    // one DrawCaptionCell draws. A horizontal section maps to caption row 0 at grid column
    // ALogical+FixedCols. A vertical section maps to column 0.
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogical) const override
    {
        if (!ARect.isValid())
            return;
        QStyleOptionHeader Opt;
        initStyleOption(&Opt);
        Opt.rect = ARect;
        Opt.section = ALogical;
        Opt.text.clear();
        APainter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &Opt, APainter, this);
        if (orientation() == Qt::Horizontal)
            FGrid->DrawCaptionCell(*APainter, ALogical + FGrid->FixedCols(), 0, ARect);
        else
            FGrid->DrawCaptionCell(*APainter, 0, ALogical + FGrid->FixedRows(), ARect);
        APainter->restore();
    }

private:
    TKGrid* FGrid;
};

// Round half to even, as the proportional share of the free width is rounded.
int RoundHalfEven(double AValue)
{
    // std::nearbyint follows the current rounding mode; in the default mode 2.5 becomes 2 and 3.5
    // becomes 4.
    return int(std::nearbyint(AValue));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Captions

void TKGrid::TCaptionMargins::SetLeft(int AValue)
{
    // Every caption setter compares first, so setting an unchanged value causes no repaint.
    if (FLeft != AValue) {
        FLeft = AValue;
        FGrid->Invalidate();
    }
}

void TKGrid::TCaptionMargins::SetTop(int AValue)
{
    if (FTop != AValue) {
        FTop = AValue;
        FGrid->Invalidate();
    }
}

// The caption font starts out from the grid font given at construction.
TKGrid::TBaseCaptions::TBaseCaptions(TKGrid* AGrid)
    : FGrid(AGrid), FMargins(AGrid), FFont(AGrid->GridFont())
{}

void TKGrid::TBaseCaptions::SetCaptions(const QStringList& AValue)
{
    // Guards against assigning the list to itself.
    if (&AValue == &FCaptions)
        return;
    FCaptions = AValue;
    // FGridColumns is still null while the constructor builds the captions, because the captions
    // are created first.
    if (FGrid->FGridColumns)
        FGrid->GridColumns().CompleteColCount();
    FGrid->Invalidate();
}

void TKGrid::TBaseCaptions::SetAlignment(kGoruntu::TTextAlignment AValue)
{
    if (FAlignment != AValue) {
        FAlignment = AValue;
        FGrid->Invalidate();
    }
}

void TKGrid::TBaseCaptions::SetWordWrap(bool AValue)
{
    if (FWordWrap != AValue) {
        FWordWrap = AValue;
        FGrid->Invalidate();
    }
}

void TKGrid::TBaseCaptions::SetTrimEnabledForMultiLines(bool AValue)
{
    if (FTrimEnabledForMultiLines != AValue) {
        FTrimEnabledForMultiLines = AValue;
        FGrid->Invalidate();
    }
}

void TKGrid::TBaseCaptions::SetSeperator(QChar AValue)
{
    if (FSeperator != AValue) {
        FSeperator = AValue;
        FGrid->Invalidate();
    }
}

void TKGrid::TBaseCaptions::SetFont(const TGridFont& AValue)
{
    if (!(FFont == AValue)) {
        FFont = AValue;
        FGrid->Invalidate();
    }
}

void TKGrid::TColCaptions::SetVisible(bool AValue)
{
    if (FVisible == AValue)
        return;
    // Showing the captions adds the fixed column and hiding them removes it. SetWidth then gives
    // column 0 either the stored caption width or the default width.
    FVisible = AValue;
    FGrid->SetFixedCols(AValue ? 1 : 0);
    SetWidth(FWidth);
}

void TKGrid::TColCaptions::SetWidth(int AValue)
{
    FWidth = AValue;
    FGrid->SetColWidths(0, FVisible ? AValue : FGrid->DefaultColWidth());
    FGrid->Invalidate();
}

void TKGrid::TRowCaptions::SetVisible(bool AValue)
{
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    // The fixed row comes and goes with the row captions. SetHeight then gives row 0 the stored
    // height or the default height.
    FGrid->SetFixedRows(AValue ? 1 : 0);
    SetHeight(FHeight);
}

void TKGrid::TRowCaptions::SetHeight(int AValue)
{
    FHeight = AValue;
    FGrid->SetRowHeights(0, FVisible ? AValue : FGrid->DefaultRowHeight());
    FGrid->Invalidate();
}

// ---------------------------------------------------------------------------------------
// Construction

TKGrid::TKGrid(QWidget* AParent) : QTableView(AParent)
{
    // The captions are built before the column settings, and the caption setters check for that.
    FModel = new TKGridModel(this);
    FCaptions = std::make_unique<TCaptions>(this);
    FGridColumns = std::make_unique<TColumnsProperties>(this);

    // The custom headers are put in before setModel, so they are the ones the view lays out.
    setHorizontalHeader(new TKGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new TKGridHeader(Qt::Vertical, this));
    // A minimum size of 0 lets SetColWidths and Apply_Resize shrink a section to any width down to
    // zero.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(FDefaultColWidth);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    // Row heights change only through SetRowHeights, never by dragging the header.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    setModel(FModel);
    setItemDelegate(new TKGridDelegate(this));
    // The view keeps no selection of its own; the delegate works out the selected state from Row,
    // Col and RowSelect. Editing goes through the column controls, not the view's editors.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-item scrolling keeps a whole row at the top, which TopRow and SetTopRow rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    setFont(FFont.ToQFont());
    // The corner shows the caption row's first caption.
    if (auto* Corner = findChild<QAbstractButton*>()) {
        FCorner = Corner;
        Corner->installEventFilter(this);
    }

    ApplyCaptionSizes();
    SyncHeaders();
    FGridColumns->CompleteColCount();
    // The cursor starts on the first data cell.
    PlaceCurrent(FFixedCols, FFixedRows);
}

// The editors are freed while the view they sit on still exists.
TKGrid::~TKGrid()
{
    // The editors go with the column settings, before the view they sit on.
    FGridColumns.reset();
}

// Runs once. It loads and applies the column settings, turns on GridSelectCell checks for later
// moves, and moves the cursor right to the first non-jump column on its row. If every column from
// there on is a jump column, the cursor stays where it is.
void TKGrid::Loaded()
{
    if (FLoaded)
        return;
    FLoaded = true;
    ApplyCaptionSizes();
    FGridColumns->Load();
    FGridColumns->Apply();
    // From here on, SetColRow asks GridSelectCell before each move.
    FSelectCellOn = true;
    for (int C = Col(); C < FColCount; ++C)
        if (!IsJumpCol(C)) {
            PlaceCurrent(C, Row());
            break;
        }
    AddControls();
}

void TKGrid::showEvent(QShowEvent* AEvent)
{
    // A window that never calls Loaded gets a working grid all the same.
    Loaded();
    // The grid is set up before the first show.
    QTableView::showEvent(AEvent);
}

// Draws the corner as one header section, with caption (0,0) on top of it. Returns true so the
// caller can treat the paint as done.
bool TKGrid::PaintCorner(QWidget* ACorner)
{
    QPainter P(ACorner);
    QStyleOptionHeader Opt;
    Opt.initFrom(ACorner);
    Opt.rect = ACorner->rect();
    Opt.position = QStyleOptionHeader::OnlyOneSection;
    style()->drawControl(QStyle::CE_HeaderSection, &Opt, &P, ACorner);
    DrawCaptionCell(P, 0, 0, ACorner->rect());
    return true;
}

// Only visible captions are sized again; hidden ones keep the sizes set when they were hidden.
void TKGrid::ApplyCaptionSizes()
{
    if (FCaptions->RowCaptions.Visible())
        SetRowHeights(0, FCaptions->RowCaptions.Height());
    if (FCaptions->ColCaptions.Visible())
        SetColWidths(0, FCaptions->ColCaptions.Width());
}

void TKGrid::SyncHeaders()
{
    // The vertical header is the fixed column and the horizontal header is the fixed row. Their
    // thickness comes from FFixedColWidth and FFixedRowHeight, not from section sizes.
    verticalHeader()->setVisible(FFixedCols > 0);
    horizontalHeader()->setVisible(FFixedRows > 0);
    if (FFixedCols > 0)
        verticalHeader()->setFixedWidth(FFixedColWidth);
    if (FFixedRows > 0)
        horizontalHeader()->setFixedHeight(FFixedRowHeight);
}

// ---------------------------------------------------------------------------------------
// Counts and sizes

void TKGrid::SetRowCount(int AValue)
{
    // At least one data row always stays. For example, with FixedRows 1, SetRowCount(0) gives 2.
    AValue = qMax(AValue, FFixedRows + 1);
    if (AValue == FRowCount)
        return;
    const int Old = FRowCount;
    if (AValue > Old) {
        // Model rows from Old-FixedRows to AValue-FixedRows-1. For example, going from 3 to 5 rows
        // with FixedRows 1 inserts model rows 2 and 3.
        FModel->BeginInsertRows(Old - FFixedRows, AValue - FFixedRows - 1);
        FRowCount = AValue;
        // The column settings are brought to the new count inside the bracket, before
        // EndInsertRows lets the view read the rows.
        FGridColumns->CompleteColCount();
        FModel->EndInsertRows();
    } else {
        // An editor on a row about to go is hidden before the row disappears.
        if (FInEditMode && FEditCell.Row >= AValue)
            HideColumnControl(FEditCell.Col, FEditCell.Row);
        FModel->BeginRemoveRows(AValue - FFixedRows, Old - FFixedRows - 1);
        FRowCount = AValue;
        FGridColumns->CompleteColCount();
        FModel->EndRemoveRows();
    }
    // When the view has lost its current index, Col() and Row() fall back to the first data cell,
    // so the cursor lands there.
    if (!currentIndex().isValid())
        PlaceCurrent(Col(), qMin(Row(), FRowCount - 1));
}

void TKGrid::SetColCount(int AValue)
{
    // At least one data column always stays.
    AValue = qMax(AValue, FFixedCols + 1);
    if (AValue == FColCount)
        return;
    const int Old = FColCount;
    if (AValue > Old) {
        FModel->BeginInsertColumns(Old - FFixedCols, AValue - FFixedCols - 1);
        FColCount = AValue;
        FModel->EndInsertColumns();
    } else {
        if (FInEditMode && FEditCell.Col >= AValue)
            HideColumnControl(FEditCell.Col, FEditCell.Row);
        FModel->BeginRemoveColumns(AValue - FFixedCols, Old - FFixedCols - 1);
        FColCount = AValue;
        FModel->EndRemoveColumns();
    }
    FGridColumns->CompleteColCount();
    if (!currentIndex().isValid())
        PlaceCurrent(qMin(Col(), FColCount - 1), Row());
}

void TKGrid::SetFixedCols(int AValue)
{
    // There is at most one fixed column, so any positive value means 1.
    AValue = AValue >= 1 ? 1 : 0;
    if (AValue == FFixedCols)
        return;
    // The widths are saved by grid column index, because the model reset below returns the header
    // sections to their default size. They are put back under the same indices.
    QList<int> Widths;
    for (int i = 0; i < FColCount; ++i)
        Widths << ColWidths(i);
    const int C = Col(), R = Row();
    FModel->BeginReset();
    FFixedCols = AValue;
    // At least one data column stays after the change.
    if (FColCount <= FFixedCols)
        FColCount = FFixedCols + 1;
    FModel->EndReset();
    SyncHeaders();
    for (int i = 0; i < Widths.size() && i < FColCount; ++i)
        SetColWidths(i, Widths.at(i));
    FGridColumns->CompleteColCount();
    // If the current column has become a fixed column, the cursor moves to the first data column.
    PlaceCurrent(qMax(C, FFixedCols), R);
}

void TKGrid::SetFixedRows(int AValue)
{
    AValue = AValue >= 1 ? 1 : 0;
    if (AValue == FFixedRows)
        return;
    // The column widths are saved here too, since a model reset also resizes the horizontal
    // sections; row heights are not saved.
    QList<int> Widths;
    for (int i = 0; i < FColCount; ++i)
        Widths << ColWidths(i);
    const int C = Col(), R = Row();
    FModel->BeginReset();
    FFixedRows = AValue;
    if (FRowCount <= FFixedRows)
        FRowCount = FFixedRows + 1;
    FModel->EndReset();
    SyncHeaders();
    for (int i = 0; i < Widths.size() && i < FColCount; ++i)
        SetColWidths(i, Widths.at(i));
    FGridColumns->CompleteColCount();
    PlaceCurrent(C, qMax(R, FFixedRows));
}

// Fixed columns report FFixedColWidth. Data columns read their header section, and those past the
// header's end report the default width. For example, with FixedCols 1, column 3 is section 2.
int TKGrid::ColWidths(int ACol) const
{
    if (ACol < FFixedCols)
        return FFixedColWidth;
    const int S = ACol - FFixedCols;
    if (S >= horizontalHeader()->count())
        return FDefaultColWidth;
    return horizontalHeader()->sectionSize(S);
}

// Out-of-range columns are ignored. The fixed column's width is applied through SyncHeaders, as
// the vertical header's width.
void TKGrid::SetColWidths(int ACol, int AWidth)
{
    if (ACol < 0 || ACol >= FColCount)
        return;
    if (ACol < FFixedCols) {
        FFixedColWidth = AWidth;
        SyncHeaders();
        return;
    }
    horizontalHeader()->resizeSection(ACol - FFixedCols, AWidth);
}

int TKGrid::RowHeights(int ARow) const
{
    if (ARow < FFixedRows)
        return FFixedRowHeight;
    const int S = ARow - FFixedRows;
    if (S >= verticalHeader()->count())
        return FDefaultRowHeight;
    return verticalHeader()->sectionSize(S);
}

// Same mapping as SetColWidths: the fixed row's height becomes the horizontal header's height.
void TKGrid::SetRowHeights(int ARow, int AHeight)
{
    if (ARow < 0 || ARow >= FRowCount)
        return;
    if (ARow < FFixedRows) {
        FFixedRowHeight = AHeight;
        SyncHeaders();
        return;
    }
    verticalHeader()->resizeSection(ARow - FFixedRows, AHeight);
}

void TKGrid::SetDefaultColWidth(int AValue)
{
    // Affects only sections that have no explicit size.
    FDefaultColWidth = AValue;
    horizontalHeader()->setDefaultSectionSize(AValue);
}

void TKGrid::SetDefaultRowHeight(int AValue)
{
    FDefaultRowHeight = AValue;
    verticalHeader()->setDefaultSectionSize(AValue);
}

// ---------------------------------------------------------------------------------------
// Current cell and scrolling

int TKGrid::Col() const
{
    // With no current index, the first data column is reported.
    const QModelIndex I = currentIndex();
    return I.isValid() ? I.column() + FFixedCols : FFixedCols;
}

int TKGrid::Row() const
{
    const QModelIndex I = currentIndex();
    return I.isValid() ? I.row() + FFixedRows : FFixedRows;
}

// Moves the cursor without asking GridSelectCell. An index that is fixed or out of range does
// nothing. When RowSelect is on or the row changes, the whole viewport is repainted, because the
// selected look spans the row.
void TKGrid::PlaceCurrent(int ACol, int ARow)
{
    const QModelIndex I = FModel->index(ARow - FFixedRows, ACol - FFixedCols);
    if (I.isValid() && I != currentIndex()) {
        const int OldC = Col(), OldR = Row();
        setCurrentIndex(I);
        RepaintCell(OldC, OldR);
        RepaintCell(ACol, ARow);
        if (FRowSelect || OldR != ARow)
            viewport()->update();
    }
}

void TKGrid::SetColRow(int ACol, int ARow)
{
    // A coordinate past the count keeps the current column or row. For example, SetColRow(99, 3)
    // on a 5-column grid keeps the column and moves to row 3. Coordinates below the fixed ones are
    // rejected.
    const int C = ACol < FColCount ? ACol : Col();
    const int R = ARow < FRowCount ? ARow : Row();
    if (C < FFixedCols || R < FFixedRows)
        return;
    bool CanSelect = true;
    // GridSelectCell is asked only after Loaded and only for a real move, and it may veto the move
    // through CanSelect.
    if (FSelectCellOn && !(C == Col() && R == Row()))
        GridSelectCell(C, R, CanSelect);
    if (CanSelect)
        PlaceCurrent(C, R);
}

void TKGrid::GetColRow(int& ACol, int& ARow) const
{
    ACol = Col();
    ARow = Row();
}

// Clamps into the data rows. For example, with FixedRows 1 and RowCount 10, Select(50) goes to row
// 9. The result is Row() as it stands after the move.
qint64 TKGrid::Select(qint64 ARow)
{
    if (FRowCount > 0)
        SetRow(int(qBound(qint64(FFixedRows), ARow, qint64(FRowCount - 1))));
    return Row();
}

int TKGrid::TopRow() const
{
    // rowAt(0) is -1 when no row sits at the top, and then the first data row is reported.
    const int R = rowAt(0);
    return R < 0 ? FFixedRows : R + FFixedRows;
}

void TKGrid::SetTopRow(int ARow)
{
    // Because of per-item scrolling, the scroll bar's value is a model row.
    verticalScrollBar()->setValue(qMax(0, ARow - FFixedRows));
}

// Counts only the rows shown in full. For example, a viewport 100 high with rows 20 high starting
// at the top gives 5, and a partly shown sixth row is not counted.
int TKGrid::VisibleRowCount() const
{
    const int H = viewport()->height();
    int N = 0;
    for (int R = rowAt(0); R >= 0 && R < FModel->rowCount(); ++R) {
        if (rowViewportPosition(R) + rowHeight(R) > H)
            break;
        ++N;
    }
    return N;
}

QRect TKGrid::CellRect(int ACol, int ARow) const
{
    return visualRect(FModel->index(ARow - FFixedRows, ACol - FFixedCols));
}

void TKGrid::RepaintCell(int ACol, int ARow)
{
    // Skipped in a batch, and while a cell is being drawn, so hooks in DrawCell cannot schedule
    // repaints.
    if (FBeginUpdate || FInDrawCell)
        return;
    const QRect R = CellRect(ACol, ARow);
    if (R.isValid())
        viewport()->update(R);
}

void TKGrid::ProcessMessagesOnce()
{
    // Flushes pending events, paints included, so a change shows at once. Any other queued event
    // runs here as well.
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------
// Text store

void TKGrid::EnsureStore()
{
    // Trims or pads the store to FColCount lists of FRowCount texts, and the per-row lists to
    // FRowCount. Entries past the new counts are dropped, and trimmed row data objects are
    // destroyed.
    while (FCells.size() > FColCount)
        FCells.removeLast();
    while (FCells.size() < FColCount)
        FCells.append(QStringList());
    for (QStringList& L : FCells) {
        if (L.size() > FRowCount)
            L.resize(FRowCount);
        while (L.size() < FRowCount)
            L.append(QString());
    }
    if (FRowMarkers.size() > FRowCount)
        FRowMarkers.resize(FRowCount);
    while (FRowMarkers.size() < FRowCount)
        FRowMarkers.append(QString());
    if (FRowObjects.size() > FRowCount)
        FRowObjects.resize(FRowCount);
    while (FRowObjects.size() < FRowCount)
        FRowObjects.append(nullptr);
    FRowDataObjects.resize(size_t(FRowCount));
}

QString TKGrid::Get_Cell(int ACol, int ARow) const
{
    // Reads outside the store return an empty string.
    if (ACol < 0 || ACol >= FCells.size() || ARow < 0 || ARow >= FCells.at(ACol).size())
        return {};
    return FCells.at(ACol).at(ARow);
}

void TKGrid::Set_CellData(int ACol, int ARow, const QString& AValue)
{
    // Writes outside the store are dropped without a signal.
    if (ACol < 0 || ACol >= FCells.size() || ARow < 0 || ARow >= FCells.at(ACol).size())
        return;
    FCells[ACol][ARow] = AValue;
}

void TKGrid::Set_Cell(int ACol, int ARow, const QString& AValue)
{
    Set_CellData(ACol, ARow, AValue);
    // Outside a batch, each write repaints and flushes events, so loops of writes belong between
    // BeginUpdate and EndUpdate.
    if (!FBeginUpdate) {
        RepaintCell(ACol, ARow);
        ProcessMessagesOnce();
    }
}

qint64 TKGrid::Get_CellsInt(int ACol, int ARow) const
{
    return kMath::Str_Int(Get_Cell(ACol, ARow), 0);
}

void TKGrid::Set_CellsInt(int ACol, int ARow, qint64 AValue)
{
    Set_Cell(ACol, ARow, QString::number(AValue));
}

// ---------------------------------------------------------------------------------------
// Rows

bool TKGrid::RowIsBlank(int ARow) const
{
    // A row is blank when all of its data texts joined together trim to nothing, so a row of
    // spaces counts as blank. The fixed column is not looked at.
    QString Joined;
    for (int C = FFixedCols; C < FColCount; ++C)
        Joined += Get_Cell(C, ARow);
    return kStr::Trim(Joined).isEmpty();
}

int TKGrid::AddRow(TRowObject AObject, bool LastEmptyRow)
{
    // Returns the row used, whether it was reused or new.
    int R = -1;
    AddRow(AObject, R, LastEmptyRow);
    return R;
}

bool TKGrid::AddRow(TRowObject AObject, int& ARow, bool LastEmptyRow)
{
    int R;
    // With LastEmptyRow set, a blank last row is reused instead of adding one. For example, with
    // rows 1 to 4 and row 4 blank, R is 4.
    if (LastEmptyRow && RowIsBlank(FRowCount - 1)) {
        R = FRowCount - 1;
        // If that blank row already holds the same object, nothing changes and the result is
        // false.
        if (AObject && Get_RowObject(R) == AObject) {
            ARow = R;
            return false;
        }
    } else {
        SetRowCount(FRowCount + 1);
        R = FRowCount - 1;
    }
    // ClearRow also clears the row object, so the object is set after it.
    ClearRow(R);
    FRowObjects[R] = AObject;
    FRowDataObjects[size_t(R)].reset();
    ARow = R;
    return true;
}

int TKGrid::InsertRow(int ARow, TRowObject AObject)
{
    ARow = qMax(ARow, FFixedRows);
    if (ARow < FRowCount) {
        // A blank row at that position is reused in place; otherwise the rows from ARow down shift
        // one row lower.
        if (!RowIsBlank(ARow)) {
            // The editor is hidden before the rows shift, so it does not stay over a moved row.
            if (FInEditMode)
                HideColumnControl(FEditCell.Col, FEditCell.Row);
            FModel->BeginInsertRows(ARow - FFixedRows, ARow - FFixedRows);
            // Only data columns shift; the fixed column's texts stay where they are.
            for (int C = FFixedCols; C < FColCount; ++C)
                FCells[C].insert(ARow, QString());
            FRowMarkers.insert(ARow, QString());
            FRowObjects.insert(ARow, AObject);
            FRowDataObjects.insert(FRowDataObjects.begin() + ARow, nullptr);
            FRowCount += 1;
            FGridColumns->CompleteColCount();
            FModel->EndInsertRows();
        } else {
            FRowObjects[ARow] = AObject;
            FRowDataObjects[size_t(ARow)].reset();
        }
    } else {
        // Positions past the end append a row, reusing a blank last row.
        ARow = AddRow(AObject, true);
    }
    SetRow(ARow);
    viewport()->update();
    return ARow;
}

void TKGrid::DeleteRow(int ARow, bool Satir_Sayisini_Koru)
{
    // The caption row is not a row of data: deleting it would shift every text under it.
    if (ARow >= FRowCount || ARow < FFixedRows)
        return;
    // With Satir_Sayisini_Koru set, the row count stays the same: the texts below move up and an
    // empty row is appended at the end. The model is not told of any removal, and the viewport
    // update repaints the cells.
    if (FRowCount - FFixedRows > 1) {
        if (FInEditMode)
            HideColumnControl(FEditCell.Col, FEditCell.Row);
        if (!Satir_Sayisini_Koru)
            FModel->BeginRemoveRows(ARow - FFixedRows, ARow - FFixedRows);
        for (int C = FFixedCols; C < FColCount; ++C)
            FCells[C].removeAt(ARow);
        FRowMarkers.removeAt(ARow);
        FRowObjects.removeAt(ARow);
        FRowDataObjects.erase(FRowDataObjects.begin() + ARow);
        if (!Satir_Sayisini_Koru) {
            FRowCount -= 1;
            FGridColumns->CompleteColCount();
            FModel->EndRemoveRows();
        } else {
            for (int C = FFixedCols; C < FColCount; ++C)
                FCells[C].append(QString());
            FRowMarkers.append(QString());
            FRowObjects.append(nullptr);
            FRowDataObjects.push_back(nullptr);
            FGridColumns->CompleteColCount();
            ClearRow(FRowCount - 1);
        }
        viewport()->update();
    } else {
        ClearRow(ARow);
        FRowObjects[ARow] = nullptr;
        FRowDataObjects[size_t(ARow)].reset();
    }
}

void TKGrid::ClearRow(int ARow)
{
    // Clears markers, objects and data texts; the fixed column's text stays.
    if (ARow < 0 || ARow >= FRowCount)
        return;
    FRowObjects[ARow] = nullptr;
    FRowMarkers[ARow].clear();
    FRowDataObjects[size_t(ARow)].reset();
    for (int C = FFixedCols; C < FColCount; ++C)
        Set_CellData(C, ARow, QString());
    RepaintCell(FFixedCols, ARow);
    if (!FBeginUpdate)
        viewport()->update();
}

void TKGrid::Clear(bool Satir_No_Yaz, int Ilk_Satir_No)
{
    // Clears every data row, and then, with Satir_Sayisini_Koru...
    for (int R = FFixedRows; R < FRowCount; ++R)
        ClearRow(R);
    Invalidate();
    // With Satir_No_Yaz, the row captions become numbers starting at Ilk_Satir_No. When row
    // captions are visible, an empty first entry covers the caption row. For example, 4 rows with
    // FixedRows 1 and Ilk_Satir_No 1 give "", "1", "2", "3".
    if (Satir_No_Yaz) {
        QStringList Numbers;
        if (FCaptions->RowCaptions.Visible())
            Numbers << QString();
        for (int R = FFixedRows; R < FRowCount; ++R)
            Numbers << QString::number(R - FFixedRows + Ilk_Satir_No);
        FCaptions->ColCaptions.SetCaptions(Numbers);
    }
}

void TKGrid::Erase()
{
    // The cursor moves to the first data row before the rows behind it go, and one blank data row
    // is left.
    SetRow(FFixedRows);
    SetRowCount(FFixedRows + 1);
    ClearRow(FRowCount - 1);
}

void TKGrid::FastClear()
{
    // Shrinking first leaves Clear just one row to empty.
    SetRowCount(FFixedRows + 1);
    Clear(false, 0);
}

void TKGrid::ClearCol(int ACol)
{
    for (int R = FFixedRows; R < FRowCount; ++R)
        Set_CellData(ACol, R, QString());
    Invalidate();
}

int TKGrid::GetFirstEmptyRow(bool Add_Row, TRowObject AObject)
{
    // Returns the first blank data row from the top. Otherwise it appends a row when Add_Row is
    // set, or returns -1.
    for (int R = FFixedRows; R < FRowCount; ++R)
        if (RowIsBlank(R))
            return R;
    return Add_Row ? AddRow(AObject, true) : -1;
}

void TKGrid::AddCol(bool Clear_Captions, const QString& ACaption, TColor Column_Color, int ColWidth,
                    kGoruntu::TTextAlignment Data_Cells_Text_Alignment, bool Jump,
                    const TGridFont* Font)
{
    QStringList Captions = FCaptions->RowCaptions.Captions();
    int NewCount;
    // Clear_Captions starts a new caption list with a blank entry for the fixed column. It also
    // shrinks the grid to a single data column, so the new column becomes the first data column.
    if (Clear_Captions) {
        Captions.clear();
        if (FFixedCols > 0)
            Captions << QString();
        NewCount = FFixedCols + 1;
    } else {
        NewCount = FColCount + 1;
    }
    Captions << ACaption;
    FCaptions->RowCaptions.SetCaptions(Captions);
    SetColCount(NewCount);
    const int C = FColCount - 1;
    SetColWidths(C, ColWidth);
    // Brings the column settings up to the new count, so Items(C) has an entry for the new column.
    FGridColumns->CompleteColCount();
    auto& V = FGridColumns->Items(C).Visual();
    V.Caption = ACaption;
    V.Jump = Jump;
    V.ColWidth = ColWidth;
    V.Alignment = Data_Cells_Text_Alignment;
    V.Color = Column_Color;
    if (Font)
        V.SetFont(*Font);
}

TKGrid::TRowObject TKGrid::Get_RowObject(int ARow) const
{
    // Rows out of range give nullptr.
    return ARow >= 0 && ARow < FRowObjects.size() ? FRowObjects.at(ARow) : nullptr;
}

void TKGrid::Set_RowObject(int ARow, TRowObject AObject)
{
    if (ARow >= 0 && ARow < FRowObjects.size())
        FRowObjects[ARow] = AObject;
}

TKGrid::TRowDataObject* TKGrid::Get_RowDataObject(int ARow) const
{
    // Returns a pointer only; the grid still owns the object, and the pointer goes stale once the
    // row is cleared, deleted or given a new object.
    return ARow >= 0 && size_t(ARow) < FRowDataObjects.size() ? FRowDataObjects[size_t(ARow)].get()
                                                              : nullptr;
}

void TKGrid::Set_RowDataObject(int ARow, std::unique_ptr<TRowDataObject> AObject)
{
    if (ARow >= 0 && size_t(ARow) < FRowDataObjects.size())
        FRowDataObjects[size_t(ARow)] = std::move(AObject);
}

bool TKGrid::IsCaptionRow(int ARow) const
{
    if (ARow < 0 || ARow >= FRowMarkers.size())
        return false;
    // The marker starts with '1' after trimming. The appended space keeps an empty marker from
    // matching.
    return (kStr::Trim(FRowMarkers.at(ARow)) + QLatin1Char(' ')).startsWith(QLatin1Char('1'));
}

void TKGrid::SetCaptionRow(int ARow, bool CaptionRow, const QStringList& CaptionData)
{
    if (ARow < 0 || ARow >= FRowMarkers.size())
        return;
    // The marker is "1^" or "0^" followed by the items joined with '^'. For example, true with
    // {"A","B"} gives "1^A^B". A '^' inside an item splits it in two when read back.
    FRowMarkers[ARow] =
        QLatin1String(CaptionRow ? "1^" : "0^") + CaptionData.join(QLatin1Char('^'));
    RepaintCell(FFixedCols, ARow);
    viewport()->update();
}

void TKGrid::GetCaptionRow(int ARow, bool& CaptionRow, QStringList& CaptionData) const
{
    CaptionRow = IsCaptionRow(ARow);
    if (ARow < 0 || ARow >= FRowMarkers.size())
        return;
    const QString& M = FRowMarkers.at(ARow);
    const qsizetype P = M.indexOf(QLatin1Char('^'));
    // For example, "1^A^B" reads back as {"A","B"}. A marker without '^' leaves CaptionData as it
    // was.
    if (P >= 0)
        CaptionData = M.mid(P + 1).split(QLatin1Char('^'));
}

int TKGrid::Get_Row_Width() const
{
    // Adds one pixel per column. For example, widths 50 and 60 give 112.
    int W = 0;
    for (int C = FFixedCols; C < FColCount; ++C)
        W += ColWidths(C) + 1;
    return W;
}

// ---------------------------------------------------------------------------------------
// Layout, colours and painting

void TKGrid::Apply_Resize(bool EqualDiv)
{
    // Without a data column there is nothing to share the width among.
    if (FColCount <= FFixedCols)
        return;
    // The batch keeps each SetColWidths from repainting; EndUpdate repaints once at the end.
    BeginUpdate(false);
    // The width left for data columns: the widget width less 22, the fixed column, and one pixel
    // per column. For example, a width of 522 with a 40-pixel fixed column and 3 columns leaves
    // 522-22-40-3 = 457.
    const int Free = width() - 22 - ColWidths(0) * FFixedCols - FColCount;
    int Rest = Free;
    if (!EqualDiv) {
        double Total = 0;
        for (int C = FFixedCols; C < FColCount; ++C)
            Total += ColWidths(C);
        if (Total > 0) {
            for (int C = FFixedCols; C < FColCount; ++C) {
                // Each share follows the column's current width. For example, columns of 100 and
                // 300 sharing 457 get 114 and 343.
                int W = RoundHalfEven(ColWidths(C) / Total * Free);
                // Caps each share at what is left, so rounding never hands out more than Free in
                // total.
                if (W > Rest)
                    W = Rest;
                SetColWidths(C, W);
                Rest -= W;
            }
        }
    } else {
        // Integer division: the remainder stays unused. For example, 457 split over 2 columns
        // gives 228 each, with 1 left over.
        int W = Free / (FColCount - FFixedCols);
        for (int C = FFixedCols; C < FColCount; ++C) {
            if (W > Rest)
                W = Rest;
            SetColWidths(C, W);
            Rest -= W;
        }
    }
    EndUpdate(false);
}

void TKGrid::BeginUpdate(bool LockWindow)
{
    // A flag, not a count: the first EndUpdate ends the batch however many BeginUpdate calls came
    // before it.
    FBeginUpdate = true;
    if (LockWindow)
        setUpdatesEnabled(false);
}

void TKGrid::EndUpdate(bool UnlockWindow)
{
    // Updates are re-enabled on request even when no batch is open.
    if (UnlockWindow)
        setUpdatesEnabled(true);
    if (FBeginUpdate) {
        FBeginUpdate = false;
        Invalidate();
        ProcessMessagesOnce();
    }
}

void TKGrid::Invalidate()
{
    if (FBeginUpdate || FInDrawCell)
        return;
    // The headers are repainted too, since they draw the captions.
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void TKGrid::paintEvent(QPaintEvent* AEvent)
{
    // Nothing is drawn while a batch is open; EndUpdate's Invalidate repaints everything
    // afterwards.
    if (!FBeginUpdate)
        QTableView::paintEvent(AEvent);
}

TColor TKGrid::Get_Cell_Color(int ACol, int ARow) const
{
    // The stripes follow the top visible row, so the top row always gets the double-row colour.
    // For example, with TopRow 3, rows 3 and 5 get the double-row colour and row 4 the single-row
    // colour. Without stripes, the column's colour is used, and then the grid colour.
    if (FLineColorActive)
        return (ARow % 2) == (TopRow() % 2) ? FLineDoubleRowColor : FLineSingleRowColor;
    if (ACol >= 0 && ACol < FGridColumns->Count())
        return FGridColumns->Items(ACol).Visual().Color;
    return FColor;
}

void TKGrid::DrawCaptionCell(QPainter& ACanvas, int ACol, int ARow, const QRect& ARect)
{
    const TBaseCaptions* Settings = nullptr;
    QString Text;
    const TRowCaptions& RC = FCaptions->RowCaptions;
    const TColCaptions& CC = FCaptions->ColCaptions;
    // Columns from 1 on are caption row cells. Cell (0,0) shows the caption row's first caption,
    // the corner. Column 0 otherwise takes the column captions. With no caption visible, a blank
    // text is drawn.
    if (ACol >= 1) {
        Settings = &RC;
        if (RC.Visible() && ACol < RC.Captions().size())
            Text = RC.Captions().at(ACol);
    } else if (RC.Visible() && ARow == 0) {
        Settings = &RC;
        if (!RC.Captions().isEmpty())
            Text = RC.Captions().at(0);
    } else if (CC.Visible()) {
        Settings = &CC;
        if (ARow < CC.Captions().size())
            Text = CC.Captions().at(ARow);
    }
    if (!Settings) {
        kGoruntu::SetTextAlign(ACanvas, kGoruntu::talLeft, ARect, {}, QString(), false, false, true,
                               QLatin1Char(' '));
        return;
    }
    ACanvas.setFont(Settings->Font().ToQFont());
    ACanvas.setPen(kGridColor::ToQColor(Settings->Font().Color, palette()));
    kGoruntu::SetTextAlign(ACanvas, Settings->Alignment(), ARect, Settings->Margins().ToPoint(),
                           kStr::Trim(Text), Settings->WordWrap(),
                           Settings->TrimEnabledForMultiLines(), true, Settings->Seperator());
}

// The order is: the before hook, then either the caption row hook or the background and the text,
// then OnDrawCell. FInDrawCell keeps Invalidate and RepaintCell quiet while the hooks run.
void TKGrid::DrawCell(QPainter& ACanvas, int ACol, int ARow, const QRect& ARect,
                      TGridDrawState AState)
{
    if (FBeginUpdate)
        return;
    FInDrawCell = true;
    if (OnGridBeforeDrawCell)
        OnGridBeforeDrawCell(this, ACanvas, ACol, ARow, ARect, AState);
    QString Text = Get_Cell(ACol, ARow);
    const bool UnderEditor = FInEditMode && FEditCell.Col == ACol && FEditCell.Row == ARow;
    // Empty texts and the text under an open editor are drawn as a single space.
    if (kStr::Trim(Text).isEmpty() || UnderEditor)
        Text = QStringLiteral(" ");
    const QColor WindowText = kGridColor::ToQColor(kGridColor::clWindowText, palette());
    if (IsCaptionRow(ARow)) {
        ACanvas.setPen(WindowText);
        if (OnGridDrawCaptionCell)
            OnGridDrawCaptionCell(this, ACanvas, ACol, ARow, ARect, AState);
    } else {
        const auto* Item =
            ACol < FGridColumns->Count() ? &FGridColumns->Items(ACol).Visual() : nullptr;
        const TGridFont ColFont = Item ? Item->Font() : FFont;
        const QColor CellColor = kGridColor::ToQColor(Get_Cell_Color(ACol, ARow), palette());
        const TGridFont* TextFont = &ColFont;
        // Cells that are not selected, and every cell while editing, get the cell colour. Selected
        // cells take FRowSelectFont.
        if (!(AState & gdSelected) || FInEditMode) {
            ACanvas.fillRect(ARect, CellColor);
        } else {
            TextFont = &FRowSelectFont;
            // rscTransparent keeps the cell colour but uses the selected font. rscGrid fills with
            // the palette's highlight. The other schemes draw a gradient from the select colours
            // when focused, or the deselect colours when not.
            if (FRowSelectColors == rscTransparent) {
                ACanvas.fillRect(ARect, CellColor);
            } else if (FRowSelectColors == rscGrid) {
                ACanvas.fillRect(ARect, palette().color(QPalette::Highlight));
            } else {
                const bool Focused = hasFocus();
                QColor Begin = kGridColor::ToQColor(
                    Focused ? FRowSelectBeginColor : FRowDeselectBeginColor, palette());
                QColor End = kGridColor::ToQColor(
                    Focused ? FRowSelectEndColor : FRowDeselectEndColor, palette());
                // An invalid begin colour falls back to the highlight, and an invalid end colour
                // to the begin colour, which gives a solid fill.
                if (!Begin.isValid())
                    Begin = palette().color(QPalette::Highlight);
                if (!End.isValid())
                    End = Begin;
                // With FRowDeselectHidden, an unfocused grid paints the selected row in the plain
                // cell colour, still with the selected font.
                if (FRowDeselectHidden && !Focused) {
                    ACanvas.fillRect(ARect, CellColor);
                    if (OnGridBeforeSelectDrawCell)
                        OnGridBeforeSelectDrawCell(this, ACanvas, ACol, ARow, ARect, AState);
                } else {
                    if (OnGridBeforeSelectDrawCell)
                        OnGridBeforeSelectDrawCell(this, ACanvas, ACol, ARow, ARect, AState);
                    // The gradient is one pixel wider than the rect; the delegate's clip cuts it
                    // back to the cell.
                    kGradient::DrawVertical(ACanvas, ARect.left(), ARect.top(), ARect.width() + 1,
                                            ARect.height(), kGridColor::FromQColor(Begin),
                                            kGridColor::FromQColor(End));
                }
            }
        }
        ACanvas.setFont(TextFont->ToQFont());
        QColor Pen = kGridColor::ToQColor(TextFont->Color, palette());
        ACanvas.setPen(Pen.isValid() ? Pen : WindowText);
        // Columns without settings draw left-centred text with a margin of 6 by 6.
        kGoruntu::SetTextAlign(ACanvas, Item ? Item->Alignment : kGoruntu::talLeftCenter, ARect,
                               Item ? Item->Margin() : QPoint(6, 6), Text, FWordWrap, false, false,
                               QLatin1Char(' '));
        // OnDrawCell starts with the window-text pen.
        ACanvas.setPen(WindowText);
    }
    if (OnDrawCell)
        OnDrawCell(this, ACanvas, ACol, ARow, ARect, AState);
    FInDrawCell = false;
}

void TKGrid::CellImageDraw(QPainter& ACanvas, const QPixmap& AImage, int LeftMargin, int TopMargin,
                           int ACol, int ARow, const QRect& Rect)
{
    if (ACol < 0 || ACol >= FGridColumns->Count())
        return;
    const auto A = FGridColumns->Items(ACol).Visual().Alignment;
    using namespace kGoruntu;
    // In centred columns, no image is drawn under an open editor.
    if (A == talCenter && FInEditMode && FEditCell.Col == ACol && FEditCell.Row == ARow)
        return;
    // Images are placed by the column's alignment. For example, with a right alignment, a rect
    // whose right edge is 99, an image 16 wide and a margin of 2, the image goes at x = 100 - 18 =
    // 82. Other alignments draw nothing.
    if (A == talLeft || A == talLeftCenter || A == talCenter)
        ACanvas.drawPixmap(Rect.left() + LeftMargin, Rect.top() + TopMargin, AImage);
    else if (A == talRight || A == talRightCenter)
        ACanvas.drawPixmap(Rect.right() + 1 - (AImage.width() + LeftMargin), Rect.top() + TopMargin,
                           AImage);
}

void TKGrid::SetGridWordWrap(bool AValue)
{
    FWordWrap = AValue;
    Invalidate();
}

namespace {
struct TSchemeColors
{
    TColor Begin, End;
};
} // namespace

void TKGrid::SetRowSelectColors(TKGridRowSelectColors AValue)
{
    if (AValue == FRowSelectColors)
        return;
    FRowSelectColors = AValue;
    // The table is indexed by the enum's offset from rscDefault, so its order must follow the
    // enum. rscTransparent and rscGrid are outside it and keep the current colours.
    static const TSchemeColors Presets[] = {
        {0xFFC88F, 0xFFA64C}, // rscDefault
        {0xFFE8CD, 0xFFE8CD}, // rscListView
        {0xB7FFF0, 0xB7FFF0}, // rscQuillon
        {0xFFC88F, 0xFFC88F}, // rscColor1
        {0xF5D7AD, 0xEFBF7E}, // rscColor2
        {0xB7FFF0, 0x00CCA4}, // rscColor3
    };
    if (AValue >= rscDefault && AValue <= rscColor3) {
        FRowSelectBeginColor = Presets[AValue - rscDefault].Begin;
        FRowSelectEndColor = Presets[AValue - rscDefault].End;
    }
    Invalidate();
}

namespace {
// The colour setters repaint and let the repaint happen at once.
void SetColorAndRepaint(TKGrid* AGrid, TColor& AField, TColor AValue,
                        const std::function<void()>& AProcess)
{
    // An unchanged value does nothing. Otherwise the grid repaints and AProcess runs; each caller
    // here passes ProcessMessagesOnce.
    if (AField == AValue)
        return;
    AField = AValue;
    AGrid->Invalidate();
    AProcess();
}
} // namespace

void TKGrid::SetRowSelectBeginColor(TColor AValue)
{
    SetColorAndRepaint(this, FRowSelectBeginColor, AValue, [this] { ProcessMessagesOnce(); });
}

void TKGrid::SetRowSelectEndColor(TColor AValue)
{
    SetColorAndRepaint(this, FRowSelectEndColor, AValue, [this] { ProcessMessagesOnce(); });
}

void TKGrid::SetRowDeselectBeginColor(TColor AValue)
{
    SetColorAndRepaint(this, FRowDeselectBeginColor, AValue, [this] { ProcessMessagesOnce(); });
}

void TKGrid::SetRowDeselectEndColor(TColor AValue)
{
    SetColorAndRepaint(this, FRowDeselectEndColor, AValue, [this] { ProcessMessagesOnce(); });
}

void TKGrid::SetLineSingleRowColor(TColor AValue)
{
    SetColorAndRepaint(this, FLineSingleRowColor, AValue, [this] { ProcessMessagesOnce(); });
}

void TKGrid::SetLineDoubleRowColor(TColor AValue)
{
    SetColorAndRepaint(this, FLineDoubleRowColor, AValue, [this] { ProcessMessagesOnce(); });
}

void TKGrid::SetLineColorActive(bool AValue)
{
    if (FLineColorActive == AValue)
        return;
    FLineColorActive = AValue;
    Invalidate();
    ProcessMessagesOnce();
}

void TKGrid::SetRowDeselectHidden(bool AValue)
{
    // Repaints on every call, even when the value is unchanged.
    FRowDeselectHidden = AValue;
    Invalidate();
}

void TKGrid::SetGridFont(const TGridFont& AValue)
{
    FFont = AValue;
    // The widget's font changes too. The caption fonts are separate and stay as they are.
    setFont(AValue.ToQFont());
    Invalidate();
}

void TKGrid::SetGridColor(TColor AValue)
{
    FColor = AValue;
    Invalidate();
}

void TKGrid::SetRowSelect(bool AValue)
{
    // Read by the delegate for the selected state and by PlaceCurrent for repainting the whole
    // viewport.
    FRowSelect = AValue;
    Invalidate();
}
