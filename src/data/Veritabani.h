#pragma once

#include "device/Devices_Lib.h"
#include "device/MDevice_Lib.h"
#include "utility/kDB.h"

#include <QString>
#include <functional>
#include <memory>

// The storage layer of the application model: where the data lives, one open
// connection to the encrypted database "DB.sqlite" in the data folder, and a
// Load_/Save_ pair for every table. Each Save_ rewrites its table inside one
// transaction, so a failure part-way leaves the previous content in place.
// Errors are not caught here: they raise kDB::EDBError to the caller.
class TVeritabani
{
public:
    // Records and lists; defined in Veritabani_Kayitlari.h and Okul_Haftasi.h.
    class TFileList;
    class TFileLists;
    class TTimeListRec;
    class TTimeList;
    class TTimeLists;
    class TTimeListPlayRec;
    class TTimeListPlayList;
    class TTimeListPlayGroup;
    class TTimeListPlayGroups;
    class TPlayList;
    class TPlayLists;
    class TSchoolGrid;
    class TTimeListSchoolMelodiInfo;
    class TTimeListSchoolZilSaatleri;
    class TTimeListSchoolOzelMelodiList;
    class TTimeListSchoolRec;
    class TTimeListSchool;

    struct TSettings
    {
        bool Saat_Sunucu = false; // the time-synchronisation service is installed
        QString Program_Konumu;   // the executable's folder, with a trailing "/"
        QString Data_Konumu;      // the data folder, with a trailing "/"
    };

    // One announcement button as stored.
    struct TAnons
    {
        qint64 Id = 0;
        QString Caption;
        QString Dosya_Adi;
    };

    static inline const QString DB_Dosya_Adi = QStringLiteral("DB.sqlite");
    static inline const QString Ini_Dosya_Adi = QStringLiteral("Settings.ini");

    // Reads the settings; does not open the database (see Open).
    TVeritabani();
    ~TVeritabani();
    TVeritabani(const TVeritabani&) = delete;
    TVeritabani& operator=(const TVeritabani&) = delete;

    TSettings Settings;

    // Opens the database of the data folder and reads the time-service flag.
    // Raises kDB::EDBError when the file is missing or cannot be read with the key.
    void Open();
    bool DB_Exists() const;
    QString DB_File() const { return Settings.Data_Konumu + DB_Dosya_Adi; }
    kDB::TConnection& Connection() { return *FConnection; }

    // Where "Settings.ini" lives (the user's configuration folder).
    static QString Ini_File();
    // The executable's folder with a trailing "/".
    static QString Program_Konumu();
    // The default data folder.
    static QString Data_Konumu();
    // The database key: the setting when present, else the built-in default.
    static QString Get_DB_Password();

    // Tries to open the database in Folder with the key; true when it opens and reads.
    static bool Test_Connection(const QString& Folder);
    // The tables the program keeps, as its schema names them, and whether a connection's
    // file holds every one of them.
    static QStringList Tablo_Adlari();
    static bool Tablolar_Var(kDB::TConnection& Connection);
    // Makes a new database with every table and the rows of the one-row
    // tables in Folder (created 0700 when missing). Never replaces a file:
    // raises kDB::EDBError when one is there.
    static void CreateDatabase(const QString& Folder);
    // The statements that make the tables.
    static QString Schema();

    static void IP_Ver(const QString& Str_IP, int& IP_Adr_1, int& IP_Adr_2, int& IP_Adr_3,
                       int& IP_Adr_4);
    static QString IP_Duzenle(const QString& Str_IP);
    static QString IP_Duzenle_Index(const QString& Str_IP);

    std::unique_ptr<kDB::TQuery> CreateQuery(const QString& SQL);

    void Load_DiskInfo(TMDeviceLib::TDiskInfo& ADiskInfo);
    void Save_DiskInfo(const TMDeviceLib::TDiskInfo& ADiskInfo);
    void Load_DevicesList(TList<TDevicesLib::TDeviceInfo>& ADevices);
    void Save_DevicesList(const TList<TDevicesLib::TDeviceInfo>& ADevices);
    // Sort_Field_Name must be one of the FileList columns.
    void Load_FileList(TFileLists& AFileLists, const QString& Sort_Field_Name);
    void Save_FileList(const TFileLists& AFileLists);
    void Load_TimeList(TTimeLists& ATimeLists);
    void Save_TimeList(const TTimeLists& ATimeLists);
    void Load_TimeListScholl(TTimeListSchool& ATimeListSchool);
    void Save_TimeListScholl(const TTimeListSchool& ATimeListSchool);
    void Load_TimeListPlayGroups(TTimeListPlayGroups& AGroups);
    void Save_TimeListPlayGroups(TTimeListPlayGroups& AGroups);
    void Load_PlayList(TPlayLists& APlayLists);
    void Save_PlayList(const TPlayLists& APlayLists);
    QList<TAnons> Load_Anonslar();
    void Save_Anonslar(const QList<TAnons>& AAnonslar);

    // Folders from the executable and "Settings.ini"; with FromDB also the
    // time-service flag from the open database.
    void LoadSettings(bool FromDB);
    // The data folder into "Settings.ini"; with ToDB also the time-service
    // flag. False when the settings file could not be written.
    bool SaveSettings(bool ToDB);

private:
    // Runs Work inside one transaction: committed when it returns, rolled back
    // when it raises.
    void inTransaction(const std::function<void()>& Work);

    std::unique_ptr<kDB::TConnection> FConnection;
};

#include "data/Okul_Haftasi.h"
#include "data/Veritabani_Kayitlari.h"
