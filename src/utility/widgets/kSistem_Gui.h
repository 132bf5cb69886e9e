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

// Frees a window and empties the pointer; false when its destructor threw.
inline bool Form_Free(QPointer<QWidget>& AForm)
{
    return FreeAndNilSafe(AForm);
}

} // namespace kSistem
