#pragma once

#include "data/Veritabani.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class TSayfaCercevesi;
class TKGrid;
class TKvnListView;
class TMainClass;
struct TColumnRecord;

// The school-bell page: for each weekday whether the bells ring, the melodies of the student,
// teacher and lesson-exit bells, up to 20 special melodies at given times and the three bell
// times of lessons 1 to 18. The grids show the selected day; every change is stored at once,
// except a cut, which goes with the next change. "Cihaza Gönder " turns the week into the
// weekly time list, puts it in place of the time-list page's week and sends it.
class TOkulSayfasi : public QWidget
{
    Q_OBJECT
public:
    TOkulSayfasi(TSayfaCercevesi& Form, QWidget* AParent = nullptr);
    ~TOkulSayfasi() override;

    // The window's first fill: the grids from the selected day, the day boxes from the stored
    // week, the first day selected.
    void Doldur();

    void MenuItem_TimeListSchool_CopyClick();
    void MenuItem_TimeListSchool_CutClick();
    void MenuItem_TimeListSchool_PasteClick();
    void MenuItem_TimeListSchool_ClearClick();
    void Btn_Send_Time_SchoolClick();

    TKvnListView* ListView_Gunler_Okul() const { return FListView_Gunler_Okul; }
    TKGrid* Grid_TimeList_Melodiler() const { return FGrid_TimeList_Melodiler; }
    TKGrid* Grid_TimeList_Ozel_Melodiler() const { return FGrid_TimeList_Ozel_Melodiler; }
    TKGrid* Grid_TimeList_Sabah() const { return FGrid_TimeList_Sabah; }
    TKGrid* Grid_TimeList_Oglen() const { return FGrid_TimeList_Oglen; }
    QMenu* Popup_Okul() const { return FPopup_Okul; }
    QAction* MenuItem_TimeListSchool_Paste() const { return FMenuItem_Paste; }
    QPushButton* Btn_Send_Time_School() const { return FBtn_Send_Time_School; }
    QTimer* Timer_Program_Oku_Okul() const { return FTimer_Program_Oku_Okul; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    class TIzgara;

    TKGrid* Izgara_Olustur(const QString& Ad, const QStringList& Basliklar,
                           const QStringList& Satir_Basliklari,
                           const QList<TColumnRecord>& Sutunlar);
    void Izgara_Olaylari(TKGrid* Grid, bool Melodi);
    void Gunler_Secimi_Degisti();
    void Select_TimeListSchool();
    void Timer_Program_Oku_OkulTimer();
    void ListView_Gunler_OkulItemChecked(int Index);
    void ListView_Gunler_OkulKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // A cell of a grid changed: a song cell sets its row's times; then the day is stored.
    void Izgara_Degisti(TKGrid* Grid, QWidget* AControl, int ACol, int ARow, const QString& Value);
    void Izgara_Kontrol_Gosterildi(TKGrid* Grid, QWidget* AControl, int ACol);
    void Izgara_Sarki_Secildi(TKGrid* Grid, QWidget* AControl, int ARow);
    // The day the grids show takes their cells and its box, and the week is stored.
    void Kaydet_TimeListSchool();
    void Haftayi_Kaydet();
    void Izgaralari_Doldur();
    TMainClass& Model() const;

    TSayfaCercevesi& FForm;
    TKvnListView* FListView_Gunler_Okul = nullptr;
    TKGrid* FGrid_TimeList_Melodiler = nullptr;
    TKGrid* FGrid_TimeList_Ozel_Melodiler = nullptr;
    TKGrid* FGrid_TimeList_Sabah = nullptr;
    TKGrid* FGrid_TimeList_Oglen = nullptr;
    std::unique_ptr<TIzgara> FMelodiler, FOzel, FSabah, FOglen;
    QMenu* FPopup_Okul = nullptr;
    QAction* FMenuItem_Paste = nullptr;
    QPushButton* FBtn_Send_Time_School = nullptr;
    QTimer* FTimer_Program_Oku_Okul = nullptr;
    // The day whose record the grids show; stores write the grids back into it.
    int FGosterilen_Gun = 1;
    // The day list's change and check events are detached while false.
    bool FOlaylar_Bagli = true;
    QList<bool> FKutular;
    // True from the first copy or cut: only then does a paste have something to paste.
    bool FPano_Dolu = false;
};
