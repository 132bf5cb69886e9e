#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>

class QMovie;
class QPainter;
class QPicture;
class QPixmap;
class QScreen;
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
// The picture resized, a shrink mixing each run of dropped pixels into the kept one by
// the share of the size each stands for (a shrink by a whole factor averages); a null
// picture for a size below 1. CopyBitmap gives an unshared copy.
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

// The kind of a picture object by its class: plain pictures are bitmaps, an icon is an
// icon, a recorded drawing a metafile, an animation the kind of its file format.
TGoruntuTipi Get_Image_Type(const QImage& Image);
TGoruntuTipi Get_Image_Type(const QPixmap& Image);
TGoruntuTipi Get_Image_Type(const QIcon& Image);
TGoruntuTipi Get_Image_Type(const QPicture& Image);
TGoruntuTipi Get_Image_Type(const QMovie& Image);

// The stored-bytes forms through text: the kind digit, then one character per byte in
// the program's code page, so every byte comes back unchanged.
TGoruntuTipi Goruntu_Al(const QImage& Grafik, TGoruntuTipi Tip, QString& Goruntu);
TGoruntuTipi Goruntu_Tipi(const QString& Goruntu);
bool Goruntu_Ver(const QString& Kaynak, QImage& Hedef);
// Into an icon; the kinds found are handed back (the target's kind even on failure).
bool Goruntu_Ver(const QByteArray& Kaynak, QIcon& Hedef);
bool Goruntu_Ver(const QByteArray& Kaynak, QImage& Hedef, TGoruntuTipi& Kaynak_Tipi,
                 TGoruntuTipi& Hedef_Tipi);
bool Goruntu_Ver(const QByteArray& Kaynak, QIcon& Hedef, TGoruntuTipi& Kaynak_Tipi,
                 TGoruntuTipi& Hedef_Tipi);

QByteArray GraphToBytes(const QImage& Grafik, TGoruntuTipi Tip);
QString GraphToString(const QImage& Grafik, TGoruntuTipi Tip);
bool BytesToGraph(const QByteArray& Bytes, QImage& Grafik);
bool StringToGraph(const QString& Str, QImage& Grafik);

// Any picture drawn into a bitmap of its own size; the source's kind comes back (gtYok,
// and Dest untouched, for an empty source or stored bytes that do not load).
TGoruntuTipi GraphToBitmap(const QImage& Source, QImage& Dest);
TGoruntuTipi GraphToBitmap(const QIcon& Source, QImage& Dest);
TGoruntuTipi GraphToBitmap(const QPicture& Source, QImage& Dest);
TGoruntuTipi GraphToBitmap(const QByteArray& Source, QImage& Dest);
// The picture stretched over, or drawn at 0,0 into, a transparent bitmap of that size.
QImage ToBitmap(const QImage& Grafik, int Width, int Height, bool Stretch);
bool GraphToIcon(const QImage& AGraph, QIcon& AIcon);

// A picture file loaded and resized (a size below 1 keeps the file's own) into a bitmap,
// or into JPEG file bytes. False, with the target untouched, when the file does not load.
bool FileToBitmap(const QString& AFileName, QImage& Dest, int AWidth = 0, int AHeight = 0);
bool FileToJPEG(const QString& AFileName, QByteArray& Dest, int AWidth = 0, int AHeight = 0);
// JPEG file bytes in that pixel format (or grey), quality 1..100.
bool ToJPEG(const QImage& Source, QByteArray& Dest, QImage::Format PxFormat = QImage::Format_RGB32,
            bool Gray_Scale = false, int CompressionQuality = 90);

// Monitors by their number (0 is the first); Get_Monitor_Index is -1 for no such monitor,
// Get_Monitor then the primary one.
QScreen* Get_Monitor(int Monitor_Num);
int Get_Monitor_Index(int Monitor_Num);
// A copy of a monitor's screen: the part Src_Bounds (in the monitor's own coordinates), or
// all of it scaled to the size given. A null picture when the platform gives none.
QImage Ekrani_Kopyala(int Monitor_Num, const QRect& Src_Bounds,
                      QImage::Format PixelFormat = QImage::Format_RGB32);
QImage Ekrani_Kopyala(int Monitor_Num, int Dest_Width, int Dest_Height,
                      QImage::Format PixelFormat = QImage::Format_RGB32);
QByteArray EkranToJPEG(int Monitor_Num, const QRect& Src_Bounds, int CompressionQuality = 90);
QByteArray EkranToJPEG(int Monitor_Num, int Dest_Width, int Dest_Height,
                       int CompressionQuality = 90);

// Resizing that keeps the colour of dropped pixels: when shrinking, each dropped pixel is
// mixed into the kept one before it with the two weights; when growing, pixels repeat.
QImage Boy_Ayarla(const QImage& Source, int New_Width, int New_Height,
                  double Silinmeyen_Pikselin_Renk_Orani, double Silinen_Pikselin_Renk_Orani);
// By two ratios of the present size.
QImage Boy_Ayarla2(const QImage& Source, double Genislik_Orani, double Yukseklik_Orani);
// The short form, one caller at a time.
QImage Boy_Ayarla_Critical_Section(const QImage& Source, int New_Width, int New_Height);
QImage Image_Set_Bounds(const QImage& Source, int New_Width, int New_Height,
                        QImage::Format PixelFormat);

// A 32-bit picture with alpha, every pixel transparent.
QImage Create_Transparent_Bitmap(int Width, int Height);
// PNG file bytes with transparency: a picture with alpha keeps it; otherwise the pixels of
// TransparentColor (the top-left pixel's colour when not given) become transparent.
QByteArray Create_PNG_Transparent_BitMap(const QImage& ABitmap,
                                         const QColor& TransparentColor = QColor());
// A list image into a bitmap, keeping its transparency or flattened on Background; false,
// with Dest untouched, for an index outside the list.
bool Get_Transparent_Bmp(const QList<QImage>& Images, int ImageIndex, QImage& Dest);
bool Get_BMP(const QList<QImage>& Images, int ImageIndex, QImage& Dest,
             const QColor& Background = QColor(Qt::white));

// The largest height or width of the one-character texts of codes 0..255 (code page
// characters) in the font.
int Max_Font_Height(const QFont& Font);
int Max_Font_Width(const QFont& Font);
int Max_Font_Height(const QPainter& ACanvas);
int Max_Font_Width(const QPainter& ACanvas);

// Text on the canvas turns Degree tenths of a degree anticlockwise about the canvas's
// origin (translate to the text's anchor first) until Delete_Font gives back the old state.
void New_Font(QPainter& Canvas, int Degree, QTransform& OldHandle, QTransform& NewHandle);
void Delete_Font(QPainter& Canvas, const QTransform& OldHandle, const QTransform& NewHandle);
// A font that writes turned by Donus_Derecesi tenths of a degree anticlockwise about the
// point it starts at (the point is on the text's baseline).
struct TDonuk_Font
{
    QFont Font;
    int Donus_Derecesi = 0;
    void Yaz(QPainter& Canvas, const QPointF& At, const QString& Text) const;
};
TDonuk_Font Yeni_Font(const QFont& Kaynak_Yazi_Tipi, int Donus_Derecesi);

// The window takes the outline of a text: Image becomes the window-sized picture of the
// text (black on white) and the white is cut away.
void Region_Text(QWidget* Handle, QImage& Image, const QString& Text, const QFont& Font);
// The window takes the outline of a picture: the pixels of the top-left pixel's colour, or
// of TransparentColor within the Width x Height top-left part of Canvas, are cut away.
void Set_Region(QWidget* Handle, const QImage& Graphic);
void Set_Region(QWidget* Handle, const QImage& Canvas, int Width, int Height,
                const QColor& TransparentColor);

} // namespace kGoruntu
