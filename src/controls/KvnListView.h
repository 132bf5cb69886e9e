#pragma once

#include "controls/Control_Events.h"
#include "controls/EditFormat.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QTreeWidget>
#include <functional>
#include <limits>
#include <memory>

class QLineEdit;
class TMyComboBox;
class TOrderEdit;

// The program's list control in report style: rows with per-column texts,
// optional check boxes and colours, objects kept beside the rows, in-place
// editors for the sub-items and reordering of the selected rows by dragging.
class TKvnListView : public QTreeWidget
{
    Q_OBJECT
public:
    enum class TDataType
    {
        dtNone,
        dtCancel,
        dtTextBox,
        dtOrderEdit,
        dtComboBox
    };
    enum class TEditCharCase
    {
        ecNormal,
        ecUpperCase,
        ecLowerCase
    };
    enum class TScrollBarKind
    {
        sbHorizontal,
        sbVertical
    };

    // One sub-item and, while it is edited, how. SubIndex counts the sub-items
    // from 0: sub-item k is shown in column k + 1.
    struct TSubItem
    {
        QTreeWidgetItem* ListItem = nullptr;
        int ItemIndex = -1;
        int SubIndex = -1;
        TDataType DataType = TDataType::dtNone;
        TEditFormat InputFormat = efNone;
        int Length = 0;
        int FractionSize = 0;
        qint64 MaxValue = std::numeric_limits<qint64>::max();
        qint64 MinValue = 0;
        QString Text;
        TEditCharCase CharCase = TEditCharCase::ecNormal;
        QRect Rect;
        int ImageIndex = -1;
        QWidget* DataControl = nullptr;
    };

    // Where Enter continues.
    struct TNextSubIndex
    {
        int ItemIndex = -1;
        int SubIndex = 0;
    };

    struct TLVItemInfo
    {
        int ItemIndex = -1;
        int SubIndex = -1;
        QRect Rect;
    };

    // The three editors and the state of the edit in progress.
    class TInputControl
    {
    public:
        explicit TInputControl(TKvnListView* AListView);
        ~TInputControl();

        TKvnListView* ListView;
        std::unique_ptr<QLineEdit> TextBox;
        std::unique_ptr<TOrderEdit> TimeEdit;
        std::unique_ptr<TMyComboBox> ComboBox;
        TSubItem Item;
        TNextSubIndex NextSubIndex;
        bool ApplyCancel = false;

        // Writes the open editor's text into the sub-item (unless the edit is
        // being cancelled and DirectApply is off) and reports a changed text.
        bool Apply(bool DirectApply);
        void Cancel();
        bool SetValue();
        QWidget* DataControl() const;
        bool IsOpen() const;
        void Hide();
    };

    using TLVMoveItemEvent = std::function<void(QObject* Sender, int Source_Item, int Dest_Item)>;
    using TLVEndMoveItemEvent = std::function<void(QObject* Sender, bool& Selected)>;
    using TLVScrollVHEvent = std::function<void(QObject* Sender, bool& Cancel)>;
    using TLVScrollEvent =
        std::function<void(QObject* Sender, TScrollBarKind ScrollDir, bool& Cancel)>;
    using TLVBeforeShowDataControlEvent =
        std::function<void(QObject* Sender, TSubItem& SubItem, bool& Cancel)>;
    using TLVAfterShowDataControlEvent =
        std::function<void(QObject* Sender, const TSubItem& SubItem)>;
    using TLVDataChangedEvent = std::function<void(QObject* Sender, const TSubItem& SubItem)>;
    using TLVItemIndexChangedEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Item,
                                                        qint64 Prior_ItemIndex, qint64 ItemIndex)>;
    using TLVSelectItemEvent =
        std::function<void(QObject* Sender, QTreeWidgetItem* Item, bool Selected)>;
    using TLVMouseWheelEvent = std::function<void(QObject* Sender, int Delta, bool& Handled)>;

    explicit TKvnListView(QWidget* AParent = nullptr);
    ~TKvnListView() override;

    int Count() const { return topLevelItemCount(); }
    QTreeWidgetItem* Items(int Index) const { return topLevelItem(Index); }
    // The first selected row, -1 when none is.
    int ItemIndex() const;

    QTreeWidgetItem* Select(qint64 AItemIndex, bool ApplyToScroll, bool AFocused);
    void Deselect();
    // Removes every row; the objects kept beside them stay.
    void Clear();

    QTreeWidgetItem* Add(std::shared_ptr<void> Obj = nullptr);
    template <class T> QTreeWidgetItem* Add(std::unique_ptr<T> Obj)
    {
        return Add(std::shared_ptr<void>(std::move(Obj)));
    }
    int ObjectCount() const { return int(FObjects.size()); }
    std::shared_ptr<void> Get_Objects(int Index) const { return FObjects.at(Index); }
    template <class T> T* Object(int Index) const
    {
        return static_cast<T*>(FObjects.at(Index).get());
    }
    void Set_Objects(int Index, std::shared_ptr<void> Value) { FObjects[Index] = std::move(Value); }
    void DeleteObject(int Index) { FObjects.removeAt(Index); }
    // With Free_Objects the list lets go of its objects; without it they are
    // handed back to the caller so nothing is freed here.
    QList<std::shared_ptr<void>> ClearObjects(bool Free_Objects);

    QString Get_SubItems(int ItemIndex, int SubItemIndex) const;
    void Set_SubItems(int ItemIndex, int SubItemIndex, const QString& Value);
    int SubItemCount(int ItemIndex) const;
    TSubItem Get_SubItemInfo(int AItemIndex, int ASubIndex) const;

    void SetCheckboxes(bool Value);
    bool Checkboxes() const { return FCheckboxes; }
    bool Checked(int ItemIndex) const;
    void SetChecked(int ItemIndex, bool Value);
    void SetCellColor(int ItemIndex, int Column, const QColor& Text, const QColor& Back = {});

    bool DragItems() const { return FDragItems; }
    void SetDragItems(bool Value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value);
    bool Editing() const { return FEditing; }
    void SetEditing(bool Value) { FEditing = Value; }
    bool EditingCaption() const { return FEditingCaption; }
    void SetEditingCaption(bool Value);
    void SetMultiSelect(bool Value);

    // Moves the selected rows before Target (after it when the row lies
    // directly above it), or to the end without a target; raises OnMoveItem for
    // each row in the order moved. A drop of the rows onto one of themselves
    // changes nothing.
    void MoveSelectedItems(QTreeWidgetItem* Target);
    void MoveSelectedItems(int TargetIndex);

    // Shows the editor the window chooses for a sub-item; true when the search
    // for an editor may stop.
    bool ShowDataControl(int AItemIndex, int ASubIndex);
    TLVItemInfo ItemAt(const QPoint& Pos);
    TInputControl& InputControl() { return *FInputControl; }
    const TLVItemInfo& FocusedItem() const { return FFocused_Item; }

    TLVMoveItemEvent OnMoveItem;
    TLVEndMoveItemEvent OnEndMoveItem;
    TLVScrollVHEvent OnScrollHorizontal;
    TLVScrollVHEvent OnScrollVertical;
    TLVScrollEvent OnScroll;
    TLVBeforeShowDataControlEvent OnBeforeShowDataControl;
    TLVAfterShowDataControlEvent OnAfterShowDataControl;
    TLVDataChangedEvent OnDataChanged;
    TLVItemIndexChangedEvent OnItemIndexChanged;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TLVSelectItemEvent OnSelectItem;
    TLVMouseWheelEvent OnMouseWheel;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TInputControl;
    void SearchEditor();
    void PlaceEditor(QWidget* Editor, int AItemIndex, int ASubIndex);
    void EditorKeyDown(QWidget* Editor, int& Key);
    void EditorExit();
    // The list takes the focus back; an open editor closes as on losing it.
    void TakeFocus();
    void SelectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected);
    void ScrollAction(TScrollBarKind Kind);

    QList<std::shared_ptr<void>> FObjects;
    bool FDragItems = false;
    bool FRowSelect = true;
    bool FEditing = true;
    bool FEditingCaption = false;
    bool FCheckboxes = false;
    qint64 FPrior_ItemIndex = -1;
    std::unique_ptr<TInputControl> FInputControl;
    TLVItemInfo FFocused_Item;
    bool FClosing = false;
};
