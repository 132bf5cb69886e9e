#include "device/Komut_Tablosu.h"

namespace Komut_Tablosu {

TKomut Bilgi(quint8 Komut)
{
    switch (Komut) {
    case 51: // presence check
    case 58: // name, type, version and serial number texts
    case 59:
    case 60:
    case 61:
        return {true, Serbest};
    case 110: // the card's listing: one 140-byte record a file
        return {true, Serbest, 140};
    case 53: // date
    case 55: // time
        return {true, 3};
    case 57:  // baud rate
    case 107: // sound level
        return {true, 4};
    case 65:  // daylight saving
    case 152: // play list, random play and time list switches
    case 154:
    case 176:
        return {true, 1};
    case 67: // one file's size, sample rate and playing time
        return {true, 12};
    case 69: // date and time
        return {true, 6};
    case 112: // the card's size and free space
        return {true, 8};
    default:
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
