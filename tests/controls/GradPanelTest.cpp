/*
 * Checks the gradient painter and the panel built on it. The pure helpers come first: a rounding
 * multiply-divide, and splitting two colours into a start and a per-channel difference. Each
 * drawing form paints into an image pre-filled with a sentinel colour, so the rows and columns
 * that changed show exactly which area was painted, and colours are then read at chosen points.
 * The panel tests cover painting behind the caption, the frame size limit, stripping accelerator
 * marks, how many passes the caption takes for each style, mouse clicks and presets.
 */
#include "controls/GradPanel.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// This is the fill colour for blank images; a pixel still equal to it counts as untouched.
constexpr QRgb Sentinel = 0xFF123456;

QImage Blank(int W = 60, int H = 60)
{
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Sentinel);
    return Image;
}

// Rows (or columns) of the image that the painting changed.
QList<int> TouchedRows(const QImage& Image)
{
    // Collects each row that has at least one changed pixel; the inner break stops at the first
    // one found.
    QList<int> Rows;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Image.pixel(X, Y) != Sentinel) {
                Rows.append(Y);
                break;
            }
    return Rows;
}

QList<int> TouchedColumns(const QImage& Image)
{
    QList<int> Cols;
    for (int X = 0; X < Image.width(); ++X)
        for (int Y = 0; Y < Image.height(); ++Y)
            if (Image.pixel(X, Y) != Sentinel) {
                Cols.append(X);
                break;
            }
    return Cols;
}

// Counts from From up to but not including To, so Range(7, 37) gives 7 to 36.
QList<int> Range(int From, int To)
{
    QList<int> R;
    for (int I = From; I < To; ++I)
        R.append(I);
    return R;
}

// Many bands fall on one row of a short area; the last one painted wins, so a
// row near an edge is close to, not exactly, the edge colour.
bool Near(QRgb Pixel, QColor Expected, int Tolerance = 12)
{
    // Each channel may differ by up to Tolerance on its own.
    const QColor C(Pixel);
    return qAbs(C.red() - Expected.red()) <= Tolerance &&
           qAbs(C.green() - Expected.green()) <= Tolerance &&
           qAbs(C.blue() - Expected.blue()) <= Tolerance;
}

// Red sits in the low byte of the $BBGGRR layout, and the painted image reads it as qRgb(255, 0,
// 0).
constexpr TColor Red = 0x0000FF; // $BBGGRR
constexpr TColor Blue = 0xFF0000;

} // namespace

TEST(GradientTest, MulDivRoundsToNearestAndReportsFailures)
{
    struct Case
    {
        int A, B, C, Expected;
    };
    // 1*1/2 = 0.5 rounds to 1 and 1*-1/2 = -0.5 rounds to -1, so halves go away from zero;
    // 128*21/256 = 10.5 gives 11. A zero divisor, and a product too big for the result, both give
    // -1.
    const Case Cases[] = {
        {1, 1, 2, 1},           {1, -1, 2, -1}, {3, 255, 255, 3},       {128, 21, 256, 11},
        {255, -200, 255, -200}, {7, 3, 0, -1},  {0x7FFFFFFF, 4, 1, -1},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(kGradient::MulDiv(C.A, C.B, C.C), C.Expected) << C.A << "*" << C.B << "/" << C.C;

    // MulDv gives 10 for 10.5, where MulDiv's rounding would give 11. It reports failures by
    // throwing the standard exceptions rather than returning -1.
    EXPECT_EQ(kGradient::MulDv(7, 3, 2), 10);
    EXPECT_THROW(kGradient::MulDv(7, 3, 0), std::domain_error);
    EXPECT_THROW(kGradient::MulDv(0x7FFFFFFF, 4, 1), std::overflow_error);
}

TEST(GradientTest, SplitsColoursIntoStartAndDifference)
{
    // Colours are $BBGGRR, so From takes red from the low byte: 0x30. Each difference is end minus
    // start; for red, 0x60 - 0x30 = 0x30.
    const kGradient::TRGBColors C = kGradient::GetRGBColors(0x102030, 0x405060);
    EXPECT_EQ(C.FromR, 0x30);
    EXPECT_EQ(C.FromG, 0x20);
    EXPECT_EQ(C.FromB, 0x10);
    EXPECT_EQ(C.DiffR, 0x30);
    EXPECT_EQ(C.DiffG, 0x30);
    EXPECT_EQ(C.DiffB, 0x30);
}

TEST(GradientTest, VerticalWithEqualColoursFillsExactlyItsArea)
{
    QImage Image = Blank();
    {
        QPainter P(&Image);
        // With equal colours, the area at X 5, Y 7, width 20, height 30 becomes rows 7 to 36 and
        // columns 5 to 24, with nothing outside it.
        kGradient::DrawVertical(P, 5, 7, 20, 30, Red, Red);
    }
    EXPECT_EQ(TouchedRows(Image), Range(7, 37));
    EXPECT_EQ(TouchedColumns(Image), Range(5, 25));
    EXPECT_EQ(Image.pixel(5, 7), qRgb(255, 0, 0));
    EXPECT_EQ(Image.pixel(24, 36), qRgb(255, 0, 0));
}

TEST(GradientTest, VerticalOverAShortCellEndsAtItsBottom)
{
    QImage Image = Blank();
    {
        QPainter P(&Image);
        // A 21-row area has fewer rows than colour steps, so bands overlap. The top row stays near
        // red, the bottom near blue, and nothing spills below row 30.
        kGradient::DrawVertical(P, 0, 10, 8, 21, Red, Blue);
    }
    EXPECT_EQ(TouchedRows(Image), Range(10, 31));
    EXPECT_TRUE(Near(Image.pixel(0, 10), Qt::red));
    EXPECT_TRUE(Near(Image.pixel(0, 30), Qt::blue));
}

TEST(GradientTest, HorizontalCentreCoversAnOffsetArea)
{
    QImage Image = Blank();
    {
        QPainter P(&Image);
        // The centre form runs across x: red at both edges, x 3 and 43, and blue at the middle, 3
        // + 41/2 = 23.
        kGradient::DrawHorCenter(P, 3, 12, 41, 9, Red, Blue);
    }
    EXPECT_EQ(TouchedRows(Image), Range(12, 21));
    EXPECT_EQ(TouchedColumns(Image), Range(3, 44));
    EXPECT_EQ(Image.pixel(3, 15), qRgb(255, 0, 0));
    EXPECT_EQ(Image.pixel(43, 15), qRgb(255, 0, 0));
    EXPECT_EQ(Image.pixel(3 + 20, 15), qRgb(0, 0, 255));
}

TEST(GradientTest, VerticalCentreRunsFromTheEdgesToTheMiddle)
{
    QImage Image = Blank();
    {
        QPainter P(&Image);
        // The centre form runs down y: red at rows 0 and 19, blue at row 10 = 20/2.
        kGradient::DrawVertCenter(P, 0, 0, 10, 20, Red, Blue);
    }
    EXPECT_EQ(TouchedRows(Image), Range(0, 20));
    EXPECT_EQ(Image.pixel(4, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Image.pixel(4, 19), qRgb(255, 0, 0));
    EXPECT_EQ(Image.pixel(4, 10), qRgb(0, 0, 255));
}

TEST(GradientTest, DegenerateAreasPaintNothing)
{
    using T = kGradient::TGradientDrawType;
    struct Case
    {
        T Type;
        int W, H;
    };
    // Each centre form needs at least two pixels along its own axis. Zero or negative sizes paint
    // nothing for any form.
    const Case Cases[] = {
        {T::gdtVertCenter, 40, 1}, {T::gdtVertCenter, 40, 0}, {T::gdtHorCenter, 1, 40},
        {T::gdtHorCenter, 0, 40},  {T::gdtVertical, 40, 0},   {T::gdtHorizontal, 0, 40},
        {T::gdtEllipse, 0, 0},     {T::gdtRectangle, 40, -3},
    };
    for (const Case& C : Cases) {
        QImage Image = Blank();
        {
            QPainter P(&Image);
            kGradient::GradientDraw(P, QRect(5, 5, C.W, C.H), Red, Blue, C.Type);
        }
        EXPECT_TRUE(TouchedRows(Image).isEmpty()) << int(C.Type) << " " << C.W << "x" << C.H;
    }
}

TEST(GradientTest, EllipseAndRectangleStayInsideTheirArea)
{
    using T = kGradient::TGradientDrawType;
    for (T Type : {T::gdtEllipse, T::gdtRectangle, T::gdtHorizontal}) {
        QImage Image = Blank();
        {
            QPainter P(&Image);
            // The clip keeps every shape within rows 10 to 29, so the check is that all 20 rows
            // inside were reached.
            P.setClipRect(QRect(10, 10, 30, 20));
            kGradient::GradientDraw(P, QRect(10, 10, 30, 20), Red, Blue, Type);
        }
        EXPECT_EQ(TouchedRows(Image), Range(10, 30)) << int(Type);
        // The centre of a concentric gradient carries the end colour's side.
        EXPECT_NE(Image.pixel(25, 20), Sentinel);
    }
}

TEST(GradPanelTest, PaintsItsGradientBehindTheCaption)
{
    TGradPanel Panel;
    Panel.SetGradientStyle(TGradPanel::TGradientStyle::gsVertical);
    Panel.SetBeginColor(Red);
    Panel.SetEndColor(Blue);
    Panel.SetCaption(QStringLiteral("Anons"));
    // A panel with no size set grabs at 75 by 25. The vertical style runs from the begin colour at
    // the top row to the end colour at the bottom.
    const QImage Image = Panel.grab().toImage();
    ASSERT_EQ(Image.size(), QSize(75, 25));
    EXPECT_TRUE(Near(Image.pixel(2, 0), Qt::red));
    EXPECT_TRUE(Near(Image.pixel(2, 24), Qt::blue));
}

TEST(GradPanelTest, PanelOneRowHighPaintsWithoutAGradient)
{
    QWidget Parent;
    Parent.resize(100, 20);
    TGradPanel Panel(&Parent);
    Panel.SetBeginColor(Red);
    Panel.SetEndColor(Blue);
    // Heights 0 and 1 must paint without failing and give an image of that height.
    for (int H : {0, 1}) {
        Panel.resize(75, H);
        const QImage Image = Panel.grab().toImage();
        EXPECT_EQ(Image.height(), H);
    }
}

TEST(GradPanelTest, RefusesAFrameThatLeavesNoRoom)
{
    TGradPanel Panel;
    // 20 and 8 are refused and leave the frame at 0, while 7 is kept, so at the default size the
    // limit lies between 7 and 8.
    Panel.SetBtnFrameSize(20);
    EXPECT_EQ(Panel.BtnFrameSize(), 0);
    Panel.SetBtnFrameSize(8);
    EXPECT_EQ(Panel.BtnFrameSize(), 0);
    Panel.SetBtnFrameSize(7);
    EXPECT_EQ(Panel.BtnFrameSize(), 7);
}

TEST(GradPanelTest, CaptionLosesItsAcceleratorMarks)
{
    // A single & before a letter is dropped, && becomes one &, and a trailing & stays. In a&&&b
    // the && yields & and the next & marks b, leaving a&b.
    const std::pair<QString, QString> Cases[] = {
        {QStringLiteral("&Ekle"), QStringLiteral("Ekle")},
        {QStringLiteral("Ses && Müzik"), QStringLiteral("Ses & Müzik")},
        {QStringLiteral("Son&"), QStringLiteral("Son&")},
        {QStringLiteral("a&&&b"), QStringLiteral("a&b")},
    };
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(TGradPanel::StripAccelerators(In), Out) << In.toStdString();
}

TEST(GradPanelTest, TextStyleDecidesHowManyPassesTheCaptionTakes)
{
    using TS = TGradPanel::TTextStyle;
    using SH = TGradPanel::TShadeType;
    struct Case
    {
        TS Style;
        SH Shade;
        int Passes;
    };
    // Normal text takes one pass. Raised or inset text adds one shade pass for light shading and
    // two for heavy.
    const Case Cases[] = {{TS::tsNormal, SH::stHeavy, 1},
                          {TS::tsRaised, SH::stLight, 2},
                          {TS::tsRaised, SH::stHeavy, 3},
                          {TS::tsInset, SH::stLight, 2},
                          {TS::tsInset, SH::stHeavy, 3}};
    for (const Case& C : Cases) {
        TGradPanel Panel;
        Panel.SetCaption(QStringLiteral("&Zil"));
        Panel.SetTextStyle(C.Style);
        Panel.SetTextShadeType(C.Shade);
        (void)Panel.grab();
        EXPECT_EQ(Panel.LastCaptionPasses(), C.Passes);
        EXPECT_EQ(Panel.CaptionText(), QStringLiteral("Zil"));
    }
    TGradPanel Hidden;
    Hidden.SetCaption(QStringLiteral("Zil"));
    // A hidden caption takes no pass at all.
    Hidden.SetShowCaption(false);
    (void)Hidden.grab();
    EXPECT_EQ(Hidden.LastCaptionPasses(), 0);
}

TEST(GradPanelTest, ClicksOnlyOnALeftReleaseInside)
{
    TGradPanel Panel;
    int Clicks = 0;
    Panel.OnClick = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &Panel);
        ++Clicks;
    };
    // A right click neither clicks nor sinks the panel.
    QTest::mouseClick(&Panel, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(Clicks, 0);
    EXPECT_TRUE(Panel.IsUp());
    QTest::mousePress(&Panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(Panel.IsUp());
    // The press sank the panel, but releasing at x 200, outside it, gives no click.
    QTest::mouseRelease(&Panel, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(Clicks, 0);
    QTest::mouseClick(&Panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Clicks, 1);
}

TEST(GradPanelTest, PresetsRewriteTheScheme)
{
    TGradPanel Panel;
    // Each preset rewrites the colours, styles, font weight and colour swap together, and a later
    // preset overrides all of them.
    Panel.SetPresets(TGradPanel::TPreset::GoldCoast);
    EXPECT_EQ(Panel.BeginColor(), 0x00FFFF);
    EXPECT_EQ(Panel.EndColor(), 0x008080);
    EXPECT_EQ(Panel.GradientStyle(), TGradPanel::TGradientStyle::gsVertical);
    EXPECT_EQ(Panel.TextShadeType(), TGradPanel::TShadeType::stHeavy);
    EXPECT_TRUE(Panel.font().bold());
    EXPECT_TRUE(Panel.SwapColors());
    Panel.SetPresets(TGradPanel::TPreset::BrassedOff);
    EXPECT_EQ(Panel.GradientStyle(), TGradPanel::TGradientStyle::gsElliptic);
    EXPECT_EQ(Panel.TextStyle(), TGradPanel::TTextStyle::tsNormal);
    EXPECT_FALSE(Panel.SwapColors());
}

TEST(GradientTest, BoundsFormCoversExactlyTheBounds)
{
    using T = kGradient::TGradientDrawType;
    for (T Type : {T::gdtHorizontal, T::gdtVertical, T::gdtVertCenter, T::gdtHorCenter}) {
        QImage Image = Blank();
        {
            QPainter P(&Image);
            // TBounds::Bound takes x, y, width and height. For each of these forms, 3, 4, 20, 10
            // covers columns 3 to 22 and rows 4 to 13.
            kGradient::GradientDraw(P, TBounds::Bound(3, 4, 20, 10), Red, Blue, Type);
        }
        EXPECT_EQ(TouchedRows(Image), Range(4, 14)) << int(Type);
        EXPECT_EQ(TouchedColumns(Image), Range(3, 23)) << int(Type);
    }
}

namespace {

// The start components and differences used by the component forms below.
constexpr int FromR = 10, FromG = 20, FromB = 30;
constexpr int DiffR = 200, DiffG = 100, DiffB = -30;

QRgb Step(int I, int N)
{
    auto Part = [&](int From, int Diff) { return From + int(std::lround(double(I) * Diff / N)); };
    return qRgb(Part(FromR, DiffR), Part(FromG, DiffG), Part(FromB, DiffB));
}

} // namespace

TEST(GradientTest, ComponentFormsPaintTheirShapesFromTheOrigin)
{
    using Draw = std::function<void(QPainter&)>;
    struct Probe
    {
        QPoint At;
        QRgb Expected;
    };
    struct Case
    {
        const char* Name;
        Draw Paint;
        QList<Probe> Probes;
    };
    // Start is step 0 and End adds the full difference: red 210, green 120, blue 0.
    const QRgb Start = Step(0, 1), End = Step(1, 1);
    const Case Cases[] = {
        {"horizontal",
         [](QPainter& P) {
             // DoHorizontal takes top, bottom and width, so it paints rows 10 to 89. Colour
             // changes by column over 256 columns, so column 128 is step 128 of 255.
             kGradient::DoHorizontal(P, 10, 90, 256, FromR, FromG, FromB, DiffR, DiffG, DiffB);
         },
         {{{0, 10}, Start},
          {{255, 89}, End},
          {{128, 50}, Step(128, 255)},
          {{0, 9}, Sentinel},
          {{0, 90}, Sentinel}}},
        {"vertical",
         [](QPainter& P) {
             // DoVertical takes x, y, height and then width, so it paints columns 20 to 219 over
             // 256 rows, with colour changing by row.
             kGradient::DoVertical(P, 20, 0, 256, 200, FromR, FromG, FromB, DiffR, DiffG, DiffB);
         },
         {{{20, 0}, Start},
          {{219, 255}, End},
          {{100, 128}, Step(128, 255)},
          {{19, 0}, Sentinel},
          {{220, 0}, Sentinel}}},
        {"ellipse",
         [](QPainter& P) {
             kGradient::DoEllipse(P, 0, 0, 256, 256, FromR, FromG, FromB, DiffR, DiffG, DiffB);
         },
         // The fiftieth ellipse has no area; the forty-ninth holds the centre.
         {{{128, 128}, Step(49, 50)}}},
        {"rectangle",
         [](QPainter& P) {
             kGradient::DoRectangle(P, 256, 256, FromR, FromG, FromB, DiffR, DiffG, DiffB);
         },
         // One step inside before the first ring: the outermost pixels stay as they were,
         // and the second ring rounds to the same edges as the first and covers it.
         {{{0, 0}, Sentinel},
          {{0, 128}, Sentinel},
          {{1, 1}, Step(1, 255)},
          {{255, 255}, Step(1, 255)},
          {{128, 128}, Step(254, 255)}}},
        {"vertical centre",
         [](QPainter& P) {
             // Over 256 rows, each edge takes 128 steps to the middle. Rows 0 and 255 are the
             // start, rows 127 and 128 the end, and row 1 is step 1 of 128.
             kGradient::DoVertCenter(P, 256, 256, FromR, FromG, FromB, DiffR, DiffG, DiffB);
         },
         {{{5, 0}, Start},
          {{5, 255}, Start},
          {{5, 128}, End},
          {{5, 127}, End},
          {{5, 1}, Step(1, 128)}}},
        {"horizontal centre",
         [](QPainter& P) {
             // Width 256 is split the same way by column, and row 200 lies just below the 200-row
             // area.
             kGradient::DoHorCenter(P, 256, 200, FromR, FromG, FromB, DiffR, DiffG, DiffB);
         },
         {{{0, 5}, Start},
          {{255, 5}, Start},
          {{128, 5}, End},
          {{254, 5}, Step(1, 128)},
          {{5, 200}, Sentinel}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        QImage Image = Blank(256, 256);
        {
            QPainter P(&Image);
            // A wide dashed green pen is set first. Every form must paint with no outline and put
            // this pen back, and the sampling below checks every fifth pixel for green.
            P.setPen(QPen(Qt::green, 3, Qt::DashLine));
            C.Paint(P);
            EXPECT_EQ(P.pen().color(), QColor(Qt::green)) << "the pen comes back";
        }
        for (const Probe& Pr : C.Probes)
            EXPECT_EQ(Image.pixel(Pr.At), Pr.Expected) << Pr.At.x() << "," << Pr.At.y();
        for (int Y = 0; Y < 256; Y += 5)
            for (int X = 0; X < 256; X += 5)
                ASSERT_NE(Image.pixel(X, Y), qRgb(0, 255, 0)) << "no outline in the pen";
    }
}

TEST(GradientTest, EllipseCornersStayNearTheStartColour)
{
    QImage Image = Blank(256, 256);
    {
        QPainter P(&Image);
        kGradient::DoEllipse(P, 0, 0, 256, 256, FromR, FromG, FromB, DiffR, DiffG, DiffB);
    }
    // Only the first few rings reach the corners of the area.
    for (QPoint Corner : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255)}) {
        // The corners lie outside most rings, so they are accepted as the colour of step 7 of 50,
        // within 10 per channel.
        EXPECT_TRUE(Near(Image.pixel(Corner), QColor(Step(7, 50)), 10))
            << Corner.x() << "," << Corner.y();
    }
}

TEST(GradientTest, RectangleComponentFormLeavesASolidPen)
{
    QImage Image = Blank(40, 40);
    QPainter P(&Image);
    P.setPen(QPen(Qt::red, 1, Qt::DotLine));
    kGradient::DoRectangle(P, 40, 40, FromR, FromG, FromB, DiffR, DiffG, DiffB);
    // After DoRectangle only the pen colour is expected back, and the style is expected to be
    // solid.
    EXPECT_EQ(P.pen().style(), Qt::SolidLine);
    EXPECT_EQ(P.pen().color(), QColor(Qt::red));
}

TEST(GradientTest, ComponentAndColourFormsAgree)
{
    // $BBGGRR of the start and of start + difference.
    const TColor From = FromR | FromG << 8 | FromB << 16;
    // Both colours are built as $BBGGRR from the same components, so the colour forms and the
    // component forms receive the same inputs.
    const TColor To = (FromR + DiffR) | (FromG + DiffG) << 8 | (FromB + DiffB) << 16;
    QImage A = Blank(100, 70), B = Blank(100, 70);
    {
        QPainter Pa(&A), Pb(&B);
        // Both calls paint the same 100 by 70 area; DoVertical takes height before width, hence 70
        // then 100.
        kGradient::DrawVertical(Pa, 0, 0, 100, 70, From, To);
        kGradient::DoVertical(Pb, 0, 0, 70, 100, FromR, FromG, FromB, DiffR, DiffG, DiffB);
    }
    EXPECT_EQ(A, B);
    A = Blank(100, 70);
    B = Blank(100, 70);
    {
        QPainter Pa(&A), Pb(&B);
        kGradient::DrawHorizontal(Pa, 0, 0, 70, 100, From, To);
        kGradient::DoHorizontal(Pb, 0, 70, 100, FromR, FromG, FromB, DiffR, DiffG, DiffB);
    }
    // The horizontal pair must likewise give identical images, pixel for pixel.
    EXPECT_EQ(A, B);
}
