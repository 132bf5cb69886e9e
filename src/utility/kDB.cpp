/*
 * Wraps the SQLCipher build of SQLite. TConnection opens an existing encrypted file through a
 * read-write URI, applies the key and probes it. A TQuery prepares its single statement on first
 * use and keeps it until the text or connection handle changes, matching named parameters
 * case-insensitively and binding them before each run. Open buffers all rows for cursor
 * navigation, ForEachRow hands each row to a callback while Field reads the live statement, and
 * ExecSQL runs writes. Helpers build checked SELECT text and convert dates to and from SQL text;
 * failures throw EDBError carrying the engine's result code.
 */
#include "utility/kDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace kDB {

namespace {

QString engineMessage(sqlite3* db)
{
    // sqlite3_open_v2 leaves the handle null only when it cannot allocate one, and then there is
    // no handle to ask, so a fixed text is returned instead.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("bellek yetersiz");
}

[[noreturn]] void raise(sqlite3* db, const QString& what, int code)
{
    // The message is the caller's text, a colon and the engine's own message; the result code
    // travels in the exception.
    throw EDBError(what + QStringLiteral(": ") + engineMessage(db), code);
}

// A kept statement is reset on every path, also when a read throws, so that it never holds
// a read lock (or an unfinished step) between uses.
struct ResetGuard
{
    sqlite3_stmt* s;
    ~ResetGuard() { sqlite3_reset(s); }
};

QVariant columnValue(sqlite3_stmt* s, int i)
{
    // NULL and any other type give an invalid QVariant, which bindValue treats as NULL again when
    // the value is written back.
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
        // Using the byte count keeps text with embedded zero bytes whole.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(s, i);
        // An empty blob is still a value, not NULL.
        return QVariant(p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, i))
                          : QByteArray(""));
    }
    default:
        return QVariant();
    }
}

void bindValue(sqlite3* db, sqlite3_stmt* s, int index, const QVariant& v, const QString& name)
{
    int rc = SQLITE_OK;
    // Both a null and an invalid QVariant bind SQL NULL.
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(s, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            // Bool binds as 0 or 1; all these types fit in a signed 64-bit integer.
            rc = sqlite3_bind_int64(s, index, v.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Unsigned 64-bit values above the signed range are stored negative, e.g. 2^64 - 1 is
            // stored as -1; reading it as qint64 and casting back restores the bits.
            rc = sqlite3_bind_int64(s, index, qint64(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(s, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, so the local array may go out of
            // scope before the step.
            rc = sqlite3_bind_blob64(s, index, b.constData(), sqlite3_uint64(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Every other type, QString included, binds as UTF-8 text through QVariant::toString.
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(s, index, t.constData(), sqlite3_uint64(t.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    // A failing bind names the parameter in the message.
    if (rc != SQLITE_OK)
        raise(db, QStringLiteral("Parametre atanamadı (%1)").arg(name), rc);
}

QStringList cleanNames(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names) {
        // Names are trimmed and blank ones dropped, so {"A", " ", "B"} gives {"A", "B"}.
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

} // namespace

EDBError::EDBError(const QString& Message, int Code)
    : std::runtime_error(Message.toStdString()), FCode(Code)
{}

// --- connection -------------------------------------------------------------------------

TConnection::~TConnection()
{
    // Destroying a connection closes its handle.
    Close();
}

QString GetConnectionString(const QString& DB_Name, bool Use_Password, const QString& Password)
{
    // Neither the password flag nor the password goes into the text; Open applies the key with
    // sqlite3_key after the file is opened.
    Q_UNUSED(Use_Password);
    Q_UNUSED(Password);
    const QString path = QDir::cleanPath(QFileInfo(DB_Name).absoluteFilePath());
    // Only unreserved characters and "/" stay as they are: "?", "#" and "%" in a file name
    // would otherwise start the query, the fragment or an escape.
    const QByteArray encoded = QFile::encodeName(path).toPercentEncoding("/");
    // mode=rw opens read-write and fails on a missing file instead of creating one. Example:
    // /data/a#b.db becomes file:/data/a%23b.db?mode=rw. After percent-encoding the text is plain
    // ASCII, which the toLatin1 call in Open relies on.
    return QStringLiteral("file:") + QString::fromLatin1(encoded) + QStringLiteral("?mode=rw");
}

void SetConnection(TConnection& Connection, const QString& DB_Name, bool Use_Password,
                   const QString& Password)
{
    // Only stores the settings; nothing is opened until TConnection::Open runs.
    Connection.FFileName = DB_Name;
    Connection.FUsePassword = Use_Password;
    Connection.FPassword = Password;
}

void TConnection::Open(const QString& DB_Name, bool Use_Password, const QString& Password)
{
    SetConnection(*this, DB_Name, Use_Password, Password);
    Open();
}

void TConnection::Open()
{
    // Closing first lets Open be called again on an open connection, and a failure below leaves it
    // closed.
    Close();
    const QFileInfo info(FFileName);
    // Checked before the engine so the message names the file.
    if (FFileName.isEmpty() || !info.isFile())
        throw EDBError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(FFileName),
                       SQLITE_CANTOPEN);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        GetConnectionString(FFileName, FUsePassword, FPassword).toLatin1().constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = engineMessage(db);
        // On failure the engine may still hand back a handle, which is closed after its message is
        // read.
        sqlite3_close(db);
        throw EDBError(QStringLiteral("Veritabanı açılamadı: %1").arg(msg), rc);
    }
    // A statement waits up to Busy_Timeout_Ms for another connection's lock before failing with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, Busy_Timeout_Ms);
    if (FUsePassword) {
        const QByteArray key = FPassword.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
    }
    // The key is only checked when the first page is read: a wrong key or a file that is
    // not a database fails here, not later inside some unrelated statement.
    const int probe =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (probe != SQLITE_OK) {
        const QString msg = engineMessage(db);
        sqlite3_close(db);
        // Another process writing the file for longer than the wait is not a wrong key.
        if ((probe & 0xFF) == SQLITE_BUSY || (probe & 0xFF) == SQLITE_LOCKED)
            throw EDBError(
                QStringLiteral("Veritabanı başka bir işlem tarafından kullanılıyor: %1").arg(msg),
                probe);
        throw EDBError(
            QStringLiteral("Veritabanı açılamadı (şifre yanlış ya da dosya bozuk): %1").arg(msg),
            probe);
    }
    // Sorts of large lists stay in memory instead of going through encrypted temporary
    // files.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY;", nullptr, nullptr, nullptr);
    // Every page read from the file is decrypted anew; with the engine's default 2 MiB cache
    // a card list of tens of thousands of files no longer fits, and each reload of the list
    // would read and decrypt the whole table again.
    sqlite3_exec(db, "PRAGMA cache_size = -32768;", nullptr, nullptr, nullptr);
    // The handle is stored only after every step succeeded, so FDb never holds a half-opened
    // connection.
    FDb = db;
}

void TConnection::Close()
{
    if (FDb) {
        // sqlite3_close_v2 defers the real close while prepared statements remain, so statements
        // still kept by queries stay valid until they are finalised.
        sqlite3_close_v2(FDb);
        FDb = nullptr;
    }
}

void TConnection::ExecDirect(const QString& SQL)
{
    if (!FDb)
        throw EDBError(QStringLiteral("Veritabanı bağlı değil"), SQLITE_MISUSE);
    char* err = nullptr;
    // Runs every statement in the text, without parameters and discarding any rows; the first
    // failing statement stops the rest.
    const int rc = sqlite3_exec(FDb, SQL.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The error text from sqlite3_exec must be released with sqlite3_free, done before the
        // throw.
        const QString msg = err ? QString::fromUtf8(err) : engineMessage(FDb);
        sqlite3_free(err);
        throw EDBError(QStringLiteral("Komut çalıştırılamadı: %1").arg(msg), rc);
    }
}

qint64 TConnection::LastInsertRowId() const
{
    // 0 when the connection is closed; otherwise the rowid of the latest successful INSERT on this
    // connection.
    return FDb ? sqlite3_last_insert_rowid(FDb) : 0;
}

void CreateDatabase(const QString& DB_Name, const QString& Password)
{
    // NewOnly below also fails on an existing file, so a file appearing between this check and the
    // open is not overwritten.
    if (QFileInfo::exists(DB_Name))
        throw EDBError(QStringLiteral("Dosya zaten var: %1").arg(DB_Name), SQLITE_CANTOPEN);
    // Create the file ourselves with owner-only rights before the engine writes a page.
    {
        QFile f(DB_Name);
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw EDBError(QStringLiteral("Dosya oluşturulamadı: %1").arg(f.errorString()),
                           SQLITE_CANTOPEN);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    sqlite3* db = nullptr;
    // A plain file name here, without the URI flag, unlike Open.
    int rc = sqlite3_open_v2(QFile::encodeName(DB_Name).constData(), &db, SQLITE_OPEN_READWRITE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, Busy_Timeout_Ms);
        const QByteArray key = Password.toUtf8();
        // The UTF-8 bytes of Password form the key, the same way Open derives it.
        sqlite3_key(db, key.constData(), int(key.size()));
        // Writing the schema cookie puts the first encrypted page on disk.
        rc = sqlite3_exec(db, "PRAGMA user_version = 0; CREATE TABLE t_(x); DROP TABLE t_;",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString msg = engineMessage(db);
        sqlite3_close(db);
        // The half-created file is removed so a later CreateDatabase with the same name can
        // succeed.
        QFile::remove(DB_Name);
        throw EDBError(QStringLiteral("Veritabanı oluşturulamadı: %1").arg(msg), rc);
    }
    sqlite3_close(db);
}

// --- query --------------------------------------------------------------------------------

TQuery::TQuery(TConnection& Connection, const QString& SQL) : FConnection(Connection), FSQL(SQL) {}

TQuery::~TQuery()
{
    // Finalising the kept statement lets a connection closed with sqlite3_close_v2 finish closing.
    finalize();
}

void TQuery::SetSQL(const QString& SQL)
{
    Close();
    // Setting the same text again keeps the prepared statement and the cached parameter match;
    // only a new text forces a new prepare.
    if (SQL != FSQL)
        finalize();
    FSQL = SQL;
}

void TQuery::finalize()
{
    // sqlite3_finalize accepts a null statement and does nothing.
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
    FStmtDb = nullptr;
    // The parameter names and the binding cache belong to the old statement, so they go with it.
    FStmtParams.clear();
    FBoundNames.clear();
    FBoundIndex.clear();
    FBoundValid = false;
}

QVariant TQuery::ParamValue(const QString& Name) const
{
    // The first parameter with a matching name wins, ignoring case; an unknown name gives an
    // invalid QVariant.
    for (const TParam& p : FParams)
        if (p.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return p.Value;
    return {};
}

sqlite3_stmt* TQuery::statement()
{
    sqlite3* db = FConnection.Handle();
    if (!db)
        throw EDBError(QStringLiteral("Veritabanı bağlı değil"), SQLITE_MISUSE);
    // A connection closed while the statement was kept stays allocated until the statement
    // is finalised, so a reopened connection never has the same handle.
    if (FStmt && FStmtDb == db) {
        // Reuse rewinds the statement and sets every parameter back to NULL before bindAll binds
        // the current values.
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
        return FStmt;
    }
    // A kept statement from another connection handle is dropped here before preparing anew.
    finalize();
    const QByteArray sql = FSQL.toUtf8();
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        raise(db, QStringLiteral("Sorgu hazırlanamadı"), rc);
    }
    if (!s)
        throw EDBError(QStringLiteral("Sorgu boş"), SQLITE_MISUSE);
    // One statement per query: text after it would be silently dropped otherwise.
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(s);
        throw EDBError(QStringLiteral("Sorguda birden çok komut var"), SQLITE_MISUSE);
    }
    const int count = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(s, i);
        // Skipping the first character drops the prefix (":", "@" or "$"); a nameless "?"
        // parameter is recorded as an empty name. FStmtParams[k] is the name of index k + 1.
        FStmtParams.append(raw ? QString::fromUtf8(raw + 1) : QString());
    }
    FStmt = s;
    FStmtDb = db;
    return s;
}

void TQuery::bindAll(sqlite3_stmt* Stmt)
{
    sqlite3* db = FConnection.Handle();
    // The names are matched to the statement's parameters once for a given list of names;
    // a loop that binds the same names row after row reuses that match.
    bool same = FBoundValid && FBoundNames.size() == FParams.size();
    // The cache matches on the exact names in list order, case included; any change rebuilds the
    // index map.
    for (qsizetype i = 0; same && i < FParams.size(); ++i)
        same = FBoundNames.at(i) == FParams.at(i).Name;
    if (!same) {
        std::vector<int> index(size_t(FParams.size()), 0);
        for (qsizetype p = 0; p < FParams.size(); ++p) {
            const QString& name = FParams.at(p).Name;
            qsizetype at = -1;
            for (qsizetype k = 0; k < FStmtParams.size() && at < 0; ++k)
                if (FStmtParams.at(k).compare(name, Qt::CaseInsensitive) == 0)
                    at = k;
            // A list entry with no parameter of that name in the statement is an error, not
            // ignored.
            if (at < 0)
                throw EDBError(QStringLiteral("Sorguda böyle bir parametre yok: %1").arg(name),
                               SQLITE_RANGE);
            // A name used more than once in the text shares one index, so it is bound once;
            // the first parameter of that name in the list supplies the value.
            bool taken = false;
            for (qsizetype q = 0; q < p && !taken; ++q)
                taken = index[size_t(q)] == int(at) + 1;
            // Example: a statement with parameters :a and :b and a list a, b, A gives indices 1,
            // 2, 0; the third entry is skipped because a already owns index 1.
            index[size_t(p)] = taken ? 0 : int(at) + 1;
        }
        // Every statement parameter must be supplied by some list entry, otherwise the run fails
        // before anything is bound.
        for (qsizetype k = 0; k < FStmtParams.size(); ++k)
            if (std::find(index.begin(), index.end(), int(k) + 1) == index.end())
                throw EDBError(QStringLiteral("Parametre verilmedi: %1").arg(FStmtParams.at(k)),
                               SQLITE_RANGE);
        FBoundIndex = std::move(index);
        FBoundNames.clear();
        for (const TParam& p : FParams)
            FBoundNames.append(p.Name);
        FBoundValid = true;
    }
    // Values are bound on every run even when the map is reused, since statement() cleared the
    // previous bindings.
    for (qsizetype p = 0; p < FParams.size(); ++p)
        if (const int i = FBoundIndex[size_t(p)]; i > 0)
            bindValue(db, Stmt, i, FParams.at(p).Value, FParams.at(p).Name);
}

void TQuery::stepRows(const std::function<void(sqlite3_stmt*, int)>& Row)
{
    // Drops the buffered rows and column names of a previous run.
    Close();
    sqlite3* db = FConnection.Handle();
    sqlite3_stmt* s = statement();
    // Declared before binding so a bind error or a throwing callback still resets the statement.
    ResetGuard g{s};
    bindAll(s);
    const int cols = sqlite3_column_count(s);
    // Column names are available right after preparing, so the list is filled before the first
    // step, also for a query with no rows.
    for (int i = 0; i < cols; ++i)
        FColumns.append(QString::fromUtf8(sqlite3_column_name(s, i)));
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            raise(db, QStringLiteral("Sorgu çalıştırılamadı"), rc);
        // The callback sees the row while the statement stands on it; it is gone at the next step.
        Row(s, cols);
    }
}

void TQuery::Open()
{
    std::vector<QVariant> cells;
    qsizetype count = 0;
    stepRows([&](sqlite3_stmt* s, int cols) {
        for (int i = 0; i < cols; ++i)
            cells.push_back(columnValue(s, i));
        ++count;
    });
    FCells = std::move(cells);
    FRowCount = count;
    // The cursor starts on the first row, also when there are none.
    FRow = 0;
    FActive = true;
}

void TQuery::ForEachRow(const std::function<void()>& Row)
{
    // Whatever way the pass ends, the query is left closed and no stale row is read.
    struct StreamGuard
    {
        TQuery& Q;
        ~StreamGuard()
        {
            // Cleared before Close so that Field never reads a statement that has already been
            // reset.
            Q.FStreamRow = nullptr;
            Q.Close();
        }
    } streamGuard{*this};
    stepRows([&](sqlite3_stmt* s, int) {
        // FActive is set per row so Field accepts reads inside the callback; FCells stays empty
        // during the pass.
        FActive = true;
        FStreamRow = s;
        Row();
        FStreamRow = nullptr;
    });
}

int TQuery::ExecSQL()
{
    Close();
    sqlite3* db = FConnection.Handle();
    sqlite3_stmt* s = statement();
    ResetGuard g{s};
    bindAll(s);
    int rc;
    // Any rows the statement returns are stepped through and discarded.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        raise(db, QStringLiteral("Komut çalıştırılamadı"), rc);
    // sqlite3_changes reports the rows changed by the latest INSERT, UPDATE or DELETE completed on
    // the connection.
    return sqlite3_changes(db);
}

void TQuery::Close()
{
    // Only the cursor and buffered rows are cleared; the prepared statement and the parameters
    // stay for the next run.
    FActive = false;
    FCells.clear();
    FRowCount = 0;
    FColumns.clear();
    FRow = 0;
}

void TQuery::First()
{
    FRow = 0;
}

void TQuery::Last()
{
    // On an empty result Last leaves the cursor at 0.
    FRow = FRowCount == 0 ? 0 : FRowCount - 1;
}

void TQuery::Next()
{
    // Stops once Eof reports true, so repeated calls never run past it.
    if (!Eof())
        ++FRow;
}

void TQuery::Prior()
{
    // Prior stops at -1: from 0 it goes to -1, from -1 it stays.
    if (FRow >= 0)
        --FRow;
}

void TQuery::Move(qint64 NumRecords, qint64 Start)
{
    const qint64 target = Start + NumRecords;
    // The target is clamped to [-1, FRowCount]: with 5 rows Move(10, 0) lands on 5 and Move(-3, 1)
    // on -1.
    FRow = qsizetype(qBound<qint64>(-1, target, qint64(FRowCount)));
}

bool TQuery::HasField(const QString& FieldName) const
{
    return FColumns.contains(FieldName, Qt::CaseInsensitive);
}

int TQuery::FieldIndex(const QString& FieldName) const
{
    // Case-insensitive; when two columns share a name, the first wins.
    for (qsizetype i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].compare(FieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    throw EDBError(QStringLiteral("Alan bulunamadı: %1").arg(FieldName), SQLITE_ERROR);
}

// Each call overwrites the single FRSF and returns it, so a reference kept from an earlier call
// shows the latest value.
TRecordsetField& TQuery::Field(int Index)
{
    if (!FActive)
        throw EDBError(QStringLiteral("Sorgu açık değil"), SQLITE_MISUSE);
    if (Index < 0 || Index >= FColumns.size())
        throw EDBError(QStringLiteral("Alan bulunamadı: %1").arg(Index), SQLITE_ERROR);
    // While ForEachRow runs, the value comes from the live statement and not from FCells.
    if (FStreamRow) {
        FRSF.SetValue(columnValue(FStreamRow, Index));
        return FRSF;
    }
    // Without a current row (an empty one-row table) a field reads as NULL, so as 0 or empty.
    FRSF.SetValue(Bof() || Eof() ? QVariant() : FCells[size_t(FRow * FColumns.size() + Index)]);
    return FRSF;
}

TRecordsetField& TQuery::FieldByName(const QString& FieldName)
{
    // Checked here first so a closed query reports that it is not open rather than a missing
    // field.
    if (!FActive)
        throw EDBError(QStringLiteral("Sorgu açık değil"), SQLITE_MISUSE);
    return Field(FieldIndex(FieldName));
}

// --- operations ----------------------------------------------------------------------------

void AddParam(TQuery& Proc, const QString& Prm_Name, const QVariant& Prm_Value,
              bool Parametreleri_Sil_Sonra_Ekle)
{
    // With the flag set the list is emptied first; otherwise a repeated name is appended and the
    // first entry of that name keeps supplying the value.
    if (Parametreleri_Sil_Sonra_Ekle)
        Proc.Params().clear();
    // Names are trimmed, so " Id " binds to :Id.
    Proc.Params().append(TParam{Prm_Name.trimmed(), Prm_Value});
}

void AddParam(TQuery& Proc, const QString& Prm_Name, const TDateTime& Prm_Value,
              bool Parametreleri_Sil_Sonra_Ekle)
{
    // Dates are bound as text in the form DateTimeToSQL writes.
    AddParam(Proc, Prm_Name, DateTimeToSQL(Prm_Value), Parametreleri_Sil_Sonra_Ekle);
}

QString DateTimeToSQL(const TDateTime& Value)
{
    // Written by hand: this runs for every date of every row a save binds.
    const TDateTime::Parts p = Value.decode();
    char16_t out[23];
    // Writes the value's lowest width digits from right to left, zero-padded: a month of 3 with
    // width 2 gives "03".
    auto put = [&out](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, p.year, 4);
    out[4] = u'-';
    put(5, p.month, 2);
    out[7] = u'-';
    put(8, p.day, 2);
    out[10] = u' ';
    put(11, p.hour, 2);
    out[13] = u':';
    put(14, p.minute, 2);
    out[16] = u':';
    put(17, p.second, 2);
    out[19] = u'.';
    put(20, p.msec, 3);
    // Always 23 characters, "YYYY-MM-DD HH:MM:SS.zzz", a form DateTimeFromSQL reads back.
    return QString(reinterpret_cast<const QChar*>(out), 23);
}

std::optional<TDateTime> DateTimeFromSQL(const QString& Text)
{
    // "YYYY-MM-DD", optionally followed by " HH:MM", ":SS" and ".z" to ".zzz" (a "T" may
    // stand for the blank), blanks around it ignored. Read by hand: every date of every
    // loaded row goes through here.
    const QStringView t = QStringView(Text).trimmed();
    qsizetype at = 0;
    auto digits = [&](int count, int& value) {
        // Fails on running out of text or on any non-digit, and the whole parse is then rejected.
        if (at + count > t.size())
            return false;
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = t[at + i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        at += count;
        return true;
    };
    auto sep = [&](char16_t c) {
        if (at < t.size() && t[at] == QChar(c)) {
            ++at;
            return true;
        }
        return false;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!digits(4, year) || !sep(u'-') || !digits(2, month) || !sep(u'-') || !digits(2, day))
        return std::nullopt;
    if (at < t.size()) {
        if (!(sep(u' ') || sep(u'T')) || !digits(2, hour) || !sep(u':') || !digits(2, minute))
            return std::nullopt;
        if (at < t.size()) {
            if (!sep(u':') || !digits(2, second))
                return std::nullopt;
            if (at < t.size()) {
                if (!sep(u'.'))
                    return std::nullopt;
                int count = 0;
                while (at < t.size() && count < 3 && t[at].unicode() >= u'0' &&
                       t[at].unicode() <= u'9') {
                    ms = ms * 10 + (t[at].unicode() - u'0');
                    ++at;
                    ++count;
                }
                if (count == 0)
                    return std::nullopt;
                // The fraction is scaled to milliseconds: ".5" gives 500 and ".05" gives 50; a
                // fourth digit is left unread and rejected by the end check.
                for (; count < 3; ++count)
                    ms *= 10;
            }
        }
    }
    // Anything left over, such as a trailing letter, rejects the whole text.
    if (at != t.size())
        return std::nullopt;
    // Range checks of the parts are left to TDateTime::tryEncode.
    return TDateTime::tryEncode(year, month, day, hour, minute, second, ms);
}

QString CheckIdentifier(const QString& Name, bool AllowOrderSuffix)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression ordered(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( +(ASC|DESC))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = Name.trimmed();
    // Only a bare identifier passes, optionally followed by one ASC or DESC after one or more
    // blanks; quoted names, dots and anything else throw. The trimmed name is returned for
    // splicing into SQL text.
    if (!(AllowOrderSuffix ? ordered : plain).match(t).hasMatch())
        throw EDBError(QStringLiteral("Geçersiz tablo ya da alan adı: %1").arg(Name),
                       SQLITE_MISUSE);
    return t;
}

bool ExistsTable(TConnection& Connection, const QString& Table_Name)
{
    // The name is compared in C++, ignoring case, rather than spliced into the SQL; the ESCAPE
    // makes the underscore literal so only names starting with "sqlite_" are left out.
    TQuery q(Connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\';"));
    q.Open();
    const QString wanted = Table_Name.trimmed();
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("name")).AsString().compare(wanted, Qt::CaseInsensitive) ==
            0)
            return true;
    return false;
}

qint64 RecordCount(TConnection& Connection, const QString& Table_Name)
{
    // The table name is spliced into the text, hence the identifier check; COUNT(*) always returns
    // one row.
    TQuery q(Connection, QStringLiteral("SELECT COUNT(*) AS Rec_Cnt FROM ") +
                             CheckIdentifier(Table_Name) + QLatin1Char(';'));
    q.Open();
    return q.FieldByName(QStringLiteral("Rec_Cnt")).AsLargeInt();
}

std::unique_ptr<TQuery> CreateQuery(TConnection& Connection, const QString& SQL, bool Active)
{
    auto q = std::make_unique<TQuery>(Connection, SQL);
    // With Active false the statement is prepared only on the first Open or ExecSQL.
    if (Active)
        q->Open();
    return q;
}

QString SQLSelectText(const QString& Table_Name, const QStringList& Select_Field_Names,
                      const QStringList& Order_Field_Names, const QStringList& Where_Field_Names)
{
    const QString table = CheckIdentifier(Table_Name);
    QStringList select;
    for (const QString& n : cleanNames(Select_Field_Names))
        select.append(CheckIdentifier(n));
    QStringList lines;
    // An empty select list, or one of blanks only, selects "*".
    lines.append(QStringLiteral("SELECT ") +
                 (select.isEmpty() ? QStringLiteral("*") : select.join(QLatin1Char(','))) +
                 QStringLiteral(" FROM ") + table);
    QStringList terms;
    for (const QString& n : cleanNames(Where_Field_Names)) {
        const QString id = CheckIdentifier(n);
        // Each WHERE field is compared with a parameter of the same name. Example: table T, select
        // {"A"}, where {"B"}, order {"A desc"} gives "SELECT A FROM T\nWHERE B = :B\nORDER BY A
        // desc;".
        terms.append(id + QStringLiteral(" = :") + id);
    }
    if (!terms.isEmpty())
        lines.append(QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND ")));
    QStringList order;
    for (const QString& n : cleanNames(Order_Field_Names))
        order.append(CheckIdentifier(n, true));
    if (!order.isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + order.join(QLatin1Char(',')));
    QString sql = lines.join(QLatin1Char('\n')).trimmed();
    if (!sql.isEmpty() && !sql.endsWith(QLatin1Char(';')))
        sql.append(QLatin1Char(';'));
    return sql;
}

std::unique_ptr<TQuery> SQLSelect(TConnection& Connection, const QString& Table_Name,
                                  const QStringList& Select_Field_Names,
                                  const QStringList& Order_Field_Names,
                                  const QStringList& Where_Field_Names,
                                  const QVariantList& Where_Field_Values)
{
    auto q =
        std::make_unique<TQuery>(Connection, SQLSelectText(Table_Name, Select_Field_Names,
                                                           Order_Field_Names, Where_Field_Names));
    // Values pair with the names by position, empty names included, as the caller wrote them.
    for (qsizetype i = 0; i < Where_Field_Names.size(); ++i) {
        const QString n = Where_Field_Names[i].trimmed();
        if (n.isEmpty())
            continue;
        // A missing value binds NULL, and "x = NULL" matches no row in SQL.
        AddParam(*q, n, i < Where_Field_Values.size() ? Where_Field_Values[i] : QVariant());
    }
    q->Open();
    return q;
}

bool DestroyDataSet(std::unique_ptr<TQuery>& AQ)
{
    // Taking ownership leaves AQ empty, and the query is destroyed on return, finalising its
    // statement.
    std::unique_ptr<TQuery> q = std::move(AQ);
    if (!q)
        return true;
    try {
        q->Close();
    } catch (...) {
    }
    // Returns true in every case, also for an empty pointer.
    return true;
}

} // namespace kDB
