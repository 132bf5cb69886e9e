#pragma once

#include <QChar>
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so captions, icons and the warning
// sound follow one set of rules, and tests can read what would have been shown.
namespace kMesaj {

enum class TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

// The answers, numbered as the style-flag message boxes number them, so callers can compare
// with the same values whatever overload they used.
enum TMesajSonucu
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

// Style flags of the first overload: buttons in the low four bits, icon in the next four.
enum TMesajStili
{
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

// What a message box shows.
struct TMesaj
{
    QWidget* Sahip = nullptr; // owner window, none when null
    QString Metin;
    QString Baslik;
    QMessageBox::Icon Ikon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Dugmeler = QMessageBox::Ok;
    bool Bip = false;          // the warning sound goes first
    bool Ekran_Ortasi = false; // centred on the screen rather than on the owner
};

// Shows a message and returns the button pressed. The default one is a modal QMessageBox.
using TGosterici = std::function<QMessageBox::StandardButton(const TMesaj&)>;
// Replaces the presenter (tests read messages instead of a modal box); an empty function
// restores the default. Returns the one it replaced.
TGosterici Gosterici_Ayarla(TGosterici Gosterici);

// A style-flag box owned by Bicim's window, with caption and icon from the flags; beeps first.
int Mesaj(QWidget* Bicim, const QVariant& Mesaj, const QString& Baslik, int MesajTipi);
// The plain box: no icon, the application's title as caption, one OK, centred; beeps first.
int Mesaj(const QVariant& Mesaj, int MesajTipi = MB_ICONWARNING);
// Several values joined into one text (Birlestir) in a box of the kind, one OK; no beep.
int Mesaj(const QVariantList& Mesajlar, QChar Ayirac, TMsgDlgType MesajTipi);

// The joining rule: with "|" the values go in pairs, each pair on its own line; with any
// other separator each value is followed by it and the last separator is dropped. A line
// break of the old form (CR) is shown as a line break.
QString Birlestir(const QVariantList& Mesajlar, QChar Ayirac);

} // namespace kMesaj
