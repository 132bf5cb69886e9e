#pragma once

#include "app/Liste_Dugmeleri.h"
#include "data/Veritabani.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QMenu;
class QPushButton;
class QTimer;
class TSayfaCercevesi;
class TImageButton;
class TKvnListView;
class TMainClass;

// The timed-play-group page: groups of songs that play back to back inside a window of time
// on chosen weekdays. Every change is stored at once, except a reordering of the groups, which
// waits for "Kaydet ". "Cihaza Gönder " turns the groups into the weekly time list, puts it in
// place of the time-list page's week and sends it to the current device.
class TTimeListPlaySayfasi : public QWidget
{
    Q_OBJECT
public:
    TTimeListPlaySayfasi(TSayfaCercevesi& Form, QWidget* AParent = nullptr);

    // Fills the group list from the model (no group to select by time) and then the song list
    // of the selected group (the window's first fill).
    void Doldur();

    void Btn_TimeListPlay_EkleClick();
    void Btn_TimeListPlay_DuzeltClick();
    void Btn_TimeListPlay_SilClick();
    void MenuItem_TimeListPlay_SilClick();
    void Btn_TimeListPlayGroups_KaydetClick();
    void Btn_Send_TimeListPlayClick();
    // Moves a group and lays the groups out again; shown, not stored, until "Kaydet ".
    void ListView_TimeListPlayGroupsMoveItem(int Source_Item, int Dest_Item);

    TKvnListView* ListView_TimeListPlayGroups() const { return FListView_TimeListPlayGroups; }
    TKvnListView* ListView_TimeListPlayList() const { return FListView_TimeListPlayList; }
    TImageButton* Btn_TimeListPlay_Ekle() const { return FDugmeler.Ekle; }
    TImageButton* Btn_TimeListPlay_Sil() const { return FDugmeler.Sil; }
    TImageButton* Btn_TimeListPlay_Duzelt() const { return FDugmeler.Duzelt; }
    QPushButton* Btn_TimeListPlayGroups_Kaydet() const { return FDugmeler.Kaydet; }
    QPushButton* Btn_Send_TimeListPlay() const { return FDugmeler.Gonder; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    QTimer* Timer_TimePlayList_Oku() const { return FTimer_TimePlayList_Oku; }

private:
    void Timer_TimePlayList_OkuTimer();
    // When no group is selected but there are groups, the focused one becomes selected.
    void Grup_Sec();
    // The group the selected row shows; null when none is selected.
    TVeritabani::TTimeListPlayGroup* Secili_Grup() const;
    // Fills the song list with the selected group's songs; a song left no time in the window
    // is drawn red.
    void Sarkilari_Doldur();
    // After the group dialog: Grup takes the days ticked in Gunler, the groups are stored, and
    // the group is selected again by its start time with its songs shown.
    void Grubu_Kaydet_Goster(TVeritabani::TTimeListPlayGroup& Grup, const TKvnListView* Gunler);
    void ListView_TimeListPlayListMoveItem(int Source_Item, int Dest_Item);
    void ListView_TimeListPlayListKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    TMainClass& Model() const;

    TSayfaCercevesi& FForm;
    TListeDugmeleri FDugmeler;
    TKvnListView* FListView_TimeListPlayGroups = nullptr;
    TKvnListView* FListView_TimeListPlayList = nullptr;
    QCheckBox* FCheck_TimeList_Enable = nullptr;
    QMenu* FPopupMenu = nullptr;
    QTimer* FTimer_TimePlayList_Oku = nullptr;
};
