#pragma once

// The UDP socket of every message the tool sends, and the bootloader client
// that writes a firmware image into a device.

#include "network_tool/Common.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QUdpSocket;

class TBootConnection : public QObject
{
    Q_OBJECT
public:
    // Bound to every IPv4 address on APort; ABound_IP (empty = any) picks the
    // adapter each datagram leaves through, and only replies that came in
    // through that adapter are read.
    TBootConnection(QObject* AOwner, const QString& ABound_IP, quint16 APort);
    ~TBootConnection() override;

    bool Bind(quint16 APort);
    bool Is_Bound() const { return FBound; }
    QString Error_String() const { return FError; }
    quint16 Local_Port() const;
    QString Bound_IP() const { return FBound_IP; }

    // Where a broadcast goes; the limited broadcast address unless a test
    // keeps its datagrams on loopback.
    void Set_Broadcast_Address(const QHostAddress& A) { FBroadcast = A; }

    bool Send_To(const QString& Host, quint16 Port, const QByteArray& Data);
    bool Broadcast(quint16 Port, const QByteArray& Data);

    struct Datagram
    {
        QByteArray Data;
        QHostAddress Sender;
        quint16 Sender_Port = 0;
    };
    // Waits up to Ms for one datagram, keeping the event loop running.
    std::optional<Datagram> Wait_Datagram(int Ms);

    // Lets the event loop run for Ms without reading anything.
    static void Pump(int Ms);

private:
    bool Send(const QHostAddress& To, quint16 Port, const QByteArray& Data);

    QUdpSocket* FSocket = nullptr;
    QString FBound_IP;
    int FInterface = 0;
    bool FBound = false;
    QString FError;
    QHostAddress FBroadcast = QHostAddress(QHostAddress::Broadcast);
};

// Messages that switch a device into its bootloader or change it there.
namespace BootMessages {
QByteArray Enter_Boot_Mode(const QString& Device_IP);
QByteArray Write_IP(const QString& Device_IP);
QByteArray Factory_Settings();
// Broadcasts Data three times, 10 ms apart. False (with Error) when the port
// cannot be bound.
bool Send(const QString& Bound_IP, quint16 Local_Port, quint16 Remote_Port, const QByteArray& Data,
          QString* Error = nullptr,
          const QHostAddress& Broadcast = QHostAddress(QHostAddress::Broadcast));
} // namespace BootMessages

class TBootloder : public QObject
{
    Q_OBJECT
public:
    using DeviceInfoEvent = std::function<void(const CommonClass::TBootDeviceInfo&)>;
    using ProgressEvent = std::function<void(double Percent, quint8 Status,
                                             const CommonClass::TIAPData&, bool& Stop)>;
    using MessageEvent = std::function<void(int ErrCode, const QString& Msg)>;

    enum Result : quint8
    {
        kOk = 0,
        kOtherCommand = 3,
        kBlockSize = 16,
        kNoReply = 17,
        kEmptyFrame = 18,
        kStopped = 19,
    };

    // Binds AConnection to the listen port whatever port it was made with.
    // Devices listen on the bootloader's ports only; tests on loopback move
    // them to free ones.
    TBootloder(TBootConnection* AConnection, const QString& ARemoteIP, const QString& ABinFile,
               QStringList* AList = nullptr, quint16 ARemotePort = CommonClass::kBootDevicePort,
               quint16 AListenPort = CommonClass::kBootLocalPort);

    // The five messages an update can end with; the firmware window switches
    // them to English.
    struct TMetinler
    {
        QString No_Connection = QStringLiteral("Cihaz ile bağlantı kurulamadı!");
        QString No_Image = QStringLiteral("Bu cihaz için uygun güncelleme bulunamadı!");
        QString Failed = QStringLiteral("Yükleme yapılamadı!");
        QString Write_Error = QStringLiteral("Yazma hatası!\rLütfen, tekrar deneyin.");
        QString Cancelled = QStringLiteral("Yükleme iptal edildi!");
    };
    TMetinler Metinler;

    bool Stopped = false;
    CommonClass::TCPUBinFile CPU_File;
    // Receives every message of an update (the firmware window's message line).
    MessageEvent Dlg_ShowMessage;

    bool GetDeviceInfo(const DeviceInfoEvent& OnInfo, CommonClass::TBootDeviceInfo& Boot_Info);
    bool Start(const DeviceInfoEvent& OnInfo, const ProgressEvent& OnProgress, int MAM_Value);
    quint8 SendData(quint8 ACommand, QByteArray& Data, qint64& Dest_Address,
                    CommonClass::TIAPData& IAPData, int Max_Write_Trying_Count,
                    int Response_Wait_Duration);
    void Send_SetMAM(quint8 Value);
    QByteArray ToPack(int Command, qint64 Address, const QByteArray& Data);
    static bool FromPack(CommonClass::TIAPData& IAPData, const QByteArray& PackData);
    bool Wait_Response(QByteArray& Gelen, qint64 Maks_Bekleme_Suresi);
    static void Decode_Device_Info(const QByteArray& D, CommonClass::TBootDeviceInfo& Boot_Info);

    // Waits of one exchange; tests shorten them.
    int Info_Wait_Ms = 1000;
    int Info_Tries = 12;
    int Command_Wait_Ms = 3000;
    int Command_Tries = 5;

private:
    void Message(int Code, const QString& Msg);

    TBootConnection* FConnection;
    QString FHost;
    quint16 FRemotePort;
    quint16 FListenPort;
    QString FBinFile;
    QStringList* FList;
};
