#include "data/widgets/Main_Class.h"

#include <QSet>

TMainClass* MainClass = nullptr;

TMainClass::TMainClass()
{
    pickCurrentDevice();
}

TMainClass::~TMainClass()
{
    if (MainClass == this)
        MainClass = nullptr;
}

bool TMainClass::Baslat()
{
    if (!DB.DB_Exists())
        return false;
    DB.Open();
    DB.Load_DiskInfo(DiskInfo);
    DB.Load_DevicesList(Devices);
    DB.Load_FileList(FileLists, QStringLiteral("Dosya_Adi"));
    DB.Load_TimeList(TimeLists);
    DB.Load_TimeListScholl(TimeListSchool);
    DB.Load_TimeListPlayGroups(TimeListPlay);
    DB.Load_PlayList(PlayLists);
    pickCurrentDevice();
    return true;
}

void TMainClass::pickCurrentDevice()
{
    if (Devices.IsEmpty()) {
        // No device stored yet: an address that answers nothing until the
        // operator picks one.
        Socket.Source = QStringLiteral("0.0.0.0");
        Socket.Port.Value = 5000;
        Socket.Device_Num.Value = 1;
    } else {
        Socket = Devices[0]->Socket;
    }
}

void TMainClass::DeviceListFromEdit(qint64 IP1, qint64 IP2, qint64 IP3, qint64 IP4, qint64 Port,
                                    int Sound_Level)
{
    // The pick is built apart and stored first: when the store fails, the listed device stays
    // the one that is current and stored, so a later save of the list cannot write the
    // unsaved pick behind the operator's back.
    TList<TDevicesLib::TDeviceInfo> picked;
    TDevicesLib::TDeviceInfo* d = picked.Add();
    d->DB_Id = -1;
    d->Socket.Source = QStringLiteral("%1.%2.%3.%4").arg(IP1).arg(IP2).arg(IP3).arg(IP4);
    d->Socket.Port.Value = Port;
    d->Socket.Device_Num.Value = 1;
    d->Device_Type = TDevicesLib::dtTunestra100;
    d->Sound_Level = Sound_Level;
    DB.Save_DevicesList(picked);
    DB.Load_DevicesList(Devices);
    if (!Devices.IsEmpty())
        Socket = Devices[0]->Socket;
}

void TMainClass::FileListAssigned(const TMDeviceLib::TFileList& MFileList, bool AddToList)
{
    if (!AddToList)
        FileLists.Clear();
    for (qint64 i = 0; i < MFileList.Count(); ++i) {
        const TMDeviceLib::TSendFile& file = *MFileList[i];
        // A file sent again under a name the card already holds replaced that file there, so
        // it replaces its entry here; a second entry would keep the old size and length.
        TVeritabani::TFileList* f = nullptr;
        const QByteArray ad = TMDeviceLib::Cihazdaki_Ad(file.FileName);
        for (qint64 j = 0; j < FileLists.Count() && !f; ++j)
            if (TMDeviceLib::Cihazdaki_Ad(FileLists[j]->Dosya_Adi) == ad)
                f = FileLists[j];
        if (!f)
            f = FileLists.Add();
        f->DB_Id = -1;
        f->Cancel = file.Cancel;
        f->Dosya_Adi = file.FileName;
        f->Dosya_Uzunlugu = file.FileSize;
        f->Sarki_Uzunlugu = file.PlayTime;
        f->SamplesPerSec = file.SamplesPerSec;
    }
}

void TMainClass::FileListRemove(const TMDeviceLib::TFileList& MFileList)
{
    QSet<qint64> removed;
    for (qint64 i = 0; i < MFileList.Count(); ++i)
        removed.insert(MFileList[i]->Index);
    TVeritabani::TFileLists kept;
    for (qint64 i = 0; i < FileLists.Count(); ++i) {
        if (removed.contains(i))
            continue;
        const TVeritabani::TFileList& old = *FileLists[i];
        TVeritabani::TFileList* f = kept.Add();
        f->DB_Id = -1;
        f->Cancel = false;
        f->Dosya_Adi = old.Dosya_Adi;
        f->Dosya_Uzunlugu = old.Dosya_Uzunlugu;
        f->Sarki_Uzunlugu = old.Sarki_Uzunlugu;
        f->SamplesPerSec = old.SamplesPerSec;
    }
    FileLists.Clear();
    FileLists.AddItems(kept);
}
