// What the program costs the machine while nobody uses it, as on an office computer that keeps
// it open all day: the real program after login with its model loaded and the main window
// shown, once with a test device configured (listening on loopback in this process) and once
// with none, and the network tool after the search its window starts; each left alone for a
// window of seconds once it has settled. Counted over that window from /proc: the wake-ups of
// all its threads (voluntary and involuntary context switches) and its processor time (user
// and system). The reference is a plain window program started the same way in the same run:
// the least a desktop program does at rest. Exits non-zero when a goal is missed.
//
// The program runs as a child of this benchmark in its own process: the program's own main
// (the same start and Programi_Calistir), with the login window answered by typing the stored
// pair once it shows. The tool is its own binary. Everything runs in a network namespace of
// its own with loopback and a veth pair whose both ends are inside, so that the tool's search
// reaches nothing outside.
#include "BenchGoals.h"
#include "app/Form_Main.h"
#include "app/Program.h"
#include "app/Resimler.h"
#include "app/Sifre.h"
#include "app/Tunestra_Application.h"
#include "app/dialogs/Form_Sifre_Sor.h"
#include "app/pages/Okul_Sayfasi.h"
#include "app/pages/TimeListPlay_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "data/Veritabani.h"
#include "device/Devices_Lib.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"
#include "utility/kZaman.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr int kSettleMs = 2000;  // after "ready", before the window opens
constexpr int kWindowMs = 10000; // the window counted
constexpr int kReadyLimitMs = 60000;
constexpr double kWakeAllowance = 2;  // per second above the reference
constexpr double kCpuFactor = 2;      // times the reference ...
constexpr double kCpuAllowanceMs = 1; // ... plus this many ms per second

const QString kUser = QStringLiteral("idle");
const QString kPassword = QStringLiteral("Dinlen 7");

// ---- child: the program ------------------------------------------------------------------

// Answers the login window once it shows and says "ready" once the main window is shown,
// filled and its pages' timers done. Looks every 20 ms until then and never after.
class LoginAndReport : public QObject
{
public:
    LoginAndReport()
    {
        QTimer::singleShot(20, this, [this] { look(); });
    }

private:
    void look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* login = qobject_cast<TFormSifreSor*>(w);
                login && login->isVisible() && !FLoggedIn) {
                FLoggedIn = true;
                login->Edit_Kullanici_Adi->setText(kUser);
                login->Edit_Sifre->setText(kPassword);
                login->Btn_Tamam->click();
            }
            auto* form = qobject_cast<TFormMain*>(w);
            if (form && form->isVisible() && form->Dolduruldu() &&
                !form->TimeList_Sayfasi()->Timer_Program_Oku()->isActive() &&
                !form->TimeListPlay_Sayfasi()->Timer_TimePlayList_Oku()->isActive() &&
                !form->Okul_Sayfasi()->Timer_Program_Oku_Okul()->isActive()) {
                [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, "ready\n", 6);
                return;
            }
        }
        QTimer::singleShot(20, this, [this] { look(); });
    }

    bool FLoggedIn = false;
};

int programChild(int argc, char** argv)
{
    // As the program's main does.
    Bellegi_Hazirla();
    TTunestraApplication app(argc, argv);
    QApplication::setWindowIcon(kResimler::Program_Ikonu());
    LoginAndReport report;
    return Programi_Calistir();
}

// ---- the figures -------------------------------------------------------------------------

struct Counts
{
    std::map<QString, qint64> switches; // per thread
    qint64 ticks = 0;                   // user + system, the whole process
    bool ok = false;
};

qint64 fieldOf(const QByteArray& Status, const QByteArray& Name)
{
    const int at = Status.indexOf("\n" + Name + ":");
    if (at < 0)
        return -1;
    const int from = at + Name.size() + 2;
    const int end = Status.indexOf('\n', from);
    return Status.mid(from, end - from).trimmed().toLongLong();
}

QByteArray readAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Counts countsOf(qint64 Pid)
{
    Counts c;
    const QString proc = QStringLiteral("/proc/%1").arg(Pid);
    const QByteArray stat = readAll(proc + QStringLiteral("/stat"));
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return c;
    // Field 3 (the state) is the first after the name; utime and stime are fields 14 and 15.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return c;
    c.ticks = fields[11].toLongLong() + fields[12].toLongLong();
    const QStringList tasks =
        QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& t : tasks) {
        const QByteArray status =
            "\n" + readAll(proc + QStringLiteral("/task/") + t + QStringLiteral("/status"));
        const qint64 v = fieldOf(status, "voluntary_ctxt_switches");
        const qint64 n = fieldOf(status, "nonvoluntary_ctxt_switches");
        if (v >= 0 && n >= 0)
            c.switches[t] = v + n;
    }
    c.ok = !c.switches.empty();
    return c;
}

struct Idle
{
    double wakes = 0; // per second
    double cpuMs = 0; // per second
    int threads = 0;
    QString failure;
};

// Runs this process's events (the test device answers meanwhile) for Ms, or until Done is
// true after something from P. Sleeps between events, so as not to take a core from what
// it watches.
void runEvents(QProcess& P, int Ms, const std::function<bool()>& Done)
{
    if (Done())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (Done())
            loop.quit();
    };
    QObject::connect(&P, &QProcess::readyReadStandardOutput, &loop, check);
    QObject::connect(&P, &QProcess::finished, &loop, check);
    limit.start(Ms);
    loop.exec();
}

Idle measure(const QString& Program, const QStringList& Args, const QProcessEnvironment& Env,
             const QByteArray& ReadyLine)
{
    Idle r;
    QProcess p;
    p.setProcessEnvironment(Env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    QByteArray out;
    QByteArray err;
    QObject::connect(&p, &QProcess::readyReadStandardOutput,
                     [&] { out += p.readAllStandardOutput(); });
    QObject::connect(&p, &QProcess::readyReadStandardError,
                     [&] { err += p.readAllStandardError(); });
    p.start(Program, Args);
    if (!p.waitForStarted(10000)) {
        r.failure = QStringLiteral("%1 did not start: %2").arg(Program, p.errorString());
        return r;
    }
    const auto gone = [&] { return p.state() == QProcess::NotRunning; };
    runEvents(p, kReadyLimitMs, [&] { return gone() || out.contains(ReadyLine); });
    if (!out.contains(ReadyLine)) {
        r.failure = QStringLiteral("%1 never said \"%2\"; it wrote:\n%3%4")
                        .arg(Program, QString::fromLatin1(ReadyLine.trimmed()),
                             QString::fromLocal8Bit(out), QString::fromLocal8Bit(err));
    } else {
        runEvents(p, kSettleMs, gone);
        const qint64 pid = p.processId();
        const Counts before = countsOf(pid);
        QElapsedTimer t;
        t.start();
        runEvents(p, kWindowMs, gone);
        const Counts after = countsOf(pid);
        const double seconds = t.nsecsElapsed() / 1e9;
        if (gone() || !before.ok || !after.ok) {
            r.failure = QStringLiteral("%1 ended while it was watched; it wrote:\n%2")
                            .arg(Program, QString::fromLocal8Bit(err));
        } else {
            // A thread that began within the window counts from its start.
            qint64 switches = 0;
            for (const auto& [tid, n] : after.switches) {
                const auto was = before.switches.find(tid);
                switches += n - (was == before.switches.end() ? 0 : was->second);
            }
            r.wakes = switches / seconds;
            r.cpuMs =
                (after.ticks - before.ticks) * 1000.0 / double(::sysconf(_SC_CLK_TCK)) / seconds;
            r.threads = int(after.switches.size());
        }
    }
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return r;
}

// ---- the setting -------------------------------------------------------------------------

// A home of the program's own: its config, data and runtime places, the login pair and a
// database with a school's week, a card of files and a play list, and the given device.
struct Home
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    explicit Home(int DevicePort)
    {
        const QString run = dir.path() + QStringLiteral("/run");
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        const QList<std::pair<const char*, QString>> places = {
            {"HOME", dir.path()},
            {"XDG_CONFIG_HOME", dir.path() + QStringLiteral("/config")},
            {"XDG_DATA_HOME", dir.path() + QStringLiteral("/data")},
            {"XDG_RUNTIME_DIR", run}};
        for (const auto& [name, value] : places) {
            env.insert(QString::fromLatin1(name), value);
            qputenv(name, value.toLocal8Bit());
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        TSifre login;
        login.UserName = kUser;
        login.Password = kPassword;
        login.Sakla();
        fillDatabase(DevicePort);
    }

    static void fillDatabase(int DevicePort)
    {
        TVeritabani::CreateDatabase(TVeritabani::Data_Konumu());
        TVeritabani db;
        db.Open();
        TList<TDevicesLib::TDeviceInfo> devices;
        if (DevicePort > 0) {
            auto* d = devices.Add();
            d->DB_Id = -1;
            d->Socket.Source = QStringLiteral("127.0.0.1");
            d->Socket.Port.Value = DevicePort;
            d->Socket.Device_Num.Value = 1;
            d->Device_Type = TDevicesLib::dtTunestra100;
            d->Sound_Level = 300;
        }
        db.Save_DevicesList(devices);
        TVeritabani::TFileLists files;
        for (int i = 0; i < 500; ++i) {
            auto* f = files.Add();
            f->DB_Id = -1;
            f->Dosya_Adi = QStringLiteral("zil_%1.mp3").arg(i);
            f->Dosya_Uzunlugu = 1000000 + i;
            f->Sarki_Uzunlugu = kZaman::SecondToTime(120);
            f->SamplesPerSec = 44100;
        }
        db.Save_FileList(files);
        TVeritabani::TTimeLists week;
        for (int i = 0; i < 350; ++i) {
            auto* r = week.Days(i % 7 + 1).Add();
            r->Haftanin_Gunu = i % 7 + 1;
            r->Aciklama = QStringLiteral("Zil %1").arg(i);
            r->Dosya_Adi = QStringLiteral("zil_%1.mp3").arg(i);
            r->Baslama_Saati = kZaman::SecondToTime(8 * 3600 + i * 97 % 36000);
            r->Calma_Suresi = kZaman::SecondToTime(30);
            r->Sarki_Uzunlugu = kZaman::SecondToTime(120);
        }
        db.Save_TimeList(week);
        TVeritabani::TPlayLists list;
        for (int i = 0; i < 50; ++i) {
            auto* p = list.Add();
            p->DB_Id = -1;
            p->Sira_No = i + 1;
            p->Dosya_Adi = QStringLiteral("zil_%1.mp3").arg(i);
            p->Sarki_Uzunlugu = kZaman::SecondToTime(120);
            p->Loop_Count = 1;
        }
        db.Save_PlayList(list);
    }
};

// Moves this process, before it has any other thread, into a network namespace of its own:
// loopback up and a veth pair with both ends inside, the tool's end with an address, so that
// the tool finds an adapter to search on and nothing it sends leaves. Empty when done, else
// why not.
QString ownNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("no network namespace of its own (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    const char* steps[] = {
        "ip link set lo up",
        "ip link add idle0 type veth peer name idle1",
        "ip addr add 10.201.0.1/24 dev idle0",
        "ip link set idle0 up",
        "ip link set idle1 up",
    };
    for (const char* step : steps)
        if (std::system(step) != 0)
            return QStringLiteral("\"%1\" failed").arg(QString::fromLatin1(step));
    return {};
}

QString binDir()
{
    const QString dir = qEnvironmentVariable("TUNESTRA_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : dir;
}

void print(const char* What, const Idle& I)
{
    if (I.failure.isEmpty())
        std::printf("  %-46s %8.1f wake-ups/s %7.2f ms/s  (%d threads)\n", What, I.wakes, I.cpuMs,
                    I.threads);
    else
        std::printf("  %-46s failed: %s\n", What, qPrintable(I.failure));
    std::fflush(stdout);
}

void judge(bench::Goals& Goals, const char* What, const Idle& I, const Idle& Reference)
{
    const QByteArray wakes = QByteArray(What) + " wake-ups";
    const QByteArray cpu = QByteArray(What) + " processor time";
    // A side not measured (its reason printed above) leaves the figure unknown: missed.
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    const bool measured = I.failure.isEmpty() && Reference.failure.isEmpty();
    Goals.atMost(wakes.constData(), measured ? I.wakes : unknown, "/s",
                 Reference.wakes + kWakeAllowance);
    Goals.atMost(cpu.constData(), measured ? I.cpuMs : unknown, "ms/s",
                 Reference.cpuMs * kCpuFactor + kCpuAllowanceMs);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && QByteArray(argv[1]) == "--program")
        return programChild(argc, argv);
    // Before the first thread: a namespace cannot be entered by a process with threads.
    const QString network = ownNetwork();

    TTunestraApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString reference =
        QCoreApplication::applicationDirPath() + QStringLiteral("/idle_reference");
    const QString tool = binDir() + QStringLiteral("/tunestra-network-tool");

    test_device::Device device;
    if (!device.listenTcp()) {
        std::fprintf(stderr, "the test device does not listen\n");
        return 1;
    }
    test_device::CommandDevice card(device);
    Home withDevice(device.tcpPort());
    Home withoutDevice(0);

    std::printf("Left alone %d s after settling %d s, offscreen:\n", kWindowMs / 1000,
                kSettleMs / 1000);
    std::fflush(stdout);
    const Idle ref = measure(reference, {}, withoutDevice.env, "ready\n");
    print("reference (a plain shown window)", ref);
    const Idle programDevice =
        measure(self, {QStringLiteral("--program")}, withDevice.env, "ready\n");
    print("program after login, a test device configured", programDevice);
    const Idle programAlone =
        measure(self, {QStringLiteral("--program")}, withoutDevice.env, "ready\n");
    print("program after login, no device", programAlone);
    Idle toolIdle;
    if (network.isEmpty())
        toolIdle = measure(tool, {}, withoutDevice.env, "ARAMA BITTI");
    else
        toolIdle.failure =
            QStringLiteral("the tool's search must stay private, but there is ") + network;
    print("network tool after its search", toolIdle);

    bench::Goals goals;
    judge(goals, "program with a device", programDevice, ref);
    judge(goals, "program without a device", programAlone, ref);
    judge(goals, "network tool", toolIdle, ref);
    return goals.exitCode();
}
