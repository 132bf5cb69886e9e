#pragma once

#include "utility/DateTime.h"
#include "utility/TList.h"

#include <QString>

// The device command library. The record types it shares with the
// application model come first.
class TMDeviceLib
{
public:
    // Size and free space of the device's storage card, in kilobytes.
    class TDiskInfo
    {
    public:
        enum TDiskInfoConvertType
        {
            ctAll,
            ctBytes,
            ctKB,
            ctMB,
            ctGB
        };

        quint64 DiskSize = 0;
        quint64 DiskSpace = 0;
    };

    // A file on the PC or on the device.
    class TSendFile
    {
    public:
        bool Cancel = false;
        int Index = 0;
        QString FileName;
        qint64 FileSize = 0;
        TDateTime PlayTime; // playing time as a time of day
        quint32 SamplesPerSec = 0;
    };

    class TFileList : public TList<TSendFile>
    {
    };
};
