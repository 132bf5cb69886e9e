#pragma once

#include "controls/OrderEdit.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

class QLabel;
class TOrderInput;

enum TEditAlign : int
{
    aLeft, // caption left of the edit
    aTop,  // caption above the edit
};

// The caption settings of a labelled edit. Until the owner is first painted they
// only store values (a window definition sets them while loading); after that
// each change lays the owner out again.
class TEditCaption : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(int Align READ AlignValue WRITE setAlignValue)

public:
    static QString DefaultText() { return QStringLiteral("Başlık"); }
    static constexpr bool DefaultVisible = true;
    static constexpr TEditAlign DefaultAlign = aTop;

    explicit TEditCaption(TOrderInput* Owner);

    QString Text() const { return FText; }
    void setText(const QString& V);
    bool Visible() const { return FVisible; }
    void setVisible(bool V);
    QColor Color() const { return FColor; }
    void setColor(const QColor& V);
    QFont Font() const { return FFont; }
    void setFont(const QFont& V);
    TEditAlign Align() const { return FAlign; }
    void setAlign(TEditAlign V);
    int AlignValue() const { return FAlign; }
    void setAlignValue(int V) { setAlign(V == aLeft ? aLeft : aTop); }
    // The caption's text width, found at each layout.
    int Width() const { return FWidth; }

    void Assign(const TEditCaption& Source);

private:
    friend class TOrderInput;
    void changed();

    QString FText = DefaultText();
    int FWidth = 0;
    bool FVisible = DefaultVisible;
    QColor FColor;
    QFont FFont;
    TEditAlign FAlign = DefaultAlign;
    TOrderInput* FGuncelAdr;
    bool FILKYukleme = true;
};

// The inner edit of a labelled edit. A click into a number keeps the caret at the
// end of the right-aligned number; it only takes the focus. In free text the
// operator types at most EditType's LengthInput characters (0: no limit); text
// set by code is never cut.
class T_OrderEdit : public TOrderEdit
{
    Q_OBJECT

public:
    explicit T_OrderEdit(QWidget* Parent = nullptr) : TOrderEdit(Parent) {}

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyUp;
    TMouseMoveEvent OnMouseMove;
    TContextPopupEvent OnContextPopup;

protected:
    void keyPressEvent(QKeyEvent* E) override;
    void keyReleaseEvent(QKeyEvent* E) override;
    void mousePressEvent(QMouseEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;
    void mouseDoubleClickEvent(QMouseEvent* E) override;
    void mouseMoveEvent(QMouseEvent* E) override;
    void contextMenuEvent(QContextMenuEvent* E) override;

private:
    bool numberClick(QMouseEvent* E);
};

// The masked edit with an optional caption left of it or above it, treated by a
// window as one edit: its events carry the container as sender.
class TOrderInput : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(TOrderEditType* EditType READ EditType CONSTANT)
    Q_PROPERTY(TEditCaption* Caption READ Caption CONSTANT)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)

public:
    explicit TOrderInput(QWidget* Parent = nullptr);

    QString Text() const;
    // Sets the text and normalises a number at once.
    void setText(const QString& V);
    // The settings of the inner edit.
    TOrderEditType* EditType() const;
    void setEditType(const TOrderEditType& V);
    TEditCaption* Caption() const { return FCaption; }
    void setCaption(const TEditCaption& V);
    QColor Color() const;
    void setColor(const QColor& V);
    bool ReadOnly() const;
    void setReadOnly(bool V);
    T_OrderEdit* Edit() const { return FEdit; }
    QLabel* Label() const { return FLabel; }

    void SetFocus();
    void Clear();
    void ClearSelection();
    void ClearUndo() { Clear(); }
    void CopyToClipBoard();
    void CutToClipBoard();
    void PasteFromClipBoard();
    void SelectAll();
    int GetTextLen() const;
    // Replaces the selection (or inserts at the caret) with the zero-terminated Buffer; a null
    // Buffer removes the selection.
    void SetSelTextBuf(const QChar* Buffer);
    // Copy the selected text, or the whole text, into Buffer: at most BufSize - 1 characters
    // and a terminating zero, never half of a surrogate pair. The result is the count of
    // characters copied; nothing is written without room for the terminating zero.
    int GetSelTextBuf(QChar* Buffer, int BufSize) const;
    int GetTextBuf(QChar* Buffer, int BufSize) const;
    int SelStart() const;
    void setSelStart(int V);
    int SelLength() const;
    void setSelLength(int V);
    QString SelText() const;
    void setSelText(const QString& V);

    static QChar NumberFraction() { return TOrderEdit::NumberFraction(); }
    static QChar NumberStep() { return TOrderEdit::NumberStep(); }
    // One of the two times of an "hh:mm ~ hh:mm" text.
    TDateTime TimeHrMin(int Item) const;
    // The time of day shown; written in the form of the edit's format.
    TDateTime Time() const;
    void setTime(const TDateTime& V);

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TContextPopupEvent OnContextPopup;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // The edit's hints, with the caption above or left of it when it is shown.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* E) override;
    void paintEvent(QPaintEvent* E) override;
    bool event(QEvent* E) override;

private:
    friend class TEditCaption;
    void layout(bool FromEdit);
    void captionChanged();
    int captionHeight() const;
    QSize withCaption(QSize Edit) const;
    void updateLabel();

    T_OrderEdit* FEdit;
    QLabel* FLabel = nullptr;
    TEditCaption* FCaption;
    bool FCagriDrm = false;
};
