// Saves and loads the stored lists on a real encrypted database and times the model's
// start-up load. The reference for a save is the same inserts made straight through the
// encrypted engine's C API, one statement prepared once, in one transaction, on the same
// file and in the same process: the floor any save can reach.
#include "data/Veritabani.h"
#include "data/widgets/Main_Class.h"
#include "utility/kDB.h"
#include "utility/kZaman.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kTimeRows = 10000;
constexpr int kRuns = 9; // the best of these counts: other work on the machine only adds

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

double best(const std::function<void()>& Work)
{
    double least = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        Work();
        least = std::min(least, msSince(t));
    }
    return least;
}

void fillTimeList(TVeritabani::TTimeLists& week)
{
    for (int i = 0; i < kTimeRows; ++i) {
        auto* r = week.Days(i % 7 + 1).Add();
        r->Haftanin_Gunu = i % 7 + 1;
        r->Aciklama = QStringLiteral("Zil %1").arg(i);
        r->Dosya_Adi = QStringLiteral("sarki_%1.mp3").arg(i % 500);
        r->Baslama_Saati = kZaman::SecondToTime(i * 7 % 86400);
        r->Calma_Suresi = kZaman::SecondToTime(60);
        r->Sarki_Uzunlugu = kZaman::SecondToTime(180);
    }
}

void fillFiles(TVeritabani::TFileLists& files, int count)
{
    files.Clear();
    for (int i = 0; i < count; ++i) {
        auto* f = files.Add();
        f->Dosya_Adi = QStringLiteral("dosya_%1.mp3").arg(i);
        f->Dosya_Uzunlugu = 1000000 + i;
        f->Sarki_Uzunlugu = kZaman::SecondToTime(200);
        f->SamplesPerSec = 44100;
    }
}

void fillGroups(TVeritabani::TTimeListPlayGroups& groups)
{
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

void fillPlayList(TVeritabani::TPlayLists& list)
{
    for (int i = 0; i < 500; ++i) {
        auto* p = list.Add();
        p->Dosya_Adi = QStringLiteral("liste_%1.mp3").arg(i);
        p->Sarki_Uzunlugu = kZaman::SecondToTime(150 + i % 100);
        p->Loop_Count = 1;
    }
}

// Every day checked, every melody, special melody and bell of every lesson in use.
void fillSchoolWeek(TVeritabani::TTimeListSchool& week)
{
    for (int day = 1; day <= 7; ++day) {
        auto& d = week.Get_Day(day);
        d.Checked = true;
        d.Ogrenci.Assign(QStringLiteral("ogrenci.mp3"), 0, 20, 30);
        d.Ogretmen.Assign(QStringLiteral("ogretmen.mp3"), 0, 20, 30);
        d.Cikis.Assign(QStringLiteral("cikis.mp3"), 0, 20, 30);
        for (int m = 0; m < d.Ozel.Count(); ++m)
            d.Ozel.Get_Item(m)->Assign(QStringLiteral("ozel_%1.mp3").arg(m), 8 * 3600 + m * 60, 30,
                                       60);
        for (int lesson = 1; lesson <= 18; ++lesson)
            for (int bell = 1; bell <= 3; ++bell)
                d.Ders_Zil_Saatleri.Saatler(lesson, bell) = 8 * 3600 + lesson * 2400 + bell * 60;
    }
}

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The same 10 000 rows as Save_TimeList writes, through the C API alone.
double referenceSave(const QString& File, const QString& Key)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(File).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
          db, "open");
    const QByteArray key = Key.toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_busy_timeout(db, 5000);
    check(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), db,
          "key");
    const double ms = best([&] {
        check(sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM TimeList;", nullptr, nullptr, nullptr),
              db, "begin");
        sqlite3_stmt* s = nullptr;
        const char* sql = "INSERT INTO TimeList (Aciklama, Dosya_Adi, Haftanin_Gunu, "
                          "Baslama_Saati, Calma_Suresi, Sarki_Uzunlugu) VALUES (?, ?, ?, ?, ?, ?)";
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, "prepare");
        char text[32], file[32], start[32];
        for (int day = 1; day <= 7; ++day)
            for (int i = day - 1; i < kTimeRows; i += 7) {
                const int sec = i * 7 % 86400;
                const int nText = std::snprintf(text, sizeof text, "Zil %d", i);
                const int nFile = std::snprintf(file, sizeof file, "sarki_%d.mp3", i % 500);
                const int nStart =
                    std::snprintf(start, sizeof start, "1899-12-30 %02d:%02d:%02d.000", sec / 3600,
                                  sec / 60 % 60, sec % 60);
                sqlite3_bind_text(s, 1, text, nText, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, file, nFile, SQLITE_TRANSIENT);
                sqlite3_bind_int(s, 3, day);
                sqlite3_bind_text(s, 4, start, nStart, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 5, "1899-12-30 00:01:00.000", 23, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 6, "1899-12-30 00:03:00.000", 23, SQLITE_TRANSIENT);
                check(sqlite3_step(s), db, "insert");
                sqlite3_reset(s);
            }
        sqlite3_finalize(s);
        check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    });
    sqlite3_close(db);
    return ms;
}

void goal(const char* what, double value, const char* unit, const char* target, bool met)
{
    std::printf("  %-58s %9.2f %-3s goal %-8s %s\n", what, value, unit, target,
                met ? "met" : "NOT MET");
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
    const QString file = TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi;

    TVeritabani::TTimeLists week;
    fillTimeList(week);
    TVeritabani::TFileLists files;
    TVeritabani::TTimeListPlayGroups groups;
    fillGroups(groups);
    TVeritabani::TPlayLists playList;
    fillPlayList(playList);
    TVeritabani::TTimeListSchool school;
    fillSchoolWeek(school);

    double save = 0, reference = 0, loadTime = 0, load10k = 0, load40k = 0, saveGroups = 0,
           loadGroups = 0;
    {
        TVeritabani db;
        db.Open();
        // Both replace a full week every run: with the table still empty, the reference's
        // first run would skip the deletion and count as its best.
        db.Save_TimeList(week);
        // Alternated, so that both see the same state of the machine and the file.
        reference = referenceSave(file, TVeritabani::Get_DB_Password());
        save = best([&] { db.Save_TimeList(week); });
        reference = std::min(reference, referenceSave(file, TVeritabani::Get_DB_Password()));
        save = std::min(save, best([&] { db.Save_TimeList(week); }));
        loadTime = best([&] { db.Load_TimeList(week); });

        // Each load fills a new list, as the start-up does.
        auto loadFiles = [&db] {
            TVeritabani::TFileLists loaded;
            db.Load_FileList(loaded, QStringLiteral("Dosya_Adi"));
        };
        fillFiles(files, 10000);
        db.Save_FileList(files);
        load10k = best(loadFiles);
        fillFiles(files, 40000);
        db.Save_FileList(files);
        load40k = best(loadFiles);

        saveGroups = best([&] {
            for (qint64 g = 0; g < groups.Count(); ++g) {
                auto* group = groups.Get_Item(g);
                group->DB_Id = -1;
                for (qint64 s = 0; s < group->PlayList.Count(); ++s)
                    group->PlayList.Get_Item(s)->DB_Id = -1;
            }
            db.Connection().ExecDirect(QStringLiteral("DELETE FROM TimeListPlay;"));
            db.Save_TimeListPlayGroups(groups);
        });
        loadGroups = best([&] { db.Load_TimeListPlayGroups(groups); });

        // The start-up database: the time list above, 2 000 card files, 500 play-list
        // entries, the 200 play groups of 10 songs and a full school week.
        fillFiles(files, 2000);
        db.Save_FileList(files);
        db.Save_PlayList(playList);
        db.Save_TimeListScholl(school);
        db.Save_TimeList(week);
    }

    const double open = best([] {
        TVeritabani db;
        db.Open();
    });
    const double startup = best([] {
        TMainClass model;
        if (!model.Baslat())
            throw std::runtime_error("the model did not start");
    });
    {
        TMainClass model;
        model.Baslat();
        std::printf("Database benchmark (encrypted file; best of %d runs each)\n", kRuns);
        std::printf(
            "  start-up database: %lld time-list rows, %lld card files, %lld play-list "
            "entries, %lld play groups\n",
            [&] {
                qint64 n = 0;
                for (int d = 1; d <= 7; ++d)
                    n += model.TimeLists.Days(d).Count();
                return static_cast<long long>(n);
            }(),
            static_cast<long long>(model.FileLists.Count()),
            static_cast<long long>(model.PlayLists.Count()),
            static_cast<long long>(model.TimeListPlay.Count()));
    }

    std::printf("  Save_TimeList, 10 000 rows:                 %8.1f ms\n", save);
    std::printf("  reference, C API, one statement, one transaction: %8.1f ms\n", reference);
    goal("Save_TimeList / reference", save / reference, "x", "<= 1.5", save / reference <= 1.5);
    std::printf("  Load_TimeList, 10 000 rows:                 %8.1f ms\n", loadTime);
    std::printf("  Load_FileList, 10 000 / 40 000 files:       %8.1f / %.1f ms\n", load10k,
                load40k);
    goal("Load_FileList 40 000 / 10 000 (linear: 4)", load40k / load10k, "x", "<= 5",
         load40k / load10k <= 5.0);
    std::printf("  Save / load 200 play groups of 10 songs:    %8.1f / %.1f ms\n", saveGroups,
                loadGroups);
    std::printf("  of which opening the file (key derivation): %8.1f ms\n", open);
    goal("TMainClass start-up load", startup, "ms", "< 300", startup < 300.0);
    return 0;
}
