/*
 * Carries out the tool's network commands over UDP. Each command opens a fresh socket through
 * Gonder, which records bind and send failures in FErrors; commands such as Ara, Send_Once and
 * Konfigurasyon_Yaz clear FErrors at their start, so Errors() describes only that call. A search
 * pass feeds every datagram through the reply buffer FStack, turns at most one record per datagram
 * into a device list entry, and drains what is left once the timed wait ends. Writes wait for an
 * acknowledgement that carries the written MAC. Ozel_Ara chains a search, the writes, a settle
 * pause and a fresh search.
 */
#include "network_tool/Network_Commands.h"

#include "network_tool/Bootloader.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// Why a datagram that ended the acknowledgement wait is no acknowledgement of MAC.
QString Onay_Hatasi(const QByteArray& Datagram, const QByteArray& MAC)
{
    // The checks run in order. A datagram that is not the tag followed by six MAC bytes is some
    // other reply. A well-formed one with a different MAC came from another device. The last text
    // is reached only when the tag and MAC both match and Is_Acknowledgement still returned false.
    static const QByteArray etiket = QByteArrayLiteral("<Tamam>");
    if (!Datagram.startsWith(etiket) || Datagram.size() < etiket.size() + 6)
        return QStringLiteral("Cihazdan onay yerine başka bir yanıt geldi.");
    // Only the first six bytes of MAC take part, so a longer MAC array still compares equal.
    const QByteArray mac = Datagram.mid(etiket.size(), 6);
    if (mac != MAC.left(6))
        return QStringLiteral("Onay başka bir cihazdan geldi (%1).").arg(Bytes_To_MAC_Str(mac));
    return QStringLiteral("Cihaz yazılan ayarları kabul etmedi.");
}

} // namespace

// The list is created here and Yeni_Liste only ever replaces it with a new one, so Devices()
// always has a list to dereference. Current_Pair starts as the first pair of the settings.
TNetworkCommands::TNetworkCommands(const Settings& S)
    : Current_Pair(S.First), FSettings(S), FDeviceList(std::make_unique<TDeviceList>())
{}

TNetworkCommands::~TNetworkCommands() = default;

std::unique_ptr<TBootConnection> TNetworkCommands::Gonder(const QString& BoundIP,
                                                          const QString& Host, quint16 LocalPort,
                                                          quint16 RemotePort,
                                                          const QByteArray& Data)
{
    // The socket has no parent and is owned by the returned pointer. An empty BoundIP binds on any
    // adapter.
    auto c = std::make_unique<TBootConnection>(nullptr, BoundIP, LocalPort);
    if (!c->Is_Bound()) {
        FErrors << c->Error_String();
        return nullptr;
    }
    // The broadcast address from the settings is set before the send, so it also applies to the
    // broadcast path chosen below.
    c->Set_Broadcast_Address(FSettings.Broadcast_Address);
    const QString host = Clean_Host(Host);
    const bool sent =
        Is_Unicast_Host(host) ? c->Send_To(host, RemotePort, Data) : c->Broadcast(RemotePort, Data);
    // A failed send still returns the connection. Callers learn of the failure only through
    // FErrors, as Send_Once and Zaman_Gonder do.
    if (!sent)
        FErrors << QStringLiteral("Gönderilemedi: %1")
                       .arg(host.isEmpty() ? QStringLiteral("broadcast") : host);
    return c;
}

void TNetworkCommands::Yanit_Isle(const QByteArray& Datagram)
{
    // Only one record is taken per datagram. A datagram that completes two records leaves the
    // second in the buffer, which is why Arama_Yap drains it after the wait.
    FStack.Append(Datagram);
    Kayit_Ekle(FStack.Take(Device_Key));
}

void TNetworkCommands::Kayit_Ekle(const TReplyBuffer::Record& Rec)
{
    // A Kind::None record (nothing complete yet) adds nothing. Ekle returns null for a rejected
    // record. It returns a device already listed from another port unchanged, and that device
    // still gets the fields below and is counted.
    TDeviceInfo* d = nullptr;
    if (Rec.Type == TReplyBuffer::Kind::FIFOPack)
        d = FDeviceList->Ekle(Rec.Bytes, Enable_Add, Current_Pair.Local);
    else if (Rec.Type == TReplyBuffer::Kind::Tag)
        d = FDeviceList->Ekle(Rec.Bytes, Rec.Length, Rec.Tag, Enable_Add, Current_Pair.Local);
    if (d) {
        // Added_With_IP is true when this pass was a direct search (IP_No set). Target_Of then
        // writes to the address the device answered on.
        d->Added_With_IP = !IP_No.isEmpty();
        d->Bound_IP = Bound_IP;
        ++FYanit_Sayisi;
    }
}

// Returns false only when the socket cannot be bound. A pass that nobody answered still returns
// true.
bool TNetworkCommands::Arama_Yap()
{
    // Whatever an earlier pass left half-read belongs to that pass.
    FStack.Clear();
    auto c =
        Gonder(Bound_IP, IP_No, Current_Pair.Local, Current_Pair.Device, NetworkMessages::Search());
    if (!c)
        return false;
    // The clock starts after the search is sent, so First_Ms counts from the send.
    QElapsedTimer clock;
    clock.start();
    TBroadcastReceive receive([&clock] { return clock.elapsed(); },
                              [&c](int ms) {
                                  // An empty array tells TBroadcastReceive that no datagram came
                                  // within ms. The lambda holds c by reference, and c lives until
                                  // the end of this method.
                                  const auto d = c->Wait_Datagram(ms);
                                  return d ? d->Data : QByteArray();
                              },
                              FSettings.Search_First_Ms, FSettings.Search_Next_Ms,
                              FSettings.Search_Max_Ms);
    receive.Run([this](const QByteArray& d) { Yanit_Isle(d); });
    // One record is taken per datagram; replies that completed together are
    // still in the buffer when the wait ends.
    for (const TReplyBuffer::Record& rec : FStack.Take_All(Device_Key))
        Kayit_Ekle(rec);
    return true;
}

void TNetworkCommands::Ara(TSearchKind Kind, const QStringList& Adapters, const QString& Direct_IP,
                           const std::function<void(int)>& Progress)
{
    FErrors.clear();
    FYanit_Sayisi = 0;
    // Ara empties the list and turns reuse off. A reply whose MAC is already listed on the same
    // port then becomes a new entry, which Mukerrer_MAC_Ayarla flags. Ekle and Dogrudan update the
    // listed entry instead.
    Enable_Add = Kind != TSearchKind::Ara;
    if (Kind == TSearchKind::Ara)
        Yeni_Liste();
    // A direct search makes one pass on whatever Current_Pair the last pass left, from any
    // adapter, and reports 100 before it starts.
    if (Kind == TSearchKind::Dogrudan) {
        IP_No = Direct_IP;
        Bound_IP.clear();
        if (Progress)
            Progress(100);
        Arama_Yap();
    } else {
        IP_No.clear();
        // Progress is reported before each adapter. With three adapters it gets 33, 67 and 100.
        // With no adapters no pass runs. Otherwise Current_Pair ends as the Second pair.
        for (int j = 0; j < Adapters.size(); ++j) {
            if (Progress)
                Progress(int(qRound(double(j + 1) / double(Adapters.size()) * 100.0)));
            Bound_IP = Adapters.at(j);
            for (const TPortPair& pair : {FSettings.First, FSettings.Second}) {
                Current_Pair = pair;
                Arama_Yap();
            }
        }
    }
    // Duplicate flags are set once, after every pass has added its devices.
    FDeviceList->Mukerrer_MAC_Ayarla();
}

void TNetworkCommands::Yeni_Liste()
{
    // The callback runs while the old list still exists, so holders can let go of its devices
    // before the assignment frees them.
    if (Liste_Degisecek)
        Liste_Degisecek();
    FDeviceList = std::make_unique<TDeviceList>();
}

QString TNetworkCommands::Target_Of(const TDeviceInfo& Device) const
{
    // A device found by its address is written at the address it answered on.
    return Device.Added_With_IP ? Bytes_To_IP_Str(Device.Device_IP_Id) : IP_No;
}

// Paketle picks the record layout from Device_Type, and this method picks the framing from
// Protocol_Type. Only cptFIFOPack records are scrambled with Device_Key.
QByteArray TNetworkCommands::Write_Message(const TDeviceInfo& Device) const
{
    const QByteArray record = TDeviceList::Paketle(Device);
    if (Device.Protocol_Type == TCommProtocolType::cptFIFOPack)
        return NetworkMessages::SetConf_FIFOPack(record, Device_Key);
    return NetworkMessages::SetConf(record);
}

bool TNetworkCommands::Konfigurasyon_Yaz(TDeviceInfo& Device)
{
    FErrors.clear();
    // The write leaves from the local port the device was found on (Find_Port) and goes to the
    // port one above it.
    const quint16 local = quint16(Device.Find_Port);
    auto c = Gonder(Device.Bound_IP, Target_Of(Device), local, quint16(local + 1),
                    Write_Message(Device));
    if (!c)
        return false;
    bool acknowledged = false;
    QElapsedTimer clock;
    clock.start();
    // Everything the wait and its end need is taken now: the wait lets other
    // work run, which may change the device or free it with the list.
    const QByteArray written_mac = Device.Device_MAC.left(6);
    const QByteArray written_ip = Device.Device_IP.left(4);
    // True only when Device is the list's own entry at its Index. A device held outside the list
    // is updated directly after the wait.
    const bool listed = FDeviceList->Liste(Device.Index) == &Device;
    const TCihazAnahtari key = Device.Anahtar();
    TBroadcastReceive receive([&clock] { return clock.elapsed(); },
                              [&c](int ms) {
                                  const auto d = c->Wait_Datagram(ms);
                                  return d ? d->Data : QByteArray();
                              },
                              FSettings.Ack_Ms, 0);
    QByteArray answer;
    receive.Run([&](const QByteArray& d) {
        answer = d;
        acknowledged = NetworkMessages::Is_Acknowledgement(d, written_mac);
    });
    // When no datagram came, no error text is added and only the false result reports the failure.
    if (!acknowledged && !answer.isEmpty())
        FErrors << Onay_Hatasi(answer, written_mac);
    // After the re-lookup, d is null when the list was replaced and the written device is not in
    // the new one.
    TDeviceInfo* d = listed ? FDeviceList->Bul(key) : &Device;
    // On success the answered address becomes the written one, so Target_Of sends later commands
    // to a directly found device at its new address.
    if (acknowledged && d && d->Device_IP_Id.left(4) != written_ip)
        d->Device_IP_Id = written_ip;
    return acknowledged;
}

// Gonder makes the first send. Each of the Times-1 repeats follows a pump of Pause_Ms, and their
// results are not checked. The result is true when binding and the first send succeeded.
bool TNetworkCommands::Send_Once(const QString& BoundIP, const QString& Host, const TPortPair& Pair,
                                 const QByteArray& Data, int Times, int Pause_Ms)
{
    FErrors.clear();
    auto c = Gonder(BoundIP, Host, Pair.Local, Pair.Device, Data);
    if (!c)
        return false;
    const QString host = Clean_Host(Host);
    for (int i = 1; i < Times; ++i) {
        TBootConnection::Pump(Pause_Ms);
        if (Is_Unicast_Host(host))
            c->Send_To(host, Pair.Device, Data);
        else
            c->Broadcast(Pair.Device, Data);
    }
    return FErrors.isEmpty();
}

bool TNetworkCommands::Fabrika_Ayari_Gonder(const TDeviceInfo& Device)
{
    const quint16 local = quint16(Device.Find_Port);
    return Send_Once(Device.Bound_IP, Target_Of(Device), {local, quint16(local + 1)},
                     NetworkMessages::Reconfigure(Device.Device_MAC_Id), 1, 0);
}

bool TNetworkCommands::Secili_Reset_Gonder(const TDeviceInfo& Device)
{
    const quint16 local = quint16(Device.Find_Port);
    return Send_Once(Device.Bound_IP, Target_Of(Device), {local, quint16(local + 1)},
                     NetworkMessages::Reset(Device.Device_MAC_Id), 2, 1);
}

bool TNetworkCommands::Tum_Reset_Gonder()
{
    // An empty MAC resets every device. The message is broadcast from any adapter on the Second
    // pair.
    return Send_Once(QString(), QString(), FSettings.Second, NetworkMessages::Reset(QByteArray()),
                     1, 0);
}

bool TNetworkCommands::Zaman_Gonder(const QDateTime& Now)
{
    const QDate d = Now.date();
    const QTime t = Now.time();
    // QDate::dayOfWeek is ISO (1 Monday .. 7 Sunday); Time_Text maps it to the device's weekday
    // numbers.
    const QString text = NetworkMessages::Time_Text(d.year(), d.month(), d.day(), d.dayOfWeek(),
                                                    t.hour(), t.minute(), t.second());
    FErrors.clear();
    auto c = Gonder(QString(), QString(), FSettings.Second.Local, FSettings.Second.Device,
                    NetworkMessages::Clock(text));
    if (!c)
        return false;
    // The pause runs while c still exists, before the socket is destroyed on return.
    TBootConnection::Pump(FSettings.Clock_Pause_Ms);
    return FErrors.isEmpty();
}

bool TNetworkCommands::Saat_Esitle(const std::function<QDateTime()>& Now)
{
    bool ok = true;
    // Now is called for each message, so each carries a fresh time. Because the call comes before
    // && ok, all three sends run even after a failure. FErrors then holds only the last send's
    // errors.
    for (int i = 0; i < 3; ++i)
        ok = Zaman_Gonder(Now()) && ok;
    return ok;
}

bool TNetworkCommands::IP_Degistir(const QString& Dotted)
{
    const QByteArray message = NetworkMessages::SetIP(Dotted);
    // Three broadcasts of the new address go out back to back on the Second pair, from any
    // adapter.
    if (!Send_Once(QString(), QString(), FSettings.Second, message, 3, 0))
        return false;
    // The pause after the three messages keeps the next command from reaching
    // a device that is still taking its new address.
    TBootConnection::Pump(FSettings.Clock_Pause_Ms);
    return true;
}

QList<TDeviceInfo*> TNetworkCommands::Sirali(const TDeviceList& List)
{
    QList<TDeviceInfo*> r;
    for (int i = 0; i < List.Count(); ++i)
        r << List.Liste(i);
    std::stable_sort(r.begin(), r.end(), [](const TDeviceInfo* a, const TDeviceInfo* b) {
        return TDeviceList::IP_To_Sayi(a->Device_IP) < TDeviceList::IP_To_Sayi(b->Device_IP);
    });
    return r;
}

bool TNetworkCommands::Onay_Bekle(TBootConnection& C, const QByteArray& MAC)
{
    bool acknowledged = false;
    QElapsedTimer clock;
    clock.start();
    // Uses the same rule as the wait in Konfigurasyon_Yaz: the first datagram within Ack_Ms
    // decides, and silence gives false.
    TBroadcastReceive receive([&clock] { return clock.elapsed(); },
                              [&C](int ms) {
                                  const auto d = C.Wait_Datagram(ms);
                                  return d ? d->Data : QByteArray();
                              },
                              FSettings.Ack_Ms, 0);
    receive.Run(
        [&](const QByteArray& d) { acknowledged = NetworkMessages::Is_Acknowledgement(d, MAC); });
    return acknowledged;
}

bool TNetworkCommands::Yapilandirma_Gonder(TDeviceInfo& Device, quint32 Device_Id)
{
    // The new identity and generated MAC are stored in the entry before sending, so the entry
    // holds them even when the write fails. The write goes to IP_No on Current_Pair, not to the
    // pair the device was found on, and the acknowledgement must carry the new MAC.
    Device.Device_Id = Device_Id;
    TDeviceInfo::MAC_Uret(Device.Device_MAC);
    auto c = Gonder(Device.Bound_IP, IP_No, Current_Pair.Local, Current_Pair.Device,
                    NetworkMessages::SetConf(TDeviceList::Paketle(Device)));
    return c && Onay_Bekle(*c, Device.Device_MAC.left(6));
}

int TNetworkCommands::Ozel_Ara(const std::function<quint32()>& Now_Seconds)
{
    FErrors.clear();
    // The pass result is ignored. When the socket cannot be bound, the list is simply left as it
    // was.
    Arama_Yap();
    int sent = 0;
    // Each write waits for its acknowledgement, and the wait may replace the
    // list: every device is looked up again before it is written.
    QList<TCihazAnahtari> keys;
    for (const TDeviceInfo* d : Sirali(*FDeviceList))
        keys << d->Anahtar();
    for (const TCihazAnahtari& key : keys) {
        TDeviceInfo* d = FDeviceList->Bul(key);
        if (!d)
            continue;
        // Devices whose MAC starts with the prefix MAC_Uret writes are skipped, so running the
        // search again does not give them another identity.
        const bool ours = d->Device_MAC.size() >= 3 &&
                          quint8(d->Device_MAC.at(0)) == CommonClass::kGeneratedMACPrefix[0] &&
                          quint8(d->Device_MAC.at(1)) == CommonClass::kGeneratedMACPrefix[1] &&
                          quint8(d->Device_MAC.at(2)) == CommonClass::kGeneratedMACPrefix[2];
        if (ours)
            continue;
        // Now_Seconds is called for each device. sent counts attempted writes, not acknowledged
        // ones.
        Yapilandirma_Gonder(*d, Now_Seconds());
        ++sent;
    }
    if (sent > 0) {
        TBootConnection::Pump(FSettings.Configure_Settle_Ms);
        // A device that did not take the write still has its old MAC: only a
        // new search makes the list agree with the devices.
        Yeni_Liste();
        // The fresh search adds with reuse off, like Ara, and the caller's Enable_Add is restored
        // afterwards.
        const bool add = Enable_Add;
        Enable_Add = false;
        Arama_Yap();
        Enable_Add = add;
    }
    FDeviceList->Mukerrer_MAC_Ayarla();
    return sent;
}

const char* const TNetworkCommands::kUretimNTPSunucusu = "pool.ntp.org";
const std::array<quint8, 4> TNetworkCommands::kUretimNTPAdresi = {162, 159, 200, 123};

void TNetworkCommands::Fabrika_Degerleri(TDeviceInfo& D, const QString& Name)
{
    // Panel devices get 9600 baud, and every other model gets 230400. The serial format is 8 data
    // bits, no parity and one stop bit.
    D.UART.Baudrate = TDeviceList::Is_Panel_Device(D.Device_Model) ? 9600 : 230400;
    D.UART.Parity = TUARTParity::prtyNone;
    D.UART.Stop_Bits = TUARTStopBits::stopbits1;
    D.UART.Break_Signal = false;
    D.UART.Data_Bits = 8;
    D.Flow_Control = TUARTFlowControl{};
    D.Flow_Control.RTS_Control = TUARTRTSControl::rcRTSEnable;
    D.Calisma_Protokolu = TCalismaProtokolu::cpTCP;
    D.Calisma_Modu = TCalismaModu::cmServer;
    D.Device_IP = QByteArray::fromHex("C0A8010E");
    D.Subnet_Mask = QByteArray::fromHex("FFFFFF00");
    D.Gateway_IP = QByteArray::fromHex("C0A80101");
    D.DNS_IP[0] = QByteArray::fromHex("C0A80101");
    D.DNS_IP[1] = QByteArray(4, 0);
    D.Sunucu_IP = QByteArray(4, 0);
    D.Listen_Port = 5000;
    D.Sunucu_Portu = 0;
    D.Opsiyonlar = TOpsiyonlar{};
    D.Kapanma_Durumu = TKapanmaDurumu{};
    D.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = true;
    D.DHCP_Enable = false;
    D.Kati_TCP_Kurallari = false;
    D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = false;
    D.TCP_Client_Veri_Bitti_Kapat_Suresi = 0;
    D.Web_Request = false;
    D.Keep_Alive = false;
    D.Host_Name.clear();
    D.Script_Name.clear();
    D.TimeOut = 3;
    D.Method = TMethod::mPost;
    D.TCP_MTU = 1365;
    D.Cihaz_Adi = Name;
    // Plain converters keep no time; everything else gets a public server.
    if (TDeviceList::Is_Ethernet_Device(D.Device_Model) &&
        !TDeviceList::Is_Relay_Card_Device(D.Device_Model)) {
        D.NTP.Server_Name.clear();
        D.NTP.Server_IP = QByteArray(4, 0);
    } else {
        D.NTP.Server_Name = QString::fromLatin1(kUretimNTPSunucusu);
        D.NTP.Server_IP = QByteArray(reinterpret_cast<const char*>(kUretimNTPAdresi.data()), 4);
    }
    D.NTP.Server_Port = 123;
    // The offset is in seconds: 3*3600 is 10800, which ToUTCDisplay shows as "UTC+03:00".
    D.NTP.Regional_Time_Difference = 3 * 3600;
    D.NTP.RequestTime = 60;
    D.NTP.Sunucu_MAC = QByteArray(6, 0);
    D.NTP.Daylight_Saving_Time.Enabled = false;
    // Minutes counts from midnight, so 3*60 means 03:00. Paketle sends it as hour 3, minute 0.
    D.NTP.Daylight_Saving_Time.Begin_Time = {3, 4, 3 * 60};
    D.NTP.Daylight_Saving_Time.End_Time = {10, 4, 4 * 60};
}
