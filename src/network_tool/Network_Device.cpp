/*
 * Turns the device records of search replies into TDeviceInfo entries of a TDeviceList and builds
 * the records the tool writes back. Tag replies are fixed layouts read through NetCodec's Reader,
 * and which fields they hold depends on the protocol type implied by the tag and record length.
 * Access-device replies are FIFO-packed fields popped in order. Both Ekle overloads first look the
 * MAC up, then reuse or create an entry through Hedef_Cihaz, and append a created entry only after
 * every field is filled. Paketle writes the fields back in the device's layout, and
 * Mukerrer_MAC_Ayarla flags repeated MACs and addresses across the finished list.
 */
#include "network_tool/Network_Device.h"

#include "network_tool/Common.h"
#include "network_tool/Net_Codec.h"
#include "utility/FIFOBytes.h"

#include <QDateTime>

using namespace NetCodec;

namespace {

bool At_Least(TCommProtocolType t, TCommProtocolType from)
{
    // Relies on the enum's declaration order. cptFIFOPack is declared last, so it counts as at
    // least any device type, which is why Ekle excludes it explicitly.
    return int(t) >= int(from);
}

bool Is_700_To_801(TCommProtocolType t)
{
    // By declaration order this covers 700, 701, 800 and 801.
    return int(t) >= int(TCommProtocolType::cptDevice700) &&
           int(t) <= int(TCommProtocolType::cptDevice801);
}

bool Is_800_Or_801(TCommProtocolType t)
{
    return t == TCommProtocolType::cptDevice800 || t == TCommProtocolType::cptDevice801;
}

bool Is_600_Or_601(TCommProtocolType t)
{
    return t == TCommProtocolType::cptDevice600 || t == TCommProtocolType::cptDevice601;
}

bool Is_620_Or_621(TCommProtocolType t)
{
    return t == TCommProtocolType::cptDevice620 || t == TCommProtocolType::cptDevice621;
}

// Types that carry the five flow-control bytes in their records.
bool Has_Flow_Bytes(TCommProtocolType t)
{
    // By declaration order this covers 200 through 801. cptNone, cptOldDevice and cptFIFOPack
    // write no flow bytes.
    return int(t) >= int(TCommProtocolType::cptDevice200) &&
           int(t) <= int(TCommProtocolType::cptDevice801);
}

// Four address bytes from a number sent least significant octet first.
QByteArray IP_From_Reversed(quint32 v)
{
    QByteArray b(4, 0);
    // Byte i takes bits 8*i..8*i+7, so v = 0x04030201 gives bytes 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray Sized(const QByteArray& B, int N)
{
    // Cuts to N bytes or pads with zeros. An empty input gives N zero bytes.
    QByteArray out = B.left(N);
    out.append(QByteArray(N - out.size(), 0));
    return out;
}

// The head both converter records share: identity, addresses, ports, serial format.
QByteArray Address_And_Serial(const TDeviceInfo& d)
{
    // Order of the written head: MAC_Id (the MAC the device is addressed by), then the MAC it
    // should take, then address, mask, gateway, server address, both ports, baud rate, and one
    // byte each for break, data bits, parity and stop bits.
    QByteArray b;
    b += Sized(d.Device_MAC_Id, 6);
    b += Sized(d.Device_MAC, 6);
    b += Sized(d.Device_IP, 4);
    b += Sized(d.Subnet_Mask, 4);
    b += Sized(d.Gateway_IP, 4);
    b += Sized(d.Sunucu_IP, 4);
    b += BE(d.Listen_Port, 2);
    b += BE(d.Sunucu_Portu, 2);
    b += BE(quint32(d.UART.Baudrate), 4);
    b += char(d.UART.Break_Signal ? 1 : 0);
    b += char(d.UART.Data_Bits);
    b += char(quint8(d.UART.Parity));
    b += char(quint8(d.UART.Stop_Bits));
    return b;
}

QByteArray Flow_Bytes(const TUARTFlowControl& f)
{
    QByteArray b;
    // Same order as the reader decodes them in Ekle: DTR, DSR, DCD, RTS, CTS.
    b += char(quint8(f.DTR_Control));
    b += char(f.DSR_Enable ? 1 : 0);
    b += char(f.DCD_Enable ? 1 : 0);
    b += char(quint8(f.RTS_Control));
    b += char(f.CTS_Enable ? 1 : 0);
    return b;
}

void Decode_Firmware(TFirmwareInfo& f)
{
    // Bits 31..30 hold Connection, bit 29 the support flag, bits 28..25 the CPU type, and bits
    // 15..0 the version. For example 0x60000123 gives Connection 1, support 1, CPU 0 and version
    // 0x123.
    const quint32 v = f.Value;
    f.Connection = v >> 30;
    f.Firmware_Support = (v >> 29) & 1;
    f.CPU_Type = quint8((v >> 25) & 15);
    f.Version = v & 0xFFFF;
}

} // namespace

// ---------------------------------------------------------------------------
// TDeviceInfo
// ---------------------------------------------------------------------------

void TDeviceInfo::Assign(const TDeviceInfo* DI, bool Copy_MAC_Addr)
{
    // A null source leaves the entry unchanged. Index, Find_Port, Protocol_Type, Device_Type,
    // Device_MAC_Id and Device_IP_Id are not assigned, so the target keeps its own list identity.
    if (!DI)
        return;
    Device_Id = DI->Device_Id;
    if (Copy_MAC_Addr)
        Device_MAC = DI->Device_MAC;
    Device_IP = DI->Device_IP;
    Subnet_Mask = DI->Subnet_Mask;
    Gateway_IP = DI->Gateway_IP;
    DNS_IP = DI->DNS_IP;
    Bound_IP = DI->Bound_IP;
    Sunucu_MAC = DI->Sunucu_MAC;
    Sunucu_IP = DI->Sunucu_IP;
    Listen_Port = DI->Listen_Port;
    Sunucu_Portu = DI->Sunucu_Portu;
    UART = DI->UART;
    Flow_Control = DI->Flow_Control;
    Calisma_Protokolu = DI->Calisma_Protokolu;
    Calisma_Modu = DI->Calisma_Modu;
    Kapanma_Durumu = DI->Kapanma_Durumu;
    Opsiyonlar = DI->Opsiyonlar;
    DHCP_Enable = DI->DHCP_Enable;
    Kati_TCP_Kurallari = DI->Kati_TCP_Kurallari;
    TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = DI->TCP_Client_Veriler_Bitince_Baglantiyi_Kapat;
    TCP_Client_Veri_Bitti_Kapat_Suresi = DI->TCP_Client_Veri_Bitti_Kapat_Suresi;
    Host_Name = DI->Host_Name;
    Script_Name = DI->Script_Name;
    TimeOut = DI->TimeOut;
    Method = DI->Method;
    TCP_MTU = DI->TCP_MTU;
    Cihaz_Adi = DI->Cihaz_Adi;
    ADC = DI->ADC;
    NTP = DI->NTP;
    Added_With_IP = DI->Added_With_IP;
    Web_Request = DI->Web_Request;
    Keep_Alive = DI->Keep_Alive;
    Connection_MAC = DI->Connection_MAC;
    Connection_IP = DI->Connection_IP;
    Connection_Port = DI->Connection_Port;
    Device_Options = DI->Device_Options;
    // Copies the signal values into this entry's own SensorSignals object. Both pointers are
    // dereferenced.
    SensorSignals->Assign(*DI->SensorSignals);
}

void TDeviceInfo::MAC_Uret(QByteArray& AMAC, qint64 Ms_Since_2000)
{
    // Arrays longer than six keep their extra bytes. Only the first six are written.
    if (AMAC.size() < 6)
        AMAC.resize(6);
    for (int i = 0; i < 3; ++i)
        AMAC[i] = char(CommonClass::kGeneratedMACPrefix[i]);
    // Only the low 24 bits of the millisecond count are used. For example 0x123456 gives the last
    // bytes 12 34 56, and the values repeat every 16777216 ms (about 4.7 hours).
    AMAC[3] = char((Ms_Since_2000 >> 16) & 0xFF);
    AMAC[4] = char((Ms_Since_2000 >> 8) & 0xFF);
    AMAC[5] = char(Ms_Since_2000 & 0xFF);
}

void TDeviceInfo::MAC_Uret(QByteArray& AMAC)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime base(QDate(2000, 1, 1), QTime(0, 0), now.timeSpec());
    // Wall-clock digits of the local time, so the MAC does not jump with the
    // time zone's offset.
    const qint64 ms =
        qint64(base.date().daysTo(now.date())) * 86400000LL + now.time().msecsSinceStartOfDay();
    MAC_Uret(AMAC, ms);
}

// ---------------------------------------------------------------------------
// TDeviceList
// ---------------------------------------------------------------------------

std::unique_ptr<TDeviceInfo> TDeviceList::Add_Device()
{
    // Defaults for a new entry before a reply's fields overwrite them. The FIFO path with type 0
    // leaves most of them in place.
    auto d = std::make_unique<TDeviceInfo>();
    d->Protocol_Type = TCommProtocolType::cptDevice601;
    d->UART.Baudrate = 115200;
    d->UART.Data_Bits = 8;
    d->Calisma_Protokolu = TCalismaProtokolu::cpTCP;
    d->Calisma_Modu = TCalismaModu::cmServer;
    return d;
}

int TDeviceList::Ekle(std::unique_ptr<TDeviceInfo> Dvc_Info)
{
    // Index is the position at append time. Sil does not renumber, so Bul checks the slot's MAC
    // and falls back to a search by MAC.
    Dvc_Info->Index = Count();
    FItems.push_back(std::move(Dvc_Info));
    return Count() - 1;
}

TDeviceInfo* TDeviceList::Find_Device(const QByteArray& Mac_Addr) const
{
    // Returns the first match, so later entries with the same MAC are never reached here.
    for (const auto& d : FItems)
        if (Same_MAC(d->Device_MAC, Mac_Addr))
            return d.get();
    return nullptr;
}

TDeviceInfo* TDeviceList::Bul(const TCihazAnahtari& Key) const
{
    // An empty MAC finds nothing. Otherwise the entry at Key.Index is tried first and accepted
    // only if its MAC still matches.
    if (Key.MAC.isEmpty())
        return nullptr;
    if (TDeviceInfo* d = Liste(Key.Index); d && Same_MAC(d->Device_MAC, Key.MAC))
        return d;
    return Find_Device(Key.MAC);
}

TDeviceInfo* TDeviceList::Liste(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

void TDeviceList::Sil(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
}

TDeviceInfo* TDeviceList::Hedef_Cihaz(TDeviceInfo* Existing, bool Add_Enabled, quint32 Port,
                                      std::unique_ptr<TDeviceInfo>& Created)
{
    // The existing entry is reused only when adding is enabled. Otherwise a new entry is created
    // with the pass's port, and the caller appends it only after filling it.
    if (Add_Enabled && Existing)
        return Existing;
    Created = Add_Device();
    Created->Find_Port = Port;
    return Created.get();
}

TDeviceInfo* TDeviceList::Ekle(const QByteArray& B, int Kayit_Uzunlugu, const QString& Komut,
                               bool Add_Enabled, quint32 Port)
{
    // A declared length beyond the buffer rejects the reply. The Reader starts after the tag, so
    // the MAC is the first field.
    if (Kayit_Uzunlugu > B.size())
        return nullptr;
    // Every field is read within the record's own length.
    const QByteArray rec = B.left(qMax(Kayit_Uzunlugu, 0));
    Reader r(rec, int(Komut.size()));
    const QByteArray mac = r.Bytes(6);

    TDeviceInfo* existing = Find_Device(mac);
    // A device already listed from another port is returned untouched, so the first port it
    // answered on stays its Find_Port.
    if (existing && existing->Find_Port != Port)
        return existing;
    std::unique_ptr<TDeviceInfo> created;
    TDeviceInfo* d = Hedef_Cihaz(existing, Add_Enabled, Port, created);

    const TCommProtocolType pt = Protocol_Type_Bul(Komut, Kayit_Uzunlugu);
    d->Protocol_Type = pt;
    d->Device_MAC = mac;
    d->Device_MAC_Id = mac;
    d->Device_IP = r.Bytes(4);
    d->Device_IP_Id = d->Device_IP;
    d->Subnet_Mask = r.Bytes(4);
    d->Gateway_IP = r.Bytes(4);
    d->Sunucu_MAC = r.Bytes(6);
    d->Sunucu_IP = r.Bytes(4);
    d->Listen_Port = quint16(r.Number(2));
    d->Sunucu_Portu = quint16(r.Number(2));
    d->UART.Baudrate = qint32(r.Number(4));
    const QByteArray serial = r.Bytes(4);
    d->UART.Break_Signal = serial.at(0) != 0;
    d->UART.Data_Bits = quint8(serial.at(1));
    d->UART.Parity = TUARTParity(quint8(serial.at(2)));
    d->UART.Stop_Bits = TUARTStopBits(quint8(serial.at(3)));

    // The model byte decides how the flow-control bytes are used, so it is
    // looked at before they are read.
    const bool newer = Is_700_To_801(pt);
    if (newer)
        d->Device_Model = TDeviceModel(quint8(Read_BE(rec, 426, 1)));
    const bool panel_800 = Is_800_Or_801(pt) && TDeviceList::Is_Panel_Device(d->Device_Model);

    // Every type except cptOldDevice carries five bytes here. Panel 800 devices use bytes 1..4 as
    // the second DNS server and always report 8N1 without break, 700..801 devices decode flow
    // control from them, and other types skip them.
    if (pt != TCommProtocolType::cptOldDevice) {
        const QByteArray flow = r.Bytes(5);
        if (panel_800) {
            d->DNS_IP[1] = flow.mid(1, 4);
            d->UART.Data_Bits = 8;
            d->UART.Parity = TUARTParity::prtyNone;
            d->UART.Stop_Bits = TUARTStopBits::stopbits1;
            d->UART.Break_Signal = false;
        } else if (newer) {
            d->Flow_Control.DTR_Control = TUARTDTRControl(quint8(flow.at(0)));
            d->Flow_Control.DSR_Enable = flow.at(1) != 0;
            d->Flow_Control.DCD_Enable = flow.at(2) != 0;
            d->Flow_Control.RTS_Control = TUARTRTSControl(quint8(flow.at(3)));
            d->Flow_Control.CTS_Enable = flow.at(4) != 0;
        }
    }
    d->Calisma_Protokolu = TCalismaProtokolu(r.U8());
    d->Calisma_Modu = TCalismaModu(r.U8());
    d->Kapanma_Durumu.Bos_Zaman = quint16(r.Number(2));
    d->Kapanma_Durumu.Kapanis_Kodu = quint32(r.Number(4));
    d->Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = r.Bool();
    d->Opsiyonlar.Bekleme_Suresi = quint16(r.Number(2));
    d->Opsiyonlar.Miktar = quint16(r.Number(2));
    d->Opsiyonlar.Gonderme_Isareti = r.U8();
    d->DHCP_Enable = r.Bool();
    // The FIFO-pack exclusions are needed because At_Least counts cptFIFOPack as newer than every
    // device type.
    if (At_Least(pt, TCommProtocolType::cptDevice300) && pt != TCommProtocolType::cptFIFOPack)
        d->Kati_TCP_Kurallari = r.Bool();
    if (At_Least(pt, TCommProtocolType::cptDevice400) && pt != TCommProtocolType::cptFIFOPack)
        d->TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = r.Bool();

    // Reset first, so types without a firmware word decode to all zeros.
    d->Firmware_Info.Value = 0;
    if (Is_600_Or_601(pt) || Is_620_Or_621(pt)) {
        if (Is_620_Or_621(pt))
            d->TCP_Client_Veri_Bitti_Kapat_Suresi = qint32(r.Number(2));
        d->Firmware_Info.Value = quint32(r.Number(4));
        d->Device_Id = quint32(r.Number(4));
        d->DNS_IP[0] = r.Bytes(4);
        d->TimeOut = quint32(r.Number(4));
        d->Method = TMethod(r.U8());
        d->Host_Name = r.Text(64);
        d->Script_Name = r.Text(256);
        d->Cihaz_Adi = r.Text(16);
    } else if (newer) {
        d->TCP_Client_Veri_Bitti_Kapat_Suresi = qint32(r.Number(2));
        d->Firmware_Info.Value = quint32(r.Number(4));
        d->Device_Id = quint32(r.Number(4));
        d->DNS_IP[0] = r.Bytes(4);
        const quint32 w = quint32(r.Number(4));
        // 700 and 701 get TimeOut 0. Panel 800 devices read flags from bits 31 and 30, so w =
        // 0xC0000000 sets both Web_Request and Keep_Alive. Other 800 devices take the whole word
        // as TimeOut.
        if (!Is_800_Or_801(pt))
            d->TimeOut = 0;
        else if (panel_800) {
            d->Web_Request = (w >> 31) & 1;
            d->Keep_Alive = (w >> 30) & 1;
        } else
            d->TimeOut = w;
        d->Method = TMethod(r.U8());
        d->Host_Name = r.Text(64);
        d->Script_Name = r.Text(256);
        d->Cihaz_Adi = r.Text(16);
        r.Skip(1); // the model byte, already taken
        // Stored shifted left by one (byte 3 becomes 6), and Paketle shifts it back right.
        d->ADC.Gonderme_Hatti = quint8(r.U8() << 1);
        d->ADC.Veri_Gonderme_Araligi = quint32(r.Number(4));
        // The PCB model is read from fixed offset 45 of the record, outside the Reader's sequence.
        d->Device_PCB_Model = Trim(Ansi_Text(rec.mid(45, 4)));
        if (Is_800_Or_801(pt)) {
            if (panel_800)
                r.Skip(8);
            auto& dst = d->NTP.Daylight_Saving_Time;
            dst.Enabled = r.Bool();
            dst.Begin_Time.MonthOfYear = r.U8();
            dst.Begin_Time.DayOfTheMonth = r.U8();
            dst.Begin_Time.Minutes = int(r.Number(2));
            dst.End_Time.MonthOfYear = r.U8();
            dst.End_Time.DayOfTheMonth = r.U8();
            dst.End_Time.Minutes = int(r.Number(2));
            d->NTP.Server_IP = r.Bytes(4);
            d->NTP.Sunucu_MAC = r.Bytes(6);
            d->NTP.Server_Port = quint16(r.Number(2));
            // Zero-extended: an offset of -3600 sent as 0xFFFFF1F0 is stored as 4294963696, and
            // SetItemIndex turns it back into -3600.
            d->NTP.Regional_Time_Difference = qint64(quint32(r.Number(4)));
            d->NTP.RequestTime = quint32(r.Number(4));
            d->NTP.Server_Name = r.Text(31);
        }
    }
    Decode_Firmware(d->Firmware_Info);

    // Appended only now, so the list never holds a half-filled new entry.
    if (created)
        Ekle(std::move(created));
    return d;
}

TDeviceInfo* TDeviceList::Ekle(const QByteArray& Buf, bool Add_Enabled, quint32 Port)
{
    TFIFOMini f(Buf);
    auto pop = [&f] {
        QByteArray b;
        f.Pop(b);
        return b;
    };
    // The MAC is popped first and cut or padded to six bytes before the lookup.
    const QByteArray mac = Sized(pop(), 6);
    TDeviceInfo* existing = Find_Device(mac);
    if (existing && existing->Find_Port != Port)
        return existing;

    const quint8 type = quint8(f.Pop_UInt8());
    // A type above 1 creates no entry and returns null.
    if (type > 1)
        return nullptr;

    std::unique_ptr<TDeviceInfo> created;
    TDeviceInfo* d = Hedef_Cihaz(existing, Add_Enabled, Port, created);
    d->Device_Type = TDeviceType(type);
    if (type == 1) {
        d->Protocol_Type = TCommProtocolType::cptFIFOPack;
        d->Device_MAC = mac;
        // A leading number below 1000 leaves the entry with only its type, protocol type and MAC.
        if (f.Pop_UInt32() >= 1000) {
            d->Device_Model = TDeviceModel(quint8(f.Pop_UInt16() & 0xFF));
            d->Device_PCB_Model = Trim(f.Pop_String());
            d->Device_Id = quint32(f.Pop_UInt32());
            d->Cihaz_Adi = Trim(f.Pop_String());
            d->Device_IP = IP_From_Reversed(quint32(f.Pop_UInt32()));
            d->Subnet_Mask = IP_From_Reversed(quint32(f.Pop_UInt32()));
            d->Gateway_IP = IP_From_Reversed(quint32(f.Pop_UInt32()));
            d->DNS_IP[0] = IP_From_Reversed(quint32(f.Pop_UInt32()));
            d->DNS_IP[1] = IP_From_Reversed(quint32(f.Pop_UInt32()));
            d->Sunucu_MAC = Sized(pop(), 6);
            d->Sunucu_IP = IP_From_Reversed(quint32(f.Pop_UInt32()));
            d->Sunucu_Portu = quint16(f.Pop_UInt16());
            d->Listen_Port = quint16(f.Pop_UInt16());
            d->DHCP_Enable = f.Pop_Bool();
            d->Keep_Alive = f.Pop_Bool();
            d->TimeOut = quint32(f.Pop_UInt32());
            d->Host_Name = f.Pop_String();
            d->Script_Name = f.Pop_String();
            d->Method = TMethod(quint8(f.Pop_UInt8()));
            d->TCP_MTU = quint32(f.Pop_UInt32());
            d->Calisma_Modu = TCalismaModu(quint8(f.Pop_UInt8()));
            d->Calisma_Protokolu = TCalismaProtokolu(quint8(f.Pop_UInt8()));
            d->Firmware_Info.CPU_Type = quint8(f.Pop_UInt32() & 0xFF);
            d->Firmware_Info.Version = quint32(f.Pop_UInt32());
            // The flag maps to Connection 1 when true and 2 when false.
            d->Firmware_Info.Connection = f.Pop_Bool() ? 1 : 2;
            d->Firmware_Info.Firmware_Support = f.Pop_Bool();
            d->Connection_MAC = Sized(pop(), 6);
            d->Connection_IP = IP_From_Reversed(quint32(f.Pop_UInt32()));
            d->Connection_Port = quint16(f.Pop_UInt16());
            d->Kapanma_Durumu.Bos_Zaman = quint16(f.Pop_UInt16());
            d->Kapanma_Durumu.Kapanis_Kodu = quint32(f.Pop_UInt32());
            d->Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = f.Pop_Bool();
            d->TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = f.Pop_Bool();
            d->Kati_TCP_Kurallari = f.Pop_Bool();
            d->Opsiyonlar.Bekleme_Suresi = quint16(f.Pop_UInt16());
            d->Opsiyonlar.Miktar = quint16(f.Pop_UInt16());
            d->Opsiyonlar.Gonderme_Isareti = quint8(f.Pop_UInt8());
            const quint32 o = quint32(f.Pop_UInt32());
            auto& opt = d->Device_Options;
            // For example o = 0x41 sets GLCD_CS_Swap (bit 0) and Restart_Time 1, since
            // Restart_Time is the 11 bits from bit 6, range 0..2047.
            opt.GLCD_CS_Swap = o & 1;
            opt.Daylight_Saving_Time = (o >> 1) & 1;
            opt.TimeSync_Mode = (o >> 2) & 1;
            opt.Auto_Card_Detect = (o >> 3) & 1;
            opt.EthernetReadCard = (o >> 4) & 1;
            opt.Web_Request = (o >> 5) & 1;
            opt.Restart_Time = quint16((o >> 6) & 0x7FF);
            opt.Access_Control = (o >> 17) & 1;
            opt.Crypto_Web_Request = (o >> 18) & 1;
            opt.Crypto_Comm = (o >> 19) & 1;
            opt.Card_Data_Read_Enable = (o >> 20) & 1;
            d->UART.Baudrate = qint32(f.Pop_UInt32());
            d->SensorSignals->Decode(f.Pop_UInt64());
            auto& dst = d->NTP.Daylight_Saving_Time;
            dst.Enabled = f.Pop_Bool();
            dst.Begin_Time.MonthOfYear = quint8(f.Pop_UInt8());
            dst.Begin_Time.DayOfTheMonth = quint8(f.Pop_UInt8());
            dst.Begin_Time.Minutes = int(f.Pop_UInt16());
            dst.End_Time.MonthOfYear = quint8(f.Pop_UInt8());
            dst.End_Time.DayOfTheMonth = quint8(f.Pop_UInt8());
            dst.End_Time.Minutes = int(f.Pop_UInt16());
            d->NTP.Server_IP = Sized(pop(), 4);
            d->NTP.Sunucu_MAC = Sized(pop(), 6);
            d->NTP.Server_Port = quint16(f.Pop_UInt16());
            d->NTP.Regional_Time_Difference = qint64(quint32(f.Pop_UInt32()));
            d->NTP.RequestTime = quint32(f.Pop_UInt32());
            d->NTP.Server_Name = Trim(f.Pop_String());
        }
        // The identity fields copy the final MAC and address. For a short record the address is
        // whatever the entry already held.
        d->Device_MAC_Id = d->Device_MAC;
        d->Device_IP_Id = d->Device_IP;
    }
    if (created)
        Ekle(std::move(created));
    return d;
}

QByteArray TDeviceList::Paketle(const TDeviceInfo& d)
{
    // Access devices get a FIFO record whose MAC_Id bytes are written raw before the pushed
    // fields. Name and text fields are trimmed and capped at the sizes given, and from the option
    // flags only GLCD_CS_Swap and Web_Request are written.
    if (d.Device_Type == TDeviceType::dtAccessDevice) {
        TFIFOMini f;
        f.Write_Bytes(Sized(d.Device_MAC_Id, 6));
        f.Push_UInt32(quint32(1000));
        f.Push(Sized(d.Device_MAC, 6));
        f.Push_UInt32(quint32(d.Device_Id));
        f.Push_String(Trim(d.Cihaz_Adi), 29);
        for (const QByteArray* ip : {&d.Device_IP, &d.Subnet_Mask, &d.Gateway_IP, &d.DNS_IP[0],
                                     &d.DNS_IP[1], &d.Sunucu_IP})
            f.Push(Sized(*ip, 4));
        f.Push_UInt16(quint16(d.Sunucu_Portu));
        f.Push_UInt16(quint16(d.Listen_Port));
        f.Push_Bool(d.DHCP_Enable);
        f.Push_String(Trim(d.Host_Name), 63);
        f.Push_String(Trim(d.Script_Name), 255);
        f.Push_UInt8(quint8(quint8(d.Method)));
        f.Push_Bool(d.Keep_Alive);
        f.Push_UInt32(quint32(d.TimeOut));
        f.Push_UInt32(quint32(d.TCP_MTU));
        f.Push_UInt8(quint8(quint8(d.Calisma_Modu)));
        f.Push_UInt8(quint8(quint8(d.Calisma_Protokolu)));
        f.Push_UInt16(quint16(d.Kapanma_Durumu.Bos_Zaman));
        f.Push_UInt32(quint32(d.Kapanma_Durumu.Kapanis_Kodu));
        f.Push_Bool(d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver);
        f.Push_Bool(d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat);
        f.Push_Bool(d.Kati_TCP_Kurallari);
        f.Push_UInt16(quint16(d.Opsiyonlar.Bekleme_Suresi));
        f.Push_UInt16(quint16(d.Opsiyonlar.Miktar));
        f.Push_UInt8(quint8(d.Opsiyonlar.Gonderme_Isareti));
        f.Push_UInt32(quint32(quint32(d.UART.Baudrate)));
        const auto& dst = d.NTP.Daylight_Saving_Time;
        f.Push_Bool(dst.Enabled);
        for (const TDaylightSavingTimeRec* t : {&dst.Begin_Time, &dst.End_Time}) {
            f.Push_UInt8(quint8(t->MonthOfYear));
            f.Push_UInt8(quint8(t->DayOfTheMonth));
            // Minutes is split into hour and minute, so 180 is written as 3 and 0.
            f.Push_UInt8(quint8(quint8(t->Minutes / 60)));
            f.Push_UInt8(quint8(quint8(t->Minutes % 60)));
        }
        f.Push(Sized(d.NTP.Server_IP, 4));
        f.Push_UInt16(quint16(d.NTP.Server_Port));
        f.Push_UInt32(quint32(quint32(d.NTP.Regional_Time_Difference)));
        f.Push_UInt32(quint32(d.NTP.RequestTime));
        f.Push_String(Trim(d.NTP.Server_Name), 63);
        f.Push_Bool(d.Device_Options.GLCD_CS_Swap);
        f.Push_Bool(d.Device_Options.Web_Request);
        return f.Buffer;
    }

    // Converter layout: the shared head, the flow bytes for 200..801, the connection and option
    // bytes, then the fields of the web-capable types.
    const TCommProtocolType pt = d.Protocol_Type;
    const bool panel_800 = Is_800_Or_801(pt) && Is_Panel_Device(d.Device_Model);
    QByteArray b;
    b += Address_And_Serial(d);
    if (Has_Flow_Bytes(pt)) {
        if (panel_800) {
            // A zero byte and then the second DNS server, matching the reader's use of bytes 1..4
            // of the flow field.
            b += char(0);
            b += Sized(d.DNS_IP[1], 4);
        } else {
            b += Flow_Bytes(d.Flow_Control);
        }
    }
    b += char(quint8(d.Calisma_Protokolu));
    b += char(quint8(d.Calisma_Modu));
    b += BE(d.Kapanma_Durumu.Bos_Zaman, 2);
    b += BE(d.Kapanma_Durumu.Kapanis_Kodu, 4);
    b += char(d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver ? 1 : 0);
    b += BE(d.Opsiyonlar.Bekleme_Suresi, 2);
    b += BE(d.Opsiyonlar.Miktar, 2);
    b += char(d.Opsiyonlar.Gonderme_Isareti);
    b += char(d.DHCP_Enable ? 1 : 0);
    b += char(d.Kati_TCP_Kurallari ? 1 : 0);
    b += char(d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat ? 1 : 0);

    auto web_fields = [&](quint32 word) {
        b += BE(d.Device_Id, 4);
        b += Sized(d.DNS_IP[0], 4);
        b += BE(word, 4);
        b += char(quint8(d.Method));
        b += Fixed_Text(d.Host_Name, 64);
        b += Fixed_Text(d.Script_Name, 256);
        b += Fixed_Text(d.Cihaz_Adi, 16);
    };
    if (Is_600_Or_601(pt) || Is_620_Or_621(pt)) {
        if (Is_620_Or_621(pt))
            b += BE(quint32(d.TCP_Client_Veri_Bitti_Kapat_Suresi) & 0xFFFF, 2);
        web_fields(d.TimeOut);
    } else if (Is_700_To_801(pt)) {
        b += BE(quint32(d.TCP_Client_Veri_Bitti_Kapat_Suresi) & 0xFFFF, 2);
        quint32 word = d.TimeOut;
        // Panel devices carry Web_Request in bit 31 and Keep_Alive in bit 30 instead of TimeOut,
        // matching what the reader decodes for panel 800 devices.
        if (Is_Panel_Device(d.Device_Model))
            word = (d.Web_Request ? 0x80000000u : 0) | (d.Keep_Alive ? 0x40000000u : 0);
        web_fields(word);
        b += char(d.ADC.Gonderme_Hatti >> 1);
        b += BE(d.ADC.Veri_Gonderme_Araligi, 4);
        const auto& dst = d.NTP.Daylight_Saving_Time;
        b += char(dst.Enabled ? 1 : 0);
        for (const TDaylightSavingTimeRec* t : {&dst.Begin_Time, &dst.End_Time}) {
            b += char(t->MonthOfYear);
            b += char(t->DayOfTheMonth);
            b += char(t->Minutes / 60);
            b += char(t->Minutes % 60);
        }
        b += Sized(d.NTP.Server_IP, 4);
        b += BE(d.NTP.Server_Port, 2);
        // A negative offset is written as its 32-bit two's complement, the form the reader
        // zero-extends.
        b += BE(quint32(d.NTP.Regional_Time_Difference), 4);
        b += BE(d.NTP.RequestTime, 4);
        b += Fixed_Text(d.NTP.Server_Name, 31);
    }
    return b;
}

QByteArray TDeviceList::Paketle_For_SetInfo(const TDeviceInfo& d)
{
    // A shorter record: the shared head, the five flow bytes for every type, the protocol, mode,
    // device id and name.
    QByteArray b;
    b += Address_And_Serial(d);
    b += Flow_Bytes(d.Flow_Control);
    b += char(quint8(d.Calisma_Protokolu));
    b += char(quint8(d.Calisma_Modu));
    b += BE(d.Device_Id, 4);
    b += Fixed_Text(d.Cihaz_Adi, 16);
    return b;
}

void TDeviceList::Mukerrer_MAC_Ayarla()
{
    for (const auto& i : FItems) {
        // Marks MACs that start with the uninitialised prefix.
        i->No_Init_MAC = i->Device_MAC.size() >= 3 &&
                         quint8(i->Device_MAC.at(0)) == CommonClass::kUninitialisedMACPrefix[0] &&
                         quint8(i->Device_MAC.at(1)) == CommonClass::kUninitialisedMACPrefix[1] &&
                         quint8(i->Device_MAC.at(2)) == CommonClass::kUninitialisedMACPrefix[2];
        i->Mukerrer_MAC = false;
        i->Mukerrer_IP = false;
        // The inner loop stops at the first other entry that matches by MAC or by address. At most
        // one of the two flags is set per device, taken from whichever match comes first in list
        // order.
        for (const auto& j : FItems) {
            if (j == i)
                continue;
            if (Same_MAC(j->Device_MAC, i->Device_MAC)) {
                i->Mukerrer_MAC = true;
                break;
            }
            if (j->Device_IP.left(4) == i->Device_IP.left(4)) {
                i->Mukerrer_IP = true;
                break;
            }
        }
    }
}

QString TDeviceList::IP_To_Sayi(const QByteArray& B)
{
    QString s;
    for (char c : B)
        s += QStringLiteral("%1").arg(quint8(c), 3, 10, QLatin1Char('0'));
    return s;
}

QString TDeviceList::GetVersion(quint32 Version)
{
    // At least four digits are formed and the first four used. 1234 gives "12.3.4", and 10234
    // gives "1023", hence "10.2.3".
    QString digits = QStringLiteral("%1").arg(Version, 4, 10, QLatin1Char('0')).left(4);
    QString text =
        digits.left(2) + QLatin1Char('.') + digits.at(2) + QLatin1Char('.') + digits.at(3);
    // Leading zeros and dots are stripped: 123 gives "01.2.3", hence "1.2.3", and 0 gives an empty
    // string.
    while (!text.isEmpty() && !(text.at(0) >= QLatin1Char('1') && text.at(0) <= QLatin1Char('9')))
        text.remove(0, 1);
    return text;
}

// ---------------------------------------------------------------------------
// Regional time
// ---------------------------------------------------------------------------

int TNTPRegionalInfo::SetItemIndex(const QList<const TNTPRegionalInfo*>& Rows, qint64 Value)
{
    // Only the low 32 bits count, read as signed, so the stored 4294963696 is matched against
    // -3600. A null row is skipped, and no match gives -1.
    const qint64 wanted = qint64(qint32(quint32(Value)));
    for (int i = 0; i < Rows.size(); ++i)
        if (Rows.at(i) && Rows.at(i)->Regional_Time_Difference == wanted)
            return i;
    return -1;
}

QString TNTPRegionalInfo::ToUTCDisplay(qint64 Value)
{
    const qint64 a = Value < 0 ? -Value : Value;
    // Hours wrap at 24. For example -12600 gives a = 12600, 3 hours and 30 minutes, hence
    // "UTC-03:30".
    const qint64 hours = (a / 3600) % 24;
    const qint64 minutes = (a / 60) % 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(Value < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}

QString DaylightSavingDayToStr(int Code)
{
    static const char* const nth[] = {"İlk", "2.", "3.", "Son"};
    static const char* const days[] = {"Pazar",    "Pazartesi", "Salı",     "Çarşamba",
                                       "Perşembe", "Cuma",      "Cumartesi"};
    // Code is weekday*10 + n, with weekday 0 meaning Sunday up to 6, and n 1..4 with 4 meaning the
    // last. For example 14 gives "Son Pazartesi". Codes out of range give an empty string.
    const int weekday = Code / 10;
    const int n = Code % 10;
    if (Code < 0 || weekday > 6 || n < 1 || n > 4)
        return QString();
    return QString::fromUtf8(nth[n - 1]) + QLatin1Char(' ') + QString::fromUtf8(days[weekday]);
}
