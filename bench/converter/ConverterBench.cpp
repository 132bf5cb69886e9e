// Converts three-minute 44.1 kHz stereo inputs at 10 bits - an MP3, a thirty-second MP3, and a
// WAV file in each sample format the converter takes - and compares each whole conversion
// with the least any converter must do with the same file: decode the MP3 into a pipe, or
// read the WAV, and write as many bytes as the device file holds. Then measures the
// conversion step by itself (WAV to device file) and the peak memory of a converting
// process. Exits non-zero when a goal is missed.
#include "BenchGoals.h"
#include "device/Wave_Header.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Rounds of the decoder alone against the whole conversion. A busy machine
// slows single runs by a quarter or more, but both sides of one round alike:
// the median of the ratios within the rounds is what counts.
constexpr int kRounds = 21;

// A WAV file's conversion against reading it and writing the device file's bytes: the one pass
// over its samples that reading and writing never make (31.75 MB of 16-bit samples for a
// three-minute file, 127 MB of float 64 ones), in the plain loops the compiler makes vector
// code of.
constexpr double kWavGoal = 1.6;

void appendLe(QByteArray& out, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// How a WAV file of the benchmark stores its samples.
struct WavFormat
{
    const char* name;
    int tag;      // 1 PCM, 3 float, 6 A-law, 7 mu-law, 0xFFFE extensible
    int bytes;    // a sample's container
    int channels; // the channels after the first two are silent
    int validBits = 0;
};

// One sample of a tone between -1 and 1 as the format stores it. Companded samples are
// the 16-bit sample's high byte: their values do not change the work.
void appendSample(QByteArray& out, const WavFormat& f, double v)
{
    const auto scaled = [&](int bits) { return int64_t(std::lround(v * double(1 << (bits - 1)))); };
    const bool isFloat = f.tag == 3 || (f.tag == 0xFFFE && f.validBits == 0);
    if (isFloat && f.bytes == 4)
        appendLe(out, std::bit_cast<uint32_t>(float(v)), 4);
    else if (isFloat)
        appendLe(out, std::bit_cast<uint64_t>(v), 8);
    else if (f.tag == 6 || f.tag == 7)
        appendLe(out, uint64_t(scaled(16) >> 8) ^ (f.tag == 6 ? 0x55 : 0xFF), 1);
    else if (f.bytes == 1)
        appendLe(out, uint64_t(scaled(8) + 128), 1);
    else if (f.validBits)
        appendLe(out, uint64_t(scaled(f.validBits)) << (8 * f.bytes - f.validBits), f.bytes);
    else
        appendLe(out, uint64_t(scaled(8 * f.bytes)), f.bytes);
}

QByteArray makeWav(int seconds, const WavFormat& f)
{
    const int rate = 44100;
    const qint64 frames = qint64(seconds) * rate;
    QByteArray data;
    data.reserve(frames * f.channels * f.bytes);
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double l = (9000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 97 * t));
        const double r = 9000 * std::sin(2 * M_PI * 660 * t);
        // The 16-bit samples as they always were here.
        appendSample(data, f, int16_t(l) / 32768.0);
        appendSample(data, f, int16_t(r) / 32768.0);
        for (int c = 2; c < f.channels; ++c)
            appendSample(data, f, 0);
    }
    const int frame = f.channels * f.bytes;
    QByteArray format;
    appendLe(format, uint32_t(f.tag), 2);
    appendLe(format, uint32_t(f.channels), 2);
    appendLe(format, rate, 4);
    appendLe(format, uint32_t(rate * frame), 4);
    appendLe(format, uint32_t(frame), 2);
    appendLe(format, uint32_t(8 * f.bytes), 2);
    if (f.tag == 0xFFFE) {
        appendLe(format, 22, 2);
        appendLe(format, uint32_t(f.validBits ? f.validBits : 8 * f.bytes), 2);
        appendLe(format, f.channels == 2 ? 0x3 : 0x7, 4);
        appendLe(format, f.validBits ? 1 : 3, 2);
        format.append(QByteArray::fromHex("000000001000800000aa00389b71"));
    } else if (f.tag != 1) {
        appendLe(format, 0, 2);
    }
    QByteArray wav("RIFF");
    appendLe(wav, uint32_t(4 + 8 + format.size() + 8 + data.size()), 4);
    wav.append("WAVEfmt ");
    appendLe(wav, uint32_t(format.size()), 4);
    wav.append(format);
    wav.append("data");
    appendLe(wav, uint32_t(data.size()), 4);
    wav.append(data);
    return wav;
}

const WavFormat kPcm16{"16-bit", 1, 2, 2};

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(timeMs(work));
    return bench::median(ms);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

struct Comparison
{
    double referenceMs = 0, totalMs = 0; // medians
    double ratio = 0;                    // median of the ratios within the rounds
    double least = 0, most = 0;          // the ratios' range
};

// Reads Fd to its end in large blocks and writes the first OutBytes of what it read - half
// of each block, as many bytes as the conversion writes - into Out: the reading and writing
// any converter has to do, and no more. Returns the bytes written.
qint64 readAndWrite(int Fd, int Out, qint64 OutBytes)
{
    std::vector<char> block(1 << 20);
    qint64 written = 0;
    for (;;) {
        const ssize_t n = ::read(Fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const qint64 part = std::min<qint64>((n + 1) / 2, OutBytes - written);
        if (part > 0 && ::write(Out, block.data(), size_t(part)) == part)
            written += part;
    }
    // A decoder's output rounds differently from the halves: the last bytes are written
    // as they would be by a converter.
    while (written < OutBytes) {
        const qint64 part = std::min<qint64>(qint64(block.size()), OutBytes - written);
        if (::write(Out, block.data(), size_t(part)) != part)
            break;
        written += part;
    }
    return written;
}

// The least a converter of an MP3 must do: start the decoder with its output into a pipe,
// read the pipe to its end and write the device file's bytes.
bool referenceDecode(const QString& Lame, const QString& Input, const QString& Output,
                     qint64 OutBytes)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const QByteArray lame = QFile::encodeName(Lame), input = QFile::encodeName(Input);
    char* const args[] = {const_cast<char*>(lame.constData()),
                          const_cast<char*>("--quiet"),
                          const_cast<char*>("--decode"),
                          const_cast<char*>(input.constData()),
                          const_cast<char*>("-"),
                          nullptr};
    // A larger pipe than the usual 64 KiB, as any converter that reads a decoder's output
    // would ask for, lets the decoder run ahead while the output is written.
    ::fcntl(pipeFds[1], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const bool started =
        ::posix_spawn(&pid, lame.constData(), &actions, nullptr, args, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    const int out = ::open(QFile::encodeName(Output).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const qint64 written = started && out >= 0 ? readAndWrite(pipeFds[0], out, OutBytes) : -1;
    ::close(pipeFds[0]);
    if (out >= 0)
        ::close(out);
    int status = 0;
    return started && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0 && written == OutBytes;
}

// The least a converter of a WAV file must do: read the file and write the device file's
// bytes.
bool referenceRead(const QString& Input, const QString& Output, qint64 OutBytes)
{
    const int in = ::open(QFile::encodeName(Input).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(Output).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const qint64 written = in >= 0 && out >= 0 ? readAndWrite(in, out, OutBytes) : -1;
    for (int fd : {in, out})
        if (fd >= 0)
            ::close(fd);
    return written == OutBytes;
}

// The reference and the whole conversion of Input take turns, so that a busy moment of the
// machine falls on both alike. Both write a file of a new name, as an upload does into its
// own folder: replacing an older file makes the file system write the new one out at once.
Comparison compare(const std::function<bool(const QString&, qint64)>& Reference,
                   const QString& Input, const QTemporaryDir& Dir, bool* Ok)
{
    const QString referenceOut = Dir.filePath("reference.out");
    const QString productOut = Dir.filePath("product.out");
    QFile::remove(productOut);
    if (!TWave::ConvertToSoundFile(Input, productOut, wbps10Bits, false)) {
        *Ok = false;
        return {};
    }
    const qint64 outBytes = QFileInfo(productOut).size();
    std::vector<double> reference, whole, ratios;
    for (int i = 0; i < kRounds && *Ok; ++i) {
        QFile::remove(referenceOut);
        QFile::remove(productOut);
        double r = 0, w = 0;
        bench::inTurn(
            i,
            [&] {
                r = timeMs([&] {
                    if (!Reference(referenceOut, outBytes))
                        *Ok = false;
                });
            },
            [&] {
                w = timeMs([&] {
                    if (!TWave::ConvertToSoundFile(Input, productOut, wbps10Bits, false))
                        *Ok = false;
                });
            });
        reference.push_back(r);
        whole.push_back(w);
        ratios.push_back(w / r);
    }
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    return {bench::median(reference), bench::median(whole), bench::median(ratios), *least, *most};
}

} // namespace

// Child mode: converts one decoded WAV and prints the peak resident memory, so
// the figure is the conversion's own and not the benchmark's set-up.
int convertOnly(const QString& wavPath, const QString& outPath)
{
    if (!TWave::ConvertWaveFile(wavPath, outPath, wbps10Bits, false))
        return 1;
    std::printf("%ld\n", peakRssKb());
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--convert-only")
        return convertOnly(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    const QString lame = TWave::DecoderPath();
    if (lame.isEmpty()) {
        std::puts("lame is not installed");
        return 1;
    }
    QTemporaryDir dir;
    const QString wavPath = dir.filePath("source.wav");
    const QString mp3Path = dir.filePath("source.mp3");
    const QString shortWavPath = dir.filePath("short.wav");
    const QString shortMp3Path = dir.filePath("short.mp3");
    const QString decodedPath = dir.filePath("decoded.wav");
    if (!writeFile(wavPath, makeWav(180, kPcm16)) ||
        !writeFile(shortWavPath, makeWav(30, kPcm16))) {
        std::puts("could not write the test signal");
        return 1;
    }
    if (QProcess::execute(lame, {"--quiet", wavPath, mp3Path}) != 0 ||
        QProcess::execute(lame, {"--quiet", shortWavPath, shortMp3Path}) != 0) {
        std::puts("could not encode the test MP3s");
        return 1;
    }

    if (QProcess::execute(lame, {"--quiet", "--decode", mp3Path, decodedPath}) != 0)
        return 1;
    const double wavMb = QFile(decodedPath).size() / 1e6;
    const double stepMs = medianMs(5, [&] {
        TWave::ConvertWaveFile(decodedPath, dir.filePath("step.out"), wbps10Bits, false);
    });
    const double inMemoryMs = medianMs(5, [&] {
        TWave wave;
        wave.LoadFromFile(decodedPath);
        wave.SaveToConvertedFile(dir.filePath("memory.out"), 1, wbps10Bits, false);
    });

    // Peak memory of a process that only converts, against one that only starts.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--convert-only", decodedPath, dir.filePath("child.out")});
    child.waitForFinished(-1);
    const double childPeakMb = child.readAllStandardOutput().trimmed().toLong() / 1024.0;
    const double basePeakMb = peakRssKb() / 1024.0;

    struct Case
    {
        QString name;
        QString input;
        bool decoded; // the reference starts the decoder; else it reads the file
        double goal;
        const WavFormat* format = nullptr; // the WAV file to write first, removed after
    };
    // Every sample format is a pass over its samples that reading and writing alone never
    // make: one sample read of each frame and one device sample written.
    const WavFormat wavFormats[] = {
        {"24-bit", 1, 3, 2},           {"24-in-32-bit extensible", 0xFFFE, 4, 2, 24},
        {"float 32-bit", 3, 4, 2},     {"float 64-bit", 3, 8, 2},
        {"3-channel 24-bit", 1, 3, 3}, {"A-law", 6, 1, 2},
        {"mu-law", 7, 1, 2},           {"8-bit", 1, 1, 2},
    };
    std::vector<Case> cases = {
        {QStringLiteral("3-minute MP3"), mp3Path, true, 1.10},
        {QStringLiteral("30-second MP3"), shortMp3Path, true, 1.25},
        {QStringLiteral("3-minute WAV, 16-bit"), wavPath, false, kWavGoal},
    };
    for (const WavFormat& f : wavFormats)
        cases.push_back({QStringLiteral("3-minute WAV, %1").arg(QString::fromLatin1(f.name)),
                         dir.filePath("format.wav"), false, kWavGoal, &f});
    std::printf("ConvertToSoundFile at wbps10Bits, 44.1 kHz stereo, against the least any "
                "converter must do:\nan MP3 decoded by lame into a pipe, a WAV read, and the "
                "device file's bytes written\n(medians of %d alternating rounds)\n",
                kRounds);
    bench::Goals goals;
    for (const Case& c : cases) {
        const QByteArray name = c.name.toUtf8();
        if (c.format && !writeFile(c.input, makeWav(180, *c.format))) {
            std::printf("  %s: could not write the test signal\n", name.constData());
            return 1;
        }
        bool ok = true;
        const auto reference = [&](const QString& out, qint64 bytes) {
            return c.decoded ? referenceDecode(lame, c.input, out, bytes)
                             : referenceRead(c.input, out, bytes);
        };
        const Comparison r = compare(reference, c.input, dir, &ok);
        if (c.format)
            QFile::remove(c.input);
        if (!ok) {
            std::printf("  %s: a conversion or its reference failed\n", name.constData());
            return 1;
        }
        std::printf("  %s: reference (%s) %.1f ms, ConvertToSoundFile %.1f ms; ratio within a "
                    "round from %.2fx to %.2fx\n",
                    name.constData(), c.decoded ? "decode to a pipe, write" : "read, write",
                    r.referenceMs, r.totalMs, r.least, r.most);
        goals.atMost(qPrintable(c.name + QStringLiteral(", conversion / reference")), r.ratio, "x",
                     c.goal);
    }
    const double stepMbs = wavMb / (stepMs / 1000.0);
    const double peakRatio = childPeakMb / wavMb;
    std::printf("  conversion step (ConvertWaveFile) of the 3-minute decoded WAV: %.1f ms\n",
                stepMs);
    goals.atLeast("conversion step, MB of WAV input per second", stepMbs, "MB/s", 200);
    std::printf("  in-memory LoadFromFile + SaveToConvertedFile: %.1f ms = %.0f MB/s\n", inMemoryMs,
                wavMb / (inMemoryMs / 1000.0));
    std::printf("  decoded WAV %.1f MB; peak memory of a converting process %.1f MB\n", wavMb,
                childPeakMb);
    goals.below("peak memory of a converting process / the WAV", peakRatio, "x", 3);
    std::printf("  (this benchmark process, holding its test signal: %.1f MB)\n", basePeakMb);
    return goals.exitCode();
}
