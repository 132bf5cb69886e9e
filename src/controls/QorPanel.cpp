/*
 * A plain panel whose setters each store one property and repaint. Painting skips everything when
 * the panel is transparent. Otherwise it fills with its colour unless it uses the parent's
 * background, then centres the caption, with mnemonics, in the window text colour.
 */
#include "controls/QorPanel.h"

#include <QPainter>

TQorPanel::TQorPanel(QWidget* AParent) : QWidget(AParent)
{
    // With auto-fill off Qt paints nothing behind the panel, so whatever paintEvent leaves
    // unfilled shows the parent.
    setAutoFillBackground(false);
}

void TQorPanel::SetTransparent(bool Value)
{
    FTransparent = Value;
    update();
}

void TQorPanel::SetParentBackground(bool Value)
{
    FParentBackground = Value;
    update();
}

void TQorPanel::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TQorPanel::SetCaption(const QString& Value)
{
    FCaption = Value;
    update();
}

void TQorPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    update();
}

void TQorPanel::paintEvent(QPaintEvent*)
{
    // A transparent panel paints nothing of its own: no fill and no caption.
    if (FTransparent)
        return;
    QPainter P(this);
    if (!FParentBackground)
        P.fillRect(rect(), ColorToQColor(FColor));
    if (FShowCaption && !FCaption.isEmpty()) {
        P.setPen(palette().color(QPalette::WindowText));
        P.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, FCaption);
    }
}
