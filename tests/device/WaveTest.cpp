#include "device/Wave_Header.h"
#include "support/SkipOrFail.h"
#include "support/StandInProgram.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Builds WAV files byte by byte, independently of the converter's reader.
class WavBuilder
{
public:
    WavBuilder& chunk(const char* id, const QByteArray& body, int64_t declaredSize = -1)
    {
        FChunks.append(id, 4);
        appendLe(FChunks, declaredSize < 0 ? uint32_t(body.size()) : uint32_t(declaredSize), 4);
        FChunks.append(body);
        if (body.size() % 2)
            FChunks.append('\0');
        return *this;
    }
    // An odd-sized chunk written without the pad byte RIFF asks for, as some
    // writers do.
    WavBuilder& unpaddedChunk(const char* id, const QByteArray& body)
    {
        FChunks.append(id, 4);
        appendLe(FChunks, uint32_t(body.size()), 4);
        FChunks.append(body);
        return *this;
    }
    // Any format chunk: the tag, the frame's size and the sample's bits as
    // given, whatever they say together; `extra` follows the 16 common bytes.
    WavBuilder& anyFmt(int tag, int channels, uint32_t rate, int blockAlign, int bits,
                       const QByteArray& extra = {})
    {
        QByteArray body;
        appendLe(body, tag, 2);
        appendLe(body, channels, 2);
        appendLe(body, rate, 4);
        appendLe(body, rate * uint32_t(blockAlign), 4);
        appendLe(body, blockAlign, 2);
        appendLe(body, bits, 2);
        body.append(extra);
        return chunk("fmt ", body);
    }
    // WAVE_FORMAT_EXTENSIBLE with the sub-format of that tag in the usual GUID.
    WavBuilder& extensibleFmt(int channels, uint32_t rate, int bits, int validBits = 0,
                              int subTag = 1)
    {
        QByteArray extra;
        appendLe(extra, 22, 2);
        appendLe(extra, validBits ? validBits : bits, 2);
        appendLe(extra, channels == 1 ? 0x4 : 0x3, 4);
        appendLe(extra, subTag, 2);
        extra.append(QByteArray::fromHex("000000001000800000aa00389b71"));
        return anyFmt(0xFFFE, channels, rate, channels * bits / 8, bits, extra);
    }
    WavBuilder& fmt(int channels, uint32_t rate, int bits, int extraBytes = 0)
    {
        return anyFmt(1, channels, rate, channels * bits / 8, bits, QByteArray(extraBytes, '\0'));
    }
    QByteArray bytes() const
    {
        QByteArray out("RIFF");
        appendLe(out, uint32_t(4 + FChunks.size()), 4);
        out.append("WAVE");
        out.append(FChunks);
        return out;
    }
    bool save(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes()) == bytes().size();
    }

    static void appendLe(QByteArray& out, uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    }

private:
    QByteArray FChunks;
};

QByteArray samples16(const std::vector<uint16_t>& values)
{
    QByteArray out;
    for (uint16_t v : values)
        WavBuilder::appendLe(out, v, 2);
    return out;
}

QByteArray header(uint32_t rate, uint32_t bytesPerSample, uint32_t channels, uint32_t divisor)
{
    QByteArray out;
    for (uint32_t v : {rate, bytesPerSample, channels, divisor})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
    return out;
}

QByteArray convert(const QByteArray& wav, TWaveBitsPerSample bits, bool compress = false,
                   int channels = 1)
{
    TWave wave;
    wave.LoadFromBytes(wav);
    return wave.GetWaveData(channels, bits, compress);
}

QByteArray body(const QByteArray& deviceFile)
{
    return deviceFile.mid(16);
}

} // namespace

struct SampleCase
{
    const char* name;
    QByteArray wav;
    TWaveBitsPerSample bits;
    bool compress;
    QByteArray expectedHeader;
    QByteArray expectedBody;
};

void PrintTo(const SampleCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaveSamples : public ::testing::TestWithParam<SampleCase>
{
};

TEST_P(WaveSamples, ConvertsFirstChannelToOffsetBinary)
{
    const SampleCase& c = GetParam();
    const QByteArray out = convert(c.wav, c.bits, c.compress);
    EXPECT_EQ(out.left(16).toHex(' '), c.expectedHeader.toHex(' '));
    EXPECT_EQ(body(out).toHex(' '), c.expectedBody.toHex(' '));
}

static const QByteArray kEdges = samples16({0x0000, 0x7FFF, 0x8000, 0xFFFF});

INSTANTIATE_TEST_SUITE_P(
    Vectors, WaveSamples,
    ::testing::Values(
        SampleCase{"mono16_to_10bits", WavBuilder().fmt(1, 44100, 16).chunk("data", kEdges).bytes(),
                   wbps10Bits, false, header(44100, 2, 1, 0),
                   QByteArray::fromHex("0200 03FF 0000 01FF")},
        SampleCase{"mono16_to_8bits", WavBuilder().fmt(1, 44100, 16).chunk("data", kEdges).bytes(),
                   wbps8Bits, false, header(44100, 1, 1, 0), QByteArray::fromHex("80FF007F")},
        // Same width: the value is copied, its sign bit left alone.
        SampleCase{"mono16_to_16bits",
                   WavBuilder().fmt(1, 8000, 16).chunk("data", samples16({0x1234, 0x8001})).bytes(),
                   wbps16Bits, false, header(8000, 2, 1, 0), QByteArray::fromHex("1234 8001")},
        // 8-bit sources are already offset binary; the last byte of the data is not a frame.
        SampleCase{
            "mono8_to_10bits",
            WavBuilder().fmt(1, 8000, 8).chunk("data", QByteArray::fromHex("80FF11")).bytes(),
            wbps10Bits, false, header(8000, 2, 1, 0), QByteArray::fromHex("0200 03FC")},
        SampleCase{"stereo_keeps_left",
                   WavBuilder()
                       .fmt(2, 22050, 16)
                       .chunk("data", samples16({0x7FFF, 0x0000, 0x8000, 0xFFFF}))
                       .bytes(),
                   wbps10Bits, false, header(22050, 2, 1, 0), QByteArray::fromHex("03FF 0000")},
        SampleCase{"compressed_10bits",
                   WavBuilder().fmt(1, 44100, 16).chunk("data", kEdges).bytes(), wbps10Bits, true,
                   header(44100, 2, 1, 4), QByteArray::fromHex("80FF007F")},
        SampleCase{"compressed_8bits", WavBuilder().fmt(1, 44100, 16).chunk("data", kEdges).bytes(),
                   wbps8Bits, true, header(44100, 1, 1, 0), QByteArray::fromHex("80FF007F")},
        // Chunks the converter has no use for are stepped over by their sizes.
        SampleCase{"list_chunk_before_data",
                   WavBuilder()
                       .fmt(1, 44100, 16)
                       .chunk("LIST", QByteArray("INFOISFT\x05\0\0\0lame\0", 17))
                       .chunk("data", kEdges)
                       .bytes(),
                   wbps10Bits, false, header(44100, 2, 1, 0),
                   QByteArray::fromHex("0200 03FF 0000 01FF")},
        SampleCase{"long_fmt_chunk",
                   WavBuilder().fmt(1, 44100, 16, 2).chunk("data", kEdges).bytes(), wbps10Bits,
                   false, header(44100, 2, 1, 0), QByteArray::fromHex("0200 03FF 0000 01FF")},
        // A data chunk that claims more than the file holds gives what is there.
        SampleCase{"short_data_chunk",
                   WavBuilder().fmt(1, 44100, 16).chunk("data", samples16({0x7FFF}), 4000).bytes(),
                   wbps10Bits, false, header(44100, 2, 1, 0), QByteArray::fromHex("03FF")},
        // 24-bit: scaled down, and a last frame cut short is dropped, not read past the end.
        SampleCase{"mono24_partial_last_frame",
                   WavBuilder()
                       .fmt(1, 48000, 24)
                       .chunk("data", QByteArray::fromHex("FFFF7F 000080 0000"))
                       .bytes(),
                   wbps10Bits, false, header(48000, 2, 1, 0), QByteArray::fromHex("03FF 0000")}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

struct TailCase
{
    int runLength;
    int expectedSamples;
};

void PrintTo(const TailCase& c, std::ostream* os)
{
    *os << "run of " << c.runLength;
}

class WaveSilentTail : public ::testing::TestWithParam<TailCase>
{
};

// One differing sample, then a run of equal ones: a run counted above 1000
// repeats shrinks to a single sample.
TEST_P(WaveSilentTail, ShrinksLongRunsOfOneValue)
{
    const TailCase c = GetParam();
    QByteArray data(1, char(0x10));
    data.append(QByteArray(c.runLength, char(0x20)));
    data.append('\x55'); // the last byte of 8-bit mono data is not a frame
    const QByteArray out =
        convert(WavBuilder().fmt(1, 8000, 8).chunk("data", data).bytes(), wbps8Bits);
    ASSERT_EQ(body(out).size(), c.expectedSamples);
    EXPECT_EQ(uint8_t(body(out).at(0)), 0x10);
    EXPECT_EQ(uint8_t(body(out).at(1)), 0x20);
}

INSTANTIATE_TEST_SUITE_P(Runs, WaveSilentTail,
                         ::testing::Values(TailCase{1000, 1001}, TailCase{1001, 1002},
                                           TailCase{1002, 2}, TailCase{2000, 2},
                                           // a run longer than the converter's slice of frames
                                           TailCase{40000, 2}));

TEST(WaveReader, FileWithoutDataChunkIsRefused)
{
    TWave wave;
    EXPECT_FALSE(wave.LoadFromBytes(WavBuilder().fmt(1, 8000, 16).bytes()));
    EXPECT_FALSE(wave.LoadFromBytes(QByteArray("not a sound file")));
    EXPECT_FALSE(wave.LoadFromBytes(WavBuilder().chunk("data", kEdges).bytes()));
    // Even so, what is produced is only the header.
    EXPECT_EQ(wave.GetWaveData(1, wbps10Bits, false).size(), 16);
}

TEST(WaveKind, FirstBytesTellWavAndMpegAudioFromAnythingElse)
{
    struct Case
    {
        const char* what;
        QByteArray start;
        TSesBicimi expected;
    };
    const Case cases[] = {
        {"WAV", WavBuilder().fmt(1, 8000, 16).bytes(), TSesBicimi::Wav},
        {"WAV header alone", QByteArray("RIFF\x24\0\0\0WAVE", 12), TSesBicimi::Wav},
        {"ID3 tag", QByteArray("ID3\x04\0\0\0\0\0\0", 10), TSesBicimi::Mpeg},
        {"MPEG-1 layer III frame", QByteArray("\xFF\xFB\x90\x64", 4), TSesBicimi::Mpeg},
        {"MPEG-2 layer III frame", QByteArray("\xFF\xF3\x48\xC4", 4), TSesBicimi::Mpeg},
        {"MPEG-2.5 layer III frame", QByteArray("\xFF\xE3\x18\xC4", 4), TSesBicimi::Mpeg},
        {"MPEG-1 layer II frame", QByteArray("\xFF\xFD", 2), TSesBicimi::Mpeg},
        {"frame sync with the reserved version", QByteArray("\xFF\xEB\x90\x64", 4),
         TSesBicimi::Taninmiyor},
        {"frame sync with the reserved layer", QByteArray("\xFF\xF9\x90\x64", 4),
         TSesBicimi::Taninmiyor},
        {"too few sync bits", QByteArray("\xFF\xDB\x90\x64", 4), TSesBicimi::Taninmiyor},
        {"text", QByteArray("Toplantı notları: saat 10"), TSesBicimi::Taninmiyor},
        {"empty", QByteArray(), TSesBicimi::Taninmiyor},
        {"one byte of a frame", QByteArray("\xFF", 1), TSesBicimi::Taninmiyor},
        {"short RIFF", QByteArray("RIFF\x24\0\0\0WAV", 11), TSesBicimi::Taninmiyor},
        {"short ID3", QByteArray("ID"), TSesBicimi::Taninmiyor},
        {"RIFF but not WAVE", QByteArray("RIFF\x24\0\0\0AVI LIST", 16), TSesBicimi::Taninmiyor},
        {"WAVE without RIFF", QByteArray("RIFX\x24\0\0\0WAVE", 12), TSesBicimi::Taninmiyor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TWave::Ses_Bicimi(c.start.left(TWave::Bicim_Bayt_Sayisi)), c.expected) << c.what;
}

TEST(WaveReader, TruncatedHeaderReadsAsZeros)
{
    QByteArray wav = WavBuilder().fmt(1, 44100, 16).bytes().left(30);
    TWave wave;
    EXPECT_FALSE(wave.LoadFromBytes(wav));
    EXPECT_EQ(wave.WaveInfo().Fmt.NumChannels, 1);
    EXPECT_EQ(wave.WaveInfo().Fmt.BitsPerSample, 0);
}

namespace {

// Caps the process's address space for a scope, so that a buffer sized from
// what a file claims fails to allocate instead of succeeding on paper.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(qint64 headroom)
    {
        getrlimit(RLIMIT_AS, &FSaved);
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 used = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    used = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        rlimit cap = FSaved;
        cap.rlim_cur = rlim_t(used + headroom);
        setrlimit(RLIMIT_AS, &cap);
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &FSaved); }

private:
    rlimit FSaved{};
};

// A header claiming a data chunk of FFFFFFFF bytes, followed by the bytes that are there.
QByteArray hugeDataClaim(const QByteArray& samples)
{
    QByteArray wav = WavBuilder().fmt(1, 8000, 16).bytes();
    wav.append("data");
    WavBuilder::appendLe(wav, 0xFFFFFFFFu, 4);
    wav.append(samples);
    return wav;
}

} // namespace

// The smallest inputs whose claims once sized buffers: 65535 channels of 64
// bits (a 32 GiB block), and a data chunk of FFFFFFFF bytes (4 GiB read).
TEST(WaveBounds, ClaimsOfTheHeaderDoNotSizeBuffers)
{
    QTemporaryDir dir;
    QByteArray wideFmt;
    for (auto [v, n] : {std::pair{1u, 2}, {65535u, 2}, {8000u, 4}, {0u, 4}, {0u, 2}, {64u, 2}})
        WavBuilder::appendLe(wideFmt, v, n);
    const QByteArray wide = WavBuilder().chunk("fmt ", wideFmt).chunk("data", {}).bytes();
    ASSERT_EQ(wide.size(), 44);
    const QByteArray claim = hugeDataClaim(samples16({0x7FFF, 0x8000}));
    {
        QFile f(dir.filePath("wide.wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wide);
        QFile g(dir.filePath("claim.wav"));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(claim);
    }

    AddressSpaceCap cap(512ll << 20);
    TWaveHatasi hata;
    bool wideConverted = true;
    EXPECT_NO_THROW(wideConverted =
                        TWave::ConvertWaveFile(dir.filePath("wide.wav"), dir.filePath("wide.dev"),
                                               wbps10Bits, false, &hata));
    EXPECT_FALSE(wideConverted);
    EXPECT_EQ(hata.Tur, TWaveHatasi::Gecersiz_Wav);
    EXPECT_TRUE(hata.Mesaj.contains(QStringLiteral("65535 kanal"))) << hata.Mesaj.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("wide.dev")));
    EXPECT_EQ(convert(wide, wbps10Bits).size(), 16);

    TWave wave;
    EXPECT_NO_THROW(wave.LoadFromBytes(claim));
    EXPECT_EQ(wave.WaveInfo().Data.Data, samples16({0x7FFF, 0x8000}));
    TWave fromFile;
    EXPECT_NO_THROW(fromFile.LoadFromFile(dir.filePath("claim.wav")));
    EXPECT_EQ(fromFile.WaveInfo().Data.Data, samples16({0x7FFF, 0x8000}));
    bool claimConverted = false;
    EXPECT_NO_THROW(claimConverted = TWave::ConvertWaveFile(
                        dir.filePath("claim.wav"), dir.filePath("claim.dev"), wbps10Bits, false));
    EXPECT_TRUE(claimConverted);
    QFile out(dir.filePath("claim.dev"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().mid(16).toHex(' '), QByteArray("03 ff 00 00"));
}

TEST(WaveSave, StreamAndFileHoldTheDeviceBytes)
{
    TWave wave;
    ASSERT_TRUE(wave.LoadFromBytes(WavBuilder().fmt(1, 44100, 16).chunk("data", kEdges).bytes()));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write("xy");
    ASSERT_TRUE(wave.SaveToConvertedStream(buffer, 1, wbps10Bits, false));
    EXPECT_EQ(buffer.data().mid(2), wave.GetWaveData(1, wbps10Bits, false));

    QTemporaryDir dir;
    EXPECT_TRUE(wave.SaveToConvertedFile(dir.filePath("out.mp3"), 1, wbps10Bits, false));
    EXPECT_FALSE(wave.SaveToConvertedFile(dir.filePath("missing/out.mp3"), 1, wbps10Bits, false));
}

// Conversions in a folder of their own.
class WaveFolder : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The converter's private work folders are made here, so the test can
        // see that none is left behind.
        FSavedTmp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(FDir.filePath("tmp")));
        qputenv("TMPDIR", FDir.filePath("tmp").toLocal8Bit());
    }
    void TearDown() override
    {
        if (FSavedTmp)
            qputenv("TMPDIR", *FSavedTmp);
    }

    QString path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    bool workFoldersGone() const { return QDir(path("tmp")).isEmpty(); }

    QTemporaryDir FDir;
    std::optional<QByteArray> FSavedTmp;
};

// Conversions with the real decoder at hand, for MP3 files and to compare
// with what it gives.
class WaveConversion : public WaveFolder
{
public:
    void SetUp() override
    {
        if (TWave::DecoderPath().isEmpty())
            TUNESTRA_SKIP_OR_FAIL(QStringLiteral("the lame decoder is not installed"));
        WaveFolder::SetUp();
    }

    // One second of a 440 Hz tone in the left channel, silence in the right.
    QString writeTone(const char* name) const
    {
        QByteArray data;
        for (int i = 0; i < 44100; ++i) {
            const auto s = int16_t(std::lround(12000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
            WavBuilder::appendLe(data, uint16_t(s), 2);
            WavBuilder::appendLe(data, 0, 2);
        }
        const QString file = path(name);
        WavBuilder().fmt(2, 44100, 16).chunk("data", data).save(file);
        return file;
    }

    static int crossings(const QByteArray& deviceBody)
    {
        int count = 0;
        bool above = false;
        for (int i = 0; i + 1 < deviceBody.size(); i += 2) {
            const int v = (uint8_t(deviceBody[i]) << 8) | uint8_t(deviceBody[i + 1]);
            const bool now = v >= 0x200;
            if (i > 0 && now != above)
                ++count;
            above = now;
        }
        return count;
    }
};

TEST_F(WaveConversion, WavToneKeepsItsSamples)
{
    const QString source = writeTone("Gong.WAV");
    const QString dest = path("Gong.out");
    ASSERT_TRUE(TWave::ConvertToSoundFile(source, dest, wbps10Bits, false));

    QFile out(dest);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_EQ(bytes.left(16), header(44100, 2, 1, 0));
    ASSERT_EQ(bytes.size(), 16 + 2 * 44100);
    // A 16-bit sample is taken as it stands, so each is the left channel scaled.
    for (int i : {0, 1, 25, 100, 44099}) {
        const auto s = int16_t(std::lround(12000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
        const int expected = (uint16_t(s) / 64) ^ 0x200;
        const int got = (uint8_t(bytes[16 + 2 * i]) << 8) | uint8_t(bytes[17 + 2 * i]);
        EXPECT_EQ(got, expected) << "sample " << i;
    }
    EXPECT_TRUE(workFoldersGone());
}

// Longer than one read block, ending in silence that straddles a block edge:
// the file written block by block equals the in-memory conversion.
TEST_F(WaveConversion, BlockwiseConversionMatchesWholeConversion)
{
    QByteArray data;
    for (int i = 0; i < 3 * 44100; ++i) {
        const int s =
            i < 65000 ? int(std::lround(9000 * std::sin(2 * M_PI * 300 * i / 44100.0))) : 0;
        WavBuilder::appendLe(data, uint16_t(int16_t(s)), 2);
        WavBuilder::appendLe(data, uint16_t(int16_t(-s)), 2);
    }
    const QString source = path("long.wav");
    ASSERT_TRUE(WavBuilder().fmt(2, 44100, 16).chunk("data", data).save(source));
    const QString dest = path("long.dev");
    ASSERT_TRUE(TWave::ConvertToSoundFile(source, dest, wbps12Bits, false));

    TWave whole;
    ASSERT_TRUE(whole.LoadFromFile(source));
    const QByteArray expected = whole.GetWaveData(1, wbps12Bits, false);
    QFile out(dest);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray got = out.readAll();
    EXPECT_EQ(got.size(), 16 + 2 * 65001);
    EXPECT_TRUE(got == expected);
}

// A plain 16-bit WAV file is converted without the decoder; what comes out must
// be what the decoder's output gives, byte for byte, whatever the file's shape.
struct DirectCase
{
    const char* name;
    std::function<QByteArray()> wav;
    TWaveBitsPerSample bits;
    bool compress;
};

void PrintTo(const DirectCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaveDirectConversion : public WaveConversion, public ::testing::WithParamInterface<DirectCase>
{
};

namespace {

// Frames of a tone with a little noise in it, the second channel different, ending in
// TailFrames frames of one value.
QByteArray frames(int Channels, int Count, int TailFrames = 0)
{
    QByteArray data;
    uint32_t noise = 12345;
    for (int i = 0; i < Count; ++i) {
        noise = noise * 1103515245u + 12345u;
        const int s = i >= Count - TailFrames
                          ? -1234
                          : int(std::lround(20000 * std::sin(2 * M_PI * 523 * i / 44100.0))) +
                                int(noise >> 28) - 8;
        WavBuilder::appendLe(data, uint16_t(int16_t(s)), 2);
        if (Channels == 2)
            WavBuilder::appendLe(data, uint16_t(int16_t(-s / 2)), 2);
    }
    return data;
}

} // namespace

TEST_P(WaveDirectConversion, GivesWhatTheDecodersOutputGives)
{
    const DirectCase& c = GetParam();
    const QString source = path("source.wav");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.wav());
    }
    const QString decoded = path("decoded.wav");
    ASSERT_EQ(QProcess::execute(TWave::DecoderPath(), {"--quiet", "--decode", source, decoded}), 0);
    const QString expectedFile = path("expected.dev");
    ASSERT_TRUE(TWave::ConvertWaveFile(decoded, expectedFile, c.bits, c.compress));
    const QString dest = path("direct.dev");
    TWaveHatasi hata;
    ASSERT_TRUE(TWave::ConvertToSoundFile(source, dest, c.bits, c.compress, &hata))
        << hata.Mesaj.toStdString();

    QFile expected(expectedFile), got(dest);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    const QByteArray e = expected.readAll(), g = got.readAll();
    ASSERT_EQ(g.size(), e.size());
    const auto diverges = std::mismatch(e.begin(), e.end(), g.begin());
    EXPECT_TRUE(diverges.first == e.end())
        << "first difference at byte " << (diverges.first - e.begin());
    EXPECT_TRUE(workFoldersGone());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WaveDirectConversion,
    ::testing::Values(
        DirectCase{
            "mono_22khz",
            [] { return WavBuilder().fmt(1, 22050, 16).chunk("data", frames(1, 30001)).bytes(); },
            wbps10Bits, false},
        DirectCase{
            "stereo_48khz_8_bits",
            [] { return WavBuilder().fmt(2, 48000, 16).chunk("data", frames(2, 30007)).bytes(); },
            wbps8Bits, false},
        // At the full width nothing is scaled and the sign bit stays.
        DirectCase{
            "stereo_16_bits",
            [] { return WavBuilder().fmt(2, 44100, 16).chunk("data", frames(2, 9999)).bytes(); },
            wbps16Bits, false},
        DirectCase{
            "stereo_compressed",
            [] { return WavBuilder().fmt(2, 44100, 16).chunk("data", frames(2, 9999)).bytes(); },
            wbps12Bits, true},
        DirectCase{"chunks_before_and_after_the_samples",
                   [] {
                       return WavBuilder()
                           .fmt(2, 44100, 16)
                           .chunk("LIST", QByteArray("INFOISFT\x05\0\0\0test\0", 17))
                           .chunk("data", frames(2, 5003))
                           .chunk("LIST", QByteArray(30, 'x'))
                           .bytes();
                   },
                   wbps10Bits, false},
        DirectCase{
            "longer_format_chunk",
            [] { return WavBuilder().fmt(2, 44100, 16, 2).chunk("data", frames(2, 4001)).bytes(); },
            wbps10Bits, false},
        // Longer than one read block, ending in a silent run that straddles a block edge.
        DirectCase{"long_with_a_silent_tail",
                   [] {
                       return WavBuilder()
                           .fmt(2, 44100, 16)
                           .chunk("data", frames(2, 300000, 40000))
                           .bytes();
                   },
                   wbps10Bits, false},
        // Several read blocks: the first piece is cut short so that the pieces after it
        // start on a round place of the device file, and the silent tail spans blocks.
        DirectCase{"stereo_over_several_blocks",
                   [] {
                       return WavBuilder()
                           .fmt(2, 44100, 16)
                           .chunk("data", frames(2, 1500001, 700000))
                           .bytes();
                   },
                   wbps10Bits, false},
        DirectCase{
            "mono_over_several_blocks",
            [] { return WavBuilder().fmt(1, 44100, 16).chunk("data", frames(1, 2600003)).bytes(); },
            wbps12Bits, false},
        DirectCase{"compressed_over_several_blocks",
                   [] {
                       return WavBuilder()
                           .fmt(2, 44100, 16)
                           .chunk("data", frames(2, 1200000, 530000))
                           .bytes();
                   },
                   wbps8Bits, true},
        // A long chunk ahead of the samples leaves less of the first block for them.
        DirectCase{"long_chunk_before_the_samples",
                   [] {
                       return WavBuilder()
                           .fmt(2, 44100, 16)
                           .chunk("LIST", QByteArray(100001, 'y'))
                           .chunk("data", frames(2, 900001))
                           .bytes();
                   },
                   wbps10Bits, false},
        // Chunks that reach past the first block are walked in the file; an odd one
        // among them stands behind its pad byte.
        DirectCase{"chunks_longer_than_the_first_block",
                   [] {
                       return WavBuilder()
                           .fmt(2, 22050, 16)
                           .chunk("LIST", QByteArray(2300001, 'y'))
                           .chunk("data", frames(2, 20000))
                           .bytes();
                   },
                   wbps10Bits, false},
        DirectCase{
            "mono_silent_tail_just_kept",
            [] {
                return WavBuilder().fmt(1, 44100, 16).chunk("data", frames(1, 20000, 1001)).bytes();
            },
            wbps10Bits, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveConversion, Mp3ToneFollowsTheTone)
{
    const QString wav = writeTone("tone.wav");
    const QString mp3 = path("Anons 1.mp3");
    ASSERT_EQ(QProcess::execute(TWave::DecoderPath(), {"--quiet", wav, mp3}), 0);

    const QString dest = path("Anons 1.dev");
    ASSERT_TRUE(TWave::ConvertToSoundFile(mp3, dest, wbps10Bits, false));
    QFile out(dest);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_EQ(bytes.left(16), header(44100, 2, 1, 0));
    const int samples = (bytes.size() - 16) / 2;
    EXPECT_NEAR(samples, 44100, 2000);
    // 440 Hz crosses the middle 880 times a second.
    EXPECT_NEAR(crossings(bytes.mid(16)), 880.0 * samples / 44100, 20);
    EXPECT_TRUE(workFoldersGone());
}

// Each way a conversion can fail tells the operator why, and leaves no file
// that could pass for a converted one: an older file of the target's name
// stays as it was.
enum class Decoder
{
    Real,
    Missing,
    // A stand-in that refuses every file in words of its own: the real one
    // fails on no file it is given otherwise than by not taking it for sound.
    Failing,
};

struct FailureCase
{
    const char* name;
    std::function<QString(WaveConversion&)> makeSource;
    Decoder decoder;
    TWaveHatasi::TTur expected;
    const char* inMessage;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaveConversionFailures : public WaveConversion,
                               public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(WaveConversionFailures, SaysWhyAndLeavesNoConvertedFile)
{
    const FailureCase& c = GetParam();
    const QString source = c.makeSource(*this);
    const QString dest = path("out.dev");
    {
        QFile old(dest);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    // Gone before the work folders are counted.
    std::optional<TStandInFolder> standIns;
    TWaveHatasi hata;
    bool converted = false;
    {
        // PATH is the machine's again however this block is left.
        const auto restorePath = qScopeGuard([saved = qgetenv("PATH")] { qputenv("PATH", saved); });
        if (c.decoder != Decoder::Real) {
            standIns.emplace();
            ASSERT_TRUE(standIns->isValid());
            qputenv("PATH", standIns->path().toLocal8Bit());
        }
        if (c.decoder == Decoder::Failing) {
            ASSERT_TRUE(standIns->write(QStringLiteral("lame"), 255,
                                        QStringLiteral("Unsupported data format: 0x0050")));
        }
        converted = TWave::ConvertToSoundFile(source, dest, wbps10Bits, false, &hata);
    }
    standIns.reset();

    EXPECT_FALSE(converted);
    EXPECT_EQ(hata.Tur, c.expected) << hata.Mesaj.toStdString();
    EXPECT_TRUE(hata.Mesaj.contains(QString::fromUtf8(c.inMessage))) << hata.Mesaj.toStdString();
    QFile old(dest);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older file"));
    QStringList expectedFiles{QStringLiteral("out.dev")};
    if (QFile::exists(source))
        expectedFiles << QFileInfo(source).fileName();
    expectedFiles.removeDuplicates();
    expectedFiles.sort();
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles)
        << "a half-made file was left behind";
    EXPECT_TRUE(workFoldersGone());
}

namespace {

QString writeBytes(const WaveFolder& t, const char* name, const QByteArray& bytes)
{
    const QString file = t.path(name);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return file;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Reasons, WaveConversionFailures,
    ::testing::Values(
        FailureCase{"decoder_missing",
                    [](WaveConversion& t) {
                        return writeBytes(t, "t.mp3", QByteArray("ID3\x04\0\0\0\0\0\0", 10));
                    },
                    Decoder::Missing, TWaveHatasi::Cozucu_Yok, "lame bulunamadı"},
        FailureCase{
            "not_sound",
            [](WaveConversion& t) { return writeBytes(t, "broken.mp3", "this is not sound"); },
            Decoder::Real, TWaveHatasi::Ses_Dosyasi_Degil, "ses dosyası değil"},
        // The decoder would take this for raw samples and report success.
        FailureCase{"text_file",
                    [](WaveConversion& t) { return writeBytes(t, "notes.txt", "ders 1: 08:30\n"); },
                    Decoder::Real, TWaveHatasi::Ses_Dosyasi_Degil, "ne WAV ne de MP3"},
        FailureCase{"riff_but_not_wave",
                    [](WaveConversion& t) {
                        return writeBytes(t, "clip.wav",
                                          QByteArray("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20));
                    },
                    Decoder::Real, TWaveHatasi::Ses_Dosyasi_Degil, "ne WAV ne de MP3"},
        // A file the decoder refuses: its exit code and its own words.
        FailureCase{"decoder_fails",
                    [](WaveConversion& t) {
                        return writeBytes(t, "t.mp3", QByteArray("ID3\x04\0\0\0\0\0\0", 10));
                    },
                    Decoder::Failing, TWaveHatasi::Cozucu_Hatasi,
                    "lame dosyayı çözemedi (çıkış kodu 255): Unsupported data format: 0x0050"},
        FailureCase{"no_samples",
                    [](WaveConversion& t) {
                        return writeBytes(t, "empty.wav",
                                          WavBuilder().fmt(1, 44100, 16).chunk("data", {}).bytes());
                    },
                    Decoder::Real, TWaveHatasi::Ornek_Yok,
                    "Dosyada çalınacak ses yok: bu WAV dosyasında hiç ses örneği bulunmuyor."},
        FailureCase{"empty_source", [](WaveConversion& t) { return writeBytes(t, "zero.mp3", {}); },
                    Decoder::Real, TWaveHatasi::Kaynak_Bos, "0 bayt"},
        FailureCase{"missing_source", [](WaveConversion& t) { return t.path("nothing.mp3"); },
                    Decoder::Real, TWaveHatasi::Kaynak_Okunamadi, "bulunamadı"},
        FailureCase{"source_is_target", [](WaveConversion& t) { return t.path("out.dev"); },
                    Decoder::Real, TWaveHatasi::Hedef_Kaynak, "kaynak dosyanın üzerine"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The whole conversion, and the step that converts an already decoded file.
using Convert = bool (*)(const QString&, const QString&, TWaveBitsPerSample, bool, TWaveHatasi*);
const std::pair<const char*, Convert> kWays[] = {{"ConvertToSoundFile", TWave::ConvertToSoundFile},
                                                 {"ConvertWaveFile", TWave::ConvertWaveFile}};

} // namespace

// A device file carries the WAV file's rate as it stands: a rate of 0, or of 2^31 and more,
// which no device plays, is refused before anything is written, whatever the samples and
// whichever way the file would go.
struct RateCase
{
    const char* name;
    uint32_t rate;
    int bits;
    bool converts;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaveSampleRate : public WaveConversion, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(WaveSampleRate, OnlyARateFromOneHzBelow2To31IsConverted)
{
    const RateCase& c = GetParam();
    const QString source = path("rate.wav");
    ASSERT_TRUE(WavBuilder()
                    .fmt(2, c.rate, c.bits)
                    .chunk("data", c.bits == 16 ? frames(2, 3000) : QByteArray(6000, '\x90'))
                    .save(source));
    for (const auto& [way, convert] : kWays) {
        SCOPED_TRACE(way);
        const QString dest = path("rate.dev");
        TWaveHatasi hata;
        const bool converted = convert(source, dest, wbps10Bits, false, &hata);
        if (c.converts) {
            EXPECT_TRUE(converted) << hata.Mesaj.toStdString();
            QFile out(dest);
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_EQ(out.read(16), header(c.rate, 2, 1, 0));
            QFile::remove(dest);
            continue;
        }
        EXPECT_FALSE(converted);
        EXPECT_EQ(hata.Tur, TWaveHatasi::Gecersiz_Wav) << hata.Mesaj.toStdString();
        EXPECT_TRUE(
            hata.Mesaj.contains(QStringLiteral("örnekleme hızı geçersiz (%1 Hz)").arg(c.rate)))
            << hata.Mesaj.toStdString();
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{"rate.wav"}))
            << "a file was left behind";
    }
    EXPECT_TRUE(workFoldersGone());
}

INSTANTIATE_TEST_SUITE_P(Rates, WaveSampleRate,
                         ::testing::Values(RateCase{"zero", 0, 16, false},
                                           RateCase{"two_to_the_31", 0x80000000u, 16, false},
                                           RateCase{"all_ones", 0xFFFFFFFFu, 16, false},
                                           // Not plain 16-bit samples: converted block by block.
                                           RateCase{"zero_8_bits", 0, 8, false},
                                           RateCase{"usual", 22050, 16, true},
                                           RateCase{"largest_taken", 0x7FFFFFFFu, 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A WAV file whose chunks cannot be followed, or whose samples are not read, is refused by both
// ways, saying why, before anything is written; a layout that can be followed gives what the same
// samples give in a plain file.
struct LayoutCase
{
    const char* name;
    QByteArray wav;
    const char* reason; // null when the file converts
    QByteArray plain;   // the same samples in a plain file
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaveChunkLayout : public WaveConversion, public ::testing::WithParamInterface<LayoutCase>
{
};

namespace {

QByteArray readFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A conversion into dest refused as a WAV file not to be read, saying why, and
// the folder left holding only the files named in `kept`.
void expectRefused(const WaveConversion& t, bool converted, const QString& dest,
                   const TWaveHatasi& hata, const char* reason, const char* kept)
{
    EXPECT_FALSE(converted) << "converted, header "
                            << readFile(dest).left(16).toHex(' ').toStdString();
    EXPECT_EQ(hata.Tur, TWaveHatasi::Gecersiz_Wav) << hata.Mesaj.toStdString();
    EXPECT_TRUE(hata.Mesaj.contains(QString::fromUtf8(reason))) << hata.Mesaj.toStdString();
    EXPECT_EQ(QDir(t.FDir.path())
                  .entryList(QDir::Files | QDir::Hidden, QDir::Name)
                  .join(' ')
                  .toStdString(),
              kept)
        << "a file was left behind";
    QFile::remove(dest);
}

// Converts source one way into "<name>.dev", and when that is to succeed the
// plain file the same way: the two device files, or nothing after a refusal
// (judged by expectRefused) or a failure.
std::optional<std::pair<QByteArray, QByteArray>>
convertBesidePlain(const WaveConversion& t, Convert convert, const QString& source,
                   const QString& plain, TWaveBitsPerSample bits, const char* reason,
                   const char* kept)
{
    const QString dest = QFileInfo(source).path() + '/' + QFileInfo(source).baseName() + ".dev";
    const QString plainDest = t.path("plain.dev");
    TWaveHatasi hata;
    const bool converted = convert(source, dest, bits, false, &hata);
    if (reason) {
        expectRefused(t, converted, dest, hata, reason, kept);
        return std::nullopt;
    }
    if (!converted || !convert(plain, plainDest, bits, false, &hata)) {
        ADD_FAILURE() << hata.Mesaj.toStdString();
        return std::nullopt;
    }
    std::pair files{readFile(dest), readFile(plainDest)};
    QFile::remove(dest);
    QFile::remove(plainDest);
    return files;
}

} // namespace

TEST_P(WaveChunkLayout, IsReadForItsRealSamplesOrRefusedBothWays)
{
    const LayoutCase& c = GetParam();
    const QString source = writeBytes(*this, "layout.wav", c.wav);
    const QString plain = c.reason ? QString() : writeBytes(*this, "plain.wav", c.plain);
    for (const auto& [way, convert] : kWays) {
        SCOPED_TRACE(way);
        const auto files =
            convertBesidePlain(*this, convert, source, plain, wbps10Bits, c.reason, "layout.wav");
        if (!files)
            continue;
        const auto& [got, expected] = *files;
        EXPECT_EQ(got.left(16).toHex(' '), header(22050, 2, 1, 0).toHex(' '));
        EXPECT_GT(got.size(), 16 + 2 * 3000);
        EXPECT_TRUE(got == expected)
            << got.size() << " bytes, the plain file gives " << expected.size();
    }
    EXPECT_TRUE(workFoldersGone());
}

namespace {

const QByteArray kOdd("odd", 3);
const QByteArray kMono16 = frames(1, 3500);
QByteArray bytes8()
{
    QByteArray out(3600, '\0');
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(128 + std::lround(90 * std::sin(2 * M_PI * 300 * i / 22050.0)));
    return out;
}
const QByteArray kMono8 = bytes8();
const char* const kPadMissing = "bölümleri okunamıyor: \"LIST\" bölümünün dolgu baytı eksik";

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Layouts, WaveChunkLayout,
    ::testing::Values(
        LayoutCase{"data_before_format",
                   WavBuilder().chunk("data", kMono16).fmt(1, 22050, 16).bytes(),
                   "bölümleri okunamıyor: ses verisi (\"data\") biçim bölümünden (\"fmt \") önce "
                   "geliyor",
                   {}},
        LayoutCase{"no_data",
                   WavBuilder().fmt(1, 22050, 16).chunk("LIST", kOdd).bytes(),
                   "bölümleri okunamıyor: ses verisine (\"data\") ulaşılmadan dosya bitiyor",
                   {}},
        LayoutCase{"odd_chunk_without_pad_before_format",
                   WavBuilder()
                       .unpaddedChunk("LIST", kOdd)
                       .fmt(1, 22050, 16)
                       .chunk("data", kMono16)
                       .bytes(),
                   kPadMissing,
                   {}},
        LayoutCase{"odd_chunk_without_pad_after_format",
                   WavBuilder()
                       .fmt(1, 22050, 16)
                       .unpaddedChunk("LIST", kOdd)
                       .chunk("data", kMono16)
                       .bytes(),
                   kPadMissing,
                   {}},
        LayoutCase{
            "odd_chunk_without_pad_8_bits",
            WavBuilder().fmt(1, 22050, 8).unpaddedChunk("LIST", kOdd).chunk("data", kMono8).bytes(),
            kPadMissing,
            {}},
        // The rate is the first thing wrong in the file.
        LayoutCase{
            "zero_hz",
            WavBuilder().fmt(1, 0, 16).unpaddedChunk("LIST", kOdd).chunk("data", kMono16).bytes(),
            "örnekleme hızı geçersiz (0 Hz)",
            {}},
        // Four-bit ADPCM: samples narrower than a byte, which the converter does not read.
        LayoutCase{"four_bit_samples",
                   WavBuilder()
                       .chunk("fmt ", QByteArray::fromHex("0200 0100 2256 0000 1e56 0000 0001 "
                                                          "0400 0200 f407"))
                       .chunk("data", kMono16)
                       .bytes(),
                   "desteklenmiyor: MS ADPCM (0x0002)",
                   {}},
        LayoutCase{
            "odd_chunk_with_pad_before_format",
            WavBuilder().chunk("LIST", kOdd).fmt(1, 22050, 16).chunk("data", kMono16).bytes(),
            nullptr, WavBuilder().fmt(1, 22050, 16).chunk("data", kMono16).bytes()},
        LayoutCase{
            "odd_chunk_with_pad_after_format",
            WavBuilder().fmt(1, 22050, 16).chunk("LIST", kOdd).chunk("data", kMono16).bytes(),
            nullptr, WavBuilder().fmt(1, 22050, 16).chunk("data", kMono16).bytes()},
        // Converted block by block.
        LayoutCase{"odd_chunk_with_pad_8_bits",
                   WavBuilder()
                       .chunk("LIST", kOdd)
                       .fmt(1, 22050, 8)
                       .chunk("LIST", kOdd)
                       .chunk("data", kMono8)
                       .bytes(),
                   nullptr, WavBuilder().fmt(1, 22050, 8).chunk("data", kMono8).bytes()},
        LayoutCase{"extensible_16_bits",
                   WavBuilder().extensibleFmt(1, 22050, 16).chunk("data", kMono16).bytes(), nullptr,
                   WavBuilder().fmt(1, 22050, 16).chunk("data", kMono16).bytes()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveConversion, TargetFolderThatCannotBeWrittenIsReported)
{
    const QString source = writeTone("t.wav");
    TWaveHatasi hata;
    EXPECT_FALSE(
        TWave::ConvertToSoundFile(source, path("no/such/dir/t.dev"), wbps10Bits, false, &hata));
    EXPECT_EQ(hata.Tur, TWaveHatasi::Hedef_Yazilamadi);
    EXPECT_TRUE(hata.Mesaj.contains(QStringLiteral("klasör yok"))) << hata.Mesaj.toStdString();
    EXPECT_TRUE(workFoldersGone());
}

// The file system refusing more bytes halfway through a long file (a full disk
// does the same): the conversion says so, and neither the target nor a part of
// it is left.
TEST_F(WaveConversion, AWriteRefusedHalfwayIsReportedAndLeavesNoFile)
{
    const QString source = path("long.wav");
    ASSERT_TRUE(WavBuilder().fmt(2, 44100, 16).chunk("data", frames(2, 2000000)).save(source));
    const QString dest = path("long.dev");
    TWaveHatasi hata;
    {
        // Past the limit a write ends short with EFBIG instead of the signal
        // that would end the process.
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit cap = saved;
        cap.rlim_cur = 3 << 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cap), 0);
        const bool converted = TWave::ConvertToSoundFile(source, dest, wbps10Bits, false, &hata);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
        EXPECT_FALSE(converted);
    }
    EXPECT_EQ(hata.Tur, TWaveHatasi::Hedef_Yazilamadi);
    EXPECT_TRUE(hata.Mesaj.contains(QStringLiteral("disk dolu"))) << hata.Mesaj.toStdString();
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"long.wav"}));
    EXPECT_TRUE(workFoldersGone());
}

// A name of 128 Turkish letters fits the device's name field, but takes
// nearly all the 255 bytes a file name may have here.
TEST_F(WaveConversion, ATargetNameAtTheFileSystemsLimitIsWritten)
{
    const QString source = writeTone("t.wav");
    const QString name = QString(123, u'ğ') + QStringLiteral(".wav"); // 250 bytes in UTF-8
    const QString dest = FDir.filePath(name);
    TWaveHatasi hata;
    ASSERT_TRUE(TWave::ConvertToSoundFile(source, dest, wbps10Bits, false, &hata))
        << hata.Mesaj.toStdString();
    EXPECT_EQ(QFileInfo(dest).size(), 16 + 2 * 44100);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"t.wav", name}));
}

// A successful conversion replaces an older file of the name, and only the
// name: another name of the older file keeps its bytes.
TEST_F(WaveConversion, ReplacesAnOlderFileWhole)
{
    const QString source = writeTone("t.wav");
    const QString dest = path("t.dev");
    writeBytes(*this, "t.dev", "older file");
    ASSERT_EQ(
        ::link(QFile::encodeName(dest).constData(), QFile::encodeName(path("keep")).constData()),
        0);
    TWaveHatasi hata;
    ASSERT_TRUE(TWave::ConvertToSoundFile(source, dest, wbps10Bits, false, &hata))
        << hata.Mesaj.toStdString();
    EXPECT_EQ(hata.Tur, TWaveHatasi::Yok);
    EXPECT_EQ(QFileInfo(dest).size(), 16 + 2 * 44100);
    QFile kept(path("keep"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("older file"));
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"keep", "t.dev", "t.wav"}))
        << "the older file is left under another name";
}

namespace {

// One second of a 440 Hz sine at 22050 Hz, one channel, written here in each
// sample format as its header says it is, so that a reader that takes the
// samples for anything else does not give the sine back.
constexpr int kSineRate = 22050;

double sineAt(int i)
{
    return 0.6 * std::sin(2 * M_PI * 440 * i / double(kSineRate));
}

// Integer samples of `bits` bits, left-justified in containers of `bytes`
// bytes; 8-bit ones unsigned, as WAV files keep them.
QByteArray intSine(int bits, int bytes)
{
    QByteArray out;
    for (int i = 0; i < kSineRate; ++i) {
        const int64_t v = std::llround(sineAt(i) * double((uint64_t(1) << (bits - 1)) - 1));
        const uint64_t stored = uint64_t(v) << (8 * bytes - bits);
        if (bytes == 1)
            out.append(char(uint8_t(v + 128)));
        else
            for (int b = 0; b < bytes; ++b)
                out.append(char((stored >> (8 * b)) & 0xFF));
    }
    return out;
}

template <typename T> QByteArray floatSine()
{
    QByteArray out;
    for (int i = 0; i < kSineRate; ++i) {
        const T v = T(sineAt(i));
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return out;
}

// G.711 from the 16-bit sample: a sign, a segment of three bits and four bits within it.
uint8_t muLaw(int16_t sample)
{
    int s = sample;
    const int sign = s < 0 ? 0x80 : 0;
    s = std::min(std::abs(s), 32635) + 0x84;
    int segment = 7;
    for (int mask = 0x4000; segment > 0 && !(s & mask); mask >>= 1)
        --segment;
    return uint8_t(~(sign | (segment << 4) | ((s >> (segment + 3)) & 0x0F)));
}

uint8_t aLaw(int16_t sample)
{
    int s = sample >> 3;
    const int sign = s >= 0 ? 0x80 : 0;
    if (s < 0)
        s = -s - 1;
    int code = 0;
    if (s < 32) {
        code = s >> 1;
    } else {
        int segment = 1;
        while (segment < 7 && s >= (64 << (segment - 1)))
            ++segment;
        code = (segment << 4) | ((s >> segment) & 0x0F);
    }
    return uint8_t((sign | code) ^ 0x55);
}

QByteArray companded(uint8_t (*encode)(int16_t))
{
    QByteArray out;
    for (int i = 0; i < kSineRate; ++i)
        out.append(char(encode(int16_t(std::lround(sineAt(i) * 32767)))));
    return out;
}

QByteArray cbSize(int size)
{
    QByteArray out;
    WavBuilder::appendLe(out, uint32_t(size), 2);
    return out;
}

QByteArray sineFile(int tag, int blockAlign, int bits, const QByteArray& samples,
                    const QByteArray& extra = {})
{
    return WavBuilder()
        .anyFmt(tag, 1, kSineRate, blockAlign, bits, extra)
        .chunk("data", samples)
        .bytes();
}

const QByteArray kPlainSine = sineFile(1, 2, 16, intSine(16, 2));

// Samples of `bytes` bytes in the first of `channels` channels and zero bytes
// in the others: the device keeps the first channel.
QByteArray firstChannelOf(int channels, int bytes, const QByteArray& samples)
{
    QByteArray data;
    for (qsizetype at = 0; at < samples.size(); at += bytes)
        data += samples.mid(at, bytes) + QByteArray((channels - 1) * bytes, '\0');
    return data;
}

QByteArray firstOf(int channels, int tag, int bytes, int bits, const QByteArray& samples,
                   const QByteArray& extra = {})
{
    return WavBuilder()
        .anyFmt(tag, channels, kSineRate, channels * bytes, bits, extra)
        .chunk("data", firstChannelOf(channels, bytes, samples))
        .bytes();
}

int sampleAt(const QByteArray& deviceFile, int bytes, int i)
{
    return bytes == 1 ? int(uint8_t(deviceFile[16 + i]))
                      : (uint8_t(deviceFile[16 + 2 * i]) << 8) | uint8_t(deviceFile[17 + 2 * i]);
}

// The device file `got` holds the sine of `samples` samples that the plain
// 16-bit file's device file holds, at `bits`, give or take what a format's own
// steps allow (an 8-bit or companded sample is coarser than a 16-bit one);
// with `flip` turned in each of the plain file's samples first. Samples are
// compared round the circle of their width, so that signed ones on either side
// of zero are near.
void expectSameSine(const QByteArray& got, const QByteArray& plain, TWaveBitsPerSample bits,
                    int samples, int flip = 0)
{
    const int bytes = bits == wbps8Bits ? 1 : 2;
    ASSERT_EQ(got.left(16).toHex(' '), header(kSineRate, bytes, 1, 0).toHex(' '));
    ASSERT_EQ(plain.size(), 16 + bytes * samples);
    ASSERT_EQ(got.size(), plain.size());
    const int span = 1 << (8 + int(bits));
    int worst = 0, at = 0;
    for (int i = 0; i < samples; ++i) {
        const int d = (sampleAt(got, bytes, i) - (sampleAt(plain, bytes, i) ^ flip)) & (span - 1);
        if (std::min(d, span - d) > worst)
            std::tie(worst, at) = std::pair{std::min(d, span - d), i};
    }
    EXPECT_LE(worst, span / 100 + 1) << "at sample " << at;
}

} // namespace

// A WAV file of any sample format the converter takes is converted without
// the decoder, which only an MP3 file needs: with none on the PATH or in the
// program's folder, as on a machine that has none.
TEST_F(WaveFolder, AWavFileOfAnyFormatIsConvertedWithoutTheDecoder)
{
    const std::pair<const char*, QByteArray> files[] = {
        {"pcm_16_bits_stereo", firstOf(2, 1, 2, 16, intSine(16, 2))},
        {"pcm_8_bits", sineFile(1, 1, 8, intSine(8, 1))},
        {"pcm_24_bits_stereo", firstOf(2, 1, 3, 24, intSine(24, 3))},
        {"a_law_stereo", firstOf(2, 6, 1, 8, companded(aLaw), cbSize(0))},
        {"extensible_pcm_24_bits_in_4_bytes",
         WavBuilder().extensibleFmt(1, kSineRate, 32, 24).chunk("data", intSine(24, 4)).bytes()},
        {"float_32_bits", sineFile(3, 4, 32, floatSine<float>(), cbSize(0))}};
    TStandInFolder noDecoder;
    ASSERT_TRUE(noDecoder.isValid());
    const auto restorePath = qScopeGuard([saved = qgetenv("PATH")] { qputenv("PATH", saved); });
    qputenv("PATH", noDecoder.path().toLocal8Bit());
    ASSERT_TRUE(TWave::DecoderPath().isEmpty())
        << "a decoder stands in the program's folder: " << TWave::DecoderPath().toStdString();
    for (const auto& [name, wav] : files) {
        SCOPED_TRACE(name);
        const QString source = writeBytes(*this, "any.wav", wav);
        TWaveHatasi hata;
        EXPECT_TRUE(TWave::ConvertToSoundFile(source, path("any.dev"), wbps10Bits, false, &hata))
            << hata.Mesaj.toStdString();
        EXPECT_EQ(QFileInfo(path("any.dev")).size(), 16 + 2 * kSineRate);
        QFile::remove(path("any.dev"));
    }
}

// Each sample format is read as its header says by both ways, or refused by
// both with its name before anything is written; never handed on to be read
// as something else. ConvertToSoundFile gives the decoder's 16-bit samples
// at every width, so at 16 bits signed ones for every format, as the plain
// 16-bit file gives; ConvertWaveFile keeps the device's own rule there.
struct FormatCase
{
    const char* name;
    std::function<QByteArray()> wav;
    const char* reason; // null when the file converts
    // By the device's own rule at 16 bits, samples wider than 16 bits (float
    // among them) or of 8 bits come out offset-binary, 16-bit ones signed.
    bool offsetBinaryAt16 = false;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaveSampleFormat : public WaveConversion, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(WaveSampleFormat, IsReadAsItsHeaderSaysOrRefusedByName)
{
    const FormatCase& c = GetParam();
    const QString source = writeBytes(*this, "format.wav", c.wav());
    const QString plain = writeBytes(*this, "plain.wav", kPlainSine);
    for (const auto& [way, convert] : kWays) {
        for (int k = int(wbps8Bits); k <= int(wbps16Bits); ++k) {
            const auto bits = TWaveBitsPerSample(k);
            SCOPED_TRACE(std::string(way) + ", " + std::to_string(8 + int(bits)) + " bits");
            const auto files = convertBesidePlain(*this, convert, source, plain, bits, c.reason,
                                                  "format.wav plain.wav");
            if (!files)
                continue;
            const auto& [got, expected] = *files;
            const bool ownRule = convert == TWave::ConvertWaveFile;
            expectSameSine(got, expected, bits, kSineRate,
                           ownRule && bits == wbps16Bits && c.offsetBinaryAt16 ? 0x8000 : 0);
        }
    }
    EXPECT_TRUE(workFoldersGone());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveSampleFormat,
    ::testing::Values(
        FormatCase{"pcm_8_bits", [] { return sineFile(1, 1, 8, intSine(8, 1)); }, nullptr, true},
        FormatCase{"pcm_24_bits", [] { return sineFile(1, 3, 24, intSine(24, 3)); }, nullptr, true},
        FormatCase{"pcm_32_bits", [] { return sineFile(1, 4, 32, intSine(32, 4)); }, nullptr, true},
        FormatCase{"pcm_12_bits_in_2_bytes", [] { return sineFile(1, 2, 12, intSine(12, 2)); },
                   nullptr},
        FormatCase{"pcm_20_bits_in_3_bytes", [] { return sineFile(1, 3, 20, intSine(20, 3)); },
                   nullptr, true},
        FormatCase{"pcm_20_bits_in_4_bytes", [] { return sineFile(1, 4, 20, intSine(20, 4)); },
                   nullptr, true},
        FormatCase{"float_32_bits",
                   [] { return sineFile(3, 4, 32, floatSine<float>(), cbSize(0)); }, nullptr, true},
        FormatCase{"float_64_bits",
                   [] { return sineFile(3, 8, 64, floatSine<double>(), cbSize(0)); }, nullptr,
                   true},
        FormatCase{"a_law", [] { return sineFile(6, 1, 8, companded(aLaw), cbSize(0)); }, nullptr},
        FormatCase{"mu_law", [] { return sineFile(7, 1, 8, companded(muLaw), cbSize(0)); },
                   nullptr},
        // More channels than two: the first is kept.
        FormatCase{"pcm_16_bits_6_channels", [] { return firstOf(6, 1, 2, 16, intSine(16, 2)); },
                   nullptr},
        FormatCase{"mu_law_3_channels",
                   [] { return firstOf(3, 7, 1, 8, companded(muLaw), cbSize(0)); }, nullptr},
        FormatCase{"extensible_pcm_16_bits",
                   [] {
                       return WavBuilder()
                           .extensibleFmt(1, kSineRate, 16)
                           .chunk("data", intSine(16, 2))
                           .bytes();
                   },
                   nullptr},
        FormatCase{"extensible_pcm_24_bits_in_4_bytes",
                   [] {
                       return WavBuilder()
                           .extensibleFmt(1, kSineRate, 32, 24)
                           .chunk("data", intSine(24, 4))
                           .bytes();
                   },
                   nullptr, true},
        FormatCase{"extensible_float_32_bits",
                   [] {
                       return WavBuilder()
                           .extensibleFmt(1, kSineRate, 32, 32, 3)
                           .chunk("data", floatSine<float>())
                           .bytes();
                   },
                   nullptr, true},
        // Tags of sample formats not read, each with a 16-bit sample field.
        FormatCase{"tag_0", [] { return sineFile(0, 2, 16, intSine(16, 2)); },
                   "Bu WAV biçimi desteklenmiyor: biçim kodu 0x0000."},
        FormatCase{"ms_adpcm", [] { return sineFile(2, 2, 16, intSine(16, 2), cbSize(0)); },
                   "Bu WAV biçimi desteklenmiyor: MS ADPCM (0x0002)."},
        FormatCase{"ima_adpcm", [] { return sineFile(0x11, 2, 16, intSine(16, 2), cbSize(0)); },
                   "Bu WAV biçimi desteklenmiyor: IMA ADPCM (0x0011)."},
        FormatCase{"mp3_in_wav", [] { return sineFile(0x55, 2, 16, intSine(16, 2), cbSize(0)); },
                   "Bu WAV biçimi desteklenmiyor: MP3 (0x0055)."},
        FormatCase{"tag_1234", [] { return sineFile(0x1234, 2, 16, intSine(16, 2), cbSize(0)); },
                   "Bu WAV biçimi desteklenmiyor: biçim kodu 0x1234."},
        FormatCase{"extensible_adpcm",
                   [] {
                       return WavBuilder()
                           .extensibleFmt(1, kSineRate, 16, 16, 2)
                           .chunk("data", intSine(16, 2))
                           .bytes();
                   },
                   "desteklenmiyor: genişletilmiş biçimde (0xFFFE) MS ADPCM (0x0002)."},
        FormatCase{"extensible_unknown_guid",
                   [] {
                       QByteArray extra = cbSize(22);
                       WavBuilder::appendLe(extra, 16, 2);
                       WavBuilder::appendLe(extra, 4, 4);
                       extra.append(QByteArray::fromHex("0123456789abcdef0123456789abcdef"));
                       return sineFile(0xFFFE, 2, 16, intSine(16, 2), extra);
                   },
                   "alt biçimi tanınmıyor"},
        FormatCase{"pcm_64_bits", [] { return sineFile(1, 8, 64, intSine(64, 8)); },
                   "desteklenmiyor (1 kanal, örnek başına 64 bit)."},
        FormatCase{"float_16_bits", [] { return sineFile(3, 2, 16, intSine(16, 2), cbSize(0)); },
                   "desteklenmiyor (1 kanal, örnek başına 16 bit kayan noktalı)."},
        // Frames narrower than their samples.
        FormatCase{"pcm_16_bits_in_1_byte", [] { return sineFile(1, 1, 16, intSine(16, 2)); },
                   "başlığı tutarsız: 1 kanal ve örnek başına 16 bit için çerçeve 1 bayt olamaz."},
        FormatCase{"extensible_more_valid_bits_than_the_sample_has",
                   [] {
                       return WavBuilder()
                           .extensibleFmt(1, kSineRate, 16, 24)
                           .chunk("data", intSine(16, 2))
                           .bytes();
                   },
                   "başlığı tutarsız: örnek başına 16 bitin 24 biti geçerli olamaz."},
        // Which format holds the samples is left open; the first says 0 Hz.
        FormatCase{"two_format_chunks",
                   [] {
                       return WavBuilder()
                           .anyFmt(1, 1, 0, 1, 8)
                           .anyFmt(1, 1, kSineRate, 1, 8)
                           .chunk("data", intSine(8, 1))
                           .bytes();
                   },
                   "iki biçim bölümü (\"fmt \") var."}),
    [](const auto& info) { return std::string(info.param.name); });

// Each WAV file the converter takes is read by the converter alone: whatever
// stands ahead of its samples, and wherever its data ends, ConvertToSoundFile
// gives the device file that ConvertWaveFile gives, which holds the sine.
struct ReaderCase
{
    const char* name;
    int tag; // PCM, A-law, mu-law, or extensible with 24 valid bits in 32
    int bits;
    int channels;
    int samples = kSineRate;
    // The data ends inside its last frame, after the frame's first sample.
    bool cutInsideFrame = false;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class WaveReadByTheConverter : public WaveConversion,
                               public ::testing::WithParamInterface<ReaderCase>
{
};

namespace {

// A chunk between the format and the samples.
struct ChunkAhead
{
    const char* what;
    const char* id; // null for none
    QByteArray body;
};

const ChunkAhead kChunksAhead[] = {
    {"none", nullptr, {}},
    // As a header area left zero-filled leaves it.
    {"40 bytes named by four zero bytes", "\0\0\0\0", QByteArray(40, '\0')},
    {"named LI\\x81T", "LI\x81T", QByteArray("INFOISFT\x05\0\0\0test\0", 17)},
    {"named dat\\x01", "dat\x01", QByteArray(10, 'd')},
    {"fact of 0 bytes", "fact", {}},
    {"fact of 1 byte", "fact", QByteArray(1, '\x11')},
    {"fact of 2 bytes", "fact", QByteArray(2, '\x11')},
    {"fact of 3 bytes", "fact", QByteArray(3, '\x11')},
};

QByteArray readerFile(const ReaderCase& c, const ChunkAhead& ahead)
{
    constexpr int kExtensible = 0xFFFE;
    const int bytes = c.bits / 8;
    const QByteArray sine = c.tag == 6   ? companded(aLaw)
                            : c.tag == 7 ? companded(muLaw)
                                         : intSine(c.tag == kExtensible ? 24 : c.bits, bytes);
    QByteArray data = firstChannelOf(c.channels, bytes, sine.left(c.samples * bytes));
    if (c.cutInsideFrame)
        data.chop((c.channels - 1) * bytes);
    WavBuilder wav;
    if (c.tag == kExtensible)
        wav.extensibleFmt(c.channels, kSineRate, c.bits, 24);
    else
        wav.anyFmt(c.tag, c.channels, kSineRate, c.channels * bytes, c.bits,
                   c.tag == 1 ? QByteArray() : cbSize(0));
    if (ahead.id)
        wav.chunk(ahead.id, ahead.body);
    return wav.chunk("data", data).bytes();
}

} // namespace

TEST_P(WaveReadByTheConverter, GivesTheSamplesWhateverStandsAheadOfThem)
{
    const ReaderCase& c = GetParam();
    const QString plain =
        writeBytes(*this, "plain.wav", sineFile(1, 2, 16, intSine(16, 2).left(2 * c.samples)));
    const auto deviceFile = [&](Convert convert, const QString& source, TWaveBitsPerSample bits,
                                const char* name) {
        TWaveHatasi hata;
        const QString dest = path(name);
        EXPECT_TRUE(convert(source, dest, bits, false, &hata)) << hata.Mesaj.toStdString();
        const QByteArray bytes = readFile(dest);
        QFile::remove(dest);
        return bytes;
    };
    for (const ChunkAhead& ahead : kChunksAhead) {
        const QString source = writeBytes(*this, "ahead.wav", readerFile(c, ahead));
        for (const TWaveBitsPerSample bits : {wbps8Bits, wbps10Bits}) {
            SCOPED_TRACE(std::string("chunk ahead: ") + ahead.what + ", " +
                         std::to_string(8 + int(bits)) + " bits");
            const QByteArray got = deviceFile(TWave::ConvertToSoundFile, source, bits, "got.dev");
            const QByteArray byWaveFile =
                deviceFile(TWave::ConvertWaveFile, source, bits, "wave.dev");
            const QByteArray fromPlain =
                deviceFile(TWave::ConvertToSoundFile, plain, bits, "plain.dev");
            EXPECT_TRUE(got == byWaveFile)
                << "header " << got.left(16).toHex(' ').toStdString() << ", " << got.size() - 16
                << " bytes of samples; ConvertWaveFile gives header "
                << byWaveFile.left(16).toHex(' ').toStdString() << ", " << byWaveFile.size() - 16;
            expectSameSine(got, fromPlain, bits, c.samples);
        }
    }
    EXPECT_TRUE(workFoldersGone());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveReadByTheConverter,
    ::testing::Values(
        ReaderCase{"pcm_8_bits", 1, 8, 1}, ReaderCase{"pcm_8_bits_stereo", 1, 8, 2},
        ReaderCase{"pcm_24_bits", 1, 24, 1}, ReaderCase{"pcm_24_bits_stereo", 1, 24, 2},
        ReaderCase{"pcm_32_bits", 1, 32, 1}, ReaderCase{"pcm_32_bits_stereo", 1, 32, 2},
        ReaderCase{"a_law", 6, 8, 1}, ReaderCase{"a_law_stereo", 6, 8, 2},
        ReaderCase{"mu_law", 7, 8, 1}, ReaderCase{"mu_law_stereo", 7, 8, 2},
        ReaderCase{"extensible_24_bits_in_4_bytes", 0xFFFE, 32, 1},
        ReaderCase{"extensible_24_bits_in_4_bytes_stereo", 0xFFFE, 32, 2},
        // Shorter than a block of frames, the data ending inside the last frame.
        ReaderCase{"a_law_stereo_335_frames_ending_inside_the_last", 6, 8, 2, 335, true},
        ReaderCase{"pcm_24_bits_stereo_ending_inside_the_last_frame", 1, 24, 2, kSineRate, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The read calls this thread has made and the bytes they brought, as the
// system counts them.
struct ThreadReads
{
    qint64 calls = 0;
    qint64 bytes = 0;
};

ThreadReads threadReads()
{
    ThreadReads r;
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("syscr:"))
                r.calls = line.mid(6).trimmed().toLongLong();
            else if (line.startsWith("rchar:"))
                r.bytes = line.mid(6).trimmed().toLongLong();
        }
    return r;
}

// A "cue " chunk of `points` cue points ahead of the sine's samples, claiming
// `claimed` bytes when given.
QByteArray cueAhead(int points, int64_t claimed = -1)
{
    QByteArray cue;
    WavBuilder::appendLe(cue, uint32_t(points), 4);
    for (int i = 0; i < points; ++i) {
        WavBuilder::appendLe(cue, uint32_t(i), 4);
        WavBuilder::appendLe(cue, uint32_t(i) * 10, 4);
        cue.append("data");
        for (uint32_t v : {0u, 0u, uint32_t(i) * 10})
            WavBuilder::appendLe(cue, v, 4);
    }
    return WavBuilder()
        .fmt(1, kSineRate, 16)
        .chunk("cue ", cue, claimed)
        .chunk("data", intSine(16, 2))
        .bytes();
}

} // namespace

// A chunk ahead of the samples is stepped over, or refused for what it is as
// soon as its header is read when it claims more than the file holds (about
// 4 GiB in a file of a few megabytes), by both ways alike: never walked point
// by point, and nothing read beyond the file. What is kept of a file still
// lists its cue points.
TEST_F(WaveConversion, AChunkAheadOfTheSamplesIsSteppedOverOrRefusedAtItsHeaderBothWays)
{
    constexpr int kPoints = 100000; // more than the first block read from a file
    struct Case
    {
        const char* what;
        QByteArray wav;
        const char* reason;
    };
    const Case cases[] = {
        {"claims 4 GiB", cueAhead(130000, 0xFFFFFFF0ll),
         "Bu WAV dosyasının bölümleri okunamıyor: \"cue \" bölümünün boyu (4294967280 bayt) "
         "dosyanın sonunu aşıyor."},
        {"held by the file", cueAhead(kPoints), nullptr}};
    const QString plain = writeBytes(*this, "plain.wav", kPlainSine);
    for (const Case& c : cases) {
        const QString source = writeBytes(*this, "cue.wav", c.wav);
        for (const auto& [way, convert] : kWays) {
            SCOPED_TRACE(std::string(c.what) + ", " + way);
            const ThreadReads before = threadReads();
            const auto files = convertBesidePlain(*this, convert, source, plain, wbps10Bits,
                                                  c.reason, "cue.wav plain.wav");
            const ThreadReads after = threadReads();
            EXPECT_LT(after.calls - before.calls, 200) << "read calls";
            EXPECT_LE(after.bytes - before.bytes, c.wav.size() + kPlainSine.size()) << "bytes read";
            if (files) {
                EXPECT_TRUE(files->first == files->second);
            }
        }
    }
    TWave wave;
    ASSERT_TRUE(wave.LoadFromFile(path("cue.wav")));
    const TWaveCue& cue = wave.WaveInfo().Cue;
    EXPECT_EQ(cue.NumCuePoints, uint32_t(kPoints));
    ASSERT_EQ(cue.ListOfCuePoints.size(), kPoints);
    const TWaveListOfCuePoints& last = cue.ListOfCuePoints.back();
    EXPECT_EQ(std::tuple(last.ID, last.Position, last.DataChunkID, last.SampleOffset),
              std::tuple(uint32_t(kPoints - 1), uint32_t(kPoints - 1) * 10, 0x61746164u,
                         uint32_t(kPoints - 1) * 10));
    EXPECT_TRUE(workFoldersGone());
}

// A chunk of a gigabyte ahead of the samples, held by the file (sparse here),
// is stepped over by its size by both ways: the samples come out as the plain
// file's, and what is read is the first block and the samples, not the chunk.
TEST_F(WaveConversion, AGigabyteChunkAheadOfTheSamplesIsSteppedOverWithoutReadingIt)
{
    constexpr qint64 kGap = qint64(1) << 30;
    const qsizetype dataAt = kPlainSine.indexOf("data", 12);
    ASSERT_GT(dataAt, 12);
    const QByteArray format = kPlainSine.mid(12, dataAt - 12);
    const QByteArray data = kPlainSine.mid(dataAt);
    const QString source = path("gap.wav");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray head("RIFF");
        WavBuilder::appendLe(head, uint32_t(4 + format.size() + 8 + kGap + data.size()), 4);
        head += "WAVE" + format + "JUNK";
        WavBuilder::appendLe(head, uint32_t(kGap), 4);
        ASSERT_EQ(f.write(head), head.size());
        ASSERT_TRUE(f.resize(head.size() + kGap));
        ASSERT_TRUE(f.seek(head.size() + kGap));
        ASSERT_EQ(f.write(data), data.size());
    }
    const QString plain = writeBytes(*this, "plain.wav", kPlainSine);
    for (const auto& [way, convert] : kWays) {
        SCOPED_TRACE(way);
        const ThreadReads before = threadReads();
        const auto files =
            convertBesidePlain(*this, convert, source, plain, wbps10Bits, nullptr, "gap.wav");
        const ThreadReads after = threadReads();
        EXPECT_LT(after.bytes - before.bytes, 16 << 20) << "bytes read";
        ASSERT_TRUE(files);
        EXPECT_TRUE(files->first == files->second);
    }
    QFile::remove(source);
    EXPECT_TRUE(workFoldersGone());
}

namespace {

// A file in memory that counts how often it is read, moved in and asked for
// its size.
class TCountingBuffer : public QBuffer
{
public:
    bool seek(qint64 Pos) override
    {
        ++Seeks;
        return QBuffer::seek(Pos);
    }
    qint64 size() const override
    {
        ++Sizes;
        return QBuffer::size();
    }
    qint64 Reads = 0, Seeks = 0;
    mutable qint64 Sizes = 0;

protected:
    qint64 readData(char* Data, qint64 MaxSize) override
    {
        ++Reads;
        return QBuffer::readData(Data, MaxSize);
    }
};

// A stream that is read only forward, as a pipe or a socket is: it cannot
// seek, and counts how often it is read.
class TForwardStream : public QIODevice
{
public:
    explicit TForwardStream(const QByteArray& Data) : FData(Data) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return FData.size() - FAt + QIODevice::bytesAvailable();
    }
    qint64 Reads = 0;

protected:
    qint64 readData(char* Data, qint64 MaxSize) override
    {
        ++Reads;
        const qint64 n = qMin(MaxSize, FData.size() - FAt);
        std::copy_n(FData.constData() + FAt, n, Data);
        FAt += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray FData;
    qint64 FAt = 0;
};

// A WAV file whose format chunk is followed by Size - 44 bytes of Chunk over
// and over, or of zeros when Chunk is empty.
QByteArray chunksAfterTheFormat(qint64 Size, const QByteArray& Chunk)
{
    QByteArray wav("RIFF");
    WavBuilder::appendLe(wav, uint32_t(Size - 8), 4);
    wav += "WAVE" + WavBuilder().fmt(2, 44100, 16).bytes().mid(12);
    const qint64 body = Size - wav.size();
    wav += Chunk.isEmpty() ? QByteArray(body, '\0') : Chunk.repeated(body / Chunk.size());
    return wav;
}

} // namespace

// A recording whose space was kept and whose samples were never written leaves
// zeros behind its format chunk: millions of empty chunks (a name of four zero
// bytes, a size of 0). A file of small chunks is alike. Either is walked
// through in reads of many kilobytes, not a few calls a chunk, and refused as
// every file whose samples cannot be reached, by each way of reading it.
TEST(WaveDamagedFile, ManySmallChunksAreWalkedInLargeReadsAndRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString reason = QStringLiteral("Bu WAV dosyasının bölümleri okunamıyor: ses verisine "
                                          "(\"data\") ulaşılmadan dosya bitiyor.");
    const std::pair<const char*, QByteArray> files[] = {
        {"24 MiB of zeros", chunksAfterTheFormat(qint64(24) << 20, {})},
        {"16 MiB of 12-byte chunks",
         chunksAfterTheFormat(qint64(16) << 20, QByteArray("JUNK\x04\0\0\0abcd", 12))}};
    for (const auto& [what, wav] : files) {
        SCOPED_TRACE(what);
        TCountingBuffer stream;
        stream.setData(wav);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        TWave wave;
        EXPECT_FALSE(wave.LoadFromStream(stream));
        const qint64 most = wav.size() / (16 << 10);
        EXPECT_LE(stream.Reads, most) << "reads";
        EXPECT_LE(stream.Seeks, most) << "moves";
        EXPECT_LE(stream.Sizes, most) << "questions for the size";

        TForwardStream forward(wav);
        ASSERT_TRUE(forward.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        EXPECT_FALSE(wave.LoadFromStream(forward));
        EXPECT_LE(forward.Reads, most) << "reads of a stream read only forward";

        const QString source = dir.filePath("damaged.wav");
        {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(wav), wav.size());
        }
        for (const auto& [way, convert] : kWays) {
            const QString dest = dir.filePath("out.dev");
            TWaveHatasi hata;
            EXPECT_FALSE(convert(source, dest, wbps10Bits, false, &hata)) << way;
            EXPECT_EQ(hata.Tur, TWaveHatasi::Gecersiz_Wav) << way;
            EXPECT_EQ(hata.Mesaj, reason) << way;
            EXPECT_FALSE(QFile::exists(dest)) << way;
        }
    }
}

// A WAV file read from a stream that cannot seek (a pipe) is read as the same
// file read from memory: taken or refused alike, with the same format, samples
// and cue points, whatever chunks stand ahead of its samples.
TEST(WaveStream, AStreamReadOnlyForwardGivesWhatTheFileGives)
{
    QByteArray cue;
    WavBuilder::appendLe(cue, 1, 4);
    for (uint32_t field : {7u, 0u, 0x61746164u, 0u, 0u, 300u})
        WavBuilder::appendLe(cue, field, 4);
    const QByteArray mono16 = frames(1, 3500), stereo16 = frames(2, 3000);
    const std::pair<const char*, QByteArray> files[] = {
        {"plain", WavBuilder().fmt(2, 22050, 16).chunk("data", stereo16).bytes()},
        {"odd chunks with pads", WavBuilder()
                                     .chunk("LIST", QByteArray("odd", 3))
                                     .fmt(1, 22050, 16)
                                     .chunk("bext", QByteArray(101, 'b'))
                                     .chunk("data", mono16)
                                     .bytes()},
        {"cue points",
         WavBuilder().fmt(1, 22050, 16).chunk("cue ", cue).chunk("data", mono16).bytes()},
        {"a chunk larger than a window", WavBuilder()
                                             .fmt(2, 22050, 16)
                                             .chunk("JUNK", QByteArray(300 << 10, 'j'))
                                             .chunk("data", stereo16)
                                             .bytes()},
        {"extensible 24 bits",
         WavBuilder().extensibleFmt(2, 44100, 24).chunk("data", frames(3, 900)).bytes()},
        {"format chunk shorter than its fields",
         WavBuilder()
             .chunk("fmt ", WavBuilder().fmt(1, 22050, 16).bytes().mid(20, 14))
             .chunk("data", mono16)
             .bytes()},
        {"data cut short", WavBuilder().fmt(1, 22050, 16).chunk("data", mono16, 90000).bytes()},
        {"pad byte missing", WavBuilder()
                                 .fmt(1, 22050, 16)
                                 .unpaddedChunk("LIST", QByteArray("odd", 3))
                                 .chunk("data", mono16)
                                 .bytes()},
        {"no data", WavBuilder().fmt(1, 22050, 16).chunk("LIST", QByteArray("odd", 3)).bytes()},
        {"a chunk claiming 4 GiB", WavBuilder()
                                       .fmt(1, 22050, 16)
                                       .chunk("LIST", QByteArray(64, 'l'), 0xFFFFFFF0)
                                       .chunk("data", mono16)
                                       .bytes()},
    };
    int taken = 0;
    for (const auto& [what, wav] : files) {
        SCOPED_TRACE(what);
        TWave fromMemory;
        const bool expected = fromMemory.LoadFromBytes(wav);
        TForwardStream stream(wav);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        TWave fromStream;
        ASSERT_EQ(fromStream.LoadFromStream(stream), expected);
        if (!expected)
            continue;
        ++taken;
        const TWaveInfo &a = fromStream.WaveInfo(), &b = fromMemory.WaveInfo();
        EXPECT_EQ(std::tie(a.Fmt.AudioFormat, a.Fmt.NumChannels, a.Fmt.SamplesPerSec,
                           a.Fmt.BlockAlign, a.Fmt.BitsPerSample, a.Fmt.SubFormat),
                  std::tie(b.Fmt.AudioFormat, b.Fmt.NumChannels, b.Fmt.SamplesPerSec,
                           b.Fmt.BlockAlign, b.Fmt.BitsPerSample, b.Fmt.SubFormat));
        EXPECT_EQ(a.Cue.ListOfCuePoints.size(), b.Cue.ListOfCuePoints.size());
        EXPECT_TRUE(a.Data.Data == b.Data.Data)
            << a.Data.Data.size() << " bytes, from memory " << b.Data.Data.size();
        EXPECT_TRUE(fromStream.GetWaveData(1, wbps10Bits, false) ==
                    fromMemory.GetWaveData(1, wbps10Bits, false));
    }
    EXPECT_EQ(taken, 7);

    // And through a real pipe, the file written whole before it is read.
    const QByteArray& wav = files[1].second;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], wav.constData(), size_t(wav.size())), wav.size());
    ::close(ends[1]);
    QFile pipe;
    ASSERT_TRUE(pipe.open(ends[0], QIODevice::ReadOnly | QIODevice::Unbuffered,
                          QFileDevice::AutoCloseHandle));
    TWave fromPipe;
    ASSERT_TRUE(fromPipe.LoadFromStream(pipe));
    TWave fromMemory;
    ASSERT_TRUE(fromMemory.LoadFromBytes(wav));
    EXPECT_TRUE(fromPipe.GetWaveData(1, wbps10Bits, false) ==
                fromMemory.GetWaveData(1, wbps10Bits, false));
}

namespace {

// A sample format the converter takes, for the digests of its device files.
struct DigestFormat
{
    const char* name;
    int tag; // 1 PCM, 3 float, 6 A-law, 7 mu-law, 0xFFFE extensible (sub-format subTag)
    int channels;
    int bytes;     // a sample's container
    int validBits; // extensible only
    int subTag;
    int randomFrames; // after the edges
    int tailFrames;   // a run of one value at the end
};

// The samples that reach each format's edges: every value a byte-wide sample
// can take; of wider integers zero, the extremes and both sides of every bit a
// device width cuts at; of floats the signed zeros, full scale and beyond, the
// largest and smallest values, the infinities and NaNs of either sign. Each as
// the bytes the file holds.
std::vector<QByteArray> edgeSamples(const DigestFormat& f)
{
    std::vector<QByteArray> out;
    const auto le = [&](uint64_t v) {
        QByteArray b;
        for (int i = 0; i < f.bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        out.push_back(b);
    };
    if (f.bytes == 1) {
        for (int v = 0; v < 256; ++v)
            le(uint64_t(v));
        return out;
    }
    if (f.tag == 3 || f.subTag == 3) {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::vector<double> values = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      0.5,
                                      -0.5,
                                      1.0000001,
                                      -1.0000001,
                                      1.5,
                                      -1.5,
                                      2.0,
                                      -2.0,
                                      1e30,
                                      -1e30,
                                      inf,
                                      -inf,
                                      nan,
                                      -nan,
                                      0.99999994,
                                      -0.99999994,
                                      std::ldexp(1.0, -31),
                                      -std::ldexp(1.0, -31),
                                      -std::ldexp(1.0, -32),
                                      std::ldexp(1.0, -32),
                                      std::ldexp(1.0, -40),
                                      -std::ldexp(1.0, -40),
                                      1e-45,
                                      -1e-45,
                                      3.4e38,
                                      -3.4e38};
        if (f.bytes == 8)
            for (double v : {(2147483647.0 / 2147483648.0), (2147483647.5 / 2147483648.0),
                             -(2147483648.5 / 2147483648.0), 1e300, -1e300, 4.9e-324, -4.9e-324,
                             std::nextafter(1.0, 2.0), std::nextafter(-1.0, -2.0)})
                values.push_back(v);
        for (double v : values)
            le(f.bytes == 4 ? std::bit_cast<uint32_t>(float(v)) : std::bit_cast<uint64_t>(v));
        // A signalling NaN and NaNs with payloads, as they stand in a file.
        if (f.bytes == 4)
            for (uint32_t bits : {0x7F800001u, 0xFF800001u, 0x7FC12345u, 0xFFFFFFFFu})
                le(bits);
        else
            for (uint64_t bits : {0x7FF0000000000001ull, 0xFFF0000000000001ull,
                                  0x7FF8123456789ABCull, 0xFFFFFFFFFFFFFFFFull})
                le(bits);
        return out;
    }
    const int bits = 8 * f.bytes;
    const int64_t max = (int64_t(1) << (bits - 1)) - 1, min = -max - 1;
    for (int64_t v : {int64_t(0), max, min, max - 1, min + 1})
        le(uint64_t(v));
    for (int s = 0; s < bits - 1; ++s)
        for (int64_t v :
             {int64_t(1) << s, (int64_t(1) << s) - 1, -(int64_t(1) << s), -(int64_t(1) << s) - 1})
            le(uint64_t(v));
    return out;
}

// The WAV file of a format: its edge samples in the first channel, then
// pseudo-random ones (floats a little beyond full scale), then a run of one
// value; the other channels pseudo-random throughout. Cut: without the run,
// and the data ends one byte short of its last frame.
QByteArray digestWav(const DigestFormat& f, bool cut)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    const auto random = [&] {
        QByteArray b;
        const uint64_t r = next();
        if (f.tag == 3 || f.subTag == 3) {
            const double v = double(r >> 11) / double(uint64_t(1) << 53) * 2.5 - 1.25;
            const uint64_t bits =
                f.bytes == 4 ? std::bit_cast<uint32_t>(float(v)) : std::bit_cast<uint64_t>(v);
            for (int i = 0; i < f.bytes; ++i)
                b.append(char((bits >> (8 * i)) & 0xFF));
        } else {
            for (int i = 0; i < f.bytes; ++i)
                b.append(char((r >> (8 * i + 3)) & 0xFF));
        }
        return b;
    };
    std::vector<QByteArray> first = edgeSamples(f);
    for (int i = 0; i < f.randomFrames; ++i)
        first.push_back(random());
    for (int i = 0; i < (cut ? 0 : f.tailFrames); ++i)
        first.push_back(first.back());
    QByteArray data;
    for (const QByteArray& sample : first) {
        data += sample;
        for (int c = 1; c < f.channels; ++c)
            data += random();
    }
    if (cut)
        data.chop(1);
    WavBuilder wav;
    if (f.tag == 0xFFFE)
        wav.extensibleFmt(f.channels, 44100, 8 * f.bytes, f.validBits, f.subTag);
    else
        wav.anyFmt(f.tag, f.channels, 44100, f.channels * f.bytes, 8 * f.bytes,
                   f.tag == 1 ? QByteArray() : cbSize(0));
    return wav.chunk("data", data).bytes();
}

struct DigestCase
{
    DigestFormat format;
    // For each way, one digest a device width from 8 to 16 bits.
    const char* byConvertToSoundFile;
    const char* byConvertWaveFile;
    const char* byGetWaveData;
};

void PrintTo(const DigestCase& c, std::ostream* os)
{
    *os << c.format.name;
}

class WaveDeviceBytes : public ::testing::TestWithParam<DigestCase>
{
};

} // namespace

// The device file of every sample format, at every width, by each way, as the
// converter has always written it: a faster sample step must not change a
// byte. Each digest covers the file whole and cut inside its last frame,
// each compressed and not; a refused conversion counts as such.
TEST_P(WaveDeviceBytes, EveryFormatWidthAndWayKeepsItsBytes)
{
    const DigestCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sources[] = {dir.filePath("whole.wav"), dir.filePath("cut.wav")};
    for (int cut = 0; cut < 2; ++cut) {
        QFile f(sources[cut]);
        const QByteArray wav = digestWav(c.format, cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size());
    }
    const QString dest = dir.filePath("out.dev");
    const std::function<QByteArray(const QString&, TWaveBitsPerSample, bool)> ways[] = {
        [&](const QString& source, TWaveBitsPerSample bits, bool compress) {
            return TWave::ConvertToSoundFile(source, dest, bits, compress) ? readFile(dest)
                                                                           : QByteArray("refused");
        },
        [&](const QString& source, TWaveBitsPerSample bits, bool compress) {
            return TWave::ConvertWaveFile(source, dest, bits, compress) ? readFile(dest)
                                                                        : QByteArray("refused");
        },
        [&](const QString& source, TWaveBitsPerSample bits, bool compress) {
            TWave wave;
            return wave.LoadFromFile(source) ? wave.GetWaveData(1, bits, compress)
                                             : QByteArray("refused");
        }};
    const char* const expected[] = {c.byConvertToSoundFile, c.byConvertWaveFile, c.byGetWaveData};
    const char* const names[] = {"ConvertToSoundFile", "ConvertWaveFile", "GetWaveData"};
    for (int way = 0; way < 3; ++way) {
        QStringList digests;
        for (int k = int(wbps8Bits); k <= int(wbps16Bits); ++k) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            for (const QString& source : sources)
                for (const bool compress : {false, true}) {
                    const QByteArray out = ways[way](source, TWaveBitsPerSample(k), compress);
                    QFile::remove(dest);
                    hash.addData(QByteArray::number(out.size()) + ':');
                    hash.addData(out);
                }
            digests << QString::fromLatin1(hash.result().left(4).toHex());
        }
        EXPECT_EQ(digests.join(' ').toStdString(), expected[way]) << names[way];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveDeviceBytes,
    ::testing::Values(
        DigestCase{
            {"pcm_8_bits", 1, 1, 1, 0, 0, 3001, 1100},
            "694b8fce fb2cafa6 0b05bfbf daccf52a 94b58f71 fc66bfef 61bf7bd6 90cc6238 86c4e71d",
            "694b8fce fb2cafa6 0b05bfbf daccf52a 94b58f71 fc66bfef 61bf7bd6 90cc6238 f85699bc",
            "f580b565 728eca47 3775a8b7 26319e6c 8c4a25be 4eee3b29 4bf20fbe 26f07aa4 f62273cf"},
        DigestCase{
            {"pcm_8_bits_stereo", 1, 2, 1, 0, 0, 3001, 1100},
            "0cdbd800 3d246a95 486009dc 55be1cbf 0a78cc3c e24bf129 333a3c48 33b9f317 7bad7010",
            "0cdbd800 3d246a95 486009dc 55be1cbf 0a78cc3c e24bf129 333a3c48 33b9f317 0657d704",
            "694b8fce fb2cafa6 0b05bfbf daccf52a 94b58f71 fc66bfef 61bf7bd6 90cc6238 f85699bc"},
        DigestCase{
            {"pcm_16_bits", 1, 1, 2, 0, 0, 3001, 1100},
            "547eda97 6d3ae2e9 2d12d9c9 e6e9c095 4be70087 f96c230f e618e5ff 2fe6f520 16a559cd",
            "547eda97 6d3ae2e9 2d12d9c9 e6e9c095 4be70087 f96c230f e618e5ff 2fe6f520 16a559cd",
            "547eda97 6d3ae2e9 2d12d9c9 e6e9c095 4be70087 f96c230f e618e5ff 2fe6f520 16a559cd"},
        DigestCase{
            {"pcm_16_bits_stereo", 1, 2, 2, 0, 0, 3001, 1100},
            "f5936763 9c8931b1 cbeaf122 7905515c 0947ce51 fa04e59b 8a89721a d240913e a605e606",
            "f5936763 9c8931b1 cbeaf122 7905515c 0947ce51 fa04e59b 8a89721a d240913e a605e606",
            "f5936763 9c8931b1 cbeaf122 7905515c 0947ce51 fa04e59b 8a89721a d240913e a605e606"},
        DigestCase{
            {"pcm_16_bits_3_channels", 1, 3, 2, 0, 0, 3001, 1100},
            "f5936763 9c8931b1 cbeaf122 7905515c 0947ce51 fa04e59b 8a89721a d240913e a605e606",
            "f5936763 9c8931b1 cbeaf122 7905515c 0947ce51 fa04e59b 8a89721a d240913e a605e606",
            "f5936763 9c8931b1 cbeaf122 7905515c 0947ce51 fa04e59b 8a89721a d240913e a605e606"},
        DigestCase{
            {"pcm_24_bits", 1, 1, 3, 0, 0, 3001, 1100},
            "74959728 b53a7679 346890f5 d21b34e3 d72ec6c7 45d23fc9 52462652 d965daf1 810c9155",
            "74959728 b53a7679 346890f5 d21b34e3 d72ec6c7 45d23fc9 52462652 d965daf1 edb08aa5",
            "74959728 b53a7679 346890f5 d21b34e3 d72ec6c7 45d23fc9 52462652 d965daf1 edb08aa5"},
        DigestCase{
            {"pcm_24_bits_stereo", 1, 2, 3, 0, 0, 3001, 1100},
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 5cf86876",
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 0b40ff23",
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 0b40ff23"},
        DigestCase{
            {"pcm_24_bits_3_channels", 1, 3, 3, 0, 0, 3001, 1100},
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 5cf86876",
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 0b40ff23",
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 0b40ff23"},
        DigestCase{
            {"pcm_32_bits_stereo", 1, 2, 4, 0, 0, 3001, 1100},
            "5fa2cde6 30d969fe 89c08880 7c07da34 9a9cd559 66b0e1e0 e0c5cae9 e850ab9b eae95826",
            "5fa2cde6 30d969fe 89c08880 7c07da34 9a9cd559 66b0e1e0 e0c5cae9 e850ab9b 85cb2d1a",
            "5fa2cde6 30d969fe 89c08880 7c07da34 9a9cd559 66b0e1e0 e0c5cae9 e850ab9b 85cb2d1a"},
        DigestCase{
            {"extensible_24_in_32_bits_stereo", 0xFFFE, 2, 4, 24, 1, 3001, 1100},
            "5fa2cde6 30d969fe 89c08880 7c07da34 9a9cd559 66b0e1e0 e0c5cae9 e850ab9b eae95826",
            "5fa2cde6 30d969fe 89c08880 7c07da34 9a9cd559 66b0e1e0 e0c5cae9 e850ab9b 85cb2d1a",
            "5fa2cde6 30d969fe 89c08880 7c07da34 9a9cd559 66b0e1e0 e0c5cae9 e850ab9b 85cb2d1a"},
        DigestCase{
            {"float_32_bits", 3, 1, 4, 0, 0, 3001, 1100},
            "25925eaf 3821e466 1dfd71d8 703747c8 49d4b853 933f9b76 b0197061 f3d5a3a6 65d19bbf",
            "25925eaf 3821e466 1dfd71d8 703747c8 49d4b853 933f9b76 b0197061 f3d5a3a6 1b44abaf",
            "25925eaf 3821e466 1dfd71d8 703747c8 49d4b853 933f9b76 b0197061 f3d5a3a6 1b44abaf"},
        DigestCase{
            {"float_32_bits_stereo", 3, 2, 4, 0, 0, 3001, 1100},
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 12b47a8e",
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 d2ba2cc4",
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 d2ba2cc4"},
        DigestCase{
            {"float_64_bits_stereo", 3, 2, 8, 0, 0, 3001, 1100},
            "37e5b0f0 69e75f84 520fed68 75016b4d 761a2f7e 265115d8 4649e66b 97c1b59a 03988c6d",
            "37e5b0f0 69e75f84 520fed68 75016b4d 761a2f7e 265115d8 4649e66b 97c1b59a 101db72f",
            "37e5b0f0 69e75f84 520fed68 75016b4d 761a2f7e 265115d8 4649e66b 97c1b59a 101db72f"},
        DigestCase{
            {"extensible_float_32_bits_stereo", 0xFFFE, 2, 4, 32, 3, 3001, 1100},
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 12b47a8e",
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 d2ba2cc4",
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 d2ba2cc4"},
        DigestCase{
            {"a_law", 6, 1, 1, 0, 0, 3001, 1100},
            "3849be0f 4fa51bef 37abf856 3a37b228 6c0fe202 2058fd4e f6e8300f 221917c1 61414d13",
            "3849be0f 4fa51bef 37abf856 3a37b228 6c0fe202 2058fd4e f6e8300f 221917c1 61414d13",
            "cf5ef205 0c8350f9 22a28703 5a74ca8a 442f5e24 e31354fa 88654454 28289089 6482963b"},
        DigestCase{
            {"a_law_stereo", 6, 2, 1, 0, 0, 3001, 1100},
            "c6c2f601 9f8446be 54c6fa55 e6913643 1a50ff77 536a1206 4c6794eb b4cc4e7c 3170a129",
            "c6c2f601 9f8446be 54c6fa55 e6913643 1a50ff77 536a1206 4c6794eb b4cc4e7c 3170a129",
            "3849be0f 4fa51bef 37abf856 3a37b228 6c0fe202 2058fd4e f6e8300f 221917c1 61414d13"},
        DigestCase{
            {"mu_law", 7, 1, 1, 0, 0, 3001, 1100},
            "ec73812a a6c2c42f 44d21b15 fe229762 db485505 068ed49e dcd690f7 391a4e6b 26f7118f",
            "ec73812a a6c2c42f 44d21b15 fe229762 db485505 068ed49e dcd690f7 391a4e6b 26f7118f",
            "e0349c0a 4c32281d db86552a 9cb88ff9 9bddf742 42b0b00c 71bc9d78 0f2710de c8f4099b"},
        DigestCase{
            {"mu_law_stereo", 7, 2, 1, 0, 0, 3001, 1100},
            "9f49214e 4c6fa9a7 4448ba84 fc3f9967 5750a7cf c8f83eea de986751 595d4d1a 0fabfb59",
            "9f49214e 4c6fa9a7 4448ba84 fc3f9967 5750a7cf c8f83eea de986751 595d4d1a 0fabfb59",
            "ec73812a a6c2c42f 44d21b15 fe229762 db485505 068ed49e dcd690f7 391a4e6b 26f7118f"},
        DigestCase{
            {"pcm_8_bits_3_channels", 1, 3, 1, 0, 0, 3001, 1100},
            "0cdbd800 3d246a95 486009dc 55be1cbf 0a78cc3c e24bf129 333a3c48 33b9f317 7bad7010",
            "0cdbd800 3d246a95 486009dc 55be1cbf 0a78cc3c e24bf129 333a3c48 33b9f317 0657d704",
            "0cdbd800 3d246a95 486009dc 55be1cbf 0a78cc3c e24bf129 333a3c48 33b9f317 0657d704"},
        DigestCase{
            {"pcm_24_bits_6_channels", 1, 6, 3, 0, 0, 3001, 1100},
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 5cf86876",
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 0b40ff23",
            "c8839cf3 f334038f a15bdc62 55dfe553 5407fb4b 38914d60 5b559958 15dbedde 0b40ff23"},
        DigestCase{
            {"pcm_32_bits", 1, 1, 4, 0, 0, 3001, 1100},
            "bb6dca66 d654ccd7 c0cf6b56 cdc8bf60 a458e4f3 c0821660 3b6b000a 6a61c8e4 a0ed7e37",
            "bb6dca66 d654ccd7 c0cf6b56 cdc8bf60 a458e4f3 c0821660 3b6b000a 6a61c8e4 1f69292d",
            "bb6dca66 d654ccd7 c0cf6b56 cdc8bf60 a458e4f3 c0821660 3b6b000a 6a61c8e4 1f69292d"},
        DigestCase{
            {"extensible_24_in_32_bits", 0xFFFE, 1, 4, 24, 1, 3001, 1100},
            "bb6dca66 d654ccd7 c0cf6b56 cdc8bf60 a458e4f3 c0821660 3b6b000a 6a61c8e4 a0ed7e37",
            "bb6dca66 d654ccd7 c0cf6b56 cdc8bf60 a458e4f3 c0821660 3b6b000a 6a61c8e4 1f69292d",
            "bb6dca66 d654ccd7 c0cf6b56 cdc8bf60 a458e4f3 c0821660 3b6b000a 6a61c8e4 1f69292d"},
        DigestCase{
            {"float_32_bits_3_channels", 3, 3, 4, 0, 0, 3001, 1100},
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 12b47a8e",
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 d2ba2cc4",
            "4d3a752b 723426d1 d32c5e0e 8d52633d 71c6cee9 dcce838e 2b269685 1b8f8f79 d2ba2cc4"},
        DigestCase{
            {"float_64_bits", 3, 1, 8, 0, 0, 3001, 1100},
            "31aedc17 da3710f1 eef09840 4b0c7586 20975f7b b31945f9 e2572368 e28077d2 aea55cf4",
            "31aedc17 da3710f1 eef09840 4b0c7586 20975f7b b31945f9 e2572368 e28077d2 0a1f14cc",
            "31aedc17 da3710f1 eef09840 4b0c7586 20975f7b b31945f9 e2572368 e28077d2 0a1f14cc"},
        DigestCase{
            {"float_64_bits_3_channels", 3, 3, 8, 0, 0, 3001, 1100},
            "37e5b0f0 69e75f84 520fed68 75016b4d 761a2f7e 265115d8 4649e66b 97c1b59a 03988c6d",
            "37e5b0f0 69e75f84 520fed68 75016b4d 761a2f7e 265115d8 4649e66b 97c1b59a 101db72f",
            "37e5b0f0 69e75f84 520fed68 75016b4d 761a2f7e 265115d8 4649e66b 97c1b59a 101db72f"},
        // Over several read blocks, the run at the end spanning a block's edge.
        DigestCase{
            {"pcm_8_bits_long", 1, 1, 1, 0, 0, 1500000, 1000000},
            "7c3c6e00 3cbbcf55 438c06d3 65f485a8 415ec8e0 064bc9c3 04e77bea 4f984061 c8d5fdec",
            "7c3c6e00 3cbbcf55 438c06d3 65f485a8 415ec8e0 064bc9c3 04e77bea 4f984061 5971b970",
            "bdcc668c fb2fede0 bc7ef625 7948e150 7bc18ef0 c480375f 18f258f3 21d2689c 2a19dda9"},
        DigestCase{
            {"pcm_24_bits_stereo_long", 1, 2, 3, 0, 0, 300000, 200000},
            "5aabceba 36e3642a cb9b8aa0 ecce273a 04268cb9 95631e49 1cc127e7 924e6f6d cd3c484d",
            "5aabceba 36e3642a cb9b8aa0 ecce273a 04268cb9 95631e49 1cc127e7 924e6f6d f00a8bd2",
            "5aabceba 36e3642a cb9b8aa0 ecce273a 04268cb9 95631e49 1cc127e7 924e6f6d f00a8bd2"},
        DigestCase{
            {"float_32_bits_stereo_long", 3, 2, 4, 0, 0, 200000, 200000},
            "34964f20 a5b586c6 1cf5db86 853b4a12 b7ad526f 4423d39d 3367f798 d8401859 ea7a4aa8",
            "34964f20 a5b586c6 1cf5db86 853b4a12 b7ad526f 4423d39d 3367f798 d8401859 86e6ae17",
            "34964f20 a5b586c6 1cf5db86 853b4a12 b7ad526f 4423d39d 3367f798 d8401859 86e6ae17"},
        DigestCase{
            {"float_64_bits_stereo_long", 3, 2, 8, 0, 0, 100000, 100000},
            "0b5a6b42 921f9d05 ff33035a 8a98edf2 7ee01b91 9612f4de e1b74787 eae7357d 6d10648e",
            "0b5a6b42 921f9d05 ff33035a 8a98edf2 7ee01b91 9612f4de e1b74787 eae7357d 37b4a983",
            "0b5a6b42 921f9d05 ff33035a 8a98edf2 7ee01b91 9612f4de e1b74787 eae7357d 37b4a983"},
        DigestCase{
            {"mu_law_stereo_long", 7, 2, 1, 0, 0, 700000, 500000},
            "d340af4b 1038262f 995d1869 7469bf2e 3ac3c28e ed38b423 baabc130 73c1d94b cb75f3d9",
            "d340af4b 1038262f 995d1869 7469bf2e 3ac3c28e ed38b423 baabc130 73c1d94b cb75f3d9",
            "c00fb20d bccaca7c 61ceb43b 1e2e2873 688e48d5 f4ee7754 4e742b78 4480b862 24d38013"}),
    [](const auto& info) { return std::string(info.param.format.name); });

// A float sample's device sample is the sample times 2^15 rounded down, 1.0
// and beyond clipped below full scale, a NaN silence: checked here against
// that rule itself at both sides of every step of a 16-bit device sample
// (where a 64-bit sample narrowed to 32 bits would reach the step from below
// it) and at the far ends of the format, in 32-bit and 64-bit samples, in one
// channel and in the first of two, whose second is never read. Each far end
// also stands alone among a hundred ordinary samples, so that no stretch of
// frames converted together holds another sample beyond the range to give it
// away.
TEST_F(WaveFolder, FloatSamplesAreRoundedDownOnBothSidesOfEveryStep)
{
    const auto check = [this](auto zero) {
        using T = decltype(zero);
        constexpr T inf = std::numeric_limits<T>::infinity();
        using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        constexpr int kBits = 8 * sizeof(T);
        const Bits quiet = std::bit_cast<Bits>(std::numeric_limits<T>::quiet_NaN());
        std::vector<T> ends = {inf,
                               -inf,
                               std::bit_cast<T>(quiet),
                               std::bit_cast<T>(Bits(quiet | 0x1235)),
                               std::bit_cast<T>(Bits(quiet - 1)),
                               std::bit_cast<T>(Bits(~Bits(0))),
                               std::numeric_limits<T>::max(),
                               std::numeric_limits<T>::lowest(),
                               std::numeric_limits<T>::denorm_min(),
                               -std::numeric_limits<T>::denorm_min(),
                               T(2.0),
                               T(-2.0),
                               T(1.0),
                               T(-1.0),
                               std::nextafter(T(1.0), T(2.0)),
                               std::nextafter(T(-1.0), T(-2.0)),
                               std::nextafter(T(1.0), T(0.0)),
                               std::nextafter(T(-1.0), T(0.0))};
        if constexpr (sizeof(T) == 8)
            for (double v : {1e300, -1e300, 1e-300, -1e-300, 3.5e38, -3.5e38})
                ends.push_back(v);
        std::vector<T> values;
        for (T end : ends) {
            values.push_back(end);
            for (int i = 1; i < 128; ++i)
                values.push_back(T(i % 50) / T(64.0) - T(0.4));
        }
        for (int k = -32769; k <= 32769; ++k) {
            const T step = std::ldexp(T(k), -15);
            values.insert(values.end(),
                          {step, std::nextafter(step, -inf), std::nextafter(step, inf)});
            if constexpr (sizeof(T) == 8)
                values.insert(values.end(),
                              {step - std::ldexp(1.0, -45), step - std::ldexp(1.0, -70),
                               step + std::ldexp(1.0, -45)});
        }
        const auto expected = [](T x) {
            if (std::isnan(x))
                return int16_t(0);
            const double v = std::floor(double(x) * 32768.0);
            return int16_t(std::clamp(v, -32768.0, 32767.0));
        };
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << kBits << "-bit, " << channels << " channel(s)");
            QByteArray data;
            for (size_t i = 0; i < values.size(); ++i) {
                WavBuilder::appendLe(data, std::bit_cast<Bits>(values[i]), sizeof(T));
                if (channels == 2)
                    WavBuilder::appendLe(data, Bits(i * 2654435761u) ^ (quiet + i), sizeof(T));
            }
            const QString source = path("float.wav");
            ASSERT_TRUE(
                WavBuilder()
                    .anyFmt(3, channels, 44100, kBits / 8 * channels, kBits, QByteArray(2, '\0'))
                    .chunk("data", data)
                    .save(source));
            TWaveHatasi hata;
            ASSERT_TRUE(
                TWave::ConvertToSoundFile(source, path("float.dev"), wbps16Bits, false, &hata))
                << hata.Mesaj.toStdString();
            QFile dev(path("float.dev"));
            ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
            const QByteArray body = dev.readAll().mid(16);
            ASSERT_EQ(body.size(), qsizetype(2 * values.size()));
            int wrong = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                const auto got =
                    int16_t((uint8_t(body[int(2 * i)]) << 8) | uint8_t(body[int(2 * i + 1)]));
                if (got != expected(values[i]) && ++wrong <= 5)
                    ADD_FAILURE() << "sample " << std::hexfloat << double(values[i]) << " (bits "
                                  << std::hex << std::bit_cast<Bits>(values[i]) << "): " << std::dec
                                  << got << " instead of " << expected(values[i]);
            }
            EXPECT_EQ(wrong, 0);
        }
    };
    check(0.0f);
    check(0.0);
}
