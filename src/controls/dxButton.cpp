/*
 * Implements the self-painted control base and the gradient push button. TdxCustomControl turns Qt
 * focus, enter, leave, mouse and change events into Hook methods. These update FDrawState and ask
 * for a repaint unless locked, and a left click that ends inside the control goes to DoClick,
 * which can close a dialog with the modal result and then calls OnClick. TdxButton rebuilds its
 * four gradient pictures in HookResized whenever its size, colours or quality change. Its
 * paintEvent only composes those pictures with the border, glyph, focus frame and caption chosen
 * by the current draw state. Keyboard clicks come from Space, Return and the grabbed mnemonic,
 * default and cancel shortcuts.
 */
#include "controls/dxButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QShortcutEvent>
#include <QStyleOptionFocusRect>
#include <cmath>

TdxCustomControl::TdxCustomControl(QWidget* AParent) : QWidget(AParent)
{
    // Strong focus lets both Tab and clicks focus the control; with mouse tracking off, move
    // events arrive only while a mouse button is held.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void TdxCustomControl::UnlockUpdate()
{
    // Unlocking always repaints once, catching up on every change swallowed while locked.
    FIsLocked = false;
    update();
}

void TdxCustomControl::RepaintUnlessLocked()
{
    if (!FIsLocked)
        update();
}

void TdxCustomControl::HookEnabledChanged()
{
    RepaintUnlessLocked();
}

void TdxCustomControl::HookFocusedChanged()
{
    // Losing focus also drops dsClicked, so a press cut short by a focus change does not stay
    // drawn pressed.
    if (hasFocus())
        FDrawState |= TdxDrawStateFlag::dsFocused;
    else
        FDrawState &= ~TdxDrawState(TdxDrawStateFlag::dsFocused | TdxDrawStateFlag::dsClicked);
    // FIsSibling is true when the window's focus widget is any control of this family, this one
    // included; FrameTest reads it to decide the default button's ring.
    QWidget* Active = window() ? window()->focusWidget() : nullptr;
    FIsSibling = qobject_cast<TdxCustomControl*>(Active) != nullptr;
    RepaintUnlessLocked();
}

void TdxCustomControl::HookMouseDown()
{
    // A control with NoFocus can be pressed without taking the focus.
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    FDrawState |= TdxDrawStateFlag::dsClicked;
    RepaintUnlessLocked();
}

void TdxCustomControl::HookMouseEnter()
{
    FDrawState |= TdxDrawStateFlag::dsHighlight;
    RepaintUnlessLocked();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TdxCustomControl::HookMouseLeave()
{
    FDrawState &= ~TdxDrawState(TdxDrawStateFlag::dsHighlight);
    RepaintUnlessLocked();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TdxCustomControl::HookMouseUp()
{
    FDrawState &= ~TdxDrawState(TdxDrawStateFlag::dsClicked);
    RepaintUnlessLocked();
    // The pointer was held by this control while pressed, so a neighbour it was
    // released over never saw it arrive.
    auto* Other = qobject_cast<TdxCustomControl*>(QApplication::widgetAt(QCursor::pos()));
    // The highlight test keeps a neighbour that already saw the pointer from entering twice.
    if (Other && Other != this && !(Other->FDrawState & TdxDrawStateFlag::dsHighlight))
        Other->HookMouseEnter();
}

void TdxCustomControl::HookParentColorChanged()
{
    RepaintUnlessLocked();
}

void TdxCustomControl::HookTextChanged()
{
    RepaintUnlessLocked();
}

void TdxCustomControl::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    HookFocusedChanged();
}

void TdxCustomControl::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    HookFocusedChanged();
}

void TdxCustomControl::enterEvent(QEnterEvent* Event)
{
    // Only an unhighlighted control enters, so a highlight already set by mouseMoveEvent or
    // HookMouseUp is not raised again.
    if (!(FDrawState & TdxDrawStateFlag::dsHighlight))
        HookMouseEnter();
    QWidget::enterEvent(Event);
}

void TdxCustomControl::leaveEvent(QEvent* Event)
{
    if (FDrawState & TdxDrawStateFlag::dsHighlight)
        HookMouseLeave();
    QWidget::leaveEvent(Event);
}

void TdxCustomControl::mousePressEvent(QMouseEvent* Event)
{
    // A double click arrives as one more ordinary press.
    if (Event->button() == Qt::LeftButton) {
        // FClicking marks a left press that began here; only such a press can end in DoClick.
        FClicking = true;
        HookMouseDown();
    }
    QWidget::mousePressEvent(Event);
}

void TdxCustomControl::mouseMoveEvent(QMouseEvent* Event)
{
    // While pressed the pointer is held here; follow it in and out by position.
    if (FClicking) {
        // Example: a press inside, then a drag out past the right edge, calls HookMouseLeave once;
        // moving back in calls HookMouseEnter once.
        const bool Inside = rect().contains(Event->position().toPoint());
        const bool Highlighted = FDrawState.testFlag(TdxDrawStateFlag::dsHighlight);
        if (Inside && !Highlighted)
            HookMouseEnter();
        else if (!Inside && Highlighted)
            HookMouseLeave();
    }
    HookMouseMove();
    QWidget::mouseMoveEvent(Event);
}

void TdxCustomControl::mouseReleaseEvent(QMouseEvent* Event)
{
    // A release that ends a press begun here is consumed: the pressed state is cleared first, then
    // DoClick runs only if the pointer is still inside, so dragging off before releasing cancels
    // the click.
    if (Event->button() == Qt::LeftButton && FClicking) {
        FClicking = false;
        const bool Inside = rect().contains(Event->position().toPoint());
        HookMouseUp();
        if (Inside)
            DoClick();
        return;
    }
    QWidget::mouseReleaseEvent(Event);
}

void TdxCustomControl::resizeEvent(QResizeEvent* Event)
{
    // HookResized reads width() and height(), which already hold the new size when this event
    // arrives.
    HookResized();
    QWidget::resizeEvent(Event);
}

void TdxCustomControl::changeEvent(QEvent* Event)
{
    // Enabled changes and palette changes, including ones inherited from the parent, each map to
    // their own hook; other changes only reach the base.
    if (Event->type() == QEvent::EnabledChange)
        HookEnabledChanged();
    else if (Event->type() == QEvent::PaletteChange)
        HookParentColorChanged();
    QWidget::changeEvent(Event);
}

void TdxCustomControl::DoClick()
{
    // A nonzero modal result ends a dialog window with that code before OnClick runs, and OnClick
    // still runs afterwards; zero, or a window that is no dialog, leaves the window open.
    if (FModalResult != 0)
        if (auto* Dialog = qobject_cast<QDialog*>(window()))
            Dialog->done(FModalResult);
    if (OnClick)
        OnClick(this);
}

void TdxColors::SetField(TColor& Field, TColor Value)
{
    // An unchanged colour does nothing; any other colour rebuilds the owner's pictures, which also
    // repaints.
    if (Field == Value)
        return;
    Field = Value;
    if (FOwner)
        FOwner->HookResized();
}

TdxButton::TdxButton(QWidget* AParent) : TdxCustomControl(AParent), FColors(this)
{
    // The default size is set and the pictures are built at once, so the first paint already has
    // them.
    resize(73, 25);
    HookResized();
}

TdxButton::~TdxButton() = default;

void TdxButton::SetFlag(bool& Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    // Only the accelerator flag changes shortcuts and measured size; every other flag just
    // repaints.
    if (&Field == &FShowAccelChar) {
        UpdateShortcut();
        updateGeometry();
    }
    update();
}

void TdxButton::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    // Re-grabbing keeps the Alt shortcut in step with the caption's marked letter.
    UpdateShortcut();
    updateGeometry();
    HookTextChanged();
}

void TdxButton::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TdxButton::SetDefault(bool Value)
{
    FDefault = Value;
    UpdateShortcut();
    // Every button of the window re-reads who holds the focus, so the frames agree.
    QWidget* Top = window();
    for (TdxCustomControl* Control : Top->findChildren<TdxCustomControl*>())
        Control->HookFocusedChanged();
    // findChildren does not include the window itself, so it is checked on its own.
    if (auto* Self = qobject_cast<TdxCustomControl*>(Top))
        Self->HookFocusedChanged();
}

void TdxButton::SetLayout(TdxLayout Value)
{
    if (Value == FLayout)
        return;
    FLayout = Value;
    updateGeometry();
    update();
}

void TdxButton::SetQuality(TdxQuality Value)
{
    FQuality = Value;
    HookResized();
}

void TdxButton::SetSpacing(const TSpacing& Value)
{
    if (Value == FSpacing)
        return;
    FSpacing = Value;
    updateGeometry();
    update();
}

void TdxButton::SetGlyph(const QPixmap& Value)
{
    FGlyph = Value;
    updateGeometry();
    update();
}

void TdxButton::UpdateShortcut()
{
    // All three grabs are dropped and made again from the current caption, Default and Cancel; an
    // id of 0 means no shortcut is held.
    for (int* Id : {&FShortcutId, &FDefaultShortcutId, &FCancelShortcutId})
        if (*Id != 0) {
            releaseShortcut(*Id);
            *Id = 0;
        }
    if (FShowAccelChar) {
        // Example: "&Save" gives Alt+S; a caption without "&" gives an empty sequence and nothing
        // is grabbed.
        const QKeySequence Mnemonic = QKeySequence::mnemonic(FCaption);
        if (!Mnemonic.isEmpty())
            FShortcutId = grabShortcut(Mnemonic);
    }
    if (FDefault) {
        FDefaultShortcutId = grabShortcut(QKeySequence(Qt::Key_Return));
    }
    if (FCancel)
        FCancelShortcutId = grabShortcut(QKeySequence(Qt::Key_Escape));
}

bool TdxButton::FrameTest(bool Outer) const
{
    bool Active;
    // While pressed the frame shows only when the pointer has left; otherwise it shows when the
    // pointer is over the control or it has the focus. For the ring, a default button also shows
    // it while the focus is not on a control of this family.
    if (FDrawState & TdxDrawStateFlag::dsClicked)
        Active = !(FDrawState & TdxDrawStateFlag::dsHighlight);
    else
        Active = (FDrawState & TdxDrawStateFlag::dsHighlight) ||
                 (FDrawState & TdxDrawStateFlag::dsFocused);
    if (Outer)
        return Active;
    return Active || (FDefault && !FIsSibling);
}

QImage TdxButton::MakeGradient(int W, int H, TColor From, TColor To, int Count, bool Dither)
{
    // A picture too small to exist comes back null, e.g. a button 4 pixels high with the ring
    // inset loses 6 rows and gets H = -2.
    if (W <= 0 || H <= 0)
        return {};
    const QColor A = ColorToQColor(From), B = ColorToQColor(To);
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(A);
    QList<QColor> Table;
    // The table steps each channel evenly from From to To. Example with Count 8, red 255 to 0:
    // entry 0 is 255, entry 1 rounds -36.4 to -36 and gives 219, entry 7 is 0.
    for (int I = 0; I < Count; ++I) {
        auto Channel = [&](int S, int E) {
            return int(std::nearbyint(double(I) * (E - S) / (Count - 1))) + S;
        };
        Table.append(QColor(Channel(A.red(), B.red()), Channel(A.green(), B.green()),
                            Channel(A.blue(), B.blue())));
    }
    // Rows are built in the first 16 columns and then copied across.
    const int Strip = qMin(16, W);
    // A fixed seed keeps the dithered look the same on every rebuild.
    QRandomGenerator Random(0x5EED);
    for (int I = 0; I < Count; ++I) {
        const int Y1 = kGradient::MulDiv(I, H, Count), Y2 = kGradient::MulDiv(I + 1, H, Count);
        const QRgb Rgb = Table[I].rgb();
        for (int Y = Y1; Y < Y2; ++Y)
            for (int X = 0; X < Strip; ++X)
                Image.setPixel(X, Y, Rgb);
        // Dithering scatters 16 pixels per band row, plus 16 more, of the previous band's colour
        // at random places in this band, softening the step; the first band and empty bands get
        // none.
        if (Dither && I > 0 && Y2 > Y1) {
            const QRgb Prev = Table[I - 1].rgb();
            for (int K = 0; K < 16 * (Y2 - Y1 + 1); ++K)
                Image.setPixel(int(Random.bounded(Strip)), Y1 + int(Random.bounded(Y2 - Y1)), Prev);
        }
    }
    QPainter P(&Image);
    // The finished strip is tiled to the right; the last copy is cut off at the image edge when W
    // is not a multiple of 16.
    const QImage Source = Image.copy(0, 0, Strip, H);
    for (int X = Strip; X < W; X += Strip)
        P.drawImage(X, 0, Source);
    return Image;
}

namespace {

// The border, the focus frame inside it and the pressed shift of one pixel.
constexpr int kButtonPadW = 16;
constexpr int kButtonPadH = 10;

} // namespace

QSize TdxButton::sizeHint() const
{
    // Example: a caption 50 by 16 pixels with a 16 by 16 glyph on the left and the default spacing
    // of -3 gives 50 + 16 + 0 = 66 by 16, then 82 by 26 with the padding; negative spacing counts
    // as 0.
    const QFontMetrics fm(font());
    const QString text = FCaption.isEmpty() ? QStringLiteral(" ") : FCaption;
    QSize s = fm.size(FShowAccelChar ? Qt::TextShowMnemonic : 0, text);
    if (!FGlyph.isNull()) {
        const QSize g = FGlyph.deviceIndependentSize().toSize();
        if (FLayout == TdxLayout::blGlyphLeft || FLayout == TdxLayout::blGlyphRight)
            s = {s.width() + g.width() + qMax(0, FSpacing.Left), qMax(s.height(), g.height())};
        else
            s = {qMax(s.width(), g.width()), s.height() + g.height() + qMax(0, FSpacing.Top)};
    }
    return s + QSize(kButtonPadW, kButtonPadH);
}

QSize TdxButton::minimumSizeHint() const
{
    // A long caption may be cut at the sides, but the button keeps one line of text and its
    // glyph.
    const QFontMetrics fm(font());
    QSize s(fm.horizontalAdvance(QStringLiteral("...")), fm.height());
    if (!FGlyph.isNull()) {
        const QSize g = FGlyph.deviceIndependentSize().toSize();
        if (FLayout == TdxLayout::blGlyphLeft || FLayout == TdxLayout::blGlyphRight)
            s = {s.width() + g.width(), qMax(s.height(), g.height())};
        else
            s = {qMax(s.width(), g.width()), s.height() + g.height()};
    }
    // Bounding by sizeHint keeps the minimum from exceeding the preferred size, e.g. for a caption
    // shorter than "...".
    return (s + QSize(kButtonPadW, kButtonPadH)).boundedTo(sizeHint());
}

void TdxButton::HookResized()
{
    // Low, middle and high quality give 8, 16 and 64 colour bands; only high quality dithers.
    const int Count = FQuality == TdxQuality::bqLow      ? 8
                      : FQuality == TdxQuality::bqMiddle ? 16
                                                         : 64;
    const bool Dither = FQuality == TdxQuality::bqHigh;
    // With the outer frame active the background picture is inset by 2 pixels per side inside the
    // 1-pixel border, so a 73 by 25 button gets 67 by 19 instead of 71 by 23.
    const int F = FrameTest(true) ? 1 : 0;
    const int W = width(), H = height();
    FBgGradient = MakeGradient(W - (4 * F + 2), H - (4 * F + 2), FColors.BackgroundFrom(),
                               FColors.BackgroundTo(), Count, Dither);
    FCkGradient =
        MakeGradient(W - 2, H - 2, FColors.ClickedFrom(), FColors.ClickedTo(), Count, Dither);
    FFcGradient =
        MakeGradient(W - 2, H - 2, FColors.FocusedFrom(), FColors.FocusedTo(), Count, Dither);
    FHlGradient =
        MakeGradient(W - 2, H - 2, FColors.HighlightFrom(), FColors.HighlightTo(), Count, Dither);
    update();
}

void TdxButton::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const int W = width(), H = height();
    const bool Highlight = FDrawState.testFlag(TdxDrawStateFlag::dsHighlight);
    const bool Clicked = FDrawState.testFlag(TdxDrawStateFlag::dsClicked);
    // Pressed needs both flags, so a press dragged off the button is drawn unpressed.
    const bool Pressed = Highlight && Clicked;

    // Corners outside the rounded border show the button's colour.
    P.fillRect(rect(), ColorToQColor(FColor));
    // BackgroundFirst fills the inside of the border first, showing wherever the pictures drawn
    // next leave room.
    P.fillRect(QRect(1, 1, W - 2, H - 2), ColorToQColor(FColors.BackgroundFirst()));
    const bool Ring = FrameTest(false);
    // The ring picture is the highlight one while the pointer is over the button and the focused
    // one otherwise.
    if (Ring)
        P.drawImage(1, 1, Highlight ? FHlGradient : FFcGradient);
    if (Pressed) {
        P.drawImage(1, 1, FCkGradient);
    } else {
        const int F = Ring ? 1 : 0;
        // With the ring the background goes into (3, 3, W - 6, H - 6), without it into (1, 1, W -
        // 2, H - 2); drawing into a rectangle scales the picture when its size differs from the
        // one HookResized built.
        P.drawImage(QRect(2 * F + 1, 2 * F + 1, W - 6 * F - 2 * (1 - F), H - 6 * F - 2 * (1 - F)),
                    FBgGradient);
    }

    P.setRenderHint(QPainter::Antialiasing, false);
    P.setBrush(Qt::NoBrush);
    P.setPen(ColorToQColor(FColors.BorderLine()));
    P.drawRoundedRect(QRectF(0, 0, W - 1, H - 1), 2.5, 2.5);

    QPixmap Glyph = FGlyph;
    // Graying only applies to a disabled button with AutoGray on; the stored glyph is left
    // untouched.
    if (!Glyph.isNull() && FAutoGray && !isEnabled()) {
        QImage Img = Glyph.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int Y = 0; Y < Img.height(); ++Y)
            for (int X = 0; X < Img.width(); ++X) {
                const QRgb C = Img.pixel(X, Y);
                // Each pixel becomes half its average brightness plus 96, so black turns 96, white
                // 223 (255 / 2 + 96), and alpha is kept.
                const int V = ((qRed(C) + qGreen(C) + qBlue(C)) / 3) / 2 + 96;
                Img.setPixel(X, Y, qRgba(V, V, V, qAlpha(C)));
            }
        Glyph = QPixmap::fromImage(Img);
    }

    QFont Font = font();
    P.setFont(Font);
    QColor TextColor = palette().color(QPalette::ButtonText);
    if (FHotTrack && Highlight)
        TextColor = ColorToQColor(FColors.HotTrack());

    QRect TextRect = rect();
    const int Gw = Glyph.isNull() ? 0 : Glyph.width();
    const int Gh = Glyph.isNull() ? 0 : Glyph.height();
    int Flags = Qt::AlignHCenter | Qt::AlignTop;
    // The layout moves the text rectangle's left or top and narrows it; the width limits wrapping
    // in the measurement below and the offset carries into the centring step.
    if (!Glyph.isNull()) {
        switch (FLayout) {
        case TdxLayout::blGlyphLeft:
            TextRect.setLeft(TextRect.left() + Gw + FSpacing.Left);
            break;
        case TdxLayout::blGlyphRight:
            TextRect.setLeft(TextRect.left() - (Gw + FSpacing.Left));
            TextRect.setRight(TextRect.right() - (2 * Gw + FSpacing.Left));
            Flags = Qt::AlignRight | Qt::AlignTop;
            break;
        case TdxLayout::blGlyphTop:
            TextRect.setTop(TextRect.top() + Gh + FSpacing.Top);
            break;
        case TdxLayout::blGlyphBottom:
            TextRect.setTop(TextRect.top() - (Gh + FSpacing.Top));
            break;
        }
    }
    if (FWordWrap)
        Flags |= Qt::TextWordWrap;
    Flags |= FShowAccelChar ? Qt::TextShowMnemonic : 0;
    QString Measured = FCaption;
    // An empty caption, or a lone "&" that shows as nothing, is measured as a space so the
    // rectangle still has one line's height.
    if (Measured.isEmpty() || (FShowAccelChar && Measured == QLatin1String("&")))
        Measured += QLatin1Char(' ');
    const QSize Bound =
        P.fontMetrics()
            .boundingRect(QRect(0, 0, qMax(1, TextRect.width()), 10000), Flags, Measured)
            .size();
    TextRect = QRect(TextRect.left(), TextRect.top(), Bound.width(), Bound.height());
    const int P1 = Pressed ? 1 : 0;
    // Centring halves the room left after the offset, so the text moves by half of it. Example: W
    // 73, glyph left with Gw 16 and spacing -3 gives left 13; a 40-pixel caption lands at (73 + 13
    // - 40) / 2 = 23, the glyph at 23 - 13 = 10, and the pair spans 10 to 63.
    TextRect.translate((W - (TextRect.left() + TextRect.width())) / 2 + P1,
                       (H - (TextRect.top() + TextRect.height())) / 2 + P1);

    if (!Glyph.isNull()) {
        QPoint At;
        // The glyph's free axis is centred on the button, shifted one pixel when pressed like the
        // text.
        const int Gy = (H - Gh) / 2 + P1 + FSpacing.Top;
        const int Gx = (W - Gw) / 2 + P1 + FSpacing.Left;
        switch (FLayout) {
        case TdxLayout::blGlyphLeft:
            At = QPoint(TextRect.left() - (Gw + FSpacing.Left), Gy);
            break;
        case TdxLayout::blGlyphRight:
            At = QPoint(FSpacing.Left + TextRect.right(), Gy);
            break;
        case TdxLayout::blGlyphTop:
            At = QPoint(Gx, TextRect.top() - Gh + FSpacing.Top);
            break;
        case TdxLayout::blGlyphBottom:
            At = QPoint(Gx, FSpacing.Top + TextRect.bottom());
            break;
        }
        P.drawPixmap(At, Glyph);
    }

    if (FDrawState.testFlag(TdxDrawStateFlag::dsFocused) && FShowFocusRect) {
        QStyleOptionFocusRect Opt;
        Opt.initFrom(this);
        // The focus frame sits 3 pixels inside each edge, inside the border and the ring.
        Opt.rect = QRect(QPoint(3, 3), QPoint(W - 4, H - 4));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Opt, &P, this);
    }

    if (!FCaption.isEmpty()) {
        // AlignTop is dropped because the rectangle is already sized to the text.
        const int DrawFlags = Flags & ~int(Qt::AlignTop);
        // A disabled caption is drawn twice, a highlight copy one pixel down and right and the
        // shadow colour on top, for an engraved look.
        if (!isEnabled()) {
            P.setPen(ColorToQColor(kColor::clBtnHighlight));
            P.drawText(TextRect.translated(1, 1), DrawFlags, FCaption);
            P.setPen(ColorToQColor(kColor::clBtnShadow));
        } else {
            P.setPen(TextColor);
        }
        P.drawText(TextRect, DrawFlags, FCaption);
    }
}

void TdxButton::keyPressEvent(QKeyEvent* Event)
{
    const int Key = Event->key();
    // A plain, non-repeated Space press shows the button pressed and highlighted; the click waits
    // for the release.
    if (Key == Qt::Key_Space && Event->modifiers() == Qt::NoModifier && !Event->isAutoRepeat()) {
        FSpacePressed = true;
        FDrawState |= TdxDrawStateFlag::dsHighlight;
        HookMouseDown();
        return;
    }
    // Return or Enter on the focused button clicks it straight away, whether or not it is the
    // default.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        DoClick();
        return;
    }
    TdxCustomControl::keyPressEvent(Event);
}

void TdxButton::keyReleaseEvent(QKeyEvent* Event)
{
    if (FSpacePressed && !Event->isAutoRepeat()) {
        FSpacePressed = false;
        // The highlight stays only if the pointer is really over the button when Space is
        // released.
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            FDrawState &= ~TdxDrawState(TdxDrawStateFlag::dsHighlight);
        FDrawState &= ~TdxDrawState(TdxDrawStateFlag::dsClicked);
        update();
        DoClick();
        return;
    }
    TdxCustomControl::keyReleaseEvent(Event);
}

bool TdxButton::event(QEvent* Event)
{
    if (Event->type() == QEvent::Shortcut && isEnabled() && focusPolicy() != Qt::NoFocus) {
        const int Id = static_cast<QShortcutEvent*>(Event)->shortcutId();
        // The mnemonic and Escape click directly; a disabled button or one with NoFocus passes
        // shortcut events on to the base.
        if (Id == FShortcutId || Id == FCancelShortcutId) {
            DoClick();
            return true;
        }
        if (Id == FDefaultShortcutId) {
            // Enter belongs to the focused button when one of this family has it.
            auto* Focused = qobject_cast<TdxCustomControl*>(window()->focusWidget());
            if (!Focused || Focused == this) {
                DoClick();
                return true;
            }
        }
    }
    return TdxCustomControl::event(Event);
}
