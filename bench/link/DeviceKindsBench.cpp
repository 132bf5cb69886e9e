// The link against every kind of device: what fails, what is carried out
// twice, what is reported done without being done, and how fast commands go
// where a device makes the link open a connection for each.
#include "DeviceKindsBench.h"

#include "device/DeviceKinds.h"

#include <QElapsedTimer>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

using namespace device_kinds;

constexpr int kCalls = 200;
// The first commands teach the link what the device does; the rate is
// that of the commands after them.
constexpr int kUntimed = 10;
// Commands of one side in each turn when two devices are timed in turns.
constexpr int kTurn = 10;
constexpr unsigned kGapSeed = 29;
// A device that closes 500 ms after its one request must not make the
// commands after the first ten slower than half the rate against the same
// device closing at 0.2 ms.
constexpr double kSlowCloseRatioGoal = 0.5;
constexpr const char* kSlowClose = "OneRequestClosing500ms";
constexpr const char* kQuickClose = "OneRequestClosing0_2ms";
constexpr double kAbsentGoalSeconds = 1.5;
// No query against a one-request device that closes long after its reply
// may take longer than this (s); a presence check's deletion must return
// within the other.
constexpr double kSlowCloseQueryGoalSeconds = 1.0;
constexpr double kSilentCheckGoalSeconds = 7.0;
// A call to a device that is not there is stopped after this long, so that
// a slow one shows without the benchmark waiting out its whole time-out.
constexpr int kAbsentGuardMs = 8000;

struct Run
{
    Figures mixed;
    Figures upload;
    Upload u;
    int connections = 0;
    double extraPerConnection = 0;
    // Commands after the first ten, and the time they took.
    int timedCalls = 0;
    qint64 timedNsecs = 0;

    double rate() const { return timedNsecs > 0 ? timedCalls * 1e9 / double(timedNsecs) : 0; }
};

// One kind's device and command library, for a run of mixed commands that
// may go in turns with another kind's.
struct Side
{
    explicit Side(const Kind& kind) : device(deviceOptions(kind, kCalls)) {}
    EndingDevice device;
    TMDeviceLib lib;
    Run run;
    int next = 0;

    void calls(int count, const std::function<int(int)>& gap = {})
    {
        run.mixed.add(runMixed(lib, device, next, count, gap));
        next += count;
    }
    void timedCalls(int count)
    {
        QElapsedTimer t;
        t.start();
        calls(count);
        run.timedNsecs += t.nsecsElapsed();
        run.timedCalls += count;
    }
    void finish(const UploadFile& file)
    {
        run.u = upload(lib, device, file, run.upload);
        device.finish();
        run.connections = device.connectionsAccepted();
        Figures all = run.mixed;
        all.add(run.upload);
        run.extraPerConnection = extraFramesPerConnection(device, all);
    }
};

// Back to back against the kinds given, which take turns of ten commands
// after each has had its first ten, the one going first changing every
// turn, so that a change in the machine's load falls on all alike.
std::vector<Run> backToBack(const std::vector<const Kind*>& kinds, const UploadFile& file)
{
    std::vector<std::unique_ptr<Side>> sides;
    for (const Kind* k : kinds)
        sides.push_back(std::make_unique<Side>(*k));
    for (auto& s : sides)
        s->calls(kUntimed);
    for (int turn = 0; turn * kTurn < kCalls - kUntimed; ++turn) {
        const int count = std::min(kTurn, kCalls - kUntimed - turn * kTurn);
        for (size_t i = 0; i < sides.size(); ++i) {
            const size_t at = turn % 2 == 0 ? i : sides.size() - 1 - i;
            sides[at]->timedCalls(count);
        }
    }
    std::vector<Run> runs;
    for (auto& s : sides) {
        s->finish(file);
        runs.push_back(s->run);
    }
    return runs;
}

// With gaps of 0 to 300 ms: idle most of the time, so every kind runs at
// once, each on a thread of its own with its own device and library.
std::vector<Run> withGaps(const UploadFile& file)
{
    std::vector<Run> runs(all().size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < all().size(); ++i) {
        threads.emplace_back(QThread::create([&, i] {
            Side side(all()[i]);
            RandomGaps gaps(kGapSeed + unsigned(i));
            side.calls(kCalls, std::ref(gaps));
            // The time the calls took, without the gaps between them.
            side.run.timedCalls = kCalls - kUntimed;
            side.run.timedNsecs = qint64(secondsFrom(side.run.mixed, kUntimed) * 1e9);
            idleFor(gaps(0));
            side.finish(file);
            runs[i] = side.run;
        }));
        threads.back()->start();
    }
    for (auto& t : threads)
        t->wait();
    return runs;
}

double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0;
}

// The failed calls, each kind of failure once with its count.
std::string failureSummary(const Figures& f)
{
    QMap<QString, int> counts;
    for (const QString& failure : f.failures)
        ++counts[failure];
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts.append(QStringLiteral("%1 x%2").arg(it.key()).arg(it.value()));
    return parts.join(QStringLiteral(", ")).toStdString();
}

struct AbsentFigures
{
    int wrong = 0; // calls not false with code 5
    double longest = 0;
};

AbsentFigures absentDevice(const UploadFile& file)
{
    AbsentFigures a;
    AbsentDevice absent;
    TMDeviceLib lib;
    std::printf("absent device (a bound port nobody listens on), each call stopped after %d s\n",
                kAbsentGuardMs / 1000);
    for (const AbsentCall& c : absentCalls()) {
        bool ok = true;
        QElapsedTimer t;
        t.start();
        const bool stopped = stoppedByGuard(lib, kAbsentGuardMs,
                                            [&] { ok = c.call(lib, absent.port(), file.path()); });
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        const int code = lib.ResponseCmd();
        a.wrong += ok || code != 5;
        a.longest = std::max(a.longest, seconds);
        std::printf("  %-40s %-5s code %3d  %6.3f s%s\n", c.what, ok ? "true" : "false", code,
                    seconds, stopped ? "  (stopped)" : "");
    }
    return a;
}

// What a lost connection teaches: a device that restarts once, devices with
// a keep-alive limit, one-request devices that close long after a reply may
// take, and deletions whose presence check goes unanswered.
void lessons(Goals& goals, const UploadFile& file)
{
    std::printf("restart once: the calls that met the close, then an upload and 30 steps\n");
    for (const char* name : {"RestartingOnceWithAReset", "RestartingOnceWithAClose"}) {
        const RestartRun r = restartOnce(*named(name), file);
        std::printf("  %-26s met: %d false; after: %d false, upload %s, %d connections, "
                    "%d frames for %d calls, %.3f s\n",
                    name, r.met.falses, r.after.falses,
                    r.u.ok && r.u.equal ? "true and equal" : "FAILED", r.phase.connections,
                    r.phase.frames, kUploadChunks + 2 + 30, secondsFrom(r.after, 0));
        const std::string n = name;
        goals.atMost((n + ", after the close, calls false").c_str(), double(r.after.falses), "", 0);
        goals.atMost((n + ", after the close, upload false or unequal").c_str(),
                     double(!(r.u.ok && r.u.equal)), "", 0);
        goals.atMost((n + ", after the close, connections").c_str(), double(r.phase.connections),
                     "", 2);
        goals.atMost((n + ", carried out twice or true without acting").c_str(),
                     double(r.met.twice + r.after.twice + r.met.trueWithoutActing +
                            r.after.trueWithoutActing),
                     "", 0);
    }
    std::printf("keep-alive limits: a query, 40 steps, two 1 MB uploads, 40 steps\n");
    for (const int n : {2, 3, 10, 100}) {
        const std::string name = "KeepAliveLimit" + std::to_string(n);
        const KeepAliveRun r = keepAliveLimit(*named(name.c_str()), file);
        const int steps = KeepAliveRun::kLastSteps;
        std::printf("  %-26s %d false%s%s, second upload %s, last steps: %d connections, "
                    "%.2f extra frames a connection\n",
                    name.c_str(), r.f.falses, r.f.failures.isEmpty() ? "" : ": ",
                    failureSummary(r.f).c_str(),
                    r.second.ok && r.second.equal ? "true and equal" : "FAILED", r.last.connections,
                    r.last.connections > 0 ? double(r.last.frames - steps) / r.last.connections
                                           : 0.0);
        goals.atMost((name + ", calls false").c_str(), double(r.f.falses), "", 1);
        goals.atMost((name + ", second upload false or unequal").c_str(),
                     double(!(r.second.ok && r.second.equal)), "", 0);
        goals.atMost((name + ", carried out twice or true without acting").c_str(),
                     double(r.f.twice + r.f.trueWithoutActing), "", 0);
        goals.atMost((name + ", last steps, extra frames per connection").c_str(),
                     r.last.connections > 0 ? double(r.last.frames - steps) / r.last.connections
                                            : 0.0,
                     "", 1);
        goals.atMost((name + ", last steps, connections").c_str(), double(r.last.connections), "",
                     double((steps + n - 1) / n + 1));
    }
    std::printf("one request a connection, closing long after it: %d queries 700 ms apart, "
                "then 4 steps (both at once)\n",
                kSlowCloseQueries);
    const std::vector<Figures> slowRuns = oneRequestSlowClose();
    for (size_t i = 0; i < slowRuns.size(); ++i) {
        const Figures& f = slowRuns[i];
        Figures queries;
        queries.nsecs = f.nsecs.mid(0, kSlowCloseQueries);
        const std::string name = "OneRequestClosing" + std::to_string(slowCloses()[i]) + "ms";
        std::printf("  %-26s %d of %d false%s%s, longest query %.3f s\n", name.c_str(), f.falses,
                    f.calls, f.failures.isEmpty() ? "" : ": ", failureSummary(f).c_str(),
                    longestSeconds(queries));
        goals.atMost((name + ", calls false").c_str(), double(f.falses), "", 0);
        goals.atMost((name + ", longest query").c_str(), longestSeconds(queries), "s",
                     kSlowCloseQueryGoalSeconds);
    }
    std::printf("a deletion second on a connection where no presence check is answered\n");
    for (const SilentCheckCase& c : silentChecks()) {
        EndingDevice device(c.options);
        TMDeviceLib lib;
        quint32 level = 0;
        const bool first = lib.GetSound(host(), device.port(), 1, level);
        QElapsedTimer t;
        t.start();
        const bool ok = deleteOld(lib, device);
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        device.finish();
        std::printf("  %-42s %s, %.3f s\n", c.what, first && ok ? "true" : "FALSE", seconds);
        goals.atMost((std::string("deletion after an unanswered check, ") + c.what).c_str(),
                     seconds, "s", kSilentCheckGoalSeconds);
        goals.atMost((std::string("deletion after an unanswered check false, ") + c.what).c_str(),
                     double(!(first && ok)), "", 0);
    }
}

} // namespace

void deviceKinds(Goals& goals)
{
    const UploadFile file;
    if (!file.ok()) {
        std::printf("device kinds: the file to upload could not be written\n");
        goals.atMost("device kinds, file to upload written", 1, "", 0);
        return;
    }
    const std::vector<Run> gapRuns = withGaps(file);
    std::vector<Run> backRuns(all().size());
    size_t slow = 0, quick = 0;
    for (size_t i = 0; i < all().size(); ++i) {
        if (std::string(all()[i].name) == kSlowClose)
            slow = i;
        if (std::string(all()[i].name) == kQuickClose)
            quick = i;
    }
    for (size_t i = 0; i < all().size(); ++i) {
        if (i == slow)
            continue;
        if (i == quick) {
            const std::vector<Run> pair = backToBack({&all()[quick], &all()[slow]}, file);
            backRuns[quick] = pair[0];
            backRuns[slow] = pair[1];
            continue;
        }
        backRuns[i] = backToBack({&all()[i]}, file)[0];
    }
    const AbsentFigures absent = absentDevice(file);

    std::printf("device kinds: %d mixed commands back to back, and %d with gaps of 0-300 ms "
                "(all kinds at once), each run followed by a 1 MB upload; rates after the first "
                "%d commands (%s and %s in turns of %d)\n",
                kCalls, kCalls, kUntimed, kQuickClose, kSlowClose, kTurn);
    std::printf("  %-26s %11s %5s %9s %8s %11s %13s %9s %9s\n", "", "false b2b/gaps", "twice",
                "untrue ok", "uploads", "connections", "extra fr/conn", "cmds/s", "gaps c/s");
    for (size_t i = 0; i < all().size(); ++i) {
        const Run& b = backRuns[i];
        const Run& g = gapRuns[i];
        const int twice = b.mixed.twice + b.upload.twice + g.mixed.twice + g.upload.twice;
        const int untrue = b.mixed.trueWithoutActing + b.upload.trueWithoutActing +
                           g.mixed.trueWithoutActing + g.upload.trueWithoutActing;
        const int uploads = (b.u.ok && b.u.equal) + (g.u.ok && g.u.equal);
        std::printf("  %-26s %6d/%-7d %5d %9d %6d/2 %5d/%-5d %6.2f/%-6.2f %9.0f %9.0f\n",
                    all()[i].name, b.mixed.falses + b.upload.falses,
                    g.mixed.falses + g.upload.falses, twice, untrue, uploads, b.connections,
                    g.connections, b.extraPerConnection, g.extraPerConnection, b.rate(), g.rate());
    }
    for (size_t i = 0; i < all().size(); ++i) {
        for (const auto& [what, run] :
             {std::pair<const char*, const Run*>{"back to back", &backRuns[i]},
              std::pair<const char*, const Run*>{"with gaps", &gapRuns[i]}}) {
            Figures f = run->mixed;
            f.add(run->upload);
            if (!f.failures.isEmpty())
                std::printf("  %s, %s, false: %s\n", all()[i].name, what,
                            failureSummary(f).c_str());
            if (run->u.ok && !run->u.equal)
                std::printf("  %s, %s: the upload was true, the card's file differs\n",
                            all()[i].name, what);
        }
    }

    for (size_t i = 0; i < all().size(); ++i) {
        const Kind& k = all()[i];
        const Run& b = backRuns[i];
        const Run& g = gapRuns[i];
        const std::string name = k.name;
        if (k.closesUnforetold) {
            // The one call that meets the close, upload included.
            goals.atMost((name + ", calls false back to back").c_str(),
                         double(b.mixed.falses + b.upload.falses), "", 1);
            goals.atMost((name + ", calls false with gaps").c_str(),
                         double(g.mixed.falses + g.upload.falses), "", 1);
        } else {
            const double allowed = k.closesWhenIdle ? 1.0 : 0.0;
            goals.atMost((name + ", false back to back").c_str(),
                         percent(b.mixed.falses, b.mixed.calls), "%", allowed);
            goals.atMost((name + ", false with gaps").c_str(),
                         percent(g.mixed.falses, g.mixed.calls), "%", allowed);
        }
        goals.atMost((name + ", carried out twice").c_str(),
                     double(b.mixed.twice + b.upload.twice + g.mixed.twice + g.upload.twice), "",
                     0);
        goals.atMost((name + ", true without the device acting").c_str(),
                     double(b.mixed.trueWithoutActing + b.upload.trueWithoutActing +
                            g.mixed.trueWithoutActing + g.upload.trueWithoutActing),
                     "", 0);
        // Against a close nothing foretold the upload may be the one call
        // that meets it, but is never true and unequal.
        goals.atMost((name + ", uploads false or unequal").c_str(),
                     k.closesUnforetold ? double((b.u.ok && !b.u.equal) + (g.u.ok && !g.u.equal))
                                        : double(!(b.u.ok && b.u.equal) + !(g.u.ok && g.u.equal)),
                     "", 0);
        if (k.keeps)
            goals.atMost((name + ", extra frames per connection").c_str(),
                         std::max(b.extraPerConnection, g.extraPerConnection), "", 1);
    }
    const double quickRate = backRuns[quick].rate();
    goals.atLeast((std::string(kSlowClose) + ", rate / rate at 0.2 ms").c_str(),
                  quickRate > 0 ? backRuns[slow].rate() / quickRate : 0, "x", kSlowCloseRatioGoal);
    const double quickGapRate = gapRuns[quick].rate();
    goals.atLeast((std::string(kSlowClose) + ", with gaps, rate / rate at 0.2 ms").c_str(),
                  quickGapRate > 0 ? gapRuns[slow].rate() / quickGapRate : 0, "x",
                  kSlowCloseRatioGoal);
    lessons(goals, file);
    goals.atMost("absent device, calls not false with code 5", double(absent.wrong), "", 0);
    goals.atMost("absent device, longest call", absent.longest, "s", kAbsentGoalSeconds);
}

} // namespace bench
