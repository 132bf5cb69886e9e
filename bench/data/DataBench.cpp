// Saves and loads a large time list, file list and play-group list on a real
// encrypted database, next to a plain bulk insert of the same rows through the
// encrypted engine's command-line tool, and times the model's start-up load.
#include "data/Veritabani.h"
#include "data/widgets/Main_Class.h"
#include "utility/kDB.h"
#include "utility/kZaman.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

void fill(TVeritabani::TTimeLists& week, TVeritabani::TFileLists& files,
          TVeritabani::TTimeListPlayGroups& groups)
{
    for (int i = 0; i < 10000; ++i) {
        auto* r = week.Days(i % 7 + 1).Add();
        r->Haftanin_Gunu = i % 7 + 1;
        r->Aciklama = QStringLiteral("Zil %1").arg(i);
        r->Dosya_Adi = QStringLiteral("sarki_%1.mp3").arg(i % 500);
        r->Baslama_Saati = kZaman::SecondToTime(i * 7 % 86400);
        r->Calma_Suresi = kZaman::SecondToTime(60);
        r->Sarki_Uzunlugu = kZaman::SecondToTime(180);
    }
    for (int i = 0; i < 5000; ++i) {
        auto* f = files.Add();
        f->Dosya_Adi = QStringLiteral("dosya_%1.mp3").arg(i);
        f->Dosya_Uzunlugu = 1000000 + i;
        f->Sarki_Uzunlugu = kZaman::SecondToTime(200);
        f->SamplesPerSec = 44100;
    }
    for (int g = 0; g < 200; ++g) {
        auto* group = groups.Add();
        group->Baslama_Saati = kZaman::SecondToTime(g * 300);
        group->Calma_Suresi = kZaman::SecondToTime(3600);
        group->FromWeekDays(254);
        for (int s = 0; s < 10; ++s) {
            auto* song = group->PlayList.Add();
            song->Dosya_Adi = QStringLiteral("g%1_s%2.mp3").arg(g).arg(s);
            song->Calma_Suresi = kZaman::SecondToTime(240);
        }
    }
}

// The same 10 000 time-list rows as one SQL script for the command-line tool.
QByteArray timeListScript(const QString& key)
{
    QByteArray sql = "PRAGMA key = '" + key.toUtf8() + "';\nBEGIN;\nDELETE FROM TimeList;\n";
    for (int i = 0; i < 10000; ++i)
        sql += QStringLiteral("INSERT INTO TimeList (Aciklama, Dosya_Adi, Haftanin_Gunu, "
                              "Baslama_Saati, Calma_Suresi, Sarki_Uzunlugu) VALUES ('Zil %1', "
                              "'sarki_%2.mp3', %3, '0001-01-01 00:00:00.000', "
                              "'0001-01-01 00:01:00.000', '0001-01-01 00:03:00.000');\n")
                   .arg(i)
                   .arg(i % 500)
                   .arg(i % 7 + 1)
                   .toUtf8();
    return sql + "COMMIT;\n";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    TVeritabani::CreateDatabase(TVeritabani::Data_Konumu());

    TVeritabani::TTimeLists week;
    TVeritabani::TFileLists files;
    TVeritabani::TTimeListPlayGroups groups;
    fill(week, files, groups);

    double saveTime = 0, loadTime = 0, saveFiles = 0, loadFiles = 0, saveGroups = 0, loadGroups = 0;
    {
        TVeritabani db;
        db.Open();
        QElapsedTimer t;
        t.start();
        db.Save_TimeList(week);
        saveTime = msSince(t);
        t.restart();
        db.Load_TimeList(week);
        loadTime = msSince(t);
        t.restart();
        db.Save_FileList(files);
        saveFiles = msSince(t);
        t.restart();
        db.Load_FileList(files, QStringLiteral("Dosya_Adi"));
        loadFiles = msSince(t);
        t.restart();
        db.Save_TimeListPlayGroups(groups);
        saveGroups = msSince(t);
        t.restart();
        db.Load_TimeListPlayGroups(groups);
        loadGroups = msSince(t);
    }

    double startup = 0;
    {
        QElapsedTimer t;
        t.start();
        TMainClass model;
        model.Baslat();
        startup = msSince(t);
    }

    double cli = -1;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (!tool.isEmpty()) {
        const QByteArray script = timeListScript(TVeritabani::Get_DB_Password());
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(tool, {TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi});
        p.write(script);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        cli = msSince(t);
    }

    std::printf("Database benchmark (encrypted file, one transaction per save)\n");
    std::printf("  Save_TimeList 10 000 rows:   %7.1f ms (target < 150 ms)\n", saveTime);
    if (cli >= 0)
        std::printf("  command-line bulk insert of the same rows (reference): %7.1f ms -> %.2fx "
                    "(target <= 2x)\n",
                    cli, saveTime / cli);
    std::printf("  Load_TimeList 10 000 rows:   %7.1f ms\n", loadTime);
    std::printf("  Save_FileList 5 000 rows:    %7.1f ms, load %7.1f ms\n", saveFiles, loadFiles);
    std::printf("  Save_TimeListPlayGroups 200 x 10: %7.1f ms, load %7.1f ms\n", saveGroups,
                loadGroups);
    std::printf("  TMainClass start-up load of all of it: %7.1f ms (target < 300 ms)\n", startup);
    return 0;
}
