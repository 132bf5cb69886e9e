// Converts a three-minute 44.1 kHz stereo MP3 at 10 bits and compares the whole
// conversion with the decoder alone on the same file, then measures the
// conversion step by itself (WAV in memory to device file).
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
// slows single runs by a quarter or more; the best of many is what each can
// do, and both get as many tries.
constexpr int kRounds = 21;

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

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

double best(int runs, const std::function<void()>& work)
{
    double bestMs = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        bestMs = std::min(bestMs, timer.nsecsElapsed() / 1e6);
    }
    return bestMs;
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
    const QString decodedPath = dir.filePath("decoded.wav");
    {
        QFile wav(wavPath);
        wav.open(QIODevice::WriteOnly);
        wav.write(makeWav(180));
    }
    if (QProcess::execute(lame, {"--quiet", wavPath, mp3Path}) != 0) {
        std::puts("could not encode the test MP3");
        return 1;
    }

    if (QProcess::execute(lame, {"--quiet", "--decode", mp3Path, decodedPath}) != 0)
        return 1;
    const double wavMb = QFile(decodedPath).size() / 1e6;
    const double stepMs = best(5, [&] {
        TWave::ConvertWaveFile(decodedPath, dir.filePath("step.out"), wbps10Bits, false);
    });
    const double inMemoryMs = best(5, [&] {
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

    // The decoder alone and the whole conversion take turns, so that a busy
    // moment of the machine falls on both alike; the best of each counts. The
    // ratio within each round is kept too: its median shows the usual case,
    // which one lucky run on either side does not move.
    double decoderMs = 1e18;
    double totalMs = 1e18;
    std::vector<double> roundRatios;
    for (int i = 0; i < kRounds; ++i) {
        const double alone = best(1, [&] {
            QProcess::execute(lame, {"--quiet", "--decode", mp3Path, dir.filePath("alone.wav")});
        });
        const double whole = best(1, [&] {
            TWave::ConvertToSoundFile(mp3Path, dir.filePath("total.out"), wbps10Bits, false);
        });
        decoderMs = std::min(decoderMs, alone);
        totalMs = std::min(totalMs, whole);
        roundRatios.push_back(whole / alone);
    }
    std::sort(roundRatios.begin(), roundRatios.end());

    const double ratio = totalMs / decoderMs;
    const double stepMbs = wavMb / (stepMs / 1000.0);
    const double peakRatio = childPeakMb / wavMb;
    std::printf("3-minute 44.1 kHz stereo MP3, wbps10Bits (best of %d alternating rounds)\n",
                kRounds);
    std::printf("  lame --decode alone (reference): %8.1f ms\n", decoderMs);
    std::printf("  ConvertToSoundFile total:        %8.1f ms\n", totalMs);
    std::printf("  ratio %.2fx (goal <= 1.10x) %s\n", ratio, verdict(ratio <= 1.10));
    std::printf("  ratio within a round: median %.2fx, from %.2fx to %.2fx\n",
                roundRatios[roundRatios.size() / 2], roundRatios.front(), roundRatios.back());
    std::printf("  conversion step (ConvertWaveFile): %6.1f ms = %.0f MB/s of WAV input (goal >= "
                "200 MB/s) %s\n",
                stepMs, stepMbs, verdict(stepMbs >= 200));
    std::printf("  in-memory LoadFromFile + SaveToConvertedFile: %.1f ms = %.0f MB/s\n", inMemoryMs,
                wavMb / (inMemoryMs / 1000.0));
    std::printf(
        "  decoded WAV %.1f MB; peak memory of a converting process %.1f MB = %.2fx the WAV "
        "(goal < 3x) %s\n",
        wavMb, childPeakMb, peakRatio, verdict(peakRatio < 3));
    std::printf("  (this benchmark process, holding its test signal: %.1f MB)\n", basePeakMb);
    return 0;
}
