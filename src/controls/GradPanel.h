#pragma once

#include "utility/Evrensel_Tipler.h"

#include <QWidget>
#include <functional>

class QPainter;

// Colours as the window definitions state them: $00BBGGRR, or a system colour
// (high byte 0xFF, low byte the system colour number) resolved from the palette
// only where a frame or text is drawn.
using TColor = qint32;

namespace kColor {
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clWindow = qint32(0xFF000005u);
inline constexpr TColor clBtnFace = qint32(0xFF00000Fu);
inline constexpr TColor clBtnShadow = qint32(0xFF000010u);
inline constexpr TColor clGrayText = qint32(0xFF000011u);
inline constexpr TColor clBtnHighlight = qint32(0xFF000014u);
} // namespace kColor

// Resolves a colour for painting: system colours through the application
// palette, plain ones by their three low bytes.
QColor ColorToQColor(TColor AColor);

namespace kGradient {

enum class TGradientDrawType
{
    gdtHorizontal,
    gdtVertical,
    gdtEllipse,
    gdtRectangle,
    gdtVertCenter,
    gdtHorCenter
};

struct TRGBColors
{
    int FromR = 0, FromG = 0, FromB = 0;
    int DiffR = 0, DiffG = 0, DiffB = 0;
};

// Multiply then divide, rounded to the nearest (halves away from zero); -1 for a
// zero denominator or a result outside 32 bits, as the painting has always used it.
int MulDiv(int nNumber, int nNumerator, int nDenominator);
// The same product and quotient truncated; throws std::domain_error for a zero
// denominator and std::overflow_error for a quotient outside 32 bits.
int MulDv(int nNumber, int nNumerator, int nDenominator);

TRGBColors GetRGBColors(TColor FromColor, TColor DiffColor);

void GradientDraw(QPainter& Canvas, const QRect& ARect, TColor FromColor, TColor DiffColor,
                  TGradientDrawType DrawType);
void GradientDraw(QPainter& Canvas, const TBounds& ABounds, TColor FromColor, TColor DiffColor,
                  TGradientDrawType DrawType);
void DrawHorizontal(QPainter& Canvas, int Left, int Top, int Bottom, int Width, TColor FromColor,
                    TColor DiffColor);
void DrawVertical(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                  TColor DiffColor);
void DrawEllipse(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                 TColor DiffColor);
void DrawRectangle(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                   TColor DiffColor);
void DrawVertCenter(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                    TColor DiffColor);
void DrawHorCenter(QPainter& Canvas, int Left, int Top, int Width, int Height, TColor FromColor,
                   TColor DiffColor);

// The same gradients from start components and differences instead of two colours.
// DoHorizontal starts at x = 0; DoRectangle, DoVertCenter and DoHorCenter paint from
// the origin. DoRectangle steps inside before its first ring and leaves a solid pen.
void DoHorizontal(QPainter& Cnvs, int Tp, int Bt, int Wd, quint8 FromR, quint8 FromG, quint8 FromB,
                  int DiffR, int DiffG, int DiffB);
void DoVertical(QPainter& Cnvs, int Lf, int Tp, int Hg, int Wd, quint8 FromR, quint8 FromG,
                quint8 FromB, int DiffR, int DiffG, int DiffB);
void DoEllipse(QPainter& Cnvs, int Lf, int Tp, int Wd, int Hg, quint8 FromR, quint8 FromG,
               quint8 FromB, int DiffR, int DiffG, int DiffB);
void DoRectangle(QPainter& Cnvs, int Wd, int Hg, quint8 FromR, quint8 FromG, quint8 FromB,
                 int DiffR, int DiffG, int DiffB);
void DoVertCenter(QPainter& Cnvs, int Wd, int Hg, quint8 FromR, quint8 FromG, quint8 FromB,
                  int DiffR, int DiffG, int DiffB);
void DoHorCenter(QPainter& Cnvs, int Wd, int Hg, quint8 FromR, quint8 FromG, quint8 FromB,
                 int DiffR, int DiffG, int DiffB);

} // namespace kGradient

// A panel painted with a gradient, an optional 3-D frame and a flat, raised or
// inset caption. The main window's frame and every announcement button sit on one.
class TGradPanel : public QWidget
{
    Q_OBJECT
public:
    enum class TGradientStyle
    {
        gsHorizontal,
        gsVertical,
        gsElliptic,
        gsRectangle,
        gsVertCenter,
        gsHorizCenter
    };
    enum class TTextStyle
    {
        tsNormal,
        tsRaised,
        tsInset
    };
    enum class TShadeType
    {
        stLight,
        stHeavy
    };
    enum class TPreset
    {
        None,
        GoldCoast,
        LimeBox,
        Aluminum,
        SunRise,
        BrassedOff
    };

    explicit TGradPanel(QWidget* AParent = nullptr);
    ~TGradPanel() override;

    TColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor Value) { SetColorField(FDisabledColor, Value); }
    TColor BtnHiliteClr() const { return FBtnHiliteClr; }
    void SetBtnHiliteClr(TColor Value) { SetColorField(FBtnHiliteClr, Value); }
    TColor BtnShadowClr() const { return FBtnShadowClr; }
    void SetBtnShadowClr(TColor Value) { SetColorField(FBtnShadowClr, Value); }
    TColor TxtHiliteClr() const { return FTxtHiliteClr; }
    void SetTxtHiliteClr(TColor Value) { SetColorField(FTxtHiliteClr, Value); }
    TColor TxtShadowClr() const { return FTxtShadowClr; }
    void SetTxtShadowClr(TColor Value) { SetColorField(FTxtShadowClr, Value); }
    TColor BeginColor() const { return FBeginClr; }
    void SetBeginColor(TColor Value) { SetColorField(FBeginClr, Value); }
    TColor EndColor() const { return FEndClr; }
    void SetEndColor(TColor Value) { SetColorField(FEndClr, Value); }
    TColor FontColor() const { return FFontClr; }
    void SetFontColor(TColor Value) { SetColorField(FFontClr, Value); }

    int BtnFrameSize() const { return FBtnFrameSize; }
    // Ignored when the frame would not leave 5 pixels on each side.
    void SetBtnFrameSize(int Value);
    bool SwapColors() const { return FSwapClr; }
    void SetSwapColors(bool Value) { FSwapClr = Value; }
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value) { FShowFocus = Value; }
    TGradientStyle GradientStyle() const { return FGradientStyle; }
    void SetGradientStyle(TGradientStyle Value);
    TTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TTextStyle Value);
    TShadeType TextShadeType() const { return FShadeType; }
    void SetTextShadeType(TShadeType Value);
    TPreset Presets() const { return FPreset; }
    // Schemes are picked while a window is designed; applying one rewrites the colours.
    void SetPresets(TPreset Value);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    // The caption without accelerator marks, as last painted.
    QString CaptionText() const { return FCaption2; }
    bool IsUp() const { return mUp; }

    // How many times the caption was drawn in the last paint (one per text pass).
    int LastCaptionPasses() const { return FCaptionPasses; }

    static QString StripAccelerators(const QString& ACaption);

    int Tag = 0;
    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender)> OnMouseEnter;
    std::function<void(QObject* Sender)> OnMouseLeave;

    void Click();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void SetColorField(TColor& Field, TColor Value);
    void DrawCaptionAt(QPainter& Painter, int Offset, int Dx, int Dy, const QColor& Color);
    void UpdateShortcut();

    TColor FDisabledColor = kColor::clGrayText;
    TColor FBtnHiliteClr = kColor::clBtnHighlight;
    TColor FBtnShadowClr = kColor::clBtnShadow;
    int FBtnFrameSize = 0;
    TColor FTxtHiliteClr = kColor::clBtnHighlight;
    TColor FTxtShadowClr = kColor::clBtnShadow;
    TColor FBeginClr = 0xD8E9ED;
    TColor FEndClr = 0xD8E9ED;
    TColor FFontClr = kColor::clBlack;
    bool FSwapClr = true;
    bool FShowFocus = false;
    TGradientStyle FGradientStyle = TGradientStyle::gsVertCenter;
    TTextStyle FTextStyle = TTextStyle::tsNormal;
    TShadeType FShadeType = TShadeType::stLight;
    bool mUp = true;
    bool Clicking = false;
    TPreset FPreset = TPreset::None;
    QString FCaption;
    QString FCaption2;
    bool FShowCaption = true;
    Qt::Alignment FAlignment = Qt::AlignCenter;
    int FShortcutId = 0;
    int FCaptionPasses = 0;
};
