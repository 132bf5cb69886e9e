/*
 * Covers the program's database: where the settings file and data folder live, creating and
 * opening the database file, and loading and saving each table the program keeps. Every statement
 * goes through CreateQuery, which refuses to work until Open has stored a connection; LoadSettings
 * reads the settings file at construction and the Genel row only once the database is open. Most
 * lists are saved by deleting every row and inserting the list again inside inTransaction, while
 * the play groups are updated, inserted or deleted row by row and keep the keys that new rows
 * receive. The one-row tables Genel and Okul are only updated.
 */
#include "data/Veritabani.h"

#include "data/Veritabani_Sabitleri.h"
#include "utility/TIniFileEx.h"
#include "utility/kSistem.h"
#include "utility/kStr.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Settings");
// The data folder is read and written under this key with ReadHex and WriteHex rather than as
// plain text.
const QString kDataFolderKey = QStringLiteral("prm1");

// The digits of a text read as a number; no digits read as 0.
int digitsValue(const QString& text)
{
    // Every ASCII digit anywhere in the text is kept and everything else dropped, so " 1a9 2"
    // reads as 192; at most 18 digits are parsed so toLongLong cannot overflow, and a value of 256
    // or more reads as 0, which keeps each address part within 0 to 255.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    bool ok = false;
    const qint64 value = digits.left(18).toLongLong(&ok);
    return ok && value < 256 ? int(value) : 0;
}

// changed is the row count that ExecSQL reported for the update.
void requireOneRowChanged(int changed, const QString& table)
{
    // The one-row tables are only ever updated; a statement that finds no row
    // would lose the value silently.
    if (changed < 1)
        throw kDB::EDBError(QStringLiteral("%1 tablosunda güncellenecek satır yok").arg(table));
}

// The names a load has taken so far. In name order the copies of a name are neighbours:
// the column compares without regard to case, so every copy lies in the run of names that
// differ only in case, and only that run is kept instead of every name of the card.
class TAlinanAdlar
{
public:
    // AdSirasinda means the names arrive in case-blind name order; without it every name taken is
    // kept in one set.
    explicit TAlinanAdlar(bool AdSirasinda) : FAdSirasinda(AdSirasinda) {}

    // False when the name was taken before.
    bool Al(const QString& Ad)
    {
        if (!FAdSirasinda) {
            // The set compares with case, so "A.mp3" and "a.mp3" both pass in this mode.
            if (FHepsi.contains(Ad))
                return false;
            FHepsi.insert(Ad);
            return true;
        }
        // FSira holds the current run of names equal to its first name without regard to case; a
        // name outside the run clears it and starts a new one. Trace: "a.mp3", "A.mp3", "a.mp3",
        // "b.mp3" gives taken, taken, refused because it is already in the run, then a new run for
        // "b.mp3".
        if (FSira.isEmpty() || Ad.compare(FSira.constFirst(), Qt::CaseInsensitive) != 0)
            FSira.clear();
        else if (FSira.contains(Ad))
            return false;
        FSira.append(Ad);
        return true;
    }

private:
    bool FAdSirasinda;
    QSet<QString> FHepsi;
    QStringList FSira;
};

} // namespace

// Resources of a static library are registered by hand, outside any namespace.
static void registerDataResources()
{
    Q_INIT_RESOURCE(data);
}

// ---- construction and settings -----------------------------------------------------------------

TVeritabani::TVeritabani()
{
    // Only the settings file is read here; the Genel row needs a connection, which Open brings
    // later.
    LoadSettings(false);
}

TVeritabani::~TVeritabani() = default;

QString TVeritabani::Ini_File()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tunestra/") + Ini_Dosya_Adi;
}

QString TVeritabani::Program_Konumu()
{
    return kSistem::GetApplicationDirectory();
}

QString TVeritabani::Data_Konumu()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tunestra/Data/");
}

QString TVeritabani::Get_DB_Password()
{
    // An empty value in the settings file falls back to the built-in default key, passed through
    // Sifresini_Coz first.
    const QString stored = TIniFileEx::Ini_Oku(Ini_File(), kSection, kDBKeyIniKey);
    return stored.isEmpty() ? kStr::Sifresini_Coz(QString::fromLatin1(kDBKeyDefaultScrambled))
                            : stored;
}

bool TVeritabani::DB_Exists() const
{
    return QFile::exists(DB_File());
}

void TVeritabani::Open()
{
    // The new connection replaces FConnection only after Open returns, so an Open that throws
    // leaves the earlier connection, or none, in place.
    auto connection = std::make_unique<kDB::TConnection>();
    connection->Open(DB_File(), true, Get_DB_Password());
    FConnection = std::move(connection);
    // LoadSettings runs again now that a connection exists, so Saat_Sunucu is read from Genel.
    LoadSettings(true);
}

bool TVeritabani::Test_Connection(const QString& Folder)
{
    try {
        kDB::TConnection test;
        // Any exception while opening the test file makes the result false instead of reaching the
        // caller.
        test.Open(kStr::Slash_Ekle(Folder) + DB_Dosya_Adi, true, Get_DB_Password());
        // An empty file opens as an empty database: only one with the program's tables
        // is the program's.
        return test.Connected() && Tablolar_Var(test);
    } catch (const std::exception&) {
        return false;
    }
}

QString TVeritabani::Schema()
{
    // The resource has to be registered before the schema file can be opened from it.
    registerDataResources();
    QFile file(QStringLiteral(":/data/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw kDB::EDBError(QStringLiteral("Veritabanı şeması okunamadı"));
    return QString::fromUtf8(file.readAll());
}

QStringList TVeritabani::Tablo_Adlari()
{
    // The pattern takes the name after each CREATE TABLE in any letter case, so the table list
    // follows the schema file alone; being static it is compiled once.
    static const QRegularExpression table(QStringLiteral(R"(CREATE\s+TABLE\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    auto it = table.globalMatch(Schema());
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

bool TVeritabani::Tablolar_Var(kDB::TConnection& Connection)
{
    const QStringList names = Tablo_Adlari();
    // A schema that names no table proves nothing about a file, so it counts as not the program's.
    if (names.isEmpty())
        return false;
    for (const QString& name : names)
        if (!kDB::ExistsTable(Connection, name))
            return false;
    return true;
}

void TVeritabani::CreateDatabase(const QString& Folder)
{
    const QString folder = kStr::Slash_Ekle(Folder);
    // mkpath also succeeds for a folder that already exists, so creating the database into an
    // existing folder is allowed.
    if (!QDir().mkpath(folder))
        throw kDB::EDBError(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder));
    // The folder is limited to its owner's read, write and enter rights.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = folder + DB_Dosya_Adi;
    const QString key = Get_DB_Password();
    // The same key from Get_DB_Password both creates the file and opens it just after.
    kDB::CreateDatabase(file, key);
    try {
        kDB::TConnection connection;
        connection.Open(file, true, key);
        // The whole schema runs between one BEGIN and one COMMIT, so its tables are created
        // together.
        connection.ExecDirect(QStringLiteral("BEGIN;") + Schema() + QStringLiteral("COMMIT;"));
    } catch (...) {
        // A file without its tables would only be refused at the next start.
        QFile::remove(file);
        throw;
    }
}

void TVeritabani::LoadSettings(bool FromDB)
{
    Settings.Program_Konumu = Program_Konumu();
    QString folder;
    try {
        folder = TIniFileEx(Ini_File()).ReadHex(kSection, kDataFolderKey, QString());
    } catch (const std::exception&) {
        folder.clear(); // an unreadable settings file means the default folder
    }
    // A blank stored folder means the default one; any other gets a trailing separator from
    // Slash_Ekle so file names can be appended directly.
    Settings.Data_Konumu = kStr::Trim(folder).isEmpty() ? Data_Konumu() : kStr::Slash_Ekle(folder);

    if (FromDB) {
        auto q = CreateQuery(QStringLiteral("SELECT * FROM Genel;"));
        q->Open();
        Settings.Saat_Sunucu =
            !q->Eof() && (q->FieldByName(QStringLiteral("DB_Version")).AsInteger() & 1);
        kDB::DestroyDataSet(q);
    }
}

bool TVeritabani::SaveSettings(bool ToDB)
{
    if (kStr::Trim(Settings.Data_Konumu).isEmpty())
        Settings.Data_Konumu = Data_Konumu();
    bool written = true;
    try {
        const QString file = Ini_File();
        // The settings folder may not exist yet, so it is created before the write.
        QDir().mkpath(QFileInfo(file).absolutePath());
        TIniFileEx(file).WriteHex(kSection, kDataFolderKey, Settings.Data_Konumu);
    } catch (const std::exception&) {
        // A failed settings write is reported only through the return value and does not stop the
        // database part below.
        written = false;
    }

    if (ToDB) {
        auto q = CreateQuery(QStringLiteral("UPDATE Genel SET DB_Version = :DB_Version;"));
        // Writes 1 or 0, which LoadSettings reads back through bit 0.
        kDB::AddParam(*q, QStringLiteral("DB_Version"), Settings.Saat_Sunucu ? 1 : 0, true);
        requireOneRowChanged(q->ExecSQL(), QStringLiteral("Genel"));
    }
    return written;
}

// ---- helpers -----------------------------------------------------------------------------------

std::unique_ptr<kDB::TQuery> TVeritabani::CreateQuery(const QString& SQL)
{
    // Every load and save needs a successful Open first.
    if (!FConnection)
        throw kDB::EDBError(QStringLiteral("Veritabanı açık değil"));
    return kDB::CreateQuery(*FConnection, SQL, false);
}

void TVeritabani::inTransaction(const std::function<void()>& Work)
{
    if (!FConnection)
        throw kDB::EDBError(QStringLiteral("Veritabanı açık değil"));
    // Work runs inside a transaction begun with BEGIN IMMEDIATE; an exception from Work rolls it
    // back and is rethrown as it was.
    FConnection->ExecDirect(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        Work();
    } catch (...) {
        try {
            FConnection->ExecDirect(QStringLiteral("ROLLBACK;"));
        } catch (...) {
            // The original error is the one worth reporting.
        }
        throw;
    }
    try {
        FConnection->ExecDirect(QStringLiteral("COMMIT;"));
    } catch (...) {
        // A COMMIT that fails (another process kept its read past the wait) leaves the
        // transaction open; without the rollback every later save would fail to begin.
        try {
            FConnection->ExecDirect(QStringLiteral("ROLLBACK;"));
        } catch (...) {
        }
        throw;
    }
}

void TVeritabani::IP_Ver(const QString& Str_IP, int& IP_Adr_1, int& IP_Adr_2, int& IP_Adr_3,
                         int& IP_Adr_4)
{
    // Parts are split at dots in order; a missing part reads as 0 and text after a fourth dot is
    // ignored. Trace: "192.168.1" gives 192, 168, 1, 0; "10.0.0.1.5" gives 10, 0, 0, 1, since the
    // last piece taken is the "1" before the extra dot.
    int* parts[] = {&IP_Adr_1, &IP_Adr_2, &IP_Adr_3, &IP_Adr_4};
    QString rest = Str_IP;
    for (int* part : parts) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QString piece = dot < 0 ? rest : rest.left(dot);
        rest = dot < 0 ? QString() : rest.mid(dot + 1);
        *part = digitsValue(piece);
    }
}

QString TVeritabani::IP_Duzenle(const QString& Str_IP)
{
    int a = 0, b = 0, c = 0, d = 0;
    IP_Ver(Str_IP, a, b, c, d);
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

QString TVeritabani::IP_Duzenle_Index(const QString& Str_IP)
{
    int a = 0, b = 0, c = 0, d = 0;
    IP_Ver(Str_IP, a, b, c, d);
    return QStringLiteral("%1%2%3%4")
        .arg(a, 3, 10, QLatin1Char('0'))
        .arg(b, 3, 10, QLatin1Char('0'))
        .arg(c, 3, 10, QLatin1Char('0'))
        .arg(d, 3, 10, QLatin1Char('0'));
}

// ---- Genel -------------------------------------------------------------------------------------

void TVeritabani::Load_DiskInfo(TMDeviceLib::TDiskInfo& ADiskInfo)
{
    auto q = CreateQuery(QStringLiteral("SELECT * FROM Genel"));
    q->Open();
    // An empty table reads as zeros.
    const bool row = !q->Eof();
    ADiskInfo.DiskSize =
        row ? quint64(q->FieldByName(QStringLiteral("Disk_Size")).AsLargeInt()) : 0;
    ADiskInfo.DiskSpace =
        row ? quint64(q->FieldByName(QStringLiteral("Disk_Space")).AsLargeInt()) : 0;
}

void TVeritabani::Save_DiskInfo(const TMDeviceLib::TDiskInfo& ADiskInfo)
{
    auto q =
        CreateQuery(QStringList{QStringLiteral("UPDATE Genel SET"),
                                QStringLiteral("Disk_Size = :Disk_Size, Disk_Space = :Disk_Space;")}
                        .join(QLatin1Char('\n')));
    // The device reports both in 32 bits.
    kDB::AddParam(*q, QStringLiteral("Disk_Size"), qint64(quint32(ADiskInfo.DiskSize)), true);
    kDB::AddParam(*q, QStringLiteral("Disk_Space"), qint64(quint32(ADiskInfo.DiskSpace)));
    requireOneRowChanged(q->ExecSQL(), QStringLiteral("Genel"));
}

// ---- Devices -----------------------------------------------------------------------------------

void TVeritabani::Load_DevicesList(TList<TDevicesLib::TDeviceInfo>& ADevices)
{
    // The list is emptied before the query runs, so a failed load leaves it empty rather than
    // holding older devices.
    ADevices.Clear();
    auto q = CreateQuery(QStringLiteral("SELECT * FROM Devices ORDER BY Indeks;"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString source = q->FieldByName(QStringLiteral("Device_IP")).AsString();
        // A row with a blank address is dropped and never reaches the list.
        if (kStr::Trim(source).isEmpty())
            continue;
        TDevicesLib::TDeviceInfo* d = ADevices.Add();
        d->DB_Id = q->FieldByName(QStringLiteral("Id")).AsLargeInt();
        d->MAC = q->FieldByName(QStringLiteral("MAC")).AsString();
        d->Device_Type =
            TDevicesLib::TDeviceType(q->FieldByName(QStringLiteral("Device_Type")).AsInteger());
        d->Device_Id.Value = q->FieldByName(QStringLiteral("Device_Id")).AsLongWord();
        d->Socket.Source = source;
        d->Socket.Port.Value = q->FieldByName(QStringLiteral("Port")).AsInteger();
        d->Socket.Device_Num.Value = q->FieldByName(QStringLiteral("Device_Num")).AsInteger();
        d->Device_Name = q->FieldByName(QStringLiteral("Device_Name")).AsString();
        d->Version = q->FieldByName(QStringLiteral("Version")).AsString();
        d->Sound_Level = q->FieldByName(QStringLiteral("Sound_Level")).AsInteger();
    }
}

void TVeritabani::Save_DevicesList(const TList<TDevicesLib::TDeviceInfo>& ADevices)
{
    inTransaction([&] {
        // Every device row is replaced by the list inside one transaction, so a failure leaves the
        // earlier rows.
        CreateQuery(QStringLiteral("DELETE FROM Devices;"))->ExecSQL();
        auto q = CreateQuery(QStringList{
            QStringLiteral("INSERT INTO Devices (MAC, Device_Type, Device_Id, Device_IP, Port, "
                           "Device_Num, Device_Name, Version, Sound_Level, Indeks)"),
            QStringLiteral("VALUES (:MAC, :Device_Type, :Device_Id, :Device_IP, :Port, "
                           ":Device_Num, :Device_Name, :Version, :Sound_Level, :Indeks)")}
                                 .join(QLatin1Char('\n')));
        for (qint64 i = 0; i < ADevices.Count(); ++i) {
            const TDevicesLib::TDeviceInfo& d = *ADevices.Get_Item(i);
            kDB::AddParam(*q, QStringLiteral("MAC"), d.MAC, true);
            // Device_Type is narrowed to a signed 8-bit value before it is stored.
            kDB::AddParam(*q, QStringLiteral("Device_Type"), int(qint8(d.Device_Type)));
            kDB::AddParam(*q, QStringLiteral("Device_Id"), d.Device_Id.Value);
            kDB::AddParam(*q, QStringLiteral("Device_IP"), d.Socket.Source);
            kDB::AddParam(*q, QStringLiteral("Port"), d.Socket.Port.Value);
            kDB::AddParam(*q, QStringLiteral("Device_Num"), d.Socket.Device_Num.Value);
            kDB::AddParam(*q, QStringLiteral("Device_Name"), d.Device_Name);
            kDB::AddParam(*q, QStringLiteral("Version"), d.Version);
            kDB::AddParam(*q, QStringLiteral("Sound_Level"), d.Sound_Level);
            // Indeks is not kept on the device; it is rebuilt from the address on every save.
            kDB::AddParam(*q, QStringLiteral("Indeks"), IP_Duzenle_Index(d.Socket.Source));
            q->ExecSQL();
        }
    });
}

// ---- FileList ----------------------------------------------------------------------------------

void TVeritabani::Load_FileList(TFileLists& AFileLists, const QString& Sort_Field_Name)
{
    // The sort column is spliced into the statement, so only the table's own
    // column names are accepted.
    static const QStringList kColumns = {
        QStringLiteral("Id"), QStringLiteral("Dosya_Adi"), QStringLiteral("Dosya_Uzunlugu"),
        QStringLiteral("Sarki_Uzunlugu"), QStringLiteral("SamplesPerSec")};
    const QString column = kStr::Trim(Sort_Field_Name);
    // The match is exact and case-sensitive after trimming, so "dosya_adi" is refused.
    if (!kColumns.contains(column))
        throw kDB::EDBError(QStringLiteral("Geçersiz sıralama alanı: %1").arg(Sort_Field_Name));

    AFileLists.Clear();
    auto q = CreateQuery(QStringLiteral("SELECT * FROM FileList ORDER BY %1;").arg(column));
    bool skipped = false;
    // A card holds tens of thousands of files: the duplicate check must not walk the list
    // for every row, and the rows are read in one pass rather than copied first.
    TAlinanAdlar seen(column.compare(QStringLiteral("Dosya_Adi"), Qt::CaseInsensitive) == 0);
    int cFile = -1, cId = -1, cSize = -1, cLength = -1, cRate = -1;
    q->ForEachRow([&] {
        // Column positions are looked up once, on the first row, and reused for every later row.
        if (cFile < 0) {
            cFile = q->FieldIndex(QStringLiteral("Dosya_Adi"));
            cId = q->FieldIndex(QStringLiteral("Id"));
            cSize = q->FieldIndex(QStringLiteral("Dosya_Uzunlugu"));
            cLength = q->FieldIndex(QStringLiteral("Sarki_Uzunlugu"));
            cRate = q->FieldIndex(QStringLiteral("SamplesPerSec"));
        }
        const QString name = q->Field(cFile).AsString();
        // The first row of a name in sort order is kept; later copies are skipped and mark the
        // table for rewriting.
        if (!seen.Al(name)) {
            skipped = true;
            return;
        }
        TFileList* f = AFileLists.Add();
        f->DB_Id = q->Field(cId).AsLargeInt();
        f->Cancel = false;
        f->Dosya_Adi = name;
        f->Dosya_Uzunlugu = q->Field(cSize).AsLargeInt();
        f->Sarki_Uzunlugu = q->Field(cLength).AsDateTime();
        f->SamplesPerSec = q->Field(cRate).AsLongWord();
    });
    kDB::DestroyDataSet(q);
    // The table keeps no duplicate names afterwards.
    if (skipped)
        Save_FileList(AFileLists);
}

void TVeritabani::Save_FileList(const TFileLists& AFileLists)
{
    inTransaction([&] {
        CreateQuery(QStringLiteral("DELETE FROM FileList;"))->ExecSQL();
        auto q = CreateQuery(QStringList{
            QStringLiteral("INSERT INTO FileList"),
            QStringLiteral("(Dosya_Adi, Dosya_Uzunlugu, Sarki_Uzunlugu, SamplesPerSec)"),
            QStringLiteral("VALUES"),
            QStringLiteral("(:Dosya_Adi, :Dosya_Uzunlugu, :Sarki_Uzunlugu, :SamplesPerSec)")}
                                 .join(QLatin1Char('\n')));
        for (qint64 i = 0; i < AFileLists.Count(); ++i) {
            const TFileList& f = *AFileLists.Get_Item(i);
            kDB::AddParam(*q, QStringLiteral("Dosya_Adi"), f.Dosya_Adi, true);
            kDB::AddParam(*q, QStringLiteral("Dosya_Uzunlugu"), f.Dosya_Uzunlugu);
            kDB::AddParam(*q, QStringLiteral("Sarki_Uzunlugu"), f.Sarki_Uzunlugu);
            kDB::AddParam(*q, QStringLiteral("SamplesPerSec"), qint64(f.SamplesPerSec));
            q->ExecSQL();
        }
    });
}

// ---- TimeList ----------------------------------------------------------------------------------

void TVeritabani::Load_TimeList(TTimeLists& ATimeLists)
{
    // Only the records are cleared; each day's NoSend is left as it was.
    for (int day = 1; day <= 7; ++day)
        ATimeLists.Days(day).Clear();
    // Rows come by day, then start time, with Id breaking ties, so Sira_No below follows start
    // order within each day.
    auto q = CreateQuery(
        QStringLiteral("SELECT * FROM TimeList ORDER BY Haftanin_Gunu, Baslama_Saati, Id;"));
    // Read row by row as the rows come, like the card list: a week of thousands of bells
    // is not first copied whole into cells, which the start-up would wait for.
    int cDay = -1, cId = -1, cText = -1, cFile = -1, cStart = -1, cPlay = -1, cLength = -1;
    q->ForEachRow([&] {
        if (cDay < 0) {
            cDay = q->FieldIndex(QStringLiteral("Haftanin_Gunu"));
            cId = q->FieldIndex(QStringLiteral("Id"));
            cText = q->FieldIndex(QStringLiteral("Aciklama"));
            cFile = q->FieldIndex(QStringLiteral("Dosya_Adi"));
            cStart = q->FieldIndex(QStringLiteral("Baslama_Saati"));
            cPlay = q->FieldIndex(QStringLiteral("Calma_Suresi"));
            cLength = q->FieldIndex(QStringLiteral("Sarki_Uzunlugu"));
        }
        const int day = q->Field(cDay).AsInteger();
        // A row whose day lies outside 1 to 7 is skipped.
        if (day < 1 || day > 7)
            return;
        TTimeList& list = ATimeLists.Days(day);
        TTimeListRec* r = list.Add();
        r->DB_Id = q->Field(cId).AsLargeInt();
        r->Sira_No = int(list.Count());
        r->Aciklama = q->Field(cText).AsString();
        r->Dosya_Adi = q->Field(cFile).AsString();
        r->Haftanin_Gunu = day;
        r->Baslama_Saati = q->Field(cStart).AsDateTime();
        r->Calma_Suresi = q->Field(cPlay).AsDateTime();
        r->Sarki_Uzunlugu = q->Field(cLength).AsDateTime();
    });
    kDB::DestroyDataSet(q);
}

void TVeritabani::Save_TimeList(const TTimeLists& ATimeLists)
{
    inTransaction([&] {
        CreateQuery(QStringLiteral("DELETE FROM TimeList;"))->ExecSQL();
        auto q = CreateQuery(
            QStringList{QStringLiteral("INSERT INTO TimeList"),
                        QStringLiteral("(Aciklama, Dosya_Adi, Haftanin_Gunu, Baslama_Saati, "
                                       "Calma_Suresi, Sarki_Uzunlugu)"),
                        QStringLiteral("VALUES"),
                        QStringLiteral("(:Aciklama, :Dosya_Adi, :Haftanin_Gunu, :Baslama_Saati, "
                                       ":Calma_Suresi, :Sarki_Uzunlugu)")}
                .join(QLatin1Char('\n')));
        // Each record is stored with its own Haftanin_Gunu, not the number of the day list it sits
        // in.
        for (int day = 1; day <= 7; ++day) {
            const TTimeList& list = ATimeLists.Days(day);
            for (qint64 i = 0; i < list.Count(); ++i) {
                const TTimeListRec& r = *list.Get_Item(i);
                kDB::AddParam(*q, QStringLiteral("Aciklama"), r.Aciklama, true);
                kDB::AddParam(*q, QStringLiteral("Dosya_Adi"), r.Dosya_Adi);
                kDB::AddParam(*q, QStringLiteral("Haftanin_Gunu"), r.Haftanin_Gunu);
                kDB::AddParam(*q, QStringLiteral("Baslama_Saati"), r.Baslama_Saati);
                kDB::AddParam(*q, QStringLiteral("Calma_Suresi"), r.Calma_Suresi);
                kDB::AddParam(*q, QStringLiteral("Sarki_Uzunlugu"), r.Sarki_Uzunlugu);
                q->ExecSQL();
            }
        }
    });
}

// ---- Okul --------------------------------------------------------------------------------------

void TVeritabani::Load_TimeListScholl(TTimeListSchool& ATimeListSchool)
{
    auto q = CreateQuery(QStringLiteral("SELECT * FROM Okul;"));
    q->Open();
    // No Okul row gives an empty buffer, which Decode turns into seven empty, unchecked days.
    const QByteArray stored =
        q->Eof() ? QByteArray() : q->FieldByName(QStringLiteral("Time_List_Buffer")).AsBytes();
    ATimeListSchool.Decode(stored);
}

void TVeritabani::Save_TimeListScholl(const TTimeListSchool& ATimeListSchool)
{
    auto q = CreateQuery(QStringList{QStringLiteral("UPDATE Okul SET"),
                                     QStringLiteral("Time_List_Buffer = :Time_List_Buffer;")}
                             .join(QLatin1Char('\n')));
    kDB::AddParam(*q, QStringLiteral("Time_List_Buffer"), ATimeListSchool.Encode(), true);
    requireOneRowChanged(q->ExecSQL(), QStringLiteral("Okul"));
}

// ---- TimeListPlay ------------------------------------------------------------------------------

void TVeritabani::Load_TimeListPlayGroups(TTimeListPlayGroups& AGroups)
{
    // The groups are emptied before the query runs, so nothing from an earlier load remains.
    AGroups.Clear();
    // Groups and their songs come in one read instead of one query per group: first the
    // groups by start time, then the songs by group and order.
    auto q = CreateQuery(QStringLiteral(
        "SELECT * FROM TimeListPlay ORDER BY Parent_Id <> 0, "
        "CASE WHEN Parent_Id = 0 THEN Baslama_Saati END, CASE WHEN Parent_Id = 0 THEN Id END, "
        "Parent_Id, Sira_No, Id;"));
    q->Open();
    const int cId = q->FieldIndex(QStringLiteral("Id"));
    const int cParent = q->FieldIndex(QStringLiteral("Parent_Id"));
    const int cFile = q->FieldIndex(QStringLiteral("Dosya_Adi"));
    const int cStart = q->FieldIndex(QStringLiteral("Baslama_Saati"));
    const int cPlay = q->FieldIndex(QStringLiteral("Calma_Suresi"));
    const int cLength = q->FieldIndex(QStringLiteral("Sarki_Uzunlugu"));
    const int cDays = q->FieldIndex(QStringLiteral("Haftanin_Gunleri"));
    QHash<qint64, TTimeListPlayGroup*> byId;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 parent = q->Field(cParent).AsLargeInt();
        if (parent == 0) {
            TTimeListPlayGroup* g = AGroups.Add();
            g->Silindi = false;
            g->DB_Id = q->Field(cId).AsLargeInt();
            // Group and song Sira_No are 0-based positions in load order.
            g->Sira_No = int(AGroups.Count() - 1);
            g->Baslama_Saati = q->Field(cStart).AsDateTime();
            g->Calma_Suresi = q->Field(cPlay).AsDateTime();
            g->FromWeekDays(q->Field(cDays).AsInteger());
            byId.insert(g->DB_Id, g);
            continue;
        }
        TTimeListPlayGroup* g = byId.value(parent);
        if (!g)
            continue; // a song whose group is gone is not shown
        TTimeListPlayRec* s = g->PlayList.Add();
        s->Silindi = false;
        s->DB_Id = q->Field(cId).AsLargeInt();
        s->Parent_Id = parent;
        s->Sira_No = int(g->PlayList.Count() - 1);
        s->Dosya_Adi = q->Field(cFile).AsString();
        s->Baslama_Saati = q->Field(cStart).AsDateTime();
        s->Calma_Suresi = q->Field(cPlay).AsDateTime();
        // The working play time starts equal to the stored one.
        s->Calma_Suresi_Temp = s->Calma_Suresi;
        s->Sarki_Uzunlugu = q->Field(cLength).AsDateTime();
    }
    for (qint64 i = 0; i < AGroups.Count(); ++i)
        AGroups.Get_Item(i)->SortPlayList();
}

void TVeritabani::Save_TimeListPlayGroups(TTimeListPlayGroups& AGroups)
{
    const QString insertSql =
        QStringList{QStringLiteral("INSERT INTO TimeListPlay"),
                    QStringLiteral("(Parent_Id, Sira_No, Dosya_Adi, Baslama_Saati, Calma_Suresi, "
                                   "Sarki_Uzunlugu, Haftanin_Gunleri)"),
                    QStringLiteral("VALUES"),
                    QStringLiteral("(:Parent_Id, :Sira_No, :Dosya_Adi, :Baslama_Saati, "
                                   ":Calma_Suresi, :Sarki_Uzunlugu, :Haftanin_Gunleri);")}
            .join(QLatin1Char('\n'));
    const QString updateSql = QStringList{QStringLiteral("UPDATE TimeListPlay"),
                                          QStringLiteral("SET"),
                                          QStringLiteral("Parent_Id = :Parent_Id, "),
                                          QStringLiteral("Sira_No = :Sira_No, "),
                                          QStringLiteral("Dosya_Adi = :Dosya_Adi, "),
                                          QStringLiteral("Baslama_Saati = :Baslama_Saati, "),
                                          QStringLiteral("Calma_Suresi = :Calma_Suresi, "),
                                          QStringLiteral("Sarki_Uzunlugu = :Sarki_Uzunlugu, "),
                                          QStringLiteral("Haftanin_Gunleri = :Haftanin_Gunleri"),
                                          QStringLiteral("WHERE Id = :DB_Id")}
                                  .join(QLatin1Char('\n'));

    // Binds the seven columns shared by the insert and the update; groups pass an empty file name,
    // 0 for song length and their week-day mask, songs pass their group's key and 0 for week days.
    auto bindRow = [](kDB::TQuery& q, qint64 parentId, int siraNo, const QString& name,
                      const TDateTime& start, const TDateTime& length, const QVariant& songLength,
                      int weekDays) {
        kDB::AddParam(q, QStringLiteral("Parent_Id"), parentId, true);
        kDB::AddParam(q, QStringLiteral("Sira_No"), siraNo);
        kDB::AddParam(q, QStringLiteral("Dosya_Adi"), name);
        kDB::AddParam(q, QStringLiteral("Baslama_Saati"), start);
        kDB::AddParam(q, QStringLiteral("Calma_Suresi"), length);
        kDB::AddParam(q, QStringLiteral("Sarki_Uzunlugu"), songLength);
        kDB::AddParam(q, QStringLiteral("Haftanin_Gunleri"), weekDays);
    };
    // The song length is bound as the text made by DateTimeToSQL rather than as a date-time.
    auto songLengthParam = [](const TDateTime& t) { return QVariant(kDB::DateTimeToSQL(t)); };

    // Keys handed out inside the transaction are taken back if it rolls back,
    // so the lists never point at rows that were not stored.
    struct Assigned
    {
        // Points at the DB_Id that an insert overwrote.
        qint64* key;
        // The value that DB_Id held before the insert.
        qint64 before;
    };
    QList<Assigned> assigned;
    auto insertRow = [&](kDB::TQuery& q, qint64& key) {
        // An insert that did not change exactly one row returns false and leaves the key
        // untouched.
        if (q.ExecSQL() != 1)
            return false;
        assigned.append({&key, key});
        // The old value is recorded before the key takes the new row's id, so the rollback below
        // can put it back.
        key = FConnection->LastInsertRowId();
        return true;
    };

    try {
        inTransaction([&] {
            auto insert = CreateQuery(insertSql);
            auto update = CreateQuery(updateSql);
            auto deleteGroup =
                CreateQuery(QStringList{QStringLiteral("DELETE FROM TimeListPlay"),
                                        QStringLiteral("WHERE Id = :DB_Id OR Parent_Id = :DB_Id")}
                                .join(QLatin1Char('\n')));
            auto deleteSong = CreateQuery(QStringList{QStringLiteral("DELETE FROM TimeListPlay"),
                                                      QStringLiteral("WHERE Id = :DB_Id")}
                                              .join(QLatin1Char('\n')));

            // Groups are handled in list order; a group's songs follow it only when the group
            // still has a row.
            for (qint64 g = 0; g < AGroups.Count(); ++g) {
                TTimeListPlayGroup& group = *AGroups.Get_Item(g);
                bool groupStored = true;
                // A key of 0 or less marks a group with no row yet; it is inserted and its
                // deletion mark is cleared.
                if (group.DB_Id <= 0) {
                    group.Silindi = false;
                    // Sira_No is the group's current position in the list.
                    bindRow(*insert, 0, int(g), QString(), group.Baslama_Saati, group.Calma_Suresi,
                            0, group.GetWeekDays());
                    groupStored = insertRow(*insert, group.DB_Id);
                } else if (group.Silindi) {
                    // The delete takes the group row and every row whose Parent_Id is its key.
                    kDB::AddParam(*deleteGroup, QStringLiteral("DB_Id"), group.DB_Id, true);
                    deleteGroup->ExecSQL();
                    groupStored = false; // its songs went with it
                } else {
                    bindRow(*update, 0, int(g), QString(), group.Baslama_Saati, group.Calma_Suresi,
                            0, group.GetWeekDays());
                    kDB::AddParam(*update, QStringLiteral("DB_Id"), group.DB_Id);
                    update->ExecSQL();
                }
                // Songs of a group that is not in the table would be orphans.
                if (!groupStored)
                    continue;

                for (qint64 s = 0; s < group.PlayList.Count(); ++s) {
                    TTimeListPlayRec& song = *group.PlayList.Get_Item(s);
                    if (song.DB_Id <= 0) {
                        // For a group inserted just above, group.DB_Id already holds the new key,
                        // so its songs point at it.
                        bindRow(*insert, group.DB_Id, int(s), song.Dosya_Adi, song.Baslama_Saati,
                                song.Calma_Suresi, songLengthParam(song.Sarki_Uzunlugu), 0);
                        insertRow(*insert, song.DB_Id);
                    } else if (song.Silindi) {
                        // A deleted song of a kept group removes only its own row.
                        kDB::AddParam(*deleteSong, QStringLiteral("DB_Id"), song.DB_Id, true);
                        deleteSong->ExecSQL();
                    } else {
                        bindRow(*update, group.DB_Id, int(s), song.Dosya_Adi, song.Baslama_Saati,
                                song.Calma_Suresi, songLengthParam(song.Sarki_Uzunlugu), 0);
                        kDB::AddParam(*update, QStringLiteral("DB_Id"), song.DB_Id);
                        update->ExecSQL();
                    }
                }
            }
        });
    } catch (...) {
        // Every key handed out is restored to its earlier value, so records whose rows were rolled
        // back are inserted again on the next save.
        for (const Assigned& a : assigned)
            *a.key = a.before;
        throw;
    }
}

// ---- PlayList ----------------------------------------------------------------------------------

void TVeritabani::Load_PlayList(TPlayLists& APlayLists)
{
    APlayLists.Clear();
    auto q = CreateQuery(QStringLiteral("SELECT * FROM PlayList ORDER BY Sira_No;"));
    q->Open();
    const int cId = q->FieldIndex(QStringLiteral("Id"));
    const int cOrder = q->FieldIndex(QStringLiteral("Sira_No"));
    const int cFile = q->FieldIndex(QStringLiteral("Dosya_Adi"));
    const int cLength = q->FieldIndex(QStringLiteral("Sarki_Uzunlugu"));
    const int cLoops = q->FieldIndex(QStringLiteral("Loop_Count"));
    for (q->First(); !q->Eof(); q->Next()) {
        TPlayList* p = APlayLists.Add();
        p->DB_Id = q->Field(cId).AsLargeInt();
        // Sira_No is read as stored; each save rewrites it from the list position.
        p->Sira_No = q->Field(cOrder).AsInteger();
        p->Dosya_Adi = q->Field(cFile).AsString();
        p->Sarki_Uzunlugu = q->Field(cLength).AsDateTime();
        p->Loop_Count = q->Field(cLoops).AsInteger();
    }
}

void TVeritabani::Save_PlayList(const TPlayLists& APlayLists)
{
    inTransaction([&] {
        CreateQuery(QStringLiteral("DELETE FROM PlayList;"))->ExecSQL();
        auto q = CreateQuery(
            QStringList{QStringLiteral("INSERT INTO PlayList"),
                        QStringLiteral("(Sira_No, Dosya_Adi, Sarki_Uzunlugu, Loop_Count)"),
                        QStringLiteral("VALUES"),
                        QStringLiteral("(:Sira_No, :Dosya_Adi, :Sarki_Uzunlugu, :Loop_Count)")}
                .join(QLatin1Char('\n')));
        for (qint64 i = 0; i < APlayLists.Count(); ++i) {
            const TPlayList& p = *APlayLists.Get_Item(i);
            // Sira_No becomes the 1-based list position, so the next load, ordered by it, returns
            // the list in this order.
            kDB::AddParam(*q, QStringLiteral("Sira_No"), int(i + 1), true);
            kDB::AddParam(*q, QStringLiteral("Dosya_Adi"), p.Dosya_Adi);
            kDB::AddParam(*q, QStringLiteral("Sarki_Uzunlugu"), p.Sarki_Uzunlugu);
            kDB::AddParam(*q, QStringLiteral("Loop_Count"), p.Loop_Count);
            q->ExecSQL();
        }
    });
}

// ---- Anonslar ----------------------------------------------------------------------------------

QList<TVeritabani::TAnons> TVeritabani::Load_Anonslar()
{
    QList<TAnons> result;
    auto q = CreateQuery(QStringLiteral("SELECT * FROM Anonslar ORDER BY Id;"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        result.append({q->FieldByName(QStringLiteral("Id")).AsLargeInt(),
                       q->FieldByName(QStringLiteral("Caption")).AsString(),
                       q->FieldByName(QStringLiteral("Dosya_Adi")).AsString()});
    return result;
}

void TVeritabani::Save_Anonslar(const QList<TAnons>& AAnonslar)
{
    inTransaction([&] {
        // Every announcement row is replaced by the list inside one transaction, so a failure
        // leaves the earlier rows.
        CreateQuery(QStringLiteral("DELETE FROM Anonslar;"))->ExecSQL();
        auto q = CreateQuery(QStringList{
            QStringLiteral("INSERT INTO Anonslar"), QStringLiteral("(Caption, Dosya_Adi)"),
            QStringLiteral("VALUES"), QStringLiteral("(:Caption, :Dosya_Adi)")}
                                 .join(QLatin1Char('\n')));
        for (const TAnons& a : AAnonslar) {
            kDB::AddParam(*q, QStringLiteral("Caption"), a.Caption, true);
            kDB::AddParam(*q, QStringLiteral("Dosya_Adi"), a.Dosya_Adi);
            q->ExecSQL();
        }
    });
}
