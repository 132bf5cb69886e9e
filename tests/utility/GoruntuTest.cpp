/*
 * Tests the kGoruntu picture helpers against real Qt images, files, screens and widgets. Pictures
 * are stored as bytes that begin with one kind digit and are turned into text one character per
 * byte through kEncoding. Each stored form must either come back as a picture or be refused,
 * leaving the caller's target untouched. The small helpers at the top build patterned images and
 * compare pixels; each test builds its input, calls the library and checks sizes, kinds or single
 * pixels. The ScreenCopy tests run only on the offscreen platform, where the screen holds just the
 * test's own windows.
 */
#include "support/SkipOrFail.h"
#include "utility/kEncoding.h"
#include "utility/widgets/kGoruntu.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMovie>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace kGoruntu;

// Every pixel a different colour, so a swapped, shifted or blurred pixel shows.
QImage Pattern(int W = 13, int H = 7)
{
    // RGB32 keeps every pattern pixel opaque, which the Opaque comparisons rely on. For example,
    // pixel (2, 1) gets red 2*19 = 38, green 1*37 = 37 and blue 2*1*11+5 = 27.
    QImage Image(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgb(X * 19 % 256, Y * 37 % 256, (X * Y * 11 + 5) % 256));
    return Image;
}

QImage Opaque(const QImage& Image)
{
    // Both sides are converted before comparing, so a kind that drops alpha still matches on
    // colour alone.
    return Image.convertToFormat(QImage::Format_RGB32);
}

// A 1 x 1 GIF whose only pixel is red: GIF is read here but never written.
QByteArray RedGif()
{
    static const unsigned char Bytes[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01,
                                          0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                                          0x00, ',',  0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                          0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, ';'};
    // sizeof of a raw array counts every listed byte and adds no terminator.
    return QByteArray(reinterpret_cast<const char*>(Bytes), sizeof(Bytes));
}

bool Close(QRgb A, QRgb B, int Tolerance)
{
    // Each channel is compared on its own and alpha is ignored: Close(qRgb(30,160,90),
    // qRgb(34,158,90), 6) holds because the differences 4, 2 and 0 are all within 6.
    return qAbs(qRed(A) - qRed(B)) <= Tolerance && qAbs(qGreen(A) - qGreen(B)) <= Tolerance &&
           qAbs(qBlue(A) - qBlue(B)) <= Tolerance;
}

// The smallest rectangle holding every non-white pixel.
QRect Ink(const QImage& Image)
{
    // A default QRect is null, and uniting a null rect with another yields the other, so the first
    // non-white pixel starts the box; an all-white image gives an empty box.
    QRect Box;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Image.pixel(X, Y) != qRgb(255, 255, 255))
                Box |= QRect(X, Y, 1, 1);
    return Box;
}

TEST(GoruntuBytes, LosslessKindsComeBackPixelForPixelThroughBytesAndText)
{
    // ARGB32 so that the transparent pixel set next can survive and be compared.
    QImage Image = Pattern().convertToFormat(QImage::Format_ARGB32);
    Image.setPixel(3, 2, qRgba(0, 0, 0, 0)); // a transparent pixel must stay transparent
    struct Case
    {
        TGoruntuTipi Kind;
        char Digit;
        bool KeepsAlpha; // a bitmap file is written without it
    } Cases[] = {{gtBmp, '1', false}, {gtIcon, '2', true}, {gtPng, '4', true}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Digit);
        // Kinds that keep alpha must match including alpha; the bitmap kind is compared on colour
        // only.
        auto Same = [&](const QImage& Got) {
            if (C.KeepsAlpha)
                return Got.convertToFormat(QImage::Format_ARGB32) == Image;
            return Opaque(Got) == Opaque(Image);
        };
        const QByteArray Bytes = GraphToBytes(Image, C.Kind);
        ASSERT_GT(Bytes.size(), 1);
        EXPECT_EQ(Bytes[0], C.Digit);
        QImage Back;
        ASSERT_TRUE(BytesToGraph(Bytes, Back));
        EXPECT_TRUE(Same(Back));
        // Encoding the same image twice must give identical bytes, so stored pictures can be
        // compared as bytes.
        EXPECT_EQ(GraphToBytes(Image, C.Kind), Bytes) << "the same picture, the same bytes";

        // The text form maps each stored byte to one character, and ToAnsi must give back exactly
        // those bytes.
        const QString Text = GraphToString(Image, C.Kind);
        EXPECT_EQ(Text.size(), Bytes.size()) << "one character per byte";
        EXPECT_EQ(kEncoding::ToAnsi(Text), Bytes);
        // Goruntu_Tipi reads the kind from the leading character of the text.
        EXPECT_EQ(Goruntu_Tipi(Text), C.Kind);
        QImage FromText;
        ASSERT_TRUE(StringToGraph(Text, FromText));
        EXPECT_TRUE(Same(FromText));

        QString Out;
        // Goruntu_Al both returns the kind and fills Out with the same text GraphToString gives.
        EXPECT_EQ(Goruntu_Al(Image, C.Kind, Out), C.Kind);
        EXPECT_EQ(Out, Text);
    }
}

TEST(GoruntuBytes, IconsHoldUpTo256PixelsEachWay)
{
    // A picture wider than 256 shrinks to fit while keeping its proportions: 300 x 20 becomes 256
    // x 17, since 20 * 256 / 300 is about 17.07.
    struct Case
    {
        QSize Picture, Stored;
    } Cases[] = {{{256, 256}, {256, 256}}, {{256, 1}, {256, 1}}, {{300, 20}, {256, 17}}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Picture.width());
        QImage Back;
        ASSERT_TRUE(BytesToGraph(
            GraphToBytes(Pattern(C.Picture.width(), C.Picture.height()), gtIcon), Back));
        EXPECT_EQ(Back.size(), C.Stored);
    }
    // At exactly the limit nothing is scaled, so every pixel must come back unchanged.
    const QImage Full = Pattern(256, 256);
    QImage Back;
    ASSERT_TRUE(BytesToGraph(GraphToBytes(Full, gtIcon), Back));
    EXPECT_EQ(Opaque(Back), Full);
}

TEST(GoruntuBytes, EveryByteValueSurvivesTheTextForm)
{
    // A stored picture may hold any byte, those the code page leaves undefined included.
    QByteArray Bytes = "4";
    // The "4" PNG digit is followed by every byte value 0 to 255, so the text form is tested on
    // all of them.
    for (int B = 0; B < 256; ++B)
        Bytes.append(char(B));
    const QString Text = kEncoding::FromAnsi(Bytes);
    EXPECT_EQ(Goruntu_Tipi(Text), gtPng);
    EXPECT_EQ(kEncoding::ToAnsi(Text), Bytes);
    QImage Untouched(2, 2, QImage::Format_RGB32);
    Untouched.fill(Qt::red);
    // The body is not a valid PNG, so the call fails and must leave the 2 x 2 red target as it
    // was.
    EXPECT_FALSE(StringToGraph(Text, Untouched)) << "not a PNG";
    EXPECT_EQ(Untouched.size(), QSize(2, 2));
}

TEST(GoruntuBytes, JpegAndGifKinds)
{
    const QImage Image = Pattern(16, 16);
    // JPEG is lossy, so only the kind digit and the size are checked.
    const QByteArray Jpeg = GraphToBytes(Image, gtJpeg);
    ASSERT_FALSE(Jpeg.isEmpty());
    EXPECT_EQ(Jpeg[0], '6');
    QImage Back;
    ASSERT_TRUE(BytesToGraph(Jpeg, Back));
    EXPECT_EQ(Back.size(), Image.size());

    // GIF pictures are only read: one can be stored from its file, not made.
    EXPECT_TRUE(GraphToBytes(Image, gtGif).isEmpty());
    QByteArray Stored;
    // Goruntu_Al on raw file bytes recognises the GIF and stores it as the digit "5" followed by
    // the file unchanged.
    ASSERT_EQ(Goruntu_Al(RedGif(), Stored), gtGif);
    EXPECT_EQ(Stored, QByteArray("5") + RedGif());
    QImage Gif;
    ASSERT_TRUE(BytesToGraph(Stored, Gif));
    EXPECT_EQ(Gif.size(), QSize(1, 1));
    EXPECT_EQ(Opaque(Gif).pixel(0, 0), qRgb(255, 0, 0));
}

TEST(GoruntuBytes, MalformedBytesFailWithoutTouchingTheTarget)
{
    const QImage Image = Pattern(9, 9);
    QByteArray Bmp = GraphToBytes(Image, gtBmp);
    // At least 30 bytes are needed so that the header fields overwritten below exist.
    ASSERT_GT(Bmp.size(), 30);
    QByteArray HugeBmp = Bmp;
    // Width and height in the bitmap header (after the kind byte): far beyond any screen.
    for (int Offset : {1 + 18, 1 + 22}) {
        // Written little-endian as 0x3FFFFFFF, about 1.07 billion pixels in each direction.
        HugeBmp[Offset] = char(0xFF);
        HugeBmp[Offset + 1] = char(0xFF);
        HugeBmp[Offset + 2] = char(0xFF);
        HugeBmp[Offset + 3] = char(0x3F);
    }
    QByteArray Png = GraphToBytes(Image, gtPng);
    QByteArray HugePng = Png;
    // The PNG header's width and height (kind byte + 8 signature + 8 chunk head).
    for (int Offset : {1 + 16, 1 + 20}) {
        // PNG stores these fields big-endian, so 00 FF FF FF is 16,777,215 pixels in each
        // direction.
        HugePng[Offset] = char(0x00);
        HugePng[Offset + 1] = char(0xFF);
        HugePng[Offset + 2] = char(0xFF);
        HugePng[Offset + 3] = char(0xFF);
    }
    // Covers a bare kind digit, truncated headers and bodies, oversized dimensions, a body under
    // the wrong kind digit, the metafile kind, a bare JPEG start and a header-only GIF.
    const QByteArray Cases[] = {
        QByteArray("1"),
        QByteArray("1BM"),
        Bmp.left(20),
        Bmp.left(60),
        HugeBmp,
        HugePng,
        Png.left(30),
        QByteArray("2") + Png.mid(1), // a PNG stored as an icon
        QByteArray("3") + Png.mid(1), // metafiles are not read here
        QByteArray("6\xFF\xD8\xFF"),
        QByteArray("5GIF89a"),
        QByteArray("5") + RedGif().replace(6, 4, QByteArray(4, char(0xFF))), // 65535 x 65535
        QByteArray("2\0\0\1\0\1\0", 7),
    };
    for (const QByteArray& Bad : Cases) {
        SCOPED_TRACE(Bad.left(8).toHex().toStdString());
        // The target is filled green first so that any write to it by a failing call shows in the
        // size or pixel checks.
        QImage Target(3, 3, QImage::Format_RGB32);
        Target.fill(Qt::green);
        EXPECT_FALSE(BytesToGraph(Bad, Target));
        EXPECT_EQ(Target.size(), QSize(3, 3));
        EXPECT_EQ(Target.pixel(1, 1), qRgb(0, 255, 0));
        QIcon Icon;
        // The same bad bytes must also be refused by the icon path and by GraphToBitmap, which
        // reports gtYok.
        EXPECT_FALSE(Goruntu_Ver(Bad, Icon));
        EXPECT_EQ(GraphToBitmap(Bad, Target), gtYok);
    }
}

TEST(GoruntuBytes, DamagedPicturesNeverBringTheProgramDown)
{
    // Truncated at every length and with random bytes overwritten, as a damaged database
    // field would hand them over; each either loads or is refused.
    const QImage Image = Pattern(12, 10);
    // A fixed seed makes the damaged inputs the same on every run, so a failure can be reproduced.
    QRandomGenerator Random(1234);
    for (TGoruntuTipi Kind : {gtBmp, gtIcon, gtPng, gtJpeg}) {
        const QByteArray Good = GraphToBytes(Image, Kind);
        ASSERT_FALSE(Good.isEmpty()) << Kind;
        // The step is a 97th of the size but at least 1, so roughly 97 truncations are tried per
        // kind; a 970-byte form steps by 10. The result is ignored: the call only has to return.
        for (int Length = 0; Length < Good.size(); Length += qMax(1, Good.size() / 97)) {
            QImage Out;
            BytesToGraph(Good.left(Length), Out);
        }
        for (int Round = 0; Round < 300; ++Round) {
            QByteArray Bad = Good;
            const int Changes = 1 + Random.bounded(8);
            for (int I = 0; I < Changes; ++I)
                Bad[1 + Random.bounded(int(Bad.size() - 1))] = char(Random.bounded(256));
            QImage Out;
            if (BytesToGraph(Bad, Out)) {
                // Whenever a damaged form is accepted, it must still produce a real image.
                EXPECT_FALSE(Out.isNull());
            }
        }
    }
    QImage Out;
    // Confirms the decoder still works after all the refused input.
    EXPECT_TRUE(BytesToGraph(GraphToBytes(Image, gtPng), Out)) << "still reads good pictures";
}

TEST(Goruntu, KindOfAPictureObjectByItsClass)
{
    const QImage Image = Pattern();
    QPicture Drawing;
    {
        // The painter is scoped so that recording into the QPicture ends before the picture is
        // classified.
        QPainter P(&Drawing);
        P.fillRect(0, 0, 4, 4, Qt::red);
    }
    QBuffer GifFile;
    GifFile.setData(RedGif());
    // A QMovie reading the in-memory GIF stands for an animation object.
    QMovie Movie(&GifFile, "gif");
    // Get_Image_Type classifies by the object's class: QImage and QPixmap both count as bitmaps,
    // and an empty object of any class gives gtYok.
    struct Case
    {
        const char* Name;
        TGoruntuTipi Got, Expected;
    } Cases[] = {
        {"image", Get_Image_Type(Image), gtBmp},
        {"pixmap", Get_Image_Type(QPixmap::fromImage(Image)), gtBmp},
        {"icon", Get_Image_Type(QIcon(QPixmap::fromImage(Image))), gtIcon},
        {"drawing", Get_Image_Type(Drawing), gtMetaFile},
        {"animation", Get_Image_Type(Movie), gtGif},
        {"empty image", Get_Image_Type(QImage()), gtYok},
        {"empty icon", Get_Image_Type(QIcon()), gtYok},
        {"empty drawing", Get_Image_Type(QPicture()), gtYok},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(C.Got, C.Expected) << C.Name;
}

TEST(Goruntu, IconsMadeFromPicturesAndStoredBytes)
{
    const QImage Image = Pattern(16, 16);
    QIcon Icon;
    // GraphToIcon builds the icon, and GraphToBitmap on an icon reports gtIcon and gives back the
    // same pixels.
    ASSERT_TRUE(GraphToIcon(Image, Icon));
    QImage Back;
    EXPECT_EQ(GraphToBitmap(Icon, Back), gtIcon);
    EXPECT_EQ(Opaque(Back), Image);
    EXPECT_FALSE(GraphToIcon(QImage(), Icon));

    QIcon FromBytes;
    TGoruntuTipi Source = gtYok, Target = gtYok;
    // This overload also reports the kind of the stored bytes (Source) and the kind of object
    // produced (Target).
    ASSERT_TRUE(Goruntu_Ver(GraphToBytes(Image, gtPng), FromBytes, Source, Target));
    EXPECT_EQ(Source, gtPng);
    EXPECT_EQ(Target, gtIcon);
    EXPECT_EQ(Opaque(FromBytes.pixmap(16, 16).toImage()), Image);

    QImage Plain;
    // The unknown digit "9" fails and leaves Source at gtYok, while Target still names the QImage
    // output as gtBmp.
    EXPECT_FALSE(Goruntu_Ver(QByteArray("9xyz"), Plain, Source, Target));
    EXPECT_EQ(Source, gtYok);
    EXPECT_EQ(Target, gtBmp);
}

TEST(Goruntu, AnyPictureIsDrawnIntoABitmap)
{
    QPicture Drawing;
    {
        QPainter P(&Drawing);
        P.fillRect(QRect(2, 3, 4, 5), Qt::red);
    }
    QImage FromDrawing;
    // The bitmap runs from the origin to the far corner of the drawing: a 4 x 5 rectangle at (2,
    // 3) gives 2+4 = 6 by 3+5 = 8, and (5, 7) is its last red pixel.
    ASSERT_EQ(GraphToBitmap(Drawing, FromDrawing), gtMetaFile);
    EXPECT_EQ(FromDrawing.size(), QSize(6, 8));
    EXPECT_EQ(FromDrawing.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(FromDrawing.pixel(5, 7), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(FromDrawing.pixel(1, 1)), 0) << "outside the drawing stays transparent";

    const QImage Image = Pattern();
    QImage Copy;
    EXPECT_EQ(GraphToBitmap(Image, Copy), gtBmp);
    EXPECT_EQ(Opaque(Copy), Image);
    QImage FromStored;
    EXPECT_EQ(GraphToBitmap(GraphToBytes(Image, gtBmp), FromStored), gtBmp);
    EXPECT_EQ(Opaque(FromStored), Image);

    // Empty inputs return gtYok and must leave a target that already holds a picture unchanged.
    QImage Untouched = Image;
    EXPECT_EQ(GraphToBitmap(QImage(), Untouched), gtYok);
    EXPECT_EQ(GraphToBitmap(QPicture(), Untouched), gtYok);
    EXPECT_EQ(Untouched, Image);
}

TEST(Goruntu, SharedBitmapStretchedOrPlacedAtTheOrigin)
{
    QImage Small(2, 2, QImage::Format_RGB32);
    Small.fill(Qt::blue);
    Small.setPixel(0, 0, qRgb(255, 0, 0));
    // Without stretching, the 2 x 2 source sits at the origin of a 6 x 4 transparent canvas, so
    // (5, 3) stays clear.
    const QImage Placed = ToBitmap(Small, 6, 4, false);
    ASSERT_EQ(Placed.size(), QSize(6, 4));
    EXPECT_EQ(Placed.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Placed.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(Placed.pixel(5, 3)), 0);
    // Stretching 2 x 2 to 6 x 4 gives each source pixel a 3 x 2 block, so (2, 1) still comes from
    // the red pixel and (5, 3) from a blue one.
    const QImage Stretched = ToBitmap(Small, 6, 4, true);
    EXPECT_EQ(Stretched.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(Stretched.pixel(5, 3), qRgb(0, 0, 255));
    EXPECT_TRUE(ToBitmap(Small, 0, 4, true).isNull());
}

TEST(Goruntu, PictureFilesLoadResizedIntoBitmapsAndJpeg)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Png = Dir.filePath(QStringLiteral("resim.png"));
    QImage Image(20, 10, QImage::Format_RGB32);
    Image.fill(qRgb(30, 160, 90));
    ASSERT_TRUE(Image.save(Png, "PNG"));

    QImage Bitmap;
    // Without a size the file loads at its own size; with 8 x 6 it is resized, and the uniform
    // fill makes any pixel a fair check.
    ASSERT_TRUE(FileToBitmap(Png, Bitmap));
    EXPECT_EQ(Opaque(Bitmap), Image);
    ASSERT_TRUE(FileToBitmap(Png, Bitmap, 8, 6));
    EXPECT_EQ(Bitmap.size(), QSize(8, 6));
    EXPECT_EQ(Bitmap.pixel(4, 3), qRgb(30, 160, 90));

    QByteArray Jpeg;
    // FileToJPEG returns a plain JPEG without a kind digit, so it starts with the JPEG start
    // marker FF D8 and decodes directly.
    ASSERT_TRUE(FileToJPEG(Png, Jpeg, 40, 30));
    ASSERT_TRUE(Jpeg.startsWith("\xFF\xD8"));
    QImage Decoded;
    ASSERT_TRUE(Decoded.loadFromData(Jpeg, "JPEG"));
    EXPECT_EQ(Decoded.size(), QSize(40, 30));
    EXPECT_TRUE(Close(Decoded.pixel(20, 15), qRgb(30, 160, 90), 6));

    // FileToBytes returns the stored form, kind digit included.
    QByteArray Stored = FileToBytes(Png);
    EXPECT_EQ(Goruntu_Tipi(Stored), gtPng);

    const QString Junk = Dir.filePath(QStringLiteral("bozuk.png"));
    QFile F(Junk);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    // A real PNG signature followed by garbage looks like a PNG but cannot be decoded; the loop
    // pairs it with a file that does not exist.
    F.write("\x89PNG\r\n\x1a\n garbage");
    F.close();
    const QImage Before = Bitmap;
    const QByteArray JpegBefore = Jpeg;
    for (const QString& Name : {Junk, Dir.filePath(QStringLiteral("yok.png"))}) {
        EXPECT_FALSE(FileToBitmap(Name, Bitmap, 5, 5));
        EXPECT_FALSE(FileToJPEG(Name, Jpeg));
        EXPECT_TRUE(FileToBytes(Name).isEmpty());
    }
    // Neither failure may touch the earlier outputs.
    EXPECT_EQ(Bitmap, Before);
    EXPECT_EQ(Jpeg, JpegBefore);
}

TEST(Goruntu, JpegSettings)
{
    const QImage Image = Pattern(64, 48);
    QByteArray Gray;
    // Arguments after the output are the pixel format, the grayscale flag and the quality.
    ASSERT_TRUE(ToJPEG(Image, Gray, QImage::Format_RGB32, true, 90));
    QImage G;
    ASSERT_TRUE(G.loadFromData(Gray, "JPEG"));
    EXPECT_TRUE(G.isGrayscale());

    QByteArray Low, High;
    ASSERT_TRUE(ToJPEG(Image, Low, QImage::Format_RGB32, false, 5));
    ASSERT_TRUE(ToJPEG(Image, High, QImage::Format_RGB32, false, 100));
    // Lower quality must give a smaller file for the same picture.
    EXPECT_LT(Low.size(), High.size());
    QImage H;
    ASSERT_TRUE(H.loadFromData(High, "JPEG"));
    EXPECT_FALSE(H.isGrayscale());
    QImage Even(16, 16, QImage::Format_RGB32);
    Even.fill(qRgb(200, 100, 50));
    QByteArray Best;
    ASSERT_TRUE(ToJPEG(Even, Best, QImage::Format_RGB32, false, 100));
    ASSERT_TRUE(H.loadFromData(Best, "JPEG"));
    // A single flat colour at quality 100 comes back within 3 per channel.
    EXPECT_TRUE(Close(H.pixel(8, 8), qRgb(200, 100, 50), 3));

    // A 16-bit pixel format keeps only the top bits of each channel.
    QImage Flat(8, 8, QImage::Format_RGB32);
    // In RGB16 red and blue keep their top 5 bits and green its top 6: 7 (00000111) and 3
    // (00000011) all lose every kept bit, so the pixel comes out black.
    Flat.fill(qRgb(7, 3, 7));
    QByteArray Sixteen;
    ASSERT_TRUE(ToJPEG(Flat, Sixteen, QImage::Format_RGB16, false, 100));
    QImage S;
    ASSERT_TRUE(S.loadFromData(Sixteen, "JPEG"));
    EXPECT_TRUE(Close(S.pixel(4, 4), qRgb(0, 0, 0), 2));

    QByteArray Out = "kept";
    // A failed call leaves the output bytes as they were.
    EXPECT_FALSE(ToJPEG(QImage(), Out));
    EXPECT_EQ(Out, QByteArray("kept"));
    // Qualities outside 0 to 100 are still accepted.
    EXPECT_TRUE(ToJPEG(Image, Out, QImage::Format_RGB32, false, 0)) << "quality is bounded";
    EXPECT_TRUE(ToJPEG(Image, Out, QImage::Format_RGB32, false, 500));
}

class ScreenCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only there is the screen the test's own windows and nothing else.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            TUNESTRA_SKIP_OR_FAIL(QStringLiteral("the copy is checked on the offscreen screen "
                                                 "only; QT_QPA_PLATFORM chose ") +
                                  QGuiApplication::platformName());
    }

    // A borderless window of one colour at a known place on the first screen.
    std::unique_ptr<QWidget> Show(const QRect& Where, const QColor& Colour)
    {
        // Frameless, so the window's painted area sits exactly at Where with no decoration offset.
        auto W = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        QPalette Pal = W->palette();
        Pal.setColor(QPalette::Window, Colour);
        W->setPalette(Pal);
        // Auto-filling paints the whole window in the palette's Window colour.
        W->setAutoFillBackground(true);
        W->setGeometry(Where);
        W->show();
        // Waiting for exposure and repainting makes sure the colour is on screen before anything
        // is copied.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        W->repaint();
        return W;
    }
};

TEST_F(ScreenCopy, PartOfTheScreenAsABitmapAndAsJpeg)
{
    const QRect Where(40, 50, 60, 40);
    auto W = Show(Where, QColor(200, 40, 120));
    // The 20 x 10 area at (50, 60) lies wholly inside the window spanning (40, 50) to (100, 90),
    // so every copied pixel should be the window colour.
    const QImage Part = Ekrani_Kopyala(0, QRect(50, 60, 20, 10));
    ASSERT_EQ(Part.size(), QSize(20, 10));
    EXPECT_EQ(Part.format(), QImage::Format_RGB32);
    EXPECT_EQ(Part.pixel(0, 0), qRgb(200, 40, 120));
    EXPECT_EQ(Part.pixel(19, 9), qRgb(200, 40, 120));
    // The optional last argument sets the pixel format of the copy.
    EXPECT_EQ(Ekrani_Kopyala(0, QRect(50, 60, 20, 10), QImage::Format_RGB16).format(),
              QImage::Format_RGB16);

    QImage Jpeg;
    // EkranToJPEG returns a plain JPEG of the same area; lossy coding allows 8 per channel.
    ASSERT_TRUE(Jpeg.loadFromData(EkranToJPEG(0, QRect(50, 60, 20, 10)), "JPEG"));
    EXPECT_EQ(Jpeg.size(), QSize(20, 10));
    EXPECT_TRUE(Close(Jpeg.pixel(10, 5), qRgb(200, 40, 120), 8));

    // A monitor index that does not exist, or an empty area, gives a null image or empty bytes.
    EXPECT_TRUE(Ekrani_Kopyala(7, QRect(50, 60, 20, 10)).isNull()) << "no such monitor";
    EXPECT_TRUE(Ekrani_Kopyala(0, QRect()).isNull());
    EXPECT_TRUE(EkranToJPEG(7, QRect(50, 60, 20, 10)).isEmpty());
}

TEST_F(ScreenCopy, WholeScreenScaled)
{
    QScreen* Screen = Get_Monitor(0);
    ASSERT_NE(Screen, nullptr);
    // The window covers the whole first screen, so the scaled copy should be one colour.
    auto W = Show(QRect(QPoint(0, 0), Screen->size()), QColor(10, 90, 250));
    // This overload copies the whole screen scaled to the given width and height; a zero width
    // gives a null image.
    const QImage Small = Ekrani_Kopyala(0, 80, 60);
    ASSERT_EQ(Small.size(), QSize(80, 60));
    EXPECT_EQ(Small.pixel(40, 30), qRgb(10, 90, 250));
    EXPECT_TRUE(Ekrani_Kopyala(0, 0, 60).isNull());
    QImage Jpeg;
    ASSERT_TRUE(Jpeg.loadFromData(EkranToJPEG(0, 32, 24), "JPEG"));
    EXPECT_EQ(Jpeg.size(), QSize(32, 24));
}

TEST(Goruntu, MonitorsByNumber)
{
    const int Count = int(QGuiApplication::screens().size());
    ASSERT_GE(Count, 1);
    EXPECT_EQ(Get_Monitor_Index(0), 0);
    EXPECT_EQ(Get_Monitor(0), QGuiApplication::screens().at(0));
    // An out-of-range index, negative or too large, gives -1 from Get_Monitor_Index, while
    // Get_Monitor falls back to the primary screen.
    for (int Missing : {-1, Count, Count + 5}) {
        EXPECT_EQ(Get_Monitor_Index(Missing), -1) << Missing;
        EXPECT_EQ(Get_Monitor(Missing), QGuiApplication::primaryScreen()) << Missing;
    }
}

QImage Row(std::initializer_list<QRgb> Pixels)
{
    // A one-row ARGB32 image with the listed pixels from left to right.
    QImage Image(int(Pixels.size()), 1, QImage::Format_ARGB32);
    int X = 0;
    for (QRgb P : Pixels)
        Image.setPixel(X++, 0, P);
    return Image;
}

QList<QRgb> Pixels(const QImage& Image)
{
    QList<QRgb> Out;
    // Converting to ARGB32 first lets images of any format compare against plain QRgb lists, row
    // by row.
    const QImage I = Image.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X)
            Out.append(I.pixel(X, Y));
    return Out;
}

TEST(Goruntu, ResizeMixesTheDroppedPixelsByTheirWeights)
{
    // The last two arguments of Boy_Ayarla weight kept against dropped pixels. Equal weights mix R
    // and B into (127.5, 0, 127.5), rounded to Purple; weights 1 and 3 over R, B, B, B give red
    // 255/4 = 63.75, so 64, and blue 255*3/4 = 191.25, so 191.
    const QRgb R = qRgb(255, 0, 0), B = qRgb(0, 0, 255), G = qRgb(0, 255, 0);
    const QRgb Purple = qRgb(128, 0, 128);
    // In the uneven case R counts twice and B once, so red is 255*2/3 = 170 and blue 255/3 = 85.
    // Boy_Ayarla2 scales by ratios: 4 x 1 at 0.5 and 2 becomes 2 x 2.
    struct Case
    {
        const char* Name;
        QImage Got;
        QList<QRgb> Expected;
    } Cases[] = {
        {"equal weights", Boy_Ayarla(Row({R, B, R, B}), 2, 1, 1, 1), {Purple, Purple}},
        {"kept only", Boy_Ayarla(Row({R, B, R, B}), 2, 1, 1, 0), {R, R}},
        {"dropped only", Boy_Ayarla(Row({R, B, R, B}), 2, 1, 0, 1), {B, B}},
        {"three to one", Boy_Ayarla(Row({R, B, B, B}), 1, 1, 1, 3), {qRgb(64, 0, 191)}},
        {"weights from the sizes", Boy_Ayarla(Row({R, B, R, B}), 2, 1), {Purple, Purple}},
        // 3 -> 2: the second kept pixel takes its dropped neighbour at half its own weight.
        {"uneven", Boy_Ayarla(Row({G, R, B}), 2, 1), {G, qRgb(170, 0, 85)}},
        {"growing repeats", Boy_Ayarla(Row({R, B}), 4, 1, 1, 1), {R, R, B, B}},
        {"by ratios", Boy_Ayarla2(Row({R, B, R, B}), 0.5, 2), {Purple, Purple, Purple, Purple}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Pixels(C.Got), C.Expected) << C.Name;

    QImage Column(1, 4, QImage::Format_RGB32);
    for (int Y = 0; Y < 4; ++Y)
        Column.setPixel(0, Y, Y % 2 ? B : R);
    // The same mixing applies down a column.
    EXPECT_EQ(Pixels(Boy_Ayarla(Column, 1, 2, 1, 1)), QList<QRgb>({Purple, Purple}));

    // Image_Set_Bounds resizes and converts to the given pixel format in one call.
    const QImage Sized = Image_Set_Bounds(Pattern(), 5, 3, QImage::Format_RGB16);
    EXPECT_EQ(Sized.size(), QSize(5, 3));
    EXPECT_EQ(Sized.format(), QImage::Format_RGB16);
    // A zero size or zero ratio gives a null image, and so does a ratio that would make a picture
    // beyond any screen.
    EXPECT_TRUE(Boy_Ayarla(Pattern(), 0, 3, 1, 1).isNull());
    EXPECT_TRUE(Boy_Ayarla2(Pattern(), 0, 1).isNull());
    EXPECT_TRUE(Boy_Ayarla2(Pattern(), 1e9, 1e9).isNull()) << "no picture beyond any screen";
}

TEST(Goruntu, ResizeOneCallerAtATimeGivesTheSameResult)
{
    const QImage Source = Pattern(120, 90);
    const QImage Expected = Boy_Ayarla(Source, 50, 40);
    // Results is sized up front so that each thread writes only its own slot and the vector never
    // reallocates.
    std::vector<QImage> Results(4);
    std::vector<std::thread> Threads;
    for (int I = 0; I < 4; ++I)
        Threads.emplace_back([&, I] { Results[I] = Boy_Ayarla_Critical_Section(Source, 50, 40); });
    for (auto& T : Threads)
        T.join();
    for (const QImage& R : Results)
        EXPECT_EQ(R, Expected);
}

TEST(Goruntu, TransparentBitmapsAndPng)
{
    // Every pixel of the new bitmap is 0, fully transparent black; a zero width gives a null
    // image.
    const QImage Empty = Create_Transparent_Bitmap(5, 4);
    ASSERT_EQ(Empty.size(), QSize(5, 4));
    EXPECT_TRUE(Empty.hasAlphaChannel());
    EXPECT_EQ(Empty.pixel(4, 3), 0u);
    EXPECT_TRUE(Create_Transparent_Bitmap(0, 4).isNull());

    QImage Picture(6, 6, QImage::Format_RGB32);
    Picture.fill(qRgb(255, 0, 255));
    // The temporary painter ends at the semicolon, so the blue square is drawn before the picture
    // is used.
    QPainter(&Picture).fillRect(2, 2, 2, 2, QColor(0, 0, 255));
    struct Case
    {
        const char* Name;
        QColor Key;
        QPoint Clear, Kept;
    } Cases[] = {
        {"top-left colour", QColor(), QPoint(0, 0), QPoint(2, 2)},
        {"colour given", QColor(0, 0, 255), QPoint(3, 3), QPoint(0, 0)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // With no key colour given, the top-left colour (magenta here) is made transparent; with
        // blue given, the blue square is cleared and magenta kept.
        const QByteArray Png = Create_PNG_Transparent_BitMap(Picture, C.Key);
        ASSERT_TRUE(Png.startsWith("\x89PNG"));
        QImage Back;
        ASSERT_TRUE(Back.loadFromData(Png, "PNG"));
        Back = Back.convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(Back.pixel(C.Clear)), 0);
        EXPECT_EQ(Back.pixel(C.Kept), Picture.pixel(C.Kept));
    }
    QImage WithAlpha(2, 1, QImage::Format_ARGB32);
    WithAlpha.setPixel(0, 0, qRgba(10, 20, 30, 255));
    WithAlpha.setPixel(1, 0, qRgba(10, 20, 30, 128));
    QImage Back;
    // A picture that already has alpha keeps its partial alpha of 128 rather than being keyed.
    ASSERT_TRUE(Back.loadFromData(Create_PNG_Transparent_BitMap(WithAlpha), "PNG"));
    EXPECT_EQ(Back.convertToFormat(QImage::Format_ARGB32).pixel(1, 0), qRgba(10, 20, 30, 128))
        << "a picture with alpha keeps it";
    // An empty picture gives no bytes.
    EXPECT_TRUE(Create_PNG_Transparent_BitMap(QImage()).isEmpty());
}

TEST(Goruntu, ListImagesWithAndWithoutTransparency)
{
    QImage Icon(3, 3, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    Icon.setPixel(1, 1, qRgb(0, 128, 0));
    const QList<QImage> List = {Icon, QImage()};
    QImage Dest;
    // Get_Transparent_Bmp keeps the list image's alpha, while Get_BMP flattens it onto a
    // background colour, white when none is given.
    ASSERT_TRUE(Get_Transparent_Bmp(List, 0, Dest));
    EXPECT_EQ(qAlpha(Dest.pixel(0, 0)), 0);
    EXPECT_EQ(Dest.pixel(1, 1), qRgb(0, 128, 0));
    ASSERT_TRUE(Get_BMP(List, 0, Dest, QColor(Qt::yellow)));
    EXPECT_FALSE(Dest.hasAlphaChannel());
    EXPECT_EQ(Dest.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(Dest.pixel(1, 1), qRgb(0, 128, 0));
    ASSERT_TRUE(Get_BMP(List, 0, Dest));
    EXPECT_EQ(Dest.pixel(0, 0), qRgb(255, 255, 255));
    const QImage Before = Dest;
    // Index 1 holds a null image, and -1 and 2 are out of range; all must fail and leave Dest
    // unchanged.
    for (int Index : {-1, 1, 2}) {
        EXPECT_FALSE(Get_BMP(List, Index, Dest)) << Index;
        EXPECT_FALSE(Get_Transparent_Bmp(List, Index, Dest)) << Index;
    }
    EXPECT_EQ(Dest, Before);
}

TEST(Goruntu, WidestAndTallestCharacterOfTheCodePage)
{
    QFont Small;
    Small.setPixelSize(10);
    QFont Large = Small;
    Large.setPixelSize(40);
    const int Widest = Max_Font_Width(Small);
    // The widest character of the font must be at least as wide as each sampled letter, Turkish
    // ones included.
    for (const char* S : {"W", "M", "@", "m", "Ğ", "Ş", "İ"})
        EXPECT_GE(Widest, Text_Width(Small, QString::fromUtf8(S))) << S;
    EXPECT_GT(Max_Font_Width(Large), Widest);
    // The tallest character height equals the height of "Ğ" at this size.
    EXPECT_EQ(Max_Font_Height(Small), Text_Height(Small, QStringLiteral("Ğ")));
    EXPECT_GT(Max_Font_Height(Large), Max_Font_Height(Small));

    QImage Canvas(4, 4, QImage::Format_RGB32);
    QPainter P(&Canvas);
    P.setFont(Large);
    // The QPainter overloads measure the painter's current font.
    EXPECT_EQ(Max_Font_Width(P), Max_Font_Width(Large));
    EXPECT_EQ(Max_Font_Height(P), Max_Font_Height(Large));
}

TEST(Goruntu, TurnedTextRunsFromItsStartingPoint)
{
    QFont Font;
    Font.setPixelSize(20);
    const QPoint At(100, 100);
    struct Case
    {
        int Tenths;
        const char* Direction;
    } Cases[] = {{0, "right"}, {900, "up"}, {1800, "left"}, {2700, "down"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Direction);
        QImage Image(200, 200, QImage::Format_RGB32);
        Image.fill(Qt::white);
        {
            QPainter P(&Image);
            P.setPen(Qt::black);
            // Angles are in tenths of a degree, so 900 is a quarter turn. Yaz draws from At and
            // must restore the painter's transform afterwards.
            Yeni_Font(Font, C.Tenths).Yaz(P, At, QStringLiteral("MMMMMM"));
            EXPECT_TRUE(P.worldTransform().isIdentity()) << "the canvas is left as it was";
        }
        const QRect Box = Ink(Image);
        ASSERT_FALSE(Box.isEmpty());
        // Text turned by 0 or 1800 lies along the page, so its ink box is wider than tall; at 900
        // and 2700 it is taller than wide.
        const bool Along = C.Tenths % 1800 == 0;
        EXPECT_EQ(Box.width() > Box.height(), Along);
        // Each direction checks that the ink starts at At, within 2 pixels, and runs away from it:
        // right of it at 0, above at 900, left at 1800, below at 2700.
        if (C.Tenths == 0) {
            EXPECT_GE(Box.left(), At.x() - 2);
        } else if (C.Tenths == 900) {
            EXPECT_LE(Box.bottom(), At.y() + 2);
        } else if (C.Tenths == 1800) {
            EXPECT_LE(Box.right(), At.x() + 2);
        } else {
            EXPECT_GE(Box.top(), At.y() - 2);
        }
    }
}

TEST(Goruntu, TurningTheCanvasTextAndTakingItBack)
{
    QImage Image(10, 10, QImage::Format_RGB32);
    QPainter P(&Image);
    // Translating first makes the starting transform non-identity, so the test can see that Old
    // captures what was there.
    P.translate(5, 5);
    const QTransform Start = P.worldTransform();
    QTransform Old, New;
    New_Font(P, 900, Old, New);
    EXPECT_EQ(Old, Start);
    EXPECT_EQ(P.worldTransform(), New);
    // A point one unit along the text lands one unit up the screen.
    EXPECT_EQ(New.map(QPointF(1, 0)).toPoint(), QPoint(5, 4));
    Delete_Font(P, Old, New);
    EXPECT_EQ(P.worldTransform(), Start);

    // Delete_Font puts Old back only when the painter still holds New; after the extra translate
    // it leaves the transform alone.
    New_Font(P, 450, Old, New);
    P.translate(1, 1);
    const QTransform Changed = P.worldTransform();
    Delete_Font(P, Old, New);
    EXPECT_EQ(P.worldTransform(), Changed) << "a canvas changed since keeps its change";
}

TEST(Goruntu, WindowShapedByAText)
{
    QWidget W;
    W.resize(220, 80);
    QFont Font;
    Font.setPixelSize(50);
    QImage Image;
    // Region_Text draws the text into an image the size of the window and masks the window to the
    // non-white pixels; every pixel is checked against the mask.
    Region_Text(&W, Image, QStringLiteral("HIH"), Font);
    ASSERT_EQ(Image.size(), QSize(220, 80));
    const QRegion Mask = W.mask();
    ASSERT_FALSE(Mask.isEmpty());
    int Inside = 0;
    for (int Y = 0; Y < 80; ++Y)
        for (int X = 0; X < 220; ++X) {
            const bool Text = Image.pixel(X, Y) != qRgb(255, 255, 255);
            ASSERT_EQ(Mask.contains(QPoint(X, Y)), Text) << X << "," << Y;
            Inside += Text;
        }
    EXPECT_GT(Inside, 100);
    EXPECT_FALSE(Mask.contains(QPoint(219, 79)));
    // A null window must simply return.
    Region_Text(nullptr, Image, QStringLiteral("x"), Font); // no window: nothing happens
}

TEST(Goruntu, WindowShapedByAPictureOrAPartOfIt)
{
    QImage Picture(20, 20, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    QPainter(&Picture).fillRect(5, 5, 10, 10, Qt::blue);
    QWidget W;
    W.resize(20, 20);
    // The red border is left out of the shape and the blue square kept.
    Set_Region(&W, Picture);
    EXPECT_TRUE(W.mask().contains(QPoint(7, 7)));
    EXPECT_FALSE(W.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(W.mask().contains(QPoint(19, 19)));

    // Only the 10 x 10 top-left part shapes the window, with blue as the colour left out, so red
    // (2, 2) is inside and blue (7, 7) is not.
    Set_Region(&W, Picture, 10, 10, QColor(Qt::blue));
    EXPECT_TRUE(W.mask().contains(QPoint(2, 2)));
    EXPECT_FALSE(W.mask().contains(QPoint(7, 7)));
    EXPECT_FALSE(W.mask().contains(QPoint(12, 2))) << "only the part given shapes the window";
}

} // namespace
