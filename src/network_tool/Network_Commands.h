#pragma once

// What the network tool does on the wire, without its windows: the send
// routine, search passes over adapters and port pairs, configuration writes
// with their acknowledgement, resets, clock, address and factory messages.

#include "network_tool/Common.h"
#include "network_tool/Network_Device.h"

#include <QDateTime>
#include <QHostAddress>
#include <QStringList>
#include <functional>
#include <memory>

class TBootConnection;

struct TPortPair
{
    quint16 Local = CommonClass::kFirstLocalPort;
    quint16 Device = CommonClass::kFirstDevicePort;
};

struct TNetworkSettings
{
    TPortPair First{CommonClass::kFirstLocalPort, CommonClass::kFirstDevicePort};
    TPortPair Second{CommonClass::kSecondLocalPort, CommonClass::kSecondDevicePort};
    QHostAddress Broadcast_Address = QHostAddress(QHostAddress::Broadcast);
    int Search_First_Ms = 1000;
    int Search_Next_Ms = 500;
    // Upper bound of one search pass, however many datagrams keep arriving:
    // the first port pair is also where DHCP traffic lands.
    int Search_Max_Ms = 3000;
    int Ack_Ms = 1000;
    int Clock_Pause_Ms = 100;
    // How long devices that took a new configuration get before they are
    // searched again.
    int Configure_Settle_Ms = 15000;
};

class TNetworkCommands
{
public:
    using Settings = TNetworkSettings;

    enum class TSearchKind
    {
        Ara,      // starts from an empty list
        Ekle,     // adds to the list
        Dogrudan, // one pass to a typed address, adding to the list
    };

    explicit TNetworkCommands(const Settings& S = Settings());
    ~TNetworkCommands();

    TDeviceList& Devices() { return *FDeviceList; }
    TPortPair Current_Pair; // pair of the last pass; commands use it
    QString Bound_IP;       // adapter of the sends ("" = any)
    QString IP_No;          // address of a direct search, "" for broadcasts
    bool Enable_Add = false;
    quint64 Device_Key = 0; // key of the scrambled access-device records
    // Runs just before the device list is replaced: whoever shows or holds
    // its devices lets go of them.
    std::function<void()> Liste_Degisecek;

    // Errors of the last command (a port that could not be bound, ...).
    QStringList Errors() const { return FErrors; }
    // How many replies of the last full or direct search gave a device (one found anew or
    // found again); 0 means nobody answered.
    int Yanit_Sayisi() const { return FYanit_Sayisi; }

    // The send routine: a new socket bound to BoundIP:LocalPort, unicast to
    // Host when it is a full dotted address, else broadcast. nullptr (and an
    // error) when the port cannot be bound.
    std::unique_ptr<TBootConnection> Gonder(const QString& BoundIP, const QString& Host,
                                            quint16 LocalPort, quint16 RemotePort,
                                            const QByteArray& Data);

    // One search pass with the current pair, bound IP and direct address.
    bool Arama_Yap();
    // The full search over the given adapter addresses and both pairs. Progress
    // gets 0..100.
    void Ara(TSearchKind Kind, const QStringList& Adapters, const QString& Direct_IP = QString(),
             const std::function<void(int)>& Progress = {});

    // Writes the device's record and waits for its acknowledgement, which must
    // carry the MAC the device has after the write. A device of the list is
    // looked up again after the wait, which may have replaced the list.
    bool Konfigurasyon_Yaz(TDeviceInfo& Device);
    bool Fabrika_Ayari_Gonder(const TDeviceInfo& Device);
    bool Secili_Reset_Gonder(const TDeviceInfo& Device);
    bool Tum_Reset_Gonder();
    bool Zaman_Gonder(const QDateTime& Now);
    bool Saat_Esitle(const std::function<QDateTime()>& Now = &QDateTime::currentDateTime);
    bool IP_Degistir(const QString& Dotted);

    // The production defaults the configure command gives a device; Name is
    // the name the pages show for it.
    static void Fabrika_Degerleri(TDeviceInfo& Device, const QString& Name);
    // Time server of the production defaults of devices that keep time.
    static const char* const kUretimNTPSunucusu;
    static const std::array<quint8, 4> kUretimNTPAdresi;

    // The configure-mode search ("Özel Ara"): one pass, then every found device
    // whose MAC is not one of ours gets a new identity (Now_Seconds) and MAC
    // and is written with its acknowledgement wait. When any was written the
    // devices get the settle time and the list is searched anew, so it shows
    // what the devices report and not what was sent to them. Returns how many
    // were written.
    int Ozel_Ara(const std::function<quint32()>& Now_Seconds);
    // One device of the configure-mode search, on the current pair.
    bool Yapilandirma_Gonder(TDeviceInfo& Device, quint32 Device_Id);
    // Waits for the first datagram on C; true when it acknowledges MAC.
    bool Onay_Bekle(TBootConnection& C, const QByteArray& MAC);
    // The list's devices in the order the window shows them (by address,
    // the first of equal addresses first).
    static QList<TDeviceInfo*> Sirali(const TDeviceList& List);

    // The record the tool writes for this device (tags and scrambling included).
    QByteArray Write_Message(const TDeviceInfo& Device) const;

private:
    void Yanit_Isle(const QByteArray& Datagram);
    void Kayit_Ekle(const TReplyBuffer::Record& Rec);
    QString Target_Of(const TDeviceInfo& Device) const;
    void Yeni_Liste();
    bool Send_Once(const QString& BoundIP, const QString& Host, const TPortPair& Pair,
                   const QByteArray& Data, int Times, int Pause_Ms);

    Settings FSettings;
    std::unique_ptr<TDeviceList> FDeviceList;
    TReplyBuffer FStack;
    QStringList FErrors;
    int FYanit_Sayisi = 0;
};
