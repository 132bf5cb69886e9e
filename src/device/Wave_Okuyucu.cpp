// Reads a WAV file's header: its chunks walked up to the samples, whatever stands around them,
// and the one judgement of its sample format that every way of converting it goes by. A
// conversion never starts on a file this code would read as something it is not: a damaged
// chunk, a sample format or a rate not taken is refused with the reason for the operator.

#include "device/Wave_Okuyucu.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <utility>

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

} // namespace

// --- the sample format ---------------------------------------------------------------------

namespace {

// What a WAV file can sensibly hold: more channels than this are a damaged or
// hostile header, and sizing buffers from them would ask for gigabytes.
constexpr int kMaxChannels = 256;

constexpr uint16_t kPcm = 0x0001;
constexpr uint16_t kFloat = 0x0003;
constexpr uint16_t kALaw = 0x0006;
constexpr uint16_t kMuLaw = 0x0007;
constexpr uint16_t kExtensible = 0xFFFE;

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

} // namespace

namespace kWave {

std::optional<TOrnekBicimi> ornekBicimi(const TWaveFmt& Fmt, QString* Neden)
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

QString bicimHatasi(const TWaveFmt& fmt)
{
    if (QString neden; !ornekBicimi(fmt, &neden))
        return neden;
    if (fmt.SamplesPerSec == 0 || fmt.SamplesPerSec > uint32_t(std::numeric_limits<int32_t>::max()))
        return QStringLiteral("Bu WAV dosyasının örnekleme hızı geçersiz (%1 Hz).")
            .arg(fmt.SamplesPerSec);
    return {};
}

} // namespace kWave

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
        const QString bicim = haveFmt ? kWave::bicimHatasi(FWaveInfo.Fmt) : QString();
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
