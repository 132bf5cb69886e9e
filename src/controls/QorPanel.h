#pragma once

#include "controls/GradPanel.h"

#include <QWidget>

// A borderless panel that groups controls and can be made transparent.
class TQorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TQorPanel(QWidget* AParent = nullptr);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // With the parent's background (the default) the panel paints no fill of its own.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FTransparent = false;
    bool FParentBackground = true;
    TColor FColor = kColor::clBtnFace;
    QString FCaption;
    bool FShowCaption = false;
};
