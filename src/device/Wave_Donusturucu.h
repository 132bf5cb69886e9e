#pragma once

// Converting a sound file into the device file, block by block: a WAV file straight from the
// disk, or one arriving piece by piece from the decoder. The entries in Wave_Header.cpp take
// every conversion through here, so the device file is written one way only.

#include "device/Wave_Ornekler.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <optional>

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

    TWaveAkisi(const QString& Hedef, TWaveBitsPerSample Bits, bool Compress,
               kWave::TOrnekKurali Kural, TKaynak Kaynak);

    // A WAV file converted straight from the file by the code that read its
    // header, as the header says, whatever its sample format and whatever
    // chunks stand around its samples; the way it takes is dogrudanCevrilir's.
    // A WAV file that would be read as something else (chunks that cannot be
    // followed, a rate or a sample format not taken) is refused whatever its
    // samples, before anything is written. nullopt only when the file cannot
    // be read from its start. Dosya is open without a buffer of its own.
    static std::optional<bool> Dosyadan(QFile& Dosya, const QString& Hedef, TWaveBitsPerSample Bits,
                                        bool Compress, kWave::TOrnekKurali Kural,
                                        TWaveHatasi& Hata);

    bool Basarisiz() const { return FHata.Tur != TWaveHatasi::Yok; }
    const TWaveHatasi& Hata() const { return FHata; }

    // Starts the device file from a WAV file whose chunks were read up to its
    // samples. False once the conversion has failed.
    bool Basla(const TWave& Wave);

    // The samples of Dosya from Basi on, read into Blok (Boyut bytes) and
    // converted block by block; then the file is finished.
    bool Akit(QFile& Dosya, qint64 Basi, char* Blok, qint64 Boyut);

    // The next bytes of the WAV file. False once the conversion has failed.
    bool Ekle(const char* Veri, qint64 Boyut);

    // The next samples, whole frames after the header has come, converted
    // into Hedef, memory of its own for as many device samples as they hold
    // frames. Gives how many bytes of device samples now start at Hedef, for
    // the caller to write.
    qint64 Cevir(const char* Veri, qint64 Boyut, char* Hedef);

    // The WAV file has ended: the silent tail goes, the file takes its name.
    bool Bitir();

private:
    bool hata(TWaveHatasi::TTur Tur, const QString& Mesaj);

    // Waits for the header up to the start of the samples; false when the
    // bytes cannot be a WAV file we can read.
    bool basligiOku(const QByteArray& Bas, bool Sonu);

    // The header has been read: the sample format is judged and the device
    // file's header written.
    bool cevirmeyeBasla();

    bool veriEkle(const char* Veri, qint64 Boyut);

    // Converts every frame whose first sample is there, and keeps the bytes
    // of frames still arriving. A frame is taken once its first sample is
    // whole: the same frames the whole data would give.
    bool cevir(const char* Veri, qint64 Boyut);

    const QString FHedef;
    const TWaveBitsPerSample FBits;
    const bool FCompress;
    const kWave::TOrnekKurali FKural;
    const TKaynak FKaynak;
    QTemporaryFile FDosya;
    TWave FWave;
    std::optional<kWave::SampleConverter> FCevirici;
    QByteArray FBas;      // bytes up to the samples, while the header is incomplete
    QByteArray FBekleyen; // bytes of frames not converted yet
    QByteArray FCikti;
    qint64 FKalan = 0; // data bytes still to come by the chunk's size
    qint64 FAtla = 0;
    qint64 FOrnek_Bayti = 0;
    TWaveHatasi FHata;
};
