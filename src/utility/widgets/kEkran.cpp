/*
 * Window helpers built on Qt: the application-wide override cursor, closing with Esc unless an
 * editor or dropped-down list inside is open, and sizing, centring and docking windows in a
 * screen's available area. It also finds windows and controls and reads their text, and enables
 * menu items in bulk. Sizes are set as outer frame sizes through setOuterSize, which subtracts
 * what the frame adds. When no screen is given, or a window has none, the primary screen is used,
 * and most functions do nothing on a null widget or screen.
 */
#include "utility/widgets/kEkran.h"

#include "utility/widgets/kSistem_Gui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace kEkran {

// Qt keeps override cursors on a stack. An arrow request pops all of them, while any other shape
// sets or replaces only the top one, so repeated calls never stack. An unchanged cursor returns
// without a refresh.
void Imlec_Tipi(Qt::CursorShape Crs)
{
    const QCursor* current = QGuiApplication::overrideCursor();
    if (Crs == Qt::ArrowCursor) {
        if (!current)
            return;
        // One restoreOverrideCursor removes only the top entry, so it loops until none is left.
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
    // Runs pending events so the new cursor shows before the caller's long work blocks the event
    // loop.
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

// A null window is never closable.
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
    // 27 is the Esc character code; Qt::Key_Escape covers Qt key codes.
    if (Key == 27 || Key == Qt::Key_Escape)
        Form_Kapat(Frm);
}

QPoint Orta_Nokta(const QRect& Alan, const QSize& Boyut)
{
    // Odd space rounds right: an area 101 wide with a box 50 wide gives (101-50+1)/2 = 26.
    const int left = Alan.x() + (Alan.width() - Boyut.width() + 1) / 2;
    // Half-way values go to the even neighbour.
    const double top = std::nearbyint((Alan.height() + 1 - Boyut.height()) / 2.0);
    return {left, Alan.y() + int(top)};
}

void Form_Pozisyonu(QWidget* Bicim)
{
    if (!Bicim)
        return;
    // A window not yet on a screen is centred on the primary one.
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
    // Integer halves of the spare space; a control larger than its parent gets negative
    // coordinates.
    Kontrol->move((Parent->width() - outer.width()) / 2, (Parent->height() - outer.height()) / 2);
}

QWidget* GetParentForm(QWidget* Control, bool FirstForm)
{
    if (!Control)
        return nullptr;
    QWidget* form = Control->window();
    if (!FirstForm)
        return form;
    // Keeps the last window found while walking up the parents, so the outermost one is returned.
    for (QWidget* w = form; w; w = w->parentWidget())
        if (w->isWindow())
            form = w;
    return form;
}

bool Form_Free(QPointer<QWidget>& AForm)
{
    return kSistem::Form_Free(AForm);
}

namespace {

const QScreen* screenOr(const QScreen* Ekran)
{
    return Ekran ? Ekran : QGuiApplication::primaryScreen();
}

QRect availableArea(const QScreen* Ekran = nullptr)
{
    const QScreen* s = screenOr(Ekran);
    // An empty rectangle when there is no screen at all.
    return s ? s->availableGeometry() : QRect();
}

// What the window's frame adds to its inner size.
QSize frameExtra(const QWidget* W)
{
    return W->frameGeometry().size() - W->size();
}

void setOuterSize(QWidget* W, const QSize& Outer)
{
    // resize() takes the inner size, so the frame's extra is removed first: an outer 800x600 with
    // a frame adding 16x39 resizes to 784x561.
    W->resize(Outer - frameExtra(W));
}

void setOuterGeometry(QWidget* W, const QRect& Outer)
{
    setOuterSize(W, Outer.size());
    W->move(Outer.topLeft()); // a window's position is that of its frame
}

QString trimmedTo(const QString& Text, qsizetype Max)
{
    return Text.left(Max).trimmed();
}

} // namespace

bool GetTaskbar(QRect& R)
{
    const QScreen* s = screenOr(nullptr);
    if (!s)
        return false;
    const QRect full = s->geometry();
    const QRect free = s->availableGeometry();
    // The strips the available area leaves on the top, bottom, left and right. QRect's bottom()
    // and right() are inclusive, hence the +1.
    const QRect bands[] = {
        QRect(full.left(), full.top(), full.width(), free.top() - full.top()),
        QRect(full.left(), free.bottom() + 1, full.width(), full.bottom() - free.bottom()),
        QRect(full.left(), full.top(), free.left() - full.left(), full.height()),
        QRect(free.right() + 1, full.top(), full.right() - free.right(), full.height()),
    };
    qint64 best = 0;
    for (const QRect& b : bands) {
        // qMax(0, …) drops strips with negative size; the area is 64-bit so large screens cannot
        // overflow.
        const qint64 area = qint64(qMax(0, b.width())) * qMax(0, b.height());
        if (area > best) {
            best = area;
            R = b;
        }
    }
    // R is left untouched when no strip has any area.
    return best > 0;
}

int Gorev_Cubugu_Yuksekligi(const QScreen* Ekran)
{
    const QScreen* s = screenOr(Ekran);
    return s ? qMax(0, s->geometry().height() - s->availableGeometry().height()) : 0;
}

QWidget* Pencere_Handle(const QString& Sinif_Adi, const QString& Baslik)
{
    const QString cls = Sinif_Adi.trimmed();
    const QString title = Baslik.trimmed();
    if (cls.isEmpty() && title.isEmpty())
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Every window is tried by class name before any is tried by title.
    if (!cls.isEmpty())
        for (QWidget* w : windows)
            if (QLatin1String(w->metaObject()->className()) == cls)
                return w;
    if (!title.isEmpty())
        for (QWidget* w : windows)
            if (w->windowTitle().trimmed() == title)
                return w;
    return nullptr;
}

QWidget* Nesne_Pozisyonu_Bul(const QString& Nesne_Adi, const QString& Pencere_Basligi, QRect& R)
{
    // Only the bottom is cleared, so R keeps its other edges when nothing is found.
    R.setBottom(0);
    QWidget* w =
        Pencere_Handle(Nesne_Adi, Nesne_Adi.trimmed().isEmpty() ? Pencere_Basligi : QString());
    if (w)
        R = w->frameGeometry();
    return w;
}

bool GetWindowInfo(const QWidget* Pencere, TPencereBilgisi& Bilgi)
{
    if (!Pencere)
        return false;
    // For a child control, the outer rectangle is the same as the inner one.
    Bilgi.Pencere = Pencere->isWindow()
                        ? Pencere->frameGeometry()
                        : QRect(Pencere->mapToGlobal(QPoint(0, 0)), Pencere->size());
    Bilgi.Istemci = QRect(Pencere->mapToGlobal(QPoint(0, 0)), Pencere->size());
    Bilgi.Gorunur = Pencere->isVisible();
    Bilgi.Etkin = Pencere->isEnabled();
    Bilgi.Aktif = Pencere->isActiveWindow();
    Bilgi.Sinif_Adi = GetClassName(Pencere);
    Bilgi.Baslik = Get_Window_Caption(Pencere);
    return true;
}

QWidget* GetPointHandle(const QPoint& Nokta)
{
    return QApplication::widgetAt(Nokta);
}

QPoint GetCursorPos()
{
    return QCursor::pos();
}

namespace {

void enableBelow(QMenu* Menu, bool Enable, const QList<QAction*>& Except)
{
    if (!Menu)
        return;
    // Excluded actions keep their state, but their submenus are still walked.
    for (QAction* a : Menu->actions()) {
        if (!Except.contains(a))
            a->setEnabled(Enable);
        enableBelow(a->menu(), Enable, Except);
    }
}

} // namespace

void Set_Main_Menu(QMenuBar* Menu, bool Enable_Menu, const QList<QAction*>& Haric_Tutulanlar)
{
    if (!Menu)
        return;
    // The bar's own actions are skipped; only their menus are passed down.
    for (QAction* top : Menu->actions())
        enableBelow(top->menu(), Enable_Menu, Haric_Tutulanlar);
}

void Ekrana_Gore_Boyutlandir(QWidget* Form)
{
    if (Form)
        setOuterSize(Form, availableArea().size());
}

void Form_Ekrani_Kapla(QWidget* Form)
{
    if (Form)
        setOuterGeometry(Form, availableArea());
}

void Monitore_Gore_Boyutlandir(QWidget* Form, const QScreen* Monitor)
{
    if (Form)
        setOuterGeometry(Form, availableArea(Monitor));
}

void Form_Ortala(QWidget* Form, const QScreen* Monitor, bool Gorev_Cubugunu_Hesaplama)
{
    const QScreen* s = screenOr(Monitor);
    if (!Form || !s)
        return;
    // With the flag set, the panels' space counts as part of the area.
    const QRect area = Gorev_Cubugunu_Hesaplama ? s->geometry() : s->availableGeometry();
    Form->move(Orta_Nokta(area, Form->frameGeometry().size()));
}

void Form_Pozisyonu(QWidget* Bicim, int Genislik, int Yukseklik)
{
    if (!Bicim)
        return;
    // Sets the size first, because centring uses the resulting frame size.
    setOuterSize(Bicim, QSize(Genislik, Yukseklik));
    Form_Pozisyonu(Bicim);
}

void Form_Pozisyonu(QWidget* Bicim, TEnAz EnAz)
{
    const QScreen* s = screenOr(nullptr);
    if (!Bicim || !s)
        return;
    const QRect full = s->geometry();
    const QRect free = s->availableGeometry();
    if (Bicim->frameGeometry().width() < EnAz.Min_W)
        setOuterSize(Bicim, QSize(EnAz.Min_W, Bicim->frameGeometry().height()));
    const QSize outer = Bicim->frameGeometry().size();
    // Measured from the screen's top to the bottom of the available area. Example: a 1080-high
    // screen with a 40-high bottom panel gives 1040, and a 600-high window then gets top 520-300 =
    // 220. With Min_H 1200 it gets 300.
    const int height = qMax(free.bottom() + 1 - full.top(), EnAz.Min_H);
    const int left = free.left() + (free.width() - outer.width() + 1) / 2;
    const int top = full.top() + int(std::nearbyint(height / 2.0 - outer.height() / 2.0));
    Bicim->move(left, top);
}

void Form_Saga_Yasla(QWidget* Form)
{
    if (!Form)
        return;
    const QRect area = availableArea();
    // right() is inclusive, hence the +1, so the frame's right edge meets the area's edge.
    Form->move(area.right() + 1 - Form->frameGeometry().width(), area.top());
}

void Form_Saga_Dose(QWidget* Form)
{
    if (!Form)
        return;
    setOuterSize(Form, QSize(Form->frameGeometry().width(), availableArea().height()));
    Form_Saga_Yasla(Form);
}

void Form_Kapat(const QList<QWidget*>& Formlar, int Key)
{
    // Nothing happens unless the key is Esc and the list starts with a non-null window.
    if ((Key != 27 && Key != Qt::Key_Escape) || Formlar.isEmpty() || !Formlar.first())
        return;
    // Every window in the list may veto, but only the first is closed.
    for (const QWidget* f : Formlar)
        if (f && !Form_Kapansin(f))
            return;
    QWidget* first = Formlar.first();
    if (auto* dialog = qobject_cast<QDialog*>(first))
        dialog->reject();
    else
        first->close();
}

QString GetText(const QWidget* Pencere)
{
    if (!Pencere)
        return {};
    if (auto* e = qobject_cast<const QLineEdit*>(Pencere))
        return e->text();
    if (auto* t = qobject_cast<const QTextEdit*>(Pencere))
        return t->toPlainText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(Pencere))
        return t->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(Pencere))
        return c->currentText();
    // Any other widget with a "text" property, such as a label or button, gives that text.
    const QVariant text = Pencere->property("text");
    if (text.isValid() && text.canConvert<QString>())
        return text.toString();
    return Pencere->windowTitle();
}

QString Get_Window_Caption(const QWidget* Pencere)
{
    return Pencere ? Pencere->windowTitle() : QString();
}

QString GetClassName(const QWidget* Pencere)
{
    // Cut to 255 characters, then trimmed.
    return Pencere ? trimmedTo(QString::fromLatin1(Pencere->metaObject()->className()), 255)
                   : QString();
}

QWidget* HandleAndTextFromPoint(const QPoint& Nokta, QString& Metin)
{
    QWidget* w = GetPointHandle(Nokta);
    Metin = w ? GetText(w).left(1024) : QString();
    return w;
}

namespace {

// A text cursor's selection with its paragraph marks as line breaks.
QString selectionOf(const QTextCursor& C)
{
    return C.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The widget under a point may be the viewport of a text view, not the view itself.
template <typename T> const T* viewOf(const QWidget* W)
{
    if (auto* v = qobject_cast<const T*>(W))
        return v;
    return W ? qobject_cast<const T*>(W->parentWidget()) : nullptr;
}

} // namespace

QWidget* HandleAndSelectTextFromPoint(const QPoint& Nokta, QString& Metin)
{
    QWidget* w = GetPointHandle(Nokta);
    Metin.clear();
    // A text view's viewport may be the hit widget, so viewOf also checks its parent.
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        Metin = e->selectedText();
    else if (auto* t = viewOf<QTextEdit>(w))
        Metin = selectionOf(t->textCursor());
    else if (auto* p = viewOf<QPlainTextEdit>(w))
        Metin = selectionOf(p->textCursor());
    else if (auto* l = qobject_cast<const QLabel*>(w))
        Metin = l->selectedText();
    Metin = Metin.left(1024);
    return w;
}

QPoint ParentOrigin(const QWidget* Kontrol)
{
    QPoint at;
    // Stops before the window itself, so the window's own screen position is not added.
    for (const QWidget* w = Kontrol; w && !w->isWindow(); w = w->parentWidget())
        at += w->pos();
    return at;
}

QPoint Imlecin_Penceredeki_Yeri(const QWidget* Kontrol)
{
    return Kontrol ? Kontrol->mapFromGlobal(QCursor::pos()) : QCursor::pos();
}

QPoint Imlecin_Penceredeki_Yeri(const QPoint& Nokta)
{
    // The point is taken in screen coordinates.
    return QCursor::pos() - Nokta;
}

} // namespace kEkran
