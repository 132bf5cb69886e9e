/*
 * Exercises TNumberEdit, an integer field limited by Value_Limit's minimum and maximum, through
 * typing, pasting, leaving, and setting Value from code. The cases check which keys are kept or
 * dropped, when a beep is counted, and how the value is pulled into range. Limits are set on
 * Value_Limit before each case types into the edit, since the limits decide which digits are kept.
 */
#include "EditTestSupport.h"
#include "controls/Number_Edit.h"

#include <QClipboard>

namespace {

class NumberEditTest : public ::testing::Test
{
protected:
    // The maximum is set first because a minimum that is not below the current maximum is ignored.
    TNumberEdit* make(qint64 Min, qint64 Max)
    {
        auto* e = W.Add(new TNumberEdit);
        e->Value_Limit()->setMaxValue(Max);
        e->Value_Limit()->setMinValue(Min);
        return e;
    }
    void paste(TNumberEdit* E, const QString& Text)
    {
        QApplication::clipboard()->setText(Text);
        QTest::keyClick(E, Qt::Key_V, Qt::ControlModifier);
    }
    EditWindow W;
};

TEST_F(NumberEditTest, TypingTables)
{
    struct C
    {
        qint64 Min, Max;
        const char* Keys;
        const char* Text;
        qint64 Value;
        int Beeps;
    } cases[] = {
        {0, 255, "256", "25", 25, 1},
        {0, 255, "300", "30", 30, 1},
        {0, 255, "2a5.5", "255", 255, 0},
        {100, 65535, "5", "5", 5, 0},
        {100, 65535, "99999", "9999", 9999, 1},
        {-50, 50, "-510", "-51", -51, 1}, // as long as the minimum: left for the exit
        {-50, 50, "-49", "-49", -49, 0},
        {0, 255, "1-2", "12", 12, 0},
    };
    for (const C& c : cases) {
        EditWindow w;
        auto* e = w.Add(new TNumberEdit);
        e->Value_Limit()->setMaxValue(c.Max);
        e->Value_Limit()->setMinValue(c.Min);
        ASSERT_TRUE(w.Show(e));
        QTest::keyClicks(e, QString::fromLatin1(c.Keys));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.Text)) << c.Keys;
        EXPECT_EQ(e->Value(), c.Value) << c.Keys;
        EXPECT_EQ(w.Beeps, c.Beeps) << c.Keys;
    }
}

TEST_F(NumberEditTest, LeavingPullsTheValueIntoTheRange)
{
    auto* e = make(100, 65535);
    ASSERT_TRUE(W.Show(e));
    QTest::keyClicks(e, "5");
    EXPECT_EQ(e->Value(), 5);
    int exits = 0;
    e->OnExit = [&](QObject*) {
        ++exits;
        // The edit pulls 5 up to the minimum before OnExit runs, so the handler already sees 100.
        EXPECT_EQ(e->Value(), 100) << "clamped before the exit event";
    };
    ASSERT_TRUE(W.Leave());
    EXPECT_EQ(e->text(), QStringLiteral("100"));
    EXPECT_EQ(exits, 1);
}

TEST_F(NumberEditTest, KeyPressSeesDroppedKeysButNotALateMinus)
{
    auto* e = make(-100, 100);
    QList<QChar> seen;
    e->OnKeyPress = [&](QObject* s, QChar& k) {
        EXPECT_EQ(s, e);
        seen << k;
    };
    ASSERT_TRUE(W.Show(e));
    QTest::keyClicks(e, "5-.");
    EXPECT_EQ(e->text(), QStringLiteral("5"));
    // The dropped '.' still reaches OnKeyPress, but a minus typed after a digit does not.
    EXPECT_EQ(seen, (QList<QChar>{u'5', u'.'}));
    QTest::keyClick(e, Qt::Key_Home);
    // With the caret moved to the start, the minus becomes the first character and is accepted.
    QTest::keyClicks(e, "-");
    EXPECT_EQ(e->text(), QStringLiteral("-5"));
    EXPECT_EQ(e->Value(), -5);
}

TEST_F(NumberEditTest, PastedTextIsCleanedAndClamped)
{
    auto* e = make(0, 255);
    ASSERT_TRUE(W.Show(e));
    paste(e, QStringLiteral("1a2"));
    EXPECT_EQ(e->text(), QStringLiteral("12"));
    EXPECT_EQ(e->Value(), 12);

    // Out of range or too long for 64 bits: clamped at once, not only when leaving.
    e->clear();
    paste(e, QStringLiteral("99999"));
    EXPECT_EQ(e->text(), QStringLiteral("255"));
    EXPECT_EQ(e->Value(), 255);
    e->clear();
    // A digit string too long for a 64-bit value is clamped to the maximum just like a value that
    // fits but is out of range.
    paste(e, QStringLiteral("123456789012345678901234567890"));
    EXPECT_EQ(e->text(), QStringLiteral("255"));
    EXPECT_EQ(e->Value(), 255);
    EXPECT_GE(W.Beeps, 2);
}

TEST_F(NumberEditTest, ValueWriteClampsAndShowsZeroOnRequest)
{
    auto* e = make(0, 255);
    int changes = 0;
    e->OnChange = [&](QObject*) { ++changes; };
    // setValue clamps 300 to 255 and raises OnChange once.
    e->setValue(300);
    EXPECT_EQ(e->Value(), 255);
    EXPECT_EQ(e->text(), QStringLiteral("255"));
    EXPECT_EQ(changes, 1);
    e->setValue(0);
    // Zero shows as an empty text unless ShowIsZero is on.
    EXPECT_EQ(e->text(), QString());
    e->setShowIsZero(true);
    e->setValue(0);
    EXPECT_EQ(e->text(), QStringLiteral("0"));
    // Inc_Value adds its argument and clamps the sum, so 0 - 5 stays at the minimum 0.
    e->Inc_Value(-5);
    EXPECT_EQ(e->Value(), 0);
    e->Inc_Value(7);
    EXPECT_EQ(e->Value(), 7);
    // Value is also reachable as a Qt property, and writing it updates the text.
    EXPECT_TRUE(e->setProperty("Value", QVariant::fromValue<qint64>(9)));
    EXPECT_EQ(e->text(), QStringLiteral("9"));
}

TEST_F(NumberEditTest, LimitsStayOrderedAndPullTheValue)
{
    auto* e = make(0, 1000);
    e->setValue(500);
    e->Value_Limit()->setMinValue(1000);
    // Equal limits are refused too: a minimum of 1000 against a maximum of 1000 is dropped, and so
    // is a maximum of 0 against a minimum of 0.
    EXPECT_EQ(e->Value_Limit()->MinValue(), 0) << "a minimum not below the maximum is ignored";
    e->Value_Limit()->setMaxValue(0);
    EXPECT_EQ(e->Value_Limit()->MaxValue(), 1000);
    e->Value_Limit()->setMaxValue(200);
    EXPECT_EQ(e->Value(), 200);
    e->Value_Limit()->setMinValue(-10);
    e->setValue(-20);
    EXPECT_EQ(e->Value(), -10);
    // Raising the minimum pulls the current value of -10 up to 150 and rewrites the text.
    e->Value_Limit()->setMinValue(150);
    EXPECT_EQ(e->Value(), 150);
    EXPECT_EQ(e->text(), QStringLiteral("150"));
}

} // namespace
