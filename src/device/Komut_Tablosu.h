#pragma once

#include <QtGlobal>

// What the link must know of each device command beyond its bytes: what a
// second copy of it would do to the device, and how many data bytes its
// reply carries when the device carries it out.
namespace Komut_Tablosu {

// Any number of reply data bytes: texts, the card's listing, and the replies
// of commands that decode nothing from them.
inline constexpr int Serbest = -1;

// Replies carry no request number, and nothing a connection shows proves
// that the device did not read a frame that left whole. Whether such a frame
// may go once more therefore depends on the command alone.
enum class TTur
{
    // Only asks; the device stays as it was.
    Salt_Sorgu,
    // Sets something to a value the frame carries whole: a second copy
    // leaves the device exactly as the first did.
    Tekrari_Zararsiz,
    // Anything else: a second copy would act again (a song started anew, a
    // list moved on twice, a file block written twice).
    Diger
};

struct TKomut
{
    TTur Tur = TTur::Diger;
    int Yanit_Boyutu = Serbest;
    // When above 0, the reply data come in records of this many bytes: any
    // other length is a broken reply.
    int Kayit_Boyutu = 0;
    // The frame carries a moment that is right only while it is fresh: the
    // link never sends it twice, and the command library builds each sending
    // anew.
    bool An_Tasir = false;
};

// A code the table does not name is of the kind Diger and takes any reply.
TKomut Bilgi(quint8 Komut);

inline TTur Tur(quint8 Komut)
{
    return Bilgi(Komut).Tur;
}

inline bool Salt_Sorgu(quint8 Komut)
{
    return Tur(Komut) == TTur::Salt_Sorgu;
}

// Whether a frame of this command that may have been read may go once more.
inline bool Tekrarlanabilir(quint8 Komut)
{
    return Tur(Komut) != TTur::Diger;
}

inline bool An_Tasir(quint8 Komut)
{
    return Bilgi(Komut).An_Tasir;
}

// Whether a reply carrying `Boyut` data bytes can be the device's answer to
// `Komut` having been carried out.
bool Yanit_Uyar(quint8 Komut, qsizetype Boyut);

} // namespace Komut_Tablosu
