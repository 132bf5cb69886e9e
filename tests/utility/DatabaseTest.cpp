/*
 * Exercises the kDB wrapper on real encrypted database files in a temporary directory. The
 * Database fixture creates, opens and fills in a keyed file with a Songs table before each test,
 * and the tests cover encryption on disk, failed opens, parameter binding, building SELECT text,
 * typed field reads, cursor movement, reuse of one statement and date storage. runTool drives the
 * sqlite3 and sqlcipher command-line programs by writing commands to their standard input and
 * collecting the merged output. The SQLSelectText tests need no connection and use plain TEST.
 */
#include "utility/kDB.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The key holds non-ASCII letters and both quote characters, and every open in these tests must
// get it to the engine unchanged.
const QString kKey = QStringLiteral("d0ğru-şifre'\"");

struct ToolResult
{
    int exitCode;
    QString output;
};

// Returns exit code -1 when the program cannot start or does not exit normally. Closing the write
// channel after the input gives the tool end-of-input, so it runs the commands and quits.
ToolResult runTool(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted())
        return {-1, QStringLiteral("could not start ") + program};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

class Database : public ::testing::Test
{
protected:
    // Each test gets a fresh directory and file; Songs has a nullable column of each storage kind,
    // so typed reads and NULL handling can be checked.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("DB.sqlite"));
        kDB::CreateDatabase(path, kKey);
        db.Open(path, true, kKey);
        db.ExecDirect(QStringLiteral(
            "CREATE TABLE Songs (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Size INTEGER,"
            " Length REAL, Data BLOB, Parent_Id INTEGER);"));
    }

    // Inserts one row and returns its rowid. The true on the first AddParam empties the query's
    // parameter list first (see ParametersAddClearAndTrim), and the default parent 0 keeps
    // Parent_Id from being NULL.
    qint64 insertSong(const QVariant& name, const QVariant& size, qint64 parent = 0)
    {
        kDB::TQuery q(db, QStringLiteral("INSERT INTO Songs (Name, Size, Parent_Id) VALUES "
                                         "(:Name, :Size, :Parent_Id);"));
        kDB::AddParam(q, QStringLiteral("Name"), name, true);
        kDB::AddParam(q, QStringLiteral("Size"), size);
        kDB::AddParam(q, QStringLiteral("Parent_Id"), parent);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_EQ(q.ExecSQL(), 1);
        return db.LastInsertRowId();
    }

    QTemporaryDir dir;
    QString path;
    kDB::TConnection db;
};

TEST_F(Database, FileIsEncryptedAndOnlyTheKeyOpensIt)
{
    const QString secret = QStringLiteral("gizli-şarkı-adı");
    insertSong(secret, 5);
    db.Close();

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // Neither the stored text nor the plain SQLite header may appear in the bytes, and group and
    // others must not be able to read the file.
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_EQ(raw.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // The plain sqlite3 shell must fail on the file and print no row; if sqlite3 is not installed,
    // runTool gives -1 and the check still holds.
    const ToolResult plain =
        runTool(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT Name FROM Songs;")});
    EXPECT_NE(plain.exitCode, 0) << plain.output.toStdString();
    EXPECT_FALSE(plain.output.contains(secret));

    // A separate connection with kKey reads the value back, so the data is complete in the
    // encrypted file.
    kDB::TConnection again;
    again.Open(path, true, kKey);
    auto q = kDB::CreateQuery(again, QStringLiteral("SELECT Name FROM Songs;"), true);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Name")).AsString(), secret);
}

TEST_F(Database, OpensAFileTheCommandLineToolEncrypted)
{
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    const ToolResult made = runTool(QStringLiteral("sqlcipher"), {other},
                                    "PRAGMA key = 'k3y';\nCREATE TABLE Genel (Disk_Size INTEGER);\n"
                                    "INSERT INTO Genel VALUES (123456789012);\n");
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

    kDB::TConnection c;
    c.Open(other, true, QStringLiteral("k3y"));
    // Table names are matched after trimming and without regard to case, so " genel " finds Genel.
    // 123456789012 needs more than 32 bits and is read with AsLargeInt.
    EXPECT_TRUE(kDB::ExistsTable(c, QStringLiteral(" genel ")));
    auto q = kDB::CreateQuery(c, QStringLiteral("SELECT * FROM Genel;"), true);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Disk_Size")).AsLargeInt(), 123456789012);
}

TEST_F(Database, OpeningFailsClearly)
{
    db.Close();
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A 4096-byte text file exists but is no database.
    text.write(QByteArray(4096, 'x'));
    text.close();
    const QString missing = dir.filePath(QStringLiteral("missing.sqlite"));
    struct Case
    {
        const char* what;
        QString file;
        QString key;
    } cases[] = {
        {"wrong key", path, QStringLiteral("yanlış")},
        {"not a database", text.fileName(), kKey},
        {"missing file", missing, kKey},
    };
    // Each failure must raise EDBError with a message and a non-zero code and leave the connection
    // closed; ADD_FAILURE catches an Open that wrongly succeeds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kDB::TConnection conn;
        try {
            conn.Open(c.file, true, c.key);
            ADD_FAILURE() << "opened";
        } catch (const kDB::EDBError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            EXPECT_NE(e.Code(), 0);
        }
        EXPECT_FALSE(conn.Connected());
    }
    // Open never creates a missing file, and CreateDatabase raises for a path that already exists
    // rather than overwriting it.
    EXPECT_FALSE(QFile::exists(missing)) << "opening must never create the file";
    EXPECT_THROW(kDB::CreateDatabase(path, kKey), kDB::EDBError) << "never overwrite";
}

TEST_F(Database, HostileValuesRoundTripUnchanged)
{
    // The values carry SQL syntax, quotes and placeholder text, and binding must store each one
    // unchanged. The last is 13 UTF-16 units with a newline and an embedded NUL, which the
    // explicit length keeps.
    const QString values[] = {
        QStringLiteral("x'); DROP TABLE Songs; --"),
        QStringLiteral("\"; DROP TABLE Songs;"),
        QStringLiteral("O'Brien :Name ? %s"),
        QString::fromUtf16(u"satır\nbir\0iki", 13),
    };
    for (const QString& v : values) {
        const qint64 id = insertSong(v, 1);
        auto q = kDB::SQLSelect(db, QStringLiteral("Songs"), {QStringLiteral("Name")}, {},
                                {QStringLiteral("Id")}, {id});
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->FieldByName(QStringLiteral("Name")).AsString(), v);
    }
    // The table still exists and holds exactly the four inserts, so no value was run as SQL.
    EXPECT_TRUE(kDB::ExistsTable(db, QStringLiteral("Songs")));
    EXPECT_EQ(kDB::RecordCount(db, QStringLiteral("Songs")), 4);
}

TEST(SQLSelectText, BuildsTheStatementFromNames)
{
    // The statement is SELECT list FROM table, then a WHERE line joining name = :name with AND,
    // then an ORDER BY line, each clause on its own line and ending in ;. An empty select list
    // gives *, entries are trimmed and blank ones dropped, and an order entry may carry DESC.
    struct Case
    {
        QStringList select, order, where;
        QString sql;
    } cases[] = {
        {{}, {}, {}, QStringLiteral("SELECT * FROM T;")},
        {{QStringLiteral("a"), QStringLiteral("b")},
         {QStringLiteral("b")},
         {QStringLiteral("a")},
         QStringLiteral("SELECT a,b FROM T\nWHERE a = :a\nORDER BY b;")},
        {{QStringLiteral(" a "), QString(), QStringLiteral("  ")},
         {QStringLiteral("Sira_No DESC"), QStringLiteral("Id")},
         {QStringLiteral("x"), QString(), QStringLiteral(" y ")},
         QStringLiteral("SELECT a FROM T\nWHERE x = :x AND y = :y\nORDER BY Sira_No DESC,Id;")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kDB::SQLSelectText(QStringLiteral("T"), c.select, c.order, c.where), c.sql);
}

TEST(SQLSelectText, RefusesAnythingButPlainNames)
{
    // A semicolon, a space, a leading digit, a comment marker or an empty name must raise EDBError
    // rather than produce text. In the where list the appended ; also makes the empty entry
    // non-blank, since blank entries there are dropped.
    const QStringList bad = {QStringLiteral("T; DROP TABLE T"), QStringLiteral("a b"),
                             QStringLiteral("1a"), QStringLiteral("a--"), QStringLiteral("")};
    for (const QString& n : bad) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_THROW(kDB::SQLSelectText(n, {}, {}, {}), kDB::EDBError);
        EXPECT_THROW(kDB::SQLSelectText(QStringLiteral("T"), {}, {}, {n + QStringLiteral(";")}),
                     kDB::EDBError);
    }
    EXPECT_THROW(kDB::SQLSelectText(QStringLiteral("T"), {}, {QStringLiteral("a; x")}, {}),
                 kDB::EDBError);
}

TEST_F(Database, SQLSelectBindsWhereValuesAndOrders)
{
    insertSong(QStringLiteral("c"), 7, 1);
    insertSong(QStringLiteral("a"), 7, 1);
    insertSong(QStringLiteral("b"), 7, 2);
    insertSong(QStringLiteral("d"), 8, 1);
    // Where values bind in the order of the where names: Size 7 and Parent_Id 1 keep a and c,
    // sorted by Name, while b has the wrong parent and d the wrong size.
    auto q = kDB::SQLSelect(db, QStringLiteral("Songs"), {QStringLiteral("Name")},
                            {QStringLiteral("Name")},
                            {QStringLiteral("Size"), QStringLiteral("Parent_Id")}, {7, 1});
    EXPECT_EQ(q->SQL(), QStringLiteral("SELECT Name FROM Songs\nWHERE Size = :Size AND "
                                       "Parent_Id = :Parent_Id\nORDER BY Name;"));
    EXPECT_EQ(q->ParamValue(QStringLiteral("Size")), QVariant(7));
    EXPECT_EQ(q->ParamValue(QStringLiteral("Parent_Id")), QVariant(1));
    QStringList names;
    for (q->First(); !q->Eof(); q->Next())
        names << q->FieldByName(QStringLiteral("Name")).AsString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

TEST_F(Database, ParametersAddClearAndTrim)
{
    // AddParam trims the name; true as the fourth argument clears the earlier parameters first,
    // while false or no fourth argument appends.
    kDB::TQuery q(db, QStringLiteral("SELECT 1;"));
    kDB::AddParam(q, QStringLiteral("a"), 1, true);
    kDB::AddParam(q, QStringLiteral("b"), 2);
    kDB::AddParam(q, QStringLiteral("  c  "), 3, false);
    ASSERT_EQ(q.Params().size(), 3);
    EXPECT_EQ(q.Params()[2].Name, QStringLiteral("c"));
    kDB::AddParam(q, QStringLiteral("d"), 4, true);
    EXPECT_EQ(q.Params().size(), 1);
}

TEST_F(Database, OneNameUsedTwiceBindsOnce)
{
    const qint64 group = insertSong(QStringLiteral("group"), 0);
    insertSong(QStringLiteral("song1"), 1, group);
    insertSong(QStringLiteral("song2"), 1, group);
    const qint64 other = insertSong(QStringLiteral("other"), 0);
    kDB::TQuery q(db);
    q.SetSQL(QStringList{QStringLiteral("DELETE FROM Songs"),
                         QStringLiteral("WHERE Id = :DB_Id OR Parent_Id = :DB_Id")});
    // Adding DB_Id twice leaves one binding instead of raising; both :DB_Id places get group, so
    // the group and its two children are deleted (3 rows) and other stays.
    kDB::AddParam(q, QStringLiteral("DB_Id"), group, true);
    kDB::AddParam(q, QStringLiteral("DB_Id"), group);
    EXPECT_EQ(q.ExecSQL(), 3);
    auto rest = kDB::CreateQuery(db, QStringLiteral("SELECT Id FROM Songs;"), true);
    ASSERT_EQ(rest->RecordCount(), 1);
    EXPECT_EQ(rest->FieldByName(QStringLiteral("Id")).AsLargeInt(), other);
}

TEST_F(Database, MissingOrUnknownParametersRaise)
{
    kDB::TQuery q(db, QStringLiteral("SELECT * FROM Songs WHERE Id = :Id;"));
    // Open raises for a placeholder with no parameter, and also for a parameter that matches no
    // placeholder (Idd).
    EXPECT_THROW(q.Open(), kDB::EDBError);
    kDB::AddParam(q, QStringLiteral("Id"), 1);
    kDB::AddParam(q, QStringLiteral("Idd"), 1);
    EXPECT_THROW(q.Open(), kDB::EDBError);
    kDB::TQuery bad(db, QStringLiteral("SELECT * FROM NoSuchTable;"));
    try {
        bad.Open();
        ADD_FAILURE();
    } catch (const kDB::EDBError& e) {
        // EDBError::Message carries the engine's own error text.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no such table"))) << e.what();
    }
    // CreateQuery accepts one statement only, while ExecDirect, used elsewhere, runs several.
    EXPECT_THROW(kDB::CreateQuery(db, QStringLiteral("SELECT 1; SELECT 2;"), true), kDB::EDBError);
}

TEST_F(Database, TypedReadsByNameWithNullAsZero)
{
    kDB::TQuery ins(db, QStringLiteral("INSERT INTO Songs (Name, Size, Length, Data) "
                                       "VALUES (:Name, :Size, :Length, :Data);"));
    kDB::AddParam(ins, QStringLiteral("Name"), QStringLiteral("42"), true);
    kDB::AddParam(ins, QStringLiteral("Size"), qint64(4294967295LL));
    kDB::AddParam(ins, QStringLiteral("Length"), 2.5);
    kDB::AddParam(ins, QStringLiteral("Data"), QByteArray("\x00\xFF\x01", 3));
    ins.ExecSQL();
    // Re-adding with true clears and rebinds the same statement, so the second row is NULL in
    // every column.
    kDB::AddParam(ins, QStringLiteral("Name"), QVariant(), true);
    kDB::AddParam(ins, QStringLiteral("Size"), QVariant());
    kDB::AddParam(ins, QStringLiteral("Length"), QVariant());
    kDB::AddParam(ins, QStringLiteral("Data"), QVariant());
    ins.ExecSQL();

    auto q = kDB::CreateQuery(db, QStringLiteral("SELECT * FROM Songs ORDER BY Id;"), true);
    ASSERT_EQ(q->RecordCount(), 2);
    // Returns a reference into q's current row, so reads follow q->Next().
    auto f = [&](const char* n) -> kDB::TRecordsetField& {
        return q->FieldByName(QString::fromLatin1(n));
    };
    EXPECT_EQ(f("Name").AsInteger(), 42);
    EXPECT_EQ(f("Name").AsString(), QStringLiteral("42"));
    // Field names match without regard to case. 4294967295 is 2^32-1: it fits AsLongWord and
    // AsLargeInt but not a signed 32-bit int, so AsInteger gives 0.
    EXPECT_EQ(f("size").AsLargeInt(), 4294967295LL);
    EXPECT_EQ(f("Size").AsLongWord(), 4294967295U);
    EXPECT_EQ(f("Size").AsInteger(), 0) << "out of range reads as 0, never wraps";
    EXPECT_TRUE(f("Size").AsBoolean());
    EXPECT_DOUBLE_EQ(f("Length").AsFloat(), 2.5);
    EXPECT_EQ(f("Length").AsInteger(), 2) << "half-way rounds to even";
    EXPECT_EQ(f("Data").AsBytes(), QByteArray("\x00\xFF\x01", 3));

    q->Next();
    // Every NULL column, whatever its type, reports IsNull and reads as 0, false or empty from
    // every typed accessor.
    for (const char* n : {"Name", "Size", "Length", "Data"}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(f(n).IsNull());
        EXPECT_EQ(f(n).AsInteger(), 0);
        EXPECT_EQ(f(n).AsLargeInt(), 0);
        EXPECT_EQ(f(n).AsFloat(), 0.0);
        EXPECT_FALSE(f(n).AsBoolean());
        EXPECT_TRUE(f(n).AsString().isEmpty());
        EXPECT_TRUE(f(n).AsBytes().isEmpty());
    }
    // An unknown column raises instead of reading as NULL.
    EXPECT_THROW(f("NoSuchColumn"), kDB::EDBError);
}

TEST_F(Database, StoredDateNumbersOutsideTheCalendarAreAReadError)
{
    // The engine keeps an overflowing literal as an infinity; NaN cannot be stored.
    struct Case
    {
        const char* literal;
        bool readable;
    } cases[] = {
        {"9e999", false},   {"-9e999", false},  {"1e300", false},
        {"3000000", false}, {"-700000", false}, {"45356.5", true},
    };
    // Length is REAL, so each literal is stored as a day count. 3000000 is past 2958465
    // (9999-12-31) and -700000 is before -693593 (0001-01-01), while 45356.5 is 2024-03-05 at
    // noon.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        // ExecDirect runs both statements, so each case starts from a one-row table.
        db.ExecDirect(QStringLiteral("DELETE FROM Songs; INSERT INTO Songs (Length) VALUES (%1);")
                          .arg(QString::fromLatin1(c.literal)));
        auto q = kDB::CreateQuery(db, QStringLiteral("SELECT Length FROM Songs;"), true);
        if (c.readable)
            EXPECT_EQ(q->FieldByName(QStringLiteral("Length")).AsDateTime(),
                      TDateTime::encode(2024, 3, 5, 12));
        else
            EXPECT_THROW(q->FieldByName(QStringLiteral("Length")).AsDateTime(), kDB::EDBError);
    }
}

TEST_F(Database, AKeptStatementBindsAfreshAndHoldsNoLockBetweenUses)
{
    insertSong(QStringLiteral("a"), 1);
    insertSong(QStringLiteral("b"), 2);
    kDB::TQuery select(db, QStringLiteral("SELECT Name FROM Songs WHERE Size = :Size;"));
    kDB::TConnection other;
    other.Open(path, true, kKey);
    // One TQuery is opened again with each new value: sizes 1 and 2 match one row each, size 3
    // none.
    for (int size : {1, 2, 3, 1}) {
        SCOPED_TRACE(size);
        kDB::AddParam(select, QStringLiteral("Size"), size, true);
        select.Open();
        EXPECT_EQ(select.RecordCount(), size <= 2 ? 1 : 0);
        if (size <= 2) {
            EXPECT_EQ(select.FieldByName(QStringLiteral("Name")).AsString(),
                      size == 1 ? QStringLiteral("a") : QStringLiteral("b"));
        }
        // Another connection can take the file for writing between uses.
        EXPECT_NO_THROW(other.ExecDirect(QStringLiteral("BEGIN EXCLUSIVE; COMMIT;")));
    }
    // Other names on the same statement are matched anew.
    kDB::AddParam(select, QStringLiteral("size"), 2, true);
    // The lower-case name still binds :Size, but Name matches no placeholder and makes Open raise,
    // and so does an empty parameter list.
    select.Open();
    EXPECT_EQ(select.RecordCount(), 1);
    kDB::AddParam(select, QStringLiteral("Name"), 2, true);
    EXPECT_THROW(select.Open(), kDB::EDBError);
    select.Params().clear();
    EXPECT_THROW(select.Open(), kDB::EDBError);
    // A new text is a new statement.
    select.SetSQL(QStringLiteral("SELECT count(*) AS n FROM Songs;"));
    select.Open();
    // After SetSQL the columns come from the new text: FieldIndex finds n as N and no longer knows
    // Name.
    EXPECT_EQ(select.Field(select.FieldIndex(QStringLiteral("N"))).AsInteger(), 2);
    EXPECT_THROW(select.FieldIndex(QStringLiteral("Name")), kDB::EDBError);
}

TEST_F(Database, RecordsetMovesBothWays)
{
    for (int i = 1; i <= 3; ++i)
        insertSong(QString::number(i), i);
    auto q = kDB::CreateQuery(db, QStringLiteral("SELECT Size FROM Songs ORDER BY Size;"), true);
    // TRecordset wraps the query's pointer and moves the same cursor; Next at Eof stays at Eof.
    kDB::TRecordset rs(q.get());
    QList<int> seen;
    for (rs.First(); !rs.Eof(); rs.Next())
        seen << rs.AsInteger(QStringLiteral("Size"));
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    rs.Next();
    EXPECT_TRUE(rs.Eof());
    seen.clear();
    for (rs.Last(); !rs.Bof(); rs.Prior())
        seen << rs.AsInteger(QStringLiteral("Size"));
    EXPECT_EQ(seen, (QList<int>{3, 2, 1}));
    // Move(1, 0) lands on the second row and Move(5, 0) runs past the end. With no current row a
    // read gives the NULL value 0, but a misspelt column still raises.
    rs.Move(1, 0);
    EXPECT_EQ(rs.AsInteger(QStringLiteral("Size")), 2);
    rs.Move(5, 0);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.AsInteger(QStringLiteral("Size")), 0) << "no current row reads as NULL";
    EXPECT_THROW(rs.AsInteger(QStringLiteral("Sise")), kDB::EDBError);

    // WHERE 0 gives no rows, so the query is at both Bof and Eof, and a known column still reads
    // as 0.
    auto empty = kDB::CreateQuery(db, QStringLiteral("SELECT * FROM Songs WHERE 0;"), true);
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->FieldByName(QStringLiteral("Size")).AsLargeInt(), 0)
        << "an empty one-row table reads as 0";
    EXPECT_EQ(kDB::RecordCount(db, QStringLiteral("Songs")), 3);
    // DestroyDataSet reports success and sets the caller's pointer to null.
    EXPECT_TRUE(kDB::DestroyDataSet(empty));
    EXPECT_EQ(empty, nullptr);
}

TEST_F(Database, RowsReadInOnePassAreEachCurrentOnceAndLeaveTheQueryClosed)
{
    for (int i = 1; i <= 3; ++i)
        insertSong(QStringLiteral("ş%1").arg(i), i);
    kDB::TQuery q(db, QStringLiteral("SELECT Name, Size FROM Songs WHERE Size >= :Min "
                                     "ORDER BY Size DESC;"));
    kDB::AddParam(q, QStringLiteral("Min"), 2);
    QStringList seen;
    // ForEachRow opens the query, runs the callback once per row in result order and then closes
    // it; with Min 2 and Size descending the rows are ş3 then ş2.
    q.ForEachRow([&] {
        seen << q.FieldByName(QStringLiteral("Name")).AsString() + QLatin1Char('=') +
                    QString::number(q.Field(q.FieldIndex(QStringLiteral("Size"))).AsInteger());
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ş3=3"), QStringLiteral("ş2=2")}));
    EXPECT_FALSE(q.Active());
    EXPECT_THROW(q.Field(0), kDB::EDBError) << "no row is read after the pass";

    // A pass ended by the caller's exception leaves the statement reusable, and the file is
    // not held by a half-read statement.
    EXPECT_THROW(q.ForEachRow([] { throw std::runtime_error("stop"); }), std::runtime_error);
    // The callback's exception passes through and the query still ends closed; the exclusive
    // transaction on a second connection shows no lock is left behind.
    EXPECT_FALSE(q.Active());
    kDB::TConnection other;
    other.Open(path, true, kKey);
    EXPECT_NO_THROW(other.ExecDirect(QStringLiteral("BEGIN EXCLUSIVE; COMMIT;")));
    int rows = 0;
    // The same statement runs again and sees both rows.
    q.ForEachRow([&] { ++rows; });
    EXPECT_EQ(rows, 2);

    kDB::TQuery bad(db, QStringLiteral("SELECT Name FROM Songs WHERE Size = :Missing;"));
    EXPECT_THROW(bad.ForEachRow([] {}), kDB::EDBError) << "an unbound parameter raises";
}

TEST_F(Database, DateTimesRoundTripAndSortInTimeOrder)
{
    db.ExecDirect(QStringLiteral("CREATE TABLE Times (Id INTEGER PRIMARY KEY, At TEXT);"));
    const TDateTime values[] = {
        TDateTime::encode(2024, 2, 29, 23, 59, 59, 999),
        TDateTime::encode(1, 1, 1, 0, 3, 25),
        TDateTime::encode(2000, 1, 1, 8, 30),
        TDateTime::encode(1899, 12, 30),
        TDateTime::encode(9999, 12, 31, 12),
    };
    // The values go in out of order. ORDER BY on the TEXT column returns them in time order
    // because DateTimeToSQL writes fixed-width, zero-padded fields, with year 1 as 0001.
    for (const TDateTime& v : values) {
        kDB::TQuery q(db, QStringLiteral("INSERT INTO Times (At) VALUES (:At);"));
        kDB::AddParam(q, QStringLiteral("At"), v, true);
        q.ExecSQL();
    }
    auto q = kDB::CreateQuery(db, QStringLiteral("SELECT At FROM Times ORDER BY At;"), true);
    QList<TDateTime> read;
    for (; !q->Eof(); q->Next())
        read << q->FieldByName(QStringLiteral("At")).AsDateTime();
    QList<TDateTime> sorted(std::begin(values), std::end(values));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(read, sorted);
    EXPECT_EQ(kDB::DateTimeToSQL(TDateTime::encode(1, 2, 3, 4, 5, 6, 7)),
              QStringLiteral("0001-02-03 04:05:06.007"));

    // A field built from a bare value: integer 0 reads as the zero date and real 1.5 as 1899-12-31
    // noon. Text must be YYYY-MM-DD, optionally followed by a space or T, hh:mm, :ss and one to
    // three fraction digits, with surrounding spaces allowed. Any other text, an impossible date
    // or NULL reads as the zero date instead of raising.
    struct Case
    {
        QVariant stored;
        TDateTime expected;
    } cases[] = {
        {QVariant(qint64(0)), TDateTime()},
        {QVariant(1.5), TDateTime::encode(1899, 12, 31, 12)},
        {QVariant(QStringLiteral("2001-02-03 04:05")), TDateTime::encode(2001, 2, 3, 4, 5)},
        {QVariant(QStringLiteral("2001-02-03")), TDateTime::encode(2001, 2, 3)},
        {QVariant(QStringLiteral("2001-02-03 04:05:06.5")),
         TDateTime::encode(2001, 2, 3, 4, 5, 6, 500)},
        {QVariant(QStringLiteral(" 2001-02-03T04:05:06.123 ")),
         TDateTime::encode(2001, 2, 3, 4, 5, 6, 123)},
        {QVariant(QStringLiteral("2001-02-03 04:05:06")), TDateTime::encode(2001, 2, 3, 4, 5, 6)},
        {QVariant(QStringLiteral("2001-02-03 04:05:06.")), TDateTime()},
        {QVariant(QStringLiteral("2001-02-03 04:05:")), TDateTime()},
        {QVariant(QStringLiteral("2001-02-03 04:05:06.1234")), TDateTime()},
        {QVariant(QStringLiteral("2001-2-03")), TDateTime()},
        {QVariant(QStringLiteral("2001-02-03 4:05")), TDateTime()},
        {QVariant(QStringLiteral("2001-02-30")), TDateTime()},
        {QVariant(QStringLiteral("yarın")), TDateTime()},
        {QVariant(), TDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kDB::TRecordsetField(c.stored).AsDateTime(), c.expected)
            << c.stored.toString().toStdString();
}

} // namespace
