/*
 * Declares a QTableView-based grid that keeps every cell text, per-row caller pointers, grid-owned
 * per-row data objects and per-row markers in its own members rather than in the view's model.
 * TKGridModel and TColumnsProperties are friends, so the model and the column settings read and
 * change the private store and flags directly, bypassing the public setters and their side
 * effects. Callers configure the grid through nested caption and margin objects, which all hold a
 * pointer back to the grid, and react to it by assigning the std::function event members. Private
 * helpers split keyboard input into key-down and typed-character steps and run the per-column
 * editors.
 */
#pragma once

#include "controls/KGridTypes.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QPushButton;
// Only a pointer to TKGridModel appears here (FModel), so a forward declaration is enough.
class TKGridModel;

// The program's grid: a table over its own text store, one list of texts per column. Its
// coordinates are those of a grid whose first row and first column may be fixed: the caption
// row (one header text per column) is row 0 and the caption column (one text per row) is
// column 0 when they are visible, and the data cells start after them. Every column carries
// typed settings and an in-cell editor, created once, which the keyboard opens and closes.
class TKGrid : public QTableView
{
    Q_OBJECT

public:
    // Col and Row default to -1, below every grid coordinate, so a default-built TCell such as
    // FEditCell before any edit marks no cell.
    class TCell
    {
    public:
        int Col = -1;
        int Row = -1;
    };
    using TCells = QList<QStringList>;
    // A per-row payload that the grid owns.
    class TRowDataObject
    {
    public:
        // A plain 64-bit payload that starts at 0; the grid owns the object holding it through
        // FRowDataObjects.
        qint64 Data = 0;
    };
    // Row objects are the caller's: the grid only remembers them.
    using TRowObject = void*;

    // Stored in FCellDirection, which starts as cdRight, and read and written through
    // GridCellDirection and SetGridCellDirection.
    enum TCellDirection
    {
        cdRight,
        cdDown
    };
    // The choice is stored in FRowSelectColors, which starts as rscTransparent; the begin and end
    // colours for selected rows are kept separately in FRowSelectBeginColor and
    // FRowSelectEndColor.
    enum TKGridRowSelectColors
    {
        rscTransparent,
        rscGrid,
        rscDefault,
        rscListView,
        rscQuillon,
        rscColor1,
        rscColor2,
        rscColor3,
        rscCustom
    };
    // The values are distinct bits, so they combine with | into a TGridDrawState int and are
    // tested with &: a selected, focused cell gets 1 | 2 = 3, and a fixed cell adds 4.
    enum TGridDrawStateFlag
    {
        gdSelected = 1,
        gdFocused = 2,
        gdFixed = 4
    };
    using TGridDrawState = int;

    // Holds the left and top padding of caption text, 6 each by default, so ToPoint returns (6, 6)
    // until a setter runs; the setters are defined out of line and have the owning grid at hand
    // through FGrid.
    class TCaptionMargins
    {
    public:
        explicit TCaptionMargins(TKGrid* AGrid) : FGrid(AGrid) {}
        int Left() const { return FLeft; }
        int Top() const { return FTop; }
        void SetLeft(int AValue);
        void SetTop(int AValue);
        QPoint ToPoint() const { return {FLeft, FTop}; }

    private:
        // Non-owning; the margins live inside a caption object that the grid owns through
        // FCaptions, so they never outlive the grid.
        TKGrid* FGrid;
        int FLeft = 6;
        int FTop = 6;
    };

    // Settings shared by the caption row and the caption column. The virtual destructor lets
    // either derived strip be destroyed through a TBaseCaptions pointer.
    class TBaseCaptions
    {
    public:
        explicit TBaseCaptions(TKGrid* AGrid);
        virtual ~TBaseCaptions() = default;
        const QStringList& Captions() const { return FCaptions; }
        void SetCaptions(const QStringList& AValue);
        kGoruntu::TTextAlignment Alignment() const { return FAlignment; }
        void SetAlignment(kGoruntu::TTextAlignment AValue);
        TCaptionMargins& Margins() { return FMargins; }
        const TCaptionMargins& Margins() const { return FMargins; }
        bool WordWrap() const { return FWordWrap; }
        void SetWordWrap(bool AValue);
        bool TrimEnabledForMultiLines() const { return FTrimEnabledForMultiLines; }
        void SetTrimEnabledForMultiLines(bool AValue);
        QChar Seperator() const { return FSeperator; }
        void SetSeperator(QChar AValue);
        const TGridFont& Font() const { return FFont; }
        void SetFont(const TGridFont& AValue);

    protected:
        // Protected so that the two derived strips can reach the grid from their own setters.
        TKGrid* FGrid;

    private:
        QStringList FCaptions;
        // New captions start left-aligned and vertically centred, with word wrap and multi-line
        // trimming both on.
        kGoruntu::TTextAlignment FAlignment = kGoruntu::talLeftCenter;
        TCaptionMargins FMargins;
        bool FWordWrap = true;
        bool FTrimEnabledForMultiLines = true;
        QChar FSeperator;
        TGridFont FFont;
    };

    // The caption column: one caption per row.
    class TColCaptions : public TBaseCaptions
    {
    public:
        using TBaseCaptions::TBaseCaptions;
        bool Visible() const { return FVisible; }
        void SetVisible(bool AValue);
        int Width() const { return FWidth; }
        void SetWidth(int AValue);

    private:
        // The default width of 64 equals the grid's FFixedColWidth and FDefaultColWidth, so a
        // newly visible caption column starts as wide as a data column.
        bool FVisible = true;
        int FWidth = 64;
    };

    // The caption row: one caption per column.
    class TRowCaptions : public TBaseCaptions
    {
    public:
        using TBaseCaptions::TBaseCaptions;
        bool Visible() const { return FVisible; }
        void SetVisible(bool AValue);
        int Height() const { return FHeight; }
        void SetHeight(int AValue);

    private:
        // The default height of 21 equals FFixedRowHeight and FDefaultRowHeight.
        bool FVisible = true;
        int FHeight = 21;
    };

    // Groups both strips, each built with the same grid pointer. The grid owns this object through
    // FCaptions, and GridCaptions() dereferences that pointer without a check.
    class TCaptions
    {
    public:
        explicit TCaptions(TKGrid* AGrid) : ColCaptions(AGrid), RowCaptions(AGrid) {}
        TColCaptions ColCaptions;
        TRowCaptions RowCaptions;
    };

    class TColumnsProperties; // controls/ColumnsProperties.h

    // Events. Handlers are plain callables; an empty one is not called.
    using TNotifyEvent = std::function<void(TKGrid* Sender)>;
    using TDrawCellEvent = std::function<void(TKGrid* Sender, QPainter& Canvas, int ACol, int ARow,
                                              const QRect& Rect, TGridDrawState State)>;
    using TSelectCellEvent =
        std::function<void(TKGrid* Sender, int ACol, int ARow, bool& CanSelect)>;
    using TDeselectCellEvent =
        std::function<void(TKGrid* Sender, int ACol, int ARow, bool& CanDeselect)>;
    using TSelectRowEvent = std::function<void(TKGrid* Sender, int OldRow, int NowRow)>;
    using TGridChangedApplyEvent = std::function<void(TKGrid* Sender, int ARow)>;
    using TShowControlEvent = std::function<void(TKGrid* Sender, QWidget* AControl, int ACol,
                                                 int ARow, bool& ShowControl)>;
    using THideControlEvent =
        std::function<void(TKGrid* Sender, QWidget* AControl, int ACol, int ARow,
                           bool HideControlWithEscape, bool& HideControl)>;
    using TControlClickEvent =
        std::function<void(TKGrid* Sender, QPushButton* AButton, int ACol, int ARow)>;
    using TControlChangeEvent =
        std::function<void(TKGrid* Sender, QWidget* AControl, int ACol, int ARow, QString& Value)>;
    using TControlComboSelectEvent =
        std::function<void(TKGrid* Sender, QWidget* AControl, int ACol, int ARow)>;
    using TKeyEvent = std::function<void(TKGrid* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    using TKeyPressEvent = std::function<void(TKGrid* Sender, QChar& Key)>;
    using TMouseWheelUpDownEvent =
        std::function<void(TKGrid* Sender, Qt::KeyboardModifiers Shift, QPoint MousePos)>;

    // With a parent given, Qt's parent-child ownership deletes the grid together with its parent;
    // with the default nullptr the caller owns it.
    explicit TKGrid(QWidget* AParent = nullptr);
    // Declared here and defined out of line because FGridColumns is a unique_ptr to
    // TColumnsProperties, which is incomplete at this point; its deleter needs the complete type
    // where the destructor is defined.
    ~TKGrid() override;

    // Reads the stored column settings, applies their widths and creates one editor per
    // column, once the window has set the grid up: on the first show, or at the first
    // call, whichever comes first; later calls do nothing.
    void Loaded();
    bool IsLoaded() const { return FLoaded; }

    // Counts and sizes in grid coordinates (fixed row and column included).
    int ColCount() const { return FColCount; }
    void SetColCount(int AValue);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int AValue);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int AValue);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int AValue);
    // Equals FixedCols: with one fixed column the first data column is 1, and with none it is 0.
    // FirstDataRow works the same way with FixedRows.
    int FirstDataCol() const { return FFixedCols; }
    int FirstDataRow() const { return FFixedRows; }
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int AWidth);
    int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int AHeight);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int AValue);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int AValue);

    // The current cell.
    int Col() const;
    int Row() const;
    // Keeps the current row and goes through SetColRow, so SetCol, SetRow and SetColRow share one
    // code path; SetRow(3) with the current cell at (2, 1) asks for (2, 3).
    void SetCol(int ACol) { SetColRow(ACol, Row()); }
    void SetRow(int ARow) { SetColRow(Col(), ARow); }
    void SetColRow(int ACol, int ARow);
    void GetColRow(int& ACol, int& ARow) const;
    qint64 Select(qint64 ARow);
    int TopRow() const;
    void SetTopRow(int ARow);
    int VisibleRowCount() const;

    // Text store.
    QString Get_Cell(int ACol, int ARow) const;
    void Set_Cell(int ACol, int ARow, const QString& AValue);
    // Returns the same text as Get_Cell; there is no second store for cell data.
    QString Get_CellData(int ACol, int ARow) const { return Get_Cell(ACol, ARow); }
    void Set_CellData(int ACol, int ARow, const QString& AValue);
    qint64 Get_CellsInt(int ACol, int ARow) const;
    void Set_CellsInt(int ACol, int ARow, qint64 AValue);
    // A read-only view of the whole store, indexed column first and then row, so Cells()[2][5] is
    // the text of column 2, row 5.
    const TCells& Cells() const { return FCells; }

    // Rows.
    int AddRow(TRowObject AObject, bool LastEmptyRow);
    // Same inputs as the first overload, but reports the row through ARow and returns a bool
    // instead of the row number.
    bool AddRow(TRowObject AObject, int& ARow, bool LastEmptyRow);
    int InsertRow(int ARow, TRowObject AObject);
    void DeleteRow(int ARow, bool Satir_Sayisini_Koru);
    void ClearRow(int ARow);
    void Clear(bool Satir_No_Yaz, int Ilk_Satir_No);
    void Erase();
    void FastClear();
    void ClearCol(int ACol);
    int GetFirstEmptyRow(bool Add_Row, TRowObject AObject);
    void AddCol(bool Clear_Captions, const QString& ACaption, TColor Column_Color, int ColWidth,
                kGoruntu::TTextAlignment Data_Cells_Text_Alignment, bool Jump,
                const TGridFont* Font);
    TRowObject Get_RowObject(int ARow) const;
    void Set_RowObject(int ARow, TRowObject AObject);
    // Returns an observer pointer; ownership stays with the grid, so the pointer is usable only
    // while the grid still holds that object. Set_RowDataObject takes a unique_ptr, which moves
    // ownership of the new object into the grid.
    TRowDataObject* Get_RowDataObject(int ARow) const;
    void Set_RowDataObject(int ARow, std::unique_ptr<TRowDataObject> AObject);
    bool IsCaptionRow(int ARow) const;
    void SetCaptionRow(int ARow, bool CaptionRow, const QStringList& CaptionData);
    void GetCaptionRow(int ARow, bool& CaptionRow, QStringList& CaptionData) const;
    int Get_Row_Width() const;

    // Layout and painting.
    void Apply_Resize(bool EqualDiv);
    // The update state is a single bool, FBeginUpdate, which InUpdate reports.
    void BeginUpdate(bool LockWindow);
    void EndUpdate(bool UnlockWindow);
    bool InUpdate() const { return FBeginUpdate; }
    void Invalidate();
    TColor Get_Cell_Color(int ACol, int ARow) const;
    void CellImageDraw(QPainter& ACanvas, const QPixmap& AImage, int LeftMargin, int TopMargin,
                       int ACol, int ARow, const QRect& Rect);
    QRect CellRect(int ACol, int ARow) const;

    // Editing.
    bool Editable() const;
    void Set_Editable(bool AEditable, int ACol);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool AValue);
    void ShowColumnControl();
    void ShowColumnControl(int ACol, int ARow, const QString& Cell_Value);
    void HideColumnControl(int ACol, int ARow);
    void AddControls();
    QWidget* AddWinControl(int ACol);
    QWidget* ColumnControl(int ACol) const;
    bool InEditMode() const { return FInEditMode; }
    // Returns a copy of FEditCell, which holds -1 in both fields until an edit cell is recorded.
    TCell EditCell() const { return FEditCell; }
    void Set_Changed(bool AChangeValue) { FChanged = AChangeValue; }
    bool Changed() const { return FChanged; }

    // Properties.
    TColumnsProperties& GridColumns() { return *FGridColumns; }
    TCaptions& GridCaptions() { return *FCaptions; }
    bool GridEditing() const { return FEditEnable; }
    void SetGridEditing(bool AValue) { FEditEnable = AValue; }
    bool GridWordWrap() const { return FWordWrap; }
    void SetGridWordWrap(bool AValue);
    TCellDirection GridCellDirection() const { return FCellDirection; }
    void SetGridCellDirection(TCellDirection AValue) { FCellDirection = AValue; }
    bool GridJumpWithKeyUpDown() const { return FJumpWithKeyUpDown; }
    void SetGridJumpWithKeyUpDown(bool AValue) { FJumpWithKeyUpDown = AValue; }
    TKGridRowSelectColors RowSelectColors() const { return FRowSelectColors; }
    void SetRowSelectColors(TKGridRowSelectColors AValue);
    TColor RowSelectBeginColor() const { return FRowSelectBeginColor; }
    void SetRowSelectBeginColor(TColor AValue);
    TColor RowSelectEndColor() const { return FRowSelectEndColor; }
    void SetRowSelectEndColor(TColor AValue);
    TColor RowDeselectBeginColor() const { return FRowDeselectBeginColor; }
    void SetRowDeselectBeginColor(TColor AValue);
    TColor RowDeselectEndColor() const { return FRowDeselectEndColor; }
    void SetRowDeselectEndColor(TColor AValue);
    bool RowDeselectHidden() const { return FRowDeselectHidden; }
    void SetRowDeselectHidden(bool AValue);
    bool LineColorActive() const { return FLineColorActive; }
    void SetLineColorActive(bool AValue);
    TColor LineSingleRowColor() const { return FLineSingleRowColor; }
    void SetLineSingleRowColor(TColor AValue);
    TColor LineDoubleRowColor() const { return FLineDoubleRowColor; }
    void SetLineDoubleRowColor(TColor AValue);
    const TGridFont& RowSelectFont() const { return FRowSelectFont; }
    void SetRowSelectFont(const TGridFont& AValue) { FRowSelectFont = AValue; }
    bool RowSelectWithMouseWheel() const { return FRowSelectWithMouseWheel; }
    void SetRowSelectWithMouseWheel(bool AValue) { FRowSelectWithMouseWheel = AValue; }
    const TGridFont& GridFont() const { return FFont; }
    void SetGridFont(const TGridFont& AValue);
    TColor GridColor() const { return FColor; }
    void SetGridColor(TColor AValue);

    // Events, called after the grid's own handling.
    TDrawCellEvent OnGridBeforeDrawCell, OnGridBeforeSelectDrawCell, OnGridDrawCaptionCell,
        OnDrawCell;
    // Key is passed by non-const reference, so a handler can rewrite or zero the key. OnKeyPress
    // receives its QChar the same way.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    // CanSelect, like CanDeselect in OnGridDeselectCell, is a reference the handler may set.
    TSelectCellEvent OnGridSelectCell;
    TDeselectCellEvent OnGridDeselectCell;
    // Value is a non-const reference, so a handler can replace the text it is given.
    TControlChangeEvent OnGridChange, OnGridChanged;
    TSelectRowEvent OnGridSelectRow;
    TGridChangedApplyEvent OnGridChangedApply;
    TNotifyEvent OnClick, OnEnter, OnExit, OnTopLeftChanged;
    TShowControlEvent OnGridShowControl;
    THideControlEvent OnGridHideControl;
    TControlClickEvent OnGridControlClick;
    TControlComboSelectEvent OnGridComboSelect;
    // Each handler receives the keyboard modifiers and the mouse position at the moment of the
    // wheel step.
    TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;

    // Painting of one cell, as the view's delegate calls it.
    void DrawCell(QPainter& ACanvas, int ACol, int ARow, const QRect& ARect, TGridDrawState AState);
    void DrawCaptionCell(QPainter& ACanvas, int ACol, int ARow, const QRect& ARect);

protected:
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void scrollContentsBy(int Dx, int Dy) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    // Both friends reach the private store, counts and flags directly.
    friend class TKGridModel;
    friend class TColumnsProperties;

    // Key handling of the grid, split as the platform delivers it: key down, then the
    // character the key typed.
    void GridKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void GridKeyPress(QChar& Key);
    void TypingStep(QChar Key, QString Value);
    void KeyboardMove(int SavedCol, int SavedRow, int NewCol, int NewRow, bool Show);
    void GridSelectCell(int ACol, int ARow, bool& CanSelect);
    void RowChange(int OldRow, int NewRow);
    void ApplyStep(int ARow);
    void PlaceCurrent(int ACol, int ARow);
    bool IsJumpCol(int ACol) const;
    int DataType(int ACol) const;
    int FirstFreeCol() const;
    int LastFreeCol() const;
    bool NextFreeCell(int& ACol, int& ARow) const;
    bool PriorFreeCell(int& ACol, int& ARow) const;
    bool RowIsBlank(int ARow) const;
    // Editor side.
    bool EditorKeyPress(QWidget* AEditor, QKeyEvent* AEvent);
    bool HexKeyPress(QWidget* AEditor, QKeyEvent* AEvent, QChar Key);
    void EditorExit(QWidget* AEditor);
    void FocusGridClosingEditor();
    void MoveAfterEnter();
    // An empty optional means no value, which is distinct from an empty QString.
    std::optional<QString> EditorValue(int ACol) const;
    void LoadEditor(int ACol, int ARow, const QString& Cell_Value, bool AFirstLoad);
    void RaiseChange(QWidget* AControl, int ACol, int ARow, QString& Value);
    void ProcessMessagesOnce();
    void ApplyCaptionSizes();
    bool PaintCorner(QWidget* ACorner);
    void SyncHeaders();
    void RepaintCell(int ACol, int ARow);
    void EnsureStore();

    // Raw pointer that starts as nullptr.
    TKGridModel* FModel = nullptr;
    // QPointer resets itself to null if the corner widget is deleted elsewhere, so a stale widget
    // is seen as null rather than dangling.
    QPointer<QWidget> FCorner;
    bool FInDrawCell = false;
    bool FLoaded = false;
    bool FEditEnable = true;
    bool FInEditMode = false;
    TCell FEditCell;
    bool FWordWrap = true;
    // Indexed [column][row], with the fixed caption row and column included in the indices.
    TCells FCells;
    QStringList FRowMarkers;
    // FRowObjects holds the callers' raw pointers and never deletes them, while FRowDataObjects
    // owns its payloads and destroys them with the grid.
    QList<TRowObject> FRowObjects;
    std::vector<std::unique_ptr<TRowDataObject>> FRowDataObjects;
    std::unique_ptr<TColumnsProperties> FGridColumns;
    std::unique_ptr<TCaptions> FCaptions;
    TCellDirection FCellDirection = cdRight;
    TKGridRowSelectColors FRowSelectColors = rscTransparent;
    TColor FRowSelectBeginColor = kGridColor::clDefault;
    TColor FRowSelectEndColor = kGridColor::clDefault;
    // The deselect begin and end colours start equal to each other.
    TColor FRowDeselectBeginColor = 0xCCD6D9;
    TColor FRowDeselectEndColor = 0xCCD6D9;
    bool FRowDeselectHidden = false;
    bool FLineColorActive = true;
    TColor FLineSingleRowColor = 0xFFFFFF;
    TColor FLineDoubleRowColor = 0xFBF8F4;
    TGridFont FRowSelectFont;
    bool FKontroluGosterme = false;
    bool FHideControlWithEscape = false;
    bool FJumpWithKeyUpDown = false;
    bool FCellEditing = false;
    bool FBeginUpdate = false;
    bool FRowSelectWithMouseWheel = false;
    bool FChanged = false;
    bool FSelectCellOn = false;
    bool FRowSelect = false;
    int FExitRuns = 0;
    bool FInSelectCell = false;
    bool FFocusFromEditor = false;
    int FTypedKey = 0;
    Qt::KeyboardModifiers FTypedModifiers;
    TGridFont FFont;
    TColor FColor = kGridColor::clWindow;
    // The defaults give a 5 by 5 grid with one fixed row and column, which leaves 4 by 4 data
    // cells in columns 1 to 4 and rows 1 to 4.
    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 21;
    // The fixed strip sizes start equal to the data defaults, 64 wide and 21 high.
    int FFixedColWidth = 64;
    int FFixedRowHeight = 21;
};
