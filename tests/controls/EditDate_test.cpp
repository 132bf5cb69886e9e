/*
 * Exercises the date edit in two forms: the full control, whose Edit() is a masked day.month.year
 * field and whose Picker() holds a drop-down calendar, and the bare masked field on its own. Most
 * tests run inside an EditWindow, so focus entry and exit happen as they would in a real window.
 * Typed keys, leaving the field and the calendar's Enter key are each checked against the text,
 * the stored date and the counts of change and exit events.
 */
#include "EditTestSupport.h"
#include "controls/EditDate.h"

#include <QAbstractItemView>
#include <QCalendarWidget>

namespace {

// Returns the date part of the current moment; the picker falls back to this when no date is set.
TDateTime today()
{
    return TDateTime::now().dateOf();
}

TEST(EditDate, TypingOverwritesTheDateInPlace)
{
    EditWindow w;
    auto* d = w.Add(new TEditDate);
    int changes = 0;
    d->OnChange = [&](QObject* s) {
        EXPECT_EQ(s, d);
        ++changes;
    };
    ASSERT_TRUE(w.Show(d));
    TEditTarih* e = d->Edit();
    ASSERT_TRUE(e->hasFocus());
    EXPECT_EQ(e->text(), QStringLiteral("  .  .    "));
    EXPECT_EQ(d->Picker()->Date(), today());

    // Each digit overwrites the next mask place and skips separators: 1 and 2 fill the day, 0 and
    // 3 the month, 2 and 3 the first two year places. The caret ends at 8, and each digit raises
    // one change.
    QTest::keyClicks(e, "120323");
    EXPECT_EQ(e->text(), QStringLiteral("12.03.23  "));
    EXPECT_EQ(e->cursorPosition(), 8) << "after the last typed digit";
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(d->Date(), TDateTime::encode(2023, 3, 12)) << "a short year takes 20 in front";
    ASSERT_TRUE(w.Leave());
    EXPECT_EQ(e->text(), QStringLiteral("12.03.2023"));
    EXPECT_EQ(d->Value(), QStringLiteral("12.03.2023"));
}

TEST(EditDate, CaretSkipsSeparatorsWrapsAndNeverWritesPastTheYear)
{
    EditWindow w;
    auto* e = w.Add(new TEditTarih);
    ASSERT_TRUE(w.Show(e));
    // A digit typed just before a separator goes into the month's first place, so the 7 lands at 3
    // and the caret moves past it to 4.
    e->setCursorPosition(2); // just before the first separator
    QTest::keyClicks(e, "7");
    EXPECT_EQ(e->text(), QStringLiteral("  .7 .    "));
    EXPECT_EQ(e->cursorPosition(), 4);
    e->setCursorPosition(6);
    QTest::keyClicks(e, "2024");
    EXPECT_EQ(e->text(), QStringLiteral("  .7 .2024"));
    EXPECT_EQ(e->cursorPosition(), 0) << "the fourth year digit returns to the start";

    int changes = 0;
    e->OnChange = [&](QObject*) { ++changes; };
    // This is the end of the text. No mask place is left, so the digit neither writes nor raises a
    // change.
    e->setCursorPosition(10);
    QTest::keyClicks(e, "5");
    EXPECT_EQ(e->text(), QStringLiteral("  .7 .2024")) << "no place after the year";
    EXPECT_EQ(changes, 0);
}

TEST(EditDate, OnlyDigitsAndDeleteChangeTheDate)
{
    EditWindow w;
    auto* e = w.Add(new TEditTarih);
    QList<QChar> seen;
    // Keys other than digits reach this handler already cleared to a null character, so the
    // handler can see they were refused.
    e->OnKeyPress = [&](QObject*, QChar& k) { seen << k; };
    int changes = 0;
    e->OnChange = [&](QObject*) { ++changes; };
    ASSERT_TRUE(w.Show(e));
    QTest::keyClicks(e, "0");
    QTest::keyClicks(e, "a/");
    // Backspace is one of the refused keys here, so the typed 0 stays in place.
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("0 .  .    "));
    EXPECT_EQ(seen, (QList<QChar>{u'0', QChar(), QChar(), QChar()}));
    EXPECT_EQ(changes, 1);
    // Delete empties the whole date back to the bare mask, not just one place, and counts as the
    // second change.
    QTest::keyClick(e, Qt::Key_Delete);
    EXPECT_EQ(e->text(), QStringLiteral("  .  .    "));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(e->Value(), QString());
}

TEST(EditDate, ImpossibleDatesAreClearedOnExit)
{
    EditWindow w;
    auto* e = w.Add(new TEditTarih);
    ASSERT_TRUE(w.Show(e));
    // 31.02.2023 fills every place but names no real day.
    QTest::keyClicks(e, "31022023");
    ASSERT_TRUE(w.Leave());
    EXPECT_TRUE(e->Date().isZero());
    EXPECT_EQ(e->text(), QString());
    EXPECT_EQ(e->Value(), QString());
    ASSERT_TRUE(EditWindow::Focus(e));
    EXPECT_EQ(e->text(), QStringLiteral("  .  .    ")) << "the mask comes back on entry";
}

TEST(EditDate, DateValueAndSeparatorAccessors)
{
    TEditDate d;
    int changes = 0;
    d.OnChange = [&](QObject*) { ++changes; };
    // The time part is dropped. Value shows only the day, and the picker gets the date without
    // hours.
    d.setDate(TDateTime::encode(2024, 3, 5, 10, 30));
    EXPECT_EQ(d.Value(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(d.Picker()->Date(), TDateTime::encode(2024, 3, 5));
    EXPECT_EQ(changes, 1);
    // The separator changes what Value produces. The next setValue has single-digit parts, and
    // 7/8/9 is read as day 7, month 8, year 2009.
    d.setAyirac(u'/');
    EXPECT_EQ(d.Value(), QStringLiteral("05/03/2024"));
    d.setValue(QStringLiteral("7/8/9"));
    EXPECT_EQ(d.Date(), TDateTime::encode(2009, 8, 7));
    d.setDateTime(TDateTime::encode(2020, 1, 2, 3, 4, 5));
    EXPECT_EQ(d.Date(), TDateTime::encode(2020, 1, 2));
    EXPECT_EQ(d.Time(), TDateTime::encodeTime(3, 4, 5));

    // An empty date leaves the field blank and sends the picker back to today.
    d.setDate(TDateTime());
    EXPECT_EQ(d.Edit()->text(), QString());
    EXPECT_TRUE(d.Date().isZero());
    EXPECT_EQ(d.Picker()->Date(), today());
    d.setColor(Qt::yellow);
    EXPECT_EQ(d.Color(), QColor(Qt::yellow));
    // Value can also be set through the Qt property system; the '/' separator chosen above still
    // applies.
    EXPECT_TRUE(d.setProperty("Value", QStringLiteral("01/02/2003")));
    EXPECT_EQ(d.Date(), TDateTime::encode(2003, 2, 1));
}

TEST(EditDate, PickingADateRaisesOneChange)
{
    EditWindow w;
    auto* d = w.Add(new TEditDate);
    int changes = 0;
    int exits = 0;
    d->OnChange = [&](QObject*) { ++changes; };
    d->OnExit = [&](QObject*) { ++exits; };
    ASSERT_TRUE(w.Show(d));
    d->Picker()->DropDown();
    ASSERT_TRUE(d->Picker()->DroppedDown());
    QCalendarWidget* c = d->Picker()->Calendar();
    c->setSelectedDate(QDate(2025, 6, 17));
    // Enter on the calendar's day table picks the selected day.
    QTest::keyClick(c->findChild<QAbstractItemView*>(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(d->Picker()->DroppedDown());
    EXPECT_EQ(d->Date(), TDateTime::encode(2025, 6, 17));
    EXPECT_EQ(d->Edit()->text(), QStringLiteral("17.06.2025"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(exits, 0) << "the calendar is part of the edit";
    EXPECT_TRUE(d->Edit()->hasFocus());

    // Picking the same date again changes nothing.
    d->Picker()->DropDown();
    QTest::keyClick(d->Picker()->Calendar()->findChild<QAbstractItemView*>(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(changes, 1);

    // Leaving for the other edit is the first exit, so using the calendar never counted as
    // leaving.
    ASSERT_TRUE(w.Leave());
    EXPECT_EQ(exits, 1);
}

} // namespace
