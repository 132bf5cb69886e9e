/*
 * A dialog for the device clock with a date edit, a time edit and three command buttons. Each
 * button hands its work to Islem, which disables the dialog and its buttons and shows the busy
 * cursor until the work ends. Reading fills both edits from the device's reply. Writing cuts the
 * moment to whole seconds, checks that the device can carry it, sends it and then reads it back. A
 * failure gives a warning built from the library's last response, and the edits keep what they
 * showed before.
 */
#include "app/dialogs/Form_Cihaz_Zamani.h"

#include "app/Cihaz_Islemi.h"
#include "app/Dialog_Dugmeleri.h"
#include "controls/EditDate.h"
#include "controls/OrderInput.h"
#include "device/MDevice_Lib.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TFormCihazZamani::TFormCihazZamani(TMDeviceLib& Lib, const TDevicesLib::TDeviceSocket& Socket,
                                   QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FLib(Lib), FSocket(Socket)
{
    setObjectName(QStringLiteral("FormCihazZamani"));
    setWindowTitle(QStringLiteral("Cihaz Zamanı"));

    auto* grup = new QGroupBox(QStringLiteral("Cihaz Zamanı"), this);
    Edit_Tarih = new TEditDate(grup);
    Edit_Tarih->setObjectName(QStringLiteral("Edit_Tarih"));
    Edit_Tarih->setAyirac(QLatin1Char('.'));
    Edit_Tarih->setMinimumWidth(130);
    Edit_Saat = new TOrderInput(grup);
    Edit_Saat->setObjectName(QStringLiteral("Edit_Saat"));
    // The time edit takes hours, minutes and seconds. Its own caption is hidden because the grid's
    // "Saat:" label already names it.
    Edit_Saat->EditType()->setInputFormat(efTimeHrMinSec);
    Edit_Saat->Caption()->setVisible(false);
    Edit_Saat->setMinimumWidth(130);

    Btn_Cihaz_Zamani_Oku = new QPushButton(QStringLiteral("Cihaz Zamanını Oku"), grup);
    Btn_Cihaz_Zamani_Oku->setObjectName(QStringLiteral("Btn_Cihaz_Zamani_Oku"));
    Btn_Cihaz_Zamani_Yaz = new QPushButton(QStringLiteral("Zamanı Cihaza Yaz"), grup);
    Btn_Cihaz_Zamani_Yaz->setObjectName(QStringLiteral("Btn_Cihaz_Zamani_Yaz"));
    Btn_PC_Zamanini_Cihaza_Yaz = new QPushButton(QStringLiteral("PC Zamanını Cihaza Yaz"), grup);
    Btn_PC_Zamanini_Cihaza_Yaz->setObjectName(QStringLiteral("Btn_PC_Zamanini_Cihaza_Yaz"));

    auto* alanlar = new QGridLayout(grup);
    alanlar->addWidget(new QLabel(QStringLiteral("Tarih:"), grup), 0, 0);
    alanlar->addWidget(Edit_Tarih, 0, 1);
    alanlar->addWidget(new QLabel(QStringLiteral("Saat:"), grup), 1, 0);
    alanlar->addWidget(Edit_Saat, 1, 1);
    auto* komutlar = new QVBoxLayout;
    komutlar->addWidget(Btn_Cihaz_Zamani_Oku);
    komutlar->addWidget(Btn_Cihaz_Zamani_Yaz);
    komutlar->addWidget(Btn_PC_Zamanini_Cihaza_Yaz);
    // The button column spans three rows. Stretching the third row, which holds no field, keeps
    // the two fields at the top when the buttons make the group taller.
    alanlar->addLayout(komutlar, 0, 2, 3, 1);
    alanlar->setRowStretch(2, 1);

    Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Btn_Tamam->setObjectName(QStringLiteral("Btn_Tamam"));
    auto* alt = new QHBoxLayout;
    alt->addStretch();
    alt->addWidget(Btn_Tamam);

    auto* ana = new QVBoxLayout(this);
    ana->addWidget(grup);
    ana->addLayout(alt);

    // Enter in an edit must not set the clock by accident: no button answers it by default.
    for (QPushButton* b :
         {Btn_Cihaz_Zamani_Oku, Btn_Cihaz_Zamani_Yaz, Btn_PC_Zamanini_Cihaza_Yaz, Btn_Tamam})
        b->setAutoDefault(false);

    connect(Btn_Cihaz_Zamani_Oku, &QPushButton::clicked, this,
            &TFormCihazZamani::Btn_Cihaz_Zamani_OkuClick);
    connect(Btn_Cihaz_Zamani_Yaz, &QPushButton::clicked, this,
            &TFormCihazZamani::Btn_Cihaz_Zamani_YazClick);
    connect(Btn_PC_Zamanini_Cihaza_Yaz, &QPushButton::clicked, this,
            &TFormCihazZamani::Btn_PC_Zamanini_Cihaza_YazClick);
    connect(Btn_Tamam, &QPushButton::clicked, this, &QDialog::accept);

    Dialog_Tuslari(this);
}

void TFormCihazZamani::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
}

void TFormCihazZamani::Uyari(const QString& Mesaj)
{
    kMesaj::Mesaj(this, Mesaj, QStringLiteral("Uyarı"), kMesaj::MB_ICONWARNING);
}

void TFormCihazZamani::Islem(const std::function<void()>& Is)
{
    kEkran::Kum_Saati();
    // Both the dialog and its three command buttons are switched off for the work and switched
    // back on afterwards. Btn_Tamam is not listed separately.
    const QList<QWidget*> kapanacak = {this, Btn_Cihaz_Zamani_Oku, Btn_Cihaz_Zamani_Yaz,
                                       Btn_PC_Zamanini_Cihaza_Yaz};
    for (QWidget* w : kapanacak)
        w->setEnabled(false);
    // The guard runs when Islem returns, and also when Is throws, so a failing device call cannot
    // leave the dialog disabled or the busy cursor showing.
    const auto geri = qScopeGuard([&] {
        for (QWidget* w : kapanacak)
            w->setEnabled(true);
        kEkran::Normal_Imlec();
    });
    Is();
}

void TFormCihazZamani::Oku()
{
    TDateTime an;
    // FSocket is a copy made when the dialog was built, so every read and write goes to that
    // source, port and device number.
    if (!FLib.Read_DateTime(FSocket.Source, quint32(FSocket.Port.Value),
                            quint32(FSocket.Device_Num.Value), an)) {
        // When the read fails, the edits are left untouched, and the warning carries the library's
        // last response command.
        Uyari(Cihaz_Hata_Mesaji(QStringLiteral("Cihaz zamanı okunamadı!"), FLib.ResponseCmd()));
        return;
    }
    Edit_Tarih->setDate(an.dateOf());
    Edit_Saat->setText(kZaman::Normal_Saat_Kalibi(an, false));
}

void TFormCihazZamani::Yaz(const TDateTime& An)
{
    // The device takes whole seconds, and a year it cannot carry would arrive as another one.
    const TDateTime saniye = An.addMSecs(-An.msec());
    // For example, 10:15:30.750 minus 750 ms gives 10:15:30.000. That whole-second moment is what
    // gets checked and written.
    if (!TMDeviceLib::Saat_Tasinabilir(saniye)) {
        Uyari(QStringLiteral("Geçersiz tarih!"));
        return;
    }
    if (!FLib.Write_DateTime(FSocket.Source, quint32(FSocket.Port.Value),
                             quint32(FSocket.Device_Num.Value), saniye)) {
        // A write whose reply was lost may still have set the clock; the reason says so.
        Uyari(Cihaz_Hata_Mesaji(QStringLiteral("Cihaz zamanı yazılamadı!"), FLib.ResponseCmd(),
                                FLib.Uygulanmis_Olabilir()));
        return;
    }
    // The read-back happens only after a successful write and inside the same Islem call. The
    // dialog therefore stays disabled for both steps, and the edits end up showing the device's
    // clock rather than the typed text.
    Oku();
}

TDateTime TFormCihazZamani::Girilen_Zaman() const
{
    return kZaman::MergeDateTime(Edit_Tarih->Date(), kZaman::Sistem_Saat_Kalibi(Edit_Saat->Text()));
}

void TFormCihazZamani::Btn_Cihaz_Zamani_OkuClick()
{
    Islem([this] { Oku(); });
}

void TFormCihazZamani::Btn_Cihaz_Zamani_YazClick()
{
    Islem([this] { Yaz(Girilen_Zaman()); });
}

void TFormCihazZamani::Btn_PC_Zamanini_Cihaza_YazClick()
{
    // The PC clock is read only when the work runs, after the dialog has been disabled. It then
    // takes the same whole-second cut and range check as a typed moment.
    Islem([this] { Yaz(TDateTime::now()); });
}
