/*
 * Writes an animated GIF from a list of frames. Every frame is turned into ARGB32 and scaled to
 * the first frame's size. One global colour table is built from all the frames, and pixels with
 * alpha under 128 map to the transparent index 0. Each frame gets its own graphic-control block
 * and image descriptor, followed by its LZW-compressed indices. The file is set to loop for ever.
 */
#include "app/Gif_Yazici.h"

#include <QHash>

namespace kGif_Yazici {
namespace {

// The table numbers real colours from 1, so index 0 is never a drawn colour.
constexpr int Seffaf_Indeks = 0;
constexpr int En_Cok_Renk = 255; // index 0 is kept for transparency

// GIF stores 16-bit fields low byte first, so 300 is written as 0x2C, 0x01.
void Kelime_Ekle(QByteArray& Cikti, int Deger)
{
    Cikti += char(Deger & 0xFF);
    Cikti += char((Deger >> 8) & 0xFF);
}

bool Opak(QRgb Piksel)
{
    return qAlpha(Piksel) >= 128;
}

// Every opaque colour of every frame, without alpha; when there are too many
// for one table they are snapped to a 6x7x6 cube, which always fits.
class TRenk_Tablosu
{
public:
    explicit TRenk_Tablosu(const QList<QImage>& Kareler)
    {
        for (const QImage& Kare : Kareler)
            for (int Y = 0; Y < Kare.height(); ++Y)
                for (int X = 0; X < Kare.width(); ++X) {
                    const QRgb Piksel = Kare.pixel(X, Y);
                    if (Opak(Piksel))
                        Renkler.insert(qRgb(qRed(Piksel), qGreen(Piksel), qBlue(Piksel)), 0);
                }
        // The cube holds 6*7*6 = 252 entries, which with index 0 stays within 256.
        FKup = Renkler.size() > En_Cok_Renk;
        if (FKup) {
            Renkler.clear();
            for (int R = 0; R < 6; ++R)
                for (int G = 0; G < 7; ++G)
                    for (int B = 0; B < 6; ++B)
                        Renkler.insert(qRgb(R * 51, G * 255 / 6, B * 51), 0);
        }
        // Numbers follow hash order. That is harmless because Tablo writes each colour at its own
        // index.
        int Sira = 1;
        for (auto It = Renkler.begin(); It != Renkler.end(); ++It)
            It.value() = Sira++;
    }

    int Indeks(QRgb Piksel) const
    {
        if (!Opak(Piksel))
            return Seffaf_Indeks;
        QRgb Renk = qRgb(qRed(Piksel), qGreen(Piksel), qBlue(Piksel));
        // Each channel is snapped to the nearest cube level. Red 140 gives (140+25)/51 = 3, so
        // 153. Green 100 gives (600+127)/255 = 2, so 2*255/6 = 85, the same value the cube
        // inserted for G = 2.
        if (FKup)
            Renk = qRgb((qRed(Renk) + 25) / 51 * 51, (qGreen(Renk) * 6 + 127) / 255 * 255 / 6,
                        (qBlue(Renk) + 25) / 51 * 51);
        return Renkler.value(Renk, Seffaf_Indeks);
    }

    QByteArray Tablo() const
    {
        // The table has a fixed 768 bytes to match the 256-entry size flag, and unused entries
        // stay black.
        QByteArray Cikti(256 * 3, '\0');
        for (auto It = Renkler.cbegin(); It != Renkler.cend(); ++It) {
            Cikti[It.value() * 3] = char(qRed(It.key()));
            Cikti[It.value() * 3 + 1] = char(qGreen(It.key()));
            Cikti[It.value() * 3 + 2] = char(qBlue(It.key()));
        }
        return Cikti;
    }

private:
    QHash<QRgb, int> Renkler;
    bool FKup = false;
};

// Variable-width codes packed low bit first, cut into blocks of at most 255.
class TBit_Yazici
{
public:
    void Yaz(int Kod, int Genislik)
    {
        // Kod must fit in Genislik bits. At most 7 bits are pending and codes are at most 12 bits
        // wide, so the 32-bit accumulator never overflows.
        FBirikim |= quint32(Kod) << FBit_Sayisi;
        FBit_Sayisi += Genislik;
        while (FBit_Sayisi >= 8) {
            FBaytlar += char(FBirikim & 0xFF);
            FBirikim >>= 8;
            FBit_Sayisi -= 8;
        }
    }

    // Flushes the last partial byte and resets the writer. It then cuts the data into sub-blocks,
    // each led by its length, and ends with a zero-length block. For example, 600 bytes become
    // blocks of 255, 255 and 90, then a 0.
    QByteArray Bloklar()
    {
        if (FBit_Sayisi > 0)
            FBaytlar += char(FBirikim & 0xFF);
        FBirikim = 0;
        FBit_Sayisi = 0;
        QByteArray Cikti;
        for (qsizetype I = 0; I < FBaytlar.size(); I += 255) {
            const QByteArray Blok = FBaytlar.mid(I, 255);
            Cikti += char(Blok.size());
            Cikti += Blok;
        }
        Cikti += char(0);
        return Cikti;
    }

private:
    QByteArray FBaytlar;
    quint32 FBirikim = 0;
    int FBit_Sayisi = 0;
};

// LZW of 8-bit indices as the format wants it.
QByteArray Sikistir(const QByteArray& Indeksler)
{
    // Literal codes are 0–255, the clear code is 256, the end code is 257, and new strings start
    // at 258.
    constexpr int Kod_Boyu = 8;
    constexpr int Temizle = 1 << Kod_Boyu;
    constexpr int Son = Temizle + 1;
    constexpr int En_Buyuk_Kod = 4095;

    TBit_Yazici Yazici;
    QHash<int, int> Sozluk;
    int Genislik = Kod_Boyu + 1;
    int Son_Kod = Son;
    Yazici.Yaz(Temizle, Genislik);
    if (Indeksler.isEmpty()) {
        Yazici.Yaz(Son, Genislik);
        return char(Kod_Boyu) + Yazici.Bloklar();
    }
    // Onek is the code of the longest string matched so far. The key joins that code (at most 12
    // bits) with the next byte into one int.
    int Onek = quint8(Indeksler[0]);
    for (qsizetype I = 1; I < Indeksler.size(); ++I) {
        const int Bayt = quint8(Indeksler[I]);
        const int Anahtar = (Onek << 8) | Bayt;
        const auto Bulunan = Sozluk.constFind(Anahtar);
        if (Bulunan != Sozluk.cend()) {
            Onek = Bulunan.value();
            continue;
        }
        Yazici.Yaz(Onek, Genislik);
        Sozluk.insert(Anahtar, ++Son_Kod);
        // Once the code just assigned reaches 1 << Genislik, later codes get one more bit.
        // Assigning 512 at width 9, for example, moves the writer to width 10.
        if (Son_Kod >= (1 << Genislik) && Genislik < 12)
            ++Genislik;
        // At code 4095 the dictionary is full. A clear code is written at the current width, and
        // the state goes back to width 9 with no learned strings.
        if (Son_Kod == En_Buyuk_Kod) {
            Yazici.Yaz(Temizle, Genislik);
            Sozluk.clear();
            Genislik = Kod_Boyu + 1;
            Son_Kod = Son;
        }
        // A literal byte is its own code, so the unmatched byte starts the next string.
        Onek = Bayt;
    }
    Yazici.Yaz(Onek, Genislik);
    Yazici.Yaz(Son, Genislik);
    return char(Kod_Boyu) + Yazici.Bloklar();
}

} // namespace

QByteArray Animasyon(const QList<QImage>& Kareler, int Gecikme_ms)
{
    // An empty list gives an empty array, not a GIF.
    if (Kareler.isEmpty())
        return {};
    const QSize Boyut = Kareler.first().size();
    QList<QImage> Esit;
    for (const QImage& Kare : Kareler) {
        QImage Donusmus = Kare.convertToFormat(QImage::Format_ARGB32);
        if (Donusmus.size() != Boyut)
            Donusmus = Donusmus.scaled(Boyut);
        Esit.append(Donusmus);
    }
    const TRenk_Tablosu Tablo(Esit);

    QByteArray Cikti("GIF89a");
    Kelime_Ekle(Cikti, Boyut.width());
    Kelime_Ekle(Cikti, Boyut.height());
    Cikti += char(0xF7); // a global table of 256 colours, 8 bits each
    Cikti += char(Seffaf_Indeks);
    Cikti += char(0);
    Cikti += Tablo.Tablo();
    // Loop for ever.
    Cikti += QByteArray::fromHex("21ff0b") + QByteArray("NETSCAPE2.0") +
             QByteArray::fromHex("0301000000");
    // The delay is in hundredths of a second, rounded, so 75 ms becomes 8. It is clamped to the
    // 16-bit field.
    const int Gecikme = qBound(0, (Gecikme_ms + 5) / 10, 0xFFFF);
    for (const QImage& Kare : Esit) {
        // Each frame clears the last one, or its transparent pixels would
        // show what was drawn before.
        Cikti += QByteArray::fromHex("21f904");
        // Disposal method 2 sits in bits 2–4. Bit 0 says the transparent index is used.
        Cikti += char((2 << 2) | 1);
        Kelime_Ekle(Cikti, Gecikme);
        Cikti += char(Seffaf_Indeks);
        Cikti += char(0);

        // The image descriptor covers the whole canvas from 0,0. Flags 0 mean no local table and
        // no interlacing.
        Cikti += char(0x2C);
        Kelime_Ekle(Cikti, 0);
        Kelime_Ekle(Cikti, 0);
        Kelime_Ekle(Cikti, Boyut.width());
        Kelime_Ekle(Cikti, Boyut.height());
        Cikti += char(0);

        QByteArray Indeksler;
        Indeksler.reserve(qsizetype(Boyut.width()) * Boyut.height());
        for (int Y = 0; Y < Boyut.height(); ++Y)
            for (int X = 0; X < Boyut.width(); ++X)
                Indeksler += char(Tablo.Indeks(Kare.pixel(X, Y)));
        Cikti += Sikistir(Indeksler);
    }
    // The trailer byte ends the file.
    Cikti += char(0x3B);
    return Cikti;
}

} // namespace kGif_Yazici
