/*
 * Tests TKvnGifImage, a widget that loads picture bytes and, for a GIF, plays them through a
 * QMovie controlled by the settings returned by Gif(). The pictures are built in memory:
 * OnePixelGif makes a GIF with one frame per listed colour index, and RedPng makes a still PNG.
 * Each test can then check animation, speed, loop mode and copying on a known number of frames.
 */
#include "controls/KvnGifImage.h"

#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A GIF of one-pixel frames drawn from a two-colour table (0 red, 1 blue); each
// frame lists the colour index it shows.
QByteArray OnePixelGif(const QList<int>& Frames)
{
    QByteArray G("GIF89a");
    G += QByteArray::fromHex("01000100"); // 1 x 1
    G += QByteArray::fromHex("800000");   // colour table of two, background 0
    G += QByteArray::fromHex("ff00000000ff");
    G += QByteArray::fromHex("21ff0b") + QByteArray("NETSCAPE2.0") +
         QByteArray::fromHex("03010000"
                             "00");
    for (int Index : Frames) {
        G += QByteArray::fromHex("21f904000a000000"); // 100 ms per frame
        G += QByteArray::fromHex("2c0000000001000100"
                                 "00");
        // Code size 2: clear (4), the pixel, end (5), packed low bits first.
        G += QByteArray::fromHex(Index == 0 ? "0202440100" : "02024c0100");
    }
    G += char(0x3B);
    return G;
}

QByteArray RedPng()
{
    // A still, non-GIF picture, used to check that the GIF settings keep their defaults.
    QImage Image(4, 4, QImage::Format_RGB32);
    Image.fill(Qt::red);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

} // namespace

TEST(KvnGifImageTest, AnimatesOnlyAGifOfSeveralFrames)
{
    TKvnGifImage Single;
    ASSERT_TRUE(Single.LoadFromData(OnePixelGif({0})));
    ASSERT_TRUE(Single.IsGif());
    // With a single frame there is nothing to play, so Animate stays false and the movie does not
    // run.
    Single.Gif().SetAnimate(true);
    EXPECT_FALSE(Single.Gif().Animate());
    EXPECT_NE(Single.Movie()->state(), QMovie::Running);

    TKvnGifImage Two;
    ASSERT_TRUE(Two.LoadFromData(OnePixelGif({0, 1})));
    ASSERT_EQ(Two.Movie()->frameCount(), 2);
    Two.Gif().SetAnimate(true);
    EXPECT_TRUE(Two.Gif().Animate());
    EXPECT_EQ(Two.Movie()->state(), QMovie::Running);
    // Speed is capped: 2000 reads back as 1000 and the movie follows it. 0 leaves the movie at
    // 100.
    Two.Gif().SetAnimationSpeed(2000);
    EXPECT_EQ(Two.Gif().AnimationSpeed(), 1000);
    EXPECT_EQ(Two.Movie()->speed(), 1000);
    Two.Gif().SetAnimationSpeed(0);
    EXPECT_EQ(Two.Movie()->speed(), 100);
    Two.Gif().SetAnimate(false);
    EXPECT_NE(Two.Movie()->state(), QMovie::Running);
}

TEST(KvnGifImageTest, SettingsAreIgnoredOnAStillPicture)
{
    TKvnGifImage Image;
    ASSERT_TRUE(Image.LoadFromData(RedPng()));
    EXPECT_FALSE(Image.IsGif());
    Image.Gif().SetAnimationSpeed(300);
    Image.Gif().SetAnimate(true);
    Image.Gif().SetAnimateLoop(TGIFAnimationLoop::glDisabled);
    // On a still picture every setter is ignored: speed reads 0, animation stays off and the loop
    // stays glContinously.
    EXPECT_EQ(Image.Gif().AnimationSpeed(), 0);
    EXPECT_FALSE(Image.Gif().Animate());
    EXPECT_EQ(Image.Gif().AnimateLoop(), TGIFAnimationLoop::glContinously);
    EXPECT_FALSE(Image.LoadFromData(QByteArray("no picture")));
}

TEST(KvnGifImageTest, CopiesAnotherPicturesSettings)
{
    TKvnGifImage Source, Target;
    ASSERT_TRUE(Source.LoadFromData(OnePixelGif({0, 1})));
    ASSERT_TRUE(Target.LoadFromData(OnePixelGif({1, 0})));
    Source.Gif().SetAnimationSpeed(250);
    Source.Gif().SetAnimateLoop(TGIFAnimationLoop::glEnabled);
    Source.Gif().SetAnimate(true);
    // SetGif copies the speed, the loop mode and the animate flag from another picture's settings.
    Target.SetGif(Source.Gif());
    EXPECT_EQ(Target.Gif().AnimationSpeed(), 250);
    EXPECT_EQ(Target.Gif().AnimateLoop(), TGIFAnimationLoop::glEnabled);
    EXPECT_TRUE(Target.Gif().Animate());
}

TEST(KvnGifImageTest, ShowsTheFirstFrame)
{
    TKvnGifImage Image;
    Image.setScaledContents(true);
    Image.resize(20, 20);
    // Frames {1, 0} put blue first. Scaled up to 20 by 20, the middle pixel shows that first frame
    // as blue.
    ASSERT_TRUE(Image.LoadFromData(OnePixelGif({1, 0})));
    const QImage Shot = Image.grab().toImage();
    EXPECT_EQ(QColor(Shot.pixel(10, 10)), QColor(Qt::blue));
}
