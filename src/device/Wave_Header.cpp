// The sound-file converter, in this order:
// - RIFF fields and chunk names: reading a field without running past the data, telling a
//   chunk's name and its pad byte.
// - The sample format and the route: which WAV files are converted and how their samples
//   are read (ornekBicimi, with the rate rule of bicimHatasi), and which way a file the
//   reader takes is converted (dogrudanCevrilir).
// - Reading a WAV file: its chunks walked up to the samples (TWave::parse).
// - Sample conversion: the first channel to device samples (SampleConverter, GetWaveData).
// - Converting a file: a WAV file straight from the disk, or one arriving piece by piece,
//   into the device file (TWaveAkisi).
// - The entries: ConvertToSoundFile (with the decoder for an MP3 file) and ConvertWaveFile.

#include "device/Wave_Header.h"

#include "utility/kSistem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <poll.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

// --- RIFF fields and chunk names -----------------------------------------------------------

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
// beyond what is there. The data is read through a window of its own: a file
// of a million small chunks then takes one read for thousands of them, not a
// few calls to the system each. Data that can be read from anywhere is read
// where the fields are, and a chunk stepped over by its size is not read at
// all; a stream that is read only forward (a pipe) is read on through what is
// stepped over, a window at a time, so a chunk's claim never costs more than
// the bytes that come.
class FieldReader
{
public:
    explicit FieldReader(QIODevice& device)
        : FDevice(device), FSequential(device.isSequential()),
          FSize(FSequential ? 0 : device.size()), FPos(device.pos()), FStart(FPos)
    {}

    QByteArray bytes(qint64 count)
    {
        count = qMax<qint64>(count, 0);
        // A chunk may claim up to 4 GiB; only what the data holds is asked
        // for, never the claim: what a stream holds is only known by reading
        // it, so it is taken in blocks.
        QByteArray result;
        if (!FSequential) {
            result.resize(qMin(count, qMax<qint64>(FSize - FPos, 0)));
            result.truncate(copy(result.data(), result.size()));
        } else {
            while (result.size() < count) {
                const qint64 have = result.size();
                result.resize(have + qMin(count - have, kStreamBlock));
                const qint64 n = copy(result.data() + have, result.size() - have);
                result.truncate(have + n);
                if (n <= 0)
                    break;
            }
        }
        if (result.size() < count)
            FAtEnd = true;
        return result;
    }
    uint32_t u32le() { return qFromLittleEndian<uint32_t>(field<4>().data()); }
    uint16_t u16le() { return qFromLittleEndian<uint16_t>(field<2>().data()); }
    // Chunk identifiers are read big-endian so that their bytes stay the four
    // characters in file order.
    uint32_t id() { return qFromBigEndian<uint32_t>(field<4>().data()); }

    // The identifier at a position, without moving on; nullopt when the data
    // does not hold all of it. A stream read only forward is asked only at or
    // after the read position.
    std::optional<uint32_t> idAt(qint64 position)
    {
        const bool within =
            FSequential ? position >= FStart : position >= 0 && position + 4 <= FSize;
        const char* field = within ? window(position, 4) : nullptr;
        if (!field)
            return std::nullopt;
        return qFromBigEndian<uint32_t>(field);
    }

    qint64 pos() const { return FPos; }
    // The data's size, taken once: asking a file for it is a call to the
    // system. Not known of a stream read only forward.
    qint64 size() const { return FSize; }
    // A stream read only forward moves back only within the window (a chunk
    // shorter than the fields read of it ends inside them); what lies ahead is
    // read when a field there is.
    bool seek(qint64 position)
    {
        if (position < (FSequential ? FStart : 0) || (!FSequential && position > FSize))
            return false;
        FPos = position;
        return true;
    }
    bool atEnd()
    {
        if (FAtEnd)
            return true;
        return FSequential ? !window(FPos, 1) : FPos >= FSize;
    }
    // A field ran past the end of the data.
    bool cut() const { return FAtEnd; }

private:
    // Bytes read at a time: a few hundred chunk headers, and little beyond a
    // chunk that is stepped over.
    static constexpr qint64 kWindow = 64 << 10;
    // Bytes of a stream's samples read at a time.
    static constexpr qint64 kStreamBlock = 1 << 20;

    // A field of N bytes, its missing bytes zero.
    template <int N> std::array<char, N> field()
    {
        std::array<char, N> out{};
        if (FSequential) {
            if (copy(out.data(), N) < N)
                FAtEnd = true;
            return out;
        }
        const qint64 n = qMin<qint64>(N, qMax<qint64>(FSize - FPos, 0));
        if (n < N)
            FAtEnd = true;
        if (const char* at = n > 0 ? window(FPos, n) : nullptr) {
            std::copy(at, at + n, out.begin());
            FPos += n;
        } else if (n > 0) {
            FAtEnd = true;
        }
        return out;
    }

    // Count bytes at Position from the window, read anew there when it does
    // not hold them; null when the data cannot be read there.
    const char* window(qint64 Position, qint64 Count)
    {
        if (FSequential)
            return forward(Position, Count);
        if (Position < FStart || Position + Count > FStart + FWindow.size()) {
            FWindow.resize(qMin(kWindow, FSize - Position));
            FStart = Position;
            const qint64 n =
                FDevice.seek(Position) ? FDevice.read(FWindow.data(), FWindow.size()) : -1;
            FWindow.resize(qMax<qint64>(n, 0));
            if (n < Count)
                return nullptr;
        }
        return FWindow.constData() + (Position - FStart);
    }

    // The window of a stream read only forward: the bytes before both the
    // read position and Position are let go, as they are never asked for
    // again, and the stream is read on a window at a time until the window
    // holds Count bytes at Position. Null when the stream ends first; the
    // window then holds what came.
    const char* forward(qint64 Position, qint64 Count)
    {
        const qint64 keep = qMin(Position, FPos);
        const auto letGo = [&] {
            const qint64 drop = qBound<qint64>(0, keep - FStart, FWindow.size());
            FWindow.remove(0, drop);
            FStart += drop;
            // What lies beyond the window before keep is read and let go.
            return FStart + FWindow.size() < keep ? keep - FStart - FWindow.size() : 0;
        };
        qint64 gap = letGo();
        while (Position + Count > FStart + FWindow.size()) {
            const qint64 have = FWindow.size();
            FWindow.resize(have + (gap > 0 ? qMin(gap, kWindow) : kWindow));
            const qint64 n = FDevice.read(FWindow.data() + have, FWindow.size() - have);
            FWindow.resize(have + qMax<qint64>(n, 0));
            if (n <= 0)
                return nullptr;
            gap = letGo();
        }
        return Position < FStart ? nullptr : FWindow.constData() + (Position - FStart);
    }

    // Up to Count bytes from the read position into Dest, moving on; what the
    // window does not hold is read from the data straight.
    qint64 copy(char* Dest, qint64 Count)
    {
        qint64 done = 0;
        if (FSequential) {
            // Through the window, in pieces no larger than it.
            while (done < Count) {
                const qint64 want = qMin(Count - done, kWindow);
                const char* at = forward(FPos, want);
                const qint64 n =
                    at ? want : qBound<qint64>(0, FStart + FWindow.size() - FPos, want);
                if (n <= 0)
                    break;
                std::copy_n(FWindow.constData() + (FPos - FStart), n, Dest + done);
                FPos += n;
                done += n;
                if (!at)
                    break;
            }
            return done;
        }
        if (FPos >= FStart && FPos < FStart + FWindow.size()) {
            done = qMin(Count, FStart + FWindow.size() - FPos);
            std::copy_n(FWindow.constData() + (FPos - FStart), done, Dest);
        }
        if (done < Count && FDevice.seek(FPos + done)) {
            const qint64 n = FDevice.read(Dest + done, Count - done);
            done += qMax<qint64>(n, 0);
        }
        FPos += done;
        return done;
    }

    QIODevice& FDevice;
    const bool FSequential;
    const qint64 FSize;
    qint64 FPos;
    QByteArray FWindow;
    qint64 FStart; // where the window stands in the data
    bool FAtEnd = false;
};

QString idText(uint32_t id)
{
    char text[4];
    qToBigEndian(id, text);
    return QString::fromLatin1(text, 4);
}

bool yazilabilir(uint32_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

// A chunk name is four printable characters.
bool gecerliAd(uint32_t id)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        if (!yazilabilir((id >> shift) & 0xFF))
            return false;
    return true;
}

bool bilinenAd(uint32_t id)
{
    return id == kFmt || id == kData || id == kFact || id == kCue || id == chunkId("LIST") ||
           id == chunkId("JUNK");
}

// Whether the chunk after one of odd size stands behind its pad byte. A
// writer that leaves the pad byte out puts the next chunk one byte earlier:
// its name then stands where the pad byte belongs, and one byte on there is no
// name, or one that is a piece of it.
bool dolguVar(uint32_t Dolgulu, uint32_t Dolgusuz)
{
    if (gecerliAd(Dolgulu) && (bilinenAd(Dolgulu) || !bilinenAd(Dolgusuz)))
        return true;
    return !gecerliAd(Dolgusuz);
}

// A chunk name for the operator, with anything unprintable shown as "?".
QString adMetni(uint32_t id)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint32_t c = (id >> shift) & 0xFF;
        text += yazilabilir(c) ? QLatin1Char(char(c)) : QLatin1Char('?');
    }
    return text;
}

void appendBigEndian(QByteArray& out, uint32_t value, int byteCount)
{
    for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

} // namespace

// --- the sample format and the route -------------------------------------------------------

namespace {

// What a WAV file can sensibly hold: more channels or wider samples than this
// are a damaged or hostile header, and sizing buffers from them would ask for
// gigabytes.
constexpr int kMaxChannels = 256;
constexpr int kMaxSampleBytes = 8;

constexpr uint16_t kPcm = 0x0001;
constexpr uint16_t kFloat = 0x0003;
constexpr uint16_t kALaw = 0x0006;
constexpr uint16_t kMuLaw = 0x0007;
constexpr uint16_t kExtensible = 0xFFFE;

// How a WAV file's samples are stored, once its header has been judged.
struct TOrnekBicimi
{
    enum TTur
    {
        Tamsayi, // integer PCM, left-justified in its container
        Kayan,   // IEEE float
        ALaw,
        MuLaw
    };
    TTur Tur = Tamsayi;
    int Bayt = 0; // bytes a sample takes in the frame
};

// The sub-format tag of a WAVE_FORMAT_EXTENSIBLE header: its GUID is the
// tag followed by a fixed tail; nullopt for any other GUID.
std::optional<uint16_t> altBicim(const QByteArray& SubFormat)
{
    static const QByteArray kKuyruk = QByteArray::fromHex("00001000800000aa00389b71");
    if (SubFormat.size() != 16 || SubFormat.mid(4) != kKuyruk ||
        SubFormat.mid(2, 2) != QByteArray(2, '\0'))
        return std::nullopt;
    return qFromLittleEndian<uint16_t>(SubFormat.constData());
}

// A format tag for the operator: the name of a sound format one may meet in
// a WAV file, and its number.
QString bicimAdi(uint16_t Tag)
{
    static const std::pair<uint16_t, const char*> kAdlar[] = {
        {0x0002, "MS ADPCM"}, {0x0011, "IMA ADPCM"}, {0x0031, "GSM 6.10"},
        {0x0050, "MPEG"},     {0x0055, "MP3"},       {0x0092, "AC-3"}};
    const QString kod =
        QStringLiteral("0x") + QString::number(Tag, 16).toUpper().rightJustified(4, u'0');
    for (const auto& [tag, ad] : kAdlar)
        if (tag == Tag)
            return QStringLiteral("%1 (%2)").arg(QLatin1String(ad), kod);
    return QStringLiteral("biçim kodu %1").arg(kod);
}

// The one judgement of a WAV file's sample format that every way of
// converting goes by: integer PCM of 8 to 32 bits, IEEE float of 32 and 64
// bits, both also in their extensible form, and A-law and mu-law, expanded
// sample by sample. Anything else would be read as something it is not:
// nullopt, and Neden says why for the operator.
std::optional<TOrnekBicimi> ornekBicimi(const TWaveFmt& Fmt, QString* Neden = nullptr)
{
    const auto red = [&](const QString& Metin) -> std::optional<TOrnekBicimi> {
        if (Neden)
            *Neden = Metin;
        return std::nullopt;
    };
    uint16_t tag = Fmt.AudioFormat;
    if (tag == kExtensible) {
        const std::optional<uint16_t> alt =
            Fmt.cbSize >= 22 ? altBicim(Fmt.SubFormat) : std::nullopt;
        if (!alt)
            return red(QStringLiteral("Bu WAV biçimi desteklenmiyor: genişletilmiş biçimin "
                                      "(0xFFFE) alt biçimi tanınmıyor (%1).")
                           .arg(QString::fromLatin1(Fmt.SubFormat.toHex())));
        if (*alt != kPcm && *alt != kFloat)
            return red(QStringLiteral("Bu WAV biçimi desteklenmiyor: genişletilmiş biçimde "
                                      "(0xFFFE) %1.")
                           .arg(bicimAdi(*alt)));
        tag = *alt;
    }
    static const std::pair<uint16_t, TOrnekBicimi::TTur> kTurler[] = {
        {kPcm, TOrnekBicimi::Tamsayi},
        {kFloat, TOrnekBicimi::Kayan},
        {kALaw, TOrnekBicimi::ALaw},
        {kMuLaw, TOrnekBicimi::MuLaw}};
    const auto tur = std::find_if(std::begin(kTurler), std::end(kTurler),
                                  [tag](const auto& t) { return t.first == tag; });
    if (tur == std::end(kTurler))
        return red(QStringLiteral("Bu WAV biçimi desteklenmiyor: %1.").arg(bicimAdi(tag)));
    TOrnekBicimi bicim;
    bicim.Tur = tur->second;
    const int kanal = Fmt.NumChannels;
    const int bit = Fmt.BitsPerSample;
    const bool genislik = bicim.Tur == TOrnekBicimi::Tamsayi ? bit >= 8 && bit <= 32
                          : bicim.Tur == TOrnekBicimi::Kayan ? bit == 32 || bit == 64
                                                             : bit == 8;
    if (kanal < 1 || kanal > kMaxChannels || !genislik) {
        static const char* const kEkler[] = {"", " kayan noktalı", " A-law", " µ-law"};
        return red(QStringLiteral("Bu WAV biçimi desteklenmiyor (%1 kanal, örnek başına %2 bit%3).")
                       .arg(kanal)
                       .arg(bit)
                       .arg(QString::fromUtf8(kEkler[bicim.Tur])));
    }
    // A sample may stand in a wider container (12 bits in two bytes), whose
    // width only the frame's size tells; the frame is stepped by it.
    bicim.Bayt = Fmt.BlockAlign / kanal;
    const bool tutarli =
        Fmt.BlockAlign % kanal == 0 &&
        (bicim.Tur == TOrnekBicimi::Tamsayi ? bicim.Bayt * 8 >= bit && bicim.Bayt <= 4
                                            : bicim.Bayt * 8 == bit);
    if (!tutarli)
        return red(QStringLiteral("Bu WAV dosyasının başlığı tutarsız: %1 kanal ve örnek başına "
                                  "%2 bit için çerçeve %3 bayt olamaz.")
                       .arg(kanal)
                       .arg(bit)
                       .arg(Fmt.BlockAlign));
    if (Fmt.AudioFormat == kExtensible && Fmt.cbValidBitsPerSample > bit)
        return red(QStringLiteral("Bu WAV dosyasının başlığı tutarsız: örnek başına %1 bitin "
                                  "%2 biti geçerli olamaz.")
                       .arg(bit)
                       .arg(Fmt.cbValidBitsPerSample));
    return bicim;
}

// Why a WAV file whose chunks were read is not converted; empty when it can be.
// A sample format not taken would be read as something else, and the rate goes
// into the device file as it stands: one of 0, or one too large for a signed
// 32-bit number, is no rate a device can play. Such a file is refused before
// anything is written.
QString bicimHatasi(const TWaveFmt& fmt)
{
    if (QString neden; !ornekBicimi(fmt, &neden))
        return neden;
    if (fmt.SamplesPerSec == 0 || fmt.SamplesPerSec > uint32_t(std::numeric_limits<int32_t>::max()))
        return QStringLiteral("Bu WAV dosyasının örnekleme hızı geçersiz (%1 Hz).")
            .arg(fmt.SamplesPerSec);
    return {};
}

// The way a WAV file the reader takes is converted; either way by the code that
// read its header. Samples in whole frames, all of them in the file and the
// first in the first block read (Ilk bytes of a file of Boyu): the file is read
// in blocks of whole frames, each converted as it stands, the common case kept
// quick. Any other file goes through the converter that keeps the bytes of a
// frame cut across blocks.
bool dogrudanCevrilir(const TWaveFmt& Fmt, qint64 Basi, qint64 Uzunluk, qint64 Ilk, qint64 Boyu)
{
    const qint64 cerceve = Fmt.BlockAlign;
    return cerceve > 0 && Uzunluk > 0 && Uzunluk % cerceve == 0 && Basi < Ilk &&
           Basi + Uzunluk <= Boyu;
}

} // namespace

// --- reading a WAV file --------------------------------------------------------------------

bool TWave::LoadFromFile(const QString& FileName)
{
    FWaveInfo = TWaveInfo();
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && LoadFromStream(file);
}

bool TWave::LoadFromBytes(const QByteArray& Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer);
}

bool TWave::LoadFromStream(QIODevice& Stream)
{
    return parse(Stream, true, true) == TBolumler::Tam;
}

TWave::TBolumler TWave::parse(QIODevice& Source, bool ReadSamples, bool Butun)
{
    FWaveInfo = TWaveInfo();
    FDataOffset = -1;
    FBolumHatasi.clear();
    FieldReader in(Source);

    bool haveFmt = false;
    // A format that cannot be converted is named before what went wrong
    // behind it: it is the first fault in the file.
    const auto durdu = [&](TBolumler Durum, const QString& Neden) {
        const QString bicim = haveFmt ? bicimHatasi(FWaveInfo.Fmt) : QString();
        FBolumHatasi = bicim.isEmpty()
                           ? QStringLiteral("Bu WAV dosyasının bölümleri okunamıyor: ") + Neden
                           : bicim;
        return Durum;
    };
    const QString bitiyor = QStringLiteral("ses verisine (\"data\") ulaşılmadan dosya bitiyor.");

    TWaveRiff& riff = FWaveInfo.Riff;
    const uint32_t riffId = in.id();
    if (in.cut())
        return durdu(TBolumler::Eksik, bitiyor);
    if (riffId != kRiff) {
        FBolumHatasi = QStringLiteral("Bu dosya bir WAV dosyası değil.");
        return TBolumler::Bozuk;
    }
    riff.Chunk_ID = kRiff;
    riff.Chunk_Size = in.u32le();
    riff.Format = in.id();
    riff.Chunk_ID_Str = idText(riff.Chunk_ID);
    riff.Format_Str = idText(riff.Format);
    if (in.cut())
        return durdu(TBolumler::Eksik, bitiyor);

    // Chunks are walked by their sizes, so chunks the devices do not need
    // ("LIST", "bext", a longer "fmt ") never hide the samples behind them.
    for (;;) {
        const qint64 start = in.pos();
        const uint32_t id = in.id();
        const uint32_t size = in.u32le();
        // A header without its whole size field tells nothing yet (a stream
        // may bring the rest).
        if (in.cut() || (in.atEnd() && id != kData))
            return durdu(TBolumler::Eksik, bitiyor);
        // A chunk ahead of the samples that claims more than the file holds
        // cannot be stepped over: nothing more comes to bring its end, and
        // walking what it holds would read the whole file for nothing.
        // (A format chunk cut short still gives the fields that are there.)
        if (Butun && id != kData && id != kFmt && !Source.isSequential() &&
            start + 8 + qint64(size) > in.size())
            return durdu(TBolumler::Bozuk,
                         QStringLiteral("\"%1\" bölümünün boyu (%2 bayt) dosyanın sonunu aşıyor.")
                             .arg(adMetni(id))
                             .arg(size));

        if (id == kFmt) {
            // A second format would leave it open which one the samples
            // are in; each reader takes another.
            if (haveFmt) {
                FBolumHatasi = QStringLiteral("Bu WAV dosyasının bölümleri okunamıyor: iki biçim "
                                              "bölümü (\"fmt \") var.");
                return TBolumler::Bozuk;
            }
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
            if (in.cut())
                return durdu(TBolumler::Eksik, bitiyor);
            haveFmt = true;
        } else if (id == kFact) {
            FWaveInfo.Fact = {id, idText(id), size, in.u32le()};
        } else if (id == kCue) {
            TWaveCue& cue = FWaveInfo.Cue;
            cue.Chunk_ID = id;
            cue.Chunk_ID_Str = idText(id);
            cue.Chunk_Size = size;
            cue.NumCuePoints = in.u32le();
            // The points matter only to what is kept of the file, never to a
            // conversion. Each takes 24 bytes; a count beyond the chunk or
            // the file is not believed, and they are read in one go.
            const uint32_t fits = size >= 4 ? (size - 4) / 24 : 0;
            if (ReadSamples) {
                const QByteArray points = in.bytes(qint64(qMin(cue.NumCuePoints, fits)) * 24);
                for (qint64 at = 0; at + 24 <= points.size(); at += 24) {
                    uint32_t f[6];
                    for (int i = 0; i < 6; ++i)
                        f[i] = qFromLittleEndian<uint32_t>(points.constData() + at + 4 * i);
                    cue.ListOfCuePoints.append({f[0], f[1], f[2], f[3], f[4], f[5]});
                }
            }
        } else if (id == kData) {
            // Without the format the samples cannot be told from anything
            // else.
            if (!haveFmt)
                return durdu(TBolumler::Bozuk,
                             QStringLiteral("ses verisi (\"data\") biçim bölümünden (\"fmt \") "
                                            "önce geliyor."));
            TWaveData& data = FWaveInfo.Data;
            data.Chunk_ID = id;
            data.Chunk_ID_Str = idText(id);
            data.Chunk_Size = size;
            FDataOffset = in.pos();
            // A file that ends early gives the samples that are there.
            if (ReadSamples)
                data.Data = in.bytes(size);
            return TBolumler::Tam;
        }
        const qint64 next = start + 8 + qint64(size);
        if (!in.seek(next))
            return durdu(TBolumler::Eksik, bitiyor);
        // RIFF chunks are padded to an even size. Followed from one byte off,
        // every chunk after one written without its pad byte would be read
        // from the wrong place, the samples among them.
        if (size & 1) {
            const std::optional<uint32_t> dolgusuz = in.idAt(next);
            const std::optional<uint32_t> dolgulu = in.idAt(next + 1);
            if (!dolgulu || !dolgusuz)
                return durdu(TBolumler::Eksik, bitiyor);
            if (!dolguVar(*dolgulu, *dolgusuz))
                return durdu(TBolumler::Bozuk,
                             QStringLiteral("\"%1\" bölümünün dolgu baytı eksik (boyu tek "
                                            "sayı, %2 bayt).")
                                 .arg(adMetni(id))
                                 .arg(size));
            in.seek(next + 1);
        }
    }
}

// --- sample conversion ---------------------------------------------------------------------

namespace {

// G.711 expanded to 16-bit linear samples by the standard's own rule: each
// byte is the 16-bit sample it stands for.
constexpr int16_t aLawOrnek(uint8_t a)
{
    a ^= 0x55;
    const int seg = (a & 0x70) >> 4;
    int t = (a & 0x0F) << 4;
    t += seg == 0 ? 8 : 0x108;
    if (seg > 1)
        t <<= seg - 1;
    return int16_t((a & 0x80) ? t : -t);
}
constexpr int16_t muLawOrnek(uint8_t u)
{
    u = uint8_t(~u);
    const int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return int16_t((u & 0x80) ? 0x84 - t : t - 0x84);
}
template <int16_t (*Acik)(uint8_t)> struct TG711Tablosu
{
    std::array<uint16_t, 256> Degerler{};
    constexpr TG711Tablosu()
    {
        for (int i = 0; i < 256; ++i)
            Degerler[size_t(i)] = uint16_t(Acik(uint8_t(i)));
    }
};
constexpr TG711Tablosu<aLawOrnek> kALawTablosu;
constexpr TG711Tablosu<muLawOrnek> kMuLawTablosu;

// Every source sample is first brought to its top sixteen bits, all that a
// device sample of at most 16 bits keeps of it: of integer samples the two
// bytes at the top of their container, of 8-bit ones the byte shifted up (they
// stay offset-binary), of A-law and mu-law ones their 16-bit expansion, of
// float ones the top half of the 32-bit sample they are taken for. That is
// then shifted down to the target width and its sign bit turned by the rule.
//
// The loops below are plain C++ that the compiler turns into vector code for
// the processor the build is for (SSE2 on every x86-64, NEON on every ARM64):
// each reader is a few operations that all have a vector form, with no call
// and no branch per sample.

// Float arithmetic rounded down (toward minus infinity) while it lives, on
// this thread: floatTop asks for it. Only where it is needed, as it costs a
// few dozen cycles to set and to put back.
class TAsagiYuvarla
{
public:
    explicit TAsagiYuvarla(bool Gerekli) : FOnceki(Gerekli ? std::fegetround() : -1)
    {
        if (Gerekli)
            std::fesetround(FE_DOWNWARD);
    }
    ~TAsagiYuvarla()
    {
        if (FOnceki >= 0)
            std::fesetround(FOnceki);
    }
    TAsagiYuvarla(const TAsagiYuvarla&) = delete;
    TAsagiYuvarla& operator=(const TAsagiYuvarla&) = delete;

private:
    const int FOnceki;
};

// A float converted to an integer by the rounding in force: one vector
// instruction a vector where GCC knows the builtin (SSE2 cvtps2dq).
[[gnu::always_inline]] inline int32_t yuvarla(float v)
{
#if defined(__GNUC__) && !defined(__clang__)
    return __builtin_irintf(v);
#else
    return int32_t(std::lrintf(v));
#endif
}

// The largest float below full scale, and its bits: a float whose magnitude's
// bits lie above them is 1.0 or more, an infinity or not a number, all of
// which floatTop clips.
constexpr float kTamOlcekAlti = 0x1.fffffep-1f;
constexpr uint32_t kTamOlcekAltiBitleri = std::bit_cast<uint32_t>(kTamOlcekAlti);

// The top sixteen bits of a float sample taken as a 32-bit one, as a signed
// number: 1.0 is full scale, beyond it is clipped, a NaN is silence. Those
// bits are the sample times 2^15 rounded down: with rounding down in force
// (TAsagiYuvarla) the conversion to an integer does that by itself, and the
// scaling by a power of two is exact. No choice is a branch: each has a
// vector instruction (SSE2, NEON), so a loop of these is vector code.
//
// A 32-bit float is clipped by its magnitude: one of 1.0 or more (the
// infinities among them) becomes the largest below 1.0, which rounds down to
// full scale, and a NaN, whose magnitude's bits lie beyond the infinities', is
// masked to 0 whatever the clipping made of it.
[[gnu::always_inline]] inline int32_t floatTop(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t betrag = bits & 0x7FFFFFFF;
    const int32_t sayi = -int32_t(int32_t(betrag) <= 0x7F800000);
    float kirpik = std::bit_cast<float>(betrag);
    kirpik = kirpik < kTamOlcekAlti ? kirpik : kTamOlcekAlti;
    const float v =
        std::bit_cast<float>((bits & 0x80000000u) | std::bit_cast<uint32_t>(kirpik)) * 32768.0f;
    return yuvarla(v) & sayi;
}
// A 64-bit float is taken as the 32-bit float next below it (or itself), which
// rounding down gives: every multiple of 2^-15 in range is a 32-bit float, so
// no multiple lies between the two and both have the same top. Beyond the
// 32-bit range it becomes the largest 32-bit float or minus infinity, both
// clipped as the sample would be, and a NaN stays one.
[[gnu::always_inline]] inline int32_t floatTop(double x)
{
    return floatTop(float(x));
}

// The readers of one sample's top sixteen bits, by the sample's format; Bytes
// is what the sample takes in its frame.
// Of a frame of two narrow samples, Cerceve reads the whole frame, whose
// first sample is its low bits: one load each, one after another, which is
// vector code without shuffles. It may only be read where the second sample
// is there too.
template <int N> struct TTamsayiTepe
{
    static constexpr int Bytes = N;
    uint16_t operator()(const uint8_t* s) const { return qFromLittleEndian<uint16_t>(s + N - 2); }
    uint16_t Cerceve(const uint8_t* s) const requires(N == 2)
    {
        return uint16_t(qFromLittleEndian<uint32_t>(s));
    }
};
struct TBaytTepe
{
    static constexpr int Bytes = 1;
    uint16_t operator()(const uint8_t* s) const { return uint16_t(*s << 8); }
    uint16_t Cerceve(const uint8_t* s) const
    {
        return uint16_t(qFromLittleEndian<uint16_t>(s) << 8);
    }
};
template <typename T> struct TKayanTepe
{
    static constexpr int Bytes = sizeof(T);
    using Sayi = T;
    uint16_t operator()(const uint8_t* s) const { return uint16_t(Tam(s)); }
    // The top as floatTop gives it: a loop that keeps it at 32 bits until
    // all of a block's are found narrows it once, where one that narrows it
    // at once narrows each of its parts.
    int32_t Tam(const uint8_t* s) const
    {
        // Loaded as the float itself where the processor is little-endian:
        // a loop of 64-bit ones then stays vector code.
        T x;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&x, s, sizeof x);
        } else {
            using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
            x = std::bit_cast<T>(qFromLittleEndian<Bits>(s));
        }
        return floatTop(x);
    }
};
// A-law and mu-law bytes: their expansion is looked up, and by the loops that
// write them the device sample itself, as it stands in the device file
// (big-endian in two bytes, or its one byte).
struct TTabloTepe
{
    static constexpr int Bytes = 1;
    const uint16_t* Tepeler;
    const uint16_t* Tablo;
    // Of two-byte device samples: those of two frames in a row, looked up by
    // both their bytes at once (the first the low byte), or null.
    const uint32_t* Ciftler;
    uint16_t operator()(const uint8_t* s) const { return Tepeler[*s]; }
};

// How the device samples are laid out, for the loops that write them.
struct TYerlesim
{
    int Shift;     // from sixteen bits to the target width
    uint32_t Flip; // the sign bit turned, or 0
    bool TwoBytes; // big-endian in two bytes, else one byte each
    int ByteShift; // of a one-byte sample: the divisor's power when compressed
};

// A top in the device's layout: big-endian in two bytes, or its one byte. In
// sixteen-bit arithmetic, as each lane of vector code then holds eight.
template <bool TwoBytes>
[[gnu::always_inline]] inline auto yerlesik(uint32_t Top, const TYerlesim& Y)
{
    const uint16_t v = uint16_t(uint16_t(uint16_t(Top) >> (Y.Shift & 15)) ^ uint16_t(Y.Flip));
    if constexpr (TwoBytes)
        return uint16_t((v << 8) | (v >> 8));
    else
        return uint8_t(v >> Y.ByteShift);
}

// Frames a block: its device samples are laid out in memory of the loop's own,
// which no read of a frame can reach, and copied out once the block is done.
// Both loops run a fixed count, which the compiler makes vector code of at its
// most careful.
constexpr int kBlokKare = 64;

#if defined(__GNUC__)
#define TUNESTRA_CIFT_KARELER 1
// Stereo frames of 32-bit samples, eight at a time in the compiler's own
// vector types, which it builds for any processor (SSE2, NEON, or plain code
// where there are none): the first samples of the frames in even and in odd
// places are taken apart, and an even one's top sixteen bits put beside the
// next odd one's in one 32-bit lane are two device samples in order. Plain
// loops have the compiler gather the sixteen-bit halves one by one, which
// took a third longer over a whole file.
using TDortlu = uint32_t __attribute__((vector_size(16)));
using TDortluKayan = float __attribute__((vector_size(16)));
using TSekizli = uint16_t __attribute__((vector_size(16)));
using TIkili = uint64_t __attribute__((vector_size(16)));
using TIkiliKayan = double __attribute__((vector_size(16)));

// The first samples of the eight frames at At: of those in even places and
// of those in odd places.
[[gnu::always_inline]] inline std::pair<TDortlu, TDortlu> ilkOrnekler(const uint8_t* At)
{
    TDortlu a, b, c, d;
    std::memcpy(&a, At, 16);
    std::memcpy(&b, At + 16, 16);
    std::memcpy(&c, At + 32, 16);
    std::memcpy(&d, At + 48, 16);
    const TDortlu ilk = __builtin_shufflevector(a, b, 0, 2, 4, 6);
    const TDortlu son = __builtin_shufflevector(c, d, 0, 2, 4, 6);
    return {__builtin_shufflevector(ilk, son, 0, 2, 4, 6),
            __builtin_shufflevector(ilk, son, 1, 3, 5, 7)};
}

// Eight tops, laid out as device samples.
[[gnu::always_inline]] inline TSekizli yerlesikSekiz(TSekizli h, const TYerlesim& Y)
{
    h = (h >> (Y.Shift & 15)) ^ uint16_t(Y.Flip);
    return (h << 8) | (h >> 8);
}
// A top in each half of the lanes.
[[gnu::always_inline]] inline TSekizli yerlesikSekiz(TDortlu Yan, const TYerlesim& Y)
{
    TSekizli h;
    std::memcpy(&h, &Yan, 16);
    return yerlesikSekiz(h, Y);
}

// Frames of integer samples of two or three bytes, eight at a time: each
// top is loaded into its lane and the eight are laid out at once, written
// straight into Dest as ciftKareler's are. Left to itself the compiler lays
// out four at a time and writes them through a copy of its own.
template <typename Tepe, qint64 Step>
[[gnu::always_inline]] inline uint8_t* sekizerKareler(const Tepe& Oku, const uint8_t* In,
                                                      qint64 Adim, const TYerlesim& Yerlesim,
                                                      uint8_t* Dest)
{
    const TYerlesim Y = Yerlesim;
    const qint64 step = Step ? Step : Adim;
    for (int j = 0; j < kBlokKare; j += 8) {
        const uint8_t* const at = In + j * step;
        TSekizli h;
        if constexpr (Step == 6 && std::endian::native == std::endian::little) {
            // Stereo 24-bit frames: eight bytes from a top reach the next
            // frame's top, so two loads hold four tops in the first and last
            // words of each 64-bit half, which the compiler gathers with a
            // word shuffle of each half and one of 32-bit lanes.
            const auto dort = [&](const uint8_t* p) {
                TIkili v;
                std::memcpy(&v[0], p + 1, 8);
                std::memcpy(&v[1], p + 13, 8);
                TSekizli w;
                std::memcpy(&w, &v, 16);
                w = __builtin_shufflevector(w, w, 0, 3, 0, 3, 4, 7, 4, 7);
                TDortlu d;
                std::memcpy(&d, &w, 16);
                return d;
            };
            const TDortlu tepeler = __builtin_shufflevector(dort(at), dort(at + 24), 0, 2, 4, 6);
            std::memcpy(&h, &tepeler, 16);
        } else if constexpr (Step == 4 && std::endian::native == std::endian::little) {
            // Stereo 16-bit frames: each first sample is every other word.
            TSekizli a, b;
            std::memcpy(&a, at, 16);
            std::memcpy(&b, at + 16, 16);
            h = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
        } else {
            h = TSekizli{Oku(at),
                         Oku(at + step),
                         Oku(at + 2 * step),
                         Oku(at + 3 * step),
                         Oku(at + 4 * step),
                         Oku(at + 5 * step),
                         Oku(at + 6 * step),
                         Oku(at + 7 * step)};
        }
        const TSekizli d = yerlesikSekiz(h, Y);
        std::memcpy(Dest + 2 * j, &d, 16);
    }
    return Dest + 2 * kBlokKare;
}

// Frames of two 32-bit integer samples: the top sixteen bits are each
// sample's upper half.
[[gnu::always_inline]] inline uint8_t* ciftKareler(const uint8_t* In, const TYerlesim& Yerlesim,
                                                   uint8_t* Dest)
{
    // A copy the compiler knows no write through Dest can reach.
    const TYerlesim Y = Yerlesim;
    for (int j = 0; j < kBlokKare; j += 8) {
        const auto [cift, tek] = ilkOrnekler(In + 8 * j);
        const TSekizli h = yerlesikSekiz((cift >> 16) | (tek & 0xFFFF0000u), Y);
        std::memcpy(Dest + 2 * j, &h, 16);
    }
    return Dest + 2 * kBlokKare;
}

// Frames of two float samples of type T, the block's 64 device samples into
// Out; false, with Out of no use, where a sample of the block is 1.0 or
// beyond in either direction or not a number, which floatTop has to clip.
// A float x in [-1, 1) plus 1.5 * 2^8 (a double: 1.5 * 2^37) with rounding
// down in force (TAsagiYuvarla) is that plus floor(x * 2^15) / 2^15 exactly,
// as the sum's steps are 2^-15 there: its bits less those of the sum for -1
// are the top in offset binary, below 2^16. Every other float (beyond full
// scale, infinite, not a number) leaves a sum whose bits lie outside, which
// one OR of all the block's finds. For a 64-bit float this is the top of the
// 32-bit float next below it, as floatTop takes it.
template <typename T>
[[gnu::always_inline]] inline bool kayanKareler(const uint8_t* In, const TYerlesim& Yerlesim,
                                                uint8_t* Out)
{
    using TBits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    using TVektor = std::conditional_t<sizeof(T) == 4, TDortlu, TIkili>;
    using TKayan = std::conditional_t<sizeof(T) == 4, TDortluKayan, TIkiliKayan>;
    constexpr T taban = sizeof(T) == 4 ? T(0x1.8p8) : T(0x1.8p37);
    constexpr TBits alt = std::bit_cast<TBits>(T(taban - 1));
    // The offset binary's turned sign bit is undone with the device's own
    // turn, in a copy the compiler knows no write through Out can reach.
    TYerlesim Y = Yerlesim;
    Y.Flip ^= 0x8000u >> (Y.Shift & 15);
    TVektor disarda{};
    const auto tepeler = [&](TKayan f) {
        const TKayan toplam = f + taban;
        TVektor sonuc;
        std::memcpy(&sonuc, &toplam, 16);
        sonuc -= alt;
        disarda |= sonuc;
        return sonuc;
    };
    for (int j = 0; j < kBlokKare; j += 8) {
        TDortlu yan;
        if constexpr (sizeof(T) == 4) {
            const auto [cift, tek] = ilkOrnekler(In + 8 * j);
            TKayan c, t;
            std::memcpy(&c, &cift, 16);
            std::memcpy(&t, &tek, 16);
            yan = tepeler(c) | (tepeler(t) << 16);
        } else {
            // The first samples of frames k and k + 2 side by side, beside
            // those of k + 1 and k + 3: each 64-bit lane then holds two
            // device samples in order.
            const uint8_t* const at = In + 16 * j;
            const auto ilkler = [&](int k) {
                TKayan a, b;
                std::memcpy(&a, at + 16 * k, 16);
                std::memcpy(&b, at + 16 * (k + 2), 16);
                return __builtin_shufflevector(a, b, 0, 2);
            };
            const TVektor bas = tepeler(ilkler(0)) | (tepeler(ilkler(1)) << 16);
            const TVektor son = tepeler(ilkler(4)) | (tepeler(ilkler(5)) << 16);
            TDortlu b, c;
            std::memcpy(&b, &bas, 16);
            std::memcpy(&c, &son, 16);
            yan = __builtin_shufflevector(b, c, 0, 2, 4, 6);
        }
        const TSekizli h = yerlesikSekiz(yan, Y);
        std::memcpy(Out + 2 * j, &h, 16);
    }
    disarda >>= 16;
    uint64_t iki[2];
    std::memcpy(iki, &disarda, 16);
    return (iki[0] | iki[1]) == 0;
}
#endif

// Count frames of in, Step bytes apart (0: Adim), into dest in the device's
// layout; Butun: every frame is whole.
template <qint64 Step, bool TwoBytes, bool Butun, typename Tepe>
[[gnu::always_inline]] inline uint8_t* blokYaz(const Tepe& Oku, const uint8_t* In, qint64 Adim,
                                               int Count, const TYerlesim& Y, uint8_t* Dest)
{
    using Deger = std::conditional_t<TwoBytes, uint16_t, uint8_t>;
    const qint64 step = Step ? Step : Adim;
    Deger out[kBlokKare];
#if defined(TUNESTRA_CIFT_KARELER)
    if constexpr (Butun && TwoBytes && Step == 8 && std::endian::native == std::endian::little &&
                  std::is_same_v<Tepe, TTamsayiTepe<4>>)
        return ciftKareler(In, Y, Dest);
    if constexpr (Butun && TwoBytes &&
                  (std::is_same_v<Tepe, TTamsayiTepe<3>> || std::is_same_v<Tepe, TTamsayiTepe<2>>))
        return sekizerKareler<Tepe, Step>(Oku, In, Adim, Y, Dest);
    if constexpr (requires { typename Tepe::Sayi; }) {
        if constexpr (Butun && TwoBytes && Step == 2 * Tepe::Bytes &&
                      std::endian::native == std::endian::little) {
            if (kayanKareler<typename Tepe::Sayi>(In, Y, Dest))
                return Dest + sizeof out;
        }
    }
#endif
    if constexpr (std::is_same_v<Tepe, TTabloTepe> && TwoBytes && Butun) {
        if (Oku.Ciftler) {
            // Two frames a look-up: the frames' bytes are read as they lie,
            // half as many look-ups are waited for.
#if defined(TUNESTRA_CIFT_KARELER)
            if constexpr (Step == 2 && std::endian::native == std::endian::little) {
                // Two-byte frames, sixteen at a time: their first bytes,
                // every other one, are taken out in one narrowing of vector
                // lanes, and each two of them side by side are a look-up's
                // index, which the compiler takes out of its lane (in a sixth
                // less time than a multiplication per four frames gave them
                // in scalar code). The table's address is held where no store
                // of a device sample can change it, so it is not read after
                // each.
                using TBayt = uint8_t __attribute__((vector_size(16)));
                const uint32_t* const ciftler = Oku.Ciftler;
                for (int j = 0; j < kBlokKare; j += 16) {
                    TBayt a, b;
                    std::memcpy(&a, In + 2 * j, 16);
                    std::memcpy(&b, In + 2 * j + 16, 16);
                    const TBayt ilkler = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14,
                                                                 16, 18, 20, 22, 24, 26, 28, 30);
                    uint16_t dizin[8];
                    std::memcpy(dizin, &ilkler, sizeof dizin);
#pragma GCC unroll 8
                    for (int k = 0; k < 8; ++k)
                        std::memcpy(Dest + 2 * j + 4 * k, &ciftler[dizin[k]], 4);
                }
                return Dest + 2 * kBlokKare;
            } else
#endif
            {
                uint32_t ikili[kBlokKare / 2];
                for (int j = 0; j < kBlokKare / 2; ++j)
                    ikili[j] = Oku.Ciftler[In[2 * j * step] | (In[(2 * j + 1) * step] << 8)];
                std::memcpy(Dest, ikili, sizeof ikili);
                return Dest + sizeof ikili;
            }
        }
    }
    if constexpr (requires { typename Tepe::Sayi; }) {
        // Float samples: their tops first, at 32 bits, then laid out.
        using T = typename Tepe::Sayi;
        int32_t tepe[kBlokKare];
        if constexpr (Butun && std::endian::native == std::endian::little &&
                      (Step == sizeof(T) || Step == 2 * sizeof(T))) {
            // Each frame's first sample, which may lie at any byte, loaded
            // as the float itself.
            const auto x = [In](int j) {
                T v;
                std::memcpy(&v, In + j * Step, sizeof v);
                return v;
            };
            // A block of samples within full scale, as nearly every one is,
            // needs no clipping: each is scaled and rounded down as it is,
            // and the block is found again with floatTop only where a sample
            // reaches 1.0 or beyond in either direction or is not a number.
            uint32_t disarda = 0;
            for (int j = 0; j < kBlokKare; ++j) {
                const float f = float(x(j));
                disarda |=
                    uint32_t((std::bit_cast<uint32_t>(f) & 0x7FFFFFFF) > kTamOlcekAltiBitleri);
                tepe[j] = yuvarla(f * 32768.0f);
            }
            if (disarda)
                for (int j = 0; j < kBlokKare; ++j)
                    tepe[j] = floatTop(x(j));
        } else {
            for (int j = 0; j < Count; ++j)
                tepe[j] = Oku.Tam(In + j * step);
        }
        for (int j = 0; j < Count; ++j)
            out[j] = yerlesik<TwoBytes>(uint32_t(tepe[j]), Y);
    } else {
        for (int j = 0; j < Count; ++j) {
            if constexpr (std::is_same_v<Tepe, TTabloTepe>)
                out[j] = Deger(Oku.Tablo[In[j * step]]);
            else if constexpr (Butun && Step == 2 * Tepe::Bytes && requires { Oku.Cerceve(In); })
                out[j] = yerlesik<TwoBytes>(Oku.Cerceve(In + j * step), Y);
            else
                out[j] = yerlesik<TwoBytes>(Oku(In + j * step), Y);
        }
    }
    std::memcpy(Dest, out, size_t(Count) * sizeof(Deger));
    return Dest + Count * qint64(sizeof(Deger));
}

// SonuButun: the last frame is whole too; else it may lack its later samples
// and is left to the last block.
template <qint64 Step, bool TwoBytes, typename Tepe>
uint8_t* kareleriYaz(const Tepe& Oku, const uint8_t* In, qint64 N, qint64 Adim, const TYerlesim& Y,
                     bool SonuButun, uint8_t* Dest)
{
    const qint64 step = Step ? Step : Adim;
    const qint64 butunler = SonuButun ? N : N - 1;
    qint64 i = 0;
    for (; i + kBlokKare <= butunler; i += kBlokKare)
        Dest = blokYaz<Step, TwoBytes, true>(Oku, In + i * step, Adim, kBlokKare, Y, Dest);
    return blokYaz<Step, TwoBytes, false>(Oku, In + i * step, Adim, int(N - i), Y, Dest);
}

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
    // except at the end. Returns the bytes written to dest, memory of its own
    // that maxOutput(count) bytes fit in.
    qint64 convert(const uint8_t* in, qint64 count, qint64 offset, qint64 total, uint8_t* dest)
    {
        const qint64 frames = framesIn(count, offset, total);
        uint8_t* const first = dest;
        // A few thousand frames at a time, so a caller that keeps the window
        // alive gets a turn of the event loop every few milliseconds.
        constexpr qint64 kSlice = 16384;
        for (qint64 done = 0; done < frames; done += kSlice) {
            const qint64 n = qMin(kSlice, frames - done);
            const uint8_t* const slice = in + done * FFrameStep;
            {
                const TAsagiYuvarla asagi(FKind == TOrnekBicimi::Kayan);
                carryRun(slice, n);
                dest = put(slice, n, done + n < frames || frames * FFrameStep <= count, dest);
            }
            if (FTurnEventLoop && FSinceEvents.elapsed() >= kEventIntervalMs) {
                QCoreApplication::processEvents();
                FSinceEvents.restart();
            }
        }
        return dest - first;
    }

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
    // Calls f with the reader of a sample's top sixteen bits and the frame
    // step, as a constant for one or two channels, else 0 for the run-time
    // one: chosen once per call and not per sample, so that each loop is
    // straight code the compiler can make vector code of.
    template <typename F> auto withTepe(F&& f) const
    {
        const auto adimla = [&](auto tepe) {
            constexpr qint64 bytes = decltype(tepe)::Bytes;
            if (FFrameStep == bytes)
                return f(tepe, std::integral_constant<qint64, bytes>{});
            if (FFrameStep == 2 * bytes)
                return f(tepe, std::integral_constant<qint64, 2 * bytes>{});
            return f(tepe, std::integral_constant<qint64, 0>{});
        };
        if (FKind == TOrnekBicimi::Kayan)
            return FSourceBytes == 8 ? adimla(TKayanTepe<double>{}) : adimla(TKayanTepe<float>{});
        if (FKind != TOrnekBicimi::Tamsayi)
            return adimla(TTabloTepe{FTepeler, FByteValues.data(),
                                     FCiftler.empty() ? nullptr : FCiftler.data()});
        switch (FSourceBytes) {
        case 1:
            return adimla(TBaytTepe{});
        case 2:
            return adimla(TTamsayiTepe<2>{});
        case 3:
            return adimla(TTamsayiTepe<3>{});
        default:
            return adimla(TTamsayiTepe<4>{});
        }
    }

    // Writes the n frames of `in` in the device's layout; the run of equal
    // values is left to carryRun. sonuButun: the last frame is whole too.
    uint8_t* put(const uint8_t* in, qint64 n, bool sonuButun, uint8_t* dest) const
    {
        return withTepe([&](const auto& tepe, auto step) {
            if (FYerlesim.TwoBytes)
                return kareleriYaz<decltype(step)::value, true>(tepe, in, n, FFrameStep, FYerlesim,
                                                                sonuButun, dest);
            return kareleriYaz<decltype(step)::value, false>(tepe, in, n, FFrameStep, FYerlesim,
                                                             sonuButun, dest);
        });
    }

    // Carries the run of equal values on over the n frames of `in`. The run is
    // only needed at the end of the data: the equal values are counted back
    // from the last frame instead of comparing every pair. Values are
    // compared as they stand in the device file.
    void carryRun(const uint8_t* in, qint64 n)
    {
        if (n <= 0)
            return;
        withTepe([&](const auto& tepe, auto) {
            const qint64 step = FFrameStep;
            const auto value = [&](qint64 i) {
                return uint32_t(yerlesik<true>(tepe(in + i * step), FYerlesim));
            };
            const uint32_t last = value(n - 1);
            qint64 same = 1;
            while (same < n && value(n - 1 - same) == last)
                ++same;
            FRun = same < n ? same - 1 : (last == FPrevious ? FRun + n : n - 1);
            FPrevious = last;
        });
    }

    SampleConverter(const TOrnekBicimi& bicim, int channels, TWaveBitsPerSample bits, bool compress,
                    TOrnekKurali kural, bool turnEventLoop, bool lastByteIsNoFrame)
        : FK(int(bits)), FTargetBytes((8 + FK + 7) / 8), FKind(bicim.Tur), FSourceBytes(bicim.Bayt),
          FFrameStep(qint64(channels) * FSourceBytes),
          FTepeler(bicim.Tur == TOrnekBicimi::ALaw ? kALawTablosu.Degerler.data()
                                                   : kMuLawTablosu.Degerler.data()),
          FYerlesim{8 - FK, isaretCevrilir(kural, bicim, 8 + FK) ? 1u << (8 + FK - 1) : 0,
                    !compress && FTargetBytes == 2, compress ? FK : 0},
          FCompress(compress), FTurnEventLoop(turnEventLoop), FLastByteIsNoFrame(lastByteIsNoFrame)
    {
        // An A-law or mu-law byte has 256 values: each one's device sample is
        // looked up.
        for (int b = 0; b < 256; ++b)
            FByteValues[size_t(b)] = FYerlesim.TwoBytes ? yerlesik<true>(FTepeler[b], FYerlesim)
                                                        : yerlesik<false>(FTepeler[b], FYerlesim);
        // A song's A-law or mu-law samples in two-byte device samples are
        // looked up two at a time: a table of 256 KiB, which the few pairs
        // of neighbouring values a sound has keep in the cache.
        if (FKind != TOrnekBicimi::Tamsayi && FKind != TOrnekBicimi::Kayan && FYerlesim.TwoBytes) {
            // A row for each second byte, which is vector code.
            FCiftler.resize(65536);
            for (size_t ikinci = 0; ikinci < 256; ++ikinci) {
                const uint32_t sonra = FByteValues[ikinci];
                uint32_t* const satir = FCiftler.data() + 256 * ikinci;
                for (size_t ilk = 0; ilk < 256; ++ilk)
                    satir[ilk] = std::endian::native == std::endian::little
                                     ? FByteValues[ilk] | (sonra << 16)
                                     : (uint32_t(FByteValues[ilk]) << 16) | sonra;
            }
        }
        FSinceEvents.start();
    }

    // Whether the sign bit of a sample is turned on its way to the device. By
    // the device's own rule a signed sample is turned offset-binary when it is
    // made narrower: a float sample is taken as a 32-bit one, an A-law or
    // mu-law byte as the 16-bit sample it expands to. From 16 bits, every
    // sample is a signed 16-bit one first: turned when made narrower than
    // that, and an 8-bit one, offset-binary in the file, turned back at 16
    // bits.
    static bool isaretCevrilir(TOrnekKurali kural, const TOrnekBicimi& bicim, int targetBits)
    {
        const int sourceBits = bicim.Tur == TOrnekBicimi::Tamsayi ? 8 * bicim.Bayt
                               : bicim.Tur == TOrnekBicimi::Kayan ? 32
                                                                  : 16;
        if (kural == TOrnekKurali::Kendi_Genisliginden)
            return sourceBits > targetBits;
        return sourceBits == 8 ? targetBits == 16 : targetBits < 16;
    }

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

} // namespace

QByteArray TWave::GetWaveData(int NewChannels, TWaveBitsPerSample NewBitsPerSample,
                              bool Compress) const
{
    SampleConverter converter(FWaveInfo.Fmt, NewBitsPerSample, Compress,
                              TOrnekKurali::Kendi_Genisliginden, true, true);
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

// --- converting a file ---------------------------------------------------------------------

namespace {

// Read size of the decoder's output and of a WAV file taken as it comes: enough
// to keep the disk busy, bounded whatever the header claims.
constexpr qint64 kReadBlock = 1 << 20;
// Bytes ahead of the samples that may be waited for: a real header is a few
// dozen bytes, a long "LIST" chunk a few kilobytes.
constexpr qint64 kMaxHeaderBytes = 1 << 20;
// Pipe size asked for the decoder's output (the system's usual limit for a
// user's pipe).
constexpr int kPipeBytes = 1 << 20;
// How long the reader lets the decoder's output gather after a small read.
constexpr int kReadPauseMs = 2;
// Time given to the decoder to say why it failed.
constexpr int kComplaintMs = 10000;
// Bytes of a WAV file converted straight from the file at a time: each block
// is read into the same memory, which stays in the processor's cache.
constexpr qint64 kDirectBlock = 1 << 21;
// Room in the first block for the WAV header ahead of its samples.
constexpr qint64 kDirectHeaderRoom = 1 << 16;
// The device file is written in pieces that start on a multiple of this: the
// file system then keeps its pages in large pieces. Pieces shifted by the
// header's sixteen bytes took it nearly twice as long to write.
constexpr qint64 kWriteAlignment = 1 << 16;

TWaveHatasi hataOf(TWaveHatasi::TTur tur, const QString& mesaj)
{
    return TWaveHatasi{tur, mesaj};
}

// Puts the finished file in the target's place in one step: the name holds the older file
// whole or the new one whole, never a part. A rename over an older file also has the file
// system write the new file out first, so a power cut soon after cannot leave an empty file
// where a good one stood.
bool yerineKoy(const QByteArray& yeni, const QByteArray& hedef)
{
    return ::rename(yeni.constData(), hedef.constData()) == 0;
}

QString yazilamadi(const QString& hedef)
{
    const QFileInfo klasor(QFileInfo(hedef).absolutePath());
    if (!klasor.isDir())
        return QStringLiteral("Dönüştürülen dosya yazılamadı: hedef klasör yok.");
    if (!klasor.isWritable())
        return QStringLiteral("Dönüştürülen dosya yazılamadı: klasöre yazma izni yok.");
    return QStringLiteral("Dönüştürülen dosya yazılamadı (disk dolu ya da erişilemez olabilir).");
}

// All of Veri at Konum of the open file Fd, whose own position it leaves alone.
bool tamYaz(int Fd, const char* Veri, qint64 Boyut, qint64 Konum)
{
    while (Boyut > 0) {
        const ssize_t n = ::pwrite(Fd, Veri, size_t(Boyut), off_t(Konum));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing and gives no reason is a full disk.
        if (n <= 0)
            return false;
        Veri += n;
        Boyut -= n;
        Konum += n;
    }
    return true;
}

} // namespace

// A WAV file taken in piece by piece as it is produced, converted into the
// device file on the way. The device file grows under a temporary name beside
// its target and takes the target's name only when it is complete, so no
// half-made file ever stands there.
class TWaveAkisi
{
public:
    // What the bytes are, for the reasons the operator is given.
    enum class TKaynak
    {
        Wav_Dosyasi,   // a WAV file itself
        Cozucu_Ciktisi // the decoder's output for an MP3 file
    };

    TWaveAkisi(const QString& Hedef, TWaveBitsPerSample Bits, bool Compress, TOrnekKurali Kural,
               TKaynak Kaynak)
        : FHedef(Hedef), FBits(Bits), FCompress(Compress), FKural(Kural), FKaynak(Kaynak),
          // Not named after the target: a target name near the file system's
          // limit would leave no room for the added characters.
          FDosya(QFileInfo(Hedef).absolutePath() + QStringLiteral("/.donusturulen-XXXXXX"))
    {
        if (!FDosya.open())
            FHata = hataOf(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(Hedef));
    }

    // A WAV file converted straight from the file by the code that read its
    // header, as the header says, whatever its sample format and whatever
    // chunks stand around its samples; the way it takes is dogrudanCevrilir's.
    // A WAV file that would be read as something else (chunks that cannot be
    // followed, a rate or a sample format not taken) is refused whatever its
    // samples, before anything is written. nullopt only when the file cannot
    // be read from its start. Dosya is open without a buffer of its own.
    static std::optional<bool> Dosyadan(QFile& Dosya, const QString& Hedef, TWaveBitsPerSample Bits,
                                        bool Compress, TOrnekKurali Kural, TWaveHatasi& Hata)
    {
        // The header is read from the first block, whose samples are then
        // converted from where they lie: the file is read once, block by
        // block into the same memory (bellek's first), from which each
        // block's device samples are converted into memory of their own (its
        // second) and written before the next block is read. A block read
        // into memory whose device samples were just written instead would
        // have to be fetched into the processor's cache first: up to a sixth
        // more time for a file of float samples.
        // Kept from one conversion to the next: memory taken anew would have
        // the system clear and map each of its pages again, which costs a
        // good part of what converting a song does. A conversion started
        // from the events turned while this one waits takes memory of its own.
        constexpr qint64 ilkBoyu = kDirectBlock + kDirectHeaderRoom;
        static thread_local std::array<std::vector<char>, 2> ortak;
        static thread_local bool ortakta = false;
        std::array<std::vector<char>, 2> kendi;
        auto& bellek = ortakta ? kendi : ortak;
        bellek[0].resize(size_t(ilkBoyu));
        auto birak = qScopeGuard([onceki = ortakta] { ortakta = onceki; });
        ortakta = true;
        char* blok = bellek[0].data();
        if (Dosya.isSequential() || !Dosya.seek(0))
            return std::nullopt;
        const qint64 ilk = Dosya.read(blok, ilkBoyu);
        if (ilk <= 0)
            return std::nullopt;
        TWave wave;
        TWave::TBolumler bolumler;
        {
            QBuffer bas;
            bas.setData(QByteArray::fromRawData(blok, ilk));
            bas.open(QIODevice::ReadOnly);
            bolumler = wave.parse(bas, false, ilk == Dosya.size());
        }
        // Chunks longer than the first block are walked in the file itself,
        // through the reader's window.
        if (bolumler == TWave::TBolumler::Eksik && ilk < Dosya.size()) {
            QFile butun(Dosya.fileName());
            if (butun.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                bolumler = wave.parse(butun, false, true);
        }
        if (bolumler != TWave::TBolumler::Tam) {
            Hata = hataOf(TWaveHatasi::Gecersiz_Wav, wave.FBolumHatasi);
            return false;
        }
        const TWaveFmt& fmt = wave.FWaveInfo.Fmt;
        if (const QString neden = bicimHatasi(fmt); !neden.isEmpty()) {
            Hata = hataOf(TWaveHatasi::Gecersiz_Wav, neden);
            return false;
        }
        const qint64 basi = wave.FDataOffset;
        const qint64 uzunluk = wave.FWaveInfo.Data.Chunk_Size;
        if (!dogrudanCevrilir(fmt, basi, uzunluk, ilk, Dosya.size())) {
            TWaveAkisi akis(Hedef, Bits, Compress, Kural, TKaynak::Wav_Dosyasi);
            if (akis.Basla(wave) && akis.Akit(Dosya, basi, blok, ilkBoyu))
                return true;
            Hata = akis.Hata();
            return false;
        }

        const qint64 cerceve = fmt.BlockAlign;
        TWaveAkisi akis(Hedef, Bits, Compress, Kural, TKaynak::Wav_Dosyasi);
        if (!akis.Basla(wave)) {
            Hata = akis.Hata();
            return false;
        }
        const qint64 son = basi + uzunluk;
        const qint64 ornek = akis.FCevirici->appendedBytes();
        // Memory for the device samples of as many frames as a block holds.
        bellek[1].resize(size_t((ilkBoyu / cerceve + 1) * ornek));
        char* const cikti = bellek[1].data();
        // The first piece is the frames that came whole with the header, cut
        // where the device file reaches a multiple of kWriteAlignment when
        // more is to come; the pieces after it are whole blocks of frames, a
        // multiple of it too where a block holds that many.
        const qint64 baslik = akis.FDosya.pos();
        qint64 kare = (qMin(son, ilk) - basi) / cerceve;
        const qint64 hizali = (baslik + kare * ornek) / kWriteAlignment * kWriteAlignment - baslik;
        if (son > ilk && hizali > 0 && hizali % ornek == 0)
            kare = hizali / ornek;
        qint64 at = basi + kare * cerceve;
        const qint64 hizaKare = kWriteAlignment / ornek;
        qint64 blokKare = kDirectBlock / cerceve;
        if (blokKare >= hizaKare)
            blokKare = blokKare / hizaKare * hizaKare;
        const qint64 adim = blokKare * cerceve;

        // The header goes out first: the samples are written at their places
        // past it, around the file's own position. Read, converted and written
        // in turn: writing on a thread of its own while the next block is
        // read would save about a millisecond of a conversion that an upload
        // of seconds follows, and only where a processor is free for it.
        if (!akis.FDosya.flush()) {
            akis.hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(Hedef));
            Hata = akis.Hata();
            return false;
        }
        qint64 konum = baslik;
        const auto cevirYaz = [&](const char* Veri, qint64 Boyut) {
            const qint64 n = akis.Cevir(Veri, Boyut, cikti);
            const bool yazildi = tamYaz(akis.FDosya.handle(), cikti, n, konum);
            konum += n;
            return yazildi;
        };
        bool yazildi = cevirYaz(blok + basi, at - basi);
        bool okundu = Dosya.seek(at);
        QElapsedTimer olaylar;
        olaylar.start();
        while (yazildi && okundu && at < son) {
            const qint64 istenen = qMin(adim, son - at);
            okundu = Dosya.read(blok, istenen) == istenen;
            if (okundu)
                yazildi = cevirYaz(blok, istenen);
            at += istenen;
            if (olaylar.elapsed() >= kEventIntervalMs) {
                QCoreApplication::processEvents();
                olaylar.restart();
            }
        }
        if (!okundu) {
            Hata = hataOf(TWaveHatasi::Kaynak_Okunamadi, QStringLiteral("Kaynak dosya okunamadı."));
            return false;
        }
        if (!yazildi)
            akis.hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(Hedef));
        if (akis.Bitir())
            return true;
        Hata = akis.Hata();
        return false;
    }

    bool Basarisiz() const { return FHata.Tur != TWaveHatasi::Yok; }
    const TWaveHatasi& Hata() const { return FHata; }

    // Starts the device file from a WAV file whose chunks were read up to its
    // samples. False once the conversion has failed.
    bool Basla(const TWave& Wave)
    {
        if (Basarisiz())
            return false;
        FWave = Wave;
        return cevirmeyeBasla();
    }

    // The samples of Dosya from Basi on, read into Blok (Boyut bytes) and
    // converted block by block; then the file is finished.
    bool Akit(QFile& Dosya, qint64 Basi, char* Blok, qint64 Boyut)
    {
        if (Basarisiz() || !Dosya.seek(Basi))
            return hata(TWaveHatasi::Kaynak_Okunamadi, QStringLiteral("Kaynak dosya okunamadı."));
        while (!Basarisiz() && FKalan > 0) {
            const qint64 n = Dosya.read(Blok, qMin(Boyut, FKalan));
            if (n < 0)
                return hata(TWaveHatasi::Kaynak_Okunamadi,
                            QStringLiteral("Kaynak dosya okunamadı."));
            if (n == 0)
                break;
            veriEkle(Blok, n);
            QCoreApplication::processEvents();
        }
        return Bitir();
    }

    // The next bytes of the WAV file. False once the conversion has failed.
    bool Ekle(const char* Veri, qint64 Boyut)
    {
        if (Basarisiz())
            return false;
        if (FCevirici)
            return veriEkle(Veri, Boyut);
        // The header nearly always comes whole in the first piece: it is then
        // read where it lies, and only a header split across pieces is kept.
        if (!FBas.isEmpty()) {
            FBas.append(Veri, Boyut);
            Veri = FBas.constData();
            Boyut = FBas.size();
        }
        if (!basligiOku(QByteArray::fromRawData(Veri, Boyut), false))
            return false;
        if (!FCevirici) {
            if (FBas.isEmpty())
                FBas = QByteArray(Veri, Boyut);
            return true;
        }
        // Keeps the bytes alive while their samples are converted.
        const QByteArray bas = std::exchange(FBas, QByteArray());
        return veriEkle(Veri + FWave.FDataOffset, Boyut - FWave.FDataOffset);
    }

    // The next samples, whole frames after the header has come, converted
    // into Hedef, memory of its own for as many device samples as they hold
    // frames. Gives how many bytes of device samples now start at Hedef, for
    // the caller to write.
    qint64 Cevir(const char* Veri, qint64 Boyut, char* Hedef)
    {
        Boyut = qMin(Boyut, FKalan);
        FKalan -= Boyut;
        const qint64 yazilan = FCevirici->convert(reinterpret_cast<const uint8_t*>(Veri), Boyut, 0,
                                                  Boyut, reinterpret_cast<uint8_t*>(Hedef));
        FOrnek_Bayti += yazilan;
        return yazilan;
    }

    // The WAV file has ended: the silent tail goes, the file takes its name.
    bool Bitir()
    {
        if (Basarisiz())
            return false;
        if (!FCevirici) {
            if (!basligiOku(FBas, true))
                return false;
            const QByteArray ilk = FBas.mid(FWave.FDataOffset);
            FBas.clear();
            if (!veriEkle(ilk.constData(), ilk.size()))
                return false;
        }
        if (FOrnek_Bayti == 0)
            return hata(TWaveHatasi::Ornek_Yok,
                        FKaynak == TKaynak::Cozucu_Ciktisi
                            ? QStringLiteral("Dosyada çalınacak ses yok: çözülen veride hiç ses "
                                             "örneği bulunmadı.")
                            : QStringLiteral("Dosyada çalınacak ses yok: bu WAV dosyasında hiç "
                                             "ses örneği bulunmuyor."));
        if (!FDosya.flush() || (FCevirici->droppedTailBytes() > 0 &&
                                !FDosya.resize(FDosya.size() - FCevirici->droppedTailBytes())))
            return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
        FDosya.close();
        if (FDosya.error() != QFileDevice::NoError)
            return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
        FDosya.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (!yerineKoy(QFile::encodeName(FDosya.fileName()), QFile::encodeName(FHedef)))
            return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
        FDosya.setAutoRemove(false);
        return true;
    }

private:
    bool hata(TWaveHatasi::TTur Tur, const QString& Mesaj)
    {
        if (!Basarisiz())
            FHata = hataOf(Tur, Mesaj);
        return false;
    }

    // Waits for the header up to the start of the samples; false when the
    // bytes cannot be a WAV file we can read.
    bool basligiOku(const QByteArray& Bas, bool Sonu)
    {
        const QString gecersiz =
            FKaynak == TKaynak::Cozucu_Ciktisi
                ? QStringLiteral("Çözülen veri okunabilir bir WAV dosyası değil.")
                : QStringLiteral("Bu dosya bir WAV dosyası değil.");
        if ((Bas.size() >= 4 || Sonu) && !Bas.startsWith("RIFF"))
            return hata(TWaveHatasi::Gecersiz_Wav, gecersiz);
        QBuffer tampon;
        tampon.setData(Bas);
        tampon.open(QIODevice::ReadOnly);
        switch (FWave.parse(tampon, false, false)) {
        case TWave::TBolumler::Tam:
            break;
        case TWave::TBolumler::Eksik:
            if (Bas.size() > kMaxHeaderBytes)
                return hata(TWaveHatasi::Gecersiz_Wav,
                            QStringLiteral("Bu WAV dosyasında ses verisinden önceki bölümler "
                                           "okunamayacak kadar uzun."));
            if (!Sonu)
                return true;
            [[fallthrough]];
        case TWave::TBolumler::Bozuk:
            return hata(TWaveHatasi::Gecersiz_Wav, FWave.FBolumHatasi);
        }
        return cevirmeyeBasla();
    }

    // The header has been read: the sample format is judged and the device
    // file's header written.
    bool cevirmeyeBasla()
    {
        const TWaveFmt& fmt = FWave.FWaveInfo.Fmt;
        if (const QString neden = bicimHatasi(fmt); !neden.isEmpty())
            return hata(TWaveHatasi::Gecersiz_Wav, neden);
        FCevirici.emplace(fmt, FBits, FCompress, FKural, false);
        FKalan = FWave.FWaveInfo.Data.Chunk_Size;
        const QByteArray baslik = FCevirici->header(fmt.SamplesPerSec, 1);
        if (FDosya.write(baslik) != baslik.size())
            return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
        return true;
    }

    bool veriEkle(const char* Veri, qint64 Boyut)
    {
        // Bytes behind the data chunk are not samples.
        Boyut = qMin(Boyut, FKalan);
        FKalan -= Boyut;
        // The rest of a frame whose first sample was converted already.
        const qint64 atla = qMin(Boyut, FAtla);
        Veri += atla;
        Boyut -= atla;
        FAtla -= atla;
        if (Boyut <= 0)
            return true;
        if (FBekleyen.isEmpty())
            return cevir(Veri, Boyut);
        FBekleyen.append(Veri, Boyut);
        const QByteArray bekleyen = std::exchange(FBekleyen, QByteArray());
        return cevir(bekleyen.constData(), bekleyen.size());
    }

    // Converts every frame whose first sample is there, and keeps the bytes
    // of frames still arriving. A frame is taken once its first sample is
    // whole: the same frames the whole data would give.
    bool cevir(const char* Veri, qint64 Boyut)
    {
        SampleConverter& c = *FCevirici;
        FCikti.resize(c.maxOutput(Boyut));
        const qint64 yazilan = c.convert(reinterpret_cast<const uint8_t*>(Veri), Boyut, 0, Boyut,
                                         reinterpret_cast<uint8_t*>(FCikti.data()));
        const qint64 kullanilan = yazilan / c.appendedBytes() * c.frameStep();
        if (kullanilan >= Boyut)
            FAtla = kullanilan - Boyut;
        else
            FBekleyen.append(Veri + kullanilan, Boyut - kullanilan);
        FOrnek_Bayti += yazilan;
        if (yazilan > 0 && FDosya.write(FCikti.constData(), yazilan) != yazilan)
            return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
        return true;
    }

    const QString FHedef;
    const TWaveBitsPerSample FBits;
    const bool FCompress;
    const TOrnekKurali FKural;
    const TKaynak FKaynak;
    QTemporaryFile FDosya;
    TWave FWave;
    std::optional<SampleConverter> FCevirici;
    QByteArray FBas;      // bytes up to the samples, while the header is incomplete
    QByteArray FBekleyen; // bytes of frames not converted yet
    QByteArray FCikti;
    qint64 FKalan = 0; // data bytes still to come by the chunk's size
    qint64 FAtla = 0;
    qint64 FOrnek_Bayti = 0;
    TWaveHatasi FHata;
};

// --- the entries ---------------------------------------------------------------------------

namespace {

bool ayniDosya(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// What the decoder said about a failure: the first line of its error output
// that is neither its report of the files nor its progress, so the most
// specific one ("Unsupported number of channels: 3" before "Can't init
// infile").
QString decoderReason(const QByteArray& output)
{
    static const char* const kNoise[] = {"input:", "output:", "skipping", "Frame#",
                                         "Can't init infile"};
    QString fallback;
    for (QByteArray line : output.split('\n')) {
        line = line.mid(line.lastIndexOf('\r') + 1).trimmed();
        if (line.isEmpty())
            continue;
        const QString text = QString::fromLocal8Bit(line);
        if (std::none_of(std::begin(kNoise), std::end(kNoise),
                         [&](const char* n) { return line.startsWith(n); }))
            return text;
        if (fallback.isEmpty() && line.startsWith("Can't init infile"))
            fallback = text;
    }
    return fallback;
}

// The decoder's words on a file it failed on, the start and the end of them.
// Quiet it keeps its reasons to itself along with its progress, so it is run
// once more aloud, its samples discarded. That is quick, since it nearly always
// fails on the first bytes; a long file it fails on late is given a bounded
// time, and what it said by then is taken.
std::pair<QByteArray, QByteArray> decoderComplaint(const QString& decoder, const QString& source,
                                                   const QString& errorFile)
{
    QProcess p;
    p.setProgram(decoder);
    p.setArguments({QStringLiteral("--decode"), source, QStringLiteral("-")});
    p.setWorkingDirectory(QFileInfo(errorFile).absolutePath());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(errorFile);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kComplaintMs, &loop, &QEventLoop::quit);
    p.start();
    if (p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
    }
    QFile said(errorFile);
    if (!said.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = said.read(4096);
    said.seek(qMax<qint64>(0, said.size() - 4096));
    return {start, said.read(4096)};
}

} // namespace

QString TWave::DecoderPath()
{
    return kSistem::Programi_Bul(QStringLiteral("lame"));
}

TSesBicimi TWave::Ses_Bicimi(const QByteArray& Ilk_Baytlar)
{
    const QByteArray& b = Ilk_Baytlar;
    if (b.size() >= Bicim_Bayt_Sayisi && b.startsWith("RIFF") && b.mid(8, 4) == "WAVE")
        return TSesBicimi::Wav;
    if (b.startsWith("ID3"))
        return TSesBicimi::Mpeg;
    // A frame header: eleven set sync bits, then the version (01 is reserved)
    // and the layer (00 is reserved).
    if (b.size() >= 2 && quint8(b[0]) == 0xFF && (quint8(b[1]) & 0xE0) == 0xE0) {
        const int surum = (quint8(b[1]) >> 3) & 3;
        const int katman = (quint8(b[1]) >> 1) & 3;
        if (surum != 1 && katman != 0)
            return TSesBicimi::Mpeg;
    }
    return TSesBicimi::Taninmiyor;
}

bool TWave::ConvertToSoundFile(const QString& SourceFile, const QString& DestFile,
                               TWaveBitsPerSample WaveBitsPerSample, bool Compress,
                               TWaveHatasi* Hata)
{
    TWaveHatasi yerel;
    TWaveHatasi& hata = Hata ? *Hata : yerel;
    hata = TWaveHatasi();
    auto basarisiz = [&](TWaveHatasi::TTur tur, const QString& mesaj) {
        hata = hataOf(tur, mesaj);
        return false;
    };

    const QFileInfo kaynak(SourceFile);
    if (!kaynak.isFile() || !kaynak.isReadable())
        return basarisiz(TWaveHatasi::Kaynak_Okunamadi,
                         QStringLiteral("Kaynak dosya bulunamadı ya da okunamıyor."));
    if (kaynak.size() == 0)
        return basarisiz(TWaveHatasi::Kaynak_Bos,
                         QStringLiteral("Dosya boş (0 bayt): içinde ses yok."));
    // Writing the result over its own source would destroy the only copy.
    if (ayniDosya(SourceFile, DestFile))
        return basarisiz(TWaveHatasi::Hedef_Kaynak,
                         QStringLiteral("Dönüştürülen dosya kaynak dosyanın üzerine yazılamaz; "
                                        "başka bir klasör seçiniz."));
    {
        QFile f(SourceFile);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return basarisiz(TWaveHatasi::Kaynak_Okunamadi,
                             QStringLiteral("Kaynak dosya bulunamadı ya da okunamıyor."));
        const TSesBicimi bicim = Ses_Bicimi(f.read(Bicim_Bayt_Sayisi));
        if (bicim == TSesBicimi::Taninmiyor)
            return basarisiz(TWaveHatasi::Ses_Dosyasi_Degil,
                             QStringLiteral("Bu dosya ne WAV ne de MP3; bir ses dosyası değil."));
        // A WAV file is converted by the code that read its header, as the
        // header says, or refused with the reason; the decoder is for MP3
        // files only.
        if (bicim == TSesBicimi::Wav) {
            if (const std::optional<bool> dogrudan = TWaveAkisi::Dosyadan(
                    f, DestFile, WaveBitsPerSample, Compress, TOrnekKurali::Onalti_Bitten, hata))
                return *dogrudan;
            return basarisiz(TWaveHatasi::Kaynak_Okunamadi,
                             QStringLiteral("Kaynak dosya okunamadı."));
        }
    }
    const QString decoder = DecoderPath();
    if (decoder.isEmpty())
        return basarisiz(TWaveHatasi::Cozucu_Yok,
                         QStringLiteral("lame bulunamadı: ses dosyalarını çözen \"lame\" programı "
                                        "kurulu değil."));

    // A private folder per conversion, removed on every path out of here.
    QTemporaryDir work;
    if (!work.isValid())
        return basarisiz(TWaveHatasi::Calisma_Klasoru,
                         QStringLiteral("Geçici çalışma klasörü oluşturulamadı."));
    // The decoder gets the source under a plain name: it goes by the
    // extension, and a name starting with "-" would read as one of its
    // switches. A link does; a copy where links are not to be had.
    const QString sourceCopy = work.filePath(QStringLiteral("S.") + kaynak.suffix());
    if (!QFile::link(kaynak.absoluteFilePath(), sourceCopy) &&
        (!kSistem::CopyFile(SourceFile, sourceCopy, false) || !QFileInfo::exists(sourceCopy)))
        return basarisiz(TWaveHatasi::Kaynak_Okunamadi, QStringLiteral("Kaynak dosya okunamadı."));

    TWaveAkisi akis(DestFile, WaveBitsPerSample, Compress, TOrnekKurali::Onalti_Bitten,
                    TWaveAkisi::TKaynak::Cozucu_Ciktisi);
    if (akis.Basarisiz()) {
        hata = akis.Hata();
        return false;
    }

    // The decoder writes the WAV file into a pipe that a reader thread
    // converts as it fills, so decoding and conversion run at once and this
    // thread only waits, handling its events.
    int boru[2];
    if (::pipe2(boru, O_CLOEXEC) != 0)
        return basarisiz(TWaveHatasi::Cozucu_Baslamadi,
                         QStringLiteral("lame çalıştırılamadı (veri borusu açılamadı)."));
    auto yazmaUcu = qScopeGuard([&] { ::close(boru[1]); });
    auto okumaUcu = qScopeGuard([&] { ::close(boru[0]); });
    // A larger pipe than the usual 64 KiB lets the decoder run ahead of a
    // reader that is a moment late.
    ::fcntl(boru[1], F_SETPIPE_SZ, kPipeBytes);

    QProcess p;
    p.setProgram(decoder);
    // Quiet: its progress line per frame would cost it a write per frame.
    p.setArguments(
        {QStringLiteral("--quiet"), QStringLiteral("--decode"), sourceCopy, QStringLiteral("-")});
    p.setWorkingDirectory(work.path());
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const int yazma = boru[1];
    p.setChildProcessModifier([yazma] { ::dup2(yazma, STDOUT_FILENO); });

    bool baslamadi = false;
    bool bitti = false;
    std::atomic<bool> okundu{false};
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, [&] {
        bitti = true;
        if (okundu)
            loop.quit();
    });
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            baslamadi = true;
            loop.quit();
        }
    });
    p.start();
    // Only the decoder may hold the write end now, so its end is the end of
    // the data.
    yazmaUcu.dismiss();
    ::close(boru[1]);
    if (baslamadi || p.state() == QProcess::NotRunning || p.error() == QProcess::FailedToStart)
        return basarisiz(TWaveHatasi::Cozucu_Baslamadi,
                         QStringLiteral("lame çalıştırılamadı (%1).").arg(p.errorString()));

    okumaUcu.dismiss();
    std::thread okuyucu([&, oku = boru[0]] {
        QByteArray blok(kReadBlock, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(oku, blok.data(), size_t(blok.size()));
            if (n < 0 && errno == EINTR)
                continue;
            // Nothing it writes can be used once the conversion failed:
            // closing the pipe ends the decoder too.
            if (n <= 0 || !akis.Ekle(blok.constData(), n))
                break;
            // The decoder writes a few kilobytes at a time; taking them in
            // larger gulps spares both sides a wake-up per write, and the
            // pipe holds far more than it writes meanwhile. The pause ends
            // at once when the decoder closes its end (a poll for no event
            // still reports the hang-up), so the last bytes are not late.
            if (n < kReadBlock / 4) {
                pollfd sonu{oku, 0, 0};
                ::poll(&sonu, 1, kReadPauseMs);
            }
        }
        ::close(oku);
        okundu = true;
        QMetaObject::invokeMethod(&loop, [&] {
            if (bitti)
                loop.quit();
        });
    });
    auto katil = qScopeGuard([&] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(1000);
        }
        okuyucu.join();
    });
    if (!(bitti && okundu))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
    }
    okuyucu.join();
    katil.dismiss();

    if (akis.Basarisiz()) {
        hata = akis.Hata();
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return basarisiz(TWaveHatasi::Cozucu_Hatasi,
                         QStringLiteral("lame çalışırken beklenmedik biçimde sonlandı."));
    if (p.exitCode() != 0) {
        const auto [hataBasi, hataSonu] =
            decoderComplaint(decoder, sourceCopy, work.filePath(QStringLiteral("lame.err")));
        QString neden = decoderReason(hataBasi);
        if (neden.startsWith(QLatin1String("Can't init infile")))
            neden = decoderReason(hataSonu);
        // Nothing but "cannot open the input" (or no readable header): the
        // decoder could not take the bytes for sound at all.
        if (hataBasi.contains("Error reading headers") ||
            neden.startsWith(QLatin1String("Can't init infile")))
            return basarisiz(TWaveHatasi::Ses_Dosyasi_Degil,
                             QStringLiteral("Bu dosya bir ses dosyası değil ya da biçimi "
                                            "tanınmıyor."));
        return basarisiz(
            TWaveHatasi::Cozucu_Hatasi,
            QStringLiteral("lame dosyayı çözemedi (çıkış kodu %1)%2")
                .arg(p.exitCode())
                .arg(neden.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + neden));
    }
    if (!akis.Bitir()) {
        hata = akis.Hata();
        return false;
    }
    return true;
}

bool TWave::ConvertWaveFile(const QString& WaveFile, const QString& DestFile,
                            TWaveBitsPerSample WaveBitsPerSample, bool Compress, TWaveHatasi* Hata)
{
    TWaveHatasi yerel;
    TWaveHatasi& hata = Hata ? *Hata : yerel;
    hata = TWaveHatasi();
    QFile source(WaveFile);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        hata = hataOf(TWaveHatasi::Kaynak_Okunamadi,
                      QStringLiteral("Kaynak dosya bulunamadı ya da okunamıyor."));
        return false;
    }
    if (ayniDosya(WaveFile, DestFile)) {
        hata = hataOf(TWaveHatasi::Hedef_Kaynak,
                      QStringLiteral("Dönüştürülen dosya kaynak dosyanın üzerine yazılamaz; "
                                     "başka bir klasör seçiniz."));
        return false;
    }
    // A file is read as the direct way reads one, so both take and refuse the
    // same files; only a source that cannot be read from its start (a pipe)
    // or holds nothing is taken as it comes.
    if (const std::optional<bool> dogrudan = TWaveAkisi::Dosyadan(
            source, DestFile, WaveBitsPerSample, Compress, TOrnekKurali::Kendi_Genisliginden, hata))
        return *dogrudan;
    TWaveAkisi akis(DestFile, WaveBitsPerSample, Compress, TOrnekKurali::Kendi_Genisliginden,
                    TWaveAkisi::TKaynak::Wav_Dosyasi);
    // A long song needs a few megabytes this way, not its full size.
    QByteArray blok(kReadBlock, Qt::Uninitialized);
    while (!akis.Basarisiz()) {
        const qint64 n = source.read(blok.data(), blok.size());
        if (n < 0) {
            hata = hataOf(TWaveHatasi::Kaynak_Okunamadi, QStringLiteral("Kaynak dosya okunamadı."));
            return false;
        }
        if (n == 0)
            break;
        akis.Ekle(blok.constData(), n);
        QCoreApplication::processEvents();
    }
    if (!akis.Bitir()) {
        hata = akis.Hata();
        return false;
    }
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
