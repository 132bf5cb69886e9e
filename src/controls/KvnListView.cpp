/*
 * A flat QTreeWidget used as a list view: column 0 holds each row's caption and column n+1 holds
 * sub-item n. It adds check boxes, drag reordering, per-column alignment and an in-place editor.
 * TInputControl owns one line edit, one TOrderEdit and one TMyComboBox, and shows one of them over
 * a cell by giving it the viewport as parent. OnBeforeShowDataControl picks the kind of editor a
 * cell gets. Enter, the arrow keys, Escape, focus loss, the wheel and scrolling all go through
 * EditorKeyDown, EditorExit and TakeFocus, which write the value back and report it. NextSubIndex
 * remembers which cell Enter or F2 opens next.
 */
#include "controls/KvnListView.h"

#include "controls/MyComboBox.h"
#include "controls/OrderEdit.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

// Holds each cell's image index. Add sets -1 on column 0, and Get_SubItemInfo reports -1 for a
// cell without one.
constexpr int ImageRole = Qt::UserRole + 1;

void ApplyCharCase(QLineEdit* Edit, TKvnListView::TEditCharCase Case)
{
    // Every earlier textEdited connection of the edit is dropped first, so reusing the shared
    // editor never stacks filters.
    QObject::disconnect(Edit, &QLineEdit::textEdited, nullptr, nullptr);
    if (Case == TKvnListView::TEditCharCase::ecNormal)
        return;
    // textEdited fires only for user edits, so the setText below does not call this again. The
    // caret is put back because setText moves it.
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit, Case](const QString& Text) {
        const QString Cased =
            Case == TKvnListView::TEditCharCase::ecUpperCase ? Text.toUpper() : Text.toLower();
        if (Cased != Text) {
            const int Pos = Edit->cursorPosition();
            Edit->setText(Cased);
            Edit->setCursorPosition(Pos);
        }
    });
}

// A cell without an alignment of its own is drawn with its column's, which the
// view keeps in its header: a column's rows are aligned alike without each of
// tens of thousands of rows carrying the value.
class TColumnAlignmentDelegate : public QStyledItemDelegate
{
public:
    explicit TColumnAlignmentDelegate(QTreeWidget* AView) : QStyledItemDelegate(AView), FView(AView)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // An alignment set on the cell takes precedence over the column's.
        if (Index.data(Qt::TextAlignmentRole).isValid())
            return;
        const QVariant Column = FView->headerItem()->data(Index.column(), Qt::TextAlignmentRole);
        if (Column.isValid())
            Option->displayAlignment = Qt::Alignment(Column.toInt());
    }

private:
    QTreeWidget* FView;
};

} // namespace

TKvnListView::TInputControl::TInputControl(TKvnListView* AListView)
    : ListView(AListView), TextBox(std::make_unique<QLineEdit>()),
      TimeEdit(std::make_unique<TOrderEdit>()), ComboBox(std::make_unique<TMyComboBox>())
{
    // ItemIndex -1 matches no row, so the first Enter or F2 on any row starts at its first
    // sub-item.
    NextSubIndex = {-1, 0};
}

TKvnListView::TInputControl::~TInputControl() = default;

QWidget* TKvnListView::TInputControl::DataControl() const
{
    switch (Item.DataType) {
    case TDataType::dtTextBox:
        return TextBox.get();
    case TDataType::dtOrderEdit:
        return TimeEdit.get();
    case TDataType::dtComboBox:
        return ComboBox.get();
    default:
        return nullptr;
    }
}

bool TKvnListView::TInputControl::IsOpen() const
{
    // An editor counts as open only while it has a parent: PlaceEditor gives it the viewport, and
    // Hide takes the parent away.
    return TextBox->parentWidget() || TimeEdit->parentWidget() || ComboBox->parentWidget();
}

void TKvnListView::TInputControl::Hide()
{
    for (QWidget* Editor :
         {static_cast<QWidget*>(TextBox.get()), static_cast<QWidget*>(TimeEdit.get()),
          static_cast<QWidget*>(ComboBox.get())})
        if (Editor->parentWidget())
            Editor->setParent(nullptr);
}

bool TKvnListView::TInputControl::SetValue()
{
    QWidget* Editor = DataControl();
    // The row may have gone while its editor was open.
    if (!Editor || !Item.ListItem || ListView->indexOfTopLevelItem(Item.ListItem) < 0)
        return false;
    QString Text;
    // TextBox and TimeEdit are both read as QLineEdit; TOrderEdit converts to one, as
    // ApplyCharCase's calls show.
    if (Editor == ComboBox.get())
        Text = ComboBox->currentText();
    else
        Text = static_cast<QLineEdit*>(Editor)->text();
    // Sub-item n is stored in column n+1.
    Item.ListItem->setText(Item.SubIndex + 1, Text);
    return true;
}

bool TKvnListView::TInputControl::Apply(bool DirectApply)
{
    // While Cancel returns the focus, ApplyCancel makes the focus-out path return here without
    // writing. The Enter and arrow paths pass DirectApply and always write.
    if (!DirectApply && ApplyCancel)
        return true;
    if (!SetValue())
        return false;
    // OnDataChanged fires only when the written text differs from the text the editor opened with.
    if (ListView->OnDataChanged && Item.ListItem->text(Item.SubIndex + 1) != Item.Text)
        ListView->OnDataChanged(ListView, Item);
    return true;
}

void TKvnListView::TInputControl::Cancel()
{
    // ApplyCancel is set only for the duration of TakeFocus, whose Apply(false) then skips the
    // write. Afterwards, the next edit starts at the selected row's first sub-item.
    ApplyCancel = true;
    ListView->TakeFocus();
    ApplyCancel = false;
    NextSubIndex = {ListView->ItemIndex(), 0};
}

TKvnListView::TKvnListView(QWidget* AParent)
    : QTreeWidget(AParent), FInputControl(std::make_unique<TInputControl>(this))
{
    // The list is flat, selects one whole row at a time and has Qt's own edit triggers off; cells
    // are edited through the editors of TInputControl.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setItemDelegate(new TColumnAlignmentDelegate(this));

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TKvnListView::SelectionChanged);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { ScrollAction(TScrollBarKind::sbVertical); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { ScrollAction(TScrollBarKind::sbHorizontal); });

    // Key presses and focus-out events of these two editors go to eventFilter.
    FInputControl->TextBox->installEventFilter(this);
    FInputControl->ComboBox->installEventFilter(this);
    // The time edit normalises its text when it loses the focus and reports the
    // exit afterwards, so its own events are used instead of a filter.
    FInputControl->TimeEdit->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers) {
        EditorKeyDown(static_cast<QWidget*>(Sender), Key);
    };
    FInputControl->TimeEdit->OnExit = [this](QObject*) { EditorExit(); };
}

TKvnListView::~TKvnListView()
{
    // The editors may be children of the viewport; they are freed here, once.
    FInputControl.reset();
}

int TKvnListView::ItemIndex() const
{
    // Scans every row and returns the first selected one, or -1 when no row is selected.
    for (int I = 0; I < Count(); ++I)
        if (topLevelItem(I)->isSelected())
            return I;
    return -1;
}

QTreeWidgetItem* TKvnListView::Select(qint64 AItemIndex, bool ApplyToScroll, bool AFocused)
{
    if (Count() == 0)
        return nullptr;
    // Only the first selected row is deselected here; in multi-select mode any other selected rows
    // stay selected.
    const int First = ItemIndex();
    if (First >= 0)
        topLevelItem(First)->setSelected(false);
    // The index is clamped: Select(-5) picks row 0, and Select(1000) on 10 rows picks row 9.
    const int Index = int(qBound(qint64(0), AItemIndex, qint64(Count() - 1)));
    QTreeWidgetItem* Item = topLevelItem(Index);
    const QModelIndex ModelIndex = indexFromItem(Item);
    // The focused row is the view's current row; an unfocused select leaves it.
    if (AFocused)
        selectionModel()->setCurrentIndex(ModelIndex, QItemSelectionModel::NoUpdate);
    Item->setSelected(true);
    if (ApplyToScroll) {
        const QRect R = visualItemRect(Item);
        // Scrolls so the row's top lands one row height below the top of the viewport. Example:
        // with the top at 400 and a height of 20, the bar moves by 380 and the row starts at y 20.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + R.top() - R.height());
    }
    return Item;
}

void TKvnListView::Deselect()
{
    clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TKvnListView::Clear()
{
    FInputControl->Hide();
    clear();
    // Reset to -1 so that the next selection of any row, row 0 included, is reported as an index
    // change.
    FPrior_ItemIndex = -1;
}

QTreeWidgetItem* TKvnListView::Add(std::shared_ptr<void> Obj)
{
    auto* Item = new QTreeWidgetItem(this);
    Item->setData(0, ImageRole, -1);
    if (FCheckboxes)
        Item->setCheckState(0, Qt::Unchecked);
    if (FEditingCaption)
        Item->setFlags(Item->flags() | Qt::ItemIsEditable);
    // Rows never accept drops onto themselves, so the view's drop indicator only points between
    // rows.
    Item->setFlags(Item->flags() & ~Qt::ItemIsDropEnabled);
    // FObjects keeps the order of Add calls. Clear does not empty it; ClearObjects does.
    FObjects.append(std::move(Obj));
    return Item;
}

QList<std::shared_ptr<void>> TKvnListView::ClearObjects(bool Free_Objects)
{
    // The list is taken out of the view. With Free_Objects the references are dropped and an empty
    // list is returned; otherwise the caller receives them.
    QList<std::shared_ptr<void>> Objects = std::exchange(FObjects, {});
    if (Free_Objects)
        Objects.clear();
    return Objects;
}

int TKvnListView::SubItemCount(int ItemIndex) const
{
    const QTreeWidgetItem* Item = topLevelItem(ItemIndex);
    // The row's column count minus the caption column.
    return Item ? qMax(0, Item->columnCount() - 1) : 0;
}

QString TKvnListView::Get_SubItems(int ItemIndex, int SubItemIndex) const
{
    if (SubItemIndex < 0 || SubItemIndex >= SubItemCount(ItemIndex))
        return {};
    return topLevelItem(ItemIndex)->text(SubItemIndex + 1);
}

void TKvnListView::Set_SubItems(int ItemIndex, int SubItemIndex, const QString& Value)
{
    QTreeWidgetItem* Item = topLevelItem(ItemIndex);
    // A row holds at most one sub-item per column after the first.
    if (!Item || columnCount() < 2 || SubItemIndex < 0 || SubItemIndex >= columnCount() - 1)
        return;
    // Fills any missing columns before the target. Example: for a row with one column and
    // SubItemIndex 2, columns 1 and 2 get empty text, then column 3 gets Value.
    for (int Column = Item->columnCount(); Column <= SubItemIndex; ++Column)
        Item->setText(Column, Item->text(Column));
    Item->setText(SubItemIndex + 1, Value);
}

TKvnListView::TSubItem TKvnListView::Get_SubItemInfo(int AItemIndex, int ASubIndex) const
{
    TSubItem Sub;
    QTreeWidgetItem* Item = topLevelItem(AItemIndex);
    if (!Item)
        return Sub;
    Sub.ListItem = Item;
    Sub.ItemIndex = AItemIndex;
    Sub.SubIndex = ASubIndex;
    Sub.DataType = TDataType::dtNone;
    // The rect is computed even for a sub-index the row lacks; text and image are filled only for
    // one it has.
    Sub.Rect = visualRect(indexFromItem(Item, ASubIndex + 1));
    if (ASubIndex >= 0 && ASubIndex < SubItemCount(AItemIndex)) {
        Sub.Text = Item->text(ASubIndex + 1);
        const QVariant Image = Item->data(ASubIndex + 1, ImageRole);
        Sub.ImageIndex = Image.isValid() ? Image.toInt() : -1;
    }
    return Sub;
}

void TKvnListView::SetCheckboxes(bool Value)
{
    FCheckboxes = Value;
    for (int I = 0; I < Count(); ++I) {
        QTreeWidgetItem* Item = topLevelItem(I);
        if (Value)
            Item->setCheckState(0, Item->checkState(0));
        else
            Item->setData(0, Qt::CheckStateRole, QVariant());
    }
}

bool TKvnListView::Checked(int ItemIndex) const
{
    const QTreeWidgetItem* Item = topLevelItem(ItemIndex);
    return Item && Item->checkState(0) == Qt::Checked;
}

void TKvnListView::SetChecked(int ItemIndex, bool Value)
{
    if (QTreeWidgetItem* Item = topLevelItem(ItemIndex))
        Item->setCheckState(0, Value ? Qt::Checked : Qt::Unchecked);
}

void TKvnListView::SetCellColor(int ItemIndex, int Column, const QColor& Text, const QColor& Back)
{
    QTreeWidgetItem* Item = topLevelItem(ItemIndex);
    if (!Item)
        return;
    // An invalid colour, such as ToQColor gives for clDefault, leaves that colour as it was.
    if (Text.isValid())
        Item->setForeground(Column, Text);
    if (Back.isValid())
        Item->setBackground(Column, Back);
}

void TKvnListView::SetDragItems(bool Value)
{
    FDragItems = Value;
    setDragEnabled(Value);
    setAcceptDrops(Value);
    viewport()->setAcceptDrops(Value);
    setDropIndicatorShown(Value);
    setDragDropMode(Value ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // A drop is a copy as far as the view knows, so it never removes the
    // dragged rows itself: the move below does all of it.
    setDefaultDropAction(Qt::CopyAction);
}

void TKvnListView::SetRowSelect(bool Value)
{
    FRowSelect = Value;
    setSelectionBehavior(Value ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TKvnListView::SetEditingCaption(bool Value)
{
    FEditingCaption = Value;
    // ItemIsEditable on each row is what lets Qt's own editor start on the caption; Add sets it on
    // new rows while this is on.
    setEditTriggers(Value ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                          : QAbstractItemView::NoEditTriggers);
    for (int I = 0; I < Count(); ++I) {
        QTreeWidgetItem* Item = topLevelItem(I);
        Item->setFlags(Value ? Item->flags() | Qt::ItemIsEditable
                             : Item->flags() & ~Qt::ItemIsEditable);
    }
}

void TKvnListView::SetMultiSelect(bool Value)
{
    setSelectionMode(Value ? QAbstractItemView::ExtendedSelection
                           : QAbstractItemView::SingleSelection);
}

void TKvnListView::MoveSelectedItems(int TargetIndex)
{
    // An index outside the rows moves the selection to the end.
    MoveSelectedItems(TargetIndex >= 0 && TargetIndex < Count() ? topLevelItem(TargetIndex)
                                                                : nullptr);
}

void TKvnListView::MoveSelectedItems(QTreeWidgetItem* Target)
{
    // Dropping the rows onto one of themselves has no place to go: the target
    // would be taken out from under the move.
    if (Target && Target->isSelected())
        return;
    // An open editor is applied and closed first, because the rows it refers to are about to be
    // deleted and recreated.
    if (FInputControl->IsOpen())
        TakeFocus();

    QList<QTreeWidgetItem*> Selected;
    for (int I = 0; I < Count(); ++I)
        if (topLevelItem(I)->isSelected())
            Selected.append(topLevelItem(I));

    // A row dragged down onto another lands below it, one dragged up lands above it: either
    // way it ends on the row the pointer was over. Rows that follow a row already placed
    // below the target go after it, so the dragged rows keep their order.
    QList<QTreeWidgetItem*> Moved;
    bool TargetMoved = false;
    for (QTreeWidgetItem* Item : Selected) {
        const int Old = indexOfTopLevelItem(Item);
        // Each row is moved by inserting a clone and deleting the original, so QTreeWidgetItem
        // pointers held elsewhere stop being valid. OnMoveItem receives the old and new index.
        QTreeWidgetItem* Copy = Item->clone();
        if (Target) {
            const int TargetIndex = indexOfTopLevelItem(Target);
            // Example: with rows A B C D E, dragging B and C onto E gives A D E B C, because the
            // copy of C follows the copy of B. Dragging D onto B gives A D B C E.
            const bool After = TargetMoved || TargetIndex > Old;
            insertTopLevelItem(TargetIndex + (After ? 1 : 0), Copy);
            if (After) {
                Target = Copy;
                TargetMoved = true;
            }
        } else {
            addTopLevelItem(Copy);
        }
        Moved.append(Copy);
        delete Item;
        if (OnMoveItem)
            OnMoveItem(this, Old, indexOfTopLevelItem(Copy));
    }

    // OnEndMoveItem may set Keep to false, which leaves the selection as the deletions left it.
    bool Keep = true;
    if (OnEndMoveItem)
        OnEndMoveItem(this, Keep);
    if (Keep && !Moved.isEmpty()) {
        // Select deselects only one row, then each moved row is selected again.
        Select(indexOfTopLevelItem(Moved.first()), true, true);
        for (QTreeWidgetItem* Item : Moved)
            Item->setSelected(true);
    }
}

bool TKvnListView::ShowDataControl(int AItemIndex, int ASubIndex)
{
    TInputControl& Input = *FInputControl;
    // Item is reset first, so an early return leaves no cell recorded.
    Input.Item = TSubItem();
    // Nothing opens unless editing is on, the cell exists and there is a handler to choose the
    // editor.
    if (!FEditing || AItemIndex < 0 || AItemIndex >= Count() || ASubIndex < 0 ||
        ASubIndex >= SubItemCount(AItemIndex) || !OnBeforeShowDataControl)
        return false;

    TSubItem Sub = Get_SubItemInfo(AItemIndex, ASubIndex);
    bool Cancel = false;
    OnBeforeShowDataControl(this, Sub, Cancel);
    // A cancelled cell returns true so that SearchEditor stops. NextSubIndex then points at row 0,
    // so the next Enter starts again at a first sub-item.
    if (Cancel) {
        Input.NextSubIndex = {0, 0};
        setFocus();
        return true;
    }
    // A control the handler made for the occasion is not ours to show.
    if (Sub.DataControl && Sub.DataControl != Input.TextBox.get() &&
        Sub.DataControl != Input.TimeEdit.get() && Sub.DataControl != Input.ComboBox.get())
        Sub.DataControl->deleteLater();
    // DataControl is cleared so that only PlaceEditor records the editor that is actually shown.
    Sub.DataControl = nullptr;
    Input.Item = Sub;
    Input.ApplyCancel = false;

    // The next sub-item wraps around: with 3 sub-items, the one after 2 is 0.
    const int Next = ASubIndex + 1 < SubItemCount(AItemIndex) ? ASubIndex + 1 : 0;
    switch (Sub.DataType) {
    // A cell with no editor returns false with NextSubIndex already moved on, so SearchEditor
    // tries the next sub-item.
    case TDataType::dtNone:
        Input.NextSubIndex.SubIndex = Next;
        setFocus();
        return false;
    // dtCancel ends the search without showing an editor.
    case TDataType::dtCancel:
        return true;
    case TDataType::dtTextBox: {
        QLineEdit* Edit = Input.TextBox.get();
        ApplyCharCase(Edit, Sub.CharCase);
        // A length of 0 or less means a limit of 32767 characters.
        Edit->setMaxLength(Sub.Length > 0 ? Sub.Length : 32767);
        Edit->setFrame(true);
        PlaceEditor(Edit, AItemIndex, ASubIndex);
        Edit->setText(Sub.Text);
        break;
    }
    case TDataType::dtOrderEdit: {
        TOrderEdit* Edit = Input.TimeEdit.get();
        ApplyCharCase(Edit, Sub.CharCase);
        Edit->EditType()->setInputFormat(Sub.InputFormat);
        Edit->EditType()->setLengthInput(Sub.Length);
        Edit->EditType()->setFractionSize(Sub.FractionSize);
        Edit->EditType()->setMaxValue(Sub.MaxValue);
        Edit->EditType()->setMinValue(Sub.MinValue);
        Edit->setFrame(true);
        PlaceEditor(Edit, AItemIndex, ASubIndex);
        Edit->setText(Sub.Text);
        break;
    }
    case TDataType::dtComboBox: {
        TMyComboBox* Combo = Input.ComboBox.get();
        if (Combo->isEditable())
            ApplyCharCase(Combo->lineEdit(), Sub.CharCase);
        PlaceEditor(Combo, AItemIndex, ASubIndex);
        // On a negative result from SetValue, an editable combo shows the text anyway and a fixed
        // one shows no selection.
        if (Combo->SetValue(Sub.Text) < 0) {
            if (Combo->isEditable())
                Combo->setEditText(Sub.Text);
            else
                Combo->setCurrentIndex(-1);
        }
        break;
    }
    }
    // The handler receives Input.Item with DataControl set by PlaceEditor.
    if (OnAfterShowDataControl)
        OnAfterShowDataControl(this, Input.Item);
    return true;
}

void TKvnListView::PlaceEditor(QWidget* Editor, int AItemIndex, int ASubIndex)
{
    TInputControl& Input = *FInputControl;
    Editor->setFont(font());
    QPalette Pal = Editor->palette();
    // Only the Base colour is copied, so the editor's field matches the list's background.
    Pal.setColor(QPalette::Base, palette().color(QPalette::Base));
    Editor->setPalette(Pal);
    Editor->setProperty("Tag", AItemIndex);
    // Any other open editor loses its parent first, so only one is ever open.
    Input.Hide();
    Editor->setParent(viewport());

    const int Column = ASubIndex + 1;
    const Qt::Alignment Align =
        Qt::Alignment(headerItem()->textAlignment(Column)) & Qt::AlignHorizontal_Mask;
    const int ColumnWidth = columnWidth(Column);
    const QRect& R = Input.Item.Rect;
    int Offset = 0;
    // Right alignment shifts by the column width minus the cell width: a column of 120 with a cell
    // of 100 shifts by 20. Centring shifts by half of each.
    if (Align & Qt::AlignRight)
        Offset = ColumnWidth - R.width();
    else if (Align & Qt::AlignHCenter)
        Offset = ColumnWidth / 2 - R.width() / 2;
    Editor->setGeometry(R.left() + Offset, R.top() + 1, R.width(), R.height());
    Input.Item.DataControl = Editor;
    // Set again here because ShowDataControl's dtNone path is not the only caller that relies on
    // it.
    Input.NextSubIndex.SubIndex = ASubIndex + 1 < SubItemCount(AItemIndex) ? ASubIndex + 1 : 0;
    Editor->show();
    if (Editor->focusPolicy() != Qt::NoFocus)
        Editor->setFocus();
}

void TKvnListView::TakeFocus()
{
    // FClosing guards against re-entry: hiding the editor takes its focus away, and the resulting
    // focus-out calls EditorExit, which returns while FClosing is set.
    if (FInputControl->IsOpen() && !FClosing) {
        FClosing = true;
        FInputControl->Apply(false);
        FInputControl->Hide();
        FClosing = false;
    }
    setFocus();
}

void TKvnListView::EditorExit()
{
    if (FClosing || !FInputControl->IsOpen())
        return;
    TakeFocus();
}

void TKvnListView::SearchEditor()
{
    TInputControl& Input = *FInputControl;
    const int Row = ItemIndex();
    // At most one try per sub-item. Each dtNone cell has already moved NextSubIndex on, so the
    // loop walks the row's sub-items, wrapping around, until one opens an editor or is cancelled.
    for (int K = 0; K < columnCount() - 1; ++K)
        if (ShowDataControl(Row, Input.NextSubIndex.SubIndex))
            break;
}

void TKvnListView::EditorKeyDown(QWidget* Editor, int& Key)
{
    TInputControl& Input = *FInputControl;
    switch (Key) {
    case Qt::Key_Escape:
        // A key of 0 tells eventFilter to eat the event. Escape closes through Cancel, so nothing
        // is written.
        Key = 0;
        Input.Cancel();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The combo box keeps these for its own list.
        if (Editor == Input.ComboBox.get())
            return;
        // The value is written and the editor closed. The key is eaten, so the selected row does
        // not move with it, and the next Enter starts at the first sub-item.
        Key = 0;
        FClosing = true;
        Input.Apply(true);
        Input.Hide();
        FClosing = false;
        Input.NextSubIndex.SubIndex = 0;
        setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        Key = 0;
        FClosing = true;
        Input.Apply(true);
        Input.Hide();
        FClosing = false;
        // Enter moves on to the next sub-item, and after the last one it closes. Example: with 3
        // sub-items, Enter on sub-item 2 closes and the next edit starts at 0.
        const int Next = Input.Item.SubIndex + 1;
        if (Next >= SubItemCount(Input.Item.ItemIndex)) {
            Input.NextSubIndex.SubIndex = 0;
            setFocus();
        } else {
            Input.NextSubIndex.SubIndex = Next;
            SearchEditor();
        }
        return;
    }
    default:
        return;
    }
}

bool TKvnListView::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* Editor = qobject_cast<QWidget*>(Watched);
    if (Editor && Event->type() == QEvent::KeyPress) {
        // If EditorKeyDown zeroes the key, the event is consumed; otherwise it goes on to the
        // editor.
        int Key = static_cast<QKeyEvent*>(Event)->key();
        EditorKeyDown(Editor, Key);
        if (Key == 0)
            return true;
    } else if (Editor && Event->type() == QEvent::FocusOut) {
        const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
        // Opening the combo box's list or switching windows is no exit.
        if (Reason != Qt::PopupFocusReason && Reason != Qt::ActiveWindowFocusReason)
            EditorExit();
    }
    return QTreeWidget::eventFilter(Watched, Event);
}

void TKvnListView::keyPressEvent(QKeyEvent* Event)
{
    int Key = Event->key();
    // OnKeyDown may set the key to 0 to stop all further handling.
    if (OnKeyDown)
        OnKeyDown(this, Key, Event->modifiers());
    if (Key == 0)
        return;
    // While editing is on, Enter and F2 never reach the tree. They open the next editor of the
    // selected row, or do nothing while one is already open.
    if (FEditing && (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_F2)) {
        if (!FInputControl->IsOpen()) {
            TInputControl& Input = *FInputControl;
            // On a row other than the remembered one, editing starts at its first sub-item.
            if (ItemIndex() != Input.NextSubIndex.ItemIndex)
                Input.NextSubIndex.SubIndex = 0;
            SearchEditor();
        }
        return;
    }
    QTreeWidget::keyPressEvent(Event);
}

TKvnListView::TLVItemInfo TKvnListView::ItemAt(const QPoint& Pos)
{
    TLVItemInfo Info;
    if (Count() == 0)
        return Info;
    const QModelIndex Index = indexAt(Pos);
    if (!Index.isValid())
        return Info;
    Info.ItemIndex = Index.row();
    // Column 0 gives SubIndex -1 for the caption, which ShowDataControl refuses.
    Info.SubIndex = Index.column() - 1;
    Info.Rect = visualRect(Index);
    return Info;
}

void TKvnListView::mousePressEvent(QMouseEvent* Event)
{
    QTreeWidget::mousePressEvent(Event);
    // With no rows, the prior index is reset so that the first selection is reported as a change.
    if (Count() == 0)
        FPrior_ItemIndex = -1;
    else
        FFocused_Item = ItemAt(Event->position().toPoint());
    if (OnMouseDown)
        OnMouseDown(this, Event->button(), Event->modifiers(), Event->position().toPoint());
}

void TKvnListView::mouseReleaseEvent(QMouseEvent* Event)
{
    QTreeWidget::mouseReleaseEvent(Event);
    if (OnMouseUp)
        OnMouseUp(this, Event->button(), Event->modifiers(), Event->position().toPoint());
}

void TKvnListView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QTreeWidget::mouseDoubleClickEvent(Event);
    if (OnDblClick)
        OnDblClick(this);
    if (!FEditing)
        return;
    const TLVItemInfo Hit = ItemAt(Event->position().toPoint());
    if (Hit.ItemIndex >= 0)
        ShowDataControl(Hit.ItemIndex, Hit.SubIndex);
}

void TKvnListView::wheelEvent(QWheelEvent* Event)
{
    // The wheel closes an open editor and writes its value before the cell scrolls away under it.
    if (FEditing && isVisible() && FInputControl->IsOpen())
        TakeFocus();
    bool Handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Event->angleDelta().y(), Handled);
    if (Handled)
        return;
    QTreeWidget::wheelEvent(Event);
}

void TKvnListView::ScrollAction(TScrollBarKind Kind)
{
    QScrollBar* Bar =
        Kind == TScrollBarKind::sbVertical ? verticalScrollBar() : horizontalScrollBar();
    bool Ignored = false;
    const TLVScrollVHEvent& Side =
        Kind == TScrollBarKind::sbVertical ? OnScrollVertical : OnScrollHorizontal;
    if (Side)
        Side(this, Ignored);
    // Any scroll action closes an open editor and applies its value.
    if (isVisible())
        TakeFocus();
    bool Cancel = false;
    if (OnScroll)
        OnScroll(this, Kind, Cancel);
    // The bar has not moved yet: putting the slider back drops the step.
    if (Cancel)
        Bar->setSliderPosition(Bar->value());
}

void TKvnListView::SelectionChanged(const QItemSelection& Selected,
                                    const QItemSelection& Deselected)
{
    auto Report = [this](const QItemSelection& Range, bool IsSelected) {
        QList<int> Rows;
        // indexes() has one entry per column, so each row is collected only once.
        for (const QModelIndex& Index : Range.indexes())
            if (!Rows.contains(Index.row()))
                Rows.append(Index.row());
        for (int Row : Rows) {
            QTreeWidgetItem* Item = topLevelItem(Row);
            if (!Item)
                continue;
            // Deselections are reported first. Example: moving from row 2 to row 5 reports row 2
            // as deselected with no index change, then an index change from 2 to 5 and row 5 as
            // selected.
            if (Row != FPrior_ItemIndex) {
                if (OnItemIndexChanged)
                    OnItemIndexChanged(this, Item, FPrior_ItemIndex, Row);
                FPrior_ItemIndex = Row;
            }
            if (OnSelectItem)
                OnSelectItem(this, Item, IsSelected);
            // While editing is on, a new row resets the next edit to its first sub-item.
            if (FEditing && FInputControl->NextSubIndex.ItemIndex != Row)
                FInputControl->NextSubIndex = {Row, 0};
        }
    };
    Report(Deselected, false);
    Report(Selected, true);
}

void TKvnListView::dragEnterEvent(QDragEnterEvent* Event)
{
    // Only drags that start in this view are accepted, always as a copy.
    if (FDragItems && Event->source() == this) {
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TKvnListView::dragMoveEvent(QDragMoveEvent* Event)
{
    if (FDragItems && Event->source() == this) {
        // The base class still runs, for auto-scrolling and the drop indicator, and the action is
        // then forced back to a copy.
        QTreeWidget::dragMoveEvent(Event);
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TKvnListView::dropEvent(QDropEvent* Event)
{
    if (!FDragItems || Event->source() != this) {
        Event->ignore();
        return;
    }
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    // Ends the drag state and repaints, so the indicator is gone before the rows move.
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // itemAt returns null below the last row, which moves the rows to the end.
    MoveSelectedItems(itemAt(Event->position().toPoint()));
}
