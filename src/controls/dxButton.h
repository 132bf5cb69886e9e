/*
 * Declares the self-painted control base, the button's colour set and the gradient push button.
 * TdxCustomControl keeps a small draw state and a lock and offers virtual hooks that its event
 * handlers call, so subclasses repaint from FDrawState instead of from raw events. TdxColors holds
 * the button's gradient and line colours and rebuilds its owner's pictures on every change, which
 * is why it needs the owning TdxButton. TdxButton stores four gradient pictures built by
 * HookResized and paints from them, with caption, glyph, layout, spacing and shortcut settings
 * around them.
 */
#pragma once

#include "controls/GradPanel.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

// dsHighlight means the pointer is over the control or Space is held, dsFocused that it has the
// focus, dsClicked that it is pressed; dsDefault is only the starting value.
enum class TdxDrawStateFlag
{
    dsDefault = 0x1,
    dsHighlight = 0x2,
    dsFocused = 0x4,
    dsClicked = 0x8
};
Q_DECLARE_FLAGS(TdxDrawState, TdxDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdxDrawState)

// Base of the self-painted controls: turns focus, mouse and text changes into
// hooks and keeps the small draw state they paint from.
class TdxCustomControl : public QWidget
{
    Q_OBJECT
public:
    explicit TdxCustomControl(QWidget* AParent = nullptr);

    // While locked, the hooks change state without asking for repaints; UnlockUpdate repaints
    // once.
    void LockUpdate() { FIsLocked = true; }
    void UnlockUpdate();
    bool IsLocked() const { return FIsLocked; }

    TdxDrawState DrawState() const { return FDrawState; }
    bool IsSibling() const { return FIsSibling; }
    // A nonzero value makes a click end the enclosing dialog with it.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    virtual QString Version() const { return {}; }

    // Empty callbacks are skipped; each receives the control itself as Sender.
    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender)> OnMouseEnter;
    std::function<void(QObject* Sender)> OnMouseLeave;

    // The event handlers call these; overriding one replaces its state change and repaint, so
    // overrides normally call the base.
    virtual void HookEnabledChanged();
    virtual void HookFocusedChanged();
    virtual void HookMouseDown();
    virtual void HookMouseEnter();
    virtual void HookMouseLeave();
    virtual void HookMouseMove() {}
    virtual void HookMouseUp();
    virtual void HookParentColorChanged();
    // The base builds nothing on resize; TdxButton rebuilds its pictures here.
    virtual void HookResized() {}
    virtual void HookTextChanged();

protected:
    void RepaintUnlessLocked();
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    virtual void DoClick();

    // Set by a left press inside the control and cleared by the matching release.
    bool FClicking = false;
    TdxDrawState FDrawState = TdxDrawStateFlag::dsDefault;
    bool FIsLocked = false;
    // Refreshed on every focus change of this control and, for the whole window, by SetDefault.
    bool FIsSibling = false;
    int FModalResult = 0;
};

class TdxButton;

// The colours of a flat button; every change rebuilds the owner's pictures.
class TdxColors
{
public:
    explicit TdxColors(TdxButton* AOwner) : FOwner(AOwner) {}

// Each use makes a getter, a setter through SetField and a field with its default, and leaves the
// access at private.
#define TDX_COLOR(Name, Default)                                                                   \
public:                                                                                            \
    TColor Name() const                                                                            \
    {                                                                                              \
        return F##Name;                                                                            \
    }                                                                                              \
    void Set##Name(TColor Value)                                                                   \
    {                                                                                              \
        SetField(F##Name, Value);                                                                  \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    TColor F##Name = Default;

    TDX_COLOR(BackgroundFrom, 0xFFFFFF)
    TDX_COLOR(BackgroundTo, 0xBCD9DE)
    TDX_COLOR(BackgroundFirst, kColor::clBtnFace)
    TDX_COLOR(BorderEdges, 0x800000)
    TDX_COLOR(BorderLine, 0xAAAAAA)
    TDX_COLOR(ClickedFrom, 0xBCD9DE)
    TDX_COLOR(ClickedTo, 0xFFFFFF)
    TDX_COLOR(FocusedFrom, 0xFFFFFF)
    TDX_COLOR(FocusedTo, 0xBCD9DE)
    TDX_COLOR(HighlightFrom, 0xCEF3FF)
    TDX_COLOR(HighlightTo, 0x0096E7)
    TDX_COLOR(HotTrack, 0x0000FF)
#undef TDX_COLOR

private:
    void SetField(TColor& Field, TColor Value);
    TdxButton* FOwner;
};

struct TSpacing
{
    // Painting uses the spacing as it is, so the default -3 pulls glyph and text 3 pixels closer;
    // size hints count a negative value as 0.
    int Left = -3;
    int Top = 0;
    bool operator==(const TSpacing&) const = default;
};

// A push button painted from pre-built vertical gradient pictures that change
// with its state; the announcement quick buttons are made of it.
class TdxButton : public TdxCustomControl
{
    Q_OBJECT
public:
    enum class TdxLayout
    {
        blGlyphLeft,
        blGlyphRight,
        blGlyphTop,
        blGlyphBottom
    };
    // Chooses 8, 16 or 64 gradient bands; only high quality dithers.
    enum class TdxQuality
    {
        bqLow,
        bqMiddle,
        bqHigh
    };

    explicit TdxButton(QWidget* AParent = nullptr);
    ~TdxButton() override;

    QString Version() const override { return QStringLiteral("2.0"); }

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TdxColors& Colors() { return FColors; }
    bool AutoGray() const { return FAutoGray; }
    void SetAutoGray(bool Value) { SetFlag(FAutoGray, Value); }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value)
    {
        FCancel = Value;
        UpdateShortcut();
    }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value) { SetFlag(FHotTrack, Value); }
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value) { SetFlag(FShowAccelChar, Value); }
    bool ShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool Value) { SetFlag(FShowFocusRect, Value); }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { SetFlag(FWordWrap, Value); }
    TdxLayout Layout() const { return FLayout; }
    void SetLayout(TdxLayout Value);
    TdxQuality Quality() const { return FQuality; }
    void SetQuality(TdxQuality Value);
    TSpacing Spacing() const { return FSpacing; }
    void SetSpacing(const TSpacing& Value);
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& Value);
    // The button's own colour, behind the rounded border's corners.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // The frame test: whether the coloured ring is shown (without Outer) or the
    // background picture is drawn inset (with Outer).
    bool FrameTest(bool Outer) const;

    // The background picture is 2 or 6 pixels smaller than the button in each direction, by the
    // frame state at the last rebuild; the other three are 2 pixels smaller.
    const QImage& BackgroundPicture() const { return FBgGradient; }
    const QImage& ClickedPicture() const { return FCkGradient; }
    const QImage& FocusedPicture() const { return FFcGradient; }
    const QImage& HighlightPicture() const { return FHlGradient; }

    void HookResized() override;
    // Clicks exactly as the mouse would, including closing a dialog with the modal result.
    void Click() { DoClick(); }

    // Room for the caption on one line and the glyph beside or above it as the layout puts
    // it; at least one line of text high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int Tag = 0;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void SetFlag(bool& Field, bool Value);
    void UpdateShortcut();
    static QImage MakeGradient(int W, int H, TColor From, TColor To, int Count, bool Dither);

    // Disabled buttons draw a grayed copy of the glyph while this is on.
    bool FAutoGray = true;
    QImage FBgGradient;
    bool FCancel = false;
    QImage FCkGradient;
    TdxColors FColors;
    bool FDefault = false;
    QImage FFcGradient;
    QPixmap FGlyph;
    QImage FHlGradient;
    bool FHotTrack = false;
    TdxLayout FLayout = TdxLayout::blGlyphLeft;
    TdxQuality FQuality = TdxQuality::bqMiddle;
    bool FShowAccelChar = true;
    bool FShowFocusRect = true;
    TSpacing FSpacing;
    bool FWordWrap = true;
    QString FCaption;
    TColor FColor = kColor::clWindow;
    // Ids of the grabbed mnemonic, Return and Escape shortcuts; 0 means none is held.
    int FShortcutId = 0;
    int FDefaultShortcutId = 0;
    int FCancelShortcutId = 0;
    // Set by a Space press so that only the matching release clicks.
    bool FSpacePressed = false;
};
