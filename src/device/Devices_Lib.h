#pragma once

#include "utility/Evrensel_Tipler.h"

#include <QString>
#include <QStringList>

// The configured devices and their address: the record types the application
// model keeps and stores, with the conversions between their enumerations and
// the texts shown for them.
class TDevicesLib
{
public:
    enum TDeviceType
    {
        dtNone,
        dtTunestra100
    };

    enum TDeviceStatus
    {
        dsNone,
        dsConnected,
        dsNotConnected
    };

    // The address of a device: an IPv4 address and TCP port, or a serial port
    // name and baud rate; Device_Num travels in every frame.
    struct TDeviceSocket
    {
        QString Source;
        TInt64 Port;
        TInt64 Device_Num;
    };

    class TDeviceInfo
    {
    public:
        qint64 DB_Id = 0;
        QString MAC;
        TDeviceType Device_Type = dtNone;
        TInt64 Device_Id;
        TDeviceSocket Socket;
        QString Device_Name;
        QString Version;
        TDeviceStatus Device_Status = dsNone;
        int Sound_Level = 0;
    };

    static QString ConvertToDeviceType(TDeviceType Device_Type);
    static TDeviceType ConvertToDeviceType(const QString& Device_Type);
    static QString ConvertToDeviceStatus(TDeviceStatus Device_Status);
    static TDeviceStatus ConvertToDeviceStatus(const QString& Device_Status);
    static void LoadDeviceTypes(QStringList& Items);
};
