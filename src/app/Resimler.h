#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

// The program's pictures, drawn in code in one flat palette on a transparent
// background, so the program ships no image files.
namespace kResimler {

// A bell ringing, in 16, 24, 32, 48, 64, 128 and 256 pixels.
QIcon Program_Ikonu();

// Main window buttons, 32 pixels.
QPixmap Kapat();
// The relay switch: green while the amplifier is off (a click switches it on), orange while on.
QPixmap Role();
QPixmap Role_Acik();
QPixmap Saat();
QPixmap Durdur();
QPixmap Duraklat();
// The paused button's picture: a click resumes.
QPixmap Yurut();
QPixmap Ses_Acik();
QPixmap Ses_Kapali();

// The sound-level picture beside the slider, 24 pixels.
QPixmap Hoparlor();

// Page tool buttons and the navigator, 24 pixels.
QPixmap Ekle();
QPixmap Cikart();
QPixmap Duzelt();
QPixmap Kaydet();
QPixmap Gonder();
QPixmap Ilk();
QPixmap Onceki();
QPixmap Sonraki();
QPixmap Son();

// The storage card beside the card's space figures, 64 pixels.
QPixmap SD_Kart();

struct TAnimasyon
{
    QList<QImage> Kareler;
    int Gecikme_ms = 0; // how long each frame stays
};

// The wait spinner: 12 frames of 48 pixels.
TAnimasyon Bekle_Kareleri();
// The same spinner as a looping GIF, the form the animated picture control
// loads (TKvnGifImage::LoadFromData).
QByteArray Bekle_Gif();

} // namespace kResimler
