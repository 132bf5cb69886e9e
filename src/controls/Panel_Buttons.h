#pragma once

#include "controls/GradPanel.h"
#include "controls/dxButton.h"
#include "utility/TList.h"

#include <QMenu>
#include <QPointer>
#include <functional>

using TPanelButtonEventClick = std::function<void(QObject* Sender, const QString& Value)>;
using TPanelButtonNotify = std::function<void(QObject* Sender)>;

// One announcement quick button: a gradient panel holding a flat button, and
// the button's pop-up menu. It frees each of them exactly once; whatever a
// window has already freed through its own children is not touched again.
class TPanelButton
{
public:
    TPanelButton();
    ~TPanelButton();
    TPanelButton(const TPanelButton&) = delete;
    TPanelButton& operator=(const TPanelButton&) = delete;

    qint64 DB_Id = -1;
    QString Caption;
    QString Value;
    QPointer<TGradPanel> Panel;
    QPointer<TdxButton> Button;
    QPointer<QMenu> Popup;
    TPanelButtonEventClick Event;
};

// The bar of announcement buttons: owns its buttons, lays them out right to
// left so they read in list order, and routes clicks and the pop-up menu.
// Item i is button i, in the order the announcements were loaded.
class TPanelButtons : public TList<TPanelButton>
{
public:
    TPanelButtons() = default;
    ~TPanelButtons() override;

    void AddButton(qint64 Id, const QString& ACaption, const QString& AValue,
                   const TPanelButtonEventClick& OnClickEvent, const TPanelButtonNotify& OnClickAdd,
                   const TPanelButtonNotify& OnClickEdit, const TPanelButtonNotify& OnClickDel);
    void CreateButtons(QWidget* AParent, int AWidth);
    // Frees button Index (nothing for an index past the end), then renumbers the menu tags.
    void Delete(qint64 Index);
    void FreeButtons();
    void SetPopupTag();

    // The tag a menu item carries: the index of its button.
    static int ActionTag(const QObject* Action);

private:
    void ShowPopup(TPanelButton* Item, QWidget* From, const QPoint& Pos);
    void ButtonClicked(QObject* Sender);
};
