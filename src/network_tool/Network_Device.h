#pragma once

// Devices found by a search, their configuration and the record layouts in
// which they travel.

#include "network_tool/Device_Models.h"
#include "network_tool/Network_Broadcast_Man.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

enum class TCalismaProtokolu : std::uint8_t
{
    cpUDP,
    cpTCP,
    cpHTTP
};
enum class TCalismaModu : std::uint8_t
{
    cmServer,
    cmClient
};
enum class TUARTParity : std::uint8_t
{
    prtyNone,
    prtyOdd,
    prtyEven,
    prtyForced1,
    prtyForced2
};
enum class TUARTStopBits : std::uint8_t
{
    stopbits1,
    stopbits2
};
enum class TUARTDTRControl : std::uint8_t
{
    dcDTRDisable,
    dcDTREnable,
    dcDTRHandShake
};
enum class TUARTRTSControl : std::uint8_t
{
    rcRTSDisable,
    rcRTSEnable,
    rcRTSHandShake
};
enum class TMethod : std::uint8_t
{
    mGet,
    mPost,
    mGetNoURLEncoded
};
enum class TNetADCSendLine : std::uint8_t
{
    adcSLNone,
    adcSLEthernet,
    adcSLUART,
    adcSLSPI,
    adcSLI2C
};

struct TFirmwareInfo
{
    bool Firmware_Support = false;
    quint8 CPU_Type = 1;
    quint32 Connection = 0;
    quint32 Version = 0;
    quint32 Value = 0;
    bool operator==(const TFirmwareInfo&) const = default;
};
inline void Clear_FirmwareInfo(TFirmwareInfo& f)
{
    f = TFirmwareInfo{};
}

struct TUARTBaudInfo
{
    qint32 Baudrate = 0;
    quint8 Data_Bits = 0;
    TUARTParity Parity = TUARTParity::prtyNone;
    TUARTStopBits Stop_Bits = TUARTStopBits::stopbits1;
    bool Break_Signal = false;
    bool operator==(const TUARTBaudInfo&) const = default;
};

struct TUARTFlowControl
{
    TUARTDTRControl DTR_Control = TUARTDTRControl::dcDTRDisable;
    bool DSR_Enable = false;
    bool DCD_Enable = false;
    TUARTRTSControl RTS_Control = TUARTRTSControl::rcRTSDisable;
    bool CTS_Enable = false;
    bool operator==(const TUARTFlowControl&) const = default;
};

struct TKapanmaDurumu
{
    quint16 Bos_Zaman = 0;
    quint32 Kapanis_Kodu = 0;
    bool Her_Baglanti_Istegine_Olumlu_Yanit_Ver = false;
    bool operator==(const TKapanmaDurumu&) const = default;
};

struct TOpsiyonlar
{
    quint16 Bekleme_Suresi = 0;
    quint16 Miktar = 0;
    quint8 Gonderme_Isareti = 0;
    bool operator==(const TOpsiyonlar&) const = default;
};

struct TNetADC
{
    quint8 Gonderme_Hatti = 0; // set of TNetADCSendLine: bit n = ordinal n
    quint32 Veri_Gonderme_Araligi = 0;
    bool operator==(const TNetADC&) const = default;
};

struct TDaylightSavingTimeRec
{
    quint8 MonthOfYear = 0;
    quint8 DayOfTheMonth = 0;
    int Minutes = 0; // time of day in minutes after midnight
    bool operator==(const TDaylightSavingTimeRec&) const = default;
};

struct TDaylightSavingTimeInfo
{
    bool Enabled = false;
    TDaylightSavingTimeRec Begin_Time;
    TDaylightSavingTimeRec End_Time;
    bool operator==(const TDaylightSavingTimeInfo&) const = default;
};

struct TNTPInfo
{
    QString Server_Name;
    QByteArray Server_IP = QByteArray(4, 0);
    quint16 Server_Port = 0;
    QByteArray Sunucu_MAC = QByteArray(6, 0);
    qint64 Regional_Time_Difference = 0;
    TDaylightSavingTimeInfo Daylight_Saving_Time;
    quint32 RequestTime = 0;
    bool operator==(const TNTPInfo&) const = default;
};

// What finds a listed device again once other work may have replaced the
// list (every pumped wait lets a search run): its place in the list and its
// MAC.
struct TCihazAnahtari
{
    int Index = -1;
    QByteArray MAC;
};

class TDeviceInfo
{
public:
    TDeviceModel Device_Model = TDeviceModel::dmNone;
    TDeviceType Device_Type = TDeviceType::dtConverter;
    bool Liste_Tamam = false;
    bool No_Init_MAC = false;
    bool Mukerrer_MAC = false;
    bool Mukerrer_IP = false;
    quint32 Find_Port = 0;
    int Index = 0;
    TCommProtocolType Protocol_Type = TCommProtocolType::cptNone;
    TFirmwareInfo Firmware_Info;
    quint32 Device_Id = 0;
    QByteArray Device_MAC_Id = QByteArray(6, 0);
    QByteArray Device_MAC = QByteArray(6, 0);
    QByteArray Device_IP = QByteArray(4, 0);
    QByteArray Device_IP_Id = QByteArray(4, 0);
    QByteArray Subnet_Mask = QByteArray(4, 0);
    QByteArray Gateway_IP = QByteArray(4, 0);
    std::array<QByteArray, 2> DNS_IP{QByteArray(4, 0), QByteArray(4, 0)};
    QString Bound_IP;
    QByteArray Sunucu_MAC = QByteArray(6, 0);
    QByteArray Sunucu_IP = QByteArray(4, 0);
    quint16 Listen_Port = 0;
    quint16 Sunucu_Portu = 0;
    TUARTBaudInfo UART;
    TUARTFlowControl Flow_Control;
    TCalismaProtokolu Calisma_Protokolu = TCalismaProtokolu::cpUDP;
    TCalismaModu Calisma_Modu = TCalismaModu::cmServer;
    TKapanmaDurumu Kapanma_Durumu;
    TOpsiyonlar Opsiyonlar;
    bool DHCP_Enable = false;
    bool Kati_TCP_Kurallari = false;
    bool TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = false;
    qint32 TCP_Client_Veri_Bitti_Kapat_Suresi = 0;
    QString Host_Name;
    QString Script_Name;
    quint32 TimeOut = 0;
    TMethod Method = TMethod::mGet;
    quint32 TCP_MTU = 0;
    QString Cihaz_Adi;
    TNetADC ADC;
    TNTPInfo NTP;
    bool Added_With_IP = false;
    bool Web_Request = false;
    bool Keep_Alive = false;
    QString Device_PCB_Model;
    QByteArray Connection_MAC = QByteArray(6, 0);
    QByteArray Connection_IP = QByteArray(4, 0);
    quint16 Connection_Port = 0;
    TDeviceOptions Device_Options;
    std::unique_ptr<TSensorSignals> SensorSignals = std::make_unique<TSensorSignals>();

    TDeviceInfo() = default;
    TDeviceInfo(const TDeviceInfo&) = delete;
    TDeviceInfo& operator=(const TDeviceInfo&) = delete;

    // Copies the settings the operator may copy from one device to another; the
    // identity, list state and protocol stay.
    void Assign(const TDeviceInfo* DI, bool Copy_MAC_Addr);

    TCihazAnahtari Anahtar() const { return {Index, Device_MAC.left(6)}; }

    // A fresh MAC: our prefix, then the low 24 bits of the milliseconds since
    // 2000-01-01 00:00 local time.
    static void MAC_Uret(QByteArray& AMAC);
    static void MAC_Uret(QByteArray& AMAC, qint64 Ms_Since_2000);
};

class TDeviceList
{
public:
    TDeviceList() = default;
    TDeviceList(const TDeviceList&) = delete;
    TDeviceList& operator=(const TDeviceList&) = delete;

    int Count() const { return int(FItems.size()); }
    // A device with the defaults of a new entry; not in the list.
    static std::unique_ptr<TDeviceInfo> Add_Device();
    int Ekle(std::unique_ptr<TDeviceInfo> Dvc_Info);
    // Reads a tag reply (tag included). nullptr when the record is longer than B.
    TDeviceInfo* Ekle(const QByteArray& B, int Kayit_Uzunlugu, const QString& Komut,
                      bool Add_Enabled, quint32 Port);
    // Reads a deciphered access-device record (bytes between the reply tags).
    TDeviceInfo* Ekle(const QByteArray& Buf, bool Add_Enabled, quint32 Port);
    TDeviceInfo* Find_Device(const QByteArray& Mac_Addr) const;
    // The device of Key: the one at its place when that still carries its MAC
    // (two devices may share one), else the first with that MAC; nullptr when
    // none is listed.
    TDeviceInfo* Bul(const TCihazAnahtari& Key) const;
    TDeviceInfo* Liste(int Index) const;
    void Sil(int Index);
    void Clear() { FItems.clear(); }
    void Mukerrer_MAC_Ayarla();

    static QByteArray Paketle(const TDeviceInfo& Device_Info);
    static QByteArray Paketle_For_SetInfo(const TDeviceInfo& Device_Info);
    static QString IP_To_Sayi(const QByteArray& B);
    static QString GetVersion(quint32 Version);

    static QString GetDeviceModel(TDeviceModel m)
    {
        return TDeviceModelsManagement::Get_Device_Model_Name(m);
    }
    static bool Is_GLCD_Device(TDeviceModel m)
    {
        return TDeviceModelsManagement::Is_GLCD_Device(int(m));
    }
    static bool Is_Access_Device(TDeviceModel m)
    {
        return TDeviceModelsManagement::Is_Access_Device(int(m));
    }
    static bool Is_Panel_Device(TDeviceModel m)
    {
        return TDeviceModelsManagement::Is_Panel_Device(int(m));
    }
    static bool Is_Relay_Card_Device(TDeviceModel m)
    {
        return TDeviceModelsManagement::Is_Relay_Card_Device(int(m));
    }
    static bool Is_Sound_Device(TDeviceModel m)
    {
        return TDeviceModelsManagement::Is_Sound_Device(int(m));
    }
    static bool Is_Ethernet_Device(TDeviceModel m)
    {
        return TDeviceModelsManagement::Is_Ethernet_Device(int(m));
    }
    static bool Is_TFT_Device(TDeviceModel m)
    {
        return TDeviceModelsManagement::Is_TFT_Device(int(m));
    }

private:
    // The device a reply fills in: the listed one when Add_Enabled lets it be updated, else a
    // new one, handed back in Created and added once the whole reply has been read.
    static TDeviceInfo* Hedef_Cihaz(TDeviceInfo* Existing, bool Add_Enabled, quint32 Port,
                                    std::unique_ptr<TDeviceInfo>& Created);
    std::vector<std::unique_ptr<TDeviceInfo>> FItems;
};

class TNTPRegionalInfo
{
public:
    qint64 Regional_Time_Difference = 0;
    TDaylightSavingTimeInfo Daylight_Saving_Time;

    // Index of the first row whose offset equals Value read as a signed 32-bit
    // number (a stored offset comes back zero-extended); -1 when none.
    static int SetItemIndex(const QList<const TNTPRegionalInfo*>& Rows, qint64 Value);
    static QString ToUTCDisplay(qint64 Value);
};

QString DaylightSavingDayToStr(int Code);
