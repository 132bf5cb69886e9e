/*
 * Builds the weekly time-list page: a day list with tick boxes on the left, the shown day's
 * entries on the right, a button row above and one context menu shared by both lists. A day switch
 * goes through a 10 ms single-shot timer, whose handler writes the rows on screen back into the
 * day they came from and then fills the list from the newly selected day; FTimeListSelectedDay
 * records which day the rows belong to. Add, edit and remove change the model's record and the
 * rows together and then store the whole week through Btn_TimeList_KaydetClick, which pulls the
 * shown rows into the model, saves, reloads and refills. Copy, cut and paste act on the whole
 * shown day in memory, and TimeList_Gonder sends only after a successful store.
 */
#include "app/pages/TimeList_Sayfasi.h"

#include "app/Liste_Dugmeleri.h"
#include "app/Sarki_Kutusu.h"
#include "app/TimeList_Dosyasi.h"
#include "app/dialogs/Form_TimeList_Sarki_Ekle.h"
#include "app/pages/Sayfa_Cercevesi.h"
#include "controls/KvnListView.h"
#include "controls/MyComboBox.h"
#include "controls/OrderInput.h"
#include "data/widgets/Liste_Nesnesi.h"
#include "data/widgets/Main_Class.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace {

// The columns of an entry row that keep the entry's DB_Id and its Sira_No.
constexpr int kDosyaSutunu = 1;
// Column 2 shows the start time as text, while the value attached to it is the Sira_No that
// sirasi_olan looks up.
constexpr int kSiraNoSutunu = 2;

// Seven names, Monday first: row i of the day list is weekday i + 1, the mapping the tick handler
// and TimeList_Get_Selected_Day both use.
const QStringList& gun_adlari()
{
    static const QStringList adlar = {QStringLiteral("Pazartesi"), QStringLiteral("Salı"),
                                      QStringLiteral("Çarşamba"),  QStringLiteral("Perşembe"),
                                      QStringLiteral("Cuma"),      QStringLiteral("Cumartesi"),
                                      QStringLiteral("Pazar")};
    return adlar;
}

// A row finds its record by the number stored on it, not by its position; the first record with
// that number wins, and null comes back when none has it.
TVeritabani::TTimeListRec* sirasi_olan(TVeritabani::TTimeList& Liste, qint64 Sira_No)
{
    for (qint64 i = 0; i < Liste.Count(); ++i)
        if (Liste[i]->Sira_No == Sira_No)
            return Liste[i];
    return nullptr;
}

QString saat(const TDateTime& Zaman)
{
    return kZaman::ConvertToTime(Zaman, false, false);
}

// Both add and edit read the typed start time through this, so the two dialogs parse it the same
// way.
TDateTime okunan_saat(const TOrderInput* Alan)
{
    return kZaman::ConvertToDateTime(Alan->Text(), QStringLiteral("."));
}

} // namespace

TTimeListSayfasi::TTimeListSayfasi(TSayfaCercevesi& Form, QWidget* AParent)
    : QWidget(AParent), FForm(Form)
{
    FTimer_Program_Oku = new QTimer(this);
    FTimer_Program_Oku->setObjectName(QStringLiteral("Timer_Program_Oku"));
    // Single-shot, so a burst of selection changes ends in one day switch once the events have
    // settled.
    FTimer_Program_Oku->setInterval(10);
    FTimer_Program_Oku->setSingleShot(true);
    connect(FTimer_Program_Oku, &QTimer::timeout, this, &TTimeListSayfasi::Timer_Program_OkuTimer);

    auto* dikey = new QVBoxLayout(this);
    auto* ust = new QHBoxLayout;
    dikey->addLayout(ust);

    // The buttons are put into the top row ust, each with its object name and click handler from
    // this table; Enable switches the frame's time list on.
    FDugmeler = Liste_Dugmeleri(
        this, ust,
        {.Sil_Ipucu = QStringLiteral("   Çıkart   "),
         .Enable_Basligi = QStringLiteral("TimeList Enable"),
         .Ekle = {QStringLiteral("Btn_TimeList_Ekle"), [this] { Btn_TimeList_EkleClick(); }},
         .Sil = {QStringLiteral("Btn_TimeList_Sil"), [this] { Btn_TimeList_SilClick(); }},
         .Duzelt = {QStringLiteral("Btn_TimeList_Duzelt"), [this] { Btn_TimeList_DuzeltClick(); }},
         .Kaydet = {QStringLiteral("Btn_TimeList_Kaydet"), [this] { Btn_TimeList_KaydetClick(); }},
         .Gonder = {QStringLiteral("Btn_Send_Time_List"), [this] { Btn_Send_Time_ListClick(); }},
         .Enable = {QStringLiteral("Btn_TimeList_Enable"),
                    [this] { FForm.TimeListEnable(true); }}});
    // Hidden with the switch: it has no place on this page yet.
    FCheck_TimeList_Enable = new QCheckBox(QStringLiteral("TimeList Enable"), this);
    FCheck_TimeList_Enable->setObjectName(QStringLiteral("Check_TimeList_Enable"));
    FCheck_TimeList_Enable->hide();

    auto* govde = new QHBoxLayout;
    dikey->addLayout(govde, 1);

    FListView_Gunler = new TKvnListView(this);
    FListView_Gunler->setObjectName(QStringLiteral("ListView_Gunler"));
    FListView_Gunler->setHeaderLabels({QStringLiteral("Haftanın Günleri")});
    FListView_Gunler->SetEditing(false);
    FListView_Gunler->SetCheckboxes(true);
    FListView_Gunler->setFixedWidth(170);
    {
        // The rollback clears FGunOlaylari while the seven rows are created and restores it at the
        // block's end, so the itemChanged handler does not reach the model for rows still being
        // built.
        const QScopedValueRollback<bool> olaysiz(FGunOlaylari, false);
        for (const QString& ad : gun_adlari())
            FListView_Gunler->Add()->setText(0, ad);
    }
    // The chosen day stays marked while the focus is in the entry list.
    QPalette renkler = FListView_Gunler->palette();
    // The Active highlight colours are copied into the Inactive group.
    renkler.setColor(QPalette::Inactive, QPalette::Highlight,
                     renkler.color(QPalette::Active, QPalette::Highlight));
    renkler.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     renkler.color(QPalette::Active, QPalette::HighlightedText));
    FListView_Gunler->setPalette(renkler);
    // A selection change only starts the timer; the actual switch runs in Timer_Program_OkuTimer.
    connect(FListView_Gunler, &QTreeWidget::itemSelectionChanged, this,
            [this] { FTimer_Program_Oku->start(); });
    connect(FListView_Gunler, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item, int Sutun) {
                // Only tick changes in column 0 while FGunOlaylari is set reach the model; the row
                // becomes a weekday by adding one, so row 0 is Monday = 1.
                if (FGunOlaylari && Sutun == 0)
                    ListView_GunlerItemChecked(FListView_Gunler->indexOfTopLevelItem(Item) + 1,
                                               Item->checkState(0) == Qt::Checked);
            });
    govde->addWidget(FListView_Gunler);

    FListView_TimeList = new TKvnListView(this);
    FListView_TimeList->setObjectName(QStringLiteral("ListView_TimeList"));
    FListView_TimeList->setHeaderLabels(
        {QStringLiteral("Açıklama"), QStringLiteral("Parça Adı"), QStringLiteral("Başlama Saati"),
         QStringLiteral("Çalma Süresi"), QStringLiteral("Parça Uzunluğu")});
    FListView_TimeList->header()->resizeSection(0, 200);
    FListView_TimeList->header()->resizeSection(1, 200);
    FListView_TimeList->SetMultiSelect(true);
    FListView_TimeList->SetEditing(false);
    FListView_TimeList->OnDblClick = [this](QObject*) { Btn_TimeList_DuzeltClick(); };
    // The shared keys are tried first; Enter edits the current row as a double-click does, and Key
    // is zeroed once a key has been handled.
    FListView_TimeList->OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
        if (Ortak_Tus(Key, Shift)) {
            Key = 0;
        } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            Key = 0;
            Btn_TimeList_DuzeltClick();
        }
    };
    // The day list shares Delete and the Ctrl keys, which still act on the entry list and the
    // shown day, but Enter does nothing here.
    FListView_Gunler->OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
        if (Ortak_Tus(Key, Shift))
            Key = 0;
    };
    govde->addWidget(FListView_TimeList, 1);

    FPopup_TimeList = new QMenu(this);
    FPopup_TimeList->setObjectName(QStringLiteral("Popup_TimeList"));
    // The keys stand in the menu's own key column, so they line up whatever the captions'
    // widths; the lists handle the keys themselves, so each key acts only while the menu is open.
    // The key is named as printed on the keyboard: a translation of Qt would name Delete
    // after this very entry ("Sil   Sil").
    auto eylem = [this](const QString& Metin, const char* Ad, void (TTimeListSayfasi::*Is)(),
                        const QKeySequence& Tus = {}) {
        // The key text goes after a tab in its portable form, e.g. "Kes\tCtrl+X".
        QAction* a = FPopup_TimeList->addAction(
            Tus.isEmpty() ? Metin
                          : Metin + QLatin1Char('\t') + Tus.toString(QKeySequence::PortableText));
        a->setObjectName(QString::fromLatin1(Ad));
        a->setShortcut(Tus);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, Is);
        return a;
    };
    eylem(QStringLiteral("Kes"), "MenuItem_Kes", &TTimeListSayfasi::MenuItem_KesClick,
          QKeySequence(Qt::CTRL | Qt::Key_X));
    eylem(QStringLiteral("Kopyala"), "MenuItem_Kopyala", &TTimeListSayfasi::MenuItem_KopyalaClick,
          QKeySequence(Qt::CTRL | Qt::Key_C));
    FPopup_TimeList->addSeparator();
    FMenuItem_Yapistir =
        eylem(QStringLiteral("Yapıştır"), "MenuItem_Yapistir",
              &TTimeListSayfasi::MenuItem_YapistirClick, QKeySequence(Qt::CTRL | Qt::Key_V));
    // Paste starts disabled; MenuItem_KopyalaClick, which cut calls too, enables it.
    FMenuItem_Yapistir->setEnabled(false);
    FPopup_TimeList->addSeparator();
    eylem(QStringLiteral("Sil"), "MenuItem_TimeList_Sil", &TTimeListSayfasi::Btn_TimeList_SilClick,
          QKeySequence(Qt::Key_Delete));
    FPopup_TimeList->addSeparator();
    FMenuItem_Anonslara_Ekle =
        eylem(QStringLiteral("Anonslara Ekle"), "MenuItem_TimeList_Anonslara_Ekle",
              &TTimeListSayfasi::MenuItem_TimeList_Anonslara_EkleClick);
    // The entry comes alive when the frame can take announcements.
    connect(FPopup_TimeList, &QMenu::aboutToShow, this,
            [this] { FMenuItem_Anonslara_Ekle->setEnabled(FForm.Anons_Ekleme_Var()); });
    FMenuItem_Anonslara_Ekle->setEnabled(FForm.Anons_Ekleme_Var());
    // Both lists open the same menu at the click point mapped from their viewport; whichever list
    // was clicked, the actions work on the entry list and the shown day.
    for (TKvnListView* l : {FListView_Gunler, FListView_TimeList}) {
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint& Pos) {
            FPopup_TimeList->popup(l->viewport()->mapToGlobal(Pos));
        });
    }
}

TMainClass& TTimeListSayfasi::Model() const
{
    return FForm.Model();
}

void TTimeListSayfasi::Doldur()
{
    // Each tick clears that day's not-send flag through the page's own handler.
    for (int i = 0; i < FListView_Gunler->Count(); ++i)
        FListView_Gunler->SetChecked(i, true);
    // This loop sets NoSend false for all seven days whether or not the SetChecked calls above
    // reached the handler.
    for (int gun = 1; gun <= 7; ++gun)
        ListView_GunlerItemChecked(gun, true);
    FListView_Gunler->Select(0, true, false);
    // FTimeListSelectedDay is still 1 here, so the tick writes nothing back and only fills
    // Monday's rows.
    FTimer_Program_Oku->start();
}

int TTimeListSayfasi::TimeList_Get_Selected_Day() const
{
    // No selection (-1) gives Monday = 1; row 3 gives 4, Thursday.
    const int secili = FListView_Gunler->ItemIndex();
    return secili < 0 ? 1 : secili + 1;
}

bool TTimeListSayfasi::Gun_Gonderilir(int Gun) const
{
    return FListView_Gunler->Checked(Gun - 1);
}

void TTimeListSayfasi::ListView_GunlerItemChecked(int Gun, bool Isaretli)
{
    // Days outside 1..7 are ignored; NoSend is the opposite of the tick.
    if (Gun >= 1 && Gun <= 7)
        Model().TimeLists.Days(Gun).NoSend = !Isaretli;
}

void TTimeListSayfasi::Timer_Program_OkuTimer()
{
    // Stopping the timer here means a direct call, as from the store, also cancels a tick still
    // pending.
    FTimer_Program_Oku->stop();
    const int gun = TimeList_Get_Selected_Day();
    TMainClass& m = Model();
    // On a day change the rows still on screen belong to the old day, so they go back into it,
    // with its send flag, before they are replaced. E.g. Monday shown and row 2 selected: Monday's
    // rows are written back, then Wednesday (3) is loaded.
    if (gun != FTimeListSelectedDay)
        m.TimeListFromList(FTimeListSelectedDay, Gun_Gonderilir(FTimeListSelectedDay),
                           FListView_TimeList);
    FTimeListSelectedDay = gun;
    m.TimeListToList(gun, FListView_TimeList);
}

bool TTimeListSayfasi::Ortak_Tus(int Key, Qt::KeyboardModifiers Shift)
{
    // Delete acts whatever modifiers are held; every other shared key needs Ctrl, and anything
    // else returns false so the caller can still handle it.
    if (Key == Qt::Key_Delete) {
        Btn_TimeList_SilClick();
        return true;
    }
    if (!Shift.testFlag(Qt::ControlModifier))
        return false;
    switch (Key) {
    case Qt::Key_A:
        FListView_TimeList->selectAll();
        return true;
    case Qt::Key_C:
        MenuItem_KopyalaClick();
        return true;
    case Qt::Key_V:
        MenuItem_YapistirClick();
        return true;
    case Qt::Key_X:
        MenuItem_KesClick();
        return true;
    default:
        return false;
    }
}

// --- store ---------------------------------------------------------------------------------

bool TTimeListSayfasi::Btn_TimeList_KaydetClick()
{
    // The guard restores the cursor on both returns, the failing one included.
    kEkran::Kum_Saati();
    const auto imlec = qScopeGuard([] { kEkran::Normal_Imlec(); });
    // The selected row is remembered so that the same position can be selected after the refill.
    const int secili = FListView_TimeList->ItemIndex();
    TMainClass& m = Model();
    // The shown rows go into the model first, so whatever the list holds is what gets stored.
    m.TimeListFromList(FTimeListSelectedDay, Gun_Gonderilir(FTimeListSelectedDay),
                       FListView_TimeList);
    QString hata;
    try {
        // The week is read back at once after saving, so memory matches what the database now
        // holds; when Save throws, the load is skipped and the week stays as edited.
        m.DB.Save_TimeList(m.TimeLists);
        m.DB.Load_TimeList(m.TimeLists);
    } catch (const std::exception& e) {
        hata = QString::fromUtf8(e.what());
    }
    // The refill also happens after a failure; the day has not changed, so nothing is written
    // back. The selection is clamped: row 5 selected and three rows left selects row 2.
    Timer_Program_OkuTimer();
    const int adet = FListView_TimeList->Count();
    if (adet > 0 && secili >= 0)
        FListView_TimeList->Select(qMin(secili, adet - 1), true, true);
    if (!hata.isEmpty()) {
        FForm.Hata(QStringLiteral("Zaman listesi kaydedilemedi: ") + hata);
        return false;
    }
    // The store button is hidden only after a successful store.
    FDugmeler.Kaydet->hide();
    return true;
}

// --- add, edit, remove ---------------------------------------------------------------------

void TTimeListSayfasi::Btn_TimeList_EkleClick()
{
    TFormTimeListSarkiEkle Form(this);
    Form.setWindowTitle(QStringLiteral("Ekle"));
    // The dialog offers the songs of the card.
    Form.Dosyalari_Doldur(Kart_Sarkilari(Model()));
    // A cancelled dialog or a blank file name adds nothing.
    if (Form.exec() != QDialog::Accepted || kStr::Trim(Form.Combo_Dosya->currentText()).isEmpty())
        return;
    TVeritabani::TTimeList& gun = Model().TimeLists.Days(FTimeListSelectedDay);
    TVeritabani::TTimeListRec* r = gun.Add();
    r->DB_Id = -1;
    // The number is the count after Add: with four entries, the new one gets Sira_No 5.
    r->Sira_No = int(gun.Count());
    r->Aciklama = kStr::Trim(Form.Edit_Aciklama->text());
    r->Dosya_Adi = Form.Combo_Dosya->currentText();
    r->Haftanin_Gunu = FTimeListSelectedDay;
    r->Baslama_Saati = okunan_saat(Form.Edit_Baslama_Saati);
    r->Sarki_Uzunlugu = Form.Sarki_Uzunlugu;
    r->Calma_Suresi = Form.Calma_Suresi;
    // The new row mirrors the record, with DB_Id attached to column 1 and Sira_No to column 2.
    QTreeWidgetItem* satir = FListView_TimeList->Add();
    satir->setText(0, r->Aciklama);
    satir->setText(kDosyaSutunu, r->Dosya_Adi);
    Set_SubItem_Object(satir, kDosyaSutunu, r->DB_Id);
    satir->setText(kSiraNoSutunu, saat(r->Baslama_Saati));
    Set_SubItem_Object(satir, kSiraNoSutunu, r->Sira_No);
    satir->setText(3, saat(r->Calma_Suresi));
    satir->setText(4, saat(r->Sarki_Uzunlugu));
    // The result is not needed here: a failed store is reported by the store itself.
    Btn_TimeList_KaydetClick();
}

void TTimeListSayfasi::Btn_TimeList_DuzeltClick()
{
    const int satir = FListView_TimeList->ItemIndex();
    if (satir < 0)
        return;
    // The selected row's record is found through the Sira_No attached to its start-time column;
    // without one the edit stops.
    TVeritabani::TTimeListRec* r =
        sirasi_olan(Model().TimeLists.Days(FTimeListSelectedDay),
                    SubItem_Object(FListView_TimeList->Items(satir), kSiraNoSutunu));
    if (!r)
        return;
    TFormTimeListSarkiEkle Form(this);
    Form.setWindowTitle(QStringLiteral("Düzelt"));
    Form.Dosyalari_Doldur(Kart_Sarkilari(Model()));
    Form.Calma_Suresi = r->Calma_Suresi;
    Form.Sarki_Uzunlugu = r->Sarki_Uzunlugu;
    Form.Combo_Dosya->SetValue(r->Dosya_Adi);
    Form.Edit_Aciklama->setText(r->Aciklama);
    // The stored start time is put into the field with its date hidden.
    Form.Edit_Baslama_Saati->setText(kZaman::ConvertToDateTime(
        r->Baslama_Saati, kZaman::stpHideDate, QStringLiteral("."), QStringLiteral("  ")));
    if (Form.exec() != QDialog::Accepted || kStr::Trim(Form.Combo_Dosya->currentText()).isEmpty())
        return;
    r->Aciklama = kStr::Trim(Form.Edit_Aciklama->text());
    r->Dosya_Adi = Form.Combo_Dosya->currentText();
    r->Baslama_Saati = okunan_saat(Form.Edit_Baslama_Saati);
    r->Sarki_Uzunlugu = Form.Sarki_Uzunlugu;
    r->Calma_Suresi = Form.Calma_Suresi;
    // Only the texts are rewritten; the DB_Id and Sira_No attached to the row stay as they were.
    QTreeWidgetItem* item = FListView_TimeList->Items(satir);
    item->setText(0, r->Aciklama);
    item->setText(kDosyaSutunu, r->Dosya_Adi);
    item->setText(kSiraNoSutunu, saat(r->Baslama_Saati));
    item->setText(3, saat(r->Calma_Suresi));
    item->setText(4, saat(r->Sarki_Uzunlugu));
    Btn_TimeList_KaydetClick();
}

void TTimeListSayfasi::Btn_TimeList_SilClick()
{
    const int adet = FListView_TimeList->Count();
    if (adet == 0)
        return;
    // A missing current row counts as row 0 for the later reselection.
    const int secili = qMax(FListView_TimeList->ItemIndex(), 0);
    TVeritabani::TTimeList& gun = Model().TimeLists.Days(FTimeListSelectedDay);
    // Records are deleted from the model while the rows stay untouched until the refill below, so
    // the row indexes stay valid throughout the loop; a selected row without a record is skipped.
    for (int i = 0; i < adet; ++i) {
        if (!FListView_TimeList->Items(i)->isSelected())
            continue;
        if (TVeritabani::TTimeListRec* r =
                sirasi_olan(gun, SubItem_Object(FListView_TimeList->Items(i), kSiraNoSutunu)))
            gun.Delete(gun.Find(r));
    }
    Model().TimeListToList(FTimeListSelectedDay, FListView_TimeList);
    const int kalan = FListView_TimeList->Count();
    if (kalan > 0)
        FListView_TimeList->Select(qMin(secili, kalan - 1), true, true);
    Btn_TimeList_KaydetClick();
}

// --- copy, cut, paste ----------------------------------------------------------------------

void TTimeListSayfasi::MenuItem_KopyalaClick()
{
    FMenuItem_Yapistir->setEnabled(true);
    TMainClass& m = Model();
    // The whole shown day is copied from the model, not just the selected rows.
    m.CopyTimeList.Assign(m.TimeLists.Days(FTimeListSelectedDay), true);
}

void TTimeListSayfasi::MenuItem_KesClick()
{
    MenuItem_KopyalaClick();
    // The day is emptied in memory only; it reaches the database at the next store.
    Model().TimeLists.Days(FTimeListSelectedDay).Clear();
    Model().TimeListToList(FTimeListSelectedDay, FListView_TimeList);
}

void TTimeListSayfasi::MenuItem_YapistirClick()
{
    TMainClass& m = Model();
    // Nothing has been copied yet: the day stays as it is.
    if (m.CopyTimeList.Count() == 0)
        return;
    // The shown day takes the copied list; like cut, this is not stored until the next store.
    m.TimeLists.Days(FTimeListSelectedDay).Assign(m.CopyTimeList, true);
    m.TimeListToList(FTimeListSelectedDay, FListView_TimeList);
}

void TTimeListSayfasi::MenuItem_TimeList_Anonslara_EkleClick()
{
    // Only the current row's file name goes to the announcements.
    const int satir = FListView_TimeList->ItemIndex();
    if (satir >= 0)
        FForm.ListView_Anonslara_Ekle(FListView_TimeList->Items(satir)->text(kDosyaSutunu));
}

// --- send ----------------------------------------------------------------------------------

void TTimeListSayfasi::Btn_Send_Time_ListClick()
{
    // The model's own week is what gets sent.
    TimeList_Gonder(Model().TimeLists);
}

void TTimeListSayfasi::Hafta_Degisti()
{
    FTimeListSelectedDay = 1;
    // The selection change starts the day switch; with Monday already the shown day it
    // takes nothing back, and it is done here at once.
    FListView_Gunler->Select(0, true, false);
    // Stopping the tick the selection may have started spares a second fill of Monday.
    FTimer_Program_Oku->stop();
    Model().TimeListToList(1, FListView_TimeList);
}

bool TTimeListSayfasi::TimeList_Gonder(const TVeritabani::TTimeLists& Hafta)
{
    // A week the database did not take is not sent either: the device would hold a
    // week the program no longer has at its next start.
    if (!Btn_TimeList_KaydetClick())
        return false;
    // The transfer message is shown before the device check.
    FForm.Aktarim_Baslat(QStringLiteral("Müzik listesi gönderiliyor..."));
    TMDeviceLib::TTimeList liste;
    TCihazIslemi islem(FForm, TCihazIslemiTuru::TimeList_Gonder);
    // The send stops here when the check fails.
    if (!islem.Denetle())
        return false;
    // The week is turned into the device's list form before playback is held.
    TimeList_Listesi(Hafta, liste);
    islem.Beklet();
    const auto& s = Model().Socket;
    // The port and device number are narrowed to quint32, and the list always goes under the name
    // "TimeList.LST"; on failure the device's response is handed to the operation's failure
    // handling.
    if (!FForm.DeviceLib().SendTimeList(s.Source, quint32(s.Port.Value),
                                        quint32(s.Device_Num.Value), QStringLiteral("TimeList.LST"),
                                        liste, FForm.SendFile_Olayi())) {
        islem.Basarisiz(FForm.DeviceLib().ResponseCmd());
        return false;
    }
    return true;
}
