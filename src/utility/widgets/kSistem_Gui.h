#pragma once

#include "utility/kSistem.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

// The parts of kSistem that show something or hand work to the desktop.
namespace kSistem {

// The single-instance check of the start-up: with Mesaj the operator is told, with Kapat the
// program ends at once with exit code 0 when another copy holds the name.
quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi, bool Kapat, bool Mesaj);
// The same check, also giving the lock this process holds for the name (null when another
// process holds it), with a message of its own. As with the check above, this process asking
// a second time counts as a second copy.
quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi, bool Kapat, bool Mesaj,
                                            QLockFile*& MutexHandle);

// Opens a web address in the desktop's browser; only http and https addresses are handed
// on (anything else could start an arbitrary handler). False when refused or not opened.
bool GetWebLink(QWidget* AHandle, const QString& AURL, int ShowCmd = 1);
// Replaces what opens an address (tests record instead of starting a browser); an empty
// function restores the desktop's.
using TAdresAcici = std::function<bool(const QUrl&)>;
TAdresAcici Adres_Acici_Ayarla(TAdresAcici Acici);
// Opens the address, or tells the operator that no browser took it and shows the address
// to type by hand: a click that does nothing looks like a broken program.
void Web_Adresini_Ac(QWidget* Sahip, const QString& Adres);

// Focus to the control when it can take it.
void SetFocus(QWidget* AWinControl);

// The window that has the keyboard (null when none of this program's has it).
QWidget* GetActiveWindow();
// The screen rectangle of the focused control of that window, else of the whole primary
// screen.
QRect GetFocusedControlRect();

// Whether a font family is known, this program's own added fonts included (letter case
// does not matter).
bool FindFont(const QString& Font_Adi);
// Makes the fonts of a file usable by this program only (nothing is installed for the user)
// and tells every top-level window that the fonts changed; false when the file holds none.
// Adding a file twice adds it once.
bool AddFont(const QString& Dosya);
// Takes back the fonts that AddFont added from that file; false when it added none.
bool RemoveFont(const QString& Dosya);

// The opacity (0..255) of a fade at a given percentage of its time: 2.55 per percent, up
// when showing, down when closing.
int Saydamlik(qint64 Yuzde, bool Acilis);
// Shows the window and fades it in over Duration milliseconds, events running between the
// steps; the window ends fully opaque. Adim, when given, sees every opacity set.
void Transparent_FormShow(QWidget* Form, int Duration, const std::function<void(int)>& Adim = {});
// Fades the window out over Duration milliseconds, then closes it; its opacity is full again
// afterwards, so showing it later shows it.
void Transparent_FormClose(QWidget* Form, int Duration, const std::function<void(int)>& Adim = {});

// Frees a window and empties the pointer; false when its destructor threw.
inline bool Form_Free(QPointer<QWidget>& AForm)
{
    return FreeAndNilSafe(AForm);
}

} // namespace kSistem
