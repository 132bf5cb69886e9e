// The custom controls tell their layouts how much room they need: an edit is one line of its
// font high and as wide as its whole mask, a caption adds its own line or its own width.

#include "controls/EditDate.h"
#include "controls/OrderInput.h"
#include "controls/dxButton.h"
#include "support/DialogSizes.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window laid out the way the dialogs are, squeezed to the least its layout allows.
struct Squeezed
{
    QWidget Window;

    bool Show()
    {
        Window.show();
        if (!QTest::qWaitForWindowExposed(&Window))
            return false;
        Window.resize(1, 1);
        QApplication::processEvents();
        return true;
    }
};

// The widget a click at Pos of W meets: the deepest shown child of W's window there.
QWidget* Under(QWidget* W, QPoint Pos)
{
    QWidget* top = W->window();
    QWidget* at = top->childAt(W->mapTo(top, Pos));
    return at ? at : top;
}

struct CaptionCase
{
    const char* Name;
    bool Visible;
    TEditAlign Align;
};

const CaptionCase kCaptions[] = {
    {"hidden", false, aTop}, {"above", true, aTop}, {"left", true, aLeft}};

const TEditFormat kFormats[] = {efTimeHrMinSec,         efTimeHrMin,  efTimeHrMinSecSl,
                                efTimeHrMinSec2,        efDateddmmyy, efDateTimeddmmyyHrMinSec,
                                efDateTimeddmmyyHrMin2, efNumber,     efNone};

TEST(ControlSizes, ALabelledEditShowsItsWholeMaskAndCaptionInAnyLayout)
{
    for (const CaptionCase& c : kCaptions)
        for (const TEditFormat f : kFormats) {
            SCOPED_TRACE(QStringLiteral("caption %1, format %2")
                             .arg(QString::fromLatin1(c.Name))
                             .arg(int(f))
                             .toStdString());
            sizes::WarningRecorder warnings;
            Squeezed w;
            auto* layout = new QVBoxLayout(&w.Window);
            auto* o = new TOrderInput;
            o->setObjectName(QStringLiteral("Input"));
            o->Caption()->setText(QStringLiteral("Başlama Saati"));
            o->Caption()->setAlign(c.Align);
            o->Caption()->setVisible(c.Visible);
            o->EditType()->setInputFormat(f);
            layout->addWidget(o);
            layout->addStretch(1);
            ASSERT_TRUE(w.Show());

            EXPECT_EQ(sizes::Text(sizes::ShownProblems(&w.Window)), "");
            EXPECT_GE(o->Edit()->height(), o->Edit()->minimumSizeHint().height());
            if (c.Visible) {
                QLabel* l = o->Label();
                ASSERT_NE(l, nullptr);
                EXPECT_TRUE(l->isVisible());
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
                EXPECT_TRUE(o->rect().contains(l->geometry())) << "the caption is cut";
                EXPECT_FALSE(l->geometry().intersects(o->Edit()->geometry()))
                    << "the caption lies on the edit";
            }
            EXPECT_EQ(sizes::Text(warnings.Warnings()), "");
        }
}

TEST(ControlSizes, TheHintFollowsTheFormatAndTheCaption)
{
    TOrderInput o;
    o.Caption()->setVisible(false);
    o.EditType()->setInputFormat(efTimeHrMin);
    const QSize shortMask = o.sizeHint();
    o.EditType()->setInputFormat(efDateTimeddmmyyHrMinSec);
    const QSize longMask = o.sizeHint();
    EXPECT_GT(longMask.width(), shortMask.width());
    EXPECT_EQ(longMask.height(), shortMask.height());

    o.Caption()->setVisible(true); // above the edit by default
    EXPECT_EQ(o.sizeHint().height(),
              longMask.height() + QFontMetrics(o.Caption()->Font()).height() + 1);
    o.Caption()->setAlign(aLeft);
    EXPECT_EQ(o.sizeHint().width(),
              longMask.width() +
                  QFontMetrics(o.Caption()->Font()).horizontalAdvance(o.Caption()->Text()));
    EXPECT_EQ(o.minimumSizeHint().height(), o.sizeHint().height());
}

// A time edit in a form row, as the song dialogs hold it: a click in its middle reaches the
// edit and the typed digits fill the mask.
TEST(ControlSizes, AClickIntoTheMiddleOfATimeEditReachesItAndTakesTheDigits)
{
    sizes::WarningRecorder warnings;
    Squeezed w;
    auto* form = new QFormLayout(&w.Window);
    auto* other = new QLineEdit;
    auto* o = new TOrderInput;
    o->Caption()->setVisible(false);
    o->EditType()->setInputFormat(efTimeHrMinSec);
    o->setText(QStringLiteral("00:00:00"));
    form->addRow(QStringLiteral("Açıklama"), other);
    form->addRow(QStringLiteral("Başlama Saati"), o);
    ASSERT_TRUE(w.Show());

    // A full line high, so that half way down is the middle of its text.
    ASSERT_GE(o->Edit()->height(), o->Edit()->minimumSizeHint().height());
    // On the first digit, half way down.
    const QPoint at(6, o->height() / 2);
    ASSERT_TRUE(o->rect().contains(at)) << o->width() << "x" << o->height();
    QWidget* target = Under(o, at);
    ASSERT_EQ(target, o->Edit()) << sizes::Name(target).toStdString();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(o, at));
    ASSERT_TRUE(o->Edit()->hasFocus());
    QTest::keyClicks(o->Edit(), "0915");
    EXPECT_EQ(o->Text(), QStringLiteral("09:15:00"));
    EXPECT_EQ(sizes::Text(warnings.Warnings()), "");
}

TEST(ControlSizes, TheDateEditAsksForTheSizeItKeeps)
{
    sizes::WarningRecorder warnings;
    Squeezed w;
    auto* form = new QFormLayout(&w.Window);
    auto* d = new TEditDate;
    d->setObjectName(QStringLiteral("Tarih"));
    // A neighbour that takes the date edit's height, as the clock dialog's time edit did.
    auto* o = new TOrderInput;
    o->Caption()->setVisible(false);
    o->setMinimumHeight(d->sizeHint().height());
    form->addRow(QStringLiteral("Tarih:"), d);
    form->addRow(QStringLiteral("Saat:"), o);
    ASSERT_TRUE(w.Show());
    d->setValue(QStringLiteral("31.12.2026"));

    EXPECT_TRUE(d->sizeHint().isValid());
    EXPECT_EQ(d->sizeHint(), d->size());
    EXPECT_EQ(d->minimumSizeHint(), d->size());
    EXPECT_EQ(sizes::Text(sizes::ShownProblems(&w.Window)), "");
    EXPECT_EQ(sizes::Text(warnings.Warnings()), "");
}

TEST(ControlSizes, AFlatButtonKeepsRoomForItsCaptionAndGlyph)
{
    QPixmap glyph(24, 20);
    glyph.fill(Qt::darkBlue);
    struct
    {
        const char* Name;
        TdxButton::TdxLayout Layout;
        bool Glyph;
    } cases[] = {{"caption only", TdxButton::TdxLayout::blGlyphLeft, false},
                 {"glyph left", TdxButton::TdxLayout::blGlyphLeft, true},
                 {"glyph right", TdxButton::TdxLayout::blGlyphRight, true},
                 {"glyph top", TdxButton::TdxLayout::blGlyphTop, true},
                 {"glyph bottom", TdxButton::TdxLayout::blGlyphBottom, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Squeezed w;
        auto* row = new QHBoxLayout(&w.Window);
        auto* b = new TdxButton;
        b->SetCaption(QStringLiteral("Teneffüs zili"));
        b->SetLayout(c.Layout);
        if (c.Glyph)
            b->SetGlyph(glyph);
        row->addWidget(b);
        row->addWidget(new QLineEdit);
        ASSERT_TRUE(w.Show());
        w.Window.resize(w.Window.sizeHint());
        QApplication::processEvents();

        const QFontMetrics fm(b->font());
        const QSize text = fm.size(0, b->Caption());
        QSize need = text;
        if (c.Glyph) {
            const bool beside = c.Layout == TdxButton::TdxLayout::blGlyphLeft ||
                                c.Layout == TdxButton::TdxLayout::blGlyphRight;
            need = beside
                       ? QSize(text.width() + glyph.width(), qMax(text.height(), glyph.height()))
                       : QSize(qMax(text.width(), glyph.width()), text.height() + glyph.height());
        }
        EXPECT_GT(b->width(), need.width());
        EXPECT_GT(b->height(), need.height());
        // Squeezed, it still keeps a line of text and the glyph.
        w.Window.resize(1, 1);
        QApplication::processEvents();
        EXPECT_GE(b->height(), fm.height());
        if (c.Glyph) {
            EXPECT_GE(b->height(), glyph.height());
        }
    }
}

} // namespace
