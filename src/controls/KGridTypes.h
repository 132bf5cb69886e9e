#pragma once

#include "controls/GradPanel.h"
#include "utility/widgets/kGoruntu.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QPalette;

// The grid's colours beside the common ones of kColor. System colours ($FF0000nn) stay
// symbolic in the stored column settings, so a stored grid follows the desktop's scheme.
namespace kGridColor {
using kColor::clBlack;
using kColor::clWindow;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clWindowText = qint32(0xFF000008u);
inline constexpr TColor clHighlight = qint32(0xFF00000Du);
inline constexpr TColor clHighlightText = qint32(0xFF00000Eu);

// $BBGGRR form of a colour.
constexpr TColor RGB(int R, int G, int B)
{
    return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}
TColor FromQColor(const QColor& AColor);
// Text and selection colours come from the widget's palette; clDefault and clNone give an
// invalid colour; the rest as ColorToQColor resolves them.
QColor ToQColor(TColor AColor, const QPalette& APalette);
} // namespace kGridColor

// The font of a grid, its captions and each of its columns. Besides what QFont knows it
// carries the character set, colour, orientation, pitch and quality that the stored column
// settings hold, so that a load followed by a save gives back the same bytes.
struct TGridFont
{
    QString Name = QStringLiteral("Tahoma");
    qint32 Size = 8;
    qint32 Charset = 1;
    TColor Color = kGridColor::clWindowText;
    qint32 Orientation = 0;
    qint32 Pitch = 0;
    qint32 Quality = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    enum TStyleBit
    {
        fsBold = 1,
        fsItalic = 2,
        fsUnderline = 4,
        fsStrikeOut = 8
    };
    qint32 StyleBits() const;
    void SetStyleBits(qint32 ABits);
    QFont ToQFont() const;
    bool operator==(const TGridFont&) const = default;
};
