#pragma once

#include <QtGlobal>

// What the link must know of each device command beyond its bytes: whether it
// only asks, so that sending it once more leaves the device as it was, and
// how many data bytes its reply carries when the device carries it out.
namespace Komut_Tablosu {

// Any number of reply data bytes: texts, the card's listing, and the replies
// of commands that decode nothing from them.
inline constexpr int Serbest = -1;

struct TKomut
{
    bool Salt_Sorgu = false;
    int Yanit_Boyutu = Serbest;
    // When above 0, the reply data come in records of this many bytes: any
    // other length is a broken reply.
    int Kayit_Boyutu = 0;
};

// A code the table does not name changes something on the device and takes
// any reply: it is never sent twice.
TKomut Bilgi(quint8 Komut);

inline bool Salt_Sorgu(quint8 Komut)
{
    return Bilgi(Komut).Salt_Sorgu;
}

// Whether a reply carrying `Boyut` data bytes can be the device's answer to
// `Komut` having been carried out.
bool Yanit_Uyar(quint8 Komut, qsizetype Boyut);

} // namespace Komut_Tablosu
