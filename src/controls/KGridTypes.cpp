#include "controls/KGridTypes.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStringList>

namespace kGridColor {

TColor FromQColor(const QColor& AColor)
{
    return RGB(AColor.red(), AColor.green(), AColor.blue());
}

QColor ToQColor(TColor AColor, const QPalette& APalette)
{
    if (AColor == clDefault || AColor == clNone)
        return {};
    switch (quint32(AColor)) {
    case quint32(clWindowText):
        return APalette.color(QPalette::Text);
    case quint32(clHighlight):
        return APalette.color(QPalette::Highlight);
    case quint32(clHighlightText):
        return APalette.color(QPalette::HighlightedText);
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
    Bold = ABits & fsBold;
    Italic = ABits & fsItalic;
    Underline = ABits & fsUnderline;
    StrikeOut = ABits & fsStrikeOut;
}

QFont TGridFont::ToQFont() const
{
    QFont F(Name);
    if (Size > 0)
        F.setPointSize(Size);
    F.setBold(Bold);
    F.setItalic(Italic);
    F.setUnderline(Underline);
    F.setStrikeOut(StrikeOut);
    if (Pitch == 2)
        F.setFixedPitch(true);
    return F;
}

namespace kGridText {

int Text_Height(const QFont& AFont, const QString& AText)
{
    return QFontMetrics(AFont).boundingRect(AText).height();
}

namespace {

QString TrimControl(const QString& S)
{
    qsizetype B = 0, E = S.size();
    while (B < E && S.at(B).unicode() <= 32)
        ++B;
    while (E > B && S.at(E - 1).unicode() <= 32)
        --E;
    return S.mid(B, E - B);
}

// Breaks a text into lines no wider than AWidth, breaking after ASeperator where it can and
// inside a word only when the word alone is wider than the line.
QStringList WrapLines(const QFontMetrics& FM, const QString& AText, int AWidth, QChar ASeperator,
                      bool ATrim)
{
    QStringList Result;
    const QChar Sep = ASeperator.isNull() ? QChar(' ') : ASeperator;
    for (const QString& Paragraph : AText.split(QChar('\n'))) {
        QString P = Paragraph;
        P.remove(QChar('\r'));
        QString Line;
        qsizetype i = 0;
        while (i < P.size()) {
            qsizetype j = P.indexOf(Sep, i);
            const QString Word = j < 0 ? P.mid(i) : P.mid(i, j - i + 1);
            i = j < 0 ? P.size() : j + 1;
            if (Line.isEmpty() || FM.horizontalAdvance(Line + Word) <= AWidth) {
                Line += Word;
            } else {
                Result << Line;
                Line = Word;
            }
            while (Line.size() > 1 && FM.horizontalAdvance(Line) > AWidth) {
                qsizetype Cut = Line.size() - 1;
                while (Cut > 1 && FM.horizontalAdvance(Line.left(Cut)) > AWidth)
                    --Cut;
                Result << Line.left(Cut);
                Line = Line.mid(Cut);
            }
        }
        Result << Line;
    }
    if (ATrim)
        for (QString& L : Result)
            L = TrimControl(L);
    return Result;
}

} // namespace

void SetTextAlign(QPainter& APainter, TTextAlignment AAlignment, const QRect& ARect,
                  const QPoint& AMargins, const QString& AText, bool AWordWrap,
                  bool ALinesTrimEnabled, bool ACaptionText, QChar ASeperator)
{
    const QFontMetrics FM(APainter.font());
    QStringList Lines;
    if (!AWordWrap)
        Lines = AText.split(QChar('\n'));
    else if (!ACaptionText)
        Lines = WrapLines(FM, AText, ARect.width(), ASeperator, ALinesTrimEnabled);
    else
        Lines = AText.split(ASeperator.isNull() ? QChar('\n') : ASeperator);
    for (QString& L : Lines)
        L.remove(QChar('\r'));

    const int LineHeight = Text_Height(APainter.font());
    int X = ARect.left();
    Qt::Alignment HAlign = Qt::AlignLeft;
    switch (AAlignment) {
    case talLeft:
    case talLeftCenter:
    case talBottomLeft:
        X = ARect.left() + AMargins.x();
        break;
    case talRight:
    case talRightCenter:
    case talBottomRight:
        X = ARect.right() + 1 - AMargins.x();
        HAlign = Qt::AlignRight;
        break;
    case talCenter:
        X = ARect.left() + ARect.width() / 2;
        HAlign = Qt::AlignHCenter;
        break;
    case talTopCenter:
    case talBottomCenter:
        X = ARect.left() + AMargins.x() + ARect.width() / 2;
        HAlign = Qt::AlignHCenter;
        break;
    }
    int Y = ARect.top();
    switch (AAlignment) {
    case talLeft:
    case talRight:
        Y = ARect.top() + AMargins.y();
        break;
    case talTopCenter:
        break;
    case talLeftCenter:
    case talRightCenter:
    case talCenter:
        Y = ARect.top() + ARect.height() / 2 - int(Lines.size()) * LineHeight / 2;
        break;
    case talBottomLeft:
    case talBottomCenter:
    case talBottomRight:
        Y = ARect.bottom() + 1 - LineHeight;
        break;
    }
    for (const QString& L : Lines) {
        const int W = FM.horizontalAdvance(L);
        int Left = X;
        if (HAlign == Qt::AlignRight)
            Left = X - W;
        else if (HAlign == Qt::AlignHCenter)
            Left = X - W / 2;
        APainter.drawText(QPoint(Left, Y + FM.ascent()), L);
        Y += LineHeight;
        if (Y > ARect.bottom() + 1)
            break;
    }
}

} // namespace kGridText
