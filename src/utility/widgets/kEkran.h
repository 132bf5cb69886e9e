#pragma once

#include <QPointer>
#include <QWidget>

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

} // namespace kEkran
