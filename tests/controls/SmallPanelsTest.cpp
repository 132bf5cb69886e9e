/*
 * Checks, by rendering, whether TKvnPanel and TQorPanel fill themselves with their own colour or
 * let the parent show through. Shown puts the panel at 20..80 on a red, auto-filled 100x100 window
 * and applies the setup. It then grabs the window and returns the pixel at (50, 50), which lies
 * inside the panel. Red there means the panel painted nothing of its own.
 */
#include "controls/KvnPanel.h"
#include "controls/QorPanel.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace {

// A red window with the panel on it; returns the colour in the panel's middle.
template <class Panel, class Setup> QColor Shown(Setup&& Configure)
{
    QWidget Window;
    Window.resize(100, 100);
    QPalette Pal = Window.palette();
    Pal.setColor(QPalette::Window, Qt::red);
    Window.setPalette(Pal);
    // Without auto-fill the window would not paint its red palette, and a see-through panel would
    // show no known colour.
    Window.setAutoFillBackground(true);
    Panel P(&Window);
    P.setGeometry(20, 20, 60, 60);
    Configure(P);
    // (50, 50) lies inside the panel's 20..80 square on both axes.
    return QColor(Window.grab().toImage().pixel(50, 50));
}

constexpr TColor Green = 0x00FF00;

} // namespace

TEST(KvnPanelTest, PaintsItsColourUnlessTransparent)
{
    EXPECT_EQ(Shown<TKvnPanel>([](TKvnPanel& P) { P.SetColor(Green); }), QColor(Qt::green));
    EXPECT_EQ(Shown<TKvnPanel>([](TKvnPanel& P) {
                  P.SetColor(Green);
                  P.SetTransparent(true);
              }),
              QColor(Qt::red));
    // Switching transparency off again does not bring the fill back.
    EXPECT_EQ(Shown<TKvnPanel>([](TKvnPanel& P) {
                  P.SetColor(Green);
                  P.SetTransparent(true);
                  P.SetTransparent(false);
              }),
              QColor(Qt::red));
    TKvnPanel P;
    // A default-constructed TKvnPanel does not auto-fill its background.
    EXPECT_FALSE(P.autoFillBackground());
}

TEST(QorPanelTest, TransparentPanelPaintsNothingOfItsOwn)
{
    auto Own = [](TQorPanel& P) {
        // Parent background is switched off so the panel's own colour shows; with defaults the
        // panel shows red, as the last check below expects.
        P.SetParentBackground(false);
        P.SetColor(Green);
    };
    EXPECT_EQ(Shown<TQorPanel>(Own), QColor(Qt::green));
    EXPECT_EQ(Shown<TQorPanel>([&](TQorPanel& P) {
                  Own(P);
                  P.SetShowCaption(true);
                  P.SetCaption(QStringLiteral("Grup"));
                  // Transparency wins over the panel's own colour and a shown caption, at least at
                  // the middle pixel.
                  P.SetTransparent(true);
              }),
              QColor(Qt::red));
    // With default settings the middle pixel is the parent's red, so no own colour is painted by
    // default.
    EXPECT_EQ(Shown<TQorPanel>([](TQorPanel&) {}), QColor(Qt::red));
}
