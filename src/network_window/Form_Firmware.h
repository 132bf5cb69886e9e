#pragma once

#include "network_tool/Bootloader.h"
#include "network_tool/Network_Commands.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The firmware page: writes a firmware image into a device through its
// bootloader, writes a device's address in boot mode and returns it to its
// factory settings. It is never shown on its own: everything lies on
// Panel_Form, which the network tool docks into its "Firmware" page each time
// it is shown. It also keeps the tool's current port pair.
class TFormFirmware : public QWidget
{
    Q_OBJECT
public:
    explicit TFormFirmware(QWidget* AParent = nullptr);
    ~TFormFirmware() override;

    QWidget* Panel_Form() const { return FPanel_Form; }

    // The tool's current pair: only the boot-mode messages go out on it.
    quint16 FLocalPort = CommonClass::kFirstLocalPort;
    quint16 FRemotePort = CommonClass::kFirstDevicePort;
    // Runs before every operation; the tool sets the port pair its searches
    // use through it.
    std::function<void()> Islem_Oncesi;
    // The bootloader's own pair, which the searches never change; tests on
    // loopback move it to free ports.
    TPortPair Boot_Ports{CommonClass::kBootLocalPort, CommonClass::kBootDevicePort};

    // Where boot-mode broadcasts go; tests keep them inside their namespace.
    QHostAddress Broadcast_Address = QHostAddress(QHostAddress::Broadcast);
    // Waits of the bootloader's exchanges; tests shorten them.
    int Command_Wait_Ms = 3000;
    int Command_Tries = 5;

    // What the network tool writes when it shows a device: the adapter it was
    // found through, its address and board model.
    void Cihazi_Goster(const QString& Adapter_IP, const QString& Device_IP,
                       const QString& PCB_Model);

    void Set_Lang(bool English);
    bool English() const { return FEnglish; }
    QString Bound_IP() const { return FBound_IP; }
    bool Calisiyor() const { return FCalisiyor; }

    // The message line: code -2 warns, other non-zero codes are errors, 0 is
    // success; codes above 0 are shown after the text.
    void Dlg_ShowMessage(int ErrCode, const QString& Msg);

    void Btn_StartClick();
    void Btn_StopClick();
    void Btn_SetIPClick();
    void Btn_FabrikaClick();
    void Btn_GetInfoClick();

signals:
    // An update has ended; Ok only when the bootloader's last step succeeded.
    void Guncelleme_Bitti(bool Ok);

protected:
    void keyPressEvent(QKeyEvent* E) override;

private:
    void Olustur();
    void Adaptorleri_Yukle();
    void Combo_NetworkSelect();
    void Btn_Dosya_SecClick();
    void Set_Form_Size(bool BigEqual_Control);
    void OnBootDeviceInfo(const CommonClass::TBootDeviceInfo& Info);
    void OnBootloaderProgress(double Percent, quint8 Status, bool& Stop);
    bool Boot_Mesaji(const QByteArray& Data);
    bool Bootloader_Ac();
    bool Guncelle();
    void Islem_Sonu();
    QString Metin(const char* Tr, const char* En) const;

    bool FProgramStop = false;
    bool FKalanOku = false;
    bool FCalisiyor = false;
    QElapsedTimer FStartTime;
    std::unique_ptr<TBootConnection> FConnection;
    std::unique_ptr<TBootloder> FBoot;
    int FMAMValue = -1;
    QString FBound_IP;
    bool FEnglish = false;

    QWidget* FPanel_Form = nullptr;
    QWidget* FPanel_Main = nullptr;
    QLabel* FLabel_Device_Info = nullptr;
    QLabel* FLabel_PCB_Code = nullptr;
    QLabel* FLabel_IP = nullptr;
    QLineEdit* FEdit_IP = nullptr;
    QPushButton* FBtn_SetIP = nullptr;
    QComboBox* FCombo_MAM_Set = nullptr;
    QLabel* FLabel_Dosya = nullptr;
    QLineEdit* FEdit_Bin_File = nullptr;
    QPushButton* FBtn_Dosya_Sec = nullptr;
    QPushButton* FBtn_Start = nullptr;
    QPushButton* FBtn_Fabrika = nullptr;
    QPushButton* FBtn_GetInfo = nullptr;
    QComboBox* FCombo_Network = nullptr;
    QLabel* FImage_Mesaj = nullptr;
    QLabel* FLabel_Mesaj = nullptr;
    QWidget* FPanel_Process = nullptr;
    QLabel* FLabel_Gecen_Sure = nullptr;
    QProgressBar* FGosterge = nullptr;
    QPushButton* FBtn_Stop = nullptr;
    QTimer* FTimer_Kalan_Oku = nullptr;
};
