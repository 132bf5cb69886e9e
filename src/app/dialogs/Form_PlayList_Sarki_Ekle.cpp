/*
 * A dialog that adds either every song at once, when the box is ticked, or one song with a play
 * count. For a single song, the song's length is shown in a read-only field. Ticking the box
 * disables the whole song panel. Both OK and the key handler go through Btn_TamamClick, which asks
 * for a song only when the box is not ticked. Before accepting, it writes the clamped count back
 * into the edit, so the edit and Loop_Count agree.
 */
#include "app/dialogs/Form_PlayList_Sarki_Ekle.h"

#include "app/Dialog_Dugmeleri.h"
#include "app/Sarki_Kutusu.h"
#include "controls/MyComboBox.h"
#include "controls/Number_Edit.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TFormPlayListSarkiEkle::TFormPlayListSarkiEkle(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Parça Ekle"));

    Check_Tumunu_Ekle = new QCheckBox(QStringLiteral(" Tüm parçaları ekle"), this);
    Check_Tumunu_Ekle->setObjectName(QStringLiteral("Check_Tumunu_Ekle"));

    Panel_Sarki = new QWidget(this);
    Panel_Sarki->setObjectName(QStringLiteral("Panel_Sarki"));
    Combo_Dosya = Sarki_Kutusu(Panel_Sarki, 220);
    Edit_Loop_Count = new TNumberEdit(Panel_Sarki);
    Edit_Loop_Count->setObjectName(QStringLiteral("Edit_Loop_Count"));
    // The device counts plays in 16 bits; 0 would mean a song that never plays.
    Edit_Loop_Count->Value_Limit()->setMaxValue(En_Cok_Calma);
    Edit_Loop_Count->Value_Limit()->setMinValue(En_Az_Calma);
    // A new entry starts at one play.
    Edit_Loop_Count->setValue(1);
    Edit_Sure = new QLineEdit(Panel_Sarki);
    Edit_Sure->setObjectName(QStringLiteral("Edit_Sure"));
    Edit_Sure->setReadOnly(true);
    // The length field only shows a value. Because it is disabled, it takes no focus and Tab skips
    // it.
    Edit_Sure->setEnabled(false);

    auto* alanlar = new QFormLayout(Panel_Sarki);
    alanlar->setContentsMargins(0, 0, 0, 0);
    alanlar->addRow(QStringLiteral("Parça Adı"), Combo_Dosya);
    alanlar->addRow(QStringLiteral("Çalma Sayısı"), Edit_Loop_Count);
    alanlar->addRow(QStringLiteral("Parça Uzunluğu"), Edit_Sure);

    auto* dugmeler = Tamam_Iptal_Satiri(this, Btn_Tamam, Btn_Iptal);

    auto* ana = new QVBoxLayout(this);
    ana->addWidget(Check_Tumunu_Ekle);
    ana->addWidget(Panel_Sarki);
    ana->addLayout(dugmeler);

    // Disabling the panel switches off the song box, the count and the length together. Unticking
    // the box enables them again.
    connect(Check_Tumunu_Ekle, &QCheckBox::toggled, Panel_Sarki,
            [this](bool Tumu) { Panel_Sarki->setEnabled(!Tumu); });
    Combo_Dosya->OnSelect = [this](QObject*) { Combo_DosyaSelect(); };
    connect(Btn_Tamam, &QPushButton::clicked, this, &TFormPlayListSarkiEkle::Btn_TamamClick);

    Dialog_Tuslari(this, [this] { Btn_TamamClick(); });
}

void TFormPlayListSarkiEkle::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
}

void TFormPlayListSarkiEkle::Dosyalari_Doldur(const TSarkilar& Dosyalar)
{
    Sarkilari_Doldur(Combo_Dosya, Dosyalar);
}

int TFormPlayListSarkiEkle::Sarki_Uzunlugu() const
{
    return Secili_Sarki_Saniyesi(Combo_Dosya);
}

int TFormPlayListSarkiEkle::Loop_Count() const
{
    // The edit's value is clamped to the allowed range. For example, 0 comes back as En_Az_Calma,
    // and any value above En_Cok_Calma comes back as En_Cok_Calma.
    return int(std::clamp<qint64>(Edit_Loop_Count->Value(), En_Az_Calma, En_Cok_Calma));
}

void TFormPlayListSarkiEkle::Combo_DosyaSelect()
{
    // The chosen song's seconds are turned into a time before being written as text, so 185
    // seconds shows as three minutes and five seconds.
    Edit_Sure->setText(kZaman::Normal_Saat_Kalibi(kZaman::SecondToTime(Sarki_Uzunlugu()), false));
}

void TFormPlayListSarkiEkle::Btn_TamamClick()
{
    // When every song is to be added, an empty song box is allowed.
    if (!Check_Tumunu_Ekle->isChecked() && kStr::Trim(Combo_Dosya->currentText()).isEmpty()) {
        kMesaj::Mesaj(QStringLiteral("Şarkı adı boş geçilemez!"), kMesaj::MB_ICONWARNING);
        return;
    }
    // A count typed but not yet left (Enter in the edit) is pulled into the range here too.
    Edit_Loop_Count->setValue(Loop_Count());
    accept();
}
