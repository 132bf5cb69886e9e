#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// Pictures, measured and drawn text.
namespace kGoruntu {

enum TTextAlignment
{
    talLeft,
    talLeftCenter,
    talRight,
    talRightCenter,
    talCenter,
    talTopCenter,
    talBottomLeft,
    talBottomCenter,
    talBottomRight,
};

enum TGoruntuTipi
{
    gtYok,
    gtBmp,
    gtIcon,
    gtMetaFile,
    gtPng,
    gtGif,
    gtJpeg
};

// Text size in a font. Metrics are built once per font and kept, as grids measure every cell.
int Text_Width(const QFont& Font, const QString& Str);
int Text_Height(const QFont& Font, const QString& Str);
int Text_Width(const QPainter& ACanvas, const QString& Str);
int Text_Height(const QPainter& ACanvas, const QString& Str);
// The height of one drawn line: that of "Ğğç", which reaches both above and below.
int Satir_Yuksekligi(const QFont& Font);

// Draws Text in Rect: split at line breaks, wrapped to the width (WordWrap), or split at
// Seperator (WordWrap with CaptionText); placed by the alignment and margins; lines stop
// once one would start below the rectangle.
void SetTextAlign(QPainter& ACanvas, TTextAlignment Alignment, const QRect& Rect,
                  const QPoint& Margins, const QString& Text, bool WordWrap,
                  bool LinesTrimEnabled = true, bool CaptionText = false,
                  QChar Seperator = QLatin1Char(' '));

// The window takes the outline of the picture: pixels of the top-left pixel's colour (or
// the colour given) are cut away.
void Region_Image(QWidget* Handle, const QImage& Image);
void Region_Image(QWidget* Handle, const QImage& Image, const QColor& TransparentColor);

// The picture at ImageIndex of a list drawn on a background of ATransparentColor (an invalid
// colour leaves the background transparent); Dest stays as it was for an index outside the list.
void GetImage(const QList<QImage>& Images, int ImageIndex, QImage& Dest,
              const QColor& ATransparentColor);

// A new empty (transparent) picture of that size.
QImage Bos_Goruntu(int Genislik, int Yukseklik);
// The picture resized (smoothly) or copied.
QImage Boy_Ayarla(const QImage& Source, int New_Width, int New_Height);
QImage CopyBitmap(const QImage& Src);

// Pictures stored as bytes: one digit "0".."6" for the kind, then the picture file's bytes.
// Goruntu_Al writes the picture in that kind's file form; kinds that cannot be written give
// gtYok and no bytes.
TGoruntuTipi Goruntu_Al(const QImage& Grafik, TGoruntuTipi Tip, QByteArray& Goruntu);
// A picture file's own bytes with the kind byte for its format (gtYok and no bytes when the
// bytes are no picture this program reads).
TGoruntuTipi Goruntu_Al(const QByteArray& Dosya_Verisi, QByteArray& Goruntu);
QByteArray FileToBytes(const QString& AFileName);
TGoruntuTipi Goruntu_Tipi(const QByteArray& Goruntu);
// Loads stored bytes; false for gtYok, a kind this program cannot draw, or bad data.
bool Goruntu_Ver(const QByteArray& Kaynak, QImage& Hedef);

// Colours.
QColor Renk_Karistir(const QColor& Renk1, const QColor& Renk2);
QColor Renk_Karistir(const QColor& Renk1, const QColor& Renk2, double Renk1_Miktari,
                     double Renk2_Miktari);
quint16 RGB24_To_RGB16(quint8 R, quint8 G, quint8 B);
quint16 RGB24_To_RGB16(const QColor& AColor);
QColor RGB16_To_RGB24(quint16 AColor);

} // namespace kGoruntu
