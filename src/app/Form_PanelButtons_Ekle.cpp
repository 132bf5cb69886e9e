/*
 * A dialog where the operator picks a track and types a description for a new announcement. The
 * caller fills the track list with Dosyalari_Doldur, and each name carries its length in seconds
 * as item data. Picking an item stores that length in Sure as a time. OK closes the dialog only
 * when both the description and the picked name hold non-blank text.
 */
#include "app/Form_PanelButtons_Ekle.h"

#include "app/Dialog_Dugmeleri.h"
#include "controls/MyComboBox.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPanelButtonsEkle::TFormPanelButtonsEkle(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormPanelButtonsEkle"));
    setWindowTitle(QStringLiteral("Anons Ekle"));

    Combo_Dosya = new TMyComboBox(this);
    Combo_Dosya->setObjectName(QStringLiteral("Combo_Dosya"));
    Combo_Dosya->setEditable(false);
    Combo_Dosya->setMaxVisibleItems(20);
    Combo_Dosya->setMinimumWidth(260);
    Edit_Aciklama = new QLineEdit(this);
    Edit_Aciklama->setObjectName(QStringLiteral("Edit_Aciklama"));
    Edit_Aciklama->setMaxLength(Aciklama_En_Uzun);

    auto* alanlar = new QFormLayout;
    alanlar->addRow(QStringLiteral("Parça Adı"), Combo_Dosya);
    alanlar->addRow(QStringLiteral("Açıklama"), Edit_Aciklama);

    auto* ana = new QVBoxLayout(this);
    ana->addLayout(alanlar);
    ana->addLayout(Tamam_Iptal_Satiri(this, Btn_Tamam, Btn_Iptal));

    Combo_Dosya->OnSelect = [this](QObject*) { Combo_DosyaSelect(); };
    // Btn_Tamam is connected only after Tamam_Iptal_Satiri has been handed it, so this line must
    // stay below the layout call.
    connect(Btn_Tamam, &QPushButton::clicked, this, &TFormPanelButtonsEkle::Btn_TamamClick);

    // The key handler runs the same check as the button, so no path accepts the dialog with an
    // empty field.
    Dialog_Tuslari(this, [this] { Btn_TamamClick(); });
}

void TFormPanelButtonsEkle::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
}

void TFormPanelButtonsEkle::Dosyalari_Doldur(const QStringList& Dosyalar,
                                             const QList<int>& Saniyeler)
{
    Combo_Dosya->clear();
    for (qsizetype i = 0; i < Dosyalar.size(); ++i)
        Combo_Dosya->addItem(Dosyalar[i], Saniyeler.value(i));
    // The list starts with nothing picked, so currentText is empty and OK refuses until the
    // operator chooses a track.
    Combo_Dosya->setCurrentIndex(-1);
    Combo_Dosya->Loaded();
}

void TFormPanelButtonsEkle::Combo_DosyaSelect()
{
    // With no item picked (index -1), the length is taken as 0 seconds.
    const int saniye = Combo_Dosya->currentIndex() < 0 ? 0 : Combo_Dosya->currentData().toInt();
    Sure = kZaman::SecondToTime(saniye);
}

void TFormPanelButtonsEkle::Btn_TamamClick()
{
    if (kStr::Trim(Edit_Aciklama->text()).isEmpty() ||
        kStr::Trim(Combo_Dosya->currentText()).isEmpty()) {
        kMesaj::Mesaj(QStringLiteral("Bir açıklama girmeli ve şarkı seçmelisiniz!"),
                      kMesaj::MB_ICONWARNING);
        return;
    }
    accept();
}
