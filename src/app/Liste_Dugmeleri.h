#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;
class TImageButton;

// One button of a list page's tool row: its objectName and what a click does.
struct TDugmeTanimi
{
    QString Ad;
    std::function<void()> Tiklama;
};

// The buttons of a list page's tool row, as Liste_Dugmeleri describes them, with the two
// captions that differ from page to page.
struct TListeDugmeTanimlari
{
    QString Sil_Ipucu;
    QString Enable_Basligi;
    TDugmeTanimi Ekle;
    TDugmeTanimi Sil;
    TDugmeTanimi Duzelt;
    TDugmeTanimi Kaydet;
    TDugmeTanimi Gonder;
    TDugmeTanimi Enable;
};

struct TListeDugmeleri
{
    TImageButton* Ekle = nullptr;
    TImageButton* Sil = nullptr;
    TImageButton* Duzelt = nullptr;
    QPushButton* Kaydet = nullptr;
    QPushButton* Gonder = nullptr;
    QPushButton* Enable = nullptr;
};

// Puts the tool row every list page opens with into Satir, left to right: the add, remove and
// edit picture buttons, "Kaydet " and "Cihaza Gönder " and the switch of the device's list,
// then the stretch that keeps them at the left. Save stays hidden because every change is
// stored at once; the switch is kept for the device's command but has no place on a page yet,
// and runs under the hourglass like every device command of the pages.
TListeDugmeleri Liste_Dugmeleri(QWidget* Sayfa, QBoxLayout* Satir,
                                const TListeDugmeTanimlari& Tanimlar);
