/*
 * Builds and manages the bar's buttons. AddButton creates an item with a gradient panel, a flat
 * button and a three-entry pop-up menu. CreateButtons puts as many items as fit into a parent and
 * places them, and clicks come back through index tags. Button tags and menu action data both hold
 * the item's list index, which ButtonClicked and ActionTag read; after Delete, SetPopupTag
 * renumbers the menu tags. The parts start without a parent and are held by guarded pointers, so
 * either a window or the item may free them.
 */
#include "controls/Panel_Buttons.h"

#include <QCoreApplication>
#include <QVBoxLayout>

// All three parts start without a parent; CreateButtons later gives the panel and the button a
// parent.
TPanelButton::TPanelButton()
    : Panel(new TGradPanel(nullptr)), Button(new TdxButton(nullptr)), Popup(new QMenu(nullptr))
{}

TPanelButton::~TPanelButton()
{
    // A window that went first has already freed the panel and its button
    // with its children; the guarded pointers are empty then.
    delete Button.data();
    delete Panel.data();
    delete Popup.data();
}

TPanelButtons::~TPanelButtons()
{
    FreeButtons();
}

int TPanelButtons::ActionTag(const QObject* Action)
{
    const auto* A = qobject_cast<const QAction*>(Action);
    // A sender that is not an action gives -1, which matches no item.
    return A ? A->data().toInt() : -1;
}

void TPanelButtons::AddButton(qint64 Id, const QString& ACaption, const QString& AValue,
                              const TPanelButtonEventClick& OnClickEvent,
                              const TPanelButtonNotify& OnClickAdd,
                              const TPanelButtonNotify& OnClickEdit,
                              const TPanelButtonNotify& OnClickDel)
{
    // Add fills Index, which becomes the tag of the button and of each menu entry.
    qint64 Index = 0;
    TPanelButton* Item = Add(Index);
    Item->Caption = ACaption;
    Item->Value = AValue;
    Item->DB_Id = Id;
    Item->Event = OnClickEvent;

    const std::pair<QString, TPanelButtonNotify> Entries[] = {
        {QStringLiteral("Ekle"), OnClickAdd},
        {QStringLiteral("Düzelt"), OnClickEdit},
        {QStringLiteral("Sil"), OnClickDel},
    };
    for (const auto& [Text, Handler] : Entries) {
        QAction* Action = Item->Popup->addAction(Text);
        Action->setData(int(Index));
        // An entry the window gives no handler for is shown, but cannot be chosen.
        Action->setEnabled(bool(Handler));
        // The handler may free this very menu (Sil does), so it runs once the
        // menu's own event loop has returned, never from inside it.
        auto Shared = std::make_shared<TPanelButtonNotify>(Handler);
        // The handler is held through a shared pointer, so the queued call still has it even if
        // the action and this connection are freed meanwhile.
        QObject::connect(Action, &QAction::triggered, Action, [Action, Shared] {
            if (!*Shared)
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [Guard = QPointer<QAction>(Action), Shared] {
                    // A call whose action was freed before the queue ran is dropped. Otherwise the
                    // action is the sender, so ActionTag can read the item's index from it.
                    if (Guard)
                        (*Shared)(Guard.data());
                },
                Qt::QueuedConnection);
        });
    }

    // The panel and the button both open the item's menu on a right click, at the click point
    // mapped to screen coordinates.
    for (QWidget* W :
         {static_cast<QWidget*>(Item->Panel.data()), static_cast<QWidget*>(Item->Button.data())}) {
        W->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(W, &QWidget::customContextMenuRequested, W,
                         [this, Item, W](const QPoint& Pos) { ShowPopup(Item, W, Pos); });
    }
    Item->Button->Tag = int(Index);
    // Clicks find their item by the button's tag at click time, not by a captured pointer.
    Item->Button->OnClick = [this](QObject* Sender) { ButtonClicked(Sender); };

    TGradPanel* P = Item->Panel;
    P->SetBeginColor(0xFFF9F2);
    P->SetEndColor(0xFFC5C4);
    P->SetBtnFrameSize(0);
    P->SetGradientStyle(TGradPanel::TGradientStyle::gsVertical);
    P->SetShowCaption(false);
    P->SetCaption(QString());

    TdxButton* B = Item->Button;
    B->SetCaption(ACaption);
    B->SetColor(0xFFC5C4);
    B->SetShowFocusRect(false);
    B->LockUpdate();
    B->Colors().SetBackgroundFirst(0xE0CEB6);
    B->Colors().SetBackgroundFrom(0xF5EFE7);
    B->Colors().SetBackgroundTo(0xE0CEB6);
    B->Colors().SetClickedFrom(0xE0CEB6);
    B->Colors().SetClickedTo(0xF5EFE7);
    B->Colors().SetFocusedFrom(0xFFF5EA);
    B->Colors().SetFocusedTo(0xFFC5C4);
    B->UnlockUpdate();
}

void TPanelButtons::ShowPopup(TPanelButton* Item, QWidget* From, const QPoint& Pos)
{
    if (Item->Popup)
        Item->Popup->popup(From->mapToGlobal(Pos));
}

void TPanelButtons::ButtonClicked(QObject* Sender)
{
    auto* B = qobject_cast<TdxButton*>(Sender);
    // A sender that is not a button, or whose tag lies outside the list, is ignored.
    if (!B || B->Tag < 0 || B->Tag >= Count())
        return;
    TPanelButton* Item = Items(B->Tag);
    if (Item->Event)
        Item->Event(Sender, Item->Value);
}

void TPanelButtons::CreateButtons(QWidget* AParent, int AWidth)
{
    // Walks from the last item backwards and stops at the first one without a panel or that would
    // overflow the parent, so only a tail of the list is placed. Example: parent 250 wide, AWidth
    // 100, five items: items 4 and 3 fit (Used 200), item 2 would need 300, so FirstPlaced is 3.
    int Used = 0;
    int FirstPlaced = int(Count());
    for (int I = int(Count()) - 1; I >= 0; --I) {
        TPanelButton* Item = Items(I);
        if (!Item->Panel)
            break;
        // The fit is tested with the width the button will have, so a button is
        // either shown whole or left out.
        if (AWidth + Used > AParent->width())
            break;
        TGradPanel* P = Item->Panel;
        P->resize(AWidth, AParent->height());
        P->setParent(AParent);
        P->Tag = I;
        // A panel placed again keeps the layout it got the first time.
        if (!P->layout()) {
            auto* L = new QVBoxLayout(P);
            L->setContentsMargins(1, 1, 1, 1);
            L->setSpacing(0);
        }
        TdxButton* B = Item->Button;
        B->setParent(P);
        P->layout()->addWidget(B);
        B->Tag = I;
        B->setToolTip(QLatin1Char(' ') + Item->Value + QLatin1Char(' '));
        Used += P->width();
        FirstPlaced = I;
    }
    // Later panels land left of earlier ones, so the shown buttons read in list order.
    for (int I = FirstPlaced; I < Count(); ++I) {
        TGradPanel* P = Items(I)->Panel;
        if (!P)
            continue;
        // In the example, item 3 goes to x 0 and item 4 to x 100.
        P->setGeometry((I - FirstPlaced) * AWidth, 0, AWidth, AParent->height());
        P->show();
        Items(I)->Button->show();
    }
}

void TPanelButtons::Delete(qint64 Index)
{
    // An index out of range deletes nothing, but the menu tags are still renumbered.
    if (Index >= 0 && Index < Count())
        TList::Delete(Index);
    SetPopupTag();
}

void TPanelButtons::FreeButtons()
{
    Clear();
}

void TPanelButtons::SetPopupTag()
{
    // Each item's menu entries get its current index, so after a delete the entries of later items
    // carry their new positions.
    for (qint64 I = 0; I < Count(); ++I)
        if (QMenu* M = Items(I)->Popup)
            for (QAction* A : M->actions())
                A->setData(int(I));
}
