// In-cell editors and the keyboard of TKGrid.

#include "controls/ColumnsProperties.h"
#include "controls/EditDate.h"
#include "controls/GridComboBox.h"
#include "controls/KGrid.h"
#include "controls/OrderEdit.h"
#include "utility/DateTime.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

namespace {

using TDT = TDataCellProperties;

// Key codes as the key handlers and the window's OnKeyDown see them.
enum : int
{
    // Printable keys below 0x100 come out of VirtualKey unchanged, so GridKeyDown and OnKeyDown
    // see these codes and plain Latin-1 key codes in one space of numbers.
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_DELETE = 46,
    VK_F2 = 113
};

// Returns the code above for each named navigation or editing key. Any other Qt key code below
// 0x100 is returned as is; Qt gives Latin-1 keys their character value. Larger codes, such as
// modifier or other function keys, become 0, which none of the comparisons in GridKeyDown match.
int VirtualKey(int AQtKey)
{
    switch (AQtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_F2:
        return VK_F2;
    default:
        return AQtKey < 0x100 ? AQtKey : 0;
    }
}

// True for the number types cdtRealNumber to cdtCurrency and the date and time types cdtDate to
// cdtTimeHrMinSecSl. The test depends on each group being a contiguous run of enumerators, so a
// type declared inside either run becomes a TOrderEdit column.
bool IsOrderEditType(int AType)
{
    return (AType >= TDT::cdtRealNumber && AType <= TDT::cdtCurrency) ||
           (AType >= TDT::cdtDate && AType <= TDT::cdtTimeHrMinSecSl);
}

// The masked edit's input format of each number, date and time column type.
TEditFormat FormatOf(int AType)
{
    // cdtDateHrMinSecSl shares the seconds format of cdtDateHrMinSec, while cdtTimeHrMinSecSl has
    // a format of its own. Every type not listed gives efNone.
    switch (AType) {
    case TDT::cdtRealNumber:
        return efRealNumber;
    case TDT::cdtNumber:
        return efNumber;
    case TDT::cdtCurrency:
        return efCurrency;
    case TDT::cdtDate:
        return efDateddmmyy;
    case TDT::cdtDateHrMn:
        return efDateTimeddmmyyHrMin;
    case TDT::cdtDateHrMn2:
        return efDateTimeddmmyyHrMin2;
    case TDT::cdtDateHrMinSec:
    case TDT::cdtDateHrMinSecSl:
        return efDateTimeddmmyyHrMinSec;
    case TDT::cdtDateHrMinSec2:
        return efDateTimeddmmyyHrMinSec2;
    case TDT::cdtTimeHrMn:
        return efTimeHrMin;
    case TDT::cdtTimeHrMn2:
        return efTimeHrMin2;
    case TDT::cdtTimeHrMinSec:
        return efTimeHrMinSec;
    case TDT::cdtTimeHrMinSec2:
        return efTimeHrMinSec2;
    case TDT::cdtTimeHrMinSecSl:
        return efTimeHrMinSecSl;
    default:
        return efNone;
    }
}

// The same date and time run as the second half of IsOrderEditType. ShowColumnControl uses it to
// indent centred date and time editors.
bool IsDateTimeType(int AType)
{
    return AType >= TDT::cdtDate && AType <= TDT::cdtTimeHrMinSecSl;
}

bool IsHexDigit(QChar C)
{
    // Compares code points, so only the ASCII digits and the letters A-F and a-f pass; other
    // Unicode digits are rejected.
    return (C >= QLatin1Char('0') && C <= QLatin1Char('9')) ||
           (C >= QLatin1Char('A') && C <= QLatin1Char('F')) ||
           (C >= QLatin1Char('a') && C <= QLatin1Char('f'));
}

// day.month.year; a year of fewer than four digits is completed from the front of "2000".
QDate ParseDate(const QString& AText)
{
    // Only the calendar part of the parsed TDateTime is kept, so any time of day in AText is
    // dropped.
    const TDateTime D = kZaman::Sistem_Tarih_Kalibi(AText, QStringLiteral("2000"));
    return QDate(D.year(), D.month(), D.dayOfMonth());
}

QString DateText(const QDate& ADate)
{
    // An invalid QDate, including a null one, gives an empty string. A date that
    // TDateTime::tryEncode rejects also gives an empty string.
    if (!ADate.isValid())
        return {};
    const auto D = TDateTime::tryEncode(ADate.year(), ADate.month(), ADate.day());
    return D ? kZaman::Normal_Tarih_Kalibi(*D) : QString();
}

void SetEditorLook(QWidget* AEditor, const QColor& AColor, const QFont& AFont)
{
    // Base colours the background of text fields and Button colours combo boxes and spin-style
    // date edits. Setting both lets one call tint every editor type with the cell's colour.
    QPalette P = AEditor->palette();
    P.setColor(QPalette::Base, AColor);
    P.setColor(QPalette::Button, AColor);
    AEditor->setPalette(P);
    AEditor->setFont(AFont);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Column helpers

int TKGrid::DataType(int ACol) const
{
    // Columns outside the range, negative ones included, read as cdtNone, so any column index can
    // be passed safely and yields "no editor".
    if (ACol < 0 || ACol >= FGridColumns->Count())
        return TDT::cdtNone;
    return FGridColumns->Items(ACol).Cell().DataType;
}

bool TKGrid::IsJumpCol(int ACol) const
{
    // Jump columns are skipped by keyboard moves and never open an editor. Columns outside the
    // range are not jump columns.
    return ACol >= 0 && ACol < FGridColumns->Count() && FGridColumns->Items(ACol).Visual().Jump;
}

QWidget* TKGrid::ColumnControl(int ACol) const
{
    if (ACol < 0 || ACol >= FGridColumns->Count())
        return nullptr;
    // This is the widget that AddControls stored for the column. It is null for columns outside
    // the range and for types that got no editor.
    return FGridColumns->Items(ACol).Cell().Control();
}

int TKGrid::FirstFreeCol() const
{
    // Only the scrollable columns are scanned. -1 means every one of them is a jump column.
    for (int C = FFixedCols; C < FColCount; ++C)
        if (!IsJumpCol(C))
            return C;
    return -1;
}

int TKGrid::LastFreeCol() const
{
    for (int C = FColCount - 1; C >= FFixedCols; --C)
        if (!IsJumpCol(C))
            return C;
    return -1;
}

// Moves right to the next non-jump column in the same row. Past the last one it wraps to the first
// free column of the next row, and from the last row to the first non-fixed row. Example: 5
// columns, 1 fixed, 4 rows, column 4 a jump column, at col 3 row 2: nothing free follows, so ACol
// becomes 1 and ARow 3. It returns false, leaving both unchanged, only when no free column exists.
bool TKGrid::NextFreeCell(int& ACol, int& ARow) const
{
    for (int C = ACol + 1; C < FColCount; ++C)
        if (!IsJumpCol(C)) {
            ACol = C;
            return true;
        }
    const int First = FirstFreeCol();
    if (First < 0)
        return false;
    ACol = First;
    ARow = ARow + 1 < FRowCount ? ARow + 1 : FFixedRows;
    return true;
}

// The mirror of NextFreeCell. It moves left, and before the first free column it wraps to the last
// free column of the previous row. From the first non-fixed row it wraps to the last row.
bool TKGrid::PriorFreeCell(int& ACol, int& ARow) const
{
    for (int C = ACol - 1; C >= FFixedCols; --C)
        if (!IsJumpCol(C)) {
            ACol = C;
            return true;
        }
    const int Last = LastFreeCol();
    if (Last < 0)
        return false;
    ACol = Last;
    ARow = ARow - 1 >= FFixedRows ? ARow - 1 : FRowCount - 1;
    return true;
}

bool TKGrid::Editable() const
{
    // ShowColumnControl and HideColumnControl both do nothing when this is false. In whole-row
    // selection mode the grid never edits.
    return isEnabled() && FEditEnable && !FRowSelect;
}

void TKGrid::Set_Editable(bool AEditable, int ACol)
{
    // HideColumnControl runs while row selection may still be on. In that case Editable() is false
    // there, and the call only clears FCellEditing.
    FEditEnable = AEditable;
    if (AEditable) {
        HideColumnControl(ACol, Row());
        SetRowSelect(false);
    } else {
        SetRowSelect(true);
    }
    // The column stays put when ACol is already current and is not a jump column, or when ACol
    // lies outside the scrollable columns. Otherwise the cursor goes to ACol, or to the first free
    // column if ACol is a jump column.
    if ((ACol == Col() && !IsJumpCol(ACol)) || ACol < FFixedCols || ACol >= FColCount)
        return;
    SetCol(!IsJumpCol(ACol) ? ACol : FirstFreeCol());
}

// ---------------------------------------------------------------------------------------
// Editors

void TKGrid::AddControls()
{
    // One editor per column, stored on the column's cell properties. The editors are children of
    // the viewport, so Qt destroys them along with it.
    for (int i = 0; i < FGridColumns->Count(); ++i)
        FGridColumns->Items(i).Cell().SetControl(AddWinControl(i));
}

QWidget* TKGrid::AddWinControl(int ACol)
{
    const int T = DataType(ACol);
    QWidget* Editor = nullptr;
    // Every editor is a direct child of the viewport. eventFilter depends on this to find the
    // editor from whichever inner widget received an event.
    switch (T) {
    case TDT::cdtNone:
        return nullptr;
    case TDT::cdtText:
    case TDT::cdtHex:
        Editor = new QLineEdit(viewport());
        break;
    case TDT::cdtComboBox: {
        auto* Combo = new TGridComboBox(viewport());
        // Col() and Row() are read when the selection happens, so the handler receives the cell
        // being edited, not the one current when the editor was built.
        Combo->OnSelect = [this, Combo](QObject*) {
            if (OnGridComboSelect)
                OnGridComboSelect(this, Combo, Col(), Row());
        };
        Editor = Combo;
        break;
    }
    case TDT::cdtComboBoxEx: {
        auto* Combo = new TGridComboBoxEx(viewport());
        // As with TGridComboBox, the cell is read at the moment an item is activated.
        connect(Combo, &QComboBox::activated, this, [this, Combo] {
            if (OnGridComboSelect)
                OnGridComboSelect(this, Combo, Col(), Row());
        });
        Editor = Combo;
        break;
    }
    case TDT::cdtDateTimePicker: {
        auto* Date = new QDateEdit(viewport());
        Date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        Date->setCalendarPopup(true);
        Editor = Date;
        break;
    }
    case TDT::cdtEditDate: {
        auto* Date = new TEditDate(viewport());
        // Keys and focus reach the date edit and its calendar button, not their frame.
        Date->Edit()->installEventFilter(this);
        Date->Picker()->installEventFilter(this);
        // Hidden here because this case returns early, before the shared installEventFilter and
        // hide at the end.
        Date->hide();
        return Date;
    }
    case TDT::cdtButton: {
        auto* Button = new QPushButton(viewport());
        // Qt emits released before clicked. The window's handler therefore sees the button's own
        // cell before the clicked handler closes the editor and moves on as Enter would.
        connect(Button, &QPushButton::released, this, [this, Button] {
            if (OnGridControlClick)
                OnGridControlClick(this, Button, Col(), Row());
        });
        connect(Button, &QPushButton::clicked, this, [this] { MoveAfterEnter(); });
        Editor = Button;
        break;
    }
    default:
        // Types outside the order-edit ranges get no editor, and their cells can't be edited in
        // place.
        if (!IsOrderEditType(T))
            return nullptr;
        Editor = new TOrderEdit(viewport());
        break;
    }
    // The grid filters the editor's keys and focus changes through eventFilter. Editors stay
    // hidden until ShowColumnControl places them over a cell.
    Editor->installEventFilter(this);
    Editor->hide();
    return Editor;
}

void TKGrid::LoadEditor(int ACol, int ARow, const QString& Cell_Value, bool AFirstLoad)
{
    // With AFirstLoad true, this fills the value, limits and look. The second call, made after
    // OnGridShowControl, returns early for text, number and date editors, so whatever the handler
    // set on them is kept. Combo boxes and buttons are reloaded.
    QWidget* Editor = ColumnControl(ACol);
    const auto& Col = FGridColumns->Items(ACol);
    const int T = Col.Cell().DataType;
    const QColor Color = kGridColor::ToQColor(Get_Cell_Color(ACol, ARow), palette());
    const QFont Font = Col.Visual().Font().ToQFont();
    if (T == TDT::cdtText || T == TDT::cdtHex) {
        if (!AFirstLoad)
            return;
        auto* E = static_cast<QLineEdit*>(Editor);
        // An InputSize of zero or less means no limit; 32767 is QLineEdit's own default maximum
        // length.
        E->setMaxLength(Col.Cell().InputSize > 0 ? Col.Cell().InputSize : 32767);
        E->setText(Cell_Value);
        E->setFrame(false);
        SetEditorLook(E, Color, Font);
    } else if (IsOrderEditType(T)) {
        if (!AFirstLoad)
            return;
        auto* E = static_cast<TOrderEdit*>(Editor);
        E->setText(kStr::Trim(Cell_Value));
        E->EditType()->setLengthInput(Col.Cell().InputSize);
        E->EditType()->setFractionSize(Col.Cell().FractionSize);
        E->setFrame(false);
        SetEditorLook(E, Color, Font);
        E->EditType()->setInputFormat(FormatOf(T));
    } else if (T == TDT::cdtComboBox) {
        auto* Combo = static_cast<TGridComboBox*>(Editor);
        // The index that SetValue returns for the cell text becomes the current item.
        Combo->setCurrentIndex(Combo->SetValue(Cell_Value));
        SetEditorLook(Editor, Color, Font);
    } else if (T == TDT::cdtComboBoxEx) {
        static_cast<TGridComboBoxEx*>(Editor)->SetValue(Cell_Value);
        SetEditorLook(Editor, Color, Font);
    } else if (T == TDT::cdtDateTimePicker) {
        if (!AFirstLoad)
            return;
        static_cast<QDateEdit*>(Editor)->setDate(ParseDate(Cell_Value));
        SetEditorLook(Editor, Color, Font);
    } else if (T == TDT::cdtEditDate) {
        if (!AFirstLoad)
            return;
        auto* D = static_cast<TEditDate*>(Editor);
        D->setDate(kZaman::Sistem_Tarih_Kalibi(Cell_Value, QStringLiteral("2000")));
        D->setColor(Color);
        D->setFont(Font);
    } else if (T == TDT::cdtButton) {
        auto* B = static_cast<QPushButton*>(Editor);
        // A blank cell keeps the button's previous caption. The button takes the grid's font, not
        // the column's, and the cell colour is not applied to it.
        if (!kStr::Trim(Cell_Value).isEmpty())
            B->setText(Cell_Value);
        B->setFont(FFont.ToQFont());
    }
}

void TKGrid::ShowColumnControl()
{
    ShowColumnControl(Col(), Row(), Get_Cell(Col(), Row()));
}

void TKGrid::ShowColumnControl(int ACol, int ARow, const QString& Cell_Value)
{
    if (IsJumpCol(ACol))
        return;
    // FEditCell is cleared before any refusal below. If the editor is not shown, a later
    // HideColumnControl finds no edit cell and writes nothing back.
    FEditCell = TCell{-1, -1};
    QWidget* Editor = ColumnControl(ACol);
    if (!Editable() || !Editor)
        return;
    LoadEditor(ACol, ARow, Cell_Value, true);
    if (OnGridShowControl) {
        bool Show = true;
        // The handler can veto by setting Show to false. The editor then stays hidden and
        // FCellEditing is left as it was.
        OnGridShowControl(this, Editor, ACol, ARow, Show);
        if (!Show)
            return;
        // The handler may have refilled the list or renamed the button.
        LoadEditor(ACol, ARow, Cell_Value, false);
    }
    FCellEditing = true;
    FEditCell = TCell{ACol, ARow};
    QRect R = CellRect(ACol, ARow);
    const int T = DataType(ACol);
    // Combo boxes, the types from cdtComboBox to cdtComboBoxEx, fill the whole cell. Other editors
    // are trimmed by the column margins, and for vertically centred alignments they shrink to one
    // text line. Example: cell height 24 and line height 16 give H 18 and D = 12 - 9 = 3, so the
    // editor spans top+4 to bottom-3.
    if (T < TDT::cdtComboBox || T > TDT::cdtComboBoxEx) {
        const auto& V = FGridColumns->Items(ACol).Visual();
        const int H = qMin(kGoruntu::Satir_Yuksekligi(V.Font().ToQFont()) + 2, R.height());
        using namespace kGoruntu;
        switch (V.Alignment) {
        case talLeft:
        case talLeftCenter:
            R.setLeft(R.left() + V.MarginX);
            break;
        case talRight:
        case talRightCenter:
            R.setWidth(R.width() - V.MarginX);
            break;
        case talCenter:
            // Centred hex cells take the left margin and centred date and time cells a fixed
            // 4-pixel indent. Other centred types keep the full width.
            if (T == TDT::cdtHex)
                R.setLeft(R.left() + V.MarginX);
            else if (IsDateTimeType(T))
                R.setLeft(R.left() + 4);
            break;
        default:
            break;
        }
        switch (V.Alignment) {
        case talLeft:
        case talRight:
            R.setTop(R.top() + V.MarginY);
            R.setBottom(R.bottom() - V.MarginY);
            break;
        case talLeftCenter:
        case talRightCenter:
        case talCenter: {
            const int D = R.height() / 2 - H / 2;
            R.setTop(R.top() + D + 1);
            R.setBottom(R.bottom() - D);
            break;
        }
        default:
            break;
        }
    }
    Editor->setGeometry(R);
    Editor->show();
    // Set before focus moves in, so EditorKeyPress acts on the very first key the editor receives.
    FInEditMode = true;
    Editor->setFocus(Qt::OtherFocusReason);
    RepaintCell(ACol, ARow);
}

// nullopt means "leave the cell as it is". That happens when there is no editor, for types with no
// text value such as buttons, and when a hex field is empty.
std::optional<QString> TKGrid::EditorValue(int ACol) const
{
    QWidget* Editor = ColumnControl(ACol);
    const int T = DataType(ACol);
    if (!Editor)
        return std::nullopt;
    if (IsOrderEditType(T))
        return kStr::Trim(static_cast<QLineEdit*>(Editor)->text());
    switch (T) {
    case TDT::cdtText:
        return static_cast<QLineEdit*>(Editor)->text();
    case TDT::cdtComboBox:
    case TDT::cdtComboBoxEx:
        return static_cast<QComboBox*>(Editor)->currentText();
    case TDT::cdtDateTimePicker:
        return DateText(static_cast<QDateEdit*>(Editor)->date());
    case TDT::cdtEditDate: {
        const TDateTime D = static_cast<TEditDate*>(Editor)->Date();
        // A zero date reads as an empty cell.
        return D.isZero() ? QString() : kZaman::Normal_Tarih_Kalibi(D);
    }
    case TDT::cdtHex: {
        // Keeps the first two characters of the trimmed text, upper-cased and padded with a
        // leading zero. "a" gives "0A" and " 3f " gives "3F".
        const QString V =
            kStr::Trim(kStr::Trim(static_cast<QLineEdit*>(Editor)->text()).left(2)).toUpper();
        if (V.isEmpty())
            return std::nullopt;
        return V.rightJustified(2, QLatin1Char('0'));
    }
    default:
        return std::nullopt;
    }
}

void TKGrid::HideColumnControl(int ACol, int ARow)
{
    FCellEditing = false;
    // A cleared FEditCell means no editor is open. This stops a second close, for example from a
    // focus-out that follows a selection change, from writing the editor value again.
    if (!Editable() || (FEditCell.Col == -1 && FEditCell.Row == -1))
        return;
    QWidget* Editor = ColumnControl(ACol);
    if (!Editor)
        return;
    // The value is written before the handlers run so they can read the edited text through
    // Get_Cell. After Escape the value is still written here; EditorKeyPress puts the old text
    // back afterwards.
    if (const auto V = EditorValue(ACol))
        Set_Cell(ACol, ARow, *V);
    bool HideControl = true;
    try {
        // Escape skips OnGridChanged and does not mark the row changed for ApplyStep.
        if (!FHideControlWithEscape) {
            FChanged = true;
            if (OnGridChanged) {
                QString Value = Get_Cell(ACol, ARow);
                OnGridChanged(this, Editor, ACol, ARow, Value);
                // Set_Cell runs again only if the handler altered Value.
                if (Value != Get_Cell(ACol, ARow))
                    Set_Cell(ACol, ARow, Value);
            }
        }
        if (OnGridHideControl)
            OnGridHideControl(this, Editor, ACol, ARow, FHideControlWithEscape, HideControl);
    } catch (...) {
        // A window's handler must not leave an editor hanging over the grid.
    }
    // If OnGridHideControl asked to keep it, the editor stays open. FEditCell, FInEditMode and the
    // Escape flag stay unchanged, although FCellEditing is already false.
    if (!HideControl)
        return;
    FHideControlWithEscape = false;
    const TCell Edited = FEditCell;
    // Cleared before focus moves. The editor's resulting focus-out comes back through EditorExit,
    // finds no edit cell and returns at once.
    FEditCell = TCell{-1, -1};
    FInEditMode = false;
    Editor->hide();
    RepaintCell(Edited.Col, Edited.Row);
    setFocus(Qt::OtherFocusReason);
}

void TKGrid::EditorExit(QWidget* /*AEditor*/)
{
    // FocusGridClosingEditor compares this counter before and after setFocus to learn whether a
    // focus-out actually closed the editor.
    ++FExitRuns;
    HideColumnControl(Col(), Row());
}

void TKGrid::FocusGridClosingEditor()
{
    QWidget* Editor = FEditCell.Col >= 0 ? ColumnControl(FEditCell.Col) : nullptr;
    const int Before = FExitRuns;
    setFocus(Qt::OtherFocusReason);
    // Without an active window no focus change is delivered: close as the exit would.
    if (FExitRuns == Before && FInEditMode && Editor) {
        QFocusEvent Out(QEvent::FocusOut, Qt::OtherFocusReason);
        auto* Date = qobject_cast<TEditDate*>(Editor);
        QCoreApplication::sendEvent(Date ? static_cast<QWidget*>(Date->Edit()) : Editor, &Out);
    }
}

void TKGrid::MoveAfterEnter()
{
    if (!FInEditMode)
        return;
    FocusGridClosingEditor();
    // Closes the editor, then posts a Down or Right key press, chosen by FCellDirection, to the
    // grid itself. The move goes through keyPressEvent and GridKeyDown like a typed arrow, so
    // Right wraps through NextFreeCell.
    const int Key = FCellDirection == cdDown ? Qt::Key_Down : Qt::Key_Right;
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier));
    ProcessMessagesOnce();
}

void TKGrid::RaiseChange(QWidget* AControl, int ACol, int ARow, QString& Value)
{
    // OnGridChange may rewrite Value in place. Callers compare it with what they passed in to
    // decide whether to write it back.
    if (OnGridChange)
        OnGridChange(this, AControl, ACol, ARow, Value);
}

bool TKGrid::EditorKeyPress(QWidget* AEditor, QKeyEvent* AEvent)
{
    // Returns true to swallow the key. The filter runs before the editor handles the key, so the
    // value reported to OnGridChange below is the text before this key takes effect. Returning
    // false then lets the editor apply it.
    if (!FInEditMode)
        return false;
    const int Key = AEvent->key();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        MoveAfterEnter();
        return true;
    }
    if (Key == Qt::Key_Escape) {
        FHideControlWithEscape = true;
        const int C = Col(), R = Row();
        // Saved first because HideColumnControl still writes the editor value into the cell.
        // Restoring OldText afterwards undoes that write.
        const QString OldText = Get_Cell(C, R);
        FocusGridClosingEditor();
        ProcessMessagesOnce();
        Set_Cell(C, R, OldText);
        return true;
    }
    const QString Text = AEvent->text();
    // Keys without text, such as arrows and function keys, and Delete (character 127) pass to the
    // editor untouched.
    if (Text.isEmpty() || Text.at(0).unicode() == 127)
        return false;
    const int T = DataType(Col());
    if (T == TDT::cdtHex)
        return HexKeyPress(AEditor, AEvent, Text.at(0));
    QString Value;
    auto* EditDate = qobject_cast<TEditDate*>(AEditor);
    if (EditDate)
        Value = EditDate->Value();
    else if (auto* Line = qobject_cast<QLineEdit*>(AEditor))
        Value = IsOrderEditType(T) ? kStr::Trim(Line->text()) : Line->text();
    else if (auto* Combo = qobject_cast<QComboBox*>(AEditor))
        Value = Combo->currentText();
    else if (auto* Date = qobject_cast<QDateEdit*>(AEditor))
        Value = DateText(Date->date());
    const QString Before = Value;
    RaiseChange(AEditor, Col(), Row(), Value);
    // For a combo box, findText returns -1 when the text is not in the list, and
    // setCurrentIndex(-1) leaves no item selected.
    if (Value != Before) {
        if (EditDate)
            EditDate->setValue(Value);
        else if (auto* Line = qobject_cast<QLineEdit*>(AEditor))
            Line->setText(IsOrderEditType(T) ? kStr::Trim(Value) : Value);
        else if (auto* Combo = qobject_cast<QComboBox*>(AEditor))
            Combo->setCurrentIndex(Combo->findText(Value));
        else if (auto* Date = qobject_cast<QDateEdit*>(AEditor))
            Date->setDate(ParseDate(Value));
    }
    return false;
}

// Hex cells hold one byte: at most two digits, shown in upper case, and the second digit
// typed moves on to the next cell.
bool TKGrid::HexKeyPress(QWidget* AEditor, QKeyEvent* /*AEvent*/, QChar Key)
{
    // Always returns true, so the line edit never processes the key itself and every change to its
    // text is made here. Non-hex characters are dropped.
    auto* E = qobject_cast<QLineEdit*>(AEditor);
    if (!E)
        return true;
    const bool Backspace = Key.unicode() == VK_BACK;
    if (!Backspace && !IsHexDigit(Key))
        return true;
    const QChar U = Key.toUpper();
    bool Consumed = false;
    bool MoveNext = false;
    QString T = E->text();
    // Backspace clears both the editor and the cell, not just one digit.
    if (Backspace) {
        E->clear();
        Set_Cell(Col(), Row(), QString());
        Consumed = true;
    } else if (E->hasSelectedText()) {
        T.replace(E->selectionStart(), E->selectedText().size(), U);
        E->setText(T.left(2));
        E->setCursorPosition(1);
        Consumed = true;
    } else if (T.size() == 1 && E->cursorPosition() == 0) {
        E->setText(U + T);
        E->setCursorPosition(1);
        Consumed = true;
    } else if (T.size() >= 2) {
        // With two digits, the character at the cursor is overwritten, and a cursor at the end
        // overwrites the second digit. Typing over the first digit moves on: "3F" with the cursor
        // at 0 and 'a' typed gives "AF". Typing at the end, "4B" plus 'c' gives "4C" and stays in
        // the cell.
        const int P = qMin(E->cursorPosition(), 1);
        T[P] = U;
        E->setText(T.left(2));
        E->setCursorPosition(P + 1);
        Consumed = true;
        MoveNext = P == 0;
    }
    QString Value = E->text();
    // In the consumed cases OnGridChange sees the text after the key. In the append cases below it
    // sees the text before the key.
    RaiseChange(E, Col(), Row(), Value);
    if (Value != E->text())
        E->setText(Value);
    if (!Consumed) {
        // Not consumed and one digit present, with the cursor after it: the digit is appended and
        // the grid moves on. Empty then '4' then 'b' gives "4B" and leaves the cell.
        if (E->text().size() == 1) {
            E->setText(E->text() + U);
            MoveNext = true;
        } else if (E->text().isEmpty()) {
            E->setText(U);
        }
    }
    if (MoveNext)
        MoveAfterEnter();
    return true;
}

bool TKGrid::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // FCorner's paint events are drawn by PaintCorner.
    if (AWatched == FCorner && AEvent->type() == QEvent::Paint)
        return PaintCorner(FCorner);
    // The editor is the child of the viewport that holds the watched widget.
    auto* Watched = qobject_cast<QWidget*>(AWatched);
    QWidget* Editor = Watched;
    // Widgets that are not under the viewport end the climb at null and fall through to
    // QTableView.
    while (Editor && Editor->parentWidget() != viewport())
        Editor = Editor->parentWidget();
    if (Editor) {
        // Key presses on a push button are left to the button itself.
        if (AEvent->type() == QEvent::KeyPress && !qobject_cast<QPushButton*>(Watched))
            return EditorKeyPress(Editor, static_cast<QKeyEvent*>(AEvent));
        if (AEvent->type() == QEvent::FocusOut) {
            const auto Reason = static_cast<QFocusEvent*>(AEvent)->reason();
            // Losing focus to a popup, such as a combo list or a calendar, or to another window,
            // keeps the editor open.
            if (Reason == Qt::PopupFocusReason || Reason == Qt::ActiveWindowFocusReason)
                return false;
            // Moving between the parts of one editor is not leaving it.
            QWidget* Now = QApplication::focusWidget();
            if (Now && Now != Watched && Editor->isAncestorOf(Now))
                return false;
            // The editor's own exit rules (padding a time, say) run before its text is read.
            static_cast<QObject*>(Watched)->event(AEvent);
            // Qt sends the focus-out before the grid's focus-in. This flag tells the coming
            // focusInEvent that the grid is only getting focus back from its editor.
            if (QApplication::focusWidget() == this)
                FFocusFromEditor = true;
            EditorExit(Editor);
            return true;
        }
    }
    return QTableView::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------------------
// Cell selection

void TKGrid::RowChange(int OldRow, int NewRow)
{
    // Pending edits of the row being left are applied before OnGridSelectRow hears of the new row.
    ApplyStep(OldRow);
    if (OnGridSelectRow)
        OnGridSelectRow(this, OldRow, NewRow);
}

void TKGrid::ApplyStep(int ARow)
{
    // FChanged is set by each completed non-Escape edit and by Delete. OnGridChangedApply
    // therefore fires once per row for any batch of edits.
    if (!FChanged)
        return;
    FChanged = false;
    if (OnGridChangedApply)
        OnGridChangedApply(this, ARow);
}

void TKGrid::GridSelectCell(int ACol, int ARow, bool& CanSelect)
{
    // Guards against re-entry when a handler moves the cursor. CanSelect is then left untouched.
    if (FInSelectCell)
        return;
    FInSelectCell = true;
    const int CurC = Col(), CurR = Row();
    // A jump column is never selected: a row change is still honoured but the column stays.
    // CanSelect false tells the caller not to place the cursor itself.
    if (IsJumpCol(ACol)) {
        if (ARow != CurR)
            RowChange(CurR, ARow);
        CanSelect = false;
        PlaceCurrent(CurC, ARow);
        FInSelectCell = false;
        return;
    }
    const bool Same = ACol == CurC && ARow == CurR;
    // Leaving a cell closes its editor, then OnGridDeselectCell can refuse. OnGridSelectCell can
    // refuse too, and the row change fires only when both accept.
    if (!Same) {
        HideColumnControl(CurC, CurR);
        if (OnGridDeselectCell)
            OnGridDeselectCell(this, CurC, CurR, CanSelect);
    }
    if (CanSelect) {
        if (OnGridSelectCell)
            OnGridSelectCell(this, ACol, ARow, CanSelect);
        if (CanSelect && ARow != CurR)
            RowChange(CurR, ARow);
    }
    // The editor opens only when the current cell is selected again, or on any button cell, unless
    // FKontroluGosterme suppresses it.
    if (CanSelect && (Same || DataType(ACol) == TDT::cdtButton) && !FKontroluGosterme)
        ShowColumnControl(ACol, ARow, Get_Cell(ACol, ARow));
    FInSelectCell = false;
}

void TKGrid::KeyboardMove(int SavedCol, int SavedRow, int NewCol, int NewRow, bool Show)
{
    // The cursor is put back on the saved cell first, so GridSelectCell compares against it. It is
    // placed on the new cell afterwards, whatever the handlers answered.
    PlaceCurrent(SavedCol, SavedRow);
    // Show is false for arrow, Home and End moves, which suppresses the editor. Enter and F2 pass
    // true with the same cell, which opens it.
    FKontroluGosterme = !Show;
    bool CanSelect = true;
    GridSelectCell(NewCol, NewRow, CanSelect);
    FKontroluGosterme = false;
    PlaceCurrent(NewCol, NewRow);
}

// ---------------------------------------------------------------------------------------
// Keyboard

void TKGrid::GridKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const int SavedCol = Col(), SavedRow = Row();
    const bool WasOn = FSelectCellOn;
    // Turned off while the key is handled and restored at the end.
    FSelectCellOn = false;

    // Delete clears the cell and lets OnGridChange and then OnGridChanged rewrite the empty value.
    // Whatever they leave is stored, and the row is marked changed for ApplyStep.
    if (Key == VK_DELETE && Editable()) {
        QString Value;
        Set_Cell(SavedCol, SavedRow, Value);
        QWidget* Editor = ColumnControl(SavedCol);
        RaiseChange(Editor, SavedCol, SavedRow, Value);
        FChanged = true;
        if (OnGridChanged)
            OnGridChanged(this, Editor, SavedCol, SavedRow, Value);
        Set_Cell(SavedCol, SavedRow, Value);
    }
    if (Key == VK_RETURN || Key == VK_F2) {
        // On a column with a type, Enter and F2 open the editor on the current cell. Enter on a
        // column without one acts as Right, and F2 beeps and is consumed.
        if (DataType(SavedCol) != TDT::cdtNone) {
            KeyboardMove(SavedCol, SavedRow, SavedCol, SavedRow, true);
        } else if (Key == VK_RETURN) {
            Key = VK_RIGHT;
        } else {
            Key = 0;
            QApplication::beep();
        }
    }
    int NewCol = SavedCol, NewRow = SavedRow;
    bool Move = false;
    const bool Ctrl = Shift & Qt::ControlModifier;
    if (Key == VK_RIGHT) {
        Move = NextFreeCell(NewCol, NewRow);
    } else if (Key == VK_LEFT) {
        Move = PriorFreeCell(NewCol, NewRow);
    } else if (Key == VK_UP && FJumpWithKeyUpDown && SavedRow == FFixedRows) {
        Move = PriorFreeCell(NewCol, NewRow);
        NewRow = FRowCount - 1;
    } else if (Key == VK_DOWN && FJumpWithKeyUpDown && SavedRow == FRowCount - 1) {
        Move = NextFreeCell(NewCol, NewRow);
        NewRow = FFixedRows;
    } else if (Key == VK_HOME) {
        NewCol = FirstFreeCol();
        Move = NewCol >= 0;
        if (Ctrl)
            NewRow = FFixedRows;
    } else if (Key == VK_END) {
        NewCol = LastFreeCol();
        Move = NewCol >= 0;
        if (Ctrl)
            NewRow = FRowCount - 1;
    }
    if (Move) {
        // A handled move sets Key to 0, so keyPressEvent's row step does nothing and OnKeyDown
        // receives 0.
        Key = 0;
        KeyboardMove(SavedCol, SavedRow, NewCol, NewRow, false);
    }
    FSelectCellOn = WasOn;
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TKGrid::GridKeyPress(QChar& Key)
{
    if (Editable()) {
        // Backspace empties the cell, reports the empty value to OnGridChange and opens the editor
        // with what the handler left.
        if (Key.unicode() == VK_BACK) {
            QString Value;
            Set_Cell(Col(), Row(), Value);
            RaiseChange(ColumnControl(Col()), Col(), Row(), Value);
            TypingStep(Key, Value);
        } else if (Key.unicode() > 31) {
            TypingStep(Key, Get_Cell(Col(), Row()));
        }
    }
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TKGrid::TypingStep(QChar Key, QString Value)
{
    // While an editor is open, keys go to it directly and this does nothing.
    if (FInEditMode)
        return;
    const int C = Col(), R = Row();
    const int T = DataType(C);
    const bool Typed = Key.unicode() > 31;
    // Text and combo columns start empty on any printable key. Number and date columns are cleared
    // only by an ASCII digit. For hex, a hex digit empties only the value handed to the editor,
    // not the cell.
    if (T == TDT::cdtText || T == TDT::cdtComboBox || T == TDT::cdtComboBoxEx) {
        if (Typed) {
            Value.clear();
            Set_Cell(C, R, Value);
        }
    } else if (IsOrderEditType(T) || T == TDT::cdtDateTimePicker || T == TDT::cdtEditDate) {
        if (Key.isDigit() && Key.unicode() < 128) {
            Value.clear();
            Set_Cell(C, R, Value);
        }
    } else if (T == TDT::cdtHex) {
        if (IsHexDigit(Key))
            Value.clear();
    }
    QWidget* Editor = ColumnControl(C);
    if (!Editor)
        return;
    ShowColumnControl(C, R, Value);
    if (!FInEditMode)
        return;
    // To the part of the editor that takes keys (the date edit holds an edit and a button).
    QWidget* Target = Editor->focusWidget() ? Editor->focusWidget() : Editor;
    QCoreApplication::postEvent(
        Target, new QKeyEvent(QEvent::KeyPress, FTypedKey, FTypedModifiers, QString(Key)));
    ProcessMessagesOnce();
}

void TKGrid::keyPressEvent(QKeyEvent* AEvent)
{
    const Qt::KeyboardModifiers Shift = AEvent->modifiers();
    int Key = VirtualKey(AEvent->key());
    // Saved for TypingStep, which replays this key into the editor it opens.
    FTypedKey = AEvent->key();
    FTypedModifiers = Shift;
    GridKeyDown(Key, Shift);
    // What the key does when the grid's own handling leaves it: plain row moves.
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) {
        const int Page = qMax(1, VisibleRowCount());
        int R = Row();
        if (Key == VK_UP)
            R -= 1;
        else if (Key == VK_DOWN)
            R += 1;
        else if (Key == VK_PRIOR)
            R -= Page;
        else
            R += Page;
        R = qBound(FFixedRows, R, FRowCount - 1);
        if (R != Row())
            SetColRow(Col(), R);
    }
    const QString Text = AEvent->text();
    if (!Text.isEmpty() && Text.at(0).unicode() != 127) {
        QChar C = Text.at(0);
        GridKeyPress(C);
    }
    AEvent->accept();
}

void TKGrid::mousePressEvent(QMouseEvent* AEvent)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex I = indexAt(AEvent->position().toPoint());
    if (I.isValid() && AEvent->button() == Qt::LeftButton) {
        // Model indexes exclude fixed rows and columns, so they are shifted by FFixedCols and
        // FFixedRows into grid coordinates. With FSelectCellOn off, a valid left click only places
        // the cursor.
        const int C = I.column() + FFixedCols, R = I.row() + FFixedRows;
        bool CanSelect = true;
        if (FSelectCellOn)
            GridSelectCell(C, R, CanSelect);
        if (CanSelect)
            PlaceCurrent(C, R);
    }
    if (OnClick)
        OnClick(this);
    AEvent->accept();
}

void TKGrid::wheelEvent(QWheelEvent* AEvent)
{
    const bool Down = AEvent->angleDelta().y() < 0;
    // Each wheel event scrolls three rows, whatever its delta, and only when the rows exceed the
    // visible count. Scrolling down stops at the last full page. Scrolling up from within two rows
    // of the top snaps to the first non-fixed row. Example: 1 fixed row, TopRow 3: 1+2 >= 3, so
    // the top becomes 1.
    if (!FRowSelectWithMouseWheel) {
        const int Visible = VisibleRowCount();
        if (FRowCount - FFixedRows > Visible) {
            if (Down)
                SetTopRow(qMin(TopRow() + 3, FRowCount - Visible));
            else
                SetTopRow(FFixedRows + 2 >= TopRow() ? FFixedRows : TopRow() - 3);
        }
    } else {
        // In row-selection mode, each event moves the current row by one, clamped to the non-fixed
        // rows.
        const int R = qBound(FFixedRows, Row() + (Down ? 1 : -1), FRowCount - 1);
        if (R != Row())
            SetColRow(Col(), R);
    }
    AEvent->accept();
    const auto& Handler = Down ? OnMouseWheelDown : OnMouseWheelUp;
    if (Handler)
        Handler(this, AEvent->modifiers(), AEvent->position().toPoint());
}

void TKGrid::focusInEvent(QFocusEvent* AEvent)
{
    QTableView::focusInEvent(AEvent);
    Invalidate();
    const auto Reason = AEvent->reason();
    // Focus returning from a popup or from another window does not count as entering the grid.
    if (Reason == Qt::PopupFocusReason || Reason == Qt::ActiveWindowFocusReason)
        return;
    // Focus coming back from our own editor is not the grid being entered.
    if (FFocusFromEditor) {
        FFocusFromEditor = false;
        return;
    }
    // The answer of OnGridSelectCell is ignored here; it is only told which cell is current.
    if (FSelectCellOn && OnGridSelectCell) {
        bool CanSelect = true;
        OnGridSelectCell(this, Col(), Row(), CanSelect);
    }
    if (OnEnter)
        OnEnter(this);
}

void TKGrid::focusOutEvent(QFocusEvent* AEvent)
{
    QTableView::focusOutEvent(AEvent);
    Invalidate();
    const auto Reason = AEvent->reason();
    if (Reason == Qt::PopupFocusReason || Reason == Qt::ActiveWindowFocusReason)
        return;
    // Focus going to our own editor is not the grid being left.
    QWidget* Now = QApplication::focusWidget();
    // Focus moving into one of the grid's own editors is a descendant of the grid and is not
    // treated as leaving.
    if (Now && isAncestorOf(Now))
        return;
    // Closes any editor, notifies OnGridDeselectCell with its answer ignored, applies the row's
    // pending changes, then raises OnExit.
    HideColumnControl(Col(), Row());
    if (OnGridDeselectCell) {
        bool CanDeselect = true;
        OnGridDeselectCell(this, Col(), Row(), CanDeselect);
    }
    ApplyStep(Row());
    if (OnExit)
        OnExit(this);
}

void TKGrid::scrollContentsBy(int Dx, int Dy)
{
    QTableView::scrollContentsBy(Dx, Dy);
    // The editor's geometry is set only once, when it is shown, so any scroll closes it rather
    // than leave it over the wrong cell.
    if (FInEditMode)
        HideColumnControl(Col(), Row());
    Invalidate();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}
