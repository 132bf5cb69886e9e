#pragma once

// What the reader of a WAV file's header tells the code that converts its samples: how they
// are stored, and whether the file can be converted at all. Every way of converting goes by
// this one judgement, so they all take and refuse the same files.

#include "device/Wave_Header.h"

#include <QString>
#include <optional>

namespace kWave {

// The widest sample container a frame may hold, in bytes; a wider one is a damaged or hostile
// header.
constexpr int kMaxSampleBytes = 8;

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

// The one judgement of a WAV file's sample format that every way of converting goes by:
// integer PCM of 8 to 32 bits, IEEE float of 32 and 64 bits, both also in their extensible
// form, and A-law and mu-law, expanded sample by sample. Anything else would be read as
// something it is not: nullopt, and Neden says why for the operator.
std::optional<TOrnekBicimi> ornekBicimi(const TWaveFmt& Fmt, QString* Neden = nullptr);

// Why a WAV file whose chunks were read is not converted; empty when it can be. A sample
// format not taken would be read as something else, and the rate goes into the device file as
// it stands: one of 0, or one too large for a signed 32-bit number, is no rate a device can
// play. Such a file is refused before anything is written.
QString bicimHatasi(const TWaveFmt& fmt);

} // namespace kWave
