#pragma once

#include "utility/Evrensel_Tipler.h"
#include "utility/TList.h"

#include <QString>
#include <QStringList>
#include <memory>

class QObject;
class TMDeviceLib;

// The device manager: owns the command library and the configured devices.
// It also declares the record types the application model keeps and stores,
// with the conversions between their enumerations and the texts shown for them.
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

    TDevicesLib();
    ~TDevicesLib();
    TDevicesLib(const TDevicesLib&) = delete;
    TDevicesLib& operator=(const TDevicesLib&) = delete;

    TMDeviceLib* FMDeviceLib() const { return FMDeviceLib_.get(); }
    TList<TDeviceInfo>& FDeviceList() { return FDeviceList_; }

    // Presence check of a device of our type; the status is stored in Cihaz
    // and returned. Other types are not asked: dsNone.
    TDeviceStatus Cihaza_Baglan(TDeviceInfo& Cihaz);

    // What the program does with an exception no handler caught (the window
    // layer's event dispatch calls it): nothing is shown, the program goes on,
    // the exception is written to stderr, and a timer whose handler threw is
    // stopped so that it does not throw again at every tick.
    static void ___Exception(QObject* Sender, const QString& Message);

private:
    std::unique_ptr<TMDeviceLib> FMDeviceLib_;
    TList<TDeviceInfo> FDeviceList_;
};
