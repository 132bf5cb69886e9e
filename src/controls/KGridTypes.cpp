/*
 * Converts grid colours between their stored $BBGGRR or symbolic system form and QColor, and
 * carries a grid font between the four stored style bits and a QFont.
 */
#include "controls/KGridTypes.h"

#include <QPalette>

namespace kGridColor {

TColor FromQColor(const QColor& AColor)
{
    return RGB(AColor.red(), AColor.green(), AColor.blue());
}

QColor ToQColor(TColor AColor, const QPalette& APalette)
{
    // Both special values give a default-constructed QColor, which is invalid.
    if (AColor == clDefault || AColor == clNone)
        return {};
    // The switch compares unsigned values, so the negative system-colour constants match by their
    // bit pattern.
    switch (quint32(AColor)) {
    case quint32(clWindowText):
        return APalette.color(QPalette::Text);
    case quint32(clHighlight):
        return APalette.color(QPalette::Highlight);
    case quint32(clHighlightText):
        return APalette.color(QPalette::HighlightedText);
    // clWindow maps to Base, the palette's background for entry fields, not to Window.
    case quint32(clWindow):
        return APalette.color(QPalette::Base);
    default:
        return ColorToQColor(AColor);
    }
}

} // namespace kGridColor

qint32 TGridFont::StyleBits() const
{
    return (Bold ? fsBold : 0) | (Italic ? fsItalic : 0) | (Underline ? fsUnderline : 0) |
           (StrikeOut ? fsStrikeOut : 0);
}

void TGridFont::SetStyleBits(qint32 ABits)
{
    // Each flag tests its own bit, and any bits beyond the four are dropped, so
    // SetStyleBits(StyleBits()) gives back the same flags.
    Bold = ABits & fsBold;
    Italic = ABits & fsItalic;
    Underline = ABits & fsUnderline;
    StrikeOut = ABits & fsStrikeOut;
}

QFont TGridFont::ToQFont() const
{
    QFont F(Name);
    // A size of 0 or less keeps QFont's default point size.
    if (Size > 0)
        F.setPointSize(Size);
    F.setBold(Bold);
    F.setItalic(Italic);
    F.setUnderline(Underline);
    F.setStrikeOut(StrikeOut);
    // Only a Pitch of 2 forces a fixed pitch; any other value leaves the family's own pitch.
    if (Pitch == 2)
        F.setFixedPitch(true);
    return F;
}
