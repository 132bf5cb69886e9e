/*
 * Draws every picture of the program with QPainter. Each drawing is a function of a painter
 * working on a 100 x 100 grid, and Resim_Ciz scales it onto a transparent square image of the
 * asked pixel size, antialiased, with no pen set. Shared helpers give the recurring shapes (a
 * disc, a rounded square, a white-lined disc, a stroked polygon, an arc in degrees, the speaker
 * body, the bell), so the public pictures differ mostly in colours and coordinates. The icon is
 * drawn at seven sizes, and the wait spinner yields twelve frames that Bekle_Gif hands to the GIF
 * writer.
 */
#include "app/Resimler.h"

#include "app/Gif_Yazici.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace kResimler {
namespace {

// One palette for all pictures.
const QColor Lacivert(0x2C, 0x3E, 0x50);
const QColor Mavi(0x2E, 0x86, 0xDE);
const QColor Koyu_Mavi(0x1B, 0x5F, 0xA8);
const QColor Acik_Mavi(0xD6, 0xE4, 0xF5);
const QColor Yesil(0x27, 0xAE, 0x60);
const QColor Kirmizi(0xE7, 0x4C, 0x3C);
const QColor Turuncu(0xF3, 0x9C, 0x12);
const QColor Sari(0xF6, 0xC3, 0x43);
const QColor Bej(0xF5, 0xD6, 0xA1);
const QColor Beyaz(Qt::white);

// Pixel sizes of the main window buttons and of the page tool and navigator pictures.
constexpr int Dugme_Boyu = 32;
constexpr int Arac_Boyu = 24;

using TCizim = std::function<void(QPainter&)>;

// Every picture is drawn on a 100 x 100 grid and scaled, so one drawing
// serves any size.
QImage Resim_Ciz(int Boyut, const TCizim& Ciz)
{
    // The transparent fill keeps everything outside the drawn shapes see-through.
    QImage Resim(Boyut, Boyut, QImage::Format_ARGB32_Premultiplied);
    Resim.fill(Qt::transparent);
    QPainter Ressam(&Resim);
    Ressam.setRenderHint(QPainter::Antialiasing);
    // One grid unit becomes Boyut/100 pixels: at 24 pixels the disc's 88-unit diameter is about 21
    // pixels.
    Ressam.scale(Boyut / 100.0, Boyut / 100.0);
    // Fills alone draw no outline; a drawing that wants a stroke sets its own pen.
    Ressam.setPen(Qt::NoPen);
    Ciz(Ressam);
    return Resim;
}

// Inside, Ciz names the parameter, the drawing passed in, not this function.
QPixmap Ciz(int Boyut, const TCizim& Ciz)
{
    return QPixmap::fromImage(Resim_Ciz(Boyut, Ciz));
}

QPen Kalem(const QColor& Renk, qreal Kalinlik)
{
    // The width is in grid units, so a width of 10 on a 32-pixel picture is 3.2 pixels.
    return QPen(Renk, Kalinlik, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Daire(QPainter& Ressam, const QColor& Renk)
{
    Ressam.setPen(Qt::NoPen);
    Ressam.setBrush(Renk);
    // A 6-unit margin is left on every side of the disc.
    Ressam.drawEllipse(QRectF(6, 6, 88, 88));
}

void Kare_Zemin(QPainter& Ressam, const QColor& Renk)
{
    Ressam.setPen(Qt::NoPen);
    Ressam.setBrush(Renk);
    Ressam.drawRoundedRect(QRectF(8, 8, 84, 84), 18, 18);
}

// A white sign on a coloured disc.
QPixmap Isaretli_Daire(int Boyut, const QColor& Renk, qreal Kalinlik, const QList<QLineF>& Cizgiler)
{
    // The lambda captures by reference; Ciz runs it before returning, so the arguments are still
    // alive while it draws.
    return Ciz(Boyut, [&](QPainter& Ressam) {
        Daire(Ressam, Renk);
        Ressam.setPen(Kalem(Beyaz, Kalinlik));
        Ressam.drawLines(Cizgiler);
    });
}

// The minus sign, and the crossbar of the plus sign, 44 units long across the centre.
const QLineF Yatay_Cizgi(28, 50, 72, 50);

// A filled shape with rounded corners: the outline is stroked in the fill.
void Dolu_Cokgen(QPainter& Ressam, const QColor& Renk, const QPolygonF& Kose)
{
    // The 6-unit pen in the fill colour grows the shape by 3 units on each side and rounds its
    // corners.
    Ressam.setPen(Kalem(Renk, 6));
    Ressam.setBrush(Renk);
    Ressam.drawPolygon(Kose);
}

void Yay(QPainter& Ressam, QPointF Merkez, qreal Yaricap, qreal Baslangic, qreal Aci)
{
    // QPainter takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock,
    // so a start of -30 with a span of 60 runs from 30 degrees below to 30 above the right-hand
    // horizontal.
    Ressam.drawArc(QRectF(Merkez.x() - Yaricap, Merkez.y() - Yaricap, 2 * Yaricap, 2 * Yaricap),
                   qRound(Baslangic * 16), qRound(Aci * 16));
}

void Hoparlor_Govdesi(QPainter& Ressam, qreal Sol, qreal Genislik)
{
    // Boyun is where the box meets the cone, at 40 percent of the width: for Sol 10 and Genislik
    // 40 it lies at 26, and Sag at 50.
    const qreal Boyun = Sol + Genislik * 0.4;
    const qreal Sag = Sol + Genislik;
    // One polygon: a box from y 38 to 62 widening into a cone from y 20 to 80.
    Dolu_Cokgen(Ressam, Lacivert,
                QPolygonF({{Sol, 38}, {Boyun, 38}, {Sag, 20}, {Sag, 80}, {Boyun, 62}, {Sol, 62}}));
}

void Zil(QPainter& Ressam)
{
    QPainterPath Govde;
    // Two cubic curves up each side meet at the top point (50, 24), and the path closes along the
    // rim at y 68.
    Govde.moveTo(30, 68);
    Govde.cubicTo(33, 62, 34, 54, 34, 44);
    Govde.cubicTo(34, 32, 41, 24, 50, 24);
    Govde.cubicTo(59, 24, 66, 32, 66, 44);
    Govde.cubicTo(66, 54, 67, 62, 70, 68);
    Govde.closeSubpath();
    Ressam.setPen(Qt::NoPen);
    Ressam.setBrush(Sari);
    // Top knob, clapper below the rim, body and rim bar, all in the same yellow.
    Ressam.drawEllipse(QPointF(50, 21), 4.5, 4.5);
    Ressam.drawEllipse(QPointF(50, 78), 6, 6);
    Ressam.drawPath(Govde);
    Ressam.drawRoundedRect(QRectF(27, 65, 46, 8), 4, 4);
}

QImage Ikon_Resmi(int Boyut)
{
    return Resim_Ciz(Boyut, [Boyut](QPainter& Ressam) {
        // A vertical gradient, Mavi at the top of the rounded square and Koyu_Mavi at its bottom.
        QLinearGradient Zemin(0, 4, 0, 96);
        Zemin.setColorAt(0, Mavi);
        Zemin.setColorAt(1, Koyu_Mavi);
        Ressam.setBrush(Zemin);
        Ressam.drawRoundedRect(QRectF(4, 4, 92, 92), 20, 20);
        Zil(Ressam);
        // Small sizes keep one wave each side, drawn thicker, so it still reads.
        const bool Kucuk = Boyut < 24;
        Ressam.setPen(Kalem(Beyaz, Kucuk ? 7 : 5));
        Ressam.setBrush(Qt::NoBrush);
        const QPointF Merkez(50, 44);
        // Waves around the point (50, 44): on the right from -30 to 30 degrees, on the left from
        // 150 to 210. At 16 pixels there is one radius of 30; at larger sizes there are two, of 26
        // and 36.
        for (qreal Yaricap : Kucuk ? QList<qreal>{30} : QList<qreal>{26, 36}) {
            Yay(Ressam, Merkez, Yaricap, -30, 60);
            Yay(Ressam, Merkez, Yaricap, 150, 60);
        }
    });
}

// The power sign of the relay button on a disc of Renk, which tells whether the relay is on.
QPixmap Guc_Simgesi(const QColor& Renk)
{
    return Ciz(Dugme_Boyu, [&Renk](QPainter& Ressam) {
        Daire(Ressam, Renk);
        Ressam.setPen(Kalem(Beyaz, 9));
        // Starting at 120 degrees and spanning 300 ends the ring at 60 degrees, leaving the gap at
        // the top where the bar from y 24 to 50 stands.
        Yay(Ressam, QPointF(50, 53), 22, 120, 300);
        Ressam.drawLine(QPointF(50, 24), QPointF(50, 50));
    });
}

QColor Karistir(const QColor& A, const QColor& B, qreal Oran)
{
    // A channel-by-channel blend: Oran 0 gives A, 1 gives B and 0.5 the midpoint; alpha is not
    // blended, so the result is opaque.
    return QColor::fromRgbF(A.redF() + (B.redF() - A.redF()) * Oran,
                            A.greenF() + (B.greenF() - A.greenF()) * Oran,
                            A.blueF() + (B.blueF() - A.blueF()) * Oran);
}

} // namespace

QIcon Program_Ikonu()
{
    QIcon Ikon;
    // Each size is drawn on its own, so 16, the only size under 24, gets the single thick wave.
    for (int Boyut : {16, 24, 32, 48, 64, 128, 256})
        Ikon.addPixmap(QPixmap::fromImage(Ikon_Resmi(Boyut)));
    return Ikon;
}

QPixmap Kapat()
{
    // Two diagonals, each from corner to corner of the square 35 to 65, cross on a red disc.
    return Isaretli_Daire(Dugme_Boyu, Kirmizi, 10, {{{35, 35}, {65, 65}}, {{65, 35}, {35, 65}}});
}

QPixmap Role()
{
    return Guc_Simgesi(Yesil);
}

QPixmap Role_Acik()
{
    return Guc_Simgesi(Turuncu);
}

QPixmap Saat()
{
    return Ciz(Dugme_Boyu, [](QPainter& Ressam) {
        Daire(Ressam, Mavi);
        Ressam.setBrush(Beyaz);
        // A white face inside the blue rim, with hour dots at top, right, bottom and left, then
        // hands of widths 7 and 5 and a red pin where they meet.
        Ressam.drawEllipse(QRectF(17, 17, 66, 66));
        Ressam.setBrush(Lacivert);
        for (QPointF Nokta : {QPointF(50, 25), QPointF(75, 50), QPointF(50, 75), QPointF(25, 50)})
            Ressam.drawEllipse(Nokta, 3.5, 3.5);
        Ressam.setPen(Kalem(Lacivert, 7));
        Ressam.drawLine(QPointF(50, 50), QPointF(50, 32));
        Ressam.setPen(Kalem(Lacivert, 5));
        Ressam.drawLine(QPointF(50, 50), QPointF(66, 58));
        Ressam.setPen(Qt::NoPen);
        Ressam.setBrush(Kirmizi);
        Ressam.drawEllipse(QPointF(50, 50), 5, 5);
    });
}

QPixmap Durdur()
{
    return Ciz(Dugme_Boyu, [](QPainter& Ressam) {
        Kare_Zemin(Ressam, Lacivert);
        Ressam.setBrush(Beyaz);
        // A white rounded square of 34 units is centred on the 84-unit ground.
        Ressam.drawRoundedRect(QRectF(33, 33, 34, 34), 4, 4);
    });
}

QPixmap Duraklat()
{
    return Ciz(Dugme_Boyu, [](QPainter& Ressam) {
        Kare_Zemin(Ressam, Lacivert);
        Ressam.setBrush(Beyaz);
        // Two 13-unit bars with a 12-unit gap between them, from x 31 to 44 and from 56 to 69,
        // centred on the ground.
        Ressam.drawRoundedRect(QRectF(31, 29, 13, 42), 3, 3);
        Ressam.drawRoundedRect(QRectF(56, 29, 13, 42), 3, 3);
    });
}

QPixmap Yurut()
{
    return Ciz(Dugme_Boyu, [](QPainter& Ressam) {
        Kare_Zemin(Ressam, Lacivert);
        // The triangle spans x 38 to 70, so its middle is at 54, 4 units right of centre; the
        // stroke rounds its corners.
        Dolu_Cokgen(Ressam, Beyaz, QPolygonF({{38, 30}, {70, 50}, {38, 70}}));
    });
}

QPixmap Ses_Acik()
{
    return Ciz(Dugme_Boyu, [](QPainter& Ressam) {
        // The body spans x 10 to 50, and the two 90-degree waves about (50, 50), of radii 16 and
        // 32, open to the right.
        Hoparlor_Govdesi(Ressam, 10, 40);
        Ressam.setPen(Kalem(Mavi, 7));
        Ressam.setBrush(Qt::NoBrush);
        Yay(Ressam, QPointF(50, 50), 16, -45, 90);
        Yay(Ressam, QPointF(50, 50), 32, -45, 90);
    });
}

QPixmap Ses_Kapali()
{
    return Ciz(Dugme_Boyu, [](QPainter& Ressam) {
        Hoparlor_Govdesi(Ressam, 10, 40);
        Ressam.setPen(Kalem(Kirmizi, 8));
        // A red cross to the right of the speaker, 24 units square.
        Ressam.drawLine(QPointF(62, 38), QPointF(86, 62));
        Ressam.drawLine(QPointF(86, 38), QPointF(62, 62));
    });
}

QPixmap Hoparlor()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        // A narrower body from x 8 to 42, then three bars 10 wide at x 54, 68 and 82 rising from y
        // 78 to heights of 20, 36 and 52.
        Hoparlor_Govdesi(Ressam, 8, 34);
        Ressam.setPen(Qt::NoPen);
        Ressam.setBrush(Mavi);
        const qreal Taban = 78;
        const qreal Boylar[] = {20, 36, 52};
        for (int I = 0; I < 3; ++I)
            Ressam.drawRoundedRect(QRectF(54 + I * 14, Taban - Boylar[I], 10, Boylar[I]), 3, 3);
    });
}

QPixmap Ekle()
{
    return Isaretli_Daire(Arac_Boyu, Yesil, 12, {Yatay_Cizgi, {{50, 28}, {50, 72}}});
}

QPixmap Cikart()
{
    return Isaretli_Daire(Arac_Boyu, Kirmizi, 12, {Yatay_Cizgi});
}

QPixmap Duzelt()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        // The pencil is drawn upright around the origin, then turned 45 degrees about the grid's
        // centre: eraser, body, wooden point and dark tip ending at y 40.
        Ressam.translate(50, 50);
        Ressam.rotate(45);
        Ressam.setBrush(Kirmizi);
        Ressam.drawRoundedRect(QRectF(-11, -46, 22, 14), 4, 4);
        Ressam.setBrush(Turuncu);
        Ressam.drawRect(QRectF(-11, -34, 22, 48));
        Ressam.setBrush(Bej);
        Ressam.drawPolygon(QPolygonF({{-11, 14}, {11, 14}, {0, 40}}));
        Ressam.setBrush(Lacivert);
        Ressam.drawPolygon(QPolygonF({{-4.5, 29}, {4.5, 29}, {0, 40}}));
    });
}

QPixmap SD_Kart()
{
    return Ciz(64, [](QPainter& Ressam) {
        // The card's outline: a rectangle with its upper right corner cut off.
        Dolu_Cokgen(Ressam, Lacivert, QPolygonF({{22, 8}, {66, 8}, {80, 22}, {80, 92}, {22, 92}}));
        // Contacts along the top edge.
        Ressam.setPen(Qt::NoPen);
        Ressam.setBrush(Sari);
        for (int I = 0; I < 5; ++I)
            Ressam.drawRoundedRect(QRectF(27 + I * 9, 13, 6, 16), 2, 2);
        // The label.
        Ressam.setBrush(Acik_Mavi);
        Ressam.drawRoundedRect(QRectF(29, 44, 44, 40), 5, 5);
        Ressam.setBrush(Mavi);
        Ressam.drawRoundedRect(QRectF(35, 52, 32, 8), 3, 3);
        Ressam.drawRoundedRect(QRectF(35, 66, 22, 8), 3, 3);
        // The write-protect tab on the left edge.
        Ressam.setBrush(Turuncu);
        // The tab starts at x 16, left of the outline's edge at 22, so it sticks out of the card.
        Ressam.drawRect(QRectF(16, 36, 8, 14));
    });
}

QPixmap Kaydet()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        Ressam.setBrush(Mavi);
        // A blue body with a white plate at its top edge holding a dark slot, and a white label
        // below ruled with two light lines.
        Ressam.drawRoundedRect(QRectF(12, 12, 76, 76), 8, 8);
        Ressam.setBrush(Beyaz);
        Ressam.drawRect(QRectF(30, 12, 38, 26));
        Ressam.drawRoundedRect(QRectF(24, 52, 52, 30), 4, 4);
        Ressam.setBrush(Lacivert);
        Ressam.drawRect(QRectF(54, 17, 8, 16));
        Ressam.setPen(Kalem(Acik_Mavi, 4));
        Ressam.drawLine(QPointF(32, 62), QPointF(68, 62));
        Ressam.drawLine(QPointF(32, 72), QPointF(68, 72));
    });
}

QPixmap Gonder()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        // Both halves share the edge from Kat to Burun; the lighter one closes at Kuyruk and the
        // darker one at Kanat.
        const QPointF Kuyruk(8, 46), Burun(92, 10), Kat(44, 58), Kanat(62, 88);
        Dolu_Cokgen(Ressam, Mavi, QPolygonF({Kuyruk, Burun, Kat}));
        Dolu_Cokgen(Ressam, Koyu_Mavi, QPolygonF({Kat, Burun, Kanat}));
    });
}

QPixmap Ilk()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        // A bar at the left and a triangle pointing to it; Son is the same shapes mirrored.
        Dolu_Cokgen(Ressam, Lacivert, QPolygonF({{24, 24}, {32, 24}, {32, 76}, {24, 76}}));
        Dolu_Cokgen(Ressam, Lacivert, QPolygonF({{74, 24}, {74, 76}, {40, 50}}));
    });
}

QPixmap Onceki()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        Dolu_Cokgen(Ressam, Lacivert, QPolygonF({{64, 24}, {64, 76}, {30, 50}}));
    });
}

QPixmap Sonraki()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        // Onceki mirrored about x 50.
        Dolu_Cokgen(Ressam, Lacivert, QPolygonF({{36, 24}, {36, 76}, {70, 50}}));
    });
}

QPixmap Son()
{
    return Ciz(Arac_Boyu, [](QPainter& Ressam) {
        Dolu_Cokgen(Ressam, Lacivert, QPolygonF({{68, 24}, {76, 24}, {76, 76}, {68, 76}}));
        Dolu_Cokgen(Ressam, Lacivert, QPolygonF({{26, 24}, {26, 76}, {60, 50}}));
    });
}

TAnimasyon Bekle_Kareleri()
{
    // With twelve dots and twelve frames, each frame moves the head one dot on, so frame 11 leads
    // back into frame 0.
    constexpr int Nokta_Sayisi = 12;
    TAnimasyon Animasyon;
    // At 80 ms a frame, one full turn of the twelve frames lasts 960 ms.
    Animasyon.Gecikme_ms = 80;
    for (int Kare = 0; Kare < Nokta_Sayisi; ++Kare)
        Animasyon.Kareler.append(Resim_Ciz(48, [Kare](QPainter& Ressam) {
            Ressam.translate(50, 50);
            for (int Nokta = 0; Nokta < Nokta_Sayisi; ++Nokta) {
                // The head dot is the darkest; the ones behind it fade out.
                const int Yas = (Kare - Nokta + Nokta_Sayisi) % Nokta_Sayisi;
                // Yas 0 gives Mavi and Yas 11 gives Acik_Mavi, in 11 even steps.
                Ressam.setBrush(Karistir(Mavi, Acik_Mavi, Yas / qreal(Nokta_Sayisi - 1)));
                // Each dot is drawn at the top, 36 units from the centre; the turn that follows
                // puts the next dot 30 degrees further on.
                Ressam.drawEllipse(QPointF(0, -36), 8, 8);
                Ressam.rotate(360.0 / Nokta_Sayisi);
            }
        }));
    return Animasyon;
}

QByteArray Bekle_Gif()
{
    const TAnimasyon Animasyon = Bekle_Kareleri();
    // The frames are drawn anew and encoded on every call.
    return kGif_Yazici::Animasyon(Animasyon.Kareler, Animasyon.Gecikme_ms);
}

} // namespace kResimler
