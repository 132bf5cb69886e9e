// Saves and loads the stored lists on a real encrypted database and times the program's
// start-up: fresh processes from their start to the main window's first fill, against a
// lean reference program started the same way (the engine's C API and a plain list widget
// filled with the same card list, up to its first paint). The reference for a save is
// the same inserts made straight through the encrypted engine's C API, one statement
// prepared once, in one transaction, on the same file, in the same process and on a
// connection opened the way the program opens its own (key, page cache, temporary store):
// the floor any save can reach. Exits non-zero when a goal is missed.
#include "BenchGoals.h"
#include "app/Form_Main.h"
#include "app/Program.h"
#include "app/Resimler.h"
#include "app/Sifre.h"
#include "app/Tunestra_Application.h"
#include "app/pages/Okul_Sayfasi.h"
#include "app/pages/TimeListPlay_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "data/Veritabani.h"
#include "data/widgets/Main_Class.h"
#include "utility/kDB.h"
#include "utility/kZaman.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sqlcipher/sqlite3.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 9;           // runs of a step whose median counts
constexpr int kStartupRounds = 11; // fresh processes of the program and of the reference
constexpr int kCardFiles = 40000;  // card files of the start-up database
constexpr double kStartupGoal = 1.5;
constexpr int kChildLimitMs = 60000; // a start-up that takes longer has failed

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

double timeMs(const std::function<void()>& Work)
{
    QElapsedTimer t;
    t.start();
    Work();
    return msSince(t);
}

double medianMs(const std::function<void()>& Work, int Runs = kRuns)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i)
        ms.push_back(timeMs(Work));
    return bench::median(ms);
}

void fillTimeList(TVeritabani::TTimeLists& week, int rows)
{
    for (int day = 1; day <= 7; ++day)
        week.Days(day).Clear();
    for (int i = 0; i < rows; ++i) {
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

// Replaces the time list with the same rows as Save_TimeList writes, through the C API
// alone, on a connection the program's own way of opening made.
class ReferenceSave
{
public:
    ReferenceSave(const QString& File, const QString& Key)
    {
        FConnection.Open(File, true, Key);
        FDb = FConnection.Handle();
    }

    double operator()(int Rows)
    {
        return timeMs([&] {
            check(sqlite3_exec(FDb, "BEGIN IMMEDIATE; DELETE FROM TimeList;", nullptr, nullptr,
                               nullptr),
                  "begin");
            sqlite3_stmt* s = nullptr;
            const char* sql =
                "INSERT INTO TimeList (Aciklama, Dosya_Adi, Haftanin_Gunu, "
                "Baslama_Saati, Calma_Suresi, Sarki_Uzunlugu) VALUES (?, ?, ?, ?, ?, ?)";
            check(sqlite3_prepare_v2(FDb, sql, -1, &s, nullptr), "prepare");
            char text[32], file[32], start[32];
            for (int day = 1; day <= 7; ++day)
                for (int i = day - 1; i < Rows; i += 7) {
                    const int sec = i * 7 % 86400;
                    const int nText = std::snprintf(text, sizeof text, "Zil %d", i);
                    const int nFile = std::snprintf(file, sizeof file, "sarki_%d.mp3", i % 500);
                    const int nStart =
                        std::snprintf(start, sizeof start, "1899-12-30 %02d:%02d:%02d.000",
                                      sec / 3600, sec / 60 % 60, sec % 60);
                    sqlite3_bind_text(s, 1, text, nText, SQLITE_TRANSIENT);
                    sqlite3_bind_text(s, 2, file, nFile, SQLITE_TRANSIENT);
                    sqlite3_bind_int(s, 3, day);
                    sqlite3_bind_text(s, 4, start, nStart, SQLITE_TRANSIENT);
                    sqlite3_bind_text(s, 5, "1899-12-30 00:01:00.000", 23, SQLITE_TRANSIENT);
                    sqlite3_bind_text(s, 6, "1899-12-30 00:03:00.000", 23, SQLITE_TRANSIENT);
                    check(sqlite3_step(s), "insert");
                    sqlite3_reset(s);
                }
            sqlite3_finalize(s);
            check(sqlite3_exec(FDb, "COMMIT;", nullptr, nullptr, nullptr), "commit");
        });
    }

private:
    void check(int rc, const char* what)
    {
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(FDb));
    }

    kDB::TConnection FConnection;
    sqlite3* FDb = nullptr;
};

struct SaveFigures
{
    double save = 0, reference = 0, ratio = 0;
};

// The save and the reference both replace a full week of Rows rows in every round (with
// the table still empty, a first run would skip the deletion), taking turns at going
// first, so that both see the same state of the machine and the file; the ratio within
// each round counts.
SaveFigures compareSaves(TVeritabani& Db, ReferenceSave& Reference, int Rows, int Rounds)
{
    TVeritabani::TTimeLists week;
    fillTimeList(week, Rows);
    Db.Save_TimeList(week);
    std::vector<double> saves, references, ratios;
    for (int round = 0; round < Rounds; ++round) {
        double save = 0, reference = 0;
        bench::inTurn(
            round, [&] { reference = Reference(Rows); },
            [&] { save = timeMs([&] { Db.Save_TimeList(week); }); });
        saves.push_back(save);
        references.push_back(reference);
        ratios.push_back(save / reference);
    }
    return {bench::median(saves), bench::median(references), bench::median(ratios)};
}

struct LoadFigures
{
    double small = 0, large = 0, ratio = 0;
};

// Loads the card list of Small's database and of Large's in every round, each into a new
// list as the start-up does, the one going first taking turns.
LoadFigures compareLoads(TVeritabani& Small, TVeritabani& Large, int Rounds)
{
    auto load = [](TVeritabani& Db) {
        return timeMs([&Db] {
            TVeritabani::TFileLists loaded;
            Db.Load_FileList(loaded, QStringLiteral("Dosya_Adi"));
        });
    };
    std::vector<double> smalls, larges, ratios;
    for (int round = 0; round < Rounds; ++round) {
        double small = 0, large = 0;
        bench::inTurn(
            round, [&] { small = load(Small); }, [&] { large = load(Large); });
        smalls.push_back(small);
        larges.push_back(large);
        ratios.push_back(large / small);
    }
    return {bench::median(smalls), bench::median(larges), bench::median(ratios)};
}

// Starts Program with Args and the environment of this process, its output into a pipe, and
// returns the milliseconds from just before the start to the first line the program writes;
// negative when it ends without one. Waits for the program's end, which is not timed.
double timeToFirstLine(const QString& Program, const QStringList& Args)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<QByteArray> texts{QFile::encodeName(Program)};
    for (const QString& a : Args)
        texts.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const bool started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    double ms = -1;
    char c = 0;
    pollfd ready{pipeFds[0], POLLIN, 0};
    for (ssize_t n;
         started && ::poll(&ready, 1, kChildLimitMs) > 0 && (n = ::read(pipeFds[0], &c, 1)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (c == '\n') {
            ms = msSince(t);
            break;
        }
    }
    ::close(pipeFds[0]);
    if (started && ms < 0)
        ::kill(pid, SIGKILL); // silent for too long: it is not coming
    int status = 0;
    if (started &&
        (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        ms = -1;
    return ms;
}

// Watches the main window for its first paint after the first fill: what the operator sees
// the program ready with.
class PaintAfterFill : public QObject
{
public:
    explicit PaintAfterFill(QWidget& Window) : FWindow(Window) {}
    bool FFilled = false;
    bool FPainted = false;

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (FFilled && Event->type() == QEvent::Paint && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == &FWindow)
            FPainted = true;
        return QObject::eventFilter(Watched, Event);
    }

private:
    QWidget& FWindow;
};

// Child mode: what the program does from its start to the main window's first fill and the
// paint after it, with the login window left out (it waits for the operator, not for the
// program); then one line on the standard output.
int startupChild(int argc, char** argv)
{
    Bellegi_Hazirla();
    TTunestraApplication app(argc, argv);
    QApplication::setWindowIcon(kResimler::Program_Ikonu());
    TMainClass model;
    MainClass = &model;
    const auto forget = qScopeGuard([] { MainClass = nullptr; });
    if (!model.Baslat())
        return 1;
    TSifre sifre;
    sifre.Yukle();
    TFormMain form(model);
    PaintAfterFill watch(form);
    app.installEventFilter(&watch);
    QObject::connect(&form, &TFormMain::Ilk_Doldurma_Bitti, &app,
                     [&watch] { watch.FFilled = true; });
    const auto pending = [&form] {
        return !form.Dolduruldu() || form.TimeList_Sayfasi()->Timer_Program_Oku()->isActive() ||
               form.TimeListPlay_Sayfasi()->Timer_TimePlayList_Oku()->isActive() ||
               form.Okul_Sayfasi()->Timer_Program_Oku_Okul()->isActive();
    };
    // Filled, the pages' own timers done and painted since the fill: the order of the last
    // two may vary.
    QElapsedTimer limit;
    limit.start();
    while ((pending() || !watch.FPainted) && limit.elapsed() < kChildLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (pending() || !watch.FPainted)
        return 1;
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, "filled\n", 7);
    app.removeEventFilter(&watch);
    return 0;
}

struct StartupFigures
{
    double program = 0, reference = 0, ratio = 0, least = 0, most = 0;
    bool ok = true;
};

// Fresh processes of the program and of the reference, the one going first taking turns;
// every start counts, the first one too.
StartupFigures compareStartups(const QString& Database, const QString& Key)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString reference =
        QCoreApplication::applicationDirPath() + QStringLiteral("/data_startup_reference");
    qputenv("TUNESTRA_BENCH_KEY", Key.toUtf8());
    std::vector<double> programs, references, ratios;
    StartupFigures f;
    for (int round = 0; round < kStartupRounds && f.ok; ++round) {
        double p = 0, r = 0;
        bench::inTurn(
            round, [&] { p = timeToFirstLine(self, {QStringLiteral("--startup")}); },
            [&] { r = timeToFirstLine(reference, {Database}); });
        if (p < 0 || r < 0) {
            std::fprintf(stderr, "a start-up failed (program %.1f, reference %.1f)\n", p, r);
            f.ok = false;
        }
        programs.push_back(p);
        references.push_back(r);
        ratios.push_back(p / r);
    }
    qunsetenv("TUNESTRA_BENCH_KEY");
    f.program = bench::median(programs);
    f.reference = bench::median(references);
    f.ratio = bench::median(ratios);
    f.least = *std::min_element(ratios.begin(), ratios.end());
    f.most = *std::max_element(ratios.begin(), ratios.end());
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && QByteArray(argv[1]) == "--startup")
        return startupChild(argc, argv);
    // The program's own application object, so that this process runs as the program's does.
    TTunestraApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    TVeritabani::CreateDatabase(TVeritabani::Data_Konumu());
    const QString file = TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi;

    TVeritabani::TTimeLists week;
    TVeritabani::TFileLists files;
    TVeritabani::TTimeListPlayGroups groups;
    fillGroups(groups);
    TVeritabani::TPlayLists playList;
    fillPlayList(playList);
    TVeritabani::TTimeListSchool school;
    fillSchoolWeek(school);

    SaveFigures save10k, save50k;
    LoadFigures loadFiles;
    double loadTime = 0, saveGroups = 0, loadGroups = 0;
    {
        TVeritabani db;
        db.Open();
        ReferenceSave reference(file, TVeritabani::Get_DB_Password());
        save10k = compareSaves(db, reference, 10000, kRuns);
        save50k = compareSaves(db, reference, 50000, 5);

        fillTimeList(week, 10000);
        db.Save_TimeList(week);
        loadTime = medianMs([&] { db.Load_TimeList(week); });

        // The card lists of 10 000 and of 40 000 files, each in a database of its own,
        // loaded in turns within each round, so that a change in the machine's load
        // falls on both alike; the ratio within each round counts.
        fillFiles(files, 40000);
        db.Save_FileList(files);
        const QString smallFolder = home.filePath(QStringLiteral("cards10k")) + QLatin1Char('/');
        TVeritabani::CreateDatabase(smallFolder);
        TVeritabani small;
        small.Settings.Data_Konumu = smallFolder;
        small.Open();
        fillFiles(files, 10000);
        small.Save_FileList(files);
        loadFiles = compareLoads(small, db, kRuns);

        saveGroups = medianMs([&] {
            for (qint64 g = 0; g < groups.Count(); ++g) {
                auto* group = groups.Get_Item(g);
                group->DB_Id = -1;
                for (qint64 s = 0; s < group->PlayList.Count(); ++s)
                    group->PlayList.Get_Item(s)->DB_Id = -1;
            }
            db.Connection().ExecDirect(QStringLiteral("DELETE FROM TimeListPlay;"));
            db.Save_TimeListPlayGroups(groups);
        });
        loadGroups = medianMs([&] { db.Load_TimeListPlayGroups(groups); });

        // The start-up database: the time list above, the card's files, 500 play-list
        // entries, the 200 play groups of 10 songs and a full school week.
        fillFiles(files, kCardFiles);
        db.Save_FileList(files);
        db.Save_PlayList(playList);
        db.Save_TimeListScholl(school);
        db.Save_TimeList(week);
    }

    const double open = medianMs([] {
        TVeritabani db;
        db.Open();
    });
    const StartupFigures startup = compareStartups(file, TVeritabani::Get_DB_Password());
    if (!startup.ok)
        return 1;
    {
        TMainClass model;
        model.Baslat();
        std::printf("Database benchmark (encrypted file; medians of %d runs, of %d start-ups)\n",
                    kRuns, kStartupRounds);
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

    bench::Goals goals;
    std::printf("  Save_TimeList / reference, 10 000 rows:     %8.1f / %.1f ms\n", save10k.save,
                save10k.reference);
    goals.atMost("Save_TimeList / reference, 10 000 rows", save10k.ratio, "x", 1.5);
    std::printf("  Save_TimeList / reference, 50 000 rows:     %8.1f / %.1f ms\n", save50k.save,
                save50k.reference);
    goals.atMost("Save_TimeList / reference, 50 000 rows", save50k.ratio, "x", 1.5);
    std::printf("  Load_TimeList, 10 000 rows:                 %8.1f ms\n", loadTime);
    std::printf("  Load_FileList, 10 000 / 40 000 files:       %8.1f / %.1f ms\n", loadFiles.small,
                loadFiles.large);
    goals.atMost("Load_FileList 40 000 / 10 000 (linear: 4)", loadFiles.ratio, "x", 5);
    std::printf("  Save / load 200 play groups of 10 songs:    %8.1f / %.1f ms\n", saveGroups,
                loadGroups);
    std::printf("  opening the file (key derivation):          %8.1f ms\n", open);
    std::printf("  start-up in a fresh process to the first fill, program / reference:"
                " %6.1f / %.1f ms\n",
                startup.program, startup.reference);
    std::printf("    (each of %d fresh processes; ratio within a round from %.2fx to %.2fx)\n",
                kStartupRounds, startup.least, startup.most);
    goals.atMost("start-up to the first fill, program / reference", startup.ratio, "x",
                 kStartupGoal);
    return goals.exitCode();
}
