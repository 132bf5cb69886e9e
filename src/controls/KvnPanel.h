#pragma once

#include "controls/GradPanel.h"

#include <QWidget>

// A panel without caption that never clears its background first: the wait
// animations sit on it and must not flicker.
class TKvnPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TKvnPanel(QWidget* AParent = nullptr);

    bool Transparent() const { return FTransparent; }
    // True leaves the panel unpainted, so what lies below shows through;
    // setting it back to False does not restore the fill.
    void SetTransparent(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FTransparent = false;
    bool FClearBrush = false;
    TColor FColor = kColor::clBtnFace;
};
