/*
 * A dialog that describes an announcement with a song box and a description edit limited to
 * Aciklama_En_Uzun characters. Choosing a song stores the song's length in Sure through
 * Combo_DosyaSelect. Both the OK button and the dialog's key handler go through Btn_TamamClick,
 * which accepts only when both fields are non-blank.
 */
#include "app/dialogs/Form_PanelButtons_Ekle.h"

#include "app/Dialog_Dugmeleri.h"
#include "app/Sarki_Kutusu.h"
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

    Combo_Dosya = Sarki_Kutusu(this, 260);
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
    connect(Btn_Tamam, &QPushButton::clicked, this, &TFormPanelButtonsEkle::Btn_TamamClick);

    Dialog_Tuslari(this, [this] { Btn_TamamClick(); });
}

void TFormPanelButtonsEkle::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
}

void TFormPanelButtonsEkle::Dosyalari_Doldur(const TSarkilar& Dosyalar)
{
    Sarkilari_Doldur(Combo_Dosya, Dosyalar);
}

void TFormPanelButtonsEkle::Combo_DosyaSelect()
{
    // The chosen item's seconds become a time, so 185 seconds gives 00:03:05. With nothing chosen,
    // the 0 seconds give a zero time.
    Sure = kZaman::SecondToTime(Secili_Sarki_Saniyesi(Combo_Dosya));
}

void TFormPanelButtonsEkle::Btn_TamamClick()
{
    // Both values are trimmed, so a description made only of spaces counts as missing.
    if (kStr::Trim(Edit_Aciklama->text()).isEmpty() ||
        kStr::Trim(Combo_Dosya->currentText()).isEmpty()) {
        kMesaj::Mesaj(QStringLiteral("Bir açıklama girmeli ve şarkı seçmelisiniz!"),
                      kMesaj::MB_ICONWARNING);
        return;
    }
    accept();
}
