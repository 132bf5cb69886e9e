/*
 * Sends and receives the tool's UDP datagrams and drives a firmware update through a device's
 * bootloader. TBootConnection holds one shared-address UDP socket. When it is given a local IP, it
 * sends from that address and adapter and reads only replies that arrive through it, and its waits
 * spin nested event loops so the window keeps handling events. BootMessages builds the
 * token-framed boot-mode messages and broadcasts them from a short-lived connection. TBootloder
 * frames each command with ToPack, sends it through SendData with retries, and takes the reply via
 * Wait_Response and FromPack. Start chains those exchanges: device info, image check, command 1,
 * an optional MAM value, 128-byte blocks from 0x4000, then commands 4 and 5.
 */
#include "network_tool/Bootloader.h"

#include "network_tool/Firmware.h"
#include "network_tool/Net_Codec.h"
#include "network_tool/Network_Broadcast_Man.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

using namespace NetCodec;
using namespace CommonClass;

namespace {

// Index of the local adapter that owns address ip. The result is 0 when ip does not parse or
// belongs to no adapter, and 0 turns off both the adapter choice in Send and the adapter filter in
// Wait_Datagram.
int Interface_Of(const QString& ip)
{
    const QHostAddress a(ip);
    if (a.isNull())
        return 0;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& e : nic.addressEntries())
            if (e.ip() == a)
                return nic.index();
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// TBootConnection
// ---------------------------------------------------------------------------

TBootConnection::TBootConnection(QObject* AOwner, const QString& ABound_IP, quint16 APort)
    : QObject(AOwner), FBound_IP(ABound_IP.trimmed())
{
    // An empty bound IP skips the lookup, so the connection uses any adapter.
    FInterface = FBound_IP.isEmpty() ? 0 : Interface_Of(FBound_IP);
    Bind(APort);
}

TBootConnection::~TBootConnection() = default;

bool TBootConnection::Bind(quint16 APort)
{
    // Rebinding replaces the socket outright, which is how TBootloder moves an existing connection
    // to its listen port. ShareAddress with ReuseAddressHint lets another socket hold the same
    // port at the same time.
    delete FSocket;
    FSocket = new QUdpSocket(this);
    FBound = FSocket->bind(QHostAddress::AnyIPv4, APort,
                           QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    // Cleared on every attempt, so Error_String only ever describes the latest bind.
    FError.clear();
    if (!FBound) {
        FError = QStringLiteral("UDP port %1 açılamadı: %2").arg(APort).arg(FSocket->errorString());
        return false;
    }
    return true;
}

quint16 TBootConnection::Local_Port() const
{
    // An unbound connection reports port 0, so TBootloder's constructor retries the bind for any
    // nonzero listen port.
    return FBound ? FSocket->localPort() : 0;
}

bool TBootConnection::Send(const QHostAddress& To, quint16 Port, const QByteArray& Data)
{
    if (!FBound)
        return false;
    QNetworkDatagram d(Data, To, Port);
    // With a bound IP the datagram leaves from that address, and through its adapter when one was
    // found.
    if (!FBound_IP.isEmpty()) {
        d.setSender(QHostAddress(FBound_IP));
        if (FInterface > 0)
            d.setInterfaceIndex(uint(FInterface));
    }
    // A partial write counts as failure, as does the -1 that writeDatagram returns on error.
    return FSocket->writeDatagram(d) == Data.size();
}

bool TBootConnection::Send_To(const QString& Host, quint16 Port, const QByteArray& Data)
{
    const QHostAddress to(Host);
    if (to.isNull())
        return false;
    return Send(to, Port, Data);
}

bool TBootConnection::Broadcast(quint16 Port, const QByteArray& Data)
{
    return Send(FBroadcast, Port, Data);
}

std::optional<TBootConnection::Datagram> TBootConnection::Wait_Datagram(int Ms)
{
    if (!FBound)
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (FSocket->hasPendingDatagrams()) {
            const QNetworkDatagram d = FSocket->receiveDatagram(65536);
            // A reply that came in through another adapter belongs to another
            // network than the one this message was sent to.
            if (FInterface > 0 && d.interfaceIndex() > 0 && int(d.interfaceIndex()) != FInterface)
                continue;
            // Empty datagrams are dropped, so a returned Datagram always carries data, which
            // Wait_Response relies on for its result.
            if (d.data().isEmpty())
                continue;
            return Datagram{d.data(), d.senderAddress(), quint16(d.senderPort())};
        }
        // Time left of the whole wait; e.g. Ms 250 with 100 ms already spent gives a 150 ms timer
        // for the next round.
        const qint64 left = Ms - clock.elapsed();
        if (left <= 0)
            return std::nullopt;
        // A nested loop that quits on the timer or on readyRead, whichever comes first; after it
        // the outer loop drains the socket again.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(FSocket, &QUdpSocket::readyRead, &loop, &QEventLoop::quit);
        timer.start(int(left));
        // A datagram that arrived before readyRead was connected raises no new signal, so the loop
        // only runs when nothing is pending; otherwise it could sleep out the full timer with data
        // waiting.
        if (!FSocket->hasPendingDatagrams())
            loop.exec();
    }
}

void TBootConnection::Pump(int Ms)
{
    // Zero or less handles the events already queued once and returns; otherwise events are
    // processed for the full Ms.
    if (Ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---------------------------------------------------------------------------
// Boot-mode messages
// ---------------------------------------------------------------------------

namespace BootMessages {

QByteArray Enter_Boot_Mode(const QString& Device_IP)
{
    // Joined as raw bytes with no separator or length field.
    return QByteArray(kBootTokenA) + NetworkMessages::IP_Bytes(Device_IP) + QByteArray(kBootTokenB);
}

QByteArray Write_IP(const QString& Device_IP)
{
    return QByteArray(kBootTokenC) + NetworkMessages::IP_Bytes(Device_IP) + QByteArray(kBootTokenD);
}

QByteArray Factory_Settings()
{
    // The same tokens as Write_IP, with no address between them.
    return QByteArray(kBootTokenC) + QByteArray(kBootTokenD);
}

bool Send(const QString& Bound_IP, quint16 Local_Port, quint16 Remote_Port, const QByteArray& Data,
          QString* Error, const QHostAddress& Broadcast)
{
    // A fresh connection per call with no parent, so its socket closes when this function returns.
    TBootConnection c(nullptr, Bound_IP, Local_Port);
    if (!c.Is_Bound()) {
        if (Error)
            *Error = c.Error_String();
        return false;
    }
    c.Set_Broadcast_Address(Broadcast);
    for (int i = 0; i < 3; ++i) {
        // No pump follows the last copy, and a failed write is not reported: true only means the
        // port was bound.
        c.Broadcast(Remote_Port, Data);
        if (i < 2)
            TBootConnection::Pump(10);
    }
    return true;
}

} // namespace BootMessages

// ---------------------------------------------------------------------------
// TBootloder
// ---------------------------------------------------------------------------

TBootloder::TBootloder(TBootConnection* AConnection, const QString& ARemoteIP,
                       const QString& ABinFile, QStringList* AList, quint16 ARemotePort,
                       quint16 AListenPort)
    : FConnection(AConnection), FHost(ARemoteIP.trimmed()), FRemotePort(ARemotePort),
      FListenPort(AListenPort), FBinFile(ABinFile), FList(AList)
{
    // Rebinds only when the ports differ, so a connection already on the listen port keeps its
    // socket; with no connection nothing happens.
    if (FConnection && FConnection->Local_Port() != FListenPort)
        FConnection->Bind(FListenPort);
}

void TBootloder::Message(int Code, const QString& Msg)
{
    // Without a handler the message is dropped.
    if (Dlg_ShowMessage)
        Dlg_ShowMessage(Code, Msg);
}

QByteArray TBootloder::ToPack(int Command, qint64 Address, const QByteArray& Data)
{
    const int n = int(Data.size());
    const int start = AddressToSectorNum(CPU_File, Address);
    // The end sector is that of the first byte after the block; a -1 from AddressToSectorNum goes
    // out as 0xFFFF after the quint16 cast.
    const int end = AddressToSectorNum(CPU_File, Address + n);
    if (FList) {
        FList->append(QStringLiteral("Address: %1, Start_Addr: %2, End_Addr: %3")
                          .arg(Address)
                          .arg(start)
                          .arg(end));
        FList->append(QStringLiteral("--> Data: ") + QString::fromLatin1(Data.toHex().toUpper()));
    }
    // Layout: 0x01, a two-byte length n+16, the command byte, two-byte start and end sectors, the
    // four-byte address, a two-byte offset, the data, a checksum byte and 0x02; e.g. a 128-byte
    // block gives a 144-byte frame.
    QByteArray f;
    f += char(0x01);
    f += BE(quint64(n + 16), 2);
    f += char(Command);
    f += BE(quint64(quint16(start)), 2);
    f += BE(quint64(quint16(end)), 2);
    f += BE(quint64(Address) & 0xFFFFFFFFu, 4);
    // The offset is the address past 0x4000 modulo 256: address 0 gives 0, and 0x4010 gives 16.
    f += BE(quint64(quint16(qint16((Address - 0x4000) % 256))), 2);
    f += Data;
    quint32 sum = 0;
    for (char c : Data)
        sum += quint8(c);
    // Low byte of the plain sum of the data bytes only; e.g. bytes 0x80 and 0x90 give 0x10.
    f += char(sum & 0xFF);
    f += char(0x02);
    return f;
}

bool TBootloder::FromPack(TIAPData& IAPData, const QByteArray& PackData)
{
    // Reset first, so a rejected reply leaves a default TIAPData.
    IAPData = TIAPData{};
    const int got = int(PackData.size());
    if (got < 16)
        return false;
    // L is the declared length; bytes past it are ignored, and a reply shorter than L is rejected.
    const int L = int(Read_LE(PackData, 1, 2));
    if (L < 16 || L > got || quint8(PackData.at(0)) != 0x01 || quint8(PackData.at(L - 1)) != 0x02)
        return false;
    // An empty payload skips the checksum. Otherwise the sum of bytes 14 to L-3 must match byte
    // L-2, the same rule ToPack applies when sending.
    if (L > 16) {
        quint32 sum = 0;
        for (int i = 14; i < L - 2; ++i)
            sum += quint8(PackData.at(i));
        if (quint8(PackData.at(L - 2)) != (sum & 0xFF))
            return false;
    }
    // Fields follow ToPack's layout: command at byte 3, sectors at 4 and 6, address at 8, data
    // from 14.
    IAPData.Command = quint8(PackData.at(3));
    IAPData.StartSecNum = int(Read_LE(PackData, 4, 2));
    IAPData.EndSecNum = int(Read_LE(PackData, 6, 2));
    IAPData.Address = qint64(Read_LE(PackData, 8, 4));
    IAPData.DataSize = L - 16;
    IAPData.Data = PackData.mid(14, L - 16);
    return true;
}

bool TBootloder::Wait_Response(QByteArray& Gelen, qint64 Maks_Bekleme_Suresi)
{
    Gelen.clear();
    // When FHost is not an address literal, host is null and any sender is taken.
    const QHostAddress host(FHost);
    QElapsedTimer clock;
    clock.start();
    // The wait is cut into slices of at most 100 ms, so a Stopped set by an event handler during
    // the wait ends it within one slice.
    while (!Stopped) {
        const qint64 left = Maks_Bekleme_Suresi - clock.elapsed();
        if (left <= 0)
            break;
        const auto d = FConnection->Wait_Datagram(int(qMin<qint64>(left, 100)));
        if (!d)
            continue;
        // Only the device being updated may answer; anything else on the port
        // is not a reply to this exchange.
        if (!host.isNull() && !d->Sender.isEqual(host, QHostAddress::TolerantConversion))
            continue;
        Gelen = d->Data;
        if (FList)
            FList->append(QStringLiteral("<-- ") + QString::fromLatin1(Gelen.toHex().toUpper()));
        break;
    }
    // True only when a datagram from the device arrived, since Wait_Datagram never hands back
    // empty data.
    return !Gelen.isEmpty();
}

quint8 TBootloder::SendData(quint8 ACommand, QByteArray& Data, qint64& Dest_Address,
                            TIAPData& IAPData, int Max_Write_Trying_Count,
                            int Response_Wait_Duration)
{
    // Every block is exactly 128 bytes: longer data is cut and shorter data is padded with 0xFF,
    // e.g. a 100-byte tail gains 28 bytes. Data is overwritten with the padded block so the caller
    // can compare it with the device's echo.
    QByteArray block = Data.left(128);
    block.append(QByteArray(128 - block.size(), char(0xFF)));
    Data = block;
    const QByteArray frame = ToPack(ACommand, Dest_Address, Data);
    if (frame.isEmpty())
        return kEmptyFrame;
    // A cancel that came between two exchanges is kept: the next one does not
    // start.
    if (Stopped)
        return kStopped;
    // Without its port nothing can be sent or heard: waiting out every try
    // would only hold the window.
    if (!FConnection || !FConnection->Is_Bound())
        return kNoReply;
    // Each attempt resends the same frame. A missing or malformed reply leads to the next attempt,
    // but a well-formed reply for another command ends the exchange at once.
    for (int attempt = 0; attempt < Max_Write_Trying_Count; ++attempt) {
        FConnection->Send_To(FHost, FRemotePort, frame);
        QByteArray reply;
        if (Wait_Response(reply, Response_Wait_Duration) && FromPack(IAPData, reply)) {
            if (IAPData.Command != ACommand)
                return kOtherCommand;
            // Dest_Address moves on only after an accepted reply, so a failed block keeps its
            // address.
            Dest_Address += 16;
            return kOk;
        }
        if (Stopped)
            return kStopped;
    }
    return kNoReply;
}

void TBootloder::Send_SetMAM(quint8 Value)
{
    // Sent once with no wait for a reply: command 7 at address 0, carrying the single value byte.
    FConnection->Send_To(FHost, FRemotePort, ToPack(7, 0, QByteArray(1, char(Value))));
}

void TBootloder::Decode_Device_Info(const QByteArray& D, TBootDeviceInfo& Boot_Info)
{
    Boot_Info = TBootDeviceInfo{};
    // Bytes 0 to 3 hold the part number; its decimal text becomes CPU_Name, and GetCPUType maps
    // it, e.g. 1764 to type 4.
    const quint32 id = quint32(Read_LE(D, 0, 4));
    Boot_Info.CPU_Type = GetCPUType(id);
    Boot_Info.CPU_Name = QString::number(id);
    // Every field is read within the reply's data; a missing byte reads as 0.
    Boot_Info.Version = D.size() > 4 ? quint32(Read_LE(D.left(8), 4, 4)) : 256;
    // Boot time needs version 2.0.0 or later, and the PCB model needs 3.0.0 or later.
    if (Boot_Info.Version >= 0x200 && D.size() >= 9)
        Boot_Info.Boot_Time = quint32(Read_LE(D.left(12), 8, 4));
    if (Boot_Info.Version >= 0x300 && D.size() >= 13)
        Boot_Info.PCB_Model = quint8(Read_LE(D.left(16), 12, 4) & 0xFF);
    // A reply of four bytes or less gives version 256, shown as 1.0.0; the low three nibbles are
    // the digits, e.g. 0x231 becomes 2.3.1.
    const quint32 v = Boot_Info.Version;
    Boot_Info.VersionStr =
        QStringLiteral("%1.%2.%3").arg((v >> 8) & 15).arg((v >> 4) & 15).arg(v & 15);
    // The decimal digits of Boot_Time are taken as four of year, two of month and two of day, and
    // shown as day/month/year.
    if (Boot_Info.Boot_Time != 0) {
        const QString t = QString::number(Boot_Info.Boot_Time);
        Boot_Info.Boot_TimeStr =
            t.mid(6, 2) + QLatin1Char('/') + t.mid(4, 2) + QLatin1Char('/') + t.left(4);
    }
}

bool TBootloder::GetDeviceInfo(const DeviceInfoEvent& OnInfo, TBootDeviceInfo& Boot_Info)
{
    Boot_Info = TBootDeviceInfo{};
    QByteArray data;
    qint64 address = 0;
    TIAPData iap;
    // Command 6 with an all-0xFF block at address 0; with the defaults this is up to 12 tries of 1
    // s each.
    if (SendData(6, data, address, iap, Info_Tries, Info_Wait_Ms) != kOk)
        return false;
    Decode_Device_Info(iap.Data, Boot_Info);
    if (OnInfo)
        OnInfo(Boot_Info);
    return true;
}

bool TBootloder::Start(const DeviceInfoEvent& OnInfo, const ProgressEvent& OnProgress,
                       int MAM_Value)
{
    TBootDeviceInfo info;
    // Each failure below reports its own code through Message before returning false.
    if (!GetDeviceInfo(OnInfo, info)) {
        Message(4000, Metinler.No_Connection);
        return false;
    }

    const Firmware::TReadResult file =
        Firmware::ReadCPUBinFile(FBinFile, info.CPU_Type, info.PCB_Model);
    if (!file.Readable) {
        Message(4007, file.Error);
        return false;
    }
    CPU_File = file.Image;
    // An image without data, or for a chip this tool does not know, would leave
    // the device without a program: refuse it before anything is erased.
    if (CPU_File.FileData.isEmpty() || CPU_File.FileData.size() != qsizetype(CPU_File.FileSize) ||
        !isValidCPUType(info.CPU_Type) || CPU_File.File_CPUType != info.CPU_Type) {
        CPU_File = TCPUBinFile{};
        Message(-2, Metinler.No_Image);
        return false;
    }

    qint64 address = 0;
    TIAPData iap;
    QByteArray none;
    // Command 1 must be accepted before any block is written.
    if (SendData(1, none, address, iap, Command_Tries, Command_Wait_Ms) != kOk) {
        Message(4000, Metinler.Failed);
        return false;
    }
    // Values outside 1 to 7 send nothing.
    if (MAM_Value >= 1 && MAM_Value <= 7)
        Send_SetMAM(quint8(MAM_Value));

    // Blocks are written from 0x4000 on; position counts file bytes, not padded ones.
    address = 0x4000;
    qint64 position = 0;
    bool stop = false;
    const qint64 size = CPU_File.FileData.size();
    while (position < size) {
        const QByteArray part = CPU_File.FileData.mid(position, 128);
        QByteArray block = part;
        const quint8 r = SendData(2, block, address, iap, Command_Tries, Command_Wait_Ms);
        // When Stopped was set during the exchange, the echo and status checks are skipped and the
        // loop goes straight to cancelling.
        if (!Stopped) {
            // The reply must echo the padded block exactly. A mismatch, including the empty data
            // of a failed exchange, reports a write error before the status is looked at.
            if (iap.Data != block) {
                Message(4006, Metinler.Write_Error);
                return false;
            }
            position += part.size();
            // Uses unpadded bytes, so a 1000-byte image reads 12.8 after the first block; the
            // handler may set stop to cancel.
            if (OnProgress)
                OnProgress(double(position) / double(size) * 100.0, r, iap, stop);
            if (r != kOk) {
                Message(4001, Metinler.Failed);
                return false;
            }
        }
        if (stop || Stopped) {
            Stopped = true;
            Message(-2, Metinler.Cancelled);
            return false;
        }
        // Events are handled between blocks, so the window stays responsive and a cancel can set
        // Stopped.
        QCoreApplication::processEvents();
    }

    // Command 4 carries the image's entry address as four bytes, then command 5 follows with empty
    // data; both use the address the last block left.
    QByteArray entry = BE(CPU_File.App_Entry_Address, 4);
    if (SendData(4, entry, address, iap, Command_Tries, Command_Wait_Ms) != kOk) {
        Message(4002, Metinler.Failed);
        return false;
    }
    if (SendData(5, none, address, iap, Command_Tries, Command_Wait_Ms) != kOk) {
        Message(4003, Metinler.Failed);
        return false;
    }
    return true;
}
