#pragma once

#include "controls/Panel_Buttons.h"
#include "data/Veritabani.h"
#include "device/Devices_Lib.h"
#include "device/MDevice_Lib.h"

#include <memory>

// The application model: every list the operator edits, the configured
// devices with the current device's address, the card's disk information, the
// announcement bar and the storage object. One instance lives for the whole
// run, reachable through MainClass.
class TMainClass
{
public:
    TMainClass();
    ~TMainClass();
    TMainClass(const TMainClass&) = delete;
    TMainClass& operator=(const TMainClass&) = delete;

    // The start-up load: opens the database, loads every table but the
    // announcements and picks the current device. False, with nothing opened,
    // when the database file is missing (the caller then offers the location
    // dialog); a database that cannot be opened or read raises kDB::EDBError.
    bool Baslat();

    // Replaces the configured devices by one device at IP1.IP2.IP3.IP4 and
    // Port, and makes it current.
    void DeviceListFromEdit(qint64 IP1, qint64 IP2, qint64 IP3, qint64 IP4, qint64 Port,
                            int Sound_Level);
    // Files listed by the device into FileLists (appended when AddToList).
    void FileListAssigned(const TMDeviceLib::TFileList& MFileList, bool AddToList);
    // Drops the files whose position is the Index of a file of MFileList.
    void FileListRemove(const TMDeviceLib::TFileList& MFileList);

    TVeritabani::TTimeList CopyTimeList;
    TMDeviceLib::TDiskInfo DiskInfo;
    TList<TDevicesLib::TDeviceInfo> Devices;
    TVeritabani::TFileLists FileLists;
    TVeritabani::TTimeLists TimeLists;
    TVeritabani::TTimeListSchool TimeListSchool;
    TVeritabani::TTimeListPlayGroups TimeListPlay;
    TVeritabani::TPlayLists PlayLists;
    // The device manager with the command library every window command goes through.
    TDevicesLib DeviceLib;
    TVeritabani DB;
    TDevicesLib::TDeviceSocket Socket;
    TPanelButtons Anonslar;

private:
    void pickCurrentDevice();
};

// The program's one model object; set by the program's start-up.
extern TMainClass* MainClass;
