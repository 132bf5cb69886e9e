#include "device/Wave_Header.h"

#include "utility/kSistem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

constexpr uint32_t chunkId(const char (&id)[5])
{
    return (uint32_t(uint8_t(id[0])) << 24) | (uint32_t(uint8_t(id[1])) << 16) |
           (uint32_t(uint8_t(id[2])) << 8) | uint32_t(uint8_t(id[3]));
}

constexpr uint32_t kRiff = chunkId("RIFF");
constexpr uint32_t kFmt = chunkId("fmt ");
constexpr uint32_t kFact = chunkId("fact");
constexpr uint32_t kCue = chunkId("cue ");
constexpr uint32_t kData = chunkId("data");

// Longest stretch of sample work between two turns of the event loop, so the
// window stays responsive during a long conversion without paying for a turn
// per sample.
constexpr qint64 kEventIntervalMs = 20;

// Reads fields of a RIFF file in order. A field that runs past the end of the
// data reads its missing bytes as zero, so a truncated file never reads
// beyond what is there.
class FieldReader
{
public:
    explicit FieldReader(QIODevice& device) : FDevice(device) {}

    QByteArray bytes(qint64 count)
    {
        QByteArray result = FDevice.read(qMax<qint64>(count, 0));
        if (result.size() < count)
            FAtEnd = true;
        return result;
    }
    uint32_t u32le() { return qFromLittleEndian<uint32_t>(padded(4).constData()); }
    uint16_t u16le() { return qFromLittleEndian<uint16_t>(padded(2).constData()); }
    // Chunk identifiers are read big-endian so that their bytes stay the four
    // characters in file order.
    uint32_t id() { return qFromBigEndian<uint32_t>(padded(4).constData()); }

    qint64 pos() const { return FDevice.pos(); }
    bool seek(qint64 position) { return position <= FDevice.size() && FDevice.seek(position); }
    bool atEnd() const { return FAtEnd || FDevice.atEnd(); }

private:
    QByteArray padded(int count)
    {
        QByteArray field = bytes(count);
        field.resize(count, '\0');
        return field;
    }

    QIODevice& FDevice;
    bool FAtEnd = false;
};

QString idText(uint32_t id)
{
    char text[4];
    qToBigEndian(id, text);
    return QString::fromLatin1(text, 4);
}

void appendBigEndian(QByteArray& out, uint32_t value, int byteCount)
{
    for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

} // namespace

QString TWave::DecoderPath()
{
    return kSistem::Programi_Bul(QStringLiteral("lame"));
}

bool TWave::ConvertToSoundFile(const QString& SourceFile, const QString& DestFile,
                               TWaveBitsPerSample WaveBitsPerSample, bool Compress)
{
    // A private folder per conversion: it starts empty, so the work file names
    // need no numbering, and it is removed on every path out of here.
    QTemporaryDir work;
    if (!work.isValid())
        return false;

    const QString decoder = DecoderPath();
    if (decoder.isEmpty())
        return false;

    const QString extension = QFileInfo(SourceFile).suffix();
    const QString sourceCopy = work.filePath(QStringLiteral("S.") + extension);
    const QString decoded = work.filePath(QStringLiteral("D.") + extension);

    if (!kSistem::CopyFile(SourceFile, sourceCopy, false) || !QFileInfo::exists(sourceCopy))
        return false;

    try {
        if (kSistem::Program_Calistir(decoder, true,
                                      {QStringLiteral("--decode"), sourceCopy, decoded}) != 0)
            return false;
    } catch (const kSistem::ESistemError&) {
        return false; // the decoder could not be started
    }

    return ConvertWaveFile(decoded, DestFile, WaveBitsPerSample, Compress);
}

bool TWave::ConvertWaveFile(const QString& WaveFile, const QString& DestFile,
                            TWaveBitsPerSample WaveBitsPerSample, bool Compress)
{
    QFile source(WaveFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    TWave wave;
    if (!wave.parse(source, false))
        return false;
    return wave.streamConverted(source, DestFile, 1, WaveBitsPerSample, Compress);
}

bool TWave::LoadFromFile(const QString& FileName)
{
    FWaveInfo = TWaveInfo();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return parse(file, true);
}

bool TWave::LoadFromBytes(const QByteArray& Bytes)
{
    FWaveInfo = TWaveInfo();
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    return parse(buffer, true);
}

bool TWave::parse(QIODevice& Source, bool ReadSamples)
{
    FDataOffset = -1;
    FieldReader in(Source);

    TWaveRiff& riff = FWaveInfo.Riff;
    if (in.id() != kRiff)
        return false;
    riff.Chunk_ID = kRiff;
    riff.Chunk_Size = in.u32le();
    riff.Format = in.id();
    riff.Chunk_ID_Str = idText(riff.Chunk_ID);
    riff.Format_Str = idText(riff.Format);

    // Chunks are walked by their sizes, so chunks the devices do not need
    // ("LIST", "bext", a longer "fmt ") never hide the samples behind them.
    bool haveFmt = false;
    while (!in.atEnd()) {
        const qint64 start = in.pos();
        const uint32_t id = in.id();
        const uint32_t size = in.u32le();
        if (in.atEnd() && id != kData)
            break;

        if (id == kFmt) {
            TWaveFmt& fmt = FWaveInfo.Fmt;
            fmt.Chunk_ID = id;
            fmt.Chunk_ID_Str = idText(id);
            fmt.Chunk_Size = size;
            fmt.AudioFormat = in.u16le();
            fmt.NumChannels = in.u16le();
            fmt.SamplesPerSec = in.u32le();
            fmt.AvgBytesPerSec = in.u32le();
            fmt.BlockAlign = in.u16le();
            fmt.BitsPerSample = in.u16le();
            if (fmt.AudioFormat != 1 && size >= 18) {
                fmt.cbSize = in.u16le();
                if (fmt.cbSize >= 6 && size >= 24) {
                    fmt.cbValidBitsPerSample = in.u16le();
                    fmt.ChannelMask = in.u32le();
                    fmt.SubFormat = in.bytes(qMin<qint64>(fmt.cbSize - 6, size - 24));
                }
            }
            haveFmt = true;
        } else if (id == kFact) {
            FWaveInfo.Fact = {id, idText(id), size, in.u32le()};
        } else if (id == kCue) {
            TWaveCue& cue = FWaveInfo.Cue;
            cue.Chunk_ID = id;
            cue.Chunk_ID_Str = idText(id);
            cue.Chunk_Size = size;
            cue.NumCuePoints = in.u32le();
            // Each cue point takes 24 bytes; a count beyond the chunk is not believed.
            const uint32_t fits = size >= 4 ? (size - 4) / 24 : 0;
            for (uint32_t i = 0; i < qMin(cue.NumCuePoints, fits) && !in.atEnd(); ++i) {
                TWaveListOfCuePoints point;
                point.ID = in.u32le();
                point.Position = in.u32le();
                point.DataChunkID = in.u32le();
                point.ChunkStart = in.u32le();
                point.BlockStart = in.u32le();
                point.SampleOffset = in.u32le();
                cue.ListOfCuePoints.append(point);
            }
        } else if (id == kData) {
            TWaveData& data = FWaveInfo.Data;
            data.Chunk_ID = id;
            data.Chunk_ID_Str = idText(id);
            data.Chunk_Size = size;
            FDataOffset = in.pos();
            // A file that ends early gives the samples that are there.
            if (ReadSamples)
                data.Data = in.bytes(size);
            return haveFmt;
        }
        // RIFF chunks are padded to an even size.
        if (!in.seek(start + 8 + qint64(size) + (size & 1)))
            break;
    }
    return false;
}

namespace {

// Converts the first channel of WAV frames into device samples. It keeps the
// state that spans blocks (the run of equal values, the event-loop clock), so
// the same code serves a whole sample array and a file read block by block.
class SampleConverter
{
public:
    SampleConverter(const TWaveFmt& fmt, TWaveBitsPerSample bits, bool compress)
        : FK(int(bits)), FTargetBytes((8 + FK + 7) / 8), FSourceBits(fmt.BitsPerSample),
          FSourceBytes(FSourceBits / 8), FFrameStep(qint64(fmt.NumChannels) * FSourceBytes),
          FSignBit(1u << (8 + FK - 1)),
          // The scale from the source width to the target width is a power of
          // two, so dividing by it is a shift; a source narrower than the
          // target is taken as it is.
          FScaleShift(FSourceBits > 8 + FK ? FSourceBits - (8 + FK) : 0), FCompress(compress)
    {
        FSinceEvents.start();
    }

    bool hasFrames() const { return FFrameStep > 0 && FSourceBytes <= 8; }
    qint64 frameStep() const { return FFrameStep; }
    int appendedBytes() const { return FCompress ? 1 : FTargetBytes; }
    qint64 maxOutput(qint64 inputBytes) const
    {
        return (inputBytes / FFrameStep + 1) * appendedBytes();
    }

    QByteArray header(uint32_t samplesPerSec, int channels) const
    {
        QByteArray out;
        appendBigEndian(out, samplesPerSec, 4);
        appendBigEndian(out, uint32_t(FTargetBytes), 4);
        appendBigEndian(out, uint32_t(channels), 4);
        appendBigEndian(out, FCompress && FK > 0 ? (1u << FK) : 0, 4);
        return out;
    }

    // Converts the frames of in[0, count), which starts at byte `offset` of a
    // sample array of `total` bytes; `count` is a whole number of frames
    // except at the end. Returns the bytes written to dest.
    qint64 convert(const uint8_t* in, qint64 count, qint64 offset, qint64 total, uint8_t* dest)
    {
        uint8_t* const first = dest;
        for (qint64 p = 0; offset + p < total - 1 && p + FSourceBytes <= count; p += FFrameStep) {
            uint32_t v;
            if (FSourceBits == 8) {
                v = uint32_t(in[p]) << FK;
            } else {
                uint64_t raw = 0;
                for (int b = FSourceBytes - 1; b >= 0; --b)
                    raw = (raw << 8) | in[p + b];
                v = uint32_t(raw >> FScaleShift);
                if (FScaleShift > 0)
                    v ^= FSignBit;
            }

            if (!FCompress) {
                if (FTargetBytes == 2)
                    *dest++ = uint8_t(v >> 8);
                *dest++ = uint8_t(v);
            } else {
                *dest++ = uint8_t(FK > 0 ? v >> FK : v);
            }

            FRun = (v == FPrevious) ? FRun + 1 : 0;
            FPrevious = v;

            // Reading the clock is cheap but not free: look at it every 16384 frames.
            if ((++FFrames & 0x3FFF) == 0 && FSinceEvents.elapsed() >= kEventIntervalMs) {
                QCoreApplication::processEvents();
                FSinceEvents.restart();
            }
        }
        return dest - first;
    }

    // A long tail of one value is silence the device need not store: all but
    // one sample of it is dropped.
    qint64 droppedTailBytes() const { return FRun > 1000 ? FRun * appendedBytes() : 0; }

private:
    const int FK;
    const int FTargetBytes;
    const int FSourceBits;
    const int FSourceBytes;
    const qint64 FFrameStep;
    const uint32_t FSignBit;
    const int FScaleShift;
    const bool FCompress;
    uint32_t FPrevious = 0;
    qint64 FRun = 0;
    qint64 FFrames = 0;
    QElapsedTimer FSinceEvents;
};

} // namespace

QByteArray TWave::GetWaveData(int NewChannels, TWaveBitsPerSample NewBitsPerSample,
                              bool Compress) const
{
    SampleConverter converter(FWaveInfo.Fmt, NewBitsPerSample, Compress);
    QByteArray out = converter.header(FWaveInfo.Fmt.SamplesPerSec, NewChannels);
    if (!converter.hasFrames())
        return out;

    const QByteArray& data = FWaveInfo.Data.Data;
    out.resize(16 + converter.maxOutput(data.size()));
    const qint64 written =
        converter.convert(reinterpret_cast<const uint8_t*>(data.constData()), data.size(), 0,
                          data.size(), reinterpret_cast<uint8_t*>(out.data()) + 16);
    out.truncate(16 + written - converter.droppedTailBytes());
    return out;
}

bool TWave::streamConverted(QIODevice& Source, const QString& DestFile, int NewChannels,
                            TWaveBitsPerSample NewBitsPerSample, bool Compress) const
{
    SampleConverter converter(FWaveInfo.Fmt, NewBitsPerSample, Compress);
    // A plain file rather than a save file: nothing is lost if this one is cut
    // short (the source is still there), and waiting for the disk on every
    // conversion would cost more than the conversion itself. A failed write
    // removes what was written.
    QFile dest(DestFile);
    if (!dest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    auto discard = qScopeGuard([&] { dest.remove(); });
    const QByteArray header = converter.header(FWaveInfo.Fmt.SamplesPerSec, NewChannels);
    if (dest.write(header) != header.size())
        return false;

    if (converter.hasFrames() && Source.seek(FDataOffset)) {
        // The decoded file is read in blocks of whole frames rather than at
        // once: a long song then needs a few megabytes, not its full size.
        const qint64 total =
            qMin<qint64>(FWaveInfo.Data.Chunk_Size, qMax<qint64>(Source.size() - FDataOffset, 0));
        const qint64 blockSize = converter.frameStep() * 65536;
        QByteArray in(blockSize, Qt::Uninitialized);
        QByteArray out(converter.maxOutput(blockSize), Qt::Uninitialized);
        for (qint64 offset = 0; offset < total;) {
            const qint64 got = Source.read(in.data(), qMin(blockSize, total - offset));
            if (got <= 0)
                break;
            const qint64 written =
                converter.convert(reinterpret_cast<const uint8_t*>(in.constData()), got, offset,
                                  total, reinterpret_cast<uint8_t*>(out.data()));
            if (dest.write(out.constData(), written) != written)
                return false;
            offset += got;
        }
        if (converter.droppedTailBytes() > 0 &&
            !dest.resize(dest.size() - converter.droppedTailBytes()))
            return false;
    }
    if (!dest.flush())
        return false;
    dest.close();
    if (dest.error() != QFileDevice::NoError)
        return false;
    discard.dismiss();
    return true;
}

bool TWave::SaveToConvertedFile(const QString& FileName, int NewChannels,
                                TWaveBitsPerSample NewBitsPerSample, bool Compress) const
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!SaveToConvertedStream(file, NewChannels, NewBitsPerSample, Compress))
        return false;
    return file.commit();
}

bool TWave::SaveToConvertedStream(QIODevice& AStream, int NewChannels,
                                  TWaveBitsPerSample NewBitsPerSample, bool Compress) const
{
    const QByteArray bytes = GetWaveData(NewChannels, NewBitsPerSample, Compress);
    return AStream.write(bytes) == bytes.size();
}
