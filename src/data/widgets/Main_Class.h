#pragma once

#include "controls/Panel_Buttons.h"
#include "data/Veritabani.h"
#include "device/Devices_Lib.h"
#include "device/MDevice_Lib.h"

#include <QList>
#include <QStringList>
#include <memory>

class QLabel;
class QTreeWidgetItem;
class TKvnListView;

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

    // Moving data between the model and the main window's list views. Column 0
    // is a row's caption, the columns after it its sub-items, which are
    // appended in order. A row keeps numbers with some sub-items
    // (Liste_Nesnesi.h): the entry's DB_Id, its position. Every ...ToList
    // freezes the view's painting, refills it, repaints and lets pending events
    // run once; every ...FromList reads the view while it is frozen. A null view
    // is left alone.

    // Devices: MAC | address (DB_Id) | version | type | name.
    void DeviceListToList(TKvnListView* Liste);
    // Port and device number are not shown, so they come back as 0.
    void DeviceListFromList(TKvnListView* Liste);
    // The card's files are never edited in a view: nothing to take back.
    void FileListFromList(TKvnListView* Liste);
    // The play-group dialog's files: name | song length (DB_Id) [| rate " KHz"]
    // [| playing time]. A file whose trimmed name matches a song of
    // ATimePlayList (which may be null) is checked and shows that song's
    // playing time.
    void FileListToList(TKvnListView* Liste, const TVeritabani::TTimeListPlayList* ATimePlayList,
                        bool Add_KHz, bool Add_PlayingTime);
    // The card page: name | size in MB | song length (DB_Id) | rate " KHz", and
    // "Toplam N dosya" on ALabel (which may be null).
    void FileListToList(TKvnListView* Liste, QLabel* ALabel);
    // Song names for pick lists: both lists are replaced; Saniyeler[i] is the
    // length in seconds of the song named Liste[i].
    void FileListToList(QStringList& Liste, QList<int>& Saniyeler);
    // One day: description | file (DB_Id) | start (Sira_No) | playing time | song length.
    void TimeListToList(TVeritabani::TTimeLists::TWeekDay WeekDay, TKvnListView* Liste);
    // Replaces the day's entries by the rows, numbered from 1 in row order.
    void TimeListFromList(TVeritabani::TTimeLists::TWeekDay WeekDay, bool ASend,
                          TKvnListView* Liste);
    // Play list: file | song length (DB_Id) | loop count (Sira_No).
    void PlayListToList(TKvnListView* Liste);
    void PlayListFromList(TKvnListView* Liste);
    // Groups: empty | start (DB_Id) | window length | weekdays. Selects the rows
    // starting exactly at SelectedIndexTime, or the first row when it is 0.
    void TimeListPlayGroupsToList(TKvnListView* Liste, const TDateTime& SelectedIndexTime);
    // Songs of the group at TimeListPlayGroup_LI's row: file | song length |
    // start (DB_Id) | time left to it. Without an item the view is only cleared.
    void TimeListPlayGroupToList(TKvnListView* Liste, QTreeWidgetItem* TimeListPlayGroup_LI);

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
