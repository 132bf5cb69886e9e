#pragma once

// The sample step of a conversion: the first channel of a WAV file's frames into device
// samples, block by block, for the file converter and for a whole sample array in memory.

#include "device/Wave_Okuyucu.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <array>
#include <cstdint>
#include <vector>

namespace kWave {

// Longest stretch of sample work between two turns of the event loop, so the window stays
// responsive during a long conversion without paying for a turn per sample.
constexpr qint64 kEventIntervalMs = 20;

// How a source sample becomes a device sample of T bits.
enum class TOrnekKurali
{
    // The device's own rule, from the source's width: a signed sample made
    // narrower turns offset-binary, one kept at its width is copied as it is,
    // and an 8-bit one (offset-binary already) is shifted up.
    Kendi_Genisliginden,
    // Every source first brought to 16-bit signed samples, and the device's
    // rule applied to those: at 16 bits each format gives signed samples, as
    // a 16-bit file does; below that the same as by the device's own rule.
    // One sound then gives one device file whatever format it is stored in,
    // a decoded MP3's 16-bit samples among them.
    Onalti_Bitten
};

// How the device samples are laid out, for the loops that write them.
struct TYerlesim
{
    int Shift;     // from sixteen bits to the target width
    uint32_t Flip; // the sign bit turned, or 0
    bool TwoBytes; // big-endian in two bytes, else one byte each
    int ByteShift; // of a one-byte sample: the divisor's power when compressed
};

// Converts the first channel of WAV frames into device samples. It keeps the
// state that spans blocks (the run of equal values, the event-loop clock), so
// the same code serves a whole sample array and a file read block by block.
class SampleConverter
{
public:
    // lastByteIsNoFrame: the in-memory conversion's rule that the last byte
    // of the data never starts a frame, which costs 8-bit mono data its last
    // sample; a conversion of a file takes every frame whose sample is whole.
    SampleConverter(const TWaveFmt& fmt, TWaveBitsPerSample bits, bool compress, TOrnekKurali kural,
                    bool turnEventLoop = true, bool lastByteIsNoFrame = false)
        : SampleConverter(ornekBicimi(fmt).value_or(TOrnekBicimi{}), fmt.NumChannels, bits,
                          compress, kural, turnEventLoop, lastByteIsNoFrame)
    {}

    bool hasFrames() const { return FFrameStep > 0 && FSourceBytes <= kMaxSampleBytes; }
    qint64 frameStep() const { return FFrameStep; }
    int appendedBytes() const { return FCompress ? 1 : FTargetBytes; }
    qint64 maxOutput(qint64 inputBytes) const
    {
        return (inputBytes / FFrameStep + 1) * appendedBytes();
    }

    // The device file's 16-byte header.
    QByteArray header(uint32_t samplesPerSec, int channels) const;

    // Converts the frames of in[0, count), which starts at byte `offset` of a
    // sample array of `total` bytes; `count` is a whole number of frames
    // except at the end. Returns the bytes written to dest, memory of its own
    // that maxOutput(count) bytes fit in.
    qint64 convert(const uint8_t* in, qint64 count, qint64 offset, qint64 total, uint8_t* dest);

    // A long tail of one value is silence the device need not store: all but
    // one sample of it is dropped.
    qint64 droppedTailBytes() const { return FRun > 1000 ? FRun * appendedBytes() : 0; }

    // The frames of in[0, count) at `offset` of `total` bytes that are taken:
    // while a frame's first sample is whole (and, by the in-memory rule, it
    // does not start on the last byte of the array).
    qint64 framesIn(qint64 count, qint64 offset, qint64 total) const
    {
        const qint64 whole = count - FSourceBytes + 1;
        const qint64 end = FLastByteIsNoFrame ? qMin(total - 1 - offset, whole) : whole;
        return end > 0 ? (end + FFrameStep - 1) / FFrameStep : 0;
    }

private:
    SampleConverter(const TOrnekBicimi& bicim, int channels, TWaveBitsPerSample bits, bool compress,
                    TOrnekKurali kural, bool turnEventLoop, bool lastByteIsNoFrame);

    // Calls f with the reader of a sample's top sixteen bits and the frame
    // step, as a constant for one or two channels, else 0 for the run-time
    // one: chosen once per call and not per sample, so that each loop is
    // straight code the compiler can make vector code of.
    template <typename F> auto withTepe(F&& f) const;

    // Writes the n frames of `in` in the device's layout; the run of equal
    // values is left to carryRun. sonuButun: the last frame is whole too.
    uint8_t* put(const uint8_t* in, qint64 n, bool sonuButun, uint8_t* dest) const;

    // Carries the run of equal values on over the n frames of `in`. The run is
    // only needed at the end of the data: the equal values are counted back
    // from the last frame instead of comparing every pair. Values are
    // compared as they stand in the device file.
    void carryRun(const uint8_t* in, qint64 n);

    // Whether the sign bit of a sample is turned on its way to the device. By
    // the device's own rule a signed sample is turned offset-binary when it is
    // made narrower: a float sample is taken as a 32-bit one, an A-law or
    // mu-law byte as the 16-bit sample it expands to. From 16 bits, every
    // sample is a signed 16-bit one first: turned when made narrower than
    // that, and an 8-bit one, offset-binary in the file, turned back at 16
    // bits.
    static bool isaretCevrilir(TOrnekKurali kural, const TOrnekBicimi& bicim, int targetBits);

    const int FK;
    const int FTargetBytes;
    const TOrnekBicimi::TTur FKind;
    const int FSourceBytes;
    const qint64 FFrameStep;
    // The expansions of an A-law or mu-law byte.
    const uint16_t* const FTepeler;
    // The target width, the sign bit turned by the rule the converter was
    // made with, and the bytes of a device sample.
    const TYerlesim FYerlesim;
    const bool FCompress;
    const bool FTurnEventLoop;
    const bool FLastByteIsNoFrame;
    std::array<uint16_t, 256> FByteValues{};
    std::vector<uint32_t> FCiftler;
    uint32_t FPrevious = 0;
    qint64 FRun = 0;
    QElapsedTimer FSinceEvents;
};

} // namespace kWave
