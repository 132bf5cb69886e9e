/*
 * Paints gradient panels with a bevelled frame and a shaded caption, and turns mouse, key and
 * shortcut input into clicks. The kGradient helpers split two colours into start components and
 * per-channel differences. They then step from the start colour to the end colour over bands,
 * centred lines or shrinking rings, with MulDiv's rounded scaling for both edges and colour steps.
 * TGradPanel keeps colours, styles and caption in fields whose setters repaint. paintEvent draws
 * the gradient first, then the frame, the caption in offset passes, and last the focus rectangle,
 * so each layer covers the one before.
 */
#include "controls/GradPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcutEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <cmath>
#include <limits>
#include <stdexcept>

// A value whose top byte is all ones picks a colour of the application palette by its low byte,
// and a low byte not listed falls back to the window colour. Any other value is read as red in the
// low byte, green in the next and blue in the third, so 0x008080 gives red 128, green 128, blue 0.
QColor ColorToQColor(TColor AColor)
{
    const quint32 Value = quint32(AColor);
    if ((Value & 0xFF000000u) == 0xFF000000u) {
        const QPalette Pal = QApplication::palette();
        switch (Value & 0xFFu) {
        case 0x05:
            return Pal.color(QPalette::Base);
        case 0x0F:
            return Pal.color(QPalette::Button);
        case 0x10:
            return Pal.color(QPalette::Dark);
        case 0x11:
            return Pal.color(QPalette::Disabled, QPalette::Text);
        case 0x14:
            return Pal.color(QPalette::Light);
        default:
            return Pal.color(QPalette::Window);
        }
    }
    return QColor(int(Value & 0xFF), int((Value >> 8) & 0xFF), int((Value >> 16) & 0xFF));
}

namespace kGradient {

// Multiplies in 64 bits and divides with rounding half away from zero, giving -1 for a zero
// denominator or a quotient outside int. For example, 3*5/2 gives (15+1)/2 = 8 and -3*5/2 gives
// -8.
int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    const qint64 Product = qint64(nNumber) * nNumerator;
    const qint64 Den = nDenominator;
    const bool Negative = (Product < 0) != (Den < 0);
    const qint64 AbsP = Product < 0 ? -Product : Product;
    const qint64 AbsD = Den < 0 ? -Den : Den;
    qint64 Q = (AbsP + AbsD / 2) / AbsD;
    if (Negative)
        Q = -Q;
    if (Q > std::numeric_limits<int>::max() || Q < std::numeric_limits<int>::min())
        return -1;
    return int(Q);
}

// Unlike MulDiv this truncates toward zero and throws on a zero denominator or an overflowing
// quotient, so 7*1/2 gives 3.
int MulDv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        throw std::domain_error("MulDv: division by zero");
    const qint64 Q = qint64(nNumber) * nNumerator / nDenominator;
    if (Q > std::numeric_limits<int>::max() || Q < std::numeric_limits<int>::min())
        throw std::overflow_error("MulDv: quotient outside 32 bits");
    return int(Q);
}

// DiffColor is read as the end colour: each Diff field is its component minus the start's, so
// going from 0x000000 to 0x00FF00 gives FromG 0, DiffG 255 and the other differences 0.
TRGBColors GetRGBColors(TColor FromColor, TColor DiffColor)
{
    TRGBColors C;
    C.FromR = int(FromColor & 0xFF);
    C.FromG = int((FromColor >> 8) & 0xFF);
    C.FromB = int((FromColor >> 16) & 0xFF);
    C.DiffR = int(DiffColor & 0xFF) - C.FromR;
    C.DiffG = int((DiffColor >> 8) & 0xFF) - C.FromG;
    C.DiffB = int((DiffColor >> 16) & 0xFF) - C.FromB;
    return C;
}

namespace {

QColor StepColor(const TRGBColors& C, int I, int N)
{
    // Component values outside a byte cannot arise for 0 <= I <= N; the clamp
    // keeps a stray caller from wrapping into a different colour.
    auto Part = [&](int From, int Diff) { return qBound(0, From + MulDiv(I, Diff, N), 255); };
    return QColor(Part(C.FromR, C.DiffR), Part(C.FromG, C.DiffG), Part(C.FromB, C.DiffB));
}

// Fills from (X1, Y1) up to but not including (X2, Y2) and skips an empty or inverted area, so the
// loops can pass zero-width bands.
void FillEdges(QPainter& Canvas, int X1, int Y1, int X2, int Y2, const QColor& Color)
{
    if (X2 > X1 && Y2 > Y1)
        Canvas.fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), Color);
}

// Same byte order as ColorToQColor but with no palette lookup.
QColor Plain(TColor AColor)
{
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

// Restores the painter's pen and brush after a routine that hides the pen.
struct TPenKeeper
{
    // Saves the whole painter state, not only pen and brush, until the keeper leaves scope.
    explicit TPenKeeper(QPainter& P) : Painter(P) { Painter.save(); }
    ~TPenKeeper() { Painter.restore(); }
    QPainter& Painter;
};

} // namespace

void GradientDraw(QPainter& Canvas, const QRect& ARect, TColor FromColor, TColor DiffColor,
                  TGradientDrawType DrawType)
{
    GradientDraw(Canvas, TBounds::Bound(ARect.left(), ARect.top(), ARect.width(), ARect.height()),
                 FromColor, DiffColor, DrawType);
}

void GradientDraw(QPainter& Canvas, const TBounds& ABounds, TColor FromColor, TColor DiffColor,
                  TGradientDrawType DrawType)
{
    const int L = ABounds.Left, T = ABounds.Top, W = ABounds.Width, H = ABounds.Height;
    switch (DrawType) {
    case TGradientDrawType::gdtHorizontal:
        // Through the last row: the bounds' Bottom is the last row itself, and
        // stopping there would leave that row unpainted.
        DrawHorizontal(Canvas, L, T, T + H, W, FromColor, DiffColor);
        break;
    case TGradientDrawType::gdtVertical:
        DrawVertical(Canvas, L, T, W, H, FromColor, DiffColor);
        break;
    case TGradientDrawType::gdtEllipse:
        DrawEllipse(Canvas, L, T, W, H, FromColor, DiffColor);
        break;
    case TGradientDrawType::gdtRectangle:
        DrawRectangle(Canvas, L, T, W, H, FromColor, DiffColor);
        break;
    case TGradientDrawType::gdtVertCenter:
        DrawVertCenter(Canvas, L, T, W, H, FromColor, DiffColor);
        break;
    case TGradientDrawType::gdtHorCenter:
        DrawHorCenter(Canvas, L, T, W, H, FromColor, DiffColor);
        break;
    }
}

namespace {

void HorizontalBands(QPainter& Canvas, int Left, int Top, int Bottom, int Width,
                     const TRGBColors& C)
{
    if (Width <= 0 || Bottom <= Top)
        return;
    for (int I = 0; I <= 255; ++I)
        FillEdges(Canvas, Left + MulDiv(I, Width, 256), Top, Left + MulDiv(I + 1, Width, 256),
                  Bottom, StepColor(C, I, 255));
}

void VerticalBands(QPainter& Canvas, int Left, int Top, int Width, int Height, const TRGBColors& C)
{
    if (Width <= 0 || Height <= 0)
        return;
    for (int I = 0; I <= 255; ++I)
        FillEdges(Canvas, Left, Top + MulDiv(I, Height, 256), Left + Width,
                  Top + MulDiv(I + 1, Height, 256), StepColor(C, I, 255));
}

void VertCenterLines(QPainter& Canvas, int Left, int Top, int Width, int Height,
                     const TRGBColors& C)
{
    // Below two rows there is no middle to run towards: the step count would be
    // zero and the lines would fall outside the area.
    if (Width <= 0 || Height < 2)
        return;
    const int Half = Height / 2;
    for (int I = 0; I <= Half; ++I) {
        const QColor Color = StepColor(C, I, Half);
        FillEdges(Canvas, Left, Top + I, Left + Width, Top + I + 1, Color);
        FillEdges(Canvas, Left, Top + Height - I - 1, Left + Width, Top + Height - I, Color);
    }
}

void HorCenterLines(QPainter& Canvas, int Left, int Top, int Width, int Height, const TRGBColors& C)
{
    if (Height <= 0 || Width < 2)
        return;
    const int Half = Width / 2;
    for (int I = 0; I <= Half; ++I) {
        const QColor Color = StepColor(C, I, Half);
        FillEdges(Canvas, Left + I, Top, Left + I + 1, Top + Height, Color);
        FillEdges(Canvas, Left + Width - I - 1, Top, Left + Width - I, Top + Height, Color);
    }
}

void EllipseRings(QPainter& Canvas, int Left, int Top, int Width, int Height, const TRGBColors& C)
{
    if (Width <= 0 || Height <= 0)
        return;
    TPenKeeper Keep(Canvas);
    Canvas.setPen(Qt::NoPen);
    // The outermost ellipse reaches a third of the size past each side. With semi-axes of five
    // sixths of the size, it still covers the area's corners.
    const int X0 = -(Width / 3), X1 = Width + Width / 3;
    const int Y0 = -(Height / 3), Y1 = Height + Height / 3;
    const int W = X1 - X0, H = Y1 - Y0;
    for (int I = 0; I <= 50; ++I) {
        Canvas.setBrush(StepColor(C, I, 50));
        const int L = Left + X0 + I * W / 100, T = Top + Y0 + I * H / 100;
        const int R = Left + X1 - I * W / 100, B = Top + Y1 - I * H / 100;
        if (R > L && B > T)
            Canvas.drawEllipse(QRect(L, T, R - L, B - T));
    }
}

// Edges round half to even; a rectangle filled without a pen covers one pixel less
// to the right and bottom, hence the start at size + 2. ShrinkFirst steps inside
// before the first fill, so the outermost ring keeps what was under it.
void RectangleRings(QPainter& Canvas, int Left, int Top, int Width, int Height, const TRGBColors& C,
                    bool ShrinkFirst)
{
    if (Width <= 0 || Height <= 0)
        return;
    // Each side moves in Width/510 per step, so after 255 steps it has moved half the width. With
    // Width 255 the step is 0.5: a left edge at 0.5 rounds to 0 and one at 1.5 to 2.
    double X0 = 0, X1 = Width + 2, Y0 = 0, Y1 = Height + 2;
    const double Sx = Width / 2.0 / 255.0, Sy = Height / 2.0 / 255.0;
    auto Shrink = [&] {
        X0 += Sx;
        X1 -= Sx;
        Y0 += Sy;
        Y1 -= Sy;
    };
    for (int I = 0; I <= 255; ++I) {
        if (ShrinkFirst)
            Shrink();
        const int L = Left + int(std::nearbyint(X0)), T = Top + int(std::nearbyint(Y0));
        const int R = Left + int(std::nearbyint(X1)) - 1, B = Top + int(std::nearbyint(Y1)) - 1;
        FillEdges(Canvas, L, T, R, B, StepColor(C, I, 255));
        if (!ShrinkFirst)
            Shrink();
    }
}

// Takes the differences as given instead of deriving them from an end colour as GetRGBColors does.
TRGBColors Components(quint8 FromR, quint8 FromG, quint8 FromB, int DiffR, int DiffG, int DiffB)
{
    TRGBColors C;
    C.FromR = FromR;
    C.FromG = FromG;
    C.FromB = FromB;
    C.DiffR = DiffR;
    C.DiffG = DiffG;
    C.DiffB = DiffB;
    return C;
}

} // namespace

// Equal colours skip the bands and fill the area once.
void DrawHorizontal(QPainter& Canvas, int Left, int Top, int Bottom, int Width, TColor FromColor,
                    TColor DiffColor)
{
    if (FromColor == DiffColor) {
        if (Width > 0)
            FillEdges(Canvas, Left, Top, Left + Width, Bottom, Plain(FromColor));
        return;
    }
    HorizontalBands(Canvas, Left, Top, Bottom, Width, GetRGBColors(FromColor, DiffColor));
}

void DrawVertical(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                  TColor DiffColor)
{
    if (FromColor == DiffColor) {
        FillEdges(Canvas, Left, Top, Left + Width, Top + Height, Plain(FromColor));
        return;
    }
    VerticalBands(Canvas, Left, Top, Width, Height, GetRGBColors(FromColor, DiffColor));
}

// The size check comes first, so an area too small for centred lines is left unpainted even in a
// single colour.
void DrawVertCenter(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                    TColor DiffColor)
{
    if (Width <= 0 || Height < 2)
        return;
    if (FromColor == DiffColor) {
        FillEdges(Canvas, Left, Top, Left + Width, Top + Height, Plain(FromColor));
        return;
    }
    VertCenterLines(Canvas, Left, Top, Width, Height, GetRGBColors(FromColor, DiffColor));
}

void DrawHorCenter(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                   TColor DiffColor)
{
    if (Height <= 0 || Width < 2)
        return;
    if (FromColor == DiffColor) {
        FillEdges(Canvas, Left, Top, Left + Width, Top + Height, Plain(FromColor));
        return;
    }
    HorCenterLines(Canvas, Left, Top, Width, Height, GetRGBColors(FromColor, DiffColor));
}

void DrawEllipse(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                 TColor DiffColor)
{
    if (FromColor == DiffColor) {
        FillEdges(Canvas, Left, Top, Left + Width, Top + Height, Plain(FromColor));
        return;
    }
    EllipseRings(Canvas, Left, Top, Width, Height, GetRGBColors(FromColor, DiffColor));
}

void DrawRectangle(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                   TColor DiffColor)
{
    if (FromColor == DiffColor) {
        FillEdges(Canvas, Left, Top, Left + Width, Top + Height, Plain(FromColor));
        return;
    }
    TPenKeeper Keep(Canvas);
    RectangleRings(Canvas, Left, Top, Width, Height, GetRGBColors(FromColor, DiffColor), false);
}

// The Do routines take start components and ready-made differences. This one anchors the bands at
// x 0.
void DoHorizontal(QPainter& Cnvs, int Tp, int Bt, int Wd, quint8 FromR, quint8 FromG, quint8 FromB,
                  int DiffR, int DiffG, int DiffB)
{
    HorizontalBands(Cnvs, 0, Tp, Bt, Wd, Components(FromR, FromG, FromB, DiffR, DiffG, DiffB));
}

void DoVertical(QPainter& Cnvs, int Lf, int Tp, int Hg, int Wd, quint8 FromR, quint8 FromG,
                quint8 FromB, int DiffR, int DiffG, int DiffB)
{
    VerticalBands(Cnvs, Lf, Tp, Wd, Hg, Components(FromR, FromG, FromB, DiffR, DiffG, DiffB));
}

void DoEllipse(QPainter& Cnvs, int Lf, int Tp, int Wd, int Hg, quint8 FromR, quint8 FromG,
               quint8 FromB, int DiffR, int DiffG, int DiffB)
{
    EllipseRings(Cnvs, Lf, Tp, Wd, Hg, Components(FromR, FromG, FromB, DiffR, DiffG, DiffB));
}

// Shrinks before the first fill and runs the rings even when every difference is zero.
void DoRectangle(QPainter& Cnvs, int Wd, int Hg, quint8 FromR, quint8 FromG, quint8 FromB,
                 int DiffR, int DiffG, int DiffB)
{
    // Only the pen's colour survives: the pen put back is a solid cosmetic pen of width 0,
    // whatever style and width it had.
    const QColor PenColor = Cnvs.pen().color();
    Cnvs.setPen(Qt::NoPen);
    RectangleRings(Cnvs, 0, 0, Wd, Hg, Components(FromR, FromG, FromB, DiffR, DiffG, DiffB), true);
    // Callers draw their frame next with the same pen, so it is left drawing.
    Cnvs.setPen(QPen(PenColor, 0, Qt::SolidLine));
}

void DoVertCenter(QPainter& Cnvs, int Wd, int Hg, quint8 FromR, quint8 FromG, quint8 FromB,
                  int DiffR, int DiffG, int DiffB)
{
    VertCenterLines(Cnvs, 0, 0, Wd, Hg, Components(FromR, FromG, FromB, DiffR, DiffG, DiffB));
}

void DoHorCenter(QPainter& Cnvs, int Wd, int Hg, quint8 FromR, quint8 FromG, quint8 FromB,
                 int DiffR, int DiffG, int DiffB)
{
    HorCenterLines(Cnvs, 0, 0, Wd, Hg, Components(FromR, FromG, FromB, DiffR, DiffG, DiffB));
}

} // namespace kGradient

// With WA_OpaquePaintEvent Qt does not clear the background before paintEvent.
TGradPanel::TGradPanel(QWidget* AParent) : QWidget(AParent)
{
    resize(75, 25);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

TGradPanel::~TGradPanel() = default;

// Shared by the colour properties: writes through the reference and repaints only on a change.
void TGradPanel::SetColorField(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    update();
}

void TGradPanel::SetBtnFrameSize(int Value)
{
    // A size above width/2 - 5 or height/2 - 5 is ignored, so on the default 75 by 25 panel the
    // largest accepted size is 7. Zero or less draws no frame.
    if (Value > width() / 2 - 5 || Value > height() / 2 - 5 || Value == FBtnFrameSize)
        return;
    FBtnFrameSize = Value;
    update();
}

void TGradPanel::SetGradientStyle(TGradientStyle Value)
{
    if (Value == FGradientStyle)
        return;
    FGradientStyle = Value;
    update();
}

void TGradPanel::SetTextStyle(TTextStyle Value)
{
    if (Value == FTextStyle)
        return;
    FTextStyle = Value;
    update();
}

void TGradPanel::SetTextShadeType(TShadeType Value)
{
    if (Value == FShadeType)
        return;
    FShadeType = Value;
    update();
}

void TGradPanel::SetPresets(TPreset Value)
{
    struct TScheme
    {
        TColor Begin, End;
        TGradientStyle Style;
        TTextStyle Text;
        TShadeType Shade;
        TColor TxtHi, TxtSh, BtnHi, BtnSh, Disabled;
        const char* Family;
        int Size;
        TColor Font;
        bool Bold;
    };
    using G = TGradientStyle;
    using T = TTextStyle;
    using S = TShadeType;
    // Indexed by the preset's ordinal, so the rows must keep TPreset's order and Value must be one
    // of the six.
    static const TScheme Schemes[] = {
        {0x800000, 0xFFFF00, G::gsVertCenter, T::tsRaised, S::stLight, kColor::clBtnHighlight,
         kColor::clBtnShadow, kColor::clBtnHighlight, kColor::clBtnShadow, 0x808080, "Tahoma", 8,
         kColor::clBlack, false},
        {0x00FFFF, 0x008080, G::gsVertical, T::tsRaised, S::stHeavy, 0xBFFFFF, 0x007171, 0xB3FFFF,
         0x616161, 0x00BBBB, "Arial", 10, 0x00BBBB, true},
        {0x000000, 0x00FF00, G::gsRectangle, T::tsRaised, S::stLight, 0xACFFAC, 0x004000,
         kColor::clBtnHighlight, kColor::clBtnShadow, 0x008080, "Courier", 8, 0x008000, false},
        {0xCECECE, 0x5F5F5F, G::gsVertical, T::tsInset, S::stHeavy, kColor::clBtnHighlight,
         kColor::clBtnShadow, 0xFFFFFF, 0x000000, 0x808080, "Times New Roman", 10, kColor::clBlack,
         true},
        {0x00FFFF, 0x0000FF, G::gsHorizontal, T::tsRaised, S::stHeavy, 0xCFE7E6, 0x0058B0,
         kColor::clBtnHighlight, kColor::clBtnShadow, 0x808080, "MS Sans Serif", 8, 0x000040, true},
        {0xCEFFFF, 0x92C2C2, G::gsElliptic, T::tsNormal, S::stLight, 0xEFFFFF, 0x92C2C2, 0xEFFFFF,
         0x92C2C2, 0x008080, "Verdana", 9, 0x000080, false},
    };
    // Fields are written directly, without their setters, and one update repaints at the end.
    // setFont also raises a font change, which changeEvent repaints as well.
    FPreset = Value;
    const TScheme& S0 = Schemes[int(Value)];
    FBeginClr = S0.Begin;
    FEndClr = S0.End;
    FGradientStyle = S0.Style;
    FTextStyle = S0.Text;
    FShadeType = S0.Shade;
    FTxtHiliteClr = S0.TxtHi;
    FTxtShadowClr = S0.TxtSh;
    FBtnHiliteClr = S0.BtnHi;
    FBtnShadowClr = S0.BtnSh;
    FDisabledColor = S0.Disabled;
    FFontClr = S0.Font;
    QFont F(QString::fromLatin1(S0.Family));
    F.setPointSize(S0.Size);
    F.setBold(S0.Bold);
    setFont(F);
    // Only this preset touches FSwapClr.
    if (Value == TPreset::BrassedOff)
        FSwapClr = false;
    update();
}

void TGradPanel::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    UpdateShortcut();
    update();
}

void TGradPanel::SetShowCaption(bool Value)
{
    if (Value == FShowCaption)
        return;
    FShowCaption = Value;
    update();
}

void TGradPanel::SetAlignment(Qt::Alignment Value)
{
    FAlignment = Value;
    update();
}

// Id 0 means no shortcut is held. The old grab is released first, then a caption like "&Save"
// grabs Alt+S; a caption without a marked letter grabs nothing.
void TGradPanel::UpdateShortcut()
{
    if (FShortcutId != 0) {
        releaseShortcut(FShortcutId);
        FShortcutId = 0;
    }
    const QKeySequence Mnemonic = QKeySequence::mnemonic(FCaption);
    if (!Mnemonic.isEmpty())
        FShortcutId = grabShortcut(Mnemonic);
}

// The caption as shown, without marks, for measuring. "Save && &Quit" becomes "Save & Quit", and a
// '&' as the last character is kept.
QString TGradPanel::StripAccelerators(const QString& ACaption)
{
    QString Result;
    const qsizetype N = ACaption.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar Ch = ACaption.at(I);
        if (Ch == QLatin1Char('&') && I < N - 1) {
            // "&&" stands for one "&"; a single mark only flags the next letter.
            if (ACaption.at(I + 1) == QLatin1Char('&')) {
                Result += Ch;
                ++I;
            }
            continue;
        }
        Result += Ch;
    }
    return Result;
}

void TGradPanel::DrawCaptionAt(QPainter& Painter, int Offset, int Dx, int Dy, const QColor& Color)
{
    // Measures the stripped text but draws the marked caption with TextShowMnemonic, so the size
    // matches what shows and the marked letter is underlined.
    const QFontMetrics Fm(font());
    const QSize TextSize = Fm.size(Qt::TextSingleLine, FCaption2);
    int X;
    // Left and right alignment keep a 2-pixel margin and anything else centres. Vertically the
    // caption is always centred, and Offset shifts it one pixel down and right while pressed.
    if (FAlignment & Qt::AlignLeft)
        X = 2 + Offset;
    else if (FAlignment & Qt::AlignRight)
        X = width() - TextSize.width() - 2 + Offset;
    else
        X = (width() - TextSize.width()) / 2 + Offset;
    const int Y = (height() - TextSize.height()) / 2 + Offset;
    Painter.setPen(Color);
    Painter.drawText(QRect(X + Dx, Y + Dy, TextSize.width() + 1, TextSize.height()),
                     Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop, FCaption);
    ++FCaptionPasses;
}

void TGradPanel::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.setFont(font());
    // The gradient style is passed by ordinal as a draw type, so both enums must list their styles
    // in the same order.
    const QRect R = rect();
    // A panel squeezed to one row or less has nothing to run a gradient over.
    if (R.width() >= 1 && R.height() >= 2)
        kGradient::GradientDraw(P, R, FBeginClr, FEndClr,
                                static_cast<kGradient::TGradientDrawType>(int(FGradientStyle)));

    // The 3-D frame, drawn inward one ring per pixel of frame size.
    const QColor TopLeft = ColorToQColor(mUp ? FBtnHiliteClr : FBtnShadowClr);
    // Highlight on top and left when mUp is set; while pressed the colours swap and the frame
    // looks sunken.
    const QColor BottomRight = ColorToQColor(mUp ? FBtnShadowClr : FBtnHiliteClr);
    QRect F = R;
    // Each ring is one pixel further in, and the loop stops once the area is one pixel thin.
    for (int I = 0; I < FBtnFrameSize && F.width() > 1 && F.height() > 1; ++I) {
        P.fillRect(QRect(F.left(), F.top(), F.width(), 1), TopLeft);
        P.fillRect(QRect(F.left(), F.top(), 1, F.height()), TopLeft);
        P.fillRect(QRect(F.left(), F.bottom(), F.width(), 1), BottomRight);
        P.fillRect(QRect(F.right(), F.top(), 1, F.height()), BottomRight);
        F.adjust(1, 1, -1, -1);
    }
    const int Offset = mUp ? 0 : 1;

    FCaptionPasses = 0;
    if (FShowCaption && !FCaption.isEmpty()) {
        FCaption2 = StripAccelerators(FCaption);
        const bool Heavy = FShadeType == TShadeType::stHeavy;
        const QColor Hi = ColorToQColor(FTxtHiliteClr), Sh = ColorToQColor(FTxtShadowClr);
        // Passes are drawn back to front, the last on top. Disabled text takes the highlight
        // down-right under the disabled colour. Raised text puts the highlight up-left and inset
        // text puts it down-right, and a heavy shade adds a shadow pass on the opposite side.
        if (!isEnabled()) {
            if (Heavy)
                DrawCaptionAt(P, Offset, -1, -1, Sh);
            DrawCaptionAt(P, Offset, 1, 1, Hi);
            DrawCaptionAt(P, Offset, 0, 0, ColorToQColor(FDisabledColor));
        } else if (FTextStyle == TTextStyle::tsRaised) {
            DrawCaptionAt(P, Offset, -1, -1, Hi);
            if (Heavy)
                DrawCaptionAt(P, Offset, 1, 1, Sh);
            DrawCaptionAt(P, Offset, 0, 0, ColorToQColor(FFontClr));
        } else if (FTextStyle == TTextStyle::tsInset) {
            if (Heavy)
                DrawCaptionAt(P, Offset, -1, -1, Sh);
            DrawCaptionAt(P, Offset, 1, 1, Hi);
            DrawCaptionAt(P, Offset, 0, 0, ColorToQColor(FFontClr));
        } else {
            DrawCaptionAt(P, Offset, 0, 0, ColorToQColor(FFontClr));
        }
    }

    if (FShowFocus && hasFocus()) {
        QStyleOptionFocusRect Opt;
        Opt.initFrom(this);
        Opt.rect = QRect(QPoint(2, 2), QPoint(width() - 3, height() - 3));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Opt, &P, this);
    }
}

void TGradPanel::Click()
{
    Clicking = true;
    if (OnClick)
        OnClick(this);
}

void TGradPanel::mousePressEvent(QMouseEvent* Event)
{
    // Only the left button marks the panel pressed, which paintEvent reads through mUp.
    if (Event->button() == Qt::LeftButton)
        mUp = false;
    QWidget::mousePressEvent(Event);
}

void TGradPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    Clicking = false;
    // The left button must be released inside the panel, so dragging out first cancels the click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
    QWidget::mouseReleaseEvent(Event);
}

void TGradPanel::enterEvent(QEnterEvent* Event)
{
    // Coming back in with the left button still held counts as pressed again.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        mUp = false;
    if (OnMouseEnter)
        OnMouseEnter(this);
    QWidget::enterEvent(Event);
}

void TGradPanel::leaveEvent(QEvent* Event)
{
    if (QApplication::mouseButtons() & Qt::LeftButton)
        Clicking = false;
    if (OnMouseLeave)
        OnMouseLeave(this);
    QWidget::leaveEvent(Event);
}

void TGradPanel::keyPressEvent(QKeyEvent* Event)
{
    // Return and Enter click and are consumed.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        Click();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TGradPanel::focusInEvent(QFocusEvent* Event)
{
    update();
    QWidget::focusInEvent(Event);
}

void TGradPanel::focusOutEvent(QFocusEvent* Event)
{
    update();
    QWidget::focusOutEvent(Event);
}

void TGradPanel::changeEvent(QEvent* Event)
{
    // Enabling changes the caption colours and a font change its size.
    if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(Event);
}

bool TGradPanel::event(QEvent* Event)
{
    if (Event->type() == QEvent::Shortcut) {
        auto* S = static_cast<QShortcutEvent*>(Event);
        // Only this panel's grabbed id clicks, and only while the panel is enabled; otherwise the
        // event passes on to QWidget.
        if (S->shortcutId() == FShortcutId && isEnabled()) {
            Click();
            return true;
        }
    }
    return QWidget::event(Event);
}
