/*
 * Provides the database-location dialog, built in code, whose "..." button picks an .sqlite file.
 * SetDBLocation drives it. It runs the form through Calistir and keeps only the folder part of the
 * text. It stops when that folder equals the current one, then tests the connection and stores the
 * folder through SaveSettings, putting the old value back if that fails. On success it shows a
 * message that the program will now be closed.
 */
#include "data/widgets/DB_Settings.h"

#include "data/Veritabani.h"
#include "utility/kStr.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::function<int(TFormDBSettings&)> TFormDBSettings::Calistir =
    &TFormDBSettings::Varsayilan_Calistir;

TFormDBSettings::TFormDBSettings(QWidget* AParent) : QDialog(AParent)
{
    setWindowTitle(QStringLiteral("Veritabanı Ayarları"));
    setFixedSize(599, 171);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    auto* group = new QGroupBox(QStringLiteral("Veritabanı"), this);
    auto* label = new QLabel(QStringLiteral("Dosya"), group);
    Edit_DB_Konum = new QLineEdit(group);
    Btn_Access_DB_Select = new QPushButton(QStringLiteral("..."), group);
    Btn_Access_DB_Select->setFixedWidth(32);
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(Edit_DB_Konum, 1);
    row->addWidget(Btn_Access_DB_Select);

    Btn_OK = new QPushButton(QStringLiteral("Tamam"), this);
    Btn_Cancel = new QPushButton(QStringLiteral("İptal"), this);
    Btn_OK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Btn_Access_DB_Select, &QPushButton::clicked, this,
            &TFormDBSettings::Btn_Access_DB_SelectClick);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Esc closes as cancelled, as every dialog of the program does.
}

void TFormDBSettings::Btn_Access_DB_SelectClick()
{
    // The browse dialog opens in the folder part of the current text, or an empty folder when the
    // text holds no "/".
    const QString file =
        QFileDialog::getOpenFileName(this, windowTitle(), Klasor_Kismi(Edit_DB_Konum->text()),
                                     QStringLiteral("Veritabanı (*.sqlite)"));
    if (!file.isEmpty())
        Edit_DB_Konum->setText(file);
}

QString TFormDBSettings::Klasor_Kismi(const QString& Konum)
{
    // Whatever follows the last separator counts as a file name.
    const qsizetype slash = Konum.lastIndexOf(QLatin1Char('/'));
    // Examples: "C:/Data/db.sqlite" gives "C:/Data/", "db.sqlite" gives "", and "C:/Data" gives
    // "C:/", because a folder typed without a trailing "/" loses its last name.
    return slash < 0 ? QString() : Konum.left(slash + 1);
}

TFormDBSettings::TSonuc TFormDBSettings::SetDBLocation(TVeritabani& DB, QWidget* AParent)
{
    TFormDBSettings form(AParent);
    // The edit starts with the stored folder, so accepting it unchanged yields the same folder and
    // returns Degismedi.
    form.Edit_DB_Konum->setText(DB.Settings.Data_Konumu);
    if (Calistir(form) != QDialog::Accepted)
        return Degismedi;

    // The folder goes through kStr::Slash_Ekle before the trimmed comparison, so the stored value
    // and the chosen one are compared in one form.
    const QString chosen = kStr::Slash_Ekle(Klasor_Kismi(form.Edit_DB_Konum->text()));
    if (kStr::Trim(chosen) == kStr::Trim(DB.Settings.Data_Konumu))
        return Degismedi;

    // The folder is taken only once its database has opened, so an untested
    // folder never reaches the settings file by a later save.
    if (!TVeritabani::Test_Connection(chosen)) {
        kMesaj::Mesaj(QStringLiteral("Veritabanı ile bağlantı kurulamadı!"),
                      kMesaj::MB_ICONWARNING);
        return Baglanamadi;
    }
    // The old value is kept so a failed save leaves the settings in memory equal to the ones on
    // disk.
    const QString previous = DB.Settings.Data_Konumu;
    DB.Settings.Data_Konumu = chosen;
    if (!DB.SaveSettings(false)) {
        DB.Settings.Data_Konumu = previous;
        kMesaj::Mesaj(QStringLiteral("Ayarlar kaydedilemedi!"), kMesaj::MB_ICONWARNING);
        return Baglanamadi;
    }
    kMesaj::Mesaj(QStringLiteral("Ayarlarınızın etkin olması için program şimdi kapatılacak.\r"
                                 "Lütfen, tekrar başlatınız."),
                  kMesaj::MB_ICONWARNING);
    // The caller is left to end the program. Nothing here reopens the database at the new folder.
    return Kaydedildi;
}
