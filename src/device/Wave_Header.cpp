// The entries of the sound-file converter: a WAV file goes to the converter of
// Wave_Donusturucu.cpp as it stands, an MP3 file through the external decoder ("lame"), whose
// output is converted while it is produced. The reader of a WAV file's header is in
// Wave_Okuyucu.cpp, the sample step in Wave_Ornekler.cpp.

#include "device/Wave_Header.h"

#include "device/Wave_Donusturucu.h"
#include "utility/kSistem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Read size of the decoder's output and of a WAV file taken as it comes: enough
// to keep the disk busy, bounded whatever the header claims.
constexpr qint64 kReadBlock = 1 << 20;
// Pipe size asked for the decoder's output (the system's usual limit for a
// user's pipe).
constexpr int kPipeBytes = 1 << 20;
// How long the reader lets the decoder's output gather after a small read.
constexpr int kReadPauseMs = 2;
// Time given to the decoder to say why it failed.
constexpr int kComplaintMs = 10000;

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
        hata = TWaveHatasi{tur, mesaj};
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
            if (const std::optional<bool> dogrudan =
                    TWaveAkisi::Dosyadan(f, DestFile, WaveBitsPerSample, Compress,
                                         kWave::TOrnekKurali::Onalti_Bitten, hata))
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

    TWaveAkisi akis(DestFile, WaveBitsPerSample, Compress, kWave::TOrnekKurali::Onalti_Bitten,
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
        hata = TWaveHatasi{TWaveHatasi::Kaynak_Okunamadi,
                           QStringLiteral("Kaynak dosya bulunamadı ya da okunamıyor.")};
        return false;
    }
    if (ayniDosya(WaveFile, DestFile)) {
        hata = TWaveHatasi{TWaveHatasi::Hedef_Kaynak,
                           QStringLiteral("Dönüştürülen dosya kaynak dosyanın üzerine yazılamaz; "
                                          "başka bir klasör seçiniz.")};
        return false;
    }
    // A file is read as the direct way reads one, so both take and refuse the
    // same files; only a source that cannot be read from its start (a pipe)
    // or holds nothing is taken as it comes.
    if (const std::optional<bool> dogrudan =
            TWaveAkisi::Dosyadan(source, DestFile, WaveBitsPerSample, Compress,
                                 kWave::TOrnekKurali::Kendi_Genisliginden, hata))
        return *dogrudan;
    TWaveAkisi akis(DestFile, WaveBitsPerSample, Compress, kWave::TOrnekKurali::Kendi_Genisliginden,
                    TWaveAkisi::TKaynak::Wav_Dosyasi);
    // A long song needs a few megabytes this way, not its full size.
    QByteArray blok(kReadBlock, Qt::Uninitialized);
    while (!akis.Basarisiz()) {
        const qint64 n = source.read(blok.data(), blok.size());
        if (n < 0) {
            hata = TWaveHatasi{TWaveHatasi::Kaynak_Okunamadi,
                               QStringLiteral("Kaynak dosya okunamadı.")};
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
