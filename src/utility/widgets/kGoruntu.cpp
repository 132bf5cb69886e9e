#include "utility/widgets/kGoruntu.h"

#include "utility/kStr.h"

#include <QBitmap>
#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cmath>

namespace kGoruntu {

namespace {

const QFontMetrics& metrics(const QFont& font)
{
    static QHash<QString, QFontMetrics> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear(); // a bound, not a policy: real programs use a handful of fonts
        it = cache.insert(key, QFontMetrics(font));
    }
    return *it;
}

const char* formatOf(TGoruntuTipi t)
{
    switch (t) {
    case gtBmp:
        return "BMP";
    case gtIcon:
        return "ICO";
    case gtPng:
        return "PNG";
    case gtGif:
        return "GIF";
    case gtJpeg:
        return "JPEG";
    default:
        return nullptr;
    }
}

TGoruntuTipi kindOfFormat(const QByteArray& f)
{
    const QByteArray l = f.toLower();
    if (l == "bmp")
        return gtBmp;
    if (l == "ico")
        return gtIcon;
    if (l == "png")
        return gtPng;
    if (l == "gif")
        return gtGif;
    if (l == "jpeg" || l == "jpg")
        return gtJpeg;
    return gtYok;
}

} // namespace

int Text_Width(const QFont& Font, const QString& Str)
{
    return Str.isEmpty() ? 0 : metrics(Font).horizontalAdvance(Str);
}

int Text_Height(const QFont& Font, const QString& Str)
{
    Q_UNUSED(Str); // every line of a font is as tall as the font
    return metrics(Font).height();
}

int Text_Width(const QPainter& ACanvas, const QString& Str)
{
    return Text_Width(ACanvas.font(), Str);
}

int Text_Height(const QPainter& ACanvas, const QString& Str)
{
    return Text_Height(ACanvas.font(), Str);
}

int Satir_Yuksekligi(const QFont& Font)
{
    return Text_Height(Font, QStringLiteral("Ğğç"));
}

void SetTextAlign(QPainter& ACanvas, TTextAlignment Alignment, const QRect& Rect,
                  const QPoint& Margins, const QString& Text, bool WordWrap, bool LinesTrimEnabled,
                  bool CaptionText, QChar Seperator)
{
    const QFont font = ACanvas.font();
    QStringList lines;
    if (!WordWrap) {
        QString t = Text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines = t.split(QLatin1Char('\n'));
    } else if (!CaptionText) {
        kStr::GetLines([&](const QString& s) { return Text_Width(font, s); }, Rect.width(), Text,
                       lines, LinesTrimEnabled, Seperator);
    } else {
        kStr::GetSeperatorLines(Text, lines, QString(Seperator));
    }
    const int lineHeight = Satir_Yuksekligi(font);

    int x = Rect.left() + Margins.x();
    Qt::Alignment h = Qt::AlignLeft;
    switch (Alignment) {
    case talRight:
    case talRightCenter:
    case talBottomRight:
        x = Rect.left() + Rect.width() - Margins.x();
        h = Qt::AlignRight;
        break;
    case talCenter:
        x = Rect.left() + Rect.width() / 2;
        h = Qt::AlignHCenter;
        break;
    case talTopCenter:
    case talBottomCenter:
        x = Rect.left() + Margins.x() + Rect.width() / 2;
        h = Qt::AlignHCenter;
        break;
    default:
        break;
    }
    int y = Rect.top();
    switch (Alignment) {
    case talLeft:
    case talRight:
        y = Rect.top() + Margins.y();
        break;
    case talTopCenter:
        y = Rect.top();
        break;
    case talLeftCenter:
    case talRightCenter:
    case talCenter:
        y = Rect.top() + Rect.height() / 2 - int(lines.size()) * lineHeight / 2;
        break;
    default: // the bottom ones
        y = Rect.top() + Rect.height() - lineHeight;
        break;
    }
    const int bottom = Rect.top() + Rect.height();
    const int far = 1 << 20; // an anchor box wide enough for any line
    for (const QString& line : lines) {
        QRect box;
        if (h == Qt::AlignLeft)
            box = QRect(x, y, far, lineHeight);
        else if (h == Qt::AlignRight)
            box = QRect(x - far, y, far, lineHeight);
        else
            box = QRect(x - far / 2, y, far, lineHeight);
        ACanvas.drawText(box, int(h | Qt::AlignTop) | Qt::TextSingleLine, line);
        y += lineHeight;
        if (y > bottom)
            break;
    }
}

void Region_Image(QWidget* Handle, const QImage& Image, const QColor& TransparentColor)
{
    if (!Handle || Image.isNull())
        return;
    // On a pixmap, MaskInColor makes the matching pixels the transparent ones.
    Handle->setMask(
        QPixmap::fromImage(Image).createMaskFromColor(TransparentColor, Qt::MaskInColor));
    Handle->update();
}

void Region_Image(QWidget* Handle, const QImage& Image)
{
    if (Image.isNull())
        return;
    Region_Image(Handle, Image,
                 QColor::fromRgba(Image.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)));
}

void GetImage(const QList<QImage>& Images, int ImageIndex, QImage& Dest,
              const QColor& ATransparentColor)
{
    if (ImageIndex < 0 || ImageIndex >= Images.size() || Images[ImageIndex].isNull())
        return;
    const QImage& src = Images[ImageIndex];
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(ATransparentColor.isValid() ? ATransparentColor : QColor(Qt::transparent));
    QPainter p(&out);
    p.drawImage(0, 0, src);
    p.end();
    Dest = out;
}

QImage Bos_Goruntu(int Genislik, int Yukseklik)
{
    QImage img(qMax(0, Genislik), qMax(0, Yukseklik), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

QImage Boy_Ayarla(const QImage& Source, int New_Width, int New_Height)
{
    if (Source.isNull() || New_Width <= 0 || New_Height <= 0)
        return {};
    return Source.scaled(New_Width, New_Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage CopyBitmap(const QImage& Src)
{
    return Src.copy();
}

TGoruntuTipi Goruntu_Al(const QImage& Grafik, TGoruntuTipi Tip, QByteArray& Goruntu)
{
    Goruntu.clear();
    const char* format = formatOf(Tip);
    if (Grafik.isNull() || !format ||
        !QImageWriter::supportedImageFormats().contains(QByteArray(format).toLower()))
        return gtYok;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!Grafik.save(&buffer, format) || data.isEmpty())
        return gtYok;
    Goruntu = char('0' + Tip) + data;
    return Tip;
}

TGoruntuTipi Goruntu_Al(const QByteArray& Dosya_Verisi, QByteArray& Goruntu)
{
    Goruntu.clear();
    QBuffer buffer;
    buffer.setData(Dosya_Verisi);
    buffer.open(QIODevice::ReadOnly);
    const TGoruntuTipi t = kindOfFormat(QImageReader::imageFormat(&buffer));
    if (t != gtYok)
        Goruntu = char('0' + t) + Dosya_Verisi;
    return t;
}

QByteArray FileToBytes(const QString& AFileName)
{
    QFile f(AFileName);
    QByteArray out;
    if (f.open(QIODevice::ReadOnly))
        Goruntu_Al(f.readAll(), out);
    return out;
}

TGoruntuTipi Goruntu_Tipi(const QByteArray& Goruntu)
{
    if (Goruntu.isEmpty())
        return gtYok;
    const int d = Goruntu[0] - '0';
    return d >= 0 && d <= 6 ? TGoruntuTipi(d) : gtYok;
}

bool Goruntu_Ver(const QByteArray& Kaynak, QImage& Hedef)
{
    const char* format = formatOf(Goruntu_Tipi(Kaynak));
    if (!format)
        return false;
    QImage img;
    if (!img.loadFromData(Kaynak.mid(1), format))
        return false;
    Hedef = img;
    return true;
}

QColor Renk_Karistir(const QColor& Renk1, const QColor& Renk2)
{
    return QColor((Renk1.red() + Renk2.red()) / 2, (Renk1.green() + Renk2.green()) / 2,
                  (Renk1.blue() + Renk2.blue()) / 2);
}

QColor Renk_Karistir(const QColor& Renk1, const QColor& Renk2, double Renk1_Miktari,
                     double Renk2_Miktari)
{
    double w1 = Renk1_Miktari, w2 = Renk2_Miktari;
    if (w1 == 0 && w2 == 0)
        w2 = 1;
    const double sum = w1 + w2;
    auto mix = [&](int a, int b) {
        return qMin(255, int(std::lround(a * w1 / sum)) + int(std::lround(b * w2 / sum)));
    };
    return QColor(mix(Renk1.red(), Renk2.red()), mix(Renk1.green(), Renk2.green()),
                  mix(Renk1.blue(), Renk2.blue()));
}

quint16 RGB24_To_RGB16(quint8 R, quint8 G, quint8 B)
{
    return quint16(((R << 8) & 0xF800) | ((G << 3) & 0x07E0) | (B >> 3));
}

quint16 RGB24_To_RGB16(const QColor& AColor)
{
    return RGB24_To_RGB16(quint8(AColor.red()), quint8(AColor.green()), quint8(AColor.blue()));
}

QColor RGB16_To_RGB24(quint16 AColor)
{
    return QColor((AColor & 0xF800) >> 8, (AColor & 0x07E0) >> 3, (AColor & 0x001F) << 3);
}

} // namespace kGoruntu
