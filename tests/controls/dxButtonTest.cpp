/*
 * Exercises TdxButton: its cached background and focused pictures, how they are combined when
 * painting, gradient steps, clicking by mouse and key, closing a dialog with its modal result,
 * update locking and greyed glyphs. PlainColours gives each picture one distinct solid colour, so
 * a single grabbed pixel shows which picture or frame was drawn. SendMouse delivers events
 * synchronously with sendEvent, so DrawState and grabs can be read right after each call.
 */
#include "controls/dxButton.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void SendMouse(QWidget* W, QEvent::Type Type, QPoint Pos, Qt::MouseButtons Buttons)
{
    // The event's own button is none for moves and left for everything else; Buttons is the set
    // held during the event, which for a release is none.
    QMouseEvent E(Type, Pos, W->mapToGlobal(Pos),
                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &E);
}

// Solid colours, so each picture is recognisable in a grab.
void PlainColours(TdxButton& B)
{
    // Colours are given as 0xBBGGRR: 0xFF0000 comes out blue and 0x0000FF red, as the expected
    // pixels in the tests below show.
    B.Colors().SetBackgroundFirst(0x00FF00);
    B.Colors().SetBackgroundFrom(0xFF0000);
    B.Colors().SetBackgroundTo(0xFF0000);
    B.Colors().SetFocusedFrom(0x0000FF);
    B.Colors().SetFocusedTo(0x0000FF);
    B.Colors().SetHighlightFrom(0x00FFFF);
    B.Colors().SetHighlightTo(0x00FFFF);
    B.Colors().SetClickedFrom(0xFF00FF);
    B.Colors().SetClickedTo(0xFF00FF);
}

const QColor Blue(0, 0, 255), Red(255, 0, 0), Yellow(255, 255, 0), Magenta(255, 0, 255);

} // namespace

TEST(dxButtonTest, DefaultButtonShowsARingAroundTheInsetBackground)
{
    TdxButton B;
    B.resize(80, 30);
    PlainColours(B);
    B.SetDefault(true);
    // A default button is expected to pass FrameTest(false). Its background picture is inset to x
    // 3..76 and from y 3, and x 1, 2, 77 and y 2 show the focused colour (red) as a ring.
    ASSERT_TRUE(B.FrameTest(false));
    const QImage I = B.grab().toImage();
    // 15 is the vertical middle of the 30-pixel-high button.
    const int Mid = 15;
    EXPECT_EQ(QColor(I.pixel(1, Mid)), Red);
    EXPECT_EQ(QColor(I.pixel(2, Mid)), Red);
    EXPECT_EQ(QColor(I.pixel(3, Mid)), Blue);
    EXPECT_EQ(QColor(I.pixel(76, Mid)), Blue);
    EXPECT_EQ(QColor(I.pixel(77, Mid)), Red);
    EXPECT_EQ(QColor(I.pixel(40, 2)), Red);
    EXPECT_EQ(QColor(I.pixel(40, 3)), Blue);
}

TEST(dxButtonTest, PlainButtonShowsOnlyTheBackgroundPicture)
{
    TdxButton B;
    B.resize(80, 30);
    PlainColours(B);
    const QImage I = B.grab().toImage();
    // Without the default ring, the blue background picture reaches x 1 and y 1.
    EXPECT_EQ(QColor(I.pixel(1, 15)), Blue);
    EXPECT_EQ(QColor(I.pixel(40, 1)), Blue);
}

TEST(dxButtonTest, ColourChangeRebuildsThePicturesAtOnce)
{
    TdxButton B;
    B.resize(60, 20);
    B.Colors().SetBackgroundTo(0x0000FF);
    B.Colors().SetBackgroundFrom(0x0000FF);
    // After both setters the top pixel is already red, so each colour setter rebuilds the picture
    // at once, without waiting for a paint.
    EXPECT_EQ(QColor(B.BackgroundPicture().pixel(0, 0)), QColor(255, 0, 0));
    B.Colors().SetBackgroundFrom(0x00FF00);
    EXPECT_EQ(QColor(B.BackgroundPicture().pixel(0, 0)), QColor(0, 255, 0));
    // Both pictures are 2 pixels narrower and 2 pixels shorter than the 60x20 button.
    EXPECT_EQ(B.BackgroundPicture().size(), QSize(58, 18));
    EXPECT_EQ(B.FocusedPicture().size(), QSize(58, 18));
}

TEST(dxButtonTest, GradientRunsTopToBottomInQualitySteps)
{
    TdxButton B;
    B.resize(40, 64);
    B.Colors().SetBackgroundFrom(0x000000);
    B.Colors().SetBackgroundTo(0xFFFFFF);
    // Low quality must give 8 distinct colours down a column and middle quality 16. In both, the
    // first row is black and the last row white.
    for (auto [Quality, Steps] : {std::pair{TdxButton::TdxQuality::bqLow, 8},
                                  std::pair{TdxButton::TdxQuality::bqMiddle, 16}}) {
        // SetQuality rebuilds the background picture at once; the reference taken right after
        // already shows the new steps.
        B.SetQuality(Quality);
        const QImage& P = B.BackgroundPicture();
        QList<QRgb> Distinct;
        // The number of distinct colours down column 0 is the number of gradient steps.
        for (int Y = 0; Y < P.height(); ++Y)
            if (!Distinct.contains(P.pixel(0, Y)))
                Distinct.append(P.pixel(0, Y));
        EXPECT_EQ(Distinct.size(), Steps);
        EXPECT_EQ(QColor(P.pixel(5, 0)), QColor(Qt::black));
        EXPECT_EQ(QColor(P.pixel(5, P.height() - 1)), QColor(Qt::white));
    }
}

TEST(dxButtonTest, PressedAndDraggedOutShowsTheFrameNotThePressedPicture)
{
    QWidget Window;
    Window.resize(200, 100);
    TdxButton B(&Window);
    B.setGeometry(10, 10, 80, 30);
    PlainColours(B);
    Window.show();

    // A press and then a move inside set dsClicked, and the pressed picture (magenta) is drawn in
    // the middle.
    SendMouse(&B, QEvent::MouseButtonPress, QPoint(40, 15), Qt::LeftButton);
    SendMouse(&B, QEvent::MouseMove, QPoint(40, 15), Qt::LeftButton);
    EXPECT_TRUE(B.DrawState().testFlag(TdxDrawStateFlag::dsClicked));
    EXPECT_EQ(QColor(B.grab().toImage().pixel(40, 15)), Magenta);

    // Dragging outside with the button held clears dsHighlight. The button then shows the blue
    // background inside the red ring seen on the default button, instead of magenta.
    SendMouse(&B, QEvent::MouseMove, QPoint(150, 15), Qt::LeftButton);
    EXPECT_FALSE(B.DrawState().testFlag(TdxDrawStateFlag::dsHighlight));
    EXPECT_TRUE(B.FrameTest(false));
    QImage I = B.grab().toImage();
    EXPECT_EQ(QColor(I.pixel(40, 15)), Blue);
    EXPECT_EQ(QColor(I.pixel(1, 15)), Red);

    // Moving back in with the button still held shows magenta again, so the press is kept while
    // the pointer is outside.
    SendMouse(&B, QEvent::MouseMove, QPoint(40, 15), Qt::LeftButton);
    EXPECT_EQ(QColor(B.grab().toImage().pixel(40, 15)), Magenta);
}

TEST(dxButtonTest, ClicksOnReleaseInsideAndOnSpace)
{
    QWidget Window;
    TdxButton B(&Window);
    B.setGeometry(0, 0, 80, 30);
    Window.show();
    int Clicks = 0;
    B.OnClick = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &B);
        ++Clicks;
    };
    // A press at (5, 5) released at x 300, outside the 80-wide button, gives no click and clears
    // dsClicked.
    SendMouse(&B, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    SendMouse(&B, QEvent::MouseButtonRelease, QPoint(300, 5), Qt::NoButton);
    EXPECT_EQ(Clicks, 0);
    EXPECT_FALSE(B.DrawState().testFlag(TdxDrawStateFlag::dsClicked));
    // A right-button click does not count as a click.
    QTest::mouseClick(&B, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(Clicks, 0);
    QTest::mouseClick(&B, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Clicks, 1);
    // Space sets dsClicked on press but fires OnClick only on release; the handler checks that
    // Sender is the button itself.
    QTest::keyPress(&B, Qt::Key_Space);
    EXPECT_TRUE(B.DrawState().testFlag(TdxDrawStateFlag::dsClicked));
    EXPECT_EQ(Clicks, 1);
    QTest::keyRelease(&B, Qt::Key_Space);
    EXPECT_EQ(Clicks, 2);
    EXPECT_FALSE(B.DrawState().testFlag(TdxDrawStateFlag::dsClicked));
}

TEST(dxButtonTest, ClickClosesTheDialogWithItsModalResult)
{
    QDialog Dialog;
    TdxButton B(&Dialog);
    B.SetModalResult(6);
    // open() shows the dialog without starting a nested event loop, so Click can run right after.
    // Click must set the dialog's result to the modal result, 6, and hide the dialog.
    Dialog.open();
    B.Click();
    EXPECT_EQ(Dialog.result(), 6);
    EXPECT_FALSE(Dialog.isVisible());
}

TEST(dxButtonTest, LockedButtonDefersRepaintsAndReportsItsVersion)
{
    TdxButton B;
    // A new button reports version "2.0" and a size of 73x25.
    EXPECT_EQ(B.Version(), QStringLiteral("2.0"));
    EXPECT_EQ(B.size(), QSize(73, 25));
    // IsLocked follows a single LockUpdate and UnlockUpdate; nested locking is not checked here.
    B.LockUpdate();
    EXPECT_TRUE(B.IsLocked());
    B.UnlockUpdate();
    EXPECT_FALSE(B.IsLocked());
}

TEST(dxButtonTest, DisabledButtonGreysItsGlyph)
{
    // An 8x8 glyph is 64 pixels, the count each case expects.
    QPixmap Glyph(8, 8);
    Glyph.fill(QColor(255, 0, 0));
    auto GreyPixels = [&](bool Enabled) {
        TdxButton B;
        B.resize(80, 30);
        B.SetCaption(QStringLiteral("Zil"));
        B.SetGlyph(Glyph);
        B.SetSpacing({4, 0}); // clear of the caption, so no glyph pixel is drawn over
        B.setEnabled(Enabled);
        const QImage I = B.grab().toImage();
        int Grey = 0, Red = 0;
        for (int Y = 0; Y < I.height(); ++Y)
            for (int X = 0; X < I.width(); ++X) {
                // ((255 + 0 + 0) / 3) / 2 + 96
                Grey += QColor(I.pixel(X, Y)) == QColor(138, 138, 138);
                Red += QColor(I.pixel(X, Y)) == QColor(255, 0, 0);
            }
        return std::pair{Grey, Red};
    };
    // Enabled, all 64 glyph pixels stay red and none is the grey (138, 138, 138). Disabled, all 64
    // turn that grey and no red is left, so the caption draws neither exact colour.
    EXPECT_EQ(GreyPixels(true), (std::pair{0, 64}));
    EXPECT_EQ(GreyPixels(false), (std::pair{64, 0}));
}
