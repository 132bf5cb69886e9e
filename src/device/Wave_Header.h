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

// Turns a sound file into the device's own format: a 16-byte big-endian header
// (samples per second, bytes per sample, channels, divisor) followed by the
// first channel's samples as unsigned (offset-binary) values.
class TWave
{
public:
    // Decodes SourceFile with the external decoder into a WAV file in a private
    // work folder and writes the device file DestFile from it. True only when
    // the decoder ran, its output held samples and DestFile was written.
    static bool ConvertToSoundFile(const QString& SourceFile, const QString& DestFile,
                                   TWaveBitsPerSample WaveBitsPerSample, bool Compress);

    // The second half of ConvertToSoundFile: a decoded WAV file to a one-channel
    // device file, read and written block by block.
    static bool ConvertWaveFile(const QString& WaveFile, const QString& DestFile,
                                TWaveBitsPerSample WaveBitsPerSample, bool Compress);

    // The decoder: "lame" in the program's folder, else on the PATH; empty
    // when neither has one.
    static QString DecoderPath();

    // Parses a WAV file. False when the file cannot be read or holds no
    // "fmt " and "data" chunk; the info then holds what was recognised.
    bool LoadFromFile(const QString& FileName);
    bool LoadFromBytes(const QByteArray& Bytes);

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
    // Reads the chunks up to and including the "data" header; the samples
    // themselves only when asked, since a conversion can stream them instead.
    bool parse(QIODevice& Source, bool ReadSamples);
    bool streamConverted(QIODevice& Source, const QString& DestFile, int NewChannels,
                         TWaveBitsPerSample NewBitsPerSample, bool Compress) const;

    TWaveInfo FWaveInfo;
    qint64 FDataOffset = -1;
};
