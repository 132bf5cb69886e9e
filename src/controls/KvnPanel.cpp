/*
 * Paints the panel in its colour unless transparency was ever switched on; auto-fill stays off, so
 * Qt fills nothing before paintEvent.
 */
#include "controls/KvnPanel.h"

#include <QPainter>

TKvnPanel::TKvnPanel(QWidget* AParent) : QWidget(AParent)
{
    setAutoFillBackground(false);
}

void TKvnPanel::SetTransparent(bool Value)
{
    FTransparent = Value;
    if (Value)
        FClearBrush = true;
    update();
}

void TKvnPanel::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TKvnPanel::paintEvent(QPaintEvent*)
{
    if (FClearBrush)
        return;
    QPainter P(this);
    P.fillRect(rect(), ColorToQColor(FColor));
}
