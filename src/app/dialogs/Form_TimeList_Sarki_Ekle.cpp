/*
 * Builds the time list's song dialog: a song box, a description, a start time, a playing time and
 * a read-only song length. Two TDateTime fields carry the times between the caller and the dialog.
 * showEvent writes them into their edits, and a song choice sets both to the song's length. OK
 * parses the playing-time edit back into Calma_Suresi only after its checks pass. Enter, through
 * Dialog_Tuslari, runs the same check as the OK button.
 */
#include "app/dialogs/Form_TimeList_Sarki_Ekle.h"

#include "app/Dialog_Dugmeleri.h"
#include "app/Sarki_Kutusu.h"
#include "controls/MyComboBox.h"
#include "controls/OrderInput.h"
#include "utility/kStr.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The input's caption is hidden because the form row supplies the label; each time starts at
// 00:00:00.
TOrderInput* saat_alani(QWidget* Sahip, const QString& Ad)
{
    auto* e = new TOrderInput(Sahip);
    e->setObjectName(Ad);
    e->Caption()->setVisible(false);
    e->EditType()->setInputFormat(efTimeHrMinSec);
    e->setText(QStringLiteral("00:00:00"));
    return e;
}

QString saat_metni(const TDateTime& Saat)
{
    return kZaman::ConvertToDateTime(Saat, kZaman::stpHideDate, QStringLiteral("."),
                                     QStringLiteral("  "));
}

} // namespace

TFormTimeListSarkiEkle::TFormTimeListSarkiEkle(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Şarkı Ekle"));

    Combo_Dosya = Sarki_Kutusu(this, 220);
    Edit_Aciklama = new QLineEdit(this);
    Edit_Aciklama->setObjectName(QStringLiteral("Edit_Aciklama"));
    Edit_Aciklama->setMaxLength(Aciklama_Uzunlugu);
    Edit_Baslama_Saati = saat_alani(this, QStringLiteral("Edit_Baslama_Saati"));
    Edit_Calma_Suresi = saat_alani(this, QStringLiteral("Edit_Calma_Suresi"));
    Edit_Sarki_Uzunlugu = new QLineEdit(this);
    Edit_Sarki_Uzunlugu->setObjectName(QStringLiteral("Edit_Sarki_Uzunlugu"));
    Edit_Sarki_Uzunlugu->setReadOnly(true);
    // The length is read-only and disabled, since it only follows the chosen song.
    Edit_Sarki_Uzunlugu->setEnabled(false);

    auto* alanlar = new QFormLayout;
    alanlar->addRow(QStringLiteral("Parça Adı"), Combo_Dosya);
    alanlar->addRow(QStringLiteral("Açıklama"), Edit_Aciklama);
    alanlar->addRow(QStringLiteral("Başlama Saati"), Edit_Baslama_Saati);
    alanlar->addRow(QStringLiteral("Çalma Süresi"), Edit_Calma_Suresi);
    alanlar->addRow(QStringLiteral("Parça Uzunluğu"), Edit_Sarki_Uzunlugu);

    auto* dugmeler = Tamam_Iptal_Satiri(this, Btn_Tamam, Btn_Iptal);
    auto* ana = new QVBoxLayout(this);
    ana->addLayout(alanlar);
    ana->addLayout(dugmeler);

    Combo_Dosya->OnSelect = [this](QObject*) { Combo_DosyaSelect(); };
    connect(Btn_Tamam, &QPushButton::clicked, this, &TFormTimeListSarkiEkle::Btn_TamamClick);

    Dialog_Tuslari(this, [this] { Btn_TamamClick(); });
}

void TFormTimeListSarkiEkle::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
    // Each show rewrites both edits from the fields, so values the caller sets before exec()
    // appear, replacing whatever the edits held.
    Edit_Calma_Suresi->setText(kZaman::Normal_Saat_Kalibi(Calma_Suresi, false));
    Edit_Sarki_Uzunlugu->setText(kZaman::Normal_Saat_Kalibi(Sarki_Uzunlugu, false));
}

void TFormTimeListSarkiEkle::Dosyalari_Doldur(const TSarkilar& Dosyalar)
{
    Sarkilari_Doldur(Combo_Dosya, Dosyalar);
}

int TFormTimeListSarkiEkle::Secili_Sarki_Saniyesi() const
{
    // The "::" prefix calls the free function of the same name instead of recursing into this
    // member.
    return ::Secili_Sarki_Saniyesi(Combo_Dosya);
}

void TFormTimeListSarkiEkle::Combo_DosyaSelect()
{
    // A song of 185 seconds sets both fields to that length, so by default it plays whole;
    // choosing another song discards a shortened playing time.
    Sarki_Uzunlugu = kZaman::SecondToTime(Secili_Sarki_Saniyesi());
    Calma_Suresi = Sarki_Uzunlugu;
    Edit_Calma_Suresi->setText(saat_metni(Calma_Suresi));
    Edit_Sarki_Uzunlugu->setText(saat_metni(Sarki_Uzunlugu));
}

void TFormTimeListSarkiEkle::Btn_TamamClick()
{
    if (kStr::Trim(Combo_Dosya->currentText()).isEmpty()) {
        kMesaj::Mesaj(QStringLiteral("Şarkı adı boş geçilemez!"), kMesaj::MB_ICONWARNING);
        return;
    }
    const TDateTime calma =
        kZaman::ConvertToDateTime(Edit_Calma_Suresi->Text(), QStringLiteral("."));
    // The edit is converted to seconds for both checks: 00:00:00 is refused as too short, and
    // 00:04:00 (240 seconds) is refused for a 185-second song.
    const qint64 saniye = kZaman::TimeToSecond(calma);
    if (saniye == 0) {
        kMesaj::Mesaj(QStringLiteral("Çalma süresi bir saniyeden az olamaz!"),
                      kMesaj::MB_ICONWARNING);
        return;
    }
    if (saniye > Secili_Sarki_Saniyesi()) {
        kMesaj::Mesaj(QStringLiteral("Çalma süresi, parça süresinden büyük olamaz!"),
                      kMesaj::MB_ICONWARNING);
        return;
    }
    // Calma_Suresi changes only here on success; a refused entry leaves it as it was before.
    Calma_Suresi = calma;
    accept();
}
