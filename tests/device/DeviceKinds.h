#pragma once

// The kinds of device a link meets in schools, each played by the raw-socket
// test device, and a run of mixed commands against one of them that counts
// what went wrong: calls that failed, commands the device carried out twice,
// calls that were true without the device carrying them out. Shared by the
// device tests and the link benchmark, so that both judge the same runs.
#include "SoundFixtures.h"
#include "device/MDevice_Lib.h"
#include "device_sim/EndingDevice.h"
#include "support/Loopback.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace device_kinds {

using test_device::EndingDevice;
using Ending = EndingDevice::Ending;

inline const QString& host()
{
    static const QString h = QStringLiteral("127.0.0.1");
    return h;
}

struct Kind
{
    // Letters, digits and underscores only: it names a test.
    const char* name;
    EndingDevice::Options options;
    // Closes a connection that stayed idle: a close may cross a frame in
    // flight, and up to 1 % of the calls may fail for it.
    bool closesWhenIdle = false;
    // Keeps its connections: the link may send at most one frame a
    // connection more than the calls need.
    bool keeps = false;
    // Closes long after a reply, so that the time between commands decides
    // whether a frame meets the close.
    bool gapsMatter = false;
    // Ends a connection right after a reply where nothing the link has seen
    // foretold it (a restart, a keep-alive limit not yet learnt): the one
    // call whose frame meets that close may fail.
    bool closesUnforetold = false;
};

inline EndingDevice::Options options(Ending ending, int delayUs = 0)
{
    EndingDevice::Options o;
    o.ending = ending;
    o.delayUs = delayUs;
    return o;
}

inline EndingDevice::Options withReset(EndingDevice::Options o)
{
    o.closeWithReset = true;
    return o;
}

inline EndingDevice::Options oneAtATime(EndingDevice::Options o)
{
    o.refuseWhileServing = true;
    return o;
}

inline EndingDevice::Options seeded(EndingDevice::Options o, unsigned seed)
{
    o.seed = seed;
    return o;
}

inline EndingDevice::Options endingAt(EndingDevice::Options o, int endAt)
{
    o.endAt = endAt;
    return o;
}

// Every kind: one that keeps its connections; one that closes right after
// every reply, with a close or with a reset; one that also takes one
// connection at a time and listens again 1 to 5 ms after each close; one
// that takes a single request a connection and closes D ms after its reply;
// one that closes a connection idle for 100 ms; one that closes at random
// 0 to 300 ms after each reply; one that keeps its connections but ends one
// once, as when it restarts (a reset right after the 20th reply, or a close
// right after the 3rd); one that closes a connection right after its N-th
// reply (a keep-alive limit).
inline const std::vector<Kind>& all()
{
    static const std::vector<Kind> kinds = {
        {"Keeping", options(Ending::None), false, true, false},
        {"ClosingAfterEveryReply", options(Ending::CloseAfterEveryReply)},
        {"ResettingAfterEveryReply", withReset(options(Ending::CloseAfterEveryReply))},
        {"OneConnectionAtATime", oneAtATime(options(Ending::CloseAfterEveryReply))},
        {"OneRequestClosing0_2ms", options(Ending::OneRequestPerConnection, 200)},
        {"OneRequestClosing5ms", options(Ending::OneRequestPerConnection, 5000)},
        {"OneRequestClosing50ms", options(Ending::OneRequestPerConnection, 50000)},
        {"OneRequestClosing90ms", options(Ending::OneRequestPerConnection, 90000)},
        {"OneRequestClosing110ms", options(Ending::OneRequestPerConnection, 110000), false, false,
         true},
        {"OneRequestClosing150ms", options(Ending::OneRequestPerConnection, 150000), false, false,
         true},
        {"OneRequestClosing500ms", options(Ending::OneRequestPerConnection, 500000)},
        {"ClosingWhenIdle100ms", options(Ending::CloseWhenIdle, 100000), true, false, true},
        {"ClosingAtRandom", seeded(options(Ending::CloseAtRandom, 300000), 11), false, false, true},
        {"RestartingOnceWithAReset", withReset(endingAt(options(Ending::CloseAfterOneReply), 20)),
         false, true, false, true},
        {"RestartingOnceWithAClose", endingAt(options(Ending::CloseAfterOneReply), 3), false, true,
         false, true},
        {"KeepAliveLimit2", endingAt(options(Ending::CloseAfterNthReplyOfConnection), 2), false,
         true, false, true},
        {"KeepAliveLimit3", endingAt(options(Ending::CloseAfterNthReplyOfConnection), 3), false,
         true, false, true},
        {"KeepAliveLimit10", endingAt(options(Ending::CloseAfterNthReplyOfConnection), 10), false,
         true, false, true},
        {"KeepAliveLimit100", endingAt(options(Ending::CloseAfterNthReplyOfConnection), 100), false,
         true, false, true},
    };
    return kinds;
}

inline std::vector<Kind> whereGapsMatter()
{
    std::vector<Kind> out;
    for (const Kind& k : all())
        if (k.gapsMatter)
            out.push_back(k);
    return out;
}

inline const Kind* named(const char* name)
{
    for (const Kind& k : all())
        if (std::string(k.name) == name)
            return &k;
    return nullptr;
}

// Calls allowed to fail in a run of `calls`: 1 % against a device that
// closes idle connections (rounded up, as one crossing is one call), the
// first to meet a close nothing foretold, none against any other.
inline int falseAllowed(const Kind& kind, int calls)
{
    return kind.closesWhenIdle ? (calls + 99) / 100 : kind.closesUnforetold ? 1 : 0;
}

// One call of the command library and the commands it has the device carry
// out when all goes well, in order.
struct Call
{
    const char* what;
    QList<quint8> acts;
    std::function<bool(TMDeviceLib&, quint16 port, int index)> call;
};

// The name of a file the card holds before the run, deleted by call `index`.
inline QByteArray keptFile(int index)
{
    return QByteArray("old") + QByteArray::number(index) + ".snd";
}

// Queries, sound-level writes, playback steps, songs, deletions of a file the
// card holds and of one it does not, and clock settings, in a fixed turn.
inline const std::vector<Call>& mixedCalls()
{
    static const TDateTime moment = TDateTime::encode(2031, 6, 15, 12, 0, 0);
    static const Call getSound{"GetSound", {107}, [](TMDeviceLib& lib, quint16 port, int) {
                                   quint32 level = 0;
                                   return lib.GetSound(host(), port, 1, level) && level == 42;
                               }};
    static const Call nextPlay{"NextPlay", {161}, [](TMDeviceLib& lib, quint16 port, int) {
                                   return lib.NextPlay(host(), port, 1);
                               }};
    static const Call setSound{"SetSound", {106}, [](TMDeviceLib& lib, quint16 port, int i) {
                                   return lib.SetSound(host(), port, 1, quint32(i % 100));
                               }};
    static const Call playSound{"PlaySound", {101}, [](TMDeviceLib& lib, quint16 port, int) {
                                    return lib.PlaySound(host(), port, 1,
                                                         QStringLiteral("bell.snd"));
                                }};
    static const Call version{"Read_Device_Version", {60}, [](TMDeviceLib& lib, quint16 port, int) {
                                  QString text;
                                  return lib.Read_Device_Version(host(), port, 1, text) &&
                                         text == QStringLiteral("V3.7.0");
                              }};
    static const Call deleteKept{
        "DeleteFiles (a file on the card)", {111}, [](TMDeviceLib& lib, quint16 port, int i) {
            TMDeviceLib::TFileList files;
            files.Add()->FileName = QString::fromLatin1(keptFile(i));
            return lib.DeleteFiles(host(), port, 1, files, {});
        }};
    static const Call deleteMissing{
        "DeleteFiles (a file not on the card)", {111}, [](TMDeviceLib& lib, quint16 port, int i) {
            TMDeviceLib::TFileList files;
            files.Add()->FileName = QStringLiteral("none%1.snd").arg(i);
            return lib.DeleteFiles(host(), port, 1, files, {});
        }};
    static const Call dateTime{"Write_DateTime", {60, 68}, [](TMDeviceLib& lib, quint16 port, int) {
                                   return lib.Write_DateTime(host(), port, 1, moment);
                               }};
    static const Call time{"Write_Time", {54}, [](TMDeviceLib& lib, quint16 port, int) {
                               return lib.Write_Time(host(), port, 1, moment);
                           }};
    static const std::vector<Call> calls = {getSound,      nextPlay,   setSound, playSound,
                                            version,       deleteKept, dateTime, nextPlay,
                                            deleteMissing, setSound,   time,     playSound};
    return calls;
}

// The device of a kind, its card holding the files the first `calls` calls
// of a mixed run may delete.
inline EndingDevice::Options deviceOptions(const Kind& kind, int calls)
{
    EndingDevice::Options o = kind.options;
    for (int i = 0; i < calls; ++i)
        o.cardFiles.append(keptFile(i));
    return o;
}

struct Figures
{
    int calls = 0;
    int falses = 0;
    // The first call that was false (counted from 0), -1 while none was,
    // and the last.
    int firstFalse = -1;
    int lastFalse = -1;
    // How long each call took, in order.
    QList<qint64> nsecs;
    // Calls of which the device carried out a command more often than the
    // call has it carried out when all goes well.
    int twice = 0;
    // Calls that were true without the device carrying out all they ask.
    int trueWithoutActing = 0;
    // Commands the calls asked for that the device carried out, each once
    // at most: the frames the calls needed that reached it.
    int framesAnswered = 0;
    // The failed calls: "what (code N)", in order.
    QStringList failures;

    void add(const Figures& o)
    {
        if (o.firstFalse >= 0) {
            if (firstFalse < 0)
                firstFalse = calls + o.firstFalse;
            lastFalse = calls + o.lastFalse;
        }
        nsecs += o.nsecs;
        calls += o.calls;
        falses += o.falses;
        twice += o.twice;
        trueWithoutActing += o.trueWithoutActing;
        framesAnswered += o.framesAnswered;
        failures += o.failures;
    }
};

// One call against the device, judged by what the device carried out while
// it ran.
inline void judge(Figures& f, const EndingDevice& device, const char* what,
                  const QList<quint8>& acts, const std::function<bool()>& call, TMDeviceLib& lib)
{
    const qsizetype before = device.actedCommands().size();
    QElapsedTimer took;
    took.start();
    const bool ok = call();
    f.nsecs.append(took.nsecsElapsed());
    const QList<quint8> acted = device.actedCommands().mid(before);
    if (!ok) {
        if (f.firstFalse < 0)
            f.firstFalse = f.calls;
        f.lastFalse = f.calls;
    }
    ++f.calls;
    bool twice = false;
    bool missing = false;
    qsizetype asked = 0;
    QList<quint8> seen;
    for (const quint8 command : acts) {
        if (seen.contains(command))
            continue;
        seen.append(command);
        const qsizetype expected = acts.count(command);
        const qsizetype got = acted.count(command);
        twice |= got > expected;
        missing |= got < expected;
        asked += qMin(got, expected);
    }
    f.framesAnswered += int(asked);
    f.twice += twice;
    f.trueWithoutActing += ok && missing;
    if (!ok) {
        ++f.falses;
        f.failures.append(QStringLiteral("%1 (code %2)")
                              .arg(QString::fromLatin1(what))
                              .arg(int(lib.ResponseCmd())));
    }
}

// Runs the event loop for `msec`, as the program does between an operator's
// commands.
inline void idleFor(int msec)
{
    if (msec <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(msec, &loop, &QEventLoop::quit);
    loop.exec();
}

// Calls `first` to `first + count - 1` of the mixed turn, one after the
// other; `gap(i)` ms of an idle event loop before call i (none by default).
inline Figures runMixed(TMDeviceLib& lib, const EndingDevice& device, int first, int count,
                        const std::function<int(int)>& gap = {})
{
    Figures f;
    const std::vector<Call>& calls = mixedCalls();
    for (int i = first; i < first + count; ++i) {
        if (gap)
            idleFor(gap(i));
        const Call& c = calls[size_t(i) % calls.size()];
        judge(
            f, device, c.what, c.acts, [&] { return c.call(lib, device.port(), i); }, lib);
    }
    return f;
}

// Gaps of 0 to 300 ms, the same in every run of a seed.
class RandomGaps
{
public:
    explicit RandomGaps(unsigned seed) : FRandom(seed) {}
    int operator()(int) { return FGap(FRandom); }

private:
    std::mt19937 FRandom;
    std::uniform_int_distribution<int> FGap{0, 300};
};

constexpr int kUploadBytes = 1024 * 1024;
constexpr int kUploadChunks =
    (kUploadBytes + TMDeviceLib::Dosya_Parcasi - 1) / TMDeviceLib::Dosya_Parcasi;

// A 1 MB sound file to upload, in a folder of its own.
class UploadFile
{
public:
    UploadFile()
        : FContent(sound_fixtures::pattern(kUploadBytes)),
          FPath(FDir.isValid() ? sound_fixtures::writeSound(FDir, FContent) : QString())
    {}
    bool ok() const { return !FPath.isEmpty(); }
    const QString& path() const { return FPath; }
    const QByteArray& content() const { return FContent; }

private:
    QTemporaryDir FDir;
    QByteArray FContent;
    QString FPath;
};

struct Upload
{
    bool ok = false;
    // The card's file is the uploaded one, byte for byte.
    bool equal = false;
};

// Uploads the file and judges it as one call: the begin, every chunk once
// and the end.
inline Upload upload(TMDeviceLib& lib, const EndingDevice& device, const UploadFile& file,
                     Figures& f)
{
    QList<quint8> acts{155};
    for (int i = 0; i < kUploadChunks; ++i)
        acts.append(156);
    acts.append(157);
    Upload u;
    judge(
        f, device, "SendFiles", acts,
        [&] {
            TMDeviceLib::TFileList files;
            files.Add()->FileName = file.path();
            u.ok = lib.SendFiles(host(), device.port(), 1, files, {});
            return u.ok;
        },
        lib);
    u.equal = device.cardFile("bell.snd") == file.content();
    return u;
}

// Frames the device read beyond those the calls needed (copies sent again,
// presence checks), for each connection it took.
inline int extraFrames(const EndingDevice& device, const Figures& f)
{
    return device.framesReceived() - f.framesAnswered;
}

inline double extraFramesPerConnection(const EndingDevice& device, const Figures& f)
{
    const int connections = device.connectionsAccepted();
    return connections > 0 ? double(extraFrames(device, f)) / connections : 0;
}

// The seconds the calls from `first` on took, summed: the time the operator
// waited for them, without the gaps between them.
inline double secondsFrom(const Figures& f, int first)
{
    qint64 total = 0;
    for (qsizetype i = first; i < f.nsecs.size(); ++i)
        total += f.nsecs[i];
    return double(total) / 1e9;
}

inline double longestSeconds(const Figures& f)
{
    qint64 longest = 0;
    for (const qint64 n : f.nsecs)
        longest = qMax(longest, n);
    return double(longest) / 1e9;
}

// What a phase of calls cost the device, from its frames per connection
// before and after it: the connections that carried a frame of the phase,
// and the frames it read on them.
struct Phase
{
    int connections = 0;
    int frames = 0;
};

inline Phase phaseBetween(const QList<int>& before, const QList<int>& after)
{
    Phase p;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const int read = after[i] - before.value(i, 0);
        if (read > 0) {
            ++p.connections;
            p.frames += read;
        }
    }
    return p;
}

// One call of a kind the scenarios below repeat, judged as the mixed ones are.
inline void nextPlay(Figures& f, TMDeviceLib& lib, const EndingDevice& device)
{
    judge(
        f, device, "NextPlay", {161}, [&] { return lib.NextPlay(host(), device.port(), 1); }, lib);
}

inline void getSound(Figures& f, TMDeviceLib& lib, const EndingDevice& device)
{
    judge(
        f, device, "GetSound", {107},
        [&] {
            quint32 level = 0;
            return lib.GetSound(host(), device.port(), 1, level) && level == 42;
        },
        lib);
}

// Runs `body(run, lib, device)` against a device of the kind and a fresh
// command library; the run stays unstarted when the device could not
// listen.
template <typename Run, typename Body> Run onFreshDevice(const Kind& kind, const Body& body)
{
    Run r;
    EndingDevice device(kind.options);
    if (device.port() == 0)
        return r;
    r.started = true;
    TMDeviceLib lib;
    body(r, lib, device);
    return r;
}

// A device that restarts once, from a fresh library with nothing waited
// for: the calls that meet its close, then an upload and 30 playback steps.
struct RestartRun
{
    bool started = false;
    Figures met;
    Figures after;
    Upload u;
    // What the upload and the steps after the close cost.
    Phase phase;
};

// The calls that meet the close: a query and an upload that meets a reset
// after the 20th reply; three queries and a fourth right after the close
// that follows the 3rd reply.
inline RestartRun restartOnce(const Kind& kind, const UploadFile& file)
{
    return onFreshDevice<RestartRun>(
        kind, [&](RestartRun& r, TMDeviceLib& lib, EndingDevice& device) {
            if (kind.options.closeWithReset) {
                getSound(r.met, lib, device);
                upload(lib, device, file, r.met);
            } else {
                for (int i = 0; i < 4; ++i)
                    getSound(r.met, lib, device);
            }
            const QList<int> before = device.framesPerConnection();
            r.u = upload(lib, device, file, r.after);
            for (int i = 0; i < 30; ++i)
                nextPlay(r.after, lib, device);
            device.finish();
            r.phase = phaseBetween(before, device.framesPerConnection());
        });
}

// A device with a keep-alive limit, from a fresh library: a query, 40
// playback steps, two 1 MB uploads and 40 steps more.
struct KeepAliveRun
{
    bool started = false;
    Figures f;
    Upload second;
    // What the last steps cost, and how many they were.
    Phase last;
    static constexpr int kLastSteps = 40;
};

inline KeepAliveRun keepAliveLimit(const Kind& kind, const UploadFile& file)
{
    return onFreshDevice<KeepAliveRun>(
        kind, [&](KeepAliveRun& r, TMDeviceLib& lib, EndingDevice& device) {
            getSound(r.f, lib, device);
            for (int i = 0; i < 40; ++i)
                nextPlay(r.f, lib, device);
            upload(lib, device, file, r.f);
            r.second = upload(lib, device, file, r.f);
            const QList<int> before = device.framesPerConnection();
            for (int i = 0; i < KeepAliveRun::kLastSteps; ++i)
                nextPlay(r.f, lib, device);
            device.finish();
            r.last = phaseBetween(before, device.framesPerConnection());
        });
}

// The closing times (ms) of the one-request devices that close after a
// reply may take, and their runs: 16 queries 700 ms apart, then 4 playback
// steps; both devices at once, each on a thread of its own, as the runs are
// idle most of the time.
inline const std::vector<int>& slowCloses()
{
    static const std::vector<int> closes = {3000, 6000};
    return closes;
}

constexpr int kSlowCloseQueries = 16;

inline std::vector<Figures> oneRequestSlowClose()
{
    std::vector<Figures> figures(slowCloses().size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < slowCloses().size(); ++i) {
        threads.emplace_back(QThread::create([&figures, i] {
            EndingDevice device(options(Ending::OneRequestPerConnection, slowCloses()[i] * 1000));
            if (device.port() == 0)
                return;
            TMDeviceLib lib;
            for (int q = 0; q < kSlowCloseQueries; ++q) {
                if (q > 0)
                    idleFor(700);
                getSound(figures[i], lib, device);
            }
            for (int s = 0; s < 4; ++s)
                nextPlay(figures[i], lib, device);
            device.finish();
        }));
        threads.back()->start();
    }
    for (auto& t : threads)
        t->wait();
    return figures;
}

// Devices that answer no presence check on a connection that has answered
// a query: one never answers a check, one ignores every frame after a
// connection's first. Each card holds "old.snd".
struct SilentCheckCase
{
    const char* what;
    EndingDevice::Options options;
};

inline std::vector<SilentCheckCase> silentChecks()
{
    EndingDevice::Options silent;
    silent.silentCommand = 51;
    silent.cardFiles = {"old.snd"};
    EndingDevice::Options oneRequest = options(Ending::OneRequestPerConnection, 60'000'000);
    oneRequest.cardFiles = {"old.snd"};
    return {{"no check answered", silent},
            {"nothing after a connection's first frame", oneRequest}};
}

// The deletion of "old.snd" that goes second on a connection, after a query.
inline bool deleteOld(TMDeviceLib& lib, const EndingDevice& device)
{
    TMDeviceLib::TFileList files;
    files.Add()->FileName = QStringLiteral("old.snd");
    return lib.DeleteFiles(host(), device.port(), 1, files, {});
}

// A port on loopback that nobody listens on and nobody else can take while
// it lives: bound, never listening, so every connect to it is refused.
class AbsentDevice
{
public:
    AbsentDevice()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        FPort = test_support::bindLoopback(FSocket);
    }
    ~AbsentDevice()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    AbsentDevice(const AbsentDevice&) = delete;
    AbsentDevice& operator=(const AbsentDevice&) = delete;
    quint16 port() const { return FPort; }

private:
    int FSocket = -1;
    quint16 FPort = 0;
};

struct AbsentCall
{
    const char* what;
    std::function<bool(TMDeviceLib&, quint16 port, const QString& soundFile)> call;
};

// Every kind of call: a query, a command of the other kind, an upload, a
// deletion and the card's listing.
inline const std::vector<AbsentCall>& absentCalls()
{
    static const std::vector<AbsentCall> calls = {
        {"a query",
         [](TMDeviceLib& lib, quint16 port, const QString&) {
             quint32 level = 0;
             return lib.GetSound(host(), port, 1, level);
         }},
        {"a playback step", [](TMDeviceLib& lib, quint16 port,
                               const QString&) { return lib.NextPlay(host(), port, 1); }},
        {"an upload",
         [](TMDeviceLib& lib, quint16 port, const QString& soundFile) {
             TMDeviceLib::TFileList files;
             files.Add()->FileName = soundFile;
             return lib.SendFiles(host(), port, 1, files, {});
         }},
        {"a deletion",
         [](TMDeviceLib& lib, quint16 port, const QString&) {
             TMDeviceLib::TFileList files;
             files.Add()->FileName = QStringLiteral("old.snd");
             return lib.DeleteFiles(host(), port, 1, files, {});
         }},
        {"the card's listing",
         [](TMDeviceLib& lib, quint16 port, const QString&) {
             TMDeviceLib::TFileList files;
             return lib.LoadFiles(host(), port, 1, files);
         }},
    };
    return calls;
}

// Runs `call` with a guard that stops it once `guardMs` have passed;
// whether the guard had to.
inline bool stoppedByGuard(TMDeviceLib& lib, int guardMs, const std::function<void()>& call)
{
    bool fired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        fired = true;
        lib.StopProcess();
    });
    guard.start(guardMs);
    call();
    guard.stop();
    return fired;
}

} // namespace device_kinds
