/*
 * Paints menu rows by hand and measures how tall a row must be. Each of the three public painters
 * calls paintItem with its own pair of flags: header rows get the button colour, and bold rows get
 * a bold font. paintItem fills the background first, then draws either a separator line, or an
 * icon or check mark in a square at the left followed by the caption with its mnemonic marks
 * removed. Menu_Satir_Yuksekligi measures the same sample text and adds the same margin that
 * paintItem uses, so a row of that height fits its caption.
 */
#include "utility/widgets/kEkran.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace kEkran {

namespace {

// The sample holds a capital with a mark above and letters that reach below the line, so
// the height fits every Turkish caption.
const QString Ornek = QStringLiteral("Ğğç");
// Margin in pixels, used around the row, around the left square and between the square and the
// caption.
constexpr int Kenar = 3;

QFont itemFont(const QFont& Yazi, bool Kalin)
{
    QFont f = Yazi;
    if (Kalin)
        f.setBold(true);
    return f;
}

// Draws a tick as three points placed at fractions of Box. The pen is one eighth of the box height
// but at least 1.5: a 16-pixel box gives 2.0, and an 8-pixel box gives 1.5.
void drawCheck(QPainter& P, const QRect& Box, const QColor& Colour)
{
    QPainterPath path;
    path.moveTo(Box.left() + Box.width() * 0.2, Box.top() + Box.height() * 0.55);
    path.lineTo(Box.left() + Box.width() * 0.42, Box.top() + Box.height() * 0.78);
    path.lineTo(Box.left() + Box.width() * 0.82, Box.top() + Box.height() * 0.25);
    P.save();
    P.setPen(QPen(Colour, qMax(1.5, Box.height() / 8.0)));
    P.setBrush(Qt::NoBrush);
    P.drawPath(path);
    P.restore();
}

void paintItem(QPainter& P, const QRect& R, const QAction* Oge, bool Secili, const QFont& Yazi,
               bool Baslik, bool Kalin)
{
    const QPalette menu = QApplication::palette("QMenu");
    const QColor back =
        Secili ? Menu_Vurgu_Rengi()
               : (Baslik ? menu.color(QPalette::Button) : menu.color(QPalette::Window));
    P.save();
    P.fillRect(R, back);
    // A null action still gets its background but draws nothing else.
    if (!Oge) {
        P.restore();
        return;
    }
    if (Oge->isSeparator()) {
        P.setPen(menu.color(QPalette::Mid));
        const int y = R.center().y();
        P.drawLine(R.left() + Kenar, y, R.right() - Kenar, y);
        P.restore();
        return;
    }
    const bool enabled = Oge->isEnabled();
    const QColor ink = enabled ? menu.color(QPalette::Active, QPalette::WindowText)
                               : menu.color(QPalette::Disabled, QPalette::WindowText);
    // A square for the picture or the check at the left, as tall as the row.
    const int side = qMax(0, R.height() - 2 * Kenar);
    // For a 22-pixel row, side is 22 - 6 = 16, and the box sits 3 pixels in from the left edge and
    // 3 from the top.
    const QRect box(R.left() + Kenar, R.top() + (R.height() - side) / 2, side, side);
    if (!Oge->icon().isNull())
        Oge->icon().paint(&P, box, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled,
                          Oge->isChecked() ? QIcon::On : QIcon::Off);
    else if (Oge->isCheckable() && Oge->isChecked())
        drawCheck(P, box, ink);

    const QFont font = itemFont(Yazi, Kalin);
    P.setFont(font);
    P.setPen(ink);
    const QFontMetrics fm(font);
    const int textHeight = fm.boundingRect(Ornek).height();
    // The caption starts two margins to the right of the square: with a 16-pixel box at left + 3,
    // box.right() is left + 18, so x is left + 25.
    const int x = box.right() + 1 + 2 * Kenar;
    const QRect textRect(x, R.top() + (R.height() - textHeight) / 2, R.right() - x - Kenar,
                         textHeight);
    P.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               Menu_Basligi(Oge->text()));
    P.restore();
}

} // namespace

// A fixed highlight colour shared by every selected row.
QColor Menu_Vurgu_Rengi()
{
    return QColor(0xFF, 0xEE, 0xC2);
}

// Removes single '&' marks and turns "&&" into one '&': "&Dosya" gives "Dosya", "A&&B" gives
// "A&B", and a trailing '&' is dropped.
QString Menu_Basligi(const QString& Baslik)
{
    QString out;
    for (qsizetype i = 0; i < Baslik.size(); ++i) {
        if (Baslik.at(i) == QLatin1Char('&')) {
            if (i + 1 < Baslik.size() && Baslik.at(i + 1) == QLatin1Char('&'))
                out += Baslik.at(++i);
            continue;
        }
        out += Baslik.at(i);
    }
    return out;
}

// Sample text height in the row's font plus a margin above and below.
int Menu_Satir_Yuksekligi(const QFont& Yazi, bool Kalin)
{
    return QFontMetrics(itemFont(Yazi, Kalin)).boundingRect(Ornek).height() + 2 * Kenar;
}

void MenuItem_Ince_Cizim(QPainter& P, const QRect& R, const QAction* Oge, bool Secili,
                         const QFont& Yazi)
{
    paintItem(P, R, Oge, Secili, Yazi, false, false);
}

void MenuItem_Ince_Cizim_Baslik(QPainter& P, const QRect& R, const QAction* Oge, bool Secili,
                                const QFont& Yazi)
{
    paintItem(P, R, Oge, Secili, Yazi, true, false);
}

void MenuItem_Kalin_Cizim(QPainter& P, const QRect& R, const QAction* Oge, bool Secili,
                          const QFont& Yazi)
{
    paintItem(P, R, Oge, Secili, Yazi, false, true);
}

} // namespace kEkran
