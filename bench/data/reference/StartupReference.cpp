// The lean rival of the program's start-up, run as a fresh process by the data benchmark:
// it opens the same encrypted database with the engine's C API, reads the card list and
// fills a plain list widget with the same rows and columns, and writes one line to its
// standard output once the list has painted. Nothing of the program is linked in.
//
// Usage: data_startup_reference DATABASE_FILE, with the key in TUNESTRA_BENCH_KEY.
#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace {

// Ends the run at the list's first paint: what the operator sees first.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && !FDone) {
            FDone = true;
            [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, "painted\n", 8);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool FDone = false;
};

QString text(sqlite3_stmt* S, int Column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(S, Column)),
                             sqlite3_column_bytes(S, Column));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QByteArray key = qgetenv("TUNESTRA_BENCH_KEY");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT Dosya_Adi, Dosya_Uzunlugu, Sarki_Uzunlugu, SamplesPerSec "
                           "FROM FileList ORDER BY Dosya_Adi",
                           -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    QTreeWidget list;
    list.setColumnCount(4);
    list.setHeaderLabels({QStringLiteral("Dosya Adı"), QStringLiteral("Boyut"),
                          QStringLiteral("Süre"), QStringLiteral("Frekans")});
    QList<QTreeWidgetItem*> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // The texts the operator reads: the size in MB, the length as minutes and
        // seconds (the stored time of day's "hh:mm:ss") and the rate in kHz.
        const QString length = text(s, 2).mid(11, 8);
        rows.append(new QTreeWidgetItem(QStringList{
            text(s, 0),
            QString::number(double(sqlite3_column_int64(s, 1)) / 1048576.0, 'f', 2) +
                QStringLiteral(" MB"),
            length.startsWith(QLatin1String("00:")) ? length.mid(3) : length,
            QString::number(sqlite3_column_int(s, 3) / 1000.0, 'f', 1) + QStringLiteral(" KHz")}));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    list.addTopLevelItems(rows);

    FirstPaint watch;
    list.viewport()->installEventFilter(&watch);
    list.resize(1000, 680);
    list.show();
    return app.exec();
}
