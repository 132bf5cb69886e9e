#pragma once

#include "app/Liste_Dugmeleri.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class TSayfaCercevesi;
class TImageButton;
class TKvnListView;
class TKvnNavigator;
class TMainClass;

// The play-list page: songs of the device's card played one after another,
// each with a loop count. Every change but a reordering is stored at once; a
// reordering waits for "Kaydet " (or the next store). "Cihaza Gönder " stores
// the list and sends it to the current device as "PlayList.LST".
class TPlayListSayfasi : public QWidget
{
    Q_OBJECT
public:
    TPlayListSayfasi(TSayfaCercevesi& Form, QWidget* AParent = nullptr);

    // Fills the view from the model (the window's first fill).
    void Doldur();

    void Btn_PlayList_EkleClick();
    void Btn_PlayList_DuzeltClick();
    void Btn_PlayList_SilClick();
    void Btn_PlayList_KaydetClick();
    void Btn_Send_Play_ListClick();
    void MenuItem_PlayList_YurutClick();

    TKvnListView* ListView_PlayList() const { return FListView_PlayList; }
    QPushButton* Btn_PlayList_Kaydet() const { return FDugmeler.Kaydet; }
    QPushButton* Btn_Send_Play_List() const { return FDugmeler.Gonder; }
    TKvnNavigator* KvnNavigator1() const { return FKvnNavigator1; }
    QMenu* PopupMenu() const { return FPopupMenu; }

private:
    void ListView_PlayListMoveItem(int Source_Item, int Dest_Item);
    void ListView_PlayListKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // The model entry a row shows, found by its row number; null when gone.
    qint64 Kayit_Sirasi(int ItemIndex) const;
    TMainClass& Model() const;

    TSayfaCercevesi& FForm;
    TListeDugmeleri FDugmeler;
    TKvnListView* FListView_PlayList = nullptr;
    QCheckBox* FCheck_PlayListEnable = nullptr;
    QCheckBox* FCheck_RandomAccess = nullptr;
    TKvnNavigator* FKvnNavigator1 = nullptr;
    QMenu* FPopupMenu = nullptr;
};
