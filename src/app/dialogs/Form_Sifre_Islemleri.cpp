/*
 * Builds the dialog that changes the stored login: a name edit and two password edits in a form
 * above an OK/Cancel row. Each show positions the window and starts a timer whose first tick loads
 * the stored login into FSifre, fills in the name and clears both password edits. OK checks the
 * entry, writes the trimmed pair through FSifre.Sakla and closes the dialog only when that write
 * succeeded.
 */
#include "app/dialogs/Form_Sifre_Islemleri.h"

#include "app/Dialog_Dugmeleri.h"
#include "data/Veritabani_Sabitleri.h"
#include "utility/kStr.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Every edit is capped at kLoginMaxLength, the limit the login window's edits use too, so a pair
// stored here fits what can be typed there.
QLineEdit* kutu(QWidget* Parent, const QString& Name, bool Gizli)
{
    auto* e = new QLineEdit(Parent);
    e->setObjectName(Name);
    e->setMaxLength(kLoginMaxLength);
    if (Gizli)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

TFormSifreIslemleri::TFormSifreIslemleri(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Şifre Değiştir"));

    Edit_Yeni_Kullanici_Adi = kutu(this, QStringLiteral("Edit_Yeni_Kullanici_Adi"), false);
    Edit_Yeni_Sifre = kutu(this, QStringLiteral("Edit_Yeni_Sifre"), true);
    Edit_Yeni_Sifre_Tekrar = kutu(this, QStringLiteral("Edit_Yeni_Sifre_Tekrar"), true);

    auto* alanlar = new QFormLayout;
    alanlar->addRow(QStringLiteral("Kullanıcı Adı"), Edit_Yeni_Kullanici_Adi);
    alanlar->addRow(QStringLiteral("Şifre"), Edit_Yeni_Sifre);
    alanlar->addRow(QStringLiteral("Şifre Tekrar"), Edit_Yeni_Sifre_Tekrar);

    auto* dugmeler = Tamam_Iptal_Satiri(this, Btn_Tamam, Btn_Iptal);
    Btn_Tamam->setDefault(true);

    auto* ana = new QVBoxLayout(this);
    ana->addLayout(alanlar);
    ana->addLayout(dugmeler);
    // The size is fixed at what the layout asks for, but never narrower than 280 pixels; the
    // height is the layout's own.
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));

    connect(Btn_Tamam, &QPushButton::clicked, this, &TFormSifreIslemleri::Btn_TamamClick);

    // The first tick stops the timer, so the load runs once per show, after showEvent has returned
    // to the event loop.
    Timer_Show = new QTimer(this);
    Timer_Show->setObjectName(QStringLiteral("Timer_Show"));
    Timer_Show->setInterval(1);
    connect(Timer_Show, &QTimer::timeout, this, &TFormSifreIslemleri::Timer_ShowTimer);

    Dialog_Tuslari(this);
}

void TFormSifreIslemleri::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
    Timer_Show->start();
}

void TFormSifreIslemleri::Timer_ShowTimer()
{
    Timer_Show->stop();
    FSifre.Yukle();
    Edit_Yeni_Kullanici_Adi->setText(FSifre.UserName);
    Edit_Yeni_Sifre->clear();
    Edit_Yeni_Sifre_Tekrar->clear();
}

void TFormSifreIslemleri::Uyari(const QString& Metin)
{
    kMesaj::Mesaj(this, Metin, QStringLiteral("Uyarı"), kMesaj::MB_ICONWARNING);
}

void TFormSifreIslemleri::Btn_TamamClick()
{
    const QString sifre = Edit_Yeni_Sifre->text();
    // The passwords are checked first. A mismatch, or a password of blanks only (for example "  "
    // typed twice), clears both edits so they are typed again from scratch.
    if (sifre != Edit_Yeni_Sifre_Tekrar->text() || kStr::Trim(sifre).isEmpty()) {
        Uyari(QStringLiteral("Hatalı şifre!"));
        Edit_Yeni_Sifre->clear();
        Edit_Yeni_Sifre_Tekrar->clear();
        Edit_Yeni_Sifre->setFocus();
        return;
    }
    // The name is checked only after the password passes, so a name of blanks only keeps the
    // password edits as they are.
    const QString kullanici = kStr::Trim(Edit_Yeni_Kullanici_Adi->text());
    if (kullanici.isEmpty()) {
        Uyari(QStringLiteral("Hatalı kullanıcı adı veya şifre!"));
        Edit_Yeni_Kullanici_Adi->setFocus();
        return;
    }
    // Stored trimmed, as the login trims what it compares; otherwise a stray blank would
    // make a pair no one can ever enter.
    FSifre.Status = TSifre::Degisim_Durumu();
    FSifre.UserName = kullanici;
    FSifre.Password = kStr::Trim(sifre);
    QString neden;
    // If the write fails, the reason from Sakla follows the warning and the dialog stays open with
    // the entries unchanged.
    if (!FSifre.Sakla(&neden)) {
        Uyari(QStringLiteral("Şifre kaydedilemedi!\n\n") + neden);
        return;
    }
    accept();
}
