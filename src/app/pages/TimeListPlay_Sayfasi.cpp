/*
 * The time-list page shows groups of songs in its upper list, each with a start time, a length and
 * weekdays, and the selected group's songs in its lower list. A click or a navigation key on the
 * groups restarts a 1 ms single-shot timer. When it fires, the timer makes sure a group is
 * selected and refills the song list. Adding, editing and deleting go through the song dialog and
 * are stored at once by Btn_TimeListPlayGroups_KaydetClick, which saves and then reloads the
 * model's groups. Sending builds a week from the groups and hands it to the frame.
 */
#include "app/pages/TimeListPlay_Sayfasi.h"

#include "app/Liste_Dugmeleri.h"
#include "app/dialogs/Form_TimeListPlay_Sarki_Ekle.h"
#include "app/pages/Sayfa_Cercevesi.h"
#include "controls/KvnListView.h"
#include "controls/OrderInput.h"
#include "data/Haftalik_Liste.h"
#include "data/widgets/Main_Class.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Columns of the song list.
enum
{
    // Columns 0 and 1 are the name and the song's length, as in the header labels.
    Sutun_Baslama = 2,
    Sutun_Calma = 3
};

// Keys that move through the group list; releasing one shows the group reached.
bool gezinti_tusu(int Key)
{
    switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Calls Tus for each key released in the watched list.
class TTusBirakma : public QObject
{
public:
    // Parented to the list, the filter is destroyed with it.
    TTusBirakma(QWidget* Liste, std::function<void(int)> Tus) : QObject(Liste), FTus(std::move(Tus))
    {
        Liste->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyRelease) {
            auto* Key = static_cast<QKeyEvent*>(Event);
            // Auto-repeat releases are skipped, so a held key reports once, on its real release.
            if (!Key->isAutoRepeat())
                FTus(Key->key());
        }
        // False lets the list still handle the release itself.
        return false;
    }

private:
    std::function<void(int)> FTus;
};

// Until the returned guard ends: the frame's panels disabled and the hourglass shown, so no
// click reaches the lists while a group or its songs change.
auto mesgul(TSayfaCercevesi& Form)
{
    Form.SetForm(false);
    kEkran::Kum_Saati();
    // The guard is returned by value, so a caller must keep it in a named variable; an unnamed one
    // would restore the panels at once.
    return qScopeGuard([&Form] {
        Form.SetForm(true);
        kEkran::Normal_Imlec();
    });
}

TDateTime saat_oku(const TOrderInput* Alan)
{
    return kZaman::ConvertToTime(Alan->Text());
}

// The song of the dialog's row Satir, added at the end of Grup to play for Calma; not stored
// yet.
void sarki_ekle(TVeritabani::TTimeListPlayGroup& Grup, const QTreeWidgetItem* Satir,
                const TDateTime& Calma)
{
    TVeritabani::TTimeListPlayRec* Sarki = Grup.PlayList.Add();
    Sarki->Silindi = false;
    Sarki->DB_Id = -1;
    Sarki->Parent_Id = Grup.DB_Id;
    // The position after the Add: with three songs before, Count is 4 and the new song gets
    // Sira_No 3.
    Sarki->Sira_No = int(Grup.PlayList.Count() - 1);
    Sarki->Dosya_Adi = kStr::Trim(Satir->text(0));
    Sarki->Sarki_Uzunlugu =
        kZaman::ConvertToTime(Satir->text(TFormTimeListPlaySarkiEkle::Sutun_Uzunluk));
    Sarki->Calma_Suresi = Calma;
    // Both lengths start equal; Sarkilari_Doldur paints a row red when Calma_Suresi_Temp is zero
    // seconds or less.
    Sarki->Calma_Suresi_Temp = Calma;
}

TDateTime calma_suresi(const QTreeWidgetItem* Satir)
{
    return kZaman::ConvertToTime(Satir->text(TFormTimeListPlaySarkiEkle::Sutun_Calma_Suresi));
}

} // namespace

TTimeListPlaySayfasi::TTimeListPlaySayfasi(TSayfaCercevesi& Form, QWidget* AParent)
    : QWidget(AParent), FForm(Form)
{
    auto* dikey = new QVBoxLayout(this);
    auto* ust = new QHBoxLayout;
    dikey->addLayout(ust);

    // Each button's objectName and click handler; the Enable button turns the device's time list
    // on.
    FDugmeler = Liste_Dugmeleri(
        this, ust,
        {.Sil_Ipucu = QStringLiteral("   Sil   "),
         .Enable_Basligi = QStringLiteral("TimeList Enable"),
         .Ekle = {QStringLiteral("Btn_TimeListPlay_Ekle"),
                  [this] { Btn_TimeListPlay_EkleClick(); }},
         .Sil = {QStringLiteral("Btn_TimeListPlay_Sil"), [this] { Btn_TimeListPlay_SilClick(); }},
         .Duzelt = {QStringLiteral("Btn_TimeListPlay_Duzelt"),
                    [this] { Btn_TimeListPlay_DuzeltClick(); }},
         .Kaydet = {QStringLiteral("Btn_TimeListPlayGroups_Kaydet"),
                    [this] { Btn_TimeListPlayGroups_KaydetClick(); }},
         .Gonder = {QStringLiteral("Btn_Send_TimeListPlay"),
                    [this] { Btn_Send_TimeListPlayClick(); }},
         .Enable = {QStringLiteral("Btn_TimeListPlay_TimeList_Enable"),
                    [this] { FForm.TimeListEnable(true); }}});
    // Hidden with the switch: it has no place on this page.
    FCheck_TimeList_Enable = new QCheckBox(QStringLiteral("TimeList Enable"), this);
    FCheck_TimeList_Enable->hide();

    FListView_TimeListPlayGroups = new TKvnListView(this);
    FListView_TimeListPlayGroups->setObjectName(QStringLiteral("ListView_TimeListPlayGroups"));
    FListView_TimeListPlayGroups->setHeaderLabels({QString(), QStringLiteral("Başlama Saati"),
                                                   QStringLiteral("Süre"),
                                                   QStringLiteral("Haftanın Günleri")});
    FListView_TimeListPlayGroups->setColumnHidden(0, true);
    FListView_TimeListPlayGroups->header()->resizeSection(3, 260);
    FListView_TimeListPlayGroups->SetMultiSelect(true);
    FListView_TimeListPlayGroups->SetEditing(false);
    FListView_TimeListPlayGroups->OnMoveItem = [this](QObject*, int Source_Item, int Dest_Item) {
        ListView_TimeListPlayGroupsMoveItem(Source_Item, Dest_Item);
    };
    FListView_TimeListPlayGroups->OnMouseUp = [this](QObject*, Qt::MouseButton Button,
                                                     Qt::KeyboardModifiers, QPoint) {
        // Only a left-button release re-reads the group, and it does so through the timer, so the
        // selection has settled first. Restarting a running single-shot timer means quick events
        // give one refill.
        if (Button == Qt::LeftButton)
            FTimer_TimePlayList_Oku->start();
    };
    new TTusBirakma(FListView_TimeListPlayGroups, [this](int Key) {
        if (gezinti_tusu(Key))
            FTimer_TimePlayList_Oku->start();
    });
    FListView_TimeListPlayGroups->OnDblClick = [this](QObject*) {
        // A group is selected first, so a double-click with none selected still edits the focused
        // row.
        Grup_Sec();
        Btn_TimeListPlay_DuzeltClick();
    };
    dikey->addWidget(FListView_TimeListPlayGroups, 1);

    FListView_TimeListPlayList = new TKvnListView(this);
    FListView_TimeListPlayList->setObjectName(QStringLiteral("ListView_TimeListPlayList"));
    FListView_TimeListPlayList->setHeaderLabels(
        {QStringLiteral("Parça Adı"), QStringLiteral("Parça Uzunluğu"),
         QStringLiteral("Başlama Saati"), QStringLiteral("Çalma Süresi")});
    FListView_TimeListPlayList->header()->resizeSection(0, 320);
    FListView_TimeListPlayList->SetMultiSelect(true);
    FListView_TimeListPlayList->SetEditing(false);
    FListView_TimeListPlayList->SetDragItems(true);
    FListView_TimeListPlayList->OnMoveItem = [this](QObject*, int Source_Item, int Dest_Item) {
        ListView_TimeListPlayListMoveItem(Source_Item, Dest_Item);
    };
    // Delete and Ctrl+A are handled by ListView_TimeListPlayListKeyDown.
    FListView_TimeListPlayList->OnKeyDown = [this](QObject*, int& Key,
                                                   Qt::KeyboardModifiers Shift) {
        ListView_TimeListPlayListKeyDown(Key, Shift);
    };
    dikey->addWidget(FListView_TimeListPlayList, 2);

    FPopupMenu = new QMenu(FListView_TimeListPlayList);
    QAction* sil = FPopupMenu->addAction(QStringLiteral("Sil"));
    sil->setObjectName(QStringLiteral("MenuItem_TimeListPlay_Sil"));
    connect(sil, &QAction::triggered, this, &TTimeListPlaySayfasi::MenuItem_TimeListPlay_SilClick);
    FListView_TimeListPlayList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FListView_TimeListPlayList, &QWidget::customContextMenuRequested, FPopupMenu,
            [this](const QPoint& Pos) {
                FPopupMenu->popup(FListView_TimeListPlayList->viewport()->mapToGlobal(Pos));
            });

    FTimer_TimePlayList_Oku = new QTimer(this);
    FTimer_TimePlayList_Oku->setObjectName(QStringLiteral("Timer_TimePlayList_Oku"));
    // Single-shot with 1 ms, so the refill runs once the current event is over.
    FTimer_TimePlayList_Oku->setInterval(1);
    FTimer_TimePlayList_Oku->setSingleShot(true);
    connect(FTimer_TimePlayList_Oku, &QTimer::timeout, this,
            &TTimeListPlaySayfasi::Timer_TimePlayList_OkuTimer);
}

TMainClass& TTimeListPlaySayfasi::Model() const
{
    return FForm.Model();
}

void TTimeListPlaySayfasi::Doldur()
{
    Model().TimeListPlayGroupsToList(FListView_TimeListPlayGroups, TDateTime());
    // The song list follows through the timer, which also selects a group if none is.
    FTimer_TimePlayList_Oku->start();
}

// --- selection -----------------------------------------------------------------------------

void TTimeListPlaySayfasi::Grup_Sec()
{
    TKvnListView* Liste = FListView_TimeListPlayGroups;
    // Nothing is done when a row is already selected or the list is empty. Otherwise the focused
    // row is selected, or row 0 without one. For example, with focus on row 2 and nothing
    // selected, row 2 is chosen. qMax turns a -1 index into 0.
    if (Liste->ItemIndex() >= 0 || Liste->Count() == 0)
        return;
    const int Odak = Liste->currentItem() ? Liste->indexOfTopLevelItem(Liste->currentItem()) : 0;
    Liste->Select(qMax(Odak, 0), true, true);
}

TVeritabani::TTimeListPlayGroup* TTimeListPlaySayfasi::Secili_Grup() const
{
    const int Satir = FListView_TimeListPlayGroups->ItemIndex();
    const TVeritabani::TTimeListPlayGroups& Gruplar = Model().TimeListPlay;
    // The group row is taken as the model index, so the list's rows must be in model order. A -1
    // row or one past the end gives null.
    return Satir >= 0 && Satir < Gruplar.Count() ? Gruplar[Satir] : nullptr;
}

void TTimeListPlaySayfasi::Timer_TimePlayList_OkuTimer()
{
    // Stopped in case the timer is still running.
    FTimer_TimePlayList_Oku->stop();
    Grup_Sec();
    Sarkilari_Doldur();
}

void TTimeListPlaySayfasi::Sarkilari_Doldur()
{
    TKvnListView* Liste = FListView_TimeListPlayList;
    const int Satir = FListView_TimeListPlayGroups->ItemIndex();
    // The list is refilled even with no group row selected; it then gets a null item.
    Model().TimeListPlayGroupToList(Liste, Satir >= 0 ? FListView_TimeListPlayGroups->Items(Satir)
                                                      : nullptr);
    const TVeritabani::TTimeListPlayGroup* Grup = Secili_Grup();
    if (!Grup)
        return;
    // Both counts bound the loop, since the list and the model's songs are walked by the same
    // index.
    for (int i = 0; i < Liste->Count() && i < Grup->PlayList.Count(); ++i) {
        // A song that no longer fits into the window is left out of the week: it shows red.
        if (kZaman::TimeToSecond(Grup->PlayList[i]->Calma_Suresi_Temp) > 0)
            continue;
        for (int c = 0; c < Liste->columnCount(); ++c) {
            Liste->SetCellColor(i, c, Qt::red);
            QFont Yazi = Liste->Items(i)->font(c);
            // Bold and italic are cleared, so a red row reads like the others.
            Yazi.setBold(false);
            Yazi.setItalic(false);
            Liste->Items(i)->setFont(c, Yazi);
        }
    }
}

// --- store ---------------------------------------------------------------------------------

void TTimeListPlaySayfasi::Btn_TimeListPlayGroups_KaydetClick()
{
    TMainClass& m = Model();
    try {
        m.DB.Save_TimeListPlayGroups(m.TimeListPlay);
        // The groups are loaded back after the save, so the model holds what the database holds.
        // Any group pointer taken before this call refers to the old data.
        m.DB.Load_TimeListPlayGroups(m.TimeListPlay);
    } catch (const std::exception& e) {
        FForm.Hata(QStringLiteral("Zaman grupları kaydedilemedi: ") +
                   QString::fromLocal8Bit(e.what()));
        // On failure the error is shown and Kaydet keeps its state, so a pending reordering can
        // still be stored.
        return;
    }
    // Hidden only after a successful store: nothing is pending any more.
    FDugmeler.Kaydet->hide();
}

// --- add, edit, delete ---------------------------------------------------------------------

void TTimeListPlaySayfasi::Btn_TimeListPlay_EkleClick()
{
    // Owned by the window, not the page: the page is disabled while the dialog is up.
    TFormTimeListPlaySarkiEkle Form(window());
    Form.ClearForm();
    // With no group given, the dialog lists the card's files with none taken from a group.
    Model().FileListToList(Form.ListView_FileList, nullptr, false, true);
    // On cancel neither the model nor the database changes.
    if (Form.exec() != QDialog::Accepted)
        return;

    // The guard lasts to the end of the method, over the store and the refill.
    const auto geri = mesgul(FForm);
    TMainClass& m = Model();
    TVeritabani::TTimeListPlayGroup* Grup = m.TimeListPlay.Add();
    Grup->Silindi = false;
    Grup->DB_Id = -1;
    // The new group's position is its index: with two groups before, Sira_No is 2.
    Grup->Sira_No = int(m.TimeListPlay.Count() - 1);
    Grup->Baslama_Saati = saat_oku(Form.Edit_Baslama_Saati);
    Grup->Calma_Suresi = saat_oku(Form.Edit_Calma_Suresi);
    TKvnListView* Dosyalar = Form.ListView_FileList;
    // Only the checked files of the dialog become songs.
    for (int i = 0; i < Dosyalar->Count(); ++i)
        if (Dosyalar->Checked(i))
            sarki_ekle(*Grup, Dosyalar->Items(i), calma_suresi(Dosyalar->Items(i)));
    Grubu_Kaydet_Goster(*Grup, Form.ListView_Gunler);
}

void TTimeListPlaySayfasi::Btn_TimeListPlay_DuzeltClick()
{
    TVeritabani::TTimeListPlayGroup* Grup = Secili_Grup();
    if (!Grup)
        return;
    // Owned by the window, not the page: the page is disabled while the dialog is up.
    TFormTimeListPlaySarkiEkle Form(window());
    // The guard is taken before the dialog, so the page stays disabled while it is up.
    const auto geri = mesgul(FForm);
    Form.ClearForm();
    Form.Edit_Baslama_Saati->setText(
        kZaman::ConvertToTime(Grup->Baslama_Saati, false, false).left(8));
    Form.Edit_Calma_Suresi->setText(
        kZaman::ConvertToTime(Grup->Calma_Suresi, false, false).left(8));
    const QList<bool> Secili_Gunler = Grup->WeekDaysToList();
    // Both counts bound the loop, so a day list of another length is not overrun.
    for (int i = 0; i < Form.ListView_Gunler->Count() && i < Secili_Gunler.size(); ++i)
        Form.ListView_Gunler->SetChecked(i, Secili_Gunler.at(i));
    Model().FileListToList(Form.ListView_FileList, &Grup->PlayList, false, true);
    if (Form.exec() != QDialog::Accepted)
        return;

    Grup->Silindi = false;
    Grup->Baslama_Saati = saat_oku(Form.Edit_Baslama_Saati);
    Grup->Calma_Suresi = saat_oku(Form.Edit_Calma_Suresi);
    // Songs are matched by trimmed file name; with duplicate names the first one wins.
    auto Grup_Sarkisi = [Grup](const QString& Ad) -> TVeritabani::TTimeListPlayRec* {
        for (qint64 s = 0; s < Grup->PlayList.Count(); ++s)
            if (kStr::Trim(Grup->PlayList[s]->Dosya_Adi) == Ad)
                return Grup->PlayList[s];
        return nullptr;
    };
    TKvnListView* Dosyalar = Form.ListView_FileList;
    for (int i = 0; i < Dosyalar->Count(); ++i) {
        const QTreeWidgetItem* Satir = Dosyalar->Items(i);
        const QString Ad = kStr::Trim(Satir->text(0));
        TVeritabani::TTimeListPlayRec* Sarki = Grup_Sarkisi(Ad);
        const TDateTime Calma = calma_suresi(Satir);
        // A checked song already in the group gets the new length. A checked new one is appended,
        // and an unchecked one in the group is marked deleted. An unchecked one not in the group
        // is left alone.
        if (Dosyalar->Checked(i) && Sarki) {
            Sarki->Calma_Suresi = Calma;
            Sarki->Calma_Suresi_Temp = Calma;
        } else if (Dosyalar->Checked(i)) {
            sarki_ekle(*Grup, Satir, Calma);
        } else if (Sarki) {
            Sarki->Silindi = true;
        }
    }
    Grubu_Kaydet_Goster(*Grup, Form.ListView_Gunler);
}

void TTimeListPlaySayfasi::Grubu_Kaydet_Goster(TVeritabani::TTimeListPlayGroup& Grup,
                                               const TKvnListView* Gunler)
{
    QList<bool> Isaretli;
    for (int i = 0; i < Gunler->Count(); ++i)
        Isaretli << Gunler->Checked(i);
    Grup.FromWeekDays(Isaretli);
    // Read before the store: storing loads the groups again, and Grup with them.
    const TDateTime Baslama = Grup.Baslama_Saati;
    Btn_TimeListPlayGroups_KaydetClick();
    // The list is rebuilt, given the stored group's start time.
    Model().TimeListPlayGroupsToList(FListView_TimeListPlayGroups, Baslama);
    Sarkilari_Doldur();
}

void TTimeListPlaySayfasi::Btn_TimeListPlay_SilClick()
{
    TVeritabani::TTimeListPlayGroup* Grup = Secili_Grup();
    if (!Grup)
        return;
    // The old row is kept so the selection stays near it: deleting row 4 of five leaves four rows,
    // and row 3 is selected.
    const int Eski = FListView_TimeListPlayGroups->ItemIndex();
    Grup->Silindi = true;
    Btn_TimeListPlayGroups_KaydetClick();
    Model().TimeListPlayGroupsToList(FListView_TimeListPlayGroups, TDateTime());
    const int Adet = FListView_TimeListPlayGroups->Count();
    if (Adet > 0) {
        // Cleared first, so the multi-select list ends with one row selected.
        FListView_TimeListPlayGroups->Deselect();
        FListView_TimeListPlayGroups->Select(qMin(Eski, Adet - 1), true, true);
    }
    Sarkilari_Doldur();
}

void TTimeListPlaySayfasi::MenuItem_TimeListPlay_SilClick()
{
    TVeritabani::TTimeListPlayGroup* Grup = Secili_Grup();
    if (!Grup)
        return;
    const auto geri = mesgul(FForm);
    TKvnListView* Liste = FListView_TimeListPlayList;
    // Selected rows mark the song of the same index as deleted.
    for (int i = 0; i < Liste->Count() && i < Grup->PlayList.Count(); ++i)
        if (Liste->Items(i)->isSelected())
            Grup->PlayList[i]->Silindi = true;
    // Read before the store and refill, which rebuild the rows.
    const int Secili = Liste->ItemIndex();
    Btn_TimeListPlayGroups_KaydetClick();
    Sarkilari_Doldur();
    const int Adet = Liste->Count();
    // The same row is selected again, or the last one when the list got shorter.
    if (Adet > 0 && Secili >= 0)
        Liste->Select(qMin(Secili, Adet - 1), true, true);
}

// --- reorder -------------------------------------------------------------------------------

void TTimeListPlaySayfasi::ListView_TimeListPlayListMoveItem(int Source_Item, int Dest_Item)
{
    TVeritabani::TTimeListPlayGroup* Grup = Secili_Grup();
    // Both rows must be songs of the selected group.
    if (!Grup || Source_Item < 0 || Source_Item >= Grup->PlayList.Count() || Dest_Item < 0 ||
        Dest_Item >= Grup->PlayList.Count())
        return;
    // Shown before the store, so it stays visible if the store fails.
    FDugmeler.Kaydet->show();
    Grup->PlayList.Move(Source_Item, Dest_Item);
    // Only the start and playing-time columns are rewritten, row by row, from the sorted songs.
    Grup->SortPlayList();
    TKvnListView* Liste = FListView_TimeListPlayList;
    for (int i = 0; i < Liste->Count() && i < Grup->PlayList.Count(); ++i) {
        const TVeritabani::TTimeListPlayRec& s = *Grup->PlayList[i];
        Liste->Items(i)->setText(Sutun_Baslama, kZaman::Normal_Saat_Kalibi(s.Baslama_Saati, false));
        Liste->Items(i)->setText(Sutun_Calma,
                                 kZaman::Normal_Saat_Kalibi(s.Calma_Suresi_Temp, false));
    }
    Btn_TimeListPlayGroups_KaydetClick();
}

void TTimeListPlaySayfasi::ListView_TimeListPlayGroupsMoveItem(int Source_Item, int Dest_Item)
{
    TVeritabani::TTimeListPlayGroups& Gruplar = Model().TimeListPlay;
    if (Source_Item < 0 || Source_Item >= Gruplar.Count() || Dest_Item < 0 ||
        Dest_Item >= Gruplar.Count())
        return;
    // Group moves are not stored here: Sira_No follows the new order and Kaydet is shown until the
    // next store.
    Gruplar.Move(Source_Item, Dest_Item);
    Gruplar.SortGroups();
    for (qint64 i = 0; i < Gruplar.Count(); ++i) {
        Gruplar[i]->Sira_No = int(i);
        if (QTreeWidgetItem* Satir = FListView_TimeListPlayGroups->Items(int(i)))
            Satir->setText(1, kZaman::Normal_Saat_Kalibi(Gruplar[i]->Baslama_Saati, false));
    }
    FDugmeler.Kaydet->show();
}

void TTimeListPlaySayfasi::ListView_TimeListPlayListKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Delete) {
        // Zero consumes the key, so the list does not handle it as well.
        Key = 0;
        MenuItem_TimeListPlay_SilClick();
    } else if (Key == Qt::Key_A && Shift.testFlag(Qt::ControlModifier)) {
        Key = 0;
        FListView_TimeListPlayList->selectAll();
    }
}

// --- send ----------------------------------------------------------------------------------

void TTimeListPlaySayfasi::Btn_Send_TimeListPlayClick()
{
    TMainClass& m = Model();
    // With no groups nothing is sent at all.
    if (m.TimeListPlay.IsEmpty())
        return;
    TVeritabani::TTimeLists W;
    kHaftalikListe::Gruplardan_Olustur(m.TimeListPlay, W);
    // A week without any entry is sent as well: it is how the groups silence the device.
    kHaftalikListe::Haftayi_Degistir(m.TimeLists, W);
    // The frame stores and sends the week and reports a failure itself, so the result is not
    // checked here.
    FForm.Yeni_Haftayi_Gonder(W);
}
