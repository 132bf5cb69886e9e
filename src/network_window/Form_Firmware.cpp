/*
 * Builds the firmware panel and runs its operations on the UI thread, pumping events in between.
 * An update starts at Btn_StartClick, which checks the file, marks the form busy and shows the
 * progress view. Guncelle then opens the bootloader's port, broadcasts the enter-boot message from
 * the chosen adapter on the tool's port pair, and hands the transfer to TBootloder, whose
 * callbacks report device info and progress. FCalisiyor is the shared busy flag: the start and
 * info buttons and Cihazi_Goster check it, and Islem_Sonu clears it through a TIslemSonu guard on
 * every way out.
 */
#include "network_window/Form_Firmware.h"

#include "network_tool/QorNetworkAdaptors.h"
#include "utility/widgets/kEkran.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Formats a duration as hh:mm:ss from whole seconds. Negative input clamps to 00:00:00 and hours
// wrap at 100. Example: 3,723,000 ms is 3723 s, which is 1 h, 2 min and 3 s, so the result is
// "01:02:03".
QString Saat_Metni(qint64 Ms)
{
    const qint64 s = qMax<qint64>(0, Ms / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600 % 100, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Ends an operation the way every path out of it must: the progress view
// gone, the timer stopped and the controls usable again.
class TIslemSonu
{
public:
    explicit TIslemSonu(std::function<void()> F) : FF(std::move(F)) {}
    // The function runs when the guard leaves its scope, by return or by the end of the block.
    // Copying is deleted, so no second object can run it again.
    ~TIslemSonu() { FF(); }
    TIslemSonu(const TIslemSonu&) = delete;
    TIslemSonu& operator=(const TIslemSonu&) = delete;

private:
    std::function<void()> FF;
};

} // namespace

TFormFirmware::TFormFirmware(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormFirmware"));
    setWindowTitle(QStringLiteral("Firmware"));
    Olustur();
    Adaptorleri_Yukle();
}

TFormFirmware::~TFormFirmware()
{
    // A docked panel belongs to the page it was put into; take it back so it
    // is freed with this window and not left behind in the tool.
    if (FPanel_Form && FPanel_Form->parent() != this)
        delete FPanel_Form;
}

// Everything goes on FPanel_Form, the only widget in this form's own layout, so that one panel can
// be docked elsewhere. Widgets made without a parent here get one when they are added to a layout.
// The device info, PCB, MAM combo and boot-info controls start hidden.
void TFormFirmware::Olustur()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FPanel_Form = new QWidget(this);
    FPanel_Form->setObjectName(QStringLiteral("Panel_Form"));
    outer->addWidget(FPanel_Form);
    auto* v = new QVBoxLayout(FPanel_Form);

    FPanel_Main = new QWidget;
    FPanel_Main->setObjectName(QStringLiteral("Panel_Main"));
    auto* g = new QGridLayout(FPanel_Main);
    FLabel_Device_Info = new QLabel(QStringLiteral("Cihaz Bilgisi: "));
    FLabel_Device_Info->setObjectName(QStringLiteral("Label_Device_Info"));
    FLabel_Device_Info->setTextFormat(Qt::PlainText);
    FLabel_Device_Info->hide();
    FLabel_PCB_Code = new QLabel(QStringLiteral("PCB: 0000"));
    FLabel_PCB_Code->setObjectName(QStringLiteral("Label_PCB_Code"));
    FLabel_PCB_Code->setTextFormat(Qt::PlainText);
    FLabel_PCB_Code->hide();
    g->addWidget(FLabel_Device_Info, 0, 0, 1, 3);
    g->addWidget(FLabel_PCB_Code, 0, 3);

    FLabel_IP = new QLabel(QStringLiteral("Cihaz IP"));
    FEdit_IP = new QLineEdit(QStringLiteral("192.168.1.4"));
    FEdit_IP->setObjectName(QStringLiteral("Edit_IP"));
    FEdit_IP->setMaxLength(15);
    FBtn_SetIP = new QPushButton(QStringLiteral("IP Yaz"));
    FBtn_SetIP->setObjectName(QStringLiteral("Btn_SetIP"));
    g->addWidget(FLabel_IP, 1, 0);
    g->addWidget(FEdit_IP, 1, 1);
    g->addWidget(FBtn_SetIP, 1, 2);

    FCombo_MAM_Set = new QComboBox;
    FCombo_MAM_Set->setObjectName(QStringLiteral("Combo_MAM_Set"));
    FCombo_MAM_Set->addItem(QStringLiteral("Varsayılan"));
    // Index 0 is the default and items 1 to 6 read 2 to 7. Guncelle turns the chosen text into
    // FMAMValue, so "5" gives 5 and the default gives -1.
    for (int i = 2; i <= 7; ++i)
        FCombo_MAM_Set->addItem(QString::number(i));
    FCombo_MAM_Set->setCurrentIndex(0);
    FCombo_MAM_Set->hide();
    g->addWidget(FCombo_MAM_Set, 1, 3);

    FLabel_Dosya = new QLabel(QStringLiteral("Dosya"));
    FEdit_Bin_File = new QLineEdit;
    FEdit_Bin_File->setObjectName(QStringLiteral("Edit_Bin_File"));
    FBtn_Dosya_Sec = new QPushButton(QStringLiteral("..."));
    FBtn_Dosya_Sec->setObjectName(QStringLiteral("Btn_Dosya_Sec"));
    g->addWidget(FLabel_Dosya, 2, 0);
    g->addWidget(FEdit_Bin_File, 2, 1, 1, 2);
    g->addWidget(FBtn_Dosya_Sec, 2, 3);

    auto* buttons = new QHBoxLayout;
    FBtn_Start = new QPushButton(QStringLiteral("Cihaza Gönder"));
    FBtn_Start->setObjectName(QStringLiteral("Btn_Start"));
    FBtn_Fabrika = new QPushButton(QStringLiteral("Fabrika Ayarları"));
    FBtn_Fabrika->setObjectName(QStringLiteral("Btn_Fabrika"));
    FBtn_GetInfo = new QPushButton(QStringLiteral("Boot Bilgisi"));
    FBtn_GetInfo->setObjectName(QStringLiteral("Btn_GetInfo"));
    FBtn_GetInfo->hide();
    buttons->addWidget(FBtn_Start);
    buttons->addWidget(FBtn_Fabrika);
    buttons->addWidget(FBtn_GetInfo);
    buttons->addStretch();
    g->addLayout(buttons, 3, 0, 1, 4);

    g->addWidget(new QLabel(QStringLiteral("Network")), 4, 0);
    FCombo_Network = new QComboBox;
    FCombo_Network->setObjectName(QStringLiteral("Combo_Network"));
    g->addWidget(FCombo_Network, 4, 1, 1, 3);
    v->addWidget(FPanel_Main);

    auto* mesaj = new QHBoxLayout;
    FImage_Mesaj = new QLabel;
    FImage_Mesaj->setObjectName(QStringLiteral("Image_Mesaj"));
    FImage_Mesaj->hide();
    FLabel_Mesaj = new QLabel(QStringLiteral("TAMAM"));
    FLabel_Mesaj->setObjectName(QStringLiteral("Label_Mesaj"));
    FLabel_Mesaj->setTextFormat(Qt::PlainText);
    FLabel_Mesaj->setWordWrap(true);
    FLabel_Mesaj->hide();
    mesaj->addWidget(FImage_Mesaj);
    mesaj->addWidget(FLabel_Mesaj, 1);
    v->addLayout(mesaj);

    FPanel_Process = new QWidget;
    FPanel_Process->setObjectName(QStringLiteral("Panel_Process"));
    auto* p = new QVBoxLayout(FPanel_Process);
    FLabel_Gecen_Sure = new QLabel(QStringLiteral("Hesaplanıyor..."));
    FLabel_Gecen_Sure->setObjectName(QStringLiteral("Label_Gecen_Sure"));
    FGosterge = new QProgressBar;
    FGosterge->setObjectName(QStringLiteral("Gosterge"));
    FBtn_Stop = new QPushButton(QStringLiteral("İptal"));
    FBtn_Stop->setObjectName(QStringLiteral("Btn_Stop"));
    p->addWidget(FLabel_Gecen_Sure);
    p->addWidget(FGosterge);
    p->addWidget(FBtn_Stop, 0, Qt::AlignRight);
    FPanel_Process->hide();
    v->addWidget(FPanel_Process);
    v->addStretch();

    // The timer only raises FKalanOku. OnBootloaderProgress rewrites the time line when it sees
    // the flag and lowers it, so the text changes at most every 500 ms however often progress
    // arrives.
    FTimer_Kalan_Oku = new QTimer(this);
    FTimer_Kalan_Oku->setInterval(500);
    connect(FTimer_Kalan_Oku, &QTimer::timeout, this, [this] { FKalanOku = true; });

    connect(FCombo_Network, &QComboBox::currentIndexChanged, this,
            [this] { Combo_NetworkSelect(); });
    connect(FBtn_Dosya_Sec, &QPushButton::clicked, this, [this] { Btn_Dosya_SecClick(); });
    connect(FBtn_Start, &QPushButton::clicked, this, [this] { Btn_StartClick(); });
    connect(FBtn_Stop, &QPushButton::clicked, this, [this] { Btn_StopClick(); });
    connect(FBtn_SetIP, &QPushButton::clicked, this, [this] { Btn_SetIPClick(); });
    connect(FBtn_Fabrika, &QPushButton::clicked, this, [this] { Btn_FabrikaClick(); });
    connect(FBtn_GetInfo, &QPushButton::clicked, this, [this] { Btn_GetInfoClick(); });
}

// Signals are blocked while the items change, so Combo_NetworkSelect runs once at the end instead
// of once per item. With index 0 chosen, FBound_IP ends up empty.
void TFormFirmware::Adaptorleri_Yukle()
{
    TQorNetworkAdaptors adaptors;
    adaptors.LoadAdaptors(false);
    const QSignalBlocker block(FCombo_Network);
    FCombo_Network->clear();
    FCombo_Network->addItem(QStringLiteral("Varsayılan"));
    FCombo_Network->addItems(adaptors.Addresses());
    FCombo_Network->setCurrentIndex(0);
    Combo_NetworkSelect();
}

void TFormFirmware::Combo_NetworkSelect()
{
    // Index 0 (the default) and -1 (an empty combo) both leave FBound_IP empty; any other item
    // binds to its text.
    FBound_IP = FCombo_Network->currentIndex() <= 0 ? QString() : FCombo_Network->currentText();
}

void TFormFirmware::Cihazi_Goster(const QString& Adapter_IP, const QString& Device_IP,
                                  const QString& PCB_Model)
{
    if (FCalisiyor)
        return; // the update in progress keeps its device
    // An adapter missing from the combo is appended and chosen. An empty adapter matches no item,
    // so the combo keeps its choice. Setting the index fires Combo_NetworkSelect, and the
    // assignment below then overrides it, so FBound_IP always ends as Adapter_IP itself, empty
    // included.
    int i = FCombo_Network->findText(Adapter_IP);
    if (i < 0 && !Adapter_IP.isEmpty()) {
        FCombo_Network->addItem(Adapter_IP);
        i = FCombo_Network->count() - 1;
    }
    if (i >= 0)
        FCombo_Network->setCurrentIndex(i);
    FBound_IP = Adapter_IP;
    FEdit_IP->setText(Device_IP);
    FLabel_PCB_Code->setText(QStringLiteral("PCB: ") + PCB_Model);
    FLabel_PCB_Code->show();
}

QString TFormFirmware::Metin(const char* Tr, const char* En) const
{
    return FEnglish ? QString::fromUtf8(En) : QString::fromUtf8(Tr);
}

// Relabels only the controls listed here. Texts built later through Metin follow FEnglish too, but
// labels set once in Olustur, such as "Network", stay as they are.
void TFormFirmware::Set_Lang(bool English)
{
    FEnglish = English;
    FCombo_MAM_Set->setItemText(0, Metin("Varsayılan", "Default"));
    FBtn_Stop->setText(Metin("İptal", "Cancel"));
    FBtn_Start->setText(Metin("Cihaza Gönder", "Send To Device"));
    FBtn_Fabrika->setText(Metin("Fabrika Ayarları", "Manufacturer Settings"));
    FBtn_SetIP->setText(Metin("IP Yaz", "Set IP"));
    FLabel_IP->setText(Metin("Cihaz IP", "Device IP"));
    FLabel_Dosya->setText(Metin("Dosya", "File Name"));
}

// The key goes to kEkran::Form_Kapat first and then to the default widget handling in every case.
void TFormFirmware::keyPressEvent(QKeyEvent* E)
{
    kEkran::Form_Kapat(this, E->key());
    QWidget::keyPressEvent(E);
}

void TFormFirmware::Btn_Dosya_SecClick()
{
    // This form itself is never shown (its panel is docked into the tool's window), so the
    // dialog belongs to the window the panel stands in and opens over it.
    const QString f = QFileDialog::getOpenFileName(
        FPanel_Form->window(), QString(), FEdit_Bin_File->text(),
        QStringLiteral("Bin Files (*.bin *.binfirmware);;Tüm Dosyalar (*)"));
    if (!f.isEmpty())
        FEdit_Bin_File->setText(f);
}

// With false nothing changes, so calls from Dlg_ShowMessage leave the view alone. With true it
// clears the message line, shows the progress view with a busy bar, and disables the main controls
// until Islem_Sonu enables them again.
void TFormFirmware::Set_Form_Size(bool BigEqual_Control)
{
    if (!BigEqual_Control)
        return;
    FImage_Mesaj->clear();
    FImage_Mesaj->hide();
    FLabel_Mesaj->clear();
    FLabel_Mesaj->hide();
    FLabel_Gecen_Sure->setText(
        Metin("Cihaz ile bağlantı kuruluyor...", "Connecting to the device..."));
    FGosterge->setRange(0, 0); // a moving bar until the first percent arrives
    FGosterge->setValue(0);
    FPanel_Process->show();
    FPanel_Main->setEnabled(false);
}

// Carriage returns become line breaks, so "Write error!\rPlease try again." takes two lines. Only
// positive codes add their number: 4000 appends "Hata Kodu: 4000", while -1 and -2 add nothing.
// processEvents lets the message paint while an operation still holds the thread.
void TFormFirmware::Dlg_ShowMessage(int ErrCode, const QString& Msg)
{
    FLabel_Mesaj->show();
    FImage_Mesaj->show();
    QPalette p = FLabel_Mesaj->palette();
    QStyle::StandardPixmap icon = QStyle::SP_DialogApplyButton;
    if (ErrCode == -2) {
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        icon = QStyle::SP_MessageBoxWarning;
    } else if (ErrCode != 0) {
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        icon = QStyle::SP_MessageBoxCritical;
    } else {
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    }
    QApplication::beep();
    FLabel_Mesaj->setPalette(p);
    FImage_Mesaj->setPixmap(style()->standardIcon(icon).pixmap(24, 24));
    QString text = Msg;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (ErrCode > 0)
        text += QLatin1Char('\n') + Metin("Hata Kodu: ", "Error Code: ") + QString::number(ErrCode);
    FLabel_Mesaj->setText(text);
    Set_Form_Size(false);
    QCoreApplication::processEvents();
}

// Sends one boot-mode message from FBound_IP on the pair FLocalPort/FRemotePort to
// Broadcast_Address. A failed send shows BootMessages' reason as an error and returns false, so
// callers need no message of their own.
bool TFormFirmware::Boot_Mesaji(const QByteArray& Data)
{
    QString error;
    if (!BootMessages::Send(FBound_IP, FLocalPort, FRemotePort, Data, &error, Broadcast_Address)) {
        Dlg_ShowMessage(-1,
                        Metin("Mesaj gönderilemedi: ", "The message could not be sent: ") + error);
        return false;
    }
    return true;
}

// Takes the bootloader's port before the device hears anything, so a device
// is never left in its bootloader with nobody able to answer it there.
bool TFormFirmware::Bootloader_Ac()
{
    // Both objects are made anew for each operation, and FBoot takes the connection as a raw
    // pointer. A connection that could not bind its port ends the operation here, with
    // Boot_Ports.Local in place of %1 in the text.
    FConnection = std::make_unique<TBootConnection>(nullptr, FBound_IP, Boot_Ports.Local);
    FBoot = std::make_unique<TBootloder>(FConnection.get(), FEdit_IP->text().trimmed(),
                                         FEdit_Bin_File->text(), nullptr, Boot_Ports.Device,
                                         Boot_Ports.Local);
    if (FConnection->Is_Bound())
        return true;
    Dlg_ShowMessage(-1, FConnection->Error_String() + QLatin1Char('\n') +
                            Metin("Güncelleme için programın %1 numaralı portu açma yetkisi "
                                  "(cap_net_bind_service) olmalıdır.",
                                  "Updating needs the right to open port %1 "
                                  "(cap_net_bind_service).")
                                .arg(Boot_Ports.Local));
    return false;
}

// Hides the progress view and lets it repaint, stops the time-line timer, enables the controls
// again and releases the connection. FCalisiyor is cleared last, after which Cihazi_Goster and the
// buttons act again.
void TFormFirmware::Islem_Sonu()
{
    FPanel_Process->hide();
    QCoreApplication::processEvents();
    FTimer_Kalan_Oku->stop();
    FPanel_Main->setEnabled(true);
    FConnection.reset();
    FCalisiyor = false;
}

// Islem_Oncesi runs before any check, so the port pair is set first. A missing file ends the call
// at once with Guncelleme_Bitti(false); FCalisiyor was never set, so there is nothing to undo. The
// guard sits in its own block, so Islem_Sonu has already run, and Calisiyor() is false, when the
// signal is emitted.
void TFormFirmware::Btn_StartClick()
{
    if (FCalisiyor)
        return;
    if (Islem_Oncesi)
        Islem_Oncesi();
    FLabel_Device_Info->hide();
    if (!QFileInfo(FEdit_Bin_File->text()).isFile()) {
        Dlg_ShowMessage(-2,
                        Metin("Lütfen, geçerli bir dosya seçin!", "Please select a valid file!"));
        emit Guncelleme_Bitti(false);
        return;
    }
    FBoot.reset();
    FProgramStop = false;
    FCalisiyor = true;
    Set_Form_Size(true);
    QCoreApplication::processEvents();
    bool ok = false;
    {
        TIslemSonu son([this] { Islem_Sonu(); });
        ok = Guncelle();
    }
    // Every way out of an update ends here, so whoever waits for it hears it.
    emit Guncelleme_Bitti(ok);
}

// The bootloader port is open before the enter-boot broadcast reaches the typed address; only then
// are the waits, texts and callbacks set. The English texts replace FBoot's message fields only
// when FEnglish is set. FStartTime starts just before Start, so elapsed time counts only the
// transfer. Start's return value is the whole result.
bool TFormFirmware::Guncelle()
{
    if (!Bootloader_Ac())
        return false;
    if (!Boot_Mesaji(BootMessages::Enter_Boot_Mode(FEdit_IP->text().trimmed())))
        return false;
    FBoot->Command_Wait_Ms = Command_Wait_Ms;
    FBoot->Command_Tries = Command_Tries;
    if (FEnglish) {
        FBoot->Metinler.No_Connection = QStringLiteral("Connection to the device failed!");
        FBoot->Metinler.No_Image =
            QStringLiteral("No suitable updates for this device were found!");
        FBoot->Metinler.Failed = QStringLiteral("Installation failed!");
        FBoot->Metinler.Write_Error = QStringLiteral("Write error!\rPlease try again.");
        FBoot->Metinler.Cancelled = QStringLiteral("Installation canceled!");
    }
    FBoot->Dlg_ShowMessage = [this](int Code, const QString& Msg) { Dlg_ShowMessage(Code, Msg); };
    FStartTime.start();
    FKalanOku = false;
    FTimer_Kalan_Oku->start();
    FMAMValue = FCombo_MAM_Set->currentIndex() >= 1 ? FCombo_MAM_Set->currentText().toInt() : -1;
    const bool ok =
        FBoot->Start([this](const CommonClass::TBootDeviceInfo& I) { OnBootDeviceInfo(I); },
                     [this](double Percent, quint8 Status, const CommonClass::TIAPData&,
                            bool& Stop) { OnBootloaderProgress(Percent, Status, Stop); },
                     FMAMValue);
    if (ok)
        Dlg_ShowMessage(0, Metin("Yükleme işlemi başarıyla tamamlandı.",
                                 "Installation completed successfully."));
    return ok;
}

// Only raises flags. FBoot->Stopped is set directly when a bootloader exists, and FProgramStop
// reaches it through the Stop argument of the next progress callback.
void TFormFirmware::Btn_StopClick()
{
    FProgramStop = true;
    if (FBoot)
        FBoot->Stopped = true;
}

void TFormFirmware::OnBootDeviceInfo(const CommonClass::TBootDeviceInfo& Info)
{
    FLabel_Device_Info->setText(QStringLiteral("Boot Version: ") + Info.VersionStr);
    FLabel_Device_Info->show();
}

// A rounded percent above 0 switches the bar from busy to 0..100; at 0 the caption says the time
// is still being calculated. Status values 3, 16, 17 and 18 each show their own error name, and
// any other value shows nothing.
void TFormFirmware::OnBootloaderProgress(double Percent, quint8 Status, bool& Stop)
{
    Stop = FProgramStop;
    const int rounded = int(std::lround(Percent));
    if (rounded > 0)
        FGosterge->setRange(0, 100);
    else
        FLabel_Gecen_Sure->setText(Metin("Süre hesaplanıyor...", "Calculating time ..."));
    FGosterge->setValue(qBound(0, rounded, 100));
    switch (Status) {
    case 3:
        Dlg_ShowMessage(-1, QStringLiteral("CMD_Error"));
        break;
    case 16:
        Dlg_ShowMessage(-1, QStringLiteral("CMD_Count_Error"));
        break;
    case 17:
        Dlg_ShowMessage(-1, QStringLiteral("CMD_Send_Error"));
        break;
    case 18:
        Dlg_ShowMessage(-1, QStringLiteral("CMD_Addr_Error"));
        break;
    default:
        break;
    }
    const qint64 elapsed = FStartTime.isValid() ? FStartTime.elapsed() : 0;
    // Total time is scaled up from the elapsed time: 30,000 ms at 25 % gives a total of 120,000 ms
    // and 90,000 ms remaining, shown as "00:01:30". At 0 % the total is 0 and the negative
    // remainder shows as 00:00:00.
    const qint64 total =
        Percent > 0 ? qint64(std::llround(double(elapsed) * (100.0 / Percent))) : 0;
    const qint64 remaining = total - elapsed;
    if (FKalanOku) {
        FKalanOku = false;
        FLabel_Gecen_Sure->setText(
            Metin("Kalan Süre: ", "Remaining Time: ") + Saat_Metni(remaining) +
            Metin("          Geçen Süre: ", "          Elapsed Time: ") + Saat_Metni(elapsed));
    }
}

// Reads the bootloader's own information without the enter-boot message. The guard is set up
// before Bootloader_Ac, so a port that will not bind still restores the cursor and the controls. A
// failed read is shown with code 4000. Unlike an update, this emits no Guncelleme_Bitti.
void TFormFirmware::Btn_GetInfoClick()
{
    if (FCalisiyor)
        return;
    if (Islem_Oncesi)
        Islem_Oncesi();
    FLabel_Device_Info->hide();
    FBoot.reset();
    FProgramStop = false;
    FCalisiyor = true;
    Set_Form_Size(true);
    kEkran::Kum_Saati();
    TIslemSonu son([this] {
        kEkran::Normal_Imlec();
        Islem_Sonu();
    });
    if (!Bootloader_Ac())
        return;
    CommonClass::TBootDeviceInfo info;
    if (!FBoot->GetDeviceInfo(
            [this](const CommonClass::TBootDeviceInfo& I) { OnBootDeviceInfo(I); }, info))
        Dlg_ShowMessage(
            4000, Metin("Cihaz ile bağlantı kurulamadı!", "Connection to the device failed!"));
}

// Not blocked by FCalisiyor. Sends the typed address as a Write_IP boot-mode message; Boot_Mesaji
// shows any failure, and the cursor comes back in both cases.
void TFormFirmware::Btn_SetIPClick()
{
    if (Islem_Oncesi)
        Islem_Oncesi();
    kEkran::Kum_Saati();
    Boot_Mesaji(BootMessages::Write_IP(FEdit_IP->text().trimmed()));
    kEkran::Normal_Imlec();
}

void TFormFirmware::Btn_FabrikaClick()
{
    if (Islem_Oncesi)
        Islem_Oncesi();
    kEkran::Kum_Saati();
    if (Boot_Mesaji(BootMessages::Factory_Settings()))
        FEdit_IP->setText(QStringLiteral("192.168.1.4"));
    kEkran::Normal_Imlec();
}
