/*
 * Implements the labelled masked edit: a container widget that holds a T_OrderEdit and, while the
 * caption is visible, a QLabel to the left of or above it. TEditCaption stores the caption
 * settings and, once the owner has painted, calls the owner's captionChanged. That runs layout so
 * the container grows around the edit, while resizeEvent runs layout the other way and fits the
 * edit into the container. The constructor hands every handler of the inner edit to the
 * container's matching handler, and the text, selection and clipboard calls all work on the inner
 * edit. The size hints are the edit's own hints, enlarged by the caption's text width or line
 * height.
 */
#include "controls/OrderInput.h"

#include "utility/kZaman.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

// ---- TEditCaption -----------------------------------------------------------------------

TEditCaption::TEditCaption(TOrderInput* Owner)
    : QObject(Owner), FColor(QApplication::palette().color(QPalette::Button)),
      FFont(QApplication::font()), FGuncelAdr(Owner)
{}

// Every setter and Assign end here. The owner is laid out again only after its paintEvent has
// cleared FILKYukleme, so values set before the first paint are only stored.
void TEditCaption::changed()
{
    // The hint follows the caption at once, also while the owner is still being set up.
    FGuncelAdr->updateGeometry();
    if (!FILKYukleme)
        FGuncelAdr->captionChanged();
}

void TEditCaption::setText(const QString& V)
{
    // An equal value returns early, so setting the same text again causes no new layout.
    if (V == FText)
        return;
    FText = V;
    changed();
}

void TEditCaption::setVisible(bool V)
{
    if (V == FVisible)
        return;
    FVisible = V;
    changed();
}

void TEditCaption::setColor(const QColor& V)
{
    if (V == FColor)
        return;
    FColor = V;
    changed();
}

void TEditCaption::setFont(const QFont& V)
{
    if (V == FFont)
        return;
    FFont = V;
    changed();
}

void TEditCaption::setAlign(TEditAlign V)
{
    if (V == FAlign)
        return;
    FAlign = V;
    changed();
}

// Copies every field directly, including the measured FWidth, so all of them go through a single
// changed call and a single repaint rather than one layout per setter.
void TEditCaption::Assign(const TEditCaption& Source)
{
    FText = Source.FText;
    FWidth = Source.FWidth;
    FVisible = Source.FVisible;
    FColor = Source.FColor;
    FFont = Source.FFont;
    FAlign = Source.FAlign;
    changed();
    FGuncelAdr->update();
}

// ---- T_OrderEdit ------------------------------------------------------------------------

void T_OrderEdit::keyPressEvent(QKeyEvent* E)
{
    // A key counts as inserting when it carries a character of code 32 or above and Control is not
    // held. Backspace, arrows and shortcuts such as Ctrl+V therefore pass whatever the limit.
    const bool inserts = !E->text().isEmpty() && E->text()[0].unicode() >= 32 &&
                         !(E->modifiers() & Qt::ControlModifier);
    const int limit = EditType()->LengthInput();
    // Only free text is limited, and only with no selection, because a typed character replaces a
    // selection. With limit 3, "abc" rejects 'd', but with "bc" selected the 'd' goes in.
    if (limit > 0 && inserts && InputFormat() == efNone && !hasSelectedText() &&
        text().size() >= limit)
        return;
    TOrderEdit::keyPressEvent(E);
}

void T_OrderEdit::keyReleaseEvent(QKeyEvent* E)
{
    int key = E->key();
    if (OnKeyUp)
        OnKeyUp(this, key, E->modifiers());
    TOrderEdit::keyReleaseEvent(E);
}

bool T_OrderEdit::numberClick(QMouseEvent* E)
{
    // In number formats a left click skips the line edit's own handling, so the caret stays where
    // KontrolEt put it. True tells the caller that the click is consumed.
    if (E->button() != Qt::LeftButton || !kEditFormat::IsNumber(InputFormat()))
        return false;
    setFocus(Qt::MouseFocusReason);
    return true;
}

void T_OrderEdit::mousePressEvent(QMouseEvent* E)
{
    if (numberClick(E))
        return;
    TOrderEdit::mousePressEvent(E);
    setFocus(Qt::MouseFocusReason);
}

void T_OrderEdit::mouseReleaseEvent(QMouseEvent* E)
{
    TOrderEdit::mouseReleaseEvent(E);
    // OnClick fires only for a left release inside the edit, so a press dragged out and released
    // outside is no click.
    if (E->button() == Qt::LeftButton && rect().contains(E->position().toPoint()) && OnClick)
        OnClick(this);
}

void T_OrderEdit::mouseDoubleClickEvent(QMouseEvent* E)
{
    if (numberClick(E))
        return;
    TOrderEdit::mouseDoubleClickEvent(E);
    setFocus(Qt::MouseFocusReason);
    if (OnDblClick)
        OnDblClick(this);
}

void T_OrderEdit::mouseMoveEvent(QMouseEvent* E)
{
    TOrderEdit::mouseMoveEvent(E);
    if (OnMouseMove)
        OnMouseMove(this, E->modifiers(), E->position().toPoint());
}

void T_OrderEdit::contextMenuEvent(QContextMenuEvent* E)
{
    // A handler that sets handled to true replaces the standard context menu.
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(this, E->pos(), handled);
    if (!handled)
        TOrderEdit::contextMenuEvent(E);
}

// ---- TOrderInput ------------------------------------------------------------------------

TOrderInput::TOrderInput(QWidget* Parent)
    : QWidget(Parent), FEdit(new T_OrderEdit(this)), FCaption(new TEditCaption(this))
{
    // The initial size; the layout call at the end of the constructor fits the edit, and the label
    // when the caption is shown, into these 150 by 35 pixels.
    resize(150, 35);
    setFocusProxy(FEdit);
    // One line high like the edit itself, and as wide as a layout gives it.
    setSizePolicy(FEdit->sizePolicy());
    // A new format changes the edit's size hint, so the container's own hint is invalidated as
    // well.
    connect(FEdit->EditType(), &TOrderEditType::Changed, this, [this] { updateGeometry(); });
    // Every event of the inner edit is the container's, with the container as sender.
    FEdit->OnEnter = [this](QObject*) {
        // On entry the digit position is reset, so the first typed digit goes to the first
        // position of the mask.
        FEdit->ClearPos();
        if (OnEnter)
            OnEnter(this);
    };
    FEdit->OnExit = ForwardEvent(OnExit, this);
    FEdit->OnChange = ForwardEvent(OnChange, this);
    FEdit->OnKeyDown = ForwardEvent(OnKeyDown, this);
    FEdit->OnKeyUp = ForwardEvent(OnKeyUp, this);
    FEdit->OnKeyPress = ForwardEvent(OnKeyPress, this);
    FEdit->OnMouseDown = ForwardEvent(OnMouseDown, this);
    FEdit->OnMouseUp = ForwardEvent(OnMouseUp, this);
    FEdit->OnMouseMove = ForwardEvent(OnMouseMove, this);
    FEdit->OnClick = ForwardEvent(OnClick, this);
    FEdit->OnDblClick = ForwardEvent(OnDblClick, this);
    FEdit->OnContextPopup = ForwardEvent(OnContextPopup, this);
    // False: the edit is fitted into the container's present size instead of the container
    // following the edit.
    layout(false);
}

QString TOrderInput::Text() const
{
    return FEdit->text();
}

void TOrderInput::setText(const QString& V)
{
    FEdit->setText(V);
    // Text set by code is normalised at once for number formats, as if the focus had left.
    FEdit->KontrolEt();
    FEdit->update();
}

TOrderEditType* TOrderInput::EditType() const
{
    return FEdit->EditType();
}

void TOrderInput::setEditType(const TOrderEditType& V)
{
    FEdit->EditType()->Assign(V);
}

void TOrderInput::setCaption(const TEditCaption& V)
{
    // Copies only while a label exists, which is after a layout with the caption visible.
    if (FLabel)
        FCaption->Assign(V);
}

QColor TOrderInput::Color() const
{
    return FEdit->palette().color(QPalette::Base);
}

void TOrderInput::setColor(const QColor& V)
{
    QPalette p = FEdit->palette();
    p.setColor(QPalette::Base, V);
    FEdit->setPalette(p);
}

bool TOrderInput::ReadOnly() const
{
    return FEdit->isReadOnly();
}

void TOrderInput::setReadOnly(bool V)
{
    FEdit->setReadOnly(V);
}

void TOrderInput::SetFocus()
{
    FEdit->setFocus(Qt::OtherFocusReason);
}

void TOrderInput::Clear()
{
    FEdit->clear();
}

void TOrderInput::ClearSelection()
{
    // Guarded because QLineEdit::del removes the character to the right of the caret when nothing
    // is selected.
    if (FEdit->hasSelectedText())
        FEdit->del();
}

void TOrderInput::CopyToClipBoard()
{
    FEdit->copy();
}

void TOrderInput::CutToClipBoard()
{
    FEdit->cut();
}

void TOrderInput::PasteFromClipBoard()
{
    FEdit->paste();
}

void TOrderInput::SelectAll()
{
    FEdit->selectAll();
}

int TOrderInput::GetTextLen() const
{
    return static_cast<int>(FEdit->text().size());
}

void TOrderInput::SetSelTextBuf(const QChar* Buffer)
{
    // A null Buffer leaves t empty, and inserting an empty string only removes the selection. The
    // length is counted up to the first zero QChar.
    QString t;
    if (Buffer) {
        const QChar* end = Buffer;
        while (!end->isNull())
            ++end;
        t = QString(Buffer, end - Buffer);
    }
    FEdit->insert(t);
}

namespace {

int copyToBuffer(const QString& Text, QChar* Buffer, int BufSize)
{
    if (!Buffer || BufSize < 1)
        return 0;
    // Room is kept for the terminating zero: with BufSize 5 and text "abcdef", n is 4 and Buffer
    // gets "abcd" and a zero.
    qsizetype n = qMin<qsizetype>(Text.size(), BufSize - 1);
    // A cut through a surrogate pair would leave half a character.
    if (n > 0 && n < Text.size() && Text.at(n - 1).isHighSurrogate())
        --n;
    std::copy_n(Text.constData(), n, Buffer);
    Buffer[n] = QChar();
    return static_cast<int>(n);
}

} // namespace

int TOrderInput::GetSelTextBuf(QChar* Buffer, int BufSize) const
{
    return copyToBuffer(FEdit->selectedText(), Buffer, BufSize);
}

int TOrderInput::GetTextBuf(QChar* Buffer, int BufSize) const
{
    return copyToBuffer(FEdit->text(), Buffer, BufSize);
}

int TOrderInput::SelStart() const
{
    // With no selection the caret position is the start, matching a SelLength of 0.
    return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}

void TOrderInput::setSelStart(int V)
{
    if (V != SelStart())
        FEdit->setCursorPosition(V);
}

int TOrderInput::SelLength() const
{
    return FEdit->hasSelectedText() ? FEdit->selectionLength() : 0;
}

void TOrderInput::setSelLength(int V)
{
    // The selection is anchored at the current start; QLineEdit selects backwards from it for a
    // negative length.
    if (V != SelLength())
        FEdit->setSelection(SelStart(), V);
}

QString TOrderInput::SelText() const
{
    return FEdit->selectedText();
}

void TOrderInput::setSelText(const QString& V)
{
    // When the selection already reads V, nothing is done; otherwise insert replaces the selection
    // or inserts at the caret.
    if (V != SelText())
        FEdit->insert(V);
}

TDateTime TOrderInput::TimeHrMin(int Item) const
{
    return kZaman::ConvertToTimeHrMn(Text(), Item);
}

TDateTime TOrderInput::Time() const
{
    return kZaman::Sistem_Saat_Kalibi(Text());
}

void TOrderInput::setTime(const TDateTime& V)
{
    // The text takes the shape of the edit's mask, so that the edit keeps it: the
    // hundredths only where the mask has them, and no seconds where it has none.
    const TEditFormat f = FEdit->InputFormat();
    QString t = kZaman::Normal_Saat_Kalibi(V, f == efTimeHrMinSecSl);
    if (f == efTimeHrMin)
        t = t.left(5);
    setText(t);
}

QSize TOrderInput::withCaption(QSize Edit) const
{
    // Caption left: the widths add and the height is the larger of the edit's and the text line's
    // plus 2. Caption above: the width is the larger one and the heights add. Example: a 60-pixel
    // caption over a 100x24 edit with a 16-pixel line gives 100x41.
    if (!FCaption->FVisible)
        return Edit;
    const QFontMetrics fm(FCaption->FFont);
    const int text = fm.horizontalAdvance(FCaption->FText);
    if (FCaption->FAlign == aLeft)
        return {text + Edit.width(), qMax(Edit.height(), fm.height() + 2)};
    return {qMax(text, Edit.width()), Edit.height() + captionHeight()};
}

QSize TOrderInput::sizeHint() const
{
    return withCaption(FEdit->sizeHint());
}

QSize TOrderInput::minimumSizeHint() const
{
    return withCaption(FEdit->minimumSizeHint());
}

bool TOrderInput::event(QEvent* E)
{
    // The edit's hint changed (its font, style or format): the container's changes with it.
    if (E->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(E);
}

int TOrderInput::captionHeight() const
{
    // One pixel of gap under the text; updateLabel makes the label one pixel lower than this.
    return QFontMetrics(FCaption->FFont).height() + 1;
}

void TOrderInput::updateLabel()
{
    // The label exists only while the caption is shown; layout deletes it again when the caption
    // is hidden.
    if (!FLabel) {
        FLabel = new QLabel(this);
        FLabel->show();
    }
    // The caption greys out together with the edit.
    FLabel->setEnabled(FEdit->isEnabled());
    FLabel->setAttribute(Qt::WA_TranslucentBackground);
    // The measured text width is kept in the caption for Width() and is also the label's width.
    FCaption->FWidth = QFontMetrics(FCaption->FFont).horizontalAdvance(FCaption->FText);
    FLabel->setText(FCaption->FText);
    FLabel->setFont(FCaption->FFont);
    QPalette p = FLabel->palette();
    p.setColor(QPalette::Window, FCaption->FColor);
    FLabel->setPalette(p);
    FLabel->resize(FCaption->FWidth, captionHeight() - 1);
}

// Lays the children out. FromEdit: the container takes its size from the edit
// (after a caption change) instead of the edit from the container.
void TOrderInput::layout(bool FromEdit)
{
    // Guards against re-entry, because resize and setGeometry inside layout cause resizeEvent,
    // which calls layout again.
    if (FCagriDrm)
        return;
    FCagriDrm = true;
    if (FCaption->FVisible) {
        updateLabel();
        const int t = captionHeight();
        const int labelWidth = FLabel->width();
        // With FromEdit the edit keeps its size and the container grows by the label's width or
        // the caption's height.
        if (FromEdit) {
            if (FCaption->FAlign == aLeft)
                resize(FEdit->width() + labelWidth, FEdit->height());
            else
                resize(FEdit->width(), FEdit->height() + t);
        }
        if (FCaption->FAlign == aLeft) {
            FEdit->setGeometry(labelWidth, 0, qMax(0, width() - labelWidth), height());
            // Centres the label vertically on the edit, one pixel lower.
            FLabel->move(0, qRound(FEdit->height() / 2.0 - FLabel->height() / 2.0) + 1);
        } else {
            FEdit->setGeometry(0, t, width(), qMax(0, height() - t));
            FLabel->move(0, 0);
        }
    } else {
        // After a caption is hidden, the container shrinks back to the edit along the axis the
        // caption took, but only where the edit is smaller.
        if (FLabel && FromEdit) {
            if (FCaption->FAlign == aLeft && FEdit->width() < width())
                resize(FEdit->width(), height());
            else if (FCaption->FAlign == aTop && FEdit->height() < height())
                resize(width(), FEdit->height());
        }
        delete FLabel;
        FLabel = nullptr;
        FEdit->setGeometry(0, 0, width(), height());
    }
    FCagriDrm = false;
}

void TOrderInput::captionChanged()
{
    // Whether a label exists yet or the caption is to be shown, the edit keeps its size and the
    // container follows. With no label and a hidden caption, the edit is simply refitted.
    layout(FLabel != nullptr || FCaption->FVisible);
}

void TOrderInput::resizeEvent(QResizeEvent* E)
{
    QWidget::resizeEvent(E);
    layout(false);
}

void TOrderInput::paintEvent(QPaintEvent* E)
{
    QWidget::paintEvent(E);
    // From the first paint on, each caption change lays the container out at once.
    FCaption->FILKYukleme = false;
}
