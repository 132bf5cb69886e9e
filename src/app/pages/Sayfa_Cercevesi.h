#pragma once

#include "app/Cihaz_Islemi.h"
#include "data/Veritabani.h"
#include "device/MDevice_Lib.h"

#include <QList>
#include <QString>
#include <functional>

class QAbstractScrollArea;
class QLabel;
class QMenu;
class QPixmap;
class QWidget;
class TImageButton;
class TMainClass;

// What a page of the main window needs of the frame around it: the model and
// the current device, the device-operation guard (through TCihazPenceresi),
// the wait and progress panels, the transfer callbacks and the announcement
// bar. A page depends on this alone, so it is built and tested without the
// whole window.
class TSayfaCercevesi : public TCihazPenceresi
{
public:
    virtual TMainClass& Model() const = 0;
    virtual TMDeviceLib& DeviceLib() const = 0;
    bool Komut_Uygulanmis_Olabilir() const override { return DeviceLib().Uygulanmis_Olabilir(); }

    // False while a device operation runs: its panels are disabled but events
    // still come in, and an operation started then would enable them too early.
    virtual bool Islem_Yok() const = 0;

    // Plays a file of the device's card; a refusal is reported.
    virtual void Dosya_Yurut(const QString& Dosya_Adi) = 0;
    // The device's play-list and time-list switches.
    virtual bool PlayListEnable(bool AEnable) = 0;
    virtual bool TimeListEnable(bool AEnable) = 0;

    // Progress of a transfer. A transfer starts with Aktarim_Baslat, which
    // clears an earlier abort and names what is sent in the progress panel.
    virtual void Aktarim_Baslat(const QString& Dosya_Etiketi) = 0;
    virtual void OnSendFiles(TMDeviceLib* Sender, int AMax, int APos, const QString& FileName,
                             bool Complete, bool& Abort) = 0;
    virtual TMDeviceLib::TEventSendFile SendFile_Olayi() = 0;
    virtual TMDeviceLib::TEventSendFiles SendFiles_Olayi() = 0;

    // The wait panel: centred, Genislik pixels wide, with its message and its animation running.
    virtual void Bekle_Goster(const QString& Mesaj, int Genislik) = 0;
    virtual void Bekle_Gizle() = 0;
    // The labels of the wait and progress panels.
    virtual QList<QLabel*> Bekleme_Etiketleri() const = 0;

    // Stores the time-list page's week, then sends Hafta to the current device as
    // the time-list file, reporting a failure itself; true when the device took it.
    // The one send of every page that replaces the week.
    virtual bool TimeList_Gonder(const TVeritabani::TTimeLists& Hafta) = 0;
    // For a page that has just put a new week in place of the model's: the time-list page
    // shows it from Monday on (its rows from before are dropped, not taken back), then
    // TimeList_Gonder with Hafta.
    virtual bool Yeni_Haftayi_Gonder(const TVeritabani::TTimeLists& Hafta) = 0;

    // Offers a file of the card to the announcement dialog ("Anonslara Ekle" of
    // the pages' song menus).
    virtual void ListView_Anonslara_Ekle(const QString& AFileName) = 0;
    // Whether ListView_Anonslara_Ekle does anything yet; the menus' entries follow it.
    virtual bool Anons_Ekleme_Var() const = 0;

    // The pop-up menu of a list of songs: "Anonslara Ekle", which offers
    // Secili_Dosya() (when not empty) to ListView_Anonslara_Ekle, and "Yürüt",
    // which runs Yurut. The entries are named Ekle_Adi and Yurut_Adi.
    QMenu* Sarki_Menusu(QAbstractScrollArea* Liste, const QString& Ekle_Adi,
                        const QString& Yurut_Adi, const std::function<void()>& Yurut,
                        const std::function<QString()>& Secili_Dosya);
};

class TKvnListView;

// The file name (first column) of a list's selected row; empty without one.
QString Secili_Dosya(const TKvnListView* Liste);

// A picture button of a page with its hint; the objectName is the control's name.
TImageButton* Resim_Dugmesi(QWidget* Sahip, const QPixmap& Resim, const QString& Ipucu,
                            const QString& Ad);
