#include "utility/widgets/kEkran.h"

#include "utility/widgets/kSistem_Gui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QScreen>
#include <cmath>

namespace kEkran {

void Imlec_Tipi(Qt::CursorShape Crs)
{
    const QCursor* current = QGuiApplication::overrideCursor();
    if (Crs == Qt::ArrowCursor) {
        if (!current)
            return;
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (!current) {
        QGuiApplication::setOverrideCursor(QCursor(Crs));
    } else if (current->shape() != Crs) {
        QGuiApplication::changeOverrideCursor(QCursor(Crs));
    } else {
        return;
    }
    Imlec_Yenile();
}

bool Mesgul_Imleci_Acik()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

void Kum_Saati()
{
    Imlec_Tipi(Qt::WaitCursor);
    QCoreApplication::processEvents();
}

void Normal_Imlec()
{
    Imlec_Tipi(Qt::ArrowCursor);
    QCoreApplication::processEvents();
}

void Imlec_Yenile()
{
    QCursor::setPos(QCursor::pos());
}

bool Form_Kapansin(const QWidget* Frm)
{
    if (!Frm)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    for (const QAbstractItemView* view : Frm->findChildren<QAbstractItemView*>()) {
        // An in-cell editor lives on the view's viewport and holds the focus while open.
        if (focus && focus != view && view->viewport()->isAncestorOf(focus))
            return false;
    }
    for (const QComboBox* combo : Frm->findChildren<QComboBox*>())
        if (combo->view() && combo->view()->isVisible())
            return false;
    return true;
}

void Form_Kapat(QWidget* Frm)
{
    if (!Frm || !Form_Kapansin(Frm))
        return;
    if (auto* dialog = qobject_cast<QDialog*>(Frm))
        dialog->reject();
    else
        Frm->close();
}

void Form_Kapat(QWidget* Frm, int Key)
{
    if (Key == 27 || Key == Qt::Key_Escape)
        Form_Kapat(Frm);
}

QPoint Orta_Nokta(const QRect& Alan, const QSize& Boyut)
{
    const int left = Alan.x() + (Alan.width() - Boyut.width() + 1) / 2;
    // Half-way values go to the even neighbour.
    const double top = std::nearbyint((Alan.height() + 1 - Boyut.height()) / 2.0);
    return {left, Alan.y() + int(top)};
}

void Form_Pozisyonu(QWidget* Bicim)
{
    if (!Bicim)
        return;
    const QScreen* screen = Bicim->screen() ? Bicim->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    Bicim->move(Orta_Nokta(screen->availableGeometry(), Bicim->frameGeometry().size()));
}

void Kontrol_Ortala(const QWidget* Parent, QWidget* Kontrol)
{
    if (!Parent || !Kontrol)
        return;
    const QSize outer = Kontrol->frameGeometry().size();
    Kontrol->move((Parent->width() - outer.width()) / 2, (Parent->height() - outer.height()) / 2);
}

QWidget* GetParentForm(QWidget* Control, bool FirstForm)
{
    if (!Control)
        return nullptr;
    QWidget* form = Control->window();
    if (!FirstForm)
        return form;
    for (QWidget* w = form; w; w = w->parentWidget())
        if (w->isWindow())
            form = w;
    return form;
}

bool Form_Free(QPointer<QWidget>& AForm)
{
    return kSistem::Form_Free(AForm);
}

} // namespace kEkran
