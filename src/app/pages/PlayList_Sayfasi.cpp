/*
 * Builds the play-list page: a button row, a navigator that sends first, prior, next and last
 * commands to the device, and a multi-select list view of the entries. Model().PlayLists holds the
 * entries, and PlayListToList and PlayListFromList copy between the model and the rows. Each row
 * keeps its entry's Sira_No in column kSiraNoSutunu, which is how edits and removals find the
 * model entry. Add, edit and remove change the model and then call Btn_PlayList_KaydetClick, which
 * stores, reloads from the database and refills the rows. A drag only moves the model entry and
 * shows Kaydet until the next store.
 */
#include "app/pages/PlayList_Sayfasi.h"

#include "app/dialogs/Form_PlayList_Sarki_Ekle.h"
#include "app/Kayit.h"
#include "app/Liste_Dugmeleri.h"
#include "app/Sarki_Kutusu.h"
#include "app/pages/Sayfa_Cercevesi.h"
#include "app/TimeList_Dosyasi.h"
#include "controls/KvnListView.h"
#include "controls/KvnNavigator.h"
#include "controls/MyComboBox.h"
#include "controls/Number_Edit.h"
#include "data/widgets/Liste_Nesnesi.h"
#include "data/widgets/Main_Class.h"
#include "device/Wave_PlayList.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The column of a play-list row that keeps the entry's row number.
constexpr int kSiraNoSutunu = 2;

// A linear search for the entry with this Sira_No, returning the first match or nullptr; edit and
// remove use it to map a row to its entry.
TVeritabani::TPlayList* sirasi_olan(TVeritabani::TPlayLists& Liste, qint64 Sira_No)
{
    for (qint64 i = 0; i < Liste.Count(); ++i)
        if (Liste[i]->Sira_No == Sira_No)
            return Liste[i];
    return nullptr;
}

} // namespace

TPlayListSayfasi::TPlayListSayfasi(TSayfaCercevesi& Form, QWidget* AParent)
    : QWidget(AParent), FForm(Form)
{
    auto* dikey = new QVBoxLayout(this);
    auto* ust = new QHBoxLayout;
    dikey->addLayout(ust);

    // Each button gets its object name and handler; Enable switches the play list on through the
    // frame.
    FDugmeler = Liste_Dugmeleri(
        this, ust,
        {.Sil_Ipucu = QStringLiteral("   Çıkart   "),
         .Enable_Basligi = QStringLiteral("PlayList Enable"),
         .Ekle = {QStringLiteral("Btn_PlayList_Ekle"), [this] { Btn_PlayList_EkleClick(); }},
         .Sil = {QStringLiteral("Btn_PlayList_Sil"), [this] { Btn_PlayList_SilClick(); }},
         .Duzelt = {QStringLiteral("Btn_PlayList_Duzelt"), [this] { Btn_PlayList_DuzeltClick(); }},
         .Kaydet = {QStringLiteral("Btn_PlayList_Kaydet"), [this] { Btn_PlayList_KaydetClick(); }},
         .Gonder = {QStringLiteral("Btn_Send_Play_List"), [this] { Btn_Send_Play_ListClick(); }},
         .Enable = {QStringLiteral("Btn_PlayListEnable"), [this] { FForm.PlayListEnable(true); }}});
    // Hidden with the switch: they have no place on this page yet.
    FCheck_PlayListEnable = new QCheckBox(QStringLiteral("PlayList Enable"), this);
    FCheck_PlayListEnable->hide();
    FCheck_RandomAccess = new QCheckBox(QStringLiteral("Random Access"), this);
    FCheck_RandomAccess->hide();

    FKvnNavigator1 = new TKvnNavigator(this);
    FKvnNavigator1->setObjectName(QStringLiteral("KvnNavigator1"));
    using N = TKvnNavigator;
    FKvnNavigator1->SetVisibleButtons({N::nbFirst, N::nbPrior, N::nbNext, N::nbLast});
    FKvnNavigator1->SetHint(N::nbFirst, QStringLiteral("İlk Parça"));
    FKvnNavigator1->SetHint(N::nbPrior, QStringLiteral("Önceki Parça"));
    FKvnNavigator1->SetHint(N::nbNext, QStringLiteral("Sonraki Parça"));
    FKvnNavigator1->SetHint(N::nbLast, QStringLiteral("Son Parça"));
    // The navigator steps through the device's own play list; nothing is checked or shown.
    auto gezinti = [this](bool (TMDeviceLib::*Komut)(const QString&, quint32, quint32)) {
        return [this, Komut](QObject*, bool&) {
            TCihazIslemi islem(FForm, TCihazIslemiTuru::Gezinti);
            const auto& s = Model().Socket;
            (FForm.DeviceLib().*Komut)(s.Source, quint32(s.Port.Value),
                                       quint32(s.Device_Num.Value));
        };
    };
    FKvnNavigator1->OnRemoteFirst = gezinti(&TMDeviceLib::FirstPlay);
    FKvnNavigator1->OnRemotePrior = gezinti(&TMDeviceLib::PriorPlay);
    FKvnNavigator1->OnRemoteNext = gezinti(&TMDeviceLib::NextPlay);
    FKvnNavigator1->OnRemoteLast = gezinti(&TMDeviceLib::LastPlay);
    ust->addWidget(FKvnNavigator1);

    FListView_PlayList = new TKvnListView(this);
    FListView_PlayList->setObjectName(QStringLiteral("ListView_PlayList"));
    FListView_PlayList->setHeaderLabels({QStringLiteral("Parça Adı"),
                                         QStringLiteral("Parça Uzunluğu"),
                                         QStringLiteral("Tekrarlama Sayısı")});
    // The first column, the song name, is 360 wide.
    FListView_PlayList->header()->resizeSection(0, 360);
    // Multi-select lets Sil remove several rows at once, and dragging reorders the rows through
    // OnMoveItem.
    FListView_PlayList->SetMultiSelect(true);
    FListView_PlayList->SetEditing(false);
    FListView_PlayList->SetDragItems(true);
    // Moves the model entry to match the dragged row.
    FListView_PlayList->OnMoveItem = [this](QObject*, int Source_Item, int Dest_Item) {
        ListView_PlayListMoveItem(Source_Item, Dest_Item);
    };
    FListView_PlayList->OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
        ListView_PlayListKeyDown(Key, Shift);
    };
    // A double click edits the current row, as Enter does.
    FListView_PlayList->OnDblClick = [this](QObject*) { Btn_PlayList_DuzeltClick(); };
    dikey->addWidget(FListView_PlayList, 1);

    // The frame builds the song menu with its two items; the last lambda hands it the selected
    // row's file.
    FPopupMenu = FForm.Sarki_Menusu(
        FListView_PlayList, QStringLiteral("MenuItem_PlayList_Anonslara_Ekle"),
        QStringLiteral("MenuItem_PlayList_Yurut"), [this] { MenuItem_PlayList_YurutClick(); },
        [this] { return Secili_Dosya(FListView_PlayList); });
}

TMainClass& TPlayListSayfasi::Model() const
{
    return FForm.Model();
}

void TPlayListSayfasi::Doldur()
{
    // The rows are rebuilt from Model().PlayLists.
    Model().PlayListToList(FListView_PlayList);
}

qint64 TPlayListSayfasi::Kayit_Sirasi(int ItemIndex) const
{
    // Reads the entry's Sira_No kept in column 2 of the row, which ties a row to its entry
    // whatever the row's place.
    return SubItem_Object(FListView_PlayList->Items(ItemIndex), kSiraNoSutunu);
}

// --- store ---------------------------------------------------------------------------------

void TPlayListSayfasi::Btn_PlayList_KaydetClick()
{
    // An hourglass cursor is shown while storing, and the scope guard puts the normal cursor back
    // on every return.
    kEkran::Kum_Saati();
    const auto imlec = qScopeGuard([] { kEkran::Normal_Imlec(); });
    const int secili = FListView_PlayList->ItemIndex();
    TMainClass& m = Model();
    // The rows go into the model first, so a drag's new order is what gets stored.
    m.PlayListFromList(FListView_PlayList);
    if (!Kaydet([&m] { m.DB.Save_PlayList(m.PlayLists); })) {
        // The rows keep what the operator did, and "Kaydet" says it is not stored yet.
        FDugmeler.Kaydet->show();
        return;
    }
    // After a store the model and rows are reloaded from the database, and the same row index is
    // selected again, clamped to the last row. For example, row 7 of a list now 5 rows long
    // selects row 4.
    m.DB.Load_PlayList(m.PlayLists);
    m.PlayListToList(FListView_PlayList);
    const int adet = FListView_PlayList->Count();
    if (adet > 0 && secili >= 0)
        FListView_PlayList->Select(qMin(secili, adet - 1), true, true);
    // Hidden only after a successful store.
    FDugmeler.Kaydet->hide();
}

// --- add, edit, remove, reorder ------------------------------------------------------------

void TPlayListSayfasi::Btn_PlayList_EkleClick()
{
    TFormPlayListSarkiEkle Form(this);
    Form.setWindowTitle(QStringLiteral("Ekle"));
    Form.Dosyalari_Doldur(Kart_Sarkilari(Model()));
    // On cancel nothing changes.
    if (Form.exec() != QDialog::Accepted)
        return;
    TMainClass& m = Model();
    const QString dosya = Form.Combo_Dosya->currentText();
    // Tumunu_Ekle appends every song file with a loop count of 1 and ignores the chosen file.
    // Otherwise a single non-blank name is appended with the dialog's length and loop count.
    if (Form.Check_Tumunu_Ekle->isChecked()) {
        for (qint64 i = 0; i < m.FileLists.Count(); ++i) {
            const TVeritabani::TFileList& f = *m.FileLists[i];
            TVeritabani::TPlayList* p = m.PlayLists.Add();
            p->DB_Id = -1;
            // Sira_No is the count after Add, the new entry's 1-based place: a list of 3 gives 4.
            p->Sira_No = int(m.PlayLists.Count());
            p->Dosya_Adi = f.Dosya_Adi;
            p->Sarki_Uzunlugu = f.Sarki_Uzunlugu;
            p->Loop_Count = 1;
        }
    } else if (!dosya.trimmed().isEmpty()) {
        TVeritabani::TPlayList* p = m.PlayLists.Add();
        p->DB_Id = -1;
        p->Sira_No = int(m.PlayLists.Count());
        p->Dosya_Adi = dosya;
        // The length text is parsed with '.' as the separator.
        p->Sarki_Uzunlugu = kZaman::ConvertToDateTime(Form.Edit_Sure->text(), QStringLiteral("."));
        p->Loop_Count = Form.Loop_Count();
    }
    // The rows follow the model, which holds the shown order (a drag moves both). The
    // refill drops the selection the store keeps, so the selected row is chosen again.
    const int secili = FListView_PlayList->ItemIndex();
    m.PlayListToList(FListView_PlayList);
    if (secili >= 0)
        FListView_PlayList->Select(secili, true, true);
    // The store then reloads and refills the rows once more.
    Btn_PlayList_KaydetClick();
}

void TPlayListSayfasi::Btn_PlayList_DuzeltClick()
{
    const int satir = FListView_PlayList->ItemIndex();
    // Needs a current row, and that row's Sira_No must match an entry.
    if (satir < 0)
        return;
    TVeritabani::TPlayList* p = sirasi_olan(Model().PlayLists, Kayit_Sirasi(satir));
    if (!p)
        return;
    TFormPlayListSarkiEkle Form(this);
    Form.setWindowTitle(QStringLiteral("Düzelt"));
    Form.Dosyalari_Doldur(Kart_Sarkilari(Model()));
    Form.Combo_Dosya->SetValue(p->Dosya_Adi);
    Form.Edit_Loop_Count->setText(QString::number(p->Loop_Count));
    Form.Edit_Sure->setText(kZaman::Normal_Saat_Kalibi(p->Sarki_Uzunlugu, false));
    // Cancel or a blank file name leaves the entry as it was.
    if (Form.exec() != QDialog::Accepted || Form.Combo_Dosya->currentText().trimmed().isEmpty())
        return;
    p->Dosya_Adi = Form.Combo_Dosya->currentText();
    p->Sarki_Uzunlugu = kZaman::ConvertToDateTime(Form.Edit_Sure->text(), QStringLiteral("."));
    p->Loop_Count = Form.Loop_Count();
    // The row is updated by hand: sub-item 0 is the length column and sub-item 1 the repeat
    // column. The store below reloads the rows anyway.
    FListView_PlayList->Items(satir)->setText(0, p->Dosya_Adi);
    FListView_PlayList->Set_SubItems(satir, 0,
                                     kZaman::Normal_Saat_Kalibi(p->Sarki_Uzunlugu, false));
    FListView_PlayList->Set_SubItems(satir, 1, QString::number(p->Loop_Count));
    Btn_PlayList_KaydetClick();
}

void TPlayListSayfasi::Btn_PlayList_SilClick()
{
    const int adet = FListView_PlayList->Count();
    // An empty list does nothing; with no current row, the row to select afterwards starts at 0.
    if (adet == 0)
        return;
    const int secili = qMax(FListView_PlayList->ItemIndex(), 0);
    TMainClass& m = Model();
    // Entries are found by Sira_No, not by row, because each delete shifts the model's indexes
    // while the rows stay as they are until the refill.
    for (int i = 0; i < adet; ++i) {
        if (!FListView_PlayList->Items(i)->isSelected())
            continue;
        if (TVeritabani::TPlayList* p = sirasi_olan(m.PlayLists, Kayit_Sirasi(i)))
            m.PlayLists.Delete(m.PlayLists.Find(p));
    }
    // For example, 5 rows with row 4 current and rows 3 and 4 removed leave 3 rows, so row 2 is
    // selected.
    m.PlayListToList(FListView_PlayList);
    const int kalan = FListView_PlayList->Count();
    if (kalan > 0)
        FListView_PlayList->Select(qMin(secili, kalan - 1), true, true);
    Btn_PlayList_KaydetClick();
}

void TPlayListSayfasi::ListView_PlayListMoveItem(int Source_Item, int Dest_Item)
{
    TVeritabani::TPlayLists& liste = Model().PlayLists;
    // Both indexes must lie inside the model, whose order the rows share.
    if (Source_Item < 0 || Source_Item >= liste.Count() || Dest_Item < 0 ||
        Dest_Item >= liste.Count())
        return;
    // A move is not stored; Kaydet stays visible until the next store.
    FDugmeler.Kaydet->show();
    liste.Move(Source_Item, Dest_Item);
}

void TPlayListSayfasi::ListView_PlayListKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Delete removes the selected rows and leaves Key unchanged. Enter edits the current row and
    // Ctrl+A selects all rows; both set Key to 0.
    if (Key == Qt::Key_Delete) {
        Btn_PlayList_SilClick();
    } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        Btn_PlayList_DuzeltClick();
    } else if (Key == Qt::Key_A && Shift.testFlag(Qt::ControlModifier)) {
        Key = 0;
        FListView_PlayList->selectAll();
    }
}

// --- play and send -------------------------------------------------------------------------

void TPlayListSayfasi::MenuItem_PlayList_YurutClick()
{
    const int satir = FListView_PlayList->ItemIndex();
    // Plays the current row's file name through the frame; with no current row nothing happens.
    if (satir >= 0)
        FForm.Dosya_Yurut(FListView_PlayList->Items(satir)->text(0));
}

void TPlayListSayfasi::Btn_Send_Play_ListClick()
{
    // Stores first, so the list that is sent comes from the rows just stored.
    Btn_PlayList_KaydetClick();
    FForm.Aktarim_Baslat(QStringLiteral("Müzik listesi gönderiliyor..."));
    TMDeviceLib::TPlayList liste;
    TCihazIslemi islem(FForm, TCihazIslemiTuru::PlayList_Gonder);
    // When the device operation's check fails nothing is sent.
    if (!islem.Denetle())
        return;
    const TVeritabani::TPlayLists& model = Model().PlayLists;
    // Each entry carries only the file-name part, with no weekday, start time or playing time, and
    // an index of -1.
    for (qint64 i = 0; i < model.Count(); ++i) {
        TWavePlayListInfo* w = liste.Add();
        w->FileName = Dosya_Adi_Kismi(model[i]->Dosya_Adi);
        w->WeekDay = 0;
        w->Start_Time = TDateTime();
        w->Playing_Time = 0;
        // Only the loop count's low 16 bits are kept, so 70000 becomes 4464.
        w->LoopCount = quint16(model[i]->Loop_Count & 0xFFFF);
        w->NextDay_TimeListIndex = -1;
    }
    // Beklet is called once the list is built, just before the send.
    islem.Beklet();
    const auto& s = Model().Socket;
    // On failure the device's response command goes to the operation's failure report.
    if (!FForm.DeviceLib().SendPlayList(s.Source, quint32(s.Port.Value),
                                        quint32(s.Device_Num.Value), QStringLiteral("PlayList.LST"),
                                        liste, FForm.SendFile_Olayi()))
        islem.Basarisiz(FForm.DeviceLib().ResponseCmd());
}
