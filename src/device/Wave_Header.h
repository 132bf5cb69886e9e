#pragma once

#include "device/Wave_PlayList.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

class QIODevice;

// Sample width of a converted device sound file: 8 + ordinal bits, stored in
// one byte for 8 bits and in two bytes for 9 to 16 bits.
enum TWaveBitsPerSample
{
    wbps8Bits,
    wbps9Bits,
    wbps10Bits,
    wbps11Bits,
    wbps12Bits,
    wbps13Bits,
    wbps14Bits,
    wbps15Bits,
    wbps16Bits
};

struct TWaveRiff
{
    uint32_t Chunk_ID = 0;
    uint32_t Chunk_Size = 0;
    uint32_t Format = 0;
    QString Chunk_ID_Str;
    QString Format_Str;
};

struct TWaveFmt
{
    uint32_t Chunk_ID = 0;
    QString Chunk_ID_Str;
    uint32_t Chunk_Size = 0;
    uint16_t AudioFormat = 0;
    uint16_t NumChannels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
    uint16_t cbSize = 0;
    uint16_t cbValidBitsPerSample = 0;
    uint32_t ChannelMask = 0;
    QByteArray SubFormat;
};

struct TWaveFact
{
    uint32_t Chunk_ID = 0;
    QString Chunk_ID_Str;
    uint32_t Chunk_Size = 0;
    uint32_t SampleLength = 0;
};

struct TWaveListOfCuePoints
{
    uint32_t ID = 0;
    uint32_t Position = 0;
    uint32_t DataChunkID = 0;
    uint32_t ChunkStart = 0;
    uint32_t BlockStart = 0;
    uint32_t SampleOffset = 0;
};
using TWaveListOfCuePointsArray = QVector<TWaveListOfCuePoints>;

struct TWaveCue
{
    uint32_t Chunk_ID = 0;
    QString Chunk_ID_Str;
    uint32_t Chunk_Size = 0;
    uint32_t NumCuePoints = 0;
    TWaveListOfCuePointsArray ListOfCuePoints;
};

struct TWaveData
{
    uint32_t Chunk_ID = 0;
    QString Chunk_ID_Str;
    uint32_t Chunk_Size = 0;
    QByteArray Data;
};

struct TWaveInfo
{
    TWaveRiff Riff;
    TWaveFmt Fmt;
    TWaveFact Fact;
    TWaveCue Cue;
    TWaveData Data;
};

// Why a conversion failed, for the operator: Tur for the program, Mesaj in
// Turkish for the window (it names the reason, not the file).
struct TWaveHatasi
{
    enum TTur
    {
        Yok,
        Calisma_Klasoru,   // the private work folder could not be made
        Kaynak_Okunamadi,  // the source is missing or cannot be read
        Kaynak_Bos,        // the source holds no bytes
        Hedef_Kaynak,      // the target is the source file itself
        Cozucu_Yok,        // no "lame" in the program's folder or on the PATH
        Cozucu_Baslamadi,  // "lame" is there but would not start
        Ses_Dosyasi_Degil, // the decoder does not take the file as sound
        Cozucu_Hatasi,     // the decoder failed (exit code, crash)
        Gecersiz_Wav,      // a WAV file, or what the decoder wrote, that we cannot read
        Ornek_Yok,         // not one sample in the WAV file or in what the decoder wrote
        Hedef_Yazilamadi   // the converted file could not be written
    };
    TTur Tur = Yok;
    QString Mesaj;
};

// What a file's first bytes say it is.
enum class TSesBicimi
{
    Taninmiyor,
    Wav, // "RIFF", a size, "WAVE"
    Mpeg // an ID3 tag, or an MPEG audio frame header
};

// Turns a sound file into the device's own format: a 16-byte big-endian header
// (samples per second, bytes per sample, channels, divisor) followed by the
// first channel's samples, unsigned (offset-binary) below 16 bits.
class TWave
{
public:
    // Converts SourceFile into the device file DestFile. A WAV file is read
    // straight from the file, as its header says, whatever chunks stand
    // around its samples (of more than two channels the first is kept, as of
    // two); one whose sample format is not taken, or that cannot be read, is
    // refused with the reason. Only an MP3 file goes to the external decoder:
    // it is converted from the decoder's output while that is being
    // produced. The device samples are those of the sound's 16-bit signed
    // samples, whatever format it is stored in, so that one sound gives one
    // device file: at wbps16Bits signed for every format, as a 16-bit file
    // gives them. True only when the samples were read (or decoded),
    // there were some, and DestFile was written. DestFile appears only then,
    // whole (it replaces an older file of that name in one step); on failure
    // an older file is left as it was and Hata, when given, says why.
    static bool ConvertToSoundFile(const QString& SourceFile, const QString& DestFile,
                                   TWaveBitsPerSample WaveBitsPerSample, bool Compress,
                                   TWaveHatasi* Hata = nullptr);

    // A WAV file to a one-channel device file, read and written block by
    // block. It takes and refuses the same files as ConvertToSoundFile and
    // gives the same samples below 16 bits; at wbps16Bits it keeps the
    // device's own rule, as GetWaveData does: a source sample wider than 16
    // bits (float among them) or of 8 bits comes out offset-binary, one of 16
    // bits signed.
    static bool ConvertWaveFile(const QString& WaveFile, const QString& DestFile,
                                TWaveBitsPerSample WaveBitsPerSample, bool Compress,
                                TWaveHatasi* Hata = nullptr);

    // The decoder: "lame" in the program's folder, else on the PATH; empty
    // when neither has one.
    static QString DecoderPath();

    // How many of a file's first bytes Ses_Bicimi needs to tell a WAV file.
    static constexpr int Bicim_Bayt_Sayisi = 12;
    // The kind of sound file whose first bytes are Ilk_Baytlar. The decoder
    // takes any file it does not recognise for raw samples and reports
    // success, so only a file that starts as WAV or MPEG audio is converted.
    static TSesBicimi Ses_Bicimi(const QByteArray& Ilk_Baytlar);

    // Parses a WAV file. False when the file cannot be read or holds no
    // "fmt " and "data" chunk; the info then holds what was recognised.
    bool LoadFromFile(const QString& FileName);
    bool LoadFromBytes(const QByteArray& Bytes);
    // From a stream open for reading at the file's start: a file, a buffer,
    // or one read only forward (a pipe), whose chunks ahead of the samples
    // are then read through rather than stepped over.
    bool LoadFromStream(QIODevice& Stream);

    QByteArray GetWaveData(int NewChannels, TWaveBitsPerSample NewBitsPerSample,
                           bool Compress) const;
    bool SaveToConvertedFile(const QString& FileName, int NewChannels,
                             TWaveBitsPerSample NewBitsPerSample, bool Compress) const;
    bool SaveToConvertedStream(QIODevice& AStream, int NewChannels,
                               TWaveBitsPerSample NewBitsPerSample, bool Compress) const;

    const TWaveInfo& WaveInfo() const { return FWaveInfo; }

    // The list file the devices read ("PlayList.LST", "TimeList.LST"): an
    // entry count and 143-byte entries, or 147-byte entries with the next-day
    // index from version 370 on. The stream is emptied first and left at 0.
    // A name whose ANSI form does not fit the 128-byte field would shift every
    // later entry on the device, so such a list is refused: false, the stream
    // left empty and the name in Hatali_Ad.
    static bool SaveToPlayListFile(const TWavePlayList& AWavePlayList, QIODevice& AStream,
                                   QString* Hatali_Ad = nullptr);
    static bool SaveToPlayListFile_v370(const TWavePlayList& AWavePlayList, QIODevice& AStream,
                                        QString* Hatali_Ad = nullptr);

private:
    friend class TWaveAkisi;

    // How far walking a WAV file's chunks got.
    enum class TBolumler
    {
        Tam,   // the "fmt " chunk, then the "data" header
        Eksik, // the bytes ended first; a stream may still bring the rest
        Bozuk  // the chunks cannot be followed
    };

    // Walks the chunks up to and including the "data" header; the samples
    // themselves only when asked, since a conversion can stream them instead.
    // Every way of converting a WAV file goes through here, so they all read
    // the same samples or refuse the same file. Short of Tam, FBolumHatasi
    // says for the operator why the file cannot be converted, should no more
    // bytes come. Butun: Source holds the whole file, so a chunk ahead of the
    // samples that claims more than it holds is refused at once.
    TBolumler parse(QIODevice& Source, bool ReadSamples, bool Butun);

    TWaveInfo FWaveInfo;
    qint64 FDataOffset = -1;
    QString FBolumHatasi;
};
