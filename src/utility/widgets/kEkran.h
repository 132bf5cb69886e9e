#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAction;
class QFont;
class QMenuBar;
class QPainter;
class QScreen;

// Small routines the windows share: the busy cursor, Esc to close, centring.
namespace kEkran {

// Busy and normal cursor. The busy cursor never stacks: asking twice changes it once, and
// one Normal_Imlec brings the normal cursor back. Pending events run once, so the change
// shows before a long operation starts.
void Kum_Saati();
void Normal_Imlec();
// Sets the application-wide cursor when it differs (Qt::ArrowCursor means none of our own).
void Imlec_Tipi(Qt::CursorShape Crs);
bool Mesgul_Imleci_Acik();
// Moves the pointer to where it is, so a new shape shows at once.
void Imlec_Yenile();

// Whether Esc may close the window: not while an editor inside a view or a dropped-down
// combo list is open (Esc first closes those).
bool Form_Kapansin(const QWidget* Frm);
// Closes the window (a dialog as cancelled) when Form_Kapansin allows it.
void Form_Kapat(QWidget* Frm);
// The same for a pressed key, acting only on Esc (27 or Qt::Key_Escape).
void Form_Kapat(QWidget* Frm, int Key);

// Centres the window in the screen's available area (task bars on any edge left out).
void Form_Pozisyonu(QWidget* Bicim);
// The position Form_Pozisyonu gives a window of that size in that area.
QPoint Orta_Nokta(const QRect& Alan, const QSize& Boyut);
// Centres a control in its parent, by outer sizes.
void Kontrol_Ortala(const QWidget* Parent, QWidget* Kontrol);

// The window a control lies in (the control itself when it is one); with FirstForm the
// outermost window of its chain of owners. Null for null.
QWidget* GetParentForm(QWidget* Control, bool FirstForm = false);

bool Form_Free(QPointer<QWidget>& AForm);

// --- screen and panels --------------------------------------------------------------------------
// The desktop's panels (task bars, docks) are what a screen's available area leaves out. The
// helpers below keep windows inside that area, whichever edge the panels are on.

// The largest band of the primary screen that its panels take; false when there is none.
bool GetTaskbar(QRect& R);
// The screen height the panels take (0 when none, or when they stand only at the sides).
int Gorev_Cubugu_Yuksekligi(const QScreen* Ekran = nullptr);

// Finds a top-level window of this program by its class name, or when that is empty by its
// title; R becomes its screen rectangle (only R's bottom is cleared when none is found).
QWidget* Nesne_Pozisyonu_Bul(const QString& Nesne_Adi, const QString& Pencere_Basligi, QRect& R);
// A top-level window by its trimmed class name, else by its trimmed title; null when both are
// empty or nothing matches.
QWidget* Pencere_Handle(const QString& Sinif_Adi, const QString& Baslik);

// What the system knows of a window.
struct TPencereBilgisi
{
    QRect Pencere; // the outer rectangle on the screen
    QRect Istemci; // the inner rectangle on the screen
    bool Gorunur = false;
    bool Etkin = false;
    bool Aktif = false;
    QString Sinif_Adi;
    QString Baslik;
};
bool GetWindowInfo(const QWidget* Pencere, TPencereBilgisi& Bilgi);
// The control of this program under a screen point (null when none).
QWidget* GetPointHandle(const QPoint& Nokta);
QPoint GetCursorPos();

// Sets Enabled of every item below the menu bar's own items, all levels down, except the
// listed ones; the bar's own items keep theirs.
void Set_Main_Menu(QMenuBar* Menu, bool Enable_Menu, const QList<QAction*>& Haric_Tutulanlar = {});

// Sizes the window (outer size) to the screen's available area; the second also moves it to
// the area's top-left corner.
void Ekrana_Gore_Boyutlandir(QWidget* Form);
void Form_Ekrani_Kapla(QWidget* Form);
// Gives the window a monitor's available area (the primary screen when null).
void Monitore_Gore_Boyutlandir(QWidget* Form, const QScreen* Monitor);
// Centres the window on a monitor (the primary screen when null): in its available area, or
// on the whole monitor when Gorev_Cubugunu_Hesaplama.
void Form_Ortala(QWidget* Form, const QScreen* Monitor = nullptr,
                 bool Gorev_Cubugunu_Hesaplama = false);

// Sets the window's outer size, then centres it as Form_Pozisyonu does.
void Form_Pozisyonu(QWidget* Bicim, int Genislik, int Yukseklik);
// The smallest size a window is centred with.
struct TEnAz
{
    int Min_W = 0;
    int Min_H = 0;
};
// Widens the window to Min_W when narrower and centres it horizontally; vertically it is
// centred in the height down to the panels' top (at least Min_H), so a short screen keeps
// its top edge at the position a Min_H tall screen would give it.
void Form_Pozisyonu(QWidget* Bicim, TEnAz EnAz);

// Places the window at the right edge of the available area at its top; Dose also gives it
// the area's full height.
void Form_Saga_Dose(QWidget* Form);
void Form_Saga_Yasla(QWidget* Form);

// Esc with none of the windows holding an open editor or list closes the first of them.
void Form_Kapat(const QList<QWidget*>& Formlar, int Key);

// A control's text: the text of an edit, label, button or combo box, else its title.
QString GetText(const QWidget* Pencere);
QString Get_Window_Caption(const QWidget* Pencere);
// The control's class name, at most 255 characters.
QString GetClassName(const QWidget* Pencere);
// The control under a screen point and its text (at most 1024 characters), or only the part
// of it that is selected.
QWidget* HandleAndTextFromPoint(const QPoint& Nokta, QString& Metin);
QWidget* HandleAndSelectTextFromPoint(const QPoint& Nokta, QString& Metin);

// A control's position in its window: the positions up the chain of parents added together.
QPoint ParentOrigin(const QWidget* Kontrol);
// The mouse position relative to a control's inner top-left corner, or to a screen point.
QPoint Imlecin_Penceredeki_Yeri(const QWidget* Kontrol);
QPoint Imlecin_Penceredeki_Yeri(const QPoint& Nokta);

// --- owner-drawn menu items
// -----------------------------------------------------------------------

// The highlighted item's background.
QColor Menu_Vurgu_Rengi();
// A caption as shown: a single "&" (a mnemonic mark) dropped, "&&" shown as "&".
QString Menu_Basligi(const QString& Baslik);
// The height an item needs with the font: the text height of the sample "Ğğç" and a margin.
int Menu_Satir_Yuksekligi(const QFont& Yazi, bool Kalin);
// Paint one item into R: the menu colour (the button-face colour for a title), the highlight
// for a selected item, the item's icon and a check for a checked one, the caption in the
// disabled-text colour when disabled. The painter's own render hints are kept.
void MenuItem_Ince_Cizim(QPainter& P, const QRect& R, const QAction* Oge, bool Secili,
                         const QFont& Yazi);
void MenuItem_Ince_Cizim_Baslik(QPainter& P, const QRect& R, const QAction* Oge, bool Secili,
                                const QFont& Yazi);
void MenuItem_Kalin_Cizim(QPainter& P, const QRect& R, const QAction* Oge, bool Secili,
                          const QFont& Yazi);

} // namespace kEkran
