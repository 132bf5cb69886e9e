/*
 * Builds the dialog for one timed play group: two time inputs, the weekday list beside them, the
 * file list with check boxes, and a "Tümü" box. The constructor ends with ClearForm, so a new
 * dialog starts at 00:00:00 with a 23:59:59 window and every day ticked. The file list edits cells
 * in place through two callbacks. Before an editor opens, only the playing-time column gets a time
 * editor. After an edit, a playing time left without digits is filled with the song's length. OK
 * accepts with no checks.
 */
#include "app/dialogs/Form_TimeListPlay_Sarki_Ekle.h"

#include "app/Dialog_Dugmeleri.h"
#include "app/Gun_Listesi.h"
#include "controls/KvnListView.h"
#include "controls/OrderInput.h"
#include "utility/widgets/kEkran.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption sits above the input, which takes hours, minutes and seconds. The inner edit gets
// the field's name with "_Edit" appended.
TOrderInput* saat_alani(QWidget* Sahip, const QString& Baslik, const QString& Ad)
{
    auto* e = new TOrderInput(Sahip);
    e->setObjectName(Ad);
    e->Caption()->setText(Baslik);
    e->Caption()->setAlign(aTop);
    e->EditType()->setInputFormat(efTimeHrMinSec);
    e->Edit()->setObjectName(Ad + QStringLiteral("_Edit"));
    e->setMinimumWidth(110);
    return e;
}

// Text with no digit counts as emptied, whatever separators remain in it.
bool rakam_var(const QString& Metin)
{
    for (const QChar c : Metin)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

TFormTimeListPlaySarkiEkle::TFormTimeListPlaySarkiEkle(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormTimeListPlaySarkiEkle"));
    setWindowTitle(QStringLiteral("Parça Listesi"));
    resize(560, 520);

    Edit_Baslama_Saati =
        saat_alani(this, QStringLiteral("Başlama Saati"), QStringLiteral("Edit_Baslama_Saati"));
    Edit_Calma_Suresi =
        saat_alani(this, QStringLiteral("Yayın Süresi"), QStringLiteral("Edit_Calma_Suresi"));

    ListView_Gunler = new TKvnListView(this);
    ListView_Gunler->setObjectName(QStringLiteral("ListView_Gunler"));
    Gun_Listesi_Kur(ListView_Gunler);
    ListView_Gunler->setFixedHeight(170);

    ListView_FileList = new TKvnListView(this);
    ListView_FileList->setObjectName(QStringLiteral("ListView_FileList"));
    ListView_FileList->setHeaderLabels({QStringLiteral("      Parça Adı"),
                                        QStringLiteral("Parça Uzunluğu"),
                                        QStringLiteral("Çalma Süresi")});
    ListView_FileList->header()->resizeSection(0, 260);
    ListView_FileList->SetCheckboxes(true);
    ListView_FileList->SetEditing(true);
    // Both callbacks are needed for in-place editing: the first picks which editor a cell gets,
    // the second tidies the value after an edit.
    ListView_FileList->OnBeforeShowDataControl = [this](QObject*, TKvnListView::TSubItem& Sub,
                                                        bool&) {
        ListView_FileListBeforeShowDataControl(Sub);
    };
    ListView_FileList->OnDataChanged = [this](QObject*, const TKvnListView::TSubItem& Sub) {
        ListView_FileListDataChanged(Sub.ItemIndex, Sub.SubIndex);
    };

    Check_Tumu = new QCheckBox(QStringLiteral("Tümü"), this);
    Check_Tumu->setObjectName(QStringLiteral("Check_Tumu"));
    connect(Check_Tumu, &QCheckBox::clicked, this, &TFormTimeListPlaySarkiEkle::Check_TumuClick);

    auto* ust = new QHBoxLayout;
    auto* saatler = new QVBoxLayout;
    saatler->addWidget(Edit_Baslama_Saati);
    saatler->addWidget(Edit_Calma_Suresi);
    saatler->addStretch(1);
    ust->addLayout(saatler);
    ust->addWidget(ListView_Gunler, 1);

    auto* dugmeler = Tamam_Iptal_Satiri(this, Btn_Tamam, Btn_Iptal);
    // The group takes what the operator chose, as it stands.
    connect(Btn_Tamam, &QPushButton::clicked, this, &QDialog::accept);

    auto* ana = new QVBoxLayout(this);
    ana->addLayout(ust);
    ana->addWidget(ListView_FileList, 1);
    ana->addWidget(Check_Tumu);
    ana->addLayout(dugmeler);

    Dialog_Tuslari(this);
    // ClearForm runs after the weekday list is set up, because it ticks that list's rows; the file
    // list starts empty.
    ClearForm();
}

void TFormTimeListPlaySarkiEkle::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
    // Every show puts the focus on the start time.
    Edit_Baslama_Saati->SetFocus();
}

void TFormTimeListPlaySarkiEkle::ClearForm()
{
    Edit_Baslama_Saati->setText(QStringLiteral("00:00:00"));
    Edit_Calma_Suresi->setText(QStringLiteral("23:59:59"));
    for (int i = 0; i < ListView_Gunler->Count(); ++i)
        ListView_Gunler->SetChecked(i, true);
    ListView_FileList->Clear();
    Check_Tumu->setChecked(false);
}

void TFormTimeListPlaySarkiEkle::Check_TumuClick()
{
    const bool Tumu = Check_Tumu->isChecked();
    for (int i = 0; i < ListView_FileList->Count(); ++i)
        ListView_FileList->SetChecked(i, Tumu);
    // The viewport is repainted so the changed check marks show at once.
    ListView_FileList->viewport()->update();
}

void TFormTimeListPlaySarkiEkle::ListView_FileListBeforeShowDataControl(TKvnListView::TSubItem& Sub)
{
    // Only the playing time is edited; the other columns are passed over.
    if (Sub.SubIndex + 1 != Sutun_Calma_Suresi) {
        Sub.DataType = TKvnListView::TDataType::dtNone;
        return;
    }
    Sub.DataType = TKvnListView::TDataType::dtOrderEdit;
    Sub.InputFormat = efTimeHrMinSec;
    // The editor is at least 52 pixels wide, or the width of "00:00:00" plus 14 if that is wider:
    // text measuring 48 pixels gives 62. It is at least 21 pixels high.
    const int Genislik = qMax(52, fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 14);
    Sub.Rect.setSize(QSize(Genislik, qMax(21, Sub.Rect.height())));
}

void TFormTimeListPlaySarkiEkle::ListView_FileListDataChanged(int ItemIndex, int SubIndex)
{
    if (SubIndex + 1 != Sutun_Calma_Suresi)
        return;
    // The row may come back null; the null check guards that case.
    QTreeWidgetItem* Satir = ListView_FileList->Items(ItemIndex);
    // A playing time emptied by the operator means the whole song.
    if (Satir && !rakam_var(Satir->text(Sutun_Calma_Suresi)))
        Satir->setText(Sutun_Calma_Suresi, Satir->text(Sutun_Uzunluk));
}
