// Converts three inputs at 10 bits - a three-minute and a thirty-second 44.1 kHz
// stereo MP3 and a three-minute WAV - and compares each whole conversion with
// the decoder alone on the same file; then measures the conversion step by
// itself (WAV to device file) and the peak memory of a converting process.
// Exits non-zero when a goal is missed.
#include "BenchGoals.h"
#include "device/Wave_Header.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Rounds of the decoder alone against the whole conversion. A busy machine
// slows single runs by a quarter or more, but both sides of one round alike:
// the median of the ratios within the rounds is what counts.
constexpr int kRounds = 21;

void appendLe(QByteArray& out, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

QByteArray makeWav(int seconds)
{
    const int rate = 44100;
    const qint64 frames = qint64(seconds) * rate;
    QByteArray data;
    data.reserve(frames * 4);
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const auto l =
            int16_t(9000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 97 * t));
        const auto r = int16_t(9000 * std::sin(2 * M_PI * 660 * t));
        appendLe(data, uint16_t(l), 2);
        appendLe(data, uint16_t(r), 2);
    }
    QByteArray wav("RIFF");
    appendLe(wav, uint32_t(36 + data.size()), 4);
    wav.append("WAVEfmt ");
    appendLe(wav, 16, 4);
    appendLe(wav, 1, 2);
    appendLe(wav, 2, 2);
    appendLe(wav, rate, 4);
    appendLe(wav, rate * 4, 4);
    appendLe(wav, 4, 2);
    appendLe(wav, 16, 2);
    wav.append("data");
    appendLe(wav, uint32_t(data.size()), 4);
    wav.append(data);
    return wav;
}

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
    double decoderMs = 0, totalMs = 0; // medians
    double ratio = 0;                  // median of the ratios within the rounds
    double least = 0, most = 0;        // the ratios' range
};

// The decoder alone and the whole conversion of Input take turns, so that a
// busy moment of the machine falls on both alike.
Comparison compare(const QString& lame, const QString& input, const QTemporaryDir& dir)
{
    std::vector<double> alone, whole, ratios;
    for (int i = 0; i < kRounds; ++i) {
        // Both write a file of a new name, as an upload does into its own folder: replacing
        // an older file makes the file system write the new one out at once, on either side.
        QFile::remove(dir.filePath("alone.wav"));
        QFile::remove(dir.filePath("total.out"));
        auto decoder = [&] {
            return timeMs([&] {
                QProcess::execute(lame, {"--quiet", "--decode", input, dir.filePath("alone.wav")});
            });
        };
        auto conversion = [&] {
            return timeMs([&] {
                TWave::ConvertToSoundFile(input, dir.filePath("total.out"), wbps10Bits, false);
            });
        };
        double a = 0, w = 0;
        bench::inTurn(
            i, [&] { a = decoder(); }, [&] { w = conversion(); });
        alone.push_back(a);
        whole.push_back(w);
        ratios.push_back(w / a);
    }
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    return {bench::median(alone), bench::median(whole), bench::median(ratios), *least, *most};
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
    if (!writeFile(wavPath, makeWav(180)) || !writeFile(shortWavPath, makeWav(30))) {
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
        const char* name;
        QString input;
        double goal;
    };
    const Case cases[] = {
        {"3-minute MP3", mp3Path, 1.10},
        {"30-second MP3", shortMp3Path, 1.25},
        {"3-minute WAV", wavPath, 1.25},
    };
    std::printf("ConvertToSoundFile at wbps10Bits against lame --decode alone on the same input, "
                "44.1 kHz stereo\n(medians of %d alternating rounds)\n",
                kRounds);
    bench::Goals goals;
    for (const Case& c : cases) {
        const Comparison r = compare(lame, c.input, dir);
        std::printf("  %s: lame --decode %.1f ms, ConvertToSoundFile %.1f ms; ratio within a "
                    "round from %.2fx to %.2fx\n",
                    c.name, r.decoderMs, r.totalMs, r.least, r.most);
        goals.atMost(
            qPrintable(
                QStringLiteral("%1, conversion / decoder alone").arg(QString::fromLatin1(c.name))),
            r.ratio, "x", c.goal);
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
