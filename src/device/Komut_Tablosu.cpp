#include "device/Komut_Tablosu.h"

namespace Komut_Tablosu {

TKomut Bilgi(quint8 Komut)
{
    constexpr TTur sorgu = TTur::Salt_Sorgu;
    constexpr TTur zararsiz = TTur::Tekrari_Zararsiz;
    switch (Komut) {
    // Queries: a second copy only asks again.
    case 51: // presence check
    case 58: // name, type, version and serial number texts
    case 59:
    case 60:
    case 61:
        return {sorgu, Serbest};
    case 110: // the card's listing: one 140-byte record a file
        return {sorgu, Serbest, 140};
    case 53: // date
    case 55: // time
        return {sorgu, 3};
    case 57:  // baud rate
    case 107: // sound level
        return {sorgu, 4};
    case 65:  // daylight saving
    case 152: // play list, random play and time list switches
    case 154:
    case 176:
        return {sorgu, 1};
    case 67: // one file's size, sample rate and playing time
        return {sorgu, 12};
    case 69: // date and time
        return {sorgu, 6};
    case 112: // the card's size and free space
        return {sorgu, 8};

    // Repeat-safe changes: each sets a state to the value its frame carries,
    // whatever the state was before.
    case 56: // the baud rate, an absolute value
        return {zararsiz};
    case 62: // the device name, the whole field
        return {zararsiz};
    case 64: // daylight saving on or off, not a toggle
        return {zararsiz};
    case 102: // stop: a stopped device stays stopped
    case 103: // pause: a paused song stays paused where it was
    case 104: // resume: a playing song plays on
        return {zararsiz};
    case 105: // the sound level for now, an absolute value
    case 106: // the stored sound level, an absolute value
        return {zararsiz};
    case 113: // hold or release playback, by the flag, not a toggle
    case 114: // relay on or off, by the flag, not a pulse
        return {zararsiz};
    case 151: // play list, random play and time list on or off, by the flag
    case 153:
    case 175:
        return {zararsiz};

    // The clock: a copy read later sets the moment it carries, which has
    // passed by then, and puts the device's clock behind by the delay.
    case 52: // the date
    case 54: // the time of day
    case 68: // date and time
        return {TTur::Diger, Serbest, 0, true};

    // Everything else: a copy acts once more.
    case 0:   // stops a running transfer; a copy may meet the next one
    case 50:  // moves the device number; a copy reaches a device that has moved
    case 63:  // factory settings: undoes whatever was set between the copies
    case 66:  // restarts the device once more
    case 101: // starts the song anew from its beginning
    case 111: // deletes once more, maybe a file stored in between
    case 155: // opens the file anew, losing what was written to it
    case 156: // writes the chunk where the last one ended: twice in the file
    case 157: // closes whatever file is open then
    case 158: // writes the block where the last one ended: twice in the list
    case 159: // starts the first song anew
    case 160: // moves the play list back once more
    case 161: // moves the play list on once more
    case 162: // starts the last song anew
        return {};
    default: // a code we do not know may do anything
        return {};
    }
}

bool Yanit_Uyar(quint8 Komut, qsizetype Boyut)
{
    const TKomut komut = Bilgi(Komut);
    if (komut.Kayit_Boyutu > 0 && Boyut % komut.Kayit_Boyutu != 0)
        return false;
    return komut.Yanit_Boyutu == Serbest || Boyut == komut.Yanit_Boyutu;
}

} // namespace Komut_Tablosu
