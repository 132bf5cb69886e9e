#pragma once

#include "utility/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Database access over the encrypted engine's C API. Values always travel as bound
// parameters; the only text spliced into statements is identifiers, and those come from the
// program's own constants (checked, so a stray value can never change what a statement does).
namespace kDB {

class EDBError : public std::runtime_error
{
public:
    EDBError(const QString& Message, int Code = 0);
    int Code() const { return FCode; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    int FCode;
};

// How long a statement waits for a lock another connection (or process) holds before it
// fails: a save while another copy reads, or an open during another's save, waits instead
// of failing at once.
inline int Busy_Timeout_Ms = 5000;

// One open database file. The file must already exist: the program never creates its
// database by accident under a mistyped path.
class TConnection
{
public:
    TConnection() = default;
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Raises EDBError when the file is missing, unreadable or the key does not fit.
    void Open(const QString& DB_Name, bool Use_Password, const QString& Password);
    // Opens with the settings given to SetConnection.
    void Open();
    void Close();
    bool Connected() const { return FDb != nullptr; }
    QString FileName() const { return FFileName; }

    // Runs statements that carry no values (schema work of the set-up step and tests).
    void ExecDirect(const QString& SQL);
    qint64 LastInsertRowId() const;
    sqlite3* Handle() const { return FDb; }

private:
    friend void SetConnection(TConnection&, const QString&, bool, const QString&);
    sqlite3* FDb = nullptr;
    QString FFileName;
    bool FUsePassword = false;
    QString FPassword;
};

// The address the engine opens a database file by: a "file:" URI of the absolute path, every
// byte that could be read as part of the URI's syntax percent-encoded, opened for reading and
// writing only (never created). The key is never part of it: it goes to the engine on its own
// once the file is open, so the address can be logged or shown without giving it away.
QString GetConnectionString(const QString& DB_Name, bool Use_Password, const QString& Password);

// Stores where and how to connect; does not connect.
void SetConnection(TConnection& Connection, const QString& DB_Name, bool Use_Password,
                   const QString& Password);

// Makes a new encrypted database file (mode 0600) for the set-up step; refuses to touch a
// file that already exists.
void CreateDatabase(const QString& DB_Name, const QString& Password);

struct TParam
{
    QString Name;
    QVariant Value;
};

// A statement with named parameters (":Name") and, once opened, its rows held in memory so
// that the cursor can move both ways.
class TQuery
{
public:
    explicit TQuery(TConnection& Connection, const QString& SQL = {});
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    void SetSQL(const QString& SQL);
    void SetSQL(const QStringList& Lines) { SetSQL(Lines.join(QLatin1Char('\n'))); }
    QString SQL() const { return FSQL; }

    QList<TParam>& Params() { return FParams; }
    const QList<TParam>& Params() const { return FParams; }
    QVariant ParamValue(const QString& Name) const;

    // Runs a statement that returns rows and moves to the first one.
    void Open();
    // Runs a statement that returns rows and calls Row once for each, with that row
    // current for Field and FieldByName. The rows are not kept, so a list of tens of
    // thousands is read in one pass without a second copy of every cell; afterwards the
    // query is closed.
    void ForEachRow(const std::function<void()>& Row);
    // Runs a statement without rows; the result is the number of rows it changed.
    int ExecSQL();
    void Close();
    bool Active() const { return FActive; }

    qsizetype RecordCount() const { return FRowCount; }
    bool Bof() const { return FRow < 0 || FRowCount == 0; }
    bool Eof() const { return FRowCount == 0 || FRow >= FRowCount; }
    void First();
    void Last();
    void Next();
    void Prior();
    void Move(qint64 NumRecords, qint64 Start);

    QStringList FieldNames() const { return FColumns; }
    bool HasField(const QString& FieldName) const;
    // The same field object on every call; a later call overwrites the value read before.
    // An unknown name raises; with no current row the value is NULL.
    TRecordsetField& FieldByName(const QString& FieldName);
    // The column's position for Field, looked up once before a loop over many rows; an
    // unknown name raises.
    int FieldIndex(const QString& FieldName) const;
    TRecordsetField& Field(int Index);

private:
    // The statement is prepared once and kept while the text and the connection stay the
    // same: a save that runs it for every row binds and steps only.
    sqlite3_stmt* statement();
    void finalize();
    void bindAll(sqlite3_stmt* Stmt);
    // Closes the query, then runs its statement and calls Row with the statement and its
    // column count for each row; FColumns holds the column names.
    void stepRows(const std::function<void(sqlite3_stmt*, int)>& Row);

    TConnection& FConnection;
    QString FSQL;
    QList<TParam> FParams;
    sqlite3_stmt* FStmt = nullptr;
    sqlite3* FStmtDb = nullptr;
    QStringList FStmtParams;      // the statement's parameter names, ':' removed
    QStringList FBoundNames;      // FParams' names when FBoundIndex was made
    std::vector<int> FBoundIndex; // statement index per entry of FParams, 0: not bound
    bool FBoundValid = false;     // FBoundIndex matches FBoundNames to this statement
    QStringList FColumns;
    std::vector<QVariant> FCells; // the rows one after another, FColumns.size() cells each
    qsizetype FRowCount = 0;
    qsizetype FRow = 0;
    bool FActive = false;
    sqlite3_stmt* FStreamRow = nullptr; // the stepped statement while ForEachRow runs
    TRecordsetField FRSF;
};

using TQueryRS = TQuery;

// With Parametreleri_Sil_Sonra_Ekle the query's parameters are removed first. The name is
// trimmed; values keep their type (QByteArray binds as a blob, a null QVariant as NULL).
void AddParam(TQuery& Proc, const QString& Prm_Name, const QVariant& Prm_Value,
              bool Parametreleri_Sil_Sonra_Ekle = false);

// Date-times travel as text that sorts in time order: "YYYY-MM-DD HH:MM:SS.zzz".
void AddParam(TQuery& Proc, const QString& Prm_Name, const TDateTime& Prm_Value,
              bool Parametreleri_Sil_Sonra_Ekle = false);
QString DateTimeToSQL(const TDateTime& Value);
std::optional<TDateTime> DateTimeFromSQL(const QString& Text);

bool ExistsTable(TConnection& Connection, const QString& Table_Name);
qint64 RecordCount(TConnection& Connection, const QString& Table_Name);

std::unique_ptr<TQuery> CreateQuery(TConnection& Connection, const QString& SQL, bool Active);
std::unique_ptr<TQuery> SQLSelect(TConnection& Connection, const QString& Table_Name,
                                  const QStringList& Select_Field_Names,
                                  const QStringList& Order_Field_Names,
                                  const QStringList& Where_Field_Names,
                                  const QVariantList& Where_Field_Values);
// The statement text SQLSelect runs, for callers that add their own parameters.
QString SQLSelectText(const QString& Table_Name, const QStringList& Select_Field_Names,
                      const QStringList& Order_Field_Names, const QStringList& Where_Field_Names);

// Closes (ignoring a failing close) and frees; the pointer is empty afterwards.
bool DestroyDataSet(std::unique_ptr<TQuery>& AQ);

// A table or column name as the program spells it, optionally with ASC/DESC for ordering.
// Anything else raises EDBError.
QString CheckIdentifier(const QString& Name, bool AllowOrderSuffix = false);

} // namespace kDB
