/*
 * Turns pictures into a stored byte form and back, resizes them, copies screens to images or JPEG,
 * measures text, and shapes widgets from pictures. The stored form is one ASCII digit for the
 * picture type, followed by the encoded file bytes. Goruntu_Al writes it, Goruntu_Tipi reads the
 * digit, and Goruntu_Ver strips the digit and decodes the rest through ReadPicture, which checks
 * the header lengths and a pixel limit before decoding. The QString variants carry the same bytes
 * through kEncoding. Resizing goes through Resize, which runs ResizeAxis for width and then
 * height, and widget shapes come from masks in which one key colour is transparent.
 */
#include "utility/widgets/kGoruntu.h"

#include "utility/kEncoding.h"
#include "utility/kStr.h"

#include <QBitmap>
#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMovie>
#include <QMutex>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kGoruntu {

namespace {

// Keeps one QFontMetrics per font key in a static table, so repeated measuring does not rebuild
// metrics. Once the table holds more than 256 entries it is emptied before the next insert.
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

// Maps a picture type to the format name the Qt image plugins use, or to nullptr for any type that
// has no file format here.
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

// Matches names without regard to case, and takes both "jpeg" and "jpg"; any other name gives
// gtYok.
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

// Stored pictures come from the database and files: a picture whose header promises more
// than this many pixels is refused before anything is allocated for it.
constexpr qint64 En_Cok_Piksel = 64LL * 1024 * 1024;

// With a format given, content sniffing is turned off, so the named reader is used and no other.
// The header size is checked before decoding, and the decoded size is checked again in case the
// header gave no size. Example: 8192 x 8192 is exactly 67,108,864 pixels and passes, because only
// a larger count is refused.
bool ReadPicture(QIODevice* Device, const QByteArray& Format, QImage& Out)
{
    QImageReader Reader(Device, Format);
    if (!Format.isEmpty())
        Reader.setDecideFormatFromContent(false);
    const QSize Size = Reader.size();
    if (Size.isValid() && qint64(Size.width()) * Size.height() > En_Cok_Piksel)
        return false;
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull() ||
        qint64(Image.width()) * Image.height() > En_Cok_Piksel)
        return false;
    Out = Image;
    return true;
}

// Reads Bytes bytes at At as a little-endian number. Bytes past the end of Data count as zero, so
// a short buffer gives a smaller value instead of reading out of bounds.
quint32 GetLE(const QByteArray& Data, qsizetype At, int Bytes)
{
    quint32 Value = 0;
    for (int I = Bytes - 1; I >= 0; --I)
        Value = Value << 8 | quint8(At + I < Data.size() ? Data[At + I] : 0);
    return Value;
}

// Bitmap and icon readers fill a cut-off picture with black instead of refusing it; a
// stored picture cut short (a truncated field) is refused by the lengths its header gives.
bool Complete(const QByteArray& Data, const QByteArray& Format)
{
    // For a bitmap, bytes 2 to 5 hold the whole file size. For an icon or cursor, bytes 4 and 5
    // hold the image count, and each 16-byte directory entry after the 6-byte header gives an
    // image size at +8 and an offset at +12. Two images, for example, need at least 6 + 32 = 38
    // bytes, and each offset plus size must fall within the data.
    const QByteArray F = Format.toLower();
    if (F == "bmp" && Data.size() >= 6)
        return GetLE(Data, 2, 4) <= quint32(Data.size());
    if (F == "ico" || F == "cur") {
        const quint32 Count = GetLE(Data, 4, 2);
        if (6 + 16 * qint64(Count) > Data.size())
            return false;
        for (quint32 I = 0; I < Count; ++I) {
            const qsizetype Entry = 6 + 16 * qsizetype(I);
            if (qint64(GetLE(Data, Entry + 8, 4)) + GetLE(Data, Entry + 12, 4) > Data.size())
                return false;
        }
    }
    return true;
}

// Byte form of ReadPicture: rejects data its own header calls truncated, then decodes from an
// in-memory buffer.
bool ReadPicture(const QByteArray& Data, const QByteArray& Format, QImage& Out)
{
    if (!Complete(Data, Format))
        return false;
    QBuffer Buffer;
    Buffer.setData(Data);
    if (!Buffer.open(QIODevice::ReadOnly))
        return false;
    return ReadPicture(&Buffer, Format, Out);
}

// Encodes into a byte array and returns an empty array if the writer fails. A negative Quality
// leaves the writer's default quality in place.
QByteArray WritePicture(const QImage& Image, const char* Format, int Quality = -1)
{
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (Quality >= 0)
        Writer.setQuality(Quality);
    if (!Writer.write(Image))
        return {};
    return Data;
}

// Appends Value as Bytes little-endian bytes, lowest byte first.
void PutLE(QByteArray& Out, quint32 Value, int Bytes)
{
    for (int I = 0; I < Bytes; ++I)
        Out.append(char((Value >> (8 * I)) & 0xFF));
}

// An icon file of one 32-bit image. Written here rather than by the image library's
// writer, which leaves the mask rows' padding uninitialised: the same picture gave
// different bytes each time, with stray memory in them. As that writer does, a picture
// larger than an icon can hold is first scaled down to fit 256 x 256.
QByteArray IconFile(const QImage& Picture)
{
    QImage Image = Picture.convertToFormat(QImage::Format_ARGB32);
    if (Image.width() > 256 || Image.height() > 256)
        Image = Image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int W = Image.width(), H = Image.height();
    // Each mask row holds one bit per pixel, padded to whole 32-bit words: a width of 20 gives 4
    // bytes and a width of 40 gives 8.
    const int MaskRow = ((W + 31) / 32) * 4;
    // A 16 x 16 icon gives 40 header bytes + 1024 colour bytes + 64 mask bytes = 1128.
    const quint32 ImageBytes = 40 + quint32(W) * H * 4 + quint32(MaskRow) * H;
    QByteArray Out;
    Out.reserve(6 + 16 + int(ImageBytes));
    PutLE(Out, 0, 2); // reserved
    PutLE(Out, 1, 2); // icon
    PutLE(Out, 1, 2); // one image
    // A directory size byte cannot hold 256, so the format writes 0 for that size.
    PutLE(Out, W == 256 ? 0 : W, 1);
    PutLE(Out, H == 256 ? 0 : H, 1);
    PutLE(Out, 0, 1);  // no palette
    PutLE(Out, 0, 1);  // reserved
    PutLE(Out, 1, 2);  // planes
    PutLE(Out, 32, 2); // bits per pixel
    PutLE(Out, ImageBytes, 4);
    // The image data starts right after the 6-byte file header and the single 16-byte directory
    // entry.
    PutLE(Out, 6 + 16, 4);
    // The bitmap header counts the colour and the mask halves in its height.
    PutLE(Out, 40, 4);
    PutLE(Out, quint32(W), 4);
    PutLE(Out, quint32(H * 2), 4);
    PutLE(Out, 1, 2);
    PutLE(Out, 32, 2);
    PutLE(Out, 0, 4); // uncompressed
    PutLE(Out, quint32(W) * H * 4 + quint32(MaskRow) * H, 4);
    PutLE(Out, 0, 4);
    PutLE(Out, 0, 4);
    PutLE(Out, 0, 4);
    PutLE(Out, 0, 4);
    // Bitmap rows are stored from the bottom up, so the last scan line is written first.
    for (int Y = H - 1; Y >= 0; --Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        for (int X = 0; X < W; ++X)
            PutLE(Out, Line[X], 4); // B, G, R, A
    }
    // The AND mask gets a set bit, filled from the most significant bit first, for each fully
    // transparent pixel.
    for (int Y = H - 1; Y >= 0; --Y) {
        QByteArray Row(MaskRow, '\0');
        const auto* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        for (int X = 0; X < W; ++X)
            if (qAlpha(Line[X]) == 0)
                Row[X / 8] = char(Row[X / 8] | (0x80 >> (X % 8)));
        Out.append(Row);
    }
    return Out;
}

// Mixes the channels of two pixels, alpha included, by the two weights.
QRgb Mix(QRgb A, QRgb B, double W1, double W2)
{
    if (W1 == 0 && W2 == 0)
        W2 = 1;
    const double Sum = W1 + W2;
    auto Part = [&](int X, int Y) {
        return qMin(255, int(std::lround(X * W1 / Sum)) + int(std::lround(Y * W2 / Sum)));
    };
    return qRgba(Part(qRed(A), qRed(B)), Part(qGreen(A), qGreen(B)), Part(qBlue(A), qBlue(B)),
                 Part(qAlpha(A), qAlpha(B)));
}

// One axis of the resize. Negative weights ask for the ones derived from the sizes: the
// kept pixel counts for the new size and the dropped run for what is dropped, which
// averages a shrink by a whole factor.
QImage ResizeAxis(const QImage& Src, int NewLength, bool Across, double Kept, double Dropped)
{
    const int Old = Across ? Src.width() : Src.height();
    const int Other = Across ? Src.height() : Src.width();
    QImage Out(Across ? NewLength : Other, Across ? Other : NewLength, QImage::Format_ARGB32);
    if (NewLength < Old && Kept < 0) {
        Kept = NewLength;
        Dropped = Old - NewLength;
    }
    auto At = [&](int Along, int O) { return Across ? Src.pixel(Along, O) : Src.pixel(O, Along); };
    // Each new pixel D takes source pixel First and, when shrinking, mixes in the run up to Next.
    // Shrinking 10 to 4 gives the pairs (0,2), (2,5), (5,7) and (7,10), so the runs 1, 3-4, 6 and
    // 8-9 are averaged in with the default weights 4 and 6. Shrinking 8 to 4 gives equal weights
    // over runs of one pixel, which is a plain two-pixel average. Growing only repeats pixels: 2
    // to 4 uses source 0, 0, 1, 1.
    for (int D = 0; D < NewLength; ++D) {
        const int First = int(qint64(D) * Old / NewLength);
        const int Next = qMax(First + 1, int(qint64(D + 1) * Old / NewLength));
        for (int O = 0; O < Other; ++O) {
            QRgb P = At(First, O);
            if (NewLength < Old && Next > First + 1) {
                // The dropped run enters as its average.
                qint64 R = 0, G = 0, B = 0, A = 0;
                for (int I = First + 1; I < Next; ++I) {
                    const QRgb Q = At(I, O);
                    R += qRed(Q);
                    G += qGreen(Q);
                    B += qBlue(Q);
                    A += qAlpha(Q);
                }
                const qint64 N = Next - First - 1;
                // Integer average rounded to the nearest value, half up.
                auto Avg = [N](qint64 V) { return int((V + N / 2) / N); };
                P = Mix(P, qRgba(Avg(R), Avg(G), Avg(B), Avg(A)), Kept, Dropped);
            }
            if (Across)
                Out.setPixel(D, O, P);
            else
                Out.setPixel(O, D, P);
        }
    }
    return Out;
}

QImage Resize(const QImage& Source, int W, int H, double Kept, double Dropped)
{
    // Gives a null image for a null source, a non-positive size, or a target above the pixel
    // limit.
    if (Source.isNull() || W <= 0 || H <= 0 || qint64(W) * H > En_Cok_Piksel)
        return {};
    const QImage Src = Source.convertToFormat(QImage::Format_ARGB32);
    return ResizeAxis(ResizeAxis(Src, W, true, Kept, Dropped), H, false, Kept, Dropped);
}

QImage Grab(int Monitor_Num, const QRect& Bounds)
{
    // An out-of-range monitor number gives a null image; it does not fall back to the primary
    // screen.
    if (Get_Monitor_Index(Monitor_Num) < 0)
        return {};
    QScreen* Screen = QGuiApplication::screens().at(Get_Monitor_Index(Monitor_Num));
    // An invalid Bounds means the whole screen, starting at 0,0.
    const QRect Area = Bounds.isValid() ? Bounds : QRect(QPoint(0, 0), Screen->size());
    const QPixmap Shot = Screen->grabWindow(0, Area.x(), Area.y(), Area.width(), Area.height());
    return Shot.toImage();
}

QBitmap MaskFrom(const QImage& Image, const QColor& TransparentColor)
{
    // MaskInColor makes the matching pixels the transparent ones.
    return QPixmap::fromImage(Image).createMaskFromColor(TransparentColor, Qt::MaskInColor);
}

} // namespace

int Text_Width(const QFont& Font, const QString& Str)
{
    // An empty string is 0 wide and does not touch the metrics cache.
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

// Text_Height ignores its text, so this is the font's line height from the cached metrics.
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
    // Without word wrap, "\r\n" is replaced before a lone '\r', so a Windows line break counts as
    // one break and not two.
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

    // Horizontal anchor: left edge plus margin, unless the switch below moves it. Any alignment
    // not listed in the switch keeps the left anchor.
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
        // A centred block is placed by its total height: a 100-pixel rect with 3 lines of 20
        // starts at top + 50 - 30 = top + 20.
        y = Rect.top() + Rect.height() / 2 - int(lines.size()) * lineHeight / 2;
        break;
    default: // the bottom ones
        // Any alignment not listed above starts one line height above the rect's bottom.
        y = Rect.top() + Rect.height() - lineHeight;
        break;
    }
    const int bottom = Rect.top() + Rect.height();
    // The box is 1,048,576 pixels wide and placed so that its left edge, right edge or centre lies
    // on x. The alignment flag then puts the line's matching point on the anchor.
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
        // Drawing stops once the next line's top has moved past the rect's bottom.
        if (y > bottom)
            break;
    }
}

void Region_Image(QWidget* Handle, const QImage& Image, const QColor& TransparentColor)
{
    if (!Handle || Image.isNull())
        return;
    Handle->setMask(MaskFrom(Image, TransparentColor));
    Handle->update();
}

void Region_Image(QWidget* Handle, const QImage& Image)
{
    if (Image.isNull())
        return;
    // The key colour is the top-left pixel, alpha included, so only pixels equal to it become
    // transparent.
    Region_Image(Handle, Image,
                 QColor::fromRgba(Image.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)));
}

void GetImage(const QList<QImage>& Images, int ImageIndex, QImage& Dest,
              const QColor& ATransparentColor)
{
    // On a bad index or a null image, Dest is left as it was.
    if (ImageIndex < 0 || ImageIndex >= Images.size() || Images[ImageIndex].isNull())
        return;
    const QImage& src = Images[ImageIndex];
    QImage out(src.size(), QImage::Format_ARGB32);
    // An invalid fill colour means a transparent background under the drawn image.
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
    // Passing -1 for both weights selects the weights derived from the sizes in ResizeAxis.
    return Resize(Source, New_Width, New_Height, -1, -1);
}

QImage CopyBitmap(const QImage& Src)
{
    return Src.copy();
}

TGoruntuTipi Goruntu_Al(const QImage& Grafik, TGoruntuTipi Tip, QByteArray& Goruntu)
{
    // Goruntu is cleared first, so every failure leaves it empty.
    Goruntu.clear();
    const char* format = formatOf(Tip);
    if (Grafik.isNull() || !format ||
        !QImageWriter::supportedImageFormats().contains(QByteArray(format).toLower()))
        return gtYok;
    const QByteArray data = Tip == gtIcon ? IconFile(Grafik) : WritePicture(Grafik, format);
    if (data.isEmpty())
        return gtYok;
    // The stored form is the type's digit followed by the encoded bytes; Goruntu_Tipi reads that
    // digit back.
    Goruntu = char('0' + Tip) + data;
    return Tip;
}

TGoruntuTipi Goruntu_Al(const QByteArray& Dosya_Verisi, QByteArray& Goruntu)
{
    Goruntu.clear();
    QBuffer buffer;
    buffer.setData(Dosya_Verisi);
    buffer.open(QIODevice::ReadOnly);
    // The format is taken from the data's content, not from any name.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    const TGoruntuTipi t = kindOfFormat(format);
    // A file whose header looks right but whose picture does not load would only be
    // refused later, from the database; it is refused here instead.
    QImage probe;
    if (t == gtYok || !ReadPicture(Dosya_Verisi, format, probe))
        return gtYok;
    // The original file bytes are stored as they are; the probe image only proves that they
    // decode.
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
    // Only the digits 0 to 6 name a type; any other first byte, or empty input, gives gtYok.
    return d >= 0 && d <= 6 ? TGoruntuTipi(d) : gtYok;
}

bool Goruntu_Ver(const QByteArray& Kaynak, QImage& Hedef)
{
    const char* format = formatOf(Goruntu_Tipi(Kaynak));
    if (!format)
        return false;
    // The first byte is the type digit and is skipped. A type without a file format, such as
    // gtYok, returns false before any decoding.
    return ReadPicture(Kaynak.mid(1), QByteArray(format), Hedef);
}

QColor Renk_Karistir(const QColor& Renk1, const QColor& Renk2)
{
    // A plain integer average that truncates, with alpha left at the QColor default: 255 and 0
    // give 127.
    return QColor((Renk1.red() + Renk2.red()) / 2, (Renk1.green() + Renk2.green()) / 2,
                  (Renk1.blue() + Renk2.blue()) / 2);
}

QColor Renk_Karistir(const QColor& Renk1, const QColor& Renk2, double Renk1_Miktari,
                     double Renk2_Miktari)
{
    double w1 = Renk1_Miktari, w2 = Renk2_Miktari;
    // Same rule as Mix, without alpha: zero weights on both sides give Renk2.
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
    // Packs 5 bits of red, 6 of green and 5 of blue: 255, 255, 255 gives 0xF800 | 0x07E0 | 0x1F =
    // 0xFFFF.
    return quint16(((R << 8) & 0xF800) | ((G << 3) & 0x07E0) | (B >> 3));
}

quint16 RGB24_To_RGB16(const QColor& AColor)
{
    return RGB24_To_RGB16(quint8(AColor.red()), quint8(AColor.green()), quint8(AColor.blue()));
}

QColor RGB16_To_RGB24(quint16 AColor)
{
    // The low bits lost in packing come back as zeros: 0xFFFF gives 248, 252, 248.
    return QColor((AColor & 0xF800) >> 8, (AColor & 0x07E0) >> 3, (AColor & 0x001F) << 3);
}

TGoruntuTipi Get_Image_Type(const QImage& Image)
{
    // A loaded image carries no file type, so any non-null image reports gtBmp.
    return Image.isNull() ? gtYok : gtBmp;
}

TGoruntuTipi Get_Image_Type(const QPixmap& Image)
{
    return Image.isNull() ? gtYok : gtBmp;
}

TGoruntuTipi Get_Image_Type(const QIcon& Image)
{
    return Image.isNull() ? gtYok : gtIcon;
}

TGoruntuTipi Get_Image_Type(const QPicture& Image)
{
    return Image.isNull() ? gtYok : gtMetaFile;
}

TGoruntuTipi Get_Image_Type(const QMovie& Image)
{
    // Uses the movie's own format name, so an unknown or empty name gives gtYok.
    return kindOfFormat(Image.format());
}

TGoruntuTipi Goruntu_Al(const QImage& Grafik, TGoruntuTipi Tip, QString& Goruntu)
{
    QByteArray Bytes;
    const TGoruntuTipi Result = Goruntu_Al(Grafik, Tip, Bytes);
    // The byte form is carried in a string by kEncoding's conversion; an empty byte form gives the
    // conversion of empty bytes.
    Goruntu = kEncoding::FromAnsi(Bytes);
    return Result;
}

TGoruntuTipi Goruntu_Tipi(const QString& Goruntu)
{
    // Only the first character is converted and read as the type digit.
    return Goruntu.isEmpty() ? gtYok : Goruntu_Tipi(kEncoding::ToAnsi(Goruntu.left(1)));
}

bool Goruntu_Ver(const QString& Kaynak, QImage& Hedef)
{
    return Goruntu_Ver(kEncoding::ToAnsi(Kaynak), Hedef);
}

bool Goruntu_Ver(const QByteArray& Kaynak, QImage& Hedef, TGoruntuTipi& Kaynak_Tipi,
                 TGoruntuTipi& Hedef_Tipi)
{
    Kaynak_Tipi = Goruntu_Tipi(Kaynak);
    // The out types are set before decoding, so they hold values even when the call returns false.
    Hedef_Tipi = gtBmp;
    return Goruntu_Ver(Kaynak, Hedef);
}

bool Goruntu_Ver(const QByteArray& Kaynak, QIcon& Hedef, TGoruntuTipi& Kaynak_Tipi,
                 TGoruntuTipi& Hedef_Tipi)
{
    // Kaynak_Tipi is the stored type, while Hedef_Tipi always reports gtIcon.
    Kaynak_Tipi = Goruntu_Tipi(Kaynak);
    Hedef_Tipi = gtIcon;
    QImage Image;
    if (!Goruntu_Ver(Kaynak, Image))
        return false;
    return GraphToIcon(Image, Hedef);
}

bool Goruntu_Ver(const QByteArray& Kaynak, QIcon& Hedef)
{
    TGoruntuTipi K, H;
    return Goruntu_Ver(Kaynak, Hedef, K, H);
}

QByteArray GraphToBytes(const QImage& Grafik, TGoruntuTipi Tip)
{
    QByteArray Bytes;
    Goruntu_Al(Grafik, Tip, Bytes);
    return Bytes;
}

QString GraphToString(const QImage& Grafik, TGoruntuTipi Tip)
{
    QString Str;
    Goruntu_Al(Grafik, Tip, Str);
    return Str;
}

bool BytesToGraph(const QByteArray& Bytes, QImage& Grafik)
{
    return Goruntu_Ver(Bytes, Grafik);
}

bool StringToGraph(const QString& Str, QImage& Grafik)
{
    return Goruntu_Ver(Str, Grafik);
}

TGoruntuTipi GraphToBitmap(const QImage& Source, QImage& Dest)
{
    if (Source.isNull())
        return gtYok;
    Dest = Source.convertToFormat(QImage::Format_ARGB32);
    return gtBmp;
}

TGoruntuTipi GraphToBitmap(const QIcon& Source, QImage& Dest)
{
    if (Source.isNull())
        return gtYok;
    // The icon's largest size is its own picture; the others are made from it.
    QSize Largest;
    // The size with the largest area is chosen. With no listed sizes, Largest stays invalid and
    // the call returns gtYok.
    for (const QSize& S : Source.availableSizes())
        if (S.width() * S.height() > Largest.width() * Largest.height())
            Largest = S;
    if (!Largest.isValid())
        return gtYok;
    const QImage Image = Source.pixmap(Largest).toImage();
    if (Image.isNull())
        return gtYok;
    Dest = Image.convertToFormat(QImage::Format_ARGB32);
    return gtIcon;
}

TGoruntuTipi GraphToBitmap(const QPicture& Source, QImage& Dest)
{
    const QRect Box = Source.boundingRect();
    // The image spans from 0,0 to the drawing's right and bottom edges: a box at 10,10 of size 20
    // x 20 gives a 30 x 30 image.
    if (Source.isNull() || Box.isEmpty() ||
        qint64(Box.right() + 1) * (Box.bottom() + 1) > En_Cok_Piksel)
        return gtYok;
    // The drawing keeps its own coordinates: what lies at 10,10 stays at 10,10.
    QImage Image = Create_Transparent_Bitmap(qMax(0, Box.right() + 1), qMax(0, Box.bottom() + 1));
    QPainter Painter(&Image);
    QPicture Drawing = Source; // playing is not const, copying is cheap (shared)
    Drawing.play(&Painter);
    Painter.end();
    Dest = Image;
    return gtMetaFile;
}

TGoruntuTipi GraphToBitmap(const QByteArray& Source, QImage& Dest)
{
    QImage Image;
    if (!Goruntu_Ver(Source, Image))
        return gtYok;
    Dest = Image.convertToFormat(QImage::Format_ARGB32);
    // Returns the stored type read from the digit, not gtBmp.
    return Goruntu_Tipi(Source);
}

QImage ToBitmap(const QImage& Grafik, int Width, int Height, bool Stretch)
{
    // Out is null for a non-positive size or one above the pixel limit, and is then returned
    // untouched.
    QImage Out = Create_Transparent_Bitmap(Width, Height);
    if (Grafik.isNull() || Out.isNull())
        return Out;
    QPainter Painter(&Out);
    // Stretch fills the whole canvas without keeping proportions; otherwise the picture is drawn
    // at full size from the top-left corner and cut off by the canvas.
    if (Stretch)
        Painter.drawImage(QRect(0, 0, Width, Height), Grafik);
    else
        Painter.drawImage(0, 0, Grafik);
    return Out;
}

bool GraphToIcon(const QImage& AGraph, QIcon& AIcon)
{
    if (AGraph.isNull())
        return false;
    AIcon = QIcon(QPixmap::fromImage(AGraph));
    return !AIcon.isNull();
}

bool FileToBitmap(const QString& AFileName, QImage& Dest, int AWidth, int AHeight)
{
    QFile File(AFileName);
    QImage Image;
    // An empty format lets the reader decide from the file's content. Only the pixel limit is
    // checked here, not the header lengths Complete checks.
    if (!File.open(QIODevice::ReadOnly) || !ReadPicture(&File, QByteArray(), Image))
        return false;
    // Scaling needs both sizes positive; then the aspect ratio is ignored.
    if (AWidth > 0 && AHeight > 0 && Image.size() != QSize(AWidth, AHeight))
        Image = Image.scaled(AWidth, AHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Dest = Image.convertToFormat(QImage::Format_ARGB32);
    return true;
}

bool FileToJPEG(const QString& AFileName, QByteArray& Dest, int AWidth, int AHeight)
{
    QImage Image;
    return FileToBitmap(AFileName, Image, AWidth, AHeight) && ToJPEG(Image, Dest);
}

bool ToJPEG(const QImage& Source, QByteArray& Dest, QImage::Format PxFormat, bool Gray_Scale,
            int CompressionQuality)
{
    if (Source.isNull())
        return false;
    // JPEG holds no transparency: what is transparent comes out white.
    QImage Flat(Source.size(), QImage::Format_RGB32);
    Flat.fill(Qt::white);
    {
        QPainter Painter(&Flat);
        Painter.drawImage(0, 0, Source);
    }
    // Format_Invalid, or the flattened image's own format, means no conversion.
    if (PxFormat != QImage::Format_Invalid && PxFormat != Flat.format())
        Flat = Flat.convertToFormat(PxFormat);
    if (Gray_Scale)
        Flat = Flat.convertToFormat(QImage::Format_Grayscale8);
    // Quality is clamped to the range 1 to 100: 0 becomes 1 and 150 becomes 100.
    const QByteArray Data = WritePicture(Flat, "JPEG", qBound(1, CompressionQuality, 100));
    if (Data.isEmpty())
        return false;
    Dest = Data;
    return true;
}

QScreen* Get_Monitor(int Monitor_Num)
{
    const int Index = Get_Monitor_Index(Monitor_Num);
    // An out-of-range number falls back to the primary screen.
    return Index < 0 ? QGuiApplication::primaryScreen() : QGuiApplication::screens().at(Index);
}

int Get_Monitor_Index(int Monitor_Num)
{
    // Returns the number itself if it indexes an existing screen, and -1 otherwise.
    return Monitor_Num >= 0 && Monitor_Num < QGuiApplication::screens().size() ? Monitor_Num : -1;
}

QImage Ekrani_Kopyala(int Monitor_Num, const QRect& Src_Bounds, QImage::Format PixelFormat)
{
    // An invalid rect gives a null image here, rather than the whole screen that Grab would copy.
    if (!Src_Bounds.isValid())
        return {};
    const QImage Shot = Grab(Monitor_Num, Src_Bounds);
    return Shot.isNull() ? Shot : Shot.convertToFormat(PixelFormat);
}

QImage Ekrani_Kopyala(int Monitor_Num, int Dest_Width, int Dest_Height, QImage::Format PixelFormat)
{
    if (Dest_Width <= 0 || Dest_Height <= 0)
        return {};
    const QImage Shot = Grab(Monitor_Num, QRect());
    if (Shot.isNull())
        return Shot;
    // The whole screen is scaled to exactly the requested size, ignoring aspect ratio.
    return Shot.scaled(Dest_Width, Dest_Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(PixelFormat);
}

QByteArray EkranToJPEG(int Monitor_Num, const QRect& Src_Bounds, int CompressionQuality)
{
    // ToJPEG leaves Out untouched on failure, so a failed capture gives an empty array.
    QByteArray Out;
    ToJPEG(Ekrani_Kopyala(Monitor_Num, Src_Bounds), Out, QImage::Format_RGB32, false,
           CompressionQuality);
    return Out;
}

QByteArray EkranToJPEG(int Monitor_Num, int Dest_Width, int Dest_Height, int CompressionQuality)
{
    QByteArray Out;
    ToJPEG(Ekrani_Kopyala(Monitor_Num, Dest_Width, Dest_Height), Out, QImage::Format_RGB32, false,
           CompressionQuality);
    return Out;
}

QImage Boy_Ayarla(const QImage& Source, int New_Width, int New_Height,
                  double Silinmeyen_Pikselin_Renk_Orani, double Silinen_Pikselin_Renk_Orani)
{
    // Negative weights are raised to zero so the size-derived weights are never chosen. With both
    // at zero, Mix uses the dropped run's average alone.
    return Resize(Source, New_Width, New_Height, qMax(0.0, Silinmeyen_Pikselin_Renk_Orani),
                  qMax(0.0, Silinen_Pikselin_Renk_Orani));
}

QImage Boy_Ayarla2(const QImage& Source, double Genislik_Orani, double Yukseklik_Orani)
{
    // The negated comparisons also refuse NaN ratios. Example: 200 x 100 at ratios 0.5 and 1.5
    // gives 100 x 150.
    if (Source.isNull() || !(Genislik_Orani > 0) || !(Yukseklik_Orani > 0))
        return {};
    const double W = std::round(Source.width() * Genislik_Orani);
    const double H = std::round(Source.height() * Yukseklik_Orani);
    if (W < 1 || H < 1 || W * H > double(En_Cok_Piksel))
        return {};
    return Boy_Ayarla(Source, int(W), int(H));
}

QImage Boy_Ayarla_Critical_Section(const QImage& Source, int New_Width, int New_Height)
{
    // One static mutex serialises calls through this function; calls made directly to Boy_Ayarla
    // do not take it.
    static QMutex Kilit;
    QMutexLocker Lock(&Kilit);
    return Boy_Ayarla(Source, New_Width, New_Height);
}

QImage Image_Set_Bounds(const QImage& Source, int New_Width, int New_Height,
                        QImage::Format PixelFormat)
{
    const QImage Sized = Boy_Ayarla(Source, New_Width, New_Height);
    // Format_Invalid keeps the ARGB32 format that the resize produces.
    if (Sized.isNull() || PixelFormat == QImage::Format_Invalid)
        return Sized;
    return Sized.convertToFormat(PixelFormat);
}

QImage Create_Transparent_Bitmap(int Width, int Height)
{
    if (Width <= 0 || Height <= 0 || qint64(Width) * Height > En_Cok_Piksel)
        return {};
    QImage Image(Width, Height, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    return Image;
}

QByteArray Create_PNG_Transparent_BitMap(const QImage& ABitmap, const QColor& TransparentColor)
{
    if (ABitmap.isNull())
        return {};
    QImage Image = ABitmap.convertToFormat(QImage::Format_ARGB32);
    // Keying is done only for pictures without an alpha channel; a picture that already has alpha
    // is written as it is, and TransparentColor is ignored.
    if (!ABitmap.hasAlphaChannel()) {
        const QRgb Key =
            (TransparentColor.isValid() ? TransparentColor : QColor::fromRgb(Image.pixel(0, 0)))
                .rgb();
        for (int Y = 0; Y < Image.height(); ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
            for (int X = 0; X < Image.width(); ++X)
                if ((Line[X] | 0xFF000000u) == (Key | 0xFF000000u))
                    Line[X] = 0;
        }
    }
    return WritePicture(Image, "PNG");
}

bool Get_Transparent_Bmp(const QList<QImage>& Images, int ImageIndex, QImage& Dest)
{
    if (ImageIndex < 0 || ImageIndex >= Images.size() || Images[ImageIndex].isNull())
        return false;
    Dest = Images[ImageIndex].convertToFormat(QImage::Format_ARGB32);
    return true;
}

bool Get_BMP(const QList<QImage>& Images, int ImageIndex, QImage& Dest, const QColor& Background)
{
    if (ImageIndex < 0 || ImageIndex >= Images.size() || Images[ImageIndex].isNull())
        return false;
    QImage Out(Images[ImageIndex].size(), QImage::Format_RGB32);
    // An invalid background becomes white, and transparent areas of the image show it.
    Out.fill(Background.isValid() ? Background : QColor(Qt::white));
    QPainter Painter(&Out);
    Painter.drawImage(0, 0, Images[ImageIndex]);
    Painter.end();
    Dest = Out;
    return true;
}

int Max_Font_Height(const QFont& Font)
{
    int Max = 0;
    for (int Code = 0; Code < 256; ++Code)
        Max = qMax(Max, Text_Height(Font, kEncoding::FromAnsi(QByteArray(1, char(Code)))));
    return Max;
}

int Max_Font_Width(const QFont& Font)
{
    int Max = 0;
    for (int Code = 0; Code < 256; ++Code) {
        // One glyph each: a tab measured as text would be a tab stop, not a character.
        const QString Char = kEncoding::FromAnsi(QByteArray(1, char(Code)));
        // A code that converts to an empty string is skipped.
        if (!Char.isEmpty())
            Max = qMax(Max, metrics(Font).horizontalAdvance(Char.at(0)));
    }
    return Max;
}

int Max_Font_Height(const QPainter& ACanvas)
{
    return Max_Font_Height(ACanvas.font());
}

int Max_Font_Width(const QPainter& ACanvas)
{
    return Max_Font_Width(ACanvas.font());
}

void New_Font(QPainter& Canvas, int Degree, QTransform& OldHandle, QTransform& NewHandle)
{
    OldHandle = Canvas.worldTransform();
    // Screen y runs down, so an anticlockwise turn is a negative angle here.
    NewHandle = QTransform().rotate(-Degree / 10.0) * OldHandle;
    Canvas.setWorldTransform(NewHandle);
}

void Delete_Font(QPainter& Canvas, const QTransform& OldHandle, const QTransform& NewHandle)
{
    // Only the turn this pair put on is taken off; a canvas changed since keeps its change.
    if (Canvas.worldTransform() == NewHandle)
        Canvas.setWorldTransform(OldHandle);
}

void TDonuk_Font::Yaz(QPainter& Canvas, const QPointF& At, const QString& Text) const
{
    Canvas.save();
    Canvas.setFont(Font);
    // Moving the origin to At makes the text turn about its own start point. restore() then undoes
    // the font, the move and the turn together, so Delete_Font is not needed.
    Canvas.translate(At);
    QTransform Old, New;
    New_Font(Canvas, Donus_Derecesi, Old, New);
    Canvas.drawText(QPointF(0, 0), Text);
    Canvas.restore();
}

TDonuk_Font Yeni_Font(const QFont& Kaynak_Yazi_Tipi, int Donus_Derecesi)
{
    // Keeps a copy of the font together with the turn in tenths of a degree, for Yaz to use.
    return TDonuk_Font{Kaynak_Yazi_Tipi, Donus_Derecesi};
}

void Region_Text(QWidget* Handle, QImage& Image, const QString& Text, const QFont& Font)
{
    if (!Handle)
        return;
    const QSize Size = Handle->size();
    // At least 1 x 1, so a widget of zero size still gets an image.
    QImage Picture(Size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    Picture.fill(Qt::white);
    {
        QPainter Painter(&Picture);
        // Hard edges: a smoothed edge pixel is neither text nor background.
        Painter.setRenderHint(QPainter::TextAntialiasing, false);
        QFont F = Font;
        F.setStyleStrategy(QFont::NoAntialias);
        Painter.setFont(F);
        Painter.setPen(Qt::black);
        Painter.drawText(QRect(QPoint(0, 0), Size), Qt::AlignLeft | Qt::AlignTop, Text);
    }
    Image = Picture;
    // White is the key colour, so the widget's mask keeps only the black text pixels.
    Set_Region(Handle, Picture, Picture.width(), Picture.height(), QColor(Qt::white));
}

void Set_Region(QWidget* Handle, const QImage& Graphic)
{
    Region_Image(Handle, Graphic);
}

void Set_Region(QWidget* Handle, const QImage& Canvas, int Width, int Height,
                const QColor& TransparentColor)
{
    if (!Handle || Canvas.isNull() || Width <= 0 || Height <= 0)
        return;
    // The part used is clipped to the canvas: a Width of 500 on a 300-pixel canvas uses 300.
    Region_Image(Handle,
                 Canvas.copy(0, 0, qMin(Width, Canvas.width()), qMin(Height, Canvas.height())),
                 TransparentColor);
}

} // namespace kGoruntu
