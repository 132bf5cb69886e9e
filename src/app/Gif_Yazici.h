#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Qt reads GIF but cannot write it, and the animated picture control plays
// only GIF bytes; this turns frames drawn in code into a looping GIF.
namespace kGif_Yazici {

// One GIF89a that loops for ever, each frame shown for Gecikme_ms (rounded
// to the format's hundredths of a second). A pixel less than half opaque
// becomes transparent; the others keep their colour, reduced to a shared
// table of at most 255 colours. All frames take the size of the first; an
// empty list gives empty bytes.
QByteArray Animasyon(const QList<QImage>& Kareler, int Gecikme_ms);

} // namespace kGif_Yazici
