/*
 * Checks the drawn pictures, the program icon and the wait animation, and checks that the GIF
 * writer's output reads back as the frames it was given. Images are converted to ARGB32 and
 * scanned pixel by pixel. Seffaf_Ve_Opak requires at least one fully transparent pixel and one
 * fully opaque pixel. Gif_Kareleri decodes a GIF held in memory with QImageReader, so each test
 * compares what a reader gets with what was drawn.
 */
#include "app/Gif_Yazici.h"
#include "app/Resimler.h"
#include "controls/KvnGifImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// One row of the table below: a name for messages, the drawing function, and the expected side in
// pixels of the square picture.
struct TResim
{
    const char* Ad;
    QPixmap (*Ciz)();
    int Boyut;
};

const TResim Resimler[] = {
    {"Kapat", kResimler::Kapat, 32},
    {"Role", kResimler::Role, 32},
    {"Role_Acik", kResimler::Role_Acik, 32},
    {"Saat", kResimler::Saat, 32},
    {"Durdur", kResimler::Durdur, 32},
    {"Duraklat", kResimler::Duraklat, 32},
    {"Yurut", kResimler::Yurut, 32},
    {"Ses_Acik", kResimler::Ses_Acik, 32},
    {"Ses_Kapali", kResimler::Ses_Kapali, 32},
    {"Hoparlor", kResimler::Hoparlor, 24},
    {"Ekle", kResimler::Ekle, 24},
    {"Cikart", kResimler::Cikart, 24},
    {"Duzelt", kResimler::Duzelt, 24},
    {"Kaydet", kResimler::Kaydet, 24},
    {"Gonder", kResimler::Gonder, 24},
    {"Ilk", kResimler::Ilk, 24},
    {"Onceki", kResimler::Onceki, 24},
    {"Sonraki", kResimler::Sonraki, 24},
    {"Son", kResimler::Son, 24},
    {"SD_Kart", kResimler::SD_Kart, 64},
};

// A picture on a transparent ground must show both the ground and a shape.
void Seffaf_Ve_Opak(const QImage& Resim, const QString& Ad)
{
    // Alpha values between 0 and 255 count for neither flag. An empty image leaves both flags
    // false and fails both checks.
    bool Seffaf = false, Opak = false;
    for (int Y = 0; Y < Resim.height(); ++Y)
        for (int X = 0; X < Resim.width(); ++X) {
            const int Alfa = qAlpha(Resim.pixel(X, Y));
            Seffaf = Seffaf || Alfa == 0;
            Opak = Opak || Alfa == 255;
        }
    EXPECT_TRUE(Seffaf) << qPrintable(Ad);
    EXPECT_TRUE(Opak) << qPrintable(Ad);
}

// The frames of a GIF and the delay each one stores (in milliseconds), as read from the file.
QList<QImage> Gif_Kareleri(const QByteArray& Gif, QList<int>* Gecikmeler = nullptr)
{
    QBuffer Kaynak;
    Kaynak.setData(Gif);
    Kaynak.open(QIODevice::ReadOnly);
    QImageReader Okuyucu(&Kaynak, "gif");
    QList<QImage> Kareler;
    QImage Kare;
    // read returns false at the end of the data or on a decoding error, so a broken GIF yields
    // fewer frames rather than failing here.
    while (Okuyucu.read(&Kare)) {
        Kareler.append(Kare.convertToFormat(QImage::Format_ARGB32));
        if (Gecikmeler)
            Gecikmeler->append(Okuyucu.nextImageDelay());
    }
    return Kareler;
}

} // namespace

TEST(PicturesTest, EveryPictureHasItsSizeAndAShapeOnATransparentGround)
{
    QList<QImage> Gorulen;
    for (const TResim& Resim : Resimler) {
        const QPixmap Pixmap = Resim.Ciz();
        ASSERT_FALSE(Pixmap.isNull()) << Resim.Ad;
        EXPECT_EQ(Pixmap.size(), QSize(Resim.Boyut, Resim.Boyut)) << Resim.Ad;
        const QImage Goruntu = Pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        Seffaf_Ve_Opak(Goruntu, Resim.Ad);
        for (qsizetype I = 0; I < Gorulen.size(); ++I)
            EXPECT_NE(Goruntu, Gorulen[I]) << Resim.Ad << " looks like " << Resimler[I].Ad;
        Gorulen.append(Goruntu);
    }
}

TEST(PicturesTest, ProgramIconComesInEverySize)
{
    const QIcon Ikon = kResimler::Program_Ikonu();
    const QList<QSize> Boyutlar = Ikon.availableSizes();
    for (int Boyut : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(Boyutlar.contains(QSize(Boyut, Boyut))) << Boyut;
        const QImage Resim = Ikon.pixmap(Boyut).toImage();
        EXPECT_EQ(Resim.size(), QSize(Boyut, Boyut));
        Seffaf_Ve_Opak(Resim.convertToFormat(QImage::Format_ARGB32),
                       QStringLiteral("icon %1").arg(Boyut));
    }
}

TEST(PicturesTest, WaitSpinnerPlaysTwelveDistinctFramesInTheAnimatedPicture)
{
    const kResimler::TAnimasyon Animasyon = kResimler::Bekle_Kareleri();
    ASSERT_EQ(Animasyon.Kareler.size(), 12);
    for (qsizetype I = 0; I < Animasyon.Kareler.size(); ++I) {
        EXPECT_EQ(Animasyon.Kareler[I].size(), QSize(48, 48));
        Seffaf_Ve_Opak(Animasyon.Kareler[I].convertToFormat(QImage::Format_ARGB32),
                       QStringLiteral("frame %1").arg(I));
        // J only runs below I, so each pair of frames is compared once.
        for (qsizetype J = 0; J < I; ++J)
            EXPECT_NE(Animasyon.Kareler[I], Animasyon.Kareler[J]) << I << " " << J;
    }

    // What the control shows must be those frames: same opaque shape, same colours.
    QList<int> Gecikmeler;
    const QList<QImage> Okunan = Gif_Kareleri(kResimler::Bekle_Gif(), &Gecikmeler);
    ASSERT_EQ(Okunan.size(), 12);
    // Every frame stores the animation's delay (in hundredths of a second, so 80 ms exactly).
    EXPECT_EQ(Gecikmeler, QList<int>(12, 80));
    EXPECT_EQ(Animasyon.Gecikme_ms, 80);
    for (qsizetype I = 0; I < Okunan.size(); ++I) {
        const QImage Asil = Animasyon.Kareler[I].convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(Okunan[I].size(), Asil.size());
        for (int Y = 0; Y < Asil.height(); ++Y)
            for (int X = 0; X < Asil.width(); ++X) {
                const QRgb A = Asil.pixel(X, Y), B = Okunan[I].pixel(X, Y);
                // A GIF pixel is either transparent or opaque. A source alpha of 128 or more must
                // come back fully opaque, and anything lower must come back transparent.
                ASSERT_EQ(qAlpha(A) >= 128, qAlpha(B) == 255) << I << ":" << X << "," << Y;
                if (qAlpha(A) >= 128) {
                    // Opaque pixels keep their colour exactly, with the alpha forced to 255: a
                    // source of 0x80FF0000 must read back as 0xFFFF0000.
                    ASSERT_EQ(A | 0xFF000000, B) << I << ":" << X << "," << Y;
                }
            }
    }

    TKvnGifImage Bekle;
    ASSERT_TRUE(Bekle.LoadFromData(kResimler::Bekle_Gif()));
    ASSERT_TRUE(Bekle.IsGif());
    EXPECT_EQ(Bekle.Movie()->frameCount(), 12);
    // Turning animation on must set the control's movie running.
    Bekle.Gif().SetAnimate(true);
    EXPECT_EQ(Bekle.Movie()->state(), QMovie::Running);
}

// A busy picture of many colours fills the code table past its limit and is
// reduced to the colour cube: it comes back with every pixel within one cube
// step of its colour.
TEST(PicturesTest, GifWriterKeepsManyColouredNoise)
{
    // The fixed seed gives the same 100 by 90 picture, 9000 pixels, on every run.
    QRandomGenerator Rastgele(7);
    QImage Gurultu(100, 90, QImage::Format_ARGB32);
    for (int Y = 0; Y < Gurultu.height(); ++Y)
        for (int X = 0; X < Gurultu.width(); ++X)
            Gurultu.setPixel(X, Y,
                             Rastgele.bounded(5) == 0 ? 0u : Rastgele.generate() | 0xFF000000);
    const QList<QImage> Okunan = Gif_Kareleri(kGif_Yazici::Animasyon({Gurultu, Gurultu}, 100));
    ASSERT_EQ(Okunan.size(), 2);
    for (const QImage& Kare : Okunan)
        for (int Y = 0; Y < Gurultu.height(); ++Y)
            for (int X = 0; X < Gurultu.width(); ++X) {
                const QRgb Beklenen = Gurultu.pixel(X, Y), Bulunan = Kare.pixel(X, Y);
                // Transparency must come through exactly. Colour is checked only on opaque pixels,
                // within 26, 22 and 26 for red, green and blue.
                ASSERT_EQ(qAlpha(Bulunan), qAlpha(Beklenen)) << X << "," << Y;
                if (qAlpha(Beklenen) == 0)
                    continue;
                EXPECT_LE(qAbs(qRed(Bulunan) - qRed(Beklenen)), 26) << X << "," << Y;
                EXPECT_LE(qAbs(qGreen(Bulunan) - qGreen(Beklenen)), 22) << X << "," << Y;
                EXPECT_LE(qAbs(qBlue(Bulunan) - qBlue(Beklenen)), 26) << X << "," << Y;
            }
    // An empty frame list gives an empty result.
    EXPECT_TRUE(kGif_Yazici::Animasyon({}, 100).isEmpty());
}
