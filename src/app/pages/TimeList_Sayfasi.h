#pragma once

#include "app/Liste_Dugmeleri.h"
#include "data/Veritabani.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTimer;
class TImageButton;
class TKvnListView;
class TMainClass;
class TSayfaCercevesi;

// The weekly time-list page, shown at start: for each weekday the songs that
// start at a time of day and play for a given time. Adding, editing, removing
// and sending store the whole week; switching days, ticking a day's box and
// cutting or pasting a day change only the lists in memory until the next
// store. "Cihaza Gönder " sends the week as "TimeList.LST" through
// TimeList_Gonder, the send every page that replaces the week uses.
class TTimeListSayfasi : public QWidget
{
    Q_OBJECT
public:
    TTimeListSayfasi(TSayfaCercevesi& Form, QWidget* AParent = nullptr);

    // The window's first fill: every day's box ticked (so every day is sent),
    // Monday selected and shown.
    void Doldur();

    // Stores the week (the shown day's rows first), then sends Hafta to the
    // current device. Playback is held during the transfer and released in
    // every case; a failure is reported. True when the device took the list.
    bool TimeList_Gonder(const TVeritabani::TTimeLists& Hafta);
    // The model's week was replaced: Monday is selected and shown from the model. The rows
    // shown before belong to the old week and are dropped, not taken back.
    void Hafta_Degisti();

    void Btn_TimeList_EkleClick();
    void Btn_TimeList_DuzeltClick();
    void Btn_TimeList_SilClick();
    // Stores the week; a failure is reported and leaves the week in memory as it was
    // edited (the database keeps the last stored week). True when stored.
    bool Btn_TimeList_KaydetClick();
    void Btn_Send_Time_ListClick();
    void MenuItem_KopyalaClick();
    void MenuItem_KesClick();
    void MenuItem_YapistirClick();
    void MenuItem_TimeList_Anonslara_EkleClick();

    // The selected day (1 = Monday .. 7 = Sunday); Monday when none is selected.
    int TimeList_Get_Selected_Day() const;
    // The day the entry list shows.
    int Gosterilen_Gun() const { return FTimeListSelectedDay; }

    TKvnListView* ListView_Gunler() const { return FListView_Gunler; }
    TKvnListView* ListView_TimeList() const { return FListView_TimeList; }
    TImageButton* Btn_TimeList_Ekle() const { return FDugmeler.Ekle; }
    TImageButton* Btn_TimeList_Sil() const { return FDugmeler.Sil; }
    TImageButton* Btn_TimeList_Duzelt() const { return FDugmeler.Duzelt; }
    QPushButton* Btn_TimeList_Kaydet() const { return FDugmeler.Kaydet; }
    QPushButton* Btn_Send_Time_List() const { return FDugmeler.Gonder; }
    QPushButton* Btn_TimeList_Enable() const { return FDugmeler.Enable; }
    QMenu* Popup_TimeList() const { return FPopup_TimeList; }
    QAction* MenuItem_Yapistir() const { return FMenuItem_Yapistir; }
    QTimer* Timer_Program_Oku() const { return FTimer_Program_Oku; }

private:
    void Timer_Program_OkuTimer();
    void ListView_GunlerItemChecked(int Gun, bool Isaretli);
    // The keys both lists share; true when the key was taken.
    bool Ortak_Tus(int Key, Qt::KeyboardModifiers Shift);
    // The shown day's box: ticked means the day is sent.
    bool Gun_Gonderilir(int Gun) const;
    TMainClass& Model() const;

    TSayfaCercevesi& FForm;
    TListeDugmeleri FDugmeler;
    int FTimeListSelectedDay = 1;
    // Check events of the day list are ours to ignore while it is filled.
    bool FGunOlaylari = true;

    TKvnListView* FListView_Gunler = nullptr;
    TKvnListView* FListView_TimeList = nullptr;
    QCheckBox* FCheck_TimeList_Enable = nullptr;
    QMenu* FPopup_TimeList = nullptr;
    QAction* FMenuItem_Yapistir = nullptr;
    QAction* FMenuItem_Anonslara_Ekle = nullptr;
    QTimer* FTimer_Program_Oku = nullptr;
};
