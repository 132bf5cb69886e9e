/*
 * Tests TOrderInput, a caption plus edit inside one container, hosted in an EditWindow that the
 * tests show and leave. The tests check how the caption's visibility and alignment drive the
 * edit's geometry and the container's size. They check how each time format writes and reads text,
 * and that every event handler gets the container as sender, with key presses cancellable. They
 * also cover caret placement on a click into a number edit, and a length limit that applies to
 * typing only.
 */
#include "EditTestSupport.h"
#include "controls/OrderInput.h"

#include <QLabel>

namespace {

TEST(OrderInput, HiddenCaptionLetsTheEditFillTheContainer)
{
    EditWindow w;
    auto* o = w.Add(new TOrderInput);
    o->Caption()->setVisible(false);
    ASSERT_TRUE(w.Show(o));
    EXPECT_EQ(o->Label(), nullptr);
    // Two sizes show the edit follows later resizes, not just the first layout.
    for (QSize s : {QSize(90, 20), QSize(210, 44)}) {
        o->setFixedSize(s);
        QApplication::processEvents();
        EXPECT_EQ(o->Edit()->geometry(), QRect(QPoint(0, 0), s));
    }
}

TEST(OrderInput, CaptionAboveKeepsTheFullWidth)
{
    EditWindow w;
    auto* o = w.Add(new TOrderInput);
    ASSERT_TRUE(w.Show(o));
    ASSERT_NE(o->Label(), nullptr);
    EXPECT_EQ(o->Label()->text(), QStringLiteral("Başlık"));
    // The edit starts one pixel below the caption's font height. With a font height of 16, t is 17
    // and the edit is 180 by 43 at y 17.
    const int t = QFontMetrics(o->Caption()->Font()).height() + 1;
    o->setFixedSize(180, 60);
    QApplication::processEvents();
    EXPECT_EQ(o->Edit()->geometry(), QRect(0, t, 180, 60 - t));
    EXPECT_EQ(o->Label()->pos(), QPoint(0, 0));

    // Moved to the left after the first paint: the container grows by the caption.
    const QSize edit = o->Edit()->size();
    // The limits from setFixedSize are lifted first, or the container could not grow when the
    // caption moves beside the edit.
    o->setMinimumSize(0, 0);
    o->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    o->Caption()->setAlign(aLeft);
    EXPECT_EQ(o->size(), QSize(edit.width() + o->Label()->width(), edit.height()));
    EXPECT_EQ(o->Edit()->x(), o->Label()->width());
    o->Caption()->setVisible(false);
    EXPECT_EQ(o->Label(), nullptr);
    EXPECT_EQ(o->Edit()->pos(), QPoint(0, 0));
}

TEST(OrderInput, TextAndTimeRoundTrip)
{
    TOrderInput o;
    o.EditType()->setInputFormat(efTimeHrMinSec);
    o.setText(QStringLiteral("00:00:00"));
    EXPECT_EQ(o.Text(), QStringLiteral("00:00:00"));
    o.setText(QString());
    EXPECT_EQ(o.Text(), QString());

    // The time is written in the shape of the mask: hundredths only where it has them.
    const TDateTime t = TDateTime::encodeTime(7, 8, 9, 456);
    struct
    {
        TEditFormat F;
        const char* Text;
    } cases[] = {
        {efTimeHrMinSec, "07:08:09"}, {efTimeHrMinSecSl, "07:08:09:45"}, {efTimeHrMin, "07:08"}};
    for (const auto& c : cases) {
        o.EditType()->setInputFormat(c.F);
        o.setTime(t);
        EXPECT_EQ(o.Text(), QString::fromLatin1(c.Text));
        EXPECT_EQ(kEditFormat::NormaliseOnExit(c.F, o.Text()), o.Text()) << "kept on exit";
    }
    o.EditType()->setInputFormat(efTimeHrMinSec);
    o.setText(QStringLiteral("08:05:00"));
    EXPECT_EQ(o.Time(), TDateTime::encodeTime(8, 5, 0));
    o.setText(QStringLiteral("08:00 ~ 09:30"));
    // With a range text, TimeHrMin(2) takes the second time, 09:30.
    EXPECT_EQ(o.TimeHrMin(2), TDateTime::encodeTime(9, 30, 0));
}

TEST(OrderInput, EventsCarryTheContainerAndKeysCanBeCancelled)
{
    EditWindow w;
    auto* o = w.Add(new TOrderInput);
    o->EditType()->setInputFormat(efTimeHrMinSec);
    QList<QObject*> senders;
    // Setting the key to a null QChar cancels it. Typing "192" therefore fills only "12", and the
    // rest of the mask shows as spaces.
    o->OnKeyPress = [&](QObject* s, QChar& k) {
        senders << s;
        if (k == u'9')
            k = QChar();
    };
    o->OnEnter = [&](QObject* s) { senders << s; };
    o->OnChange = [&](QObject* s) { senders << s; };
    ASSERT_TRUE(w.Show(o));
    QTest::keyClicks(o->Edit(), "192");
    EXPECT_EQ(o->Text(), QStringLiteral("12:  :  "));
    // This check keeps the sender loop from passing with nothing recorded.
    ASSERT_FALSE(senders.isEmpty());
    for (QObject* s : senders)
        EXPECT_EQ(s, o);
}

TEST(OrderInput, ClickIntoANumberKeepsTheCaretAtTheEnd)
{
    EditWindow w;
    auto* o = w.Add(new TOrderInput);
    o->EditType()->setInputFormat(efNumber);
    int downs = 0;
    o->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++downs; };
    ASSERT_TRUE(w.Show(o));
    QTest::keyClicks(o->Edit(), "1234");
    // Focus is moved away first, so the click below is one that enters the edit.
    ASSERT_TRUE(w.Leave());
    // The click is near the left edge, yet the caret ends after the last character, and
    // OnMouseDown is not raised for it.
    QTest::mouseClick(o->Edit(), Qt::LeftButton, {}, QPoint(3, o->Edit()->height() / 2));
    EXPECT_TRUE(o->Edit()->hasFocus());
    EXPECT_EQ(o->Edit()->cursorPosition(), o->Edit()->text().size());
    EXPECT_EQ(downs, 0);
}

TEST(OrderInput, FreeTextTypingStopsAtTheLength)
{
    EditWindow w;
    auto* o = w.Add(new TOrderInput);
    o->EditType()->setLengthInput(3);
    ASSERT_TRUE(w.Show(o));
    QTest::keyClicks(o->Edit(), "abcdef");
    EXPECT_EQ(o->Text(), QStringLiteral("abc"));
    // The length limit stops typing only. Text set from code keeps all its characters.
    o->setText(QStringLiteral("longer by code"));
    EXPECT_EQ(o->Text(), QStringLiteral("longer by code"));
}

} // namespace
