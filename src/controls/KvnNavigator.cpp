/*
 * A row of tool buttons, one per TNavigateBtn value, each with a small icon drawn in code. Every
 * click goes through BtnClick: OnBeforeDataEvent may veto it, then the enabled buttons are
 * switched between browse mode (Normal) and edit mode, the matching OnRemote handler runs, and
 * OnAfterDataEvent follows. Handlers run through RunRemote return to browse mode by setting their
 * State flag to true.
 */
#include "controls/KvnNavigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Small line pictures of our own for the twelve buttons.
QIcon NavigatorGlyph(TKvnNavigator::TNavigateBtn Button)
{
    // The pen and brush share one ink colour, so closed paths such as the triangles are drawn
    // filled.
    QPixmap Pix(16, 16);
    Pix.fill(Qt::transparent);
    QPainter P(&Pix);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Ink(0x20, 0x30, 0x60);
    P.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Ink);
    // Each triangle is 5 wide and spans y 3 to 13 with its tip at y 8; Triangle(true, 7) gives
    // (12,3), (7,8), (12,13), pointing left.
    auto Triangle = [&](bool Left, int X) {
        QPainterPath Path;
        if (Left) {
            Path.moveTo(X + 5, 3);
            Path.lineTo(X, 8);
            Path.lineTo(X + 5, 13);
        } else {
            Path.moveTo(X, 3);
            Path.lineTo(X + 5, 8);
            Path.lineTo(X, 13);
        }
        Path.closeSubpath();
        P.drawPath(Path);
    };
    using N = TKvnNavigator;
    switch (Button) {
    case N::nbFirst:
        P.drawLine(4, 3, 4, 13);
        Triangle(true, 7);
        break;
    case N::nbPrior:
        Triangle(true, 5);
        break;
    case N::nbNext:
        Triangle(false, 6);
        break;
    case N::nbLast:
        Triangle(false, 4);
        P.drawLine(12, 3, 12, 13);
        break;
    case N::nbInsert:
        P.drawLine(8, 3, 8, 13);
        P.drawLine(3, 8, 13, 8);
        break;
    case N::nbDelete:
        P.drawLine(3, 8, 13, 8);
        break;
    case N::nbEdit: {
        QPainterPath Path;
        Path.moveTo(3, 11);
        Path.lineTo(8, 5);
        Path.lineTo(13, 11);
        Path.closeSubpath();
        P.drawPath(Path);
        break;
    }
    case N::nbPost:
        // The brush is cleared so the open check mark is drawn as a line, not filled.
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(QPolygon({QPoint(3, 8), QPoint(7, 12), QPoint(13, 4)}));
        break;
    case N::nbCancel:
        P.drawLine(4, 4, 12, 12);
        P.drawLine(12, 4, 4, 12);
        break;
    case N::nbRefresh:
        P.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, so the arc starts at 60° and runs 300°, leaving a
        // gap where the tick drawn next stands.
        P.drawArc(QRect(3, 3, 10, 10), 60 * 16, 300 * 16);
        P.drawLine(11, 2, 12, 5);
        break;
    case N::nbApplyUpdates:
        P.setBrush(Qt::NoBrush);
        P.drawRect(2, 2, 12, 12);
        P.drawPolyline(QPolygon({QPoint(5, 8), QPoint(7, 11), QPoint(11, 5)}));
        break;
    case N::nbCancelUpdates:
        P.setBrush(Qt::NoBrush);
        P.drawRect(2, 2, 12, 12);
        P.drawLine(5, 5, 11, 11);
        P.drawLine(11, 5, 5, 11);
        break;
    }
    return QIcon(Pix);
}

} // namespace

// Buttons are created in enum order, so FButtons[I] belongs to TNavigateBtn(I), and each lambda
// keeps its own I.
TKvnNavigator::TKvnNavigator(QWidget* AParent) : QWidget(AParent)
{
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    for (int I = 0; I < ButtonCount; ++I) {
        auto* B = new QToolButton(this);
        B->setIcon(NavigatorGlyph(TNavigateBtn(I)));
        B->setAutoRaise(false);
        B->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(B, &QToolButton::clicked, this, [this, I] { BtnClick(TNavigateBtn(I)); });
        Layout->addWidget(B);
        FButtons[I] = B;
    }
    // nbApplyUpdates and nbCancelUpdates are left out of this list, so they start hidden.
    SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
                       nbCancel, nbRefresh});
    // The bar starts in browse mode: Post and Cancel are disabled.
    Normal();
}

void TKvnNavigator::Enable(std::initializer_list<TNavigateBtn> Buttons, bool Value)
{
    for (TNavigateBtn B : Buttons)
        FButtons[B]->setEnabled(Value);
}

void TKvnNavigator::Normal()
{
    Enable({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbRefresh}, true);
    Enable({nbPost, nbCancel}, false);
}

// Edit mode: the navigation buttons plus Post and Cancel are enabled, and Insert, Delete, Edit and
// Refresh are disabled.
void TKvnNavigator::Degisiklik_Moduna_Gec()
{
    Enable({nbFirst, nbPrior, nbNext, nbLast, nbPost, nbCancel}, true);
    Enable({nbInsert, nbDelete, nbEdit, nbRefresh}, false);
}

bool TKvnNavigator::GetButton(TNavigateBtn Index) const
{
    // Asked of the button itself, so hidden buttons answer too.
    return FButtons[Index]->isEnabledTo(FButtons[Index]->parentWidget());
}

void TKvnNavigator::SetButton(TNavigateBtn Index, bool Value)
{
    FButtons[Index]->setEnabled(Value);
}

void TKvnNavigator::SetVisibleButtons(std::initializer_list<TNavigateBtn> Buttons)
{
    // Every button is hidden first, so the list replaces the previous set of visible buttons
    // instead of adding to it.
    for (QToolButton* B : FButtons)
        B->setVisible(false);
    for (TNavigateBtn B : Buttons)
        FButtons[B]->setVisible(true);
}

void TKvnNavigator::SetHint(TNavigateBtn Index, const QString& Hint)
{
    FButtons[Index]->setToolTip(Hint);
}

void TKvnNavigator::RunRemote(const TRemoteEvent& Event)
{
    // With no handler the buttons stay as the caller left them.
    if (!Event)
        return;
    // The handler must set the flag to true to bring the bar back to browse mode; otherwise the
    // current enabled states are kept.
    FRemoteState = false;
    Event(this, FRemoteState);
    if (FRemoteState)
        Normal();
}

void TKvnNavigator::BtnClick(TNavigateBtn Index)
{
    if (OnBeforeDataEvent) {
        // The flag starts true, so the handler vetoes only by clearing it; a veto also skips
        // OnAfterDataEvent.
        FButtonState = true;
        OnBeforeDataEvent(this, Index, FButtonState);
        if (!FButtonState)
            return;
    }
    switch (Index) {
    case nbFirst:
    case nbPrior:
    case nbNext:
    case nbLast: {
        Normal();
        FRemoteState = false;
        const TRemoteEvent& Move = Index == nbFirst   ? OnRemoteFirst
                                   : Index == nbPrior ? OnRemotePrior
                                   : Index == nbNext  ? OnRemoteNext
                                                      : OnRemoteLast;
        // A move always ends in browse mode; what the handler leaves in State
        // changes nothing.
        if (Move)
            Move(this, FRemoteState);
        break;
    }
    case nbInsert:
    case nbEdit:
        // Navigation and Refresh stay as they were; only Insert, Delete and Edit are swapped for
        // Post and Cancel.
        Enable({nbInsert, nbDelete, nbEdit}, false);
        Enable({nbPost, nbCancel}, true);
        RunRemote(Index == nbInsert ? OnRemoteInsert : OnRemoteEdit);
        break;
    case nbDelete:
        // Post and Cancel are not enabled here, so after a delete the bar leaves this state only
        // when the handler sets its flag.
        Enable({nbInsert, nbDelete, nbEdit}, false);
        RunRemote(OnRemoteDelete);
        break;
    case nbPost:
        RunRemote(OnRemotePost);
        break;
    case nbCancel:
        RunRemote(OnRemoteCancel);
        break;
    case nbRefresh:
        RunRemote(OnRemoteRefresh);
        break;
    // These buttons do nothing here, but OnAfterDataEvent still fires for them.
    case nbApplyUpdates:
    case nbCancelUpdates:
        break;
    }
    if (OnAfterDataEvent)
        OnAfterDataEvent(this, Index);
}
