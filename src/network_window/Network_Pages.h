#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TDeviceInfo;
class TKGrid;
class TKvnHexEdit;
class TNTPRegionalInfo;
class TNumberEdit;

// The configuration pages of the network tool: each control shows one field of
// the selected device's record and every change the operator makes is written
// back into that record at once (Oku). Nothing here talks to a device.
class TNetworkPages : public QObject
{
    Q_OBJECT
public:
    // Adds the network, serial, TCP, NTP and analog pages to Tabs, in that order.
    explicit TNetworkPages(QTabWidget* Tabs);
    ~TNetworkPages() override;

    void Doldur(TDeviceInfo& D, bool Servis_Modu);
    void Oku(TDeviceInfo& D);
    void Temizle();
    void Protokole_Gore_Ayarla(const TDeviceInfo& D);
    void Akis_Kontrol_Ayarla(const TDeviceInfo& D);
    void ADC_Sayfasi_Ayarla(const TDeviceInfo& D);
    static bool ADC_Destekli(const TDeviceInfo& D);
    // The zone label of the selected time zone.
    void Bolge_Etiketi_Yaz();
    void DHCP_Goster();
    void Servis_Modu_Ac();

    // Raised for every change the operator makes (never while the pages fill).
    std::function<void(QObject* Sender)> OnChange;
    // Raised when the daylight grid is edited with no device selected.
    std::function<void()> OnNoDevice;

    // Time-zone rows in combo order (item i owns row i).
    const std::vector<std::unique_ptr<TNTPRegionalInfo>>& Bolgeler() const { return FBolgeler; }
    // Update periods in combo order, in minutes.
    static const std::array<int, 8>& Periyotlar();
    // The 28 day codes of the daylight grid's day column, in its order.
    static QList<int> Gun_Kodlari();

    std::array<TNumberEdit*, 4> IP_Adr{}, Alt_Ag{}, Ag_Gecidi{}, DNS1{}, DNS2{}, Sunucu_IP{},
        NTP_IP{};
    TNumberEdit* Dinleme_Portu = nullptr;
    TNumberEdit* Sunucu_Port = nullptr;
    QCheckBox* Check_DHCP_Enable = nullptr;
    QLineEdit* Edit_Sunucu_MAC = nullptr;
    QComboBox* Combo_Calisma_Protokolu = nullptr;
    TNumberEdit* Edit_TCP_MTU = nullptr;
    QLineEdit* Edit_Cihaz_Adi = nullptr;
    TNumberEdit* Edit_Cihaz_Id = nullptr;
    QLabel* Label_Zaman = nullptr;
    QLineEdit* Edit_Host_Name = nullptr;
    QLineEdit* Edit_Script_Name = nullptr;
    QToolButton* Btn_Parametre_Islemleri = nullptr;
    QComboBox* Combo_Metod = nullptr;
    TNumberEdit* Edit_Http_Time_Out = nullptr;
    QCheckBox* Check_Keep_Alive = nullptr;
    QCheckBox* Check_Web_Request = nullptr;
    QCheckBox* Check_LCD_Swap = nullptr;
    QComboBox* Combo_Baudrate = nullptr;
    QComboBox* Combo_Parity = nullptr;
    QComboBox* Combo_Data_Bits = nullptr;
    QComboBox* Combo_Stop_Bits = nullptr;
    QCheckBox* Break_Sinyali = nullptr;
    QComboBox* Combo_DTR = nullptr;
    QCheckBox* Check_DSR_Sensitivity = nullptr;
    QCheckBox* Check_DCD_Sensitivity = nullptr;
    QComboBox* Combo_RTS = nullptr;
    QCheckBox* Check_CTS_Flow = nullptr;
    QGroupBox* GroupBox_Akis_Kontrolu = nullptr;
    TNumberEdit* Edit_Gonderme_Durumu_Miktar = nullptr;
    TNumberEdit* Edit_Gonderme_Durumu_Sure = nullptr;
    TKvnHexEdit* Edit_Gonderme_Durumu_Isaret = nullptr;
    QCheckBox* Check_Kati_TCP_Kurallari = nullptr;
    QCheckBox* Check_Baska_Host_Baglanabilir = nullptr;
    QCheckBox* Check_TCP_Client_Kapat = nullptr;
    TNumberEdit* Edit_TCP_Client_Veri_Bitti_Suresi = nullptr;
    TNumberEdit* Edit_Kapanis_Durumu_Sure = nullptr;
    TKvnHexEdit* Edit_Kapanis_Durumu_Kod = nullptr;
    QCheckBox* Check_ADC_Etkin = nullptr;
    QComboBox* Combo_Gonderim_Hatti = nullptr;
    TNumberEdit* Edit_Gonderim_Suresi = nullptr;
    QPlainTextEdit* Memo_ADC_Aciklama = nullptr;
    QGroupBox* GroupBox_ADC = nullptr;
    QComboBox* Combo_NTP_Server_Name = nullptr;
    TNumberEdit* Edit_NTP_Port = nullptr;
    QLineEdit* Edit_NTP_Server_MAC = nullptr;
    QComboBox* Combo_Regional_Time_Differences = nullptr;
    QLabel* Label_Regional_Adding_Difference = nullptr;
    QComboBox* Combo_NTP_Update_Time = nullptr;
    QCheckBox* Check_Daylight = nullptr;
    TKGrid* Grid_Daylight = nullptr;
    QLabel* Label_Network = nullptr;

private:
    QWidget* Ag_Sayfasi();
    QWidget* Seri_Sayfasi();
    QWidget* Secenekler_Sayfasi();
    QWidget* NTP_Sayfasi();
    QWidget* ADC_Sayfasi();
    QWidget* Adres_Dortlusu(const QString& Name, std::array<TNumberEdit*, 4>& Edits);
    TNumberEdit* Sayi(const QString& Name, qint64 Min, qint64 Max);
    QCheckBox* Kutu(const QString& Name, const QString& Caption);
    QComboBox* Secim(const QString& Name, const QStringList& Items);
    QLineEdit* Yazi(const QString& Name, int MaxLength);
    void Degisti(QObject* Sender);
    // The item the operator chose in C since the pages were filled; -1 while
    // C still shows what the fill put in, which for a value outside its list
    // is no item or a stand-in, so the record keeps what the device reported.
    int Secilen(const QComboBox* C) const;
    void Gun_Isigi_Yaz(const TDeviceInfo& D);
    void Gun_Isigi_Sutunlari();
    void Gun_Isigi_Hucresi_Degisti(int Col, int Row, const QString& Value);

    TDeviceInfo* FCihaz = nullptr;
    bool FDolduruluyor = false;
    QSet<const QObject*> FDegisenler; // controls the operator changed since the fill
    std::vector<std::unique_ptr<TNTPRegionalInfo>> FBolgeler;
    QList<QWidget*> FAdres_Parcalari;
    QList<QWidget*> FYerel_Port_Grubu, FSunucu_Grubu, FHttp_Grubu, FADC_Grubu;
};
