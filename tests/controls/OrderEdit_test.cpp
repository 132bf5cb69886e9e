/*
 * Exercises TOrderEdit, a masked edit whose TEditFormat picks a time, date or number form. In the
 * masked forms, typed digits overwrite the mask in place and each field is checked against its
 * range once it is complete. Poz is the 1-based position of the next digit, so the caret always
 * sits at Poz - 1. The number forms run under a Turkish default locale to fix the separators. The
 * kEditFormat functions that build masks and normalise text on exit are tested directly, and the
 * last cases check that Escape in several edits still closes a dialog.
 */
#include "EditTestSupport.h"
#include "controls/OrderEdit.h"

#include <QClipboard>
#include <QLocale>

namespace {

struct TypingCase
{
    const char* Name;
    TEditFormat Format;
    const char* Keys; // typed after focus entry
    const char* Text; // text afterwards
    // 1-based, so Poz 4 in "23:  :  " is the first minute digit.
    int Poz;          // position of the next digit afterwards
};

class OrderEditTyping : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(OrderEditTyping, OverwritesTheMaskAndChecksEachField)
{
    const TypingCase& c = GetParam();
    EditWindow w;
    auto* e = w.Add(new TOrderEdit);
    e->EditType()->setInputFormat(c.Format);
    ASSERT_TRUE(w.Show(e));
    // Entering the edit puts the blank mask in, so typed digits overwrite spaces rather than being
    // inserted.
    EXPECT_EQ(e->text(), kEditFormat::Mask(c.Format)) << "focus entry puts the blank mask in";
    QTest::keyClicks(e, QString::fromLatin1(c.Keys));
    EXPECT_EQ(e->text(), QString::fromLatin1(c.Text));
    EXPECT_EQ(e->Poz(), c.Poz);
    EXPECT_EQ(e->cursorPosition(), c.Poz - 1) << "the caret stands before the next digit";
    EXPECT_EQ(w.Beeps, 0) << "field refusals are silent";
}

// Complete fields out of range are cleared and the caret stays on the field, silently. For "2519",
// 25 is refused, then 19 fills the hour and Poz moves to 4. Once every field is filled Poz wraps
// to 1, so the seventh digit in "1234560" overwrites the first digit, giving "02:34:56". Day and
// month are checked separately, so 31 February passes. In the date-time form Poz skips the two
// blanks after the year and lands on the hour at 13.
const TypingCase typingCases[] = {
    {"SecondsAllSixDigitsWrap", efTimeHrMinSec, "123456", "12:34:56", 1},
    {"SecondsHour25Refused", efTimeHrMinSec, "25", "  :  :  ", 1},
    {"SecondsHour23Accepted", efTimeHrMinSec, "23", "23:  :  ", 4},
    {"SecondsMinute60Refused", efTimeHrMinSec, "2360", "23:  :  ", 4},
    {"SecondsMinute59Accepted", efTimeHrMinSec, "2359", "23:59:  ", 7},
    {"SecondsSecond60Refused", efTimeHrMinSec, "000060", "00:00:  ", 7},
    {"SecondsRefusedThenRetyped", efTimeHrMinSec, "2519", "19:  :  ", 4},
    {"SecondsWrapOverwrites", efTimeHrMinSec, "1234560", "02:34:56", 2},
    {"SecondsLettersIgnored", efTimeHrMinSec, "1a2", "12:  :  ", 4},
    {"MinutesAllFourDigitsWrap", efTimeHrMin, "0830", "08:30", 1},
    {"MinutesHour24Refused", efTimeHrMin, "24", "  :  ", 1},
    {"MinutesMinute75Refused", efTimeHrMin, "1275", "12:  ", 4},
    {"HundredthsLastFieldWraps", efTimeHrMinSecSl, "01020399", "01:02:03:99", 1},
    {"DayMonthDay32Refused", efDateddmmyy, "32", "  .  .    ", 1},
    {"DayMonthDay00Refused", efDateddmmyy, "00", "  .  .    ", 1},
    {"DayMonthNoCalendarCheck", efDateddmmyy, "3102", "31.02.    ", 7},
    {"DayMonthYearWraps", efDateddmmyy, "31122023", "31.12.2023", 1},
    {"MonthDayMonth13Refused", efDatemmddyy, "13", "  .  .    ", 1},
    {"YearFirstMonthAfterYear", efDateyymmdd, "202313", "2023.  .  ", 6},
    {"DateTimeSkipsBlanks", efDateTimeddmmyyHrMinSec, "0102202309", "01.02.2023  09:  :  ", 16},
    {"RangeSecondHalf", efTimeHrMin2, "08001730", "08:00 ~ 17:30", 1},
};

INSTANTIATE_TEST_SUITE_P(Formats, OrderEditTyping, ::testing::ValuesIn(typingCases),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST(OrderEditKeys, TimeEditKeysAndDelete)
{
    EditWindow w;
    auto* e = w.Add(new TOrderEdit);
    e->EditType()->setInputFormat(efTimeHrMinSec);
    ASSERT_TRUE(w.Show(e));
    // "1234" fills hours and minutes, leaving Poz on the first second digit at 7.
    QTest::keyClicks(e, "1234");
    EXPECT_EQ(e->Poz(), 7);

    // Left steps back over the colon onto the previous digit.
    QTest::keyClick(e, Qt::Key_Left);
    EXPECT_EQ(e->Poz(), 5);
    QTest::keyClick(e, Qt::Key_Left);
    EXPECT_EQ(e->Poz(), 4);
    QTest::keyClick(e, Qt::Key_Left);
    EXPECT_EQ(e->Poz(), 2);
    EXPECT_EQ(e->cursorPosition(), 1);

    // Right keeps the character and passes the field check like a digit.
    QTest::keyClick(e, Qt::Key_Right);
    EXPECT_EQ(e->text(), QStringLiteral("12:34:  "));
    EXPECT_EQ(e->Poz(), 4);

    // Backspace and End do nothing here.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_End);
    EXPECT_EQ(e->text(), QStringLiteral("12:34:  "));
    EXPECT_EQ(e->Poz(), 4);

    // Delete resets the whole text to the blank mask and sends Poz back to 1.
    QTest::keyClick(e, Qt::Key_Delete);
    EXPECT_EQ(e->text(), QStringLiteral("  :  :  "));
    EXPECT_EQ(e->Poz(), 1);
    EXPECT_EQ(e->cursorPosition(), 0);
}

TEST(OrderEditKeys, DeleteIsSeenAsKeyPressAndUpDownNeverReachTheEdit)
{
    for (TEditFormat f : {efNone, efNumber, efTimeHrMin}) {
        EditWindow w;
        auto* e = w.Add(new TOrderEdit);
        e->EditType()->setInputFormat(f);
        QList<int> downs;
        QList<QChar> presses;
        e->OnKeyDown = [&](QObject* s, int& k, Qt::KeyboardModifiers) {
            EXPECT_EQ(s, e);
            downs << k;
        };
        e->OnKeyPress = [&](QObject*, QChar& k) { presses << k; };
        ASSERT_TRUE(w.Show(e));
        const QString before = e->text();
        const int caret = e->cursorPosition();
        QTest::keyClick(e, Qt::Key_Up);
        QTest::keyClick(e, Qt::Key_Down);
        // Up and Down are reported to OnKeyDown but change neither the text nor the caret.
        EXPECT_EQ(downs, (QList<int>{Qt::Key_Up, Qt::Key_Down}));
        EXPECT_EQ(e->text(), before);
        EXPECT_EQ(e->cursorPosition(), caret);
        QTest::keyClick(e, Qt::Key_Delete);
        // In the formatted forms Delete also reaches OnKeyPress as TOrderEdit::KeyClear; in efNone
        // it does not.
        if (f == efNone) {
            EXPECT_TRUE(presses.isEmpty());
        } else {
            EXPECT_EQ(presses, QList<QChar>{QChar(TOrderEdit::KeyClear)});
        }
    }
}

TEST(OrderEditKeys, EnterMovesFocusAndTypesNothing)
{
    for (TEditFormat f : {efNone, efNumber, efTimeHrMinSec}) {
        EditWindow w;
        auto* e = w.Add(new TOrderEdit);
        e->EditType()->setInputFormat(f);
        ASSERT_TRUE(w.Show(e));
        const QString before = e->text();
        QTest::keyClick(e, Qt::Key_Return);
        // Return moves the focus to the window's other widget and never inserts a carriage return
        // character.
        EXPECT_TRUE(w.Other->hasFocus()) << f;
        EXPECT_FALSE(e->text().contains(QChar(13)));
        if (f == efNone) {
            EXPECT_EQ(e->text(), before);
        }
    }
}

TEST(OrderEditKeys, KeyPressHandlerCanCancelOrReplaceKeys)
{
    EditWindow w;
    auto* e = w.Add(new TOrderEdit);
    e->EditType()->setInputFormat(efTimeHrMin);
    // Setting k to a null character drops the key, and assigning another character types that one
    // instead. So "9x9x" types two 1s, and this works in efNone too.
    e->OnKeyPress = [](QObject*, QChar& k) {
        if (k == u'9')
            k = QChar();
        else if (k == u'x')
            k = u'1';
    };
    ASSERT_TRUE(w.Show(e));
    QTest::keyClicks(e, "9x9x");
    EXPECT_EQ(e->text(), QStringLiteral("11:  "));

    e->EditType()->setInputFormat(efNone);
    e->setText(QString());
    QTest::keyClicks(e, "a9x");
    EXPECT_EQ(e->text(), QStringLiteral("a1"));
}

TEST(OrderEditMouse, ClickOnSeparatorOrPastTheEndReturnsToTheStart)
{
    EditWindow w;
    auto* e = w.Add(new TOrderEdit);
    e->EditType()->setInputFormat(efTimeHrMinSec);
    ASSERT_TRUE(w.Show(e));
    QTest::keyClicks(e, "1234");
    const QFontMetrics fm(e->font());
    // Searches across the edit for a point whose caret index matches, then clicks there.
    auto clickAt = [&](int index) {
        // The caret index under a click is found from the edit itself, so the test
        // does not depend on the style's margins.
        for (int x = 0; x < e->width(); ++x)
            if (e->cursorPositionAt(QPoint(x, e->height() / 2)) == index) {
                QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
                return;
            }
        FAIL() << "no point for index " << index;
    };
    // Index 3 is the first minute digit, so Poz becomes 4; the colon at index 2 and the end
    // position at 8 both send Poz back to 1.
    clickAt(3);
    EXPECT_EQ(e->Poz(), 4) << "a digit position is taken";
    clickAt(2);
    EXPECT_EQ(e->Poz(), 1) << "the colon is not";
    EXPECT_EQ(e->cursorPosition(), 0);
    clickAt(8);
    EXPECT_EQ(e->Poz(), 1) << "nor is the place after the last digit";
}

struct ExitCase
{
    TEditFormat Format;
    const char* Before;
    const char* After;
};

class OrderEditExit : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(OrderEditExit, NormalisesTheText)
{
    const ExitCase& c = GetParam();
    // NormaliseOnExit is called on its own, with no widget involved.
    EXPECT_EQ(kEditFormat::NormaliseOnExit(c.Format, QString::fromLatin1(c.Before)),
              QString::fromLatin1(c.After))
        << c.Format << " '" << c.Before << "'";
}

// A blank mask, a field out of range, or a text whose length differs from the mask all give an
// empty string. A field with one digit gets a leading zero, so "1 :2 :  " becomes "01:02:00", and
// a two-digit year becomes "0023". The last two rows return their input unchanged.
const ExitCase exitCases[] = {
    {efTimeHrMinSec, "  :  :  ", ""},
    {efTimeHrMinSec, "1 :2 :  ", "01:02:00"},
    {efTimeHrMinSec, " 1: 2:3 ", "01:02:03"},
    {efTimeHrMinSec, "12:34:56", "12:34:56"},
    {efTimeHrMinSec, "25:00:00", ""},
    {efTimeHrMinSec, "23:60:00", ""},
    {efTimeHrMinSec, "12:34", ""},
    {efTimeHrMinSec, "12:34567", ""},
    {efTimeHrMin, "7:5", ""},
    {efTimeHrMin, "7 :5 ", "07:05"},
    {efTimeHrMin, "  :  ", ""},
    {efTimeHrMin, "23:59", "23:59"},
    {efTimeHrMin, "24:00", ""},
    {efTimeHrMinSecSl, "1 :  :  :5 ", "01:00:00:05"},
    {efTimeHrMin2, "8 :0  ~ 9 :3 ", "08:00 ~ 09:03"},
    {efTimeHrMin2, "08:00 ~   :30", ""},
    {efDateddmmyy, "1 .2 .23  ", "01.02.0023"},
    {efDateddmmyy, "31.02.2023", "31.02.2023"},
    {efDateddmmyy, "32.01.2023", ""},
    {efDateddmmyy, "  .  .    ", ""},
    {efDatemmddyy, "12.31.2023", "12.31.2023"},
    {efDatemmddyy, "31.12.2023", ""},
    {efDateyymmdd, "2023.12.31", "2023.12.31"},
    {efDateTimeddmmyyHrMinSec, "01.02.2023  9 :5 :  ", "01.02.2023  09:05:00"},
    {efDateTimeddmmyyHrMinSec, "01.02.2023    :  :  ", "01.02.2023  00:00:00"},
    {efDateTimeddmmyyHrMinSec, "01.02.2023  99:99:99", "01.02.2023  99:99:99"},
    {efDateTimeddmmyyHrMin, "01.13.2023  10:00", ""},
    {efDateTimeyymmddHrMin, "2023.01.02  1 :  ", "2023.01.02  01:00"},
    {efTimeHrMinSec2, "garbage", "garbage"},
    {efNumber, " 12", " 12"},
};

INSTANTIATE_TEST_SUITE_P(Table, OrderEditExit, ::testing::ValuesIn(exitCases),
                         [](const auto& I) { return "Case" + std::to_string(I.index); });

TEST(OrderEditExitFocus, LeavingRaisesExitAfterNormalisingWithoutChange)
{
    EditWindow w;
    auto* e = w.Add(new TOrderEdit);
    e->EditType()->setInputFormat(efTimeHrMinSec);
    int changes = 0;
    QString seenAtExit = QStringLiteral("not raised");
    e->OnChange = [&](QObject*) { ++changes; };
    e->OnExit = [&](QObject* s) {
        EXPECT_EQ(s, e);
        seenAtExit = e->text();
    };
    ASSERT_TRUE(w.Show(e));
    // Right over the blank after 1 keeps the blank, leaving "1 :2 :  " to be padded on exit.
    QTest::keyClick(e, Qt::Key_1);
    QTest::keyClick(e, Qt::Key_Right);
    QTest::keyClick(e, Qt::Key_2);
    changes = 0;
    ASSERT_TRUE(w.Leave());
    EXPECT_EQ(seenAtExit, QStringLiteral("01:02:00"));
    // Rewriting the text during normalisation raises no OnChange.
    EXPECT_EQ(changes, 0);
}

TEST(OrderEditExitFocus, BlankMaskLeavesEmptyAndComesBackOnEntry)
{
    EditWindow w;
    auto* e = w.Add(new TOrderEdit);
    e->EditType()->setInputFormat(efTimeHrMinSec);
    ASSERT_TRUE(w.Show(e));
    EXPECT_EQ(e->text(), QStringLiteral("  :  :  "));
    ASSERT_TRUE(w.Leave());
    // A mask left with no digits becomes an empty text on exit.
    EXPECT_EQ(e->text(), QString());
    e->setText(QStringLiteral("25:00:00"));
    ASSERT_TRUE(EditWindow::Focus(e));
    // On entry, a text as long as the mask is kept even though its hour is out of range; the next
    // exit empties it.
    EXPECT_EQ(e->text(), QStringLiteral("25:00:00")) << "a text of the mask's length stays";
    ASSERT_TRUE(w.Leave());
    EXPECT_EQ(e->text(), QString());
}

// Number formats ---------------------------------------------------------------

class OrderEditNumber : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current default locale is saved so TearDown can restore it; the Turkish locale fixes
        // ',' as the fraction separator and '.' as the group separator.
        Saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        Edit = W.Add(new TOrderEdit);
    }
    void TearDown() override { QLocale::setDefault(Saved); }

    // Number text is padded with leading blanks for right alignment, so comparisons trim it first.
    QString shown() const { return Edit->text().trimmed(); }

    QLocale Saved;
    EditWindow W;
    TOrderEdit* Edit = nullptr;
};

TEST_F(OrderEditNumber, IntegerRangeBeepsAndKeepsTheValue)
{
    Edit->EditType()->setInputFormat(efNumber);
    Edit->EditType()->setMaxValue(255);
    ASSERT_TRUE(W.Show(Edit));
    QTest::keyClicks(Edit, "256");
    EXPECT_EQ(shown(), QStringLiteral("25"));
    EXPECT_EQ(W.Beeps, 1);
    EXPECT_TRUE(Edit->text().startsWith(u' ')) << "right-aligned with blanks";
    EXPECT_EQ(Edit->cursorPosition(), Edit->text().size());
}

// Against a minimum of 100, "99" is kept because more digits could raise it. "990" and "9900" fit
// within 65535, while a fifth zero making 99000 is dropped with the only beep.
TEST_F(OrderEditNumber, ShorterValuesMayGrowIntoTheMinimum)
{
    Edit->EditType()->setInputFormat(efNumber);
    Edit->EditType()->setMinValue(100);
    Edit->EditType()->setMaxValue(65535);
    ASSERT_TRUE(W.Show(Edit));
    QTest::keyClicks(Edit, "150");
    EXPECT_EQ(shown(), QStringLiteral("150"));
    EXPECT_EQ(W.Beeps, 0);
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, "99");
    EXPECT_EQ(shown(), QStringLiteral("99")) << "shorter than the minimum: still growing";
    QTest::keyClicks(Edit, "0");
    EXPECT_EQ(shown(), QStringLiteral("990"));
    QTest::keyClicks(Edit, "00");
    EXPECT_EQ(shown(), QStringLiteral("9900"));
    EXPECT_EQ(W.Beeps, 1) << "99000 is above the maximum";
}

TEST_F(OrderEditNumber, LengthLimitDropsTheFirstDigit)
{
    Edit->EditType()->setInputFormat(efNumber);
    // With a three-digit limit, each digit past the third pushes the first one out, so "1234"
    // shows "234".
    Edit->EditType()->setLengthInput(3);
    ASSERT_TRUE(W.Show(Edit));
    QTest::keyClicks(Edit, "1234");
    EXPECT_EQ(shown(), QStringLiteral("234"));
}

TEST_F(OrderEditNumber, SignOnlyIntoAnEmptyField)
{
    Edit->EditType()->setInputFormat(efNumber);
    Edit->EditType()->setMinValue(-100);
    ASSERT_TRUE(W.Show(Edit));
    QTest::keyClicks(Edit, "-5");
    EXPECT_EQ(shown(), QStringLiteral("-5"));
    QTest::keyClick(Edit, Qt::Key_Delete);
    EXPECT_EQ(shown(), QString());
    QTest::keyClicks(Edit, "5-");
    EXPECT_EQ(shown(), QStringLiteral("5"));
    // Letters are dropped, and zeros after a non-zero digit are kept, so "x007" appends 007 to
    // give 5007.
    QTest::keyClicks(Edit, "x007");
    EXPECT_EQ(shown(), QStringLiteral("5007"));
}

TEST_F(OrderEditNumber, CurrencyGroupsDigitsAndCutsTheFraction)
{
    Edit->EditType()->setInputFormat(efCurrency);
    Edit->EditType()->setFractionSize(2);
    ASSERT_EQ(TOrderEdit::NumberFraction(), u',');
    ASSERT_EQ(TOrderEdit::NumberStep(), u'.');
    ASSERT_TRUE(W.Show(Edit));
    // Digits are grouped in threes with '.', and the fraction is cut to two digits, so the
    // trailing 1 is dropped.
    QTest::keyClicks(Edit, "1234567,891");
    EXPECT_EQ(shown(), QStringLiteral("1.234.567,89"));
    EXPECT_TRUE(Edit->text().startsWith(u' '));
    QTest::keyClicks(Edit, "+-");
    EXPECT_EQ(shown(), QStringLiteral("1.234.567,89")) << "no sign keys in currency";
    // Three backspaces remove "89" and the separator; the fourth removes the 7 and the rest is
    // regrouped as "123.456".
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClick(Edit, Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("1.234.567"));
    QTest::keyClick(Edit, Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("123.456"));
}

TEST_F(OrderEditNumber, RealWithoutFractionKeepsNoSeparator)
{
    Edit->EditType()->setInputFormat(efRealNumber);
    ASSERT_TRUE(W.Show(Edit));
    // With no fraction size set, the separator is dropped, so "12,5" becomes the integer 125.
    QTest::keyClicks(Edit, "12,5");
    EXPECT_EQ(shown(), QStringLiteral("125"));
    Edit->EditType()->setFractionSize(1);
    QTest::keyClick(Edit, Qt::Key_Delete);
    // Leading zeros are dropped and the fraction is cut to one digit: "0012,345" gives "12,3".
    QTest::keyClicks(Edit, "0012,345");
    EXPECT_EQ(shown(), QStringLiteral("12,3"));
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, ",5");
    EXPECT_EQ(shown(), QStringLiteral(",5"));
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, "-,");
    EXPECT_EQ(shown(), QString()) << "a sign followed by the separator empties";
}

TEST_F(OrderEditNumber, ClipboardShortcutsAreRefusedInNumbers)
{
    Edit->EditType()->setInputFormat(efNumber);
    ASSERT_TRUE(W.Show(Edit));
    QTest::keyClicks(Edit, "12");
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown(), QStringLiteral("12"));
}

// Text set from code is normalised once: leading zeros go, the fraction is dropped because no
// fraction size is set, and digits are grouped. OnChange is raised only for that final text.
TEST_F(OrderEditNumber, ProgramTextIsNormalisedWithOneChange)
{
    Edit->EditType()->setInputFormat(efCurrency);
    int changes = 0;
    Edit->OnChange = [&](QObject*) { ++changes; };
    Edit->setText(QStringLiteral("0001234,5"));
    EXPECT_EQ(shown(), QStringLiteral("1.234"));
    EXPECT_EQ(changes, 1);
}

TEST(OrderEditNumberForms, Table)
{
    using namespace kEditFormat;
    struct C
    {
        TEditFormat F;
        int Fraction;
        const char* In;
        const char* Out;
    } cases[] = {
        {efNumber, 0, "000", "0"},
        {efNumber, 0, " -007 ", "-7"},
        {efNumber, 0, "1-2+3", "123"},
        {efRealNumber, 2, "00,50", "0,50"},
        {efRealNumber, 2, "1,2,3", "1,23"},
        {efRealNumber, 0, "7,", "7"},
        {efCurrency, 2, "-1234", "-1.234"},
        {efCurrency, 0, "123", "123"},
        {efCurrency, 1, "1.2.3.4,56", "1.234,5"},
    };
    // Arguments are format, text, fraction size, fraction separator and group separator. Signs
    // inside the number and extra separators are dropped, so "1,2,3" keeps "1,23".
    for (const C& c : cases)
        EXPECT_EQ(NormaliseNumber(c.F, QString::fromLatin1(c.In), c.Fraction, u',', u'.'),
                  QString::fromLatin1(c.Out))
            << c.In;
}

TEST(OrderEditFormats, MasksFieldsAndCursorPositions)
{
    for (int i = efDateddmmyy; i <= efDateTimeyymmddHrMin; ++i) {
        const auto f = static_cast<TEditFormat>(i);
        const QString mask = kEditFormat::Mask(f);
        // Field positions are 1-based, hence Pos - 1; each field's span in the blank mask holds
        // only blanks.
        for (const auto& field : kEditFormat::Fields(f))
            EXPECT_EQ(mask.mid(field.Pos - 1, field.Width).trimmed(), QString()) << i;
        EXPECT_TRUE(kEditFormat::MaskIntact(f, mask));
    }
    TOrderEdit e;
    e.EditType()->setInputFormat(efTimeHrMinSec);
    // IsValidCursorPos moves p onto a valid position and returns false when it had to move it: 3
    // becomes 2, 12 is pulled back to 8, and 8 is accepted unchanged.
    int p = 3;
    EXPECT_FALSE(e.IsValidCursorPos(p));
    EXPECT_EQ(p, 2);
    p = 12;
    EXPECT_FALSE(e.IsValidCursorPos(p));
    EXPECT_EQ(p, 8);
    p = 8;
    EXPECT_TRUE(e.IsValidCursorPos(p));
    EXPECT_EQ(e.property("EditType").value<TOrderEditType*>(), e.EditType());
    EXPECT_EQ(e.EditType()->property("MaxValue").toLongLong(), TOrderEditType::DefaultMaxValue);
    // InputFormat can also be written as a plain int through the Qt property system.
    EXPECT_TRUE(e.EditType()->setProperty("InputFormat", int(efTimeHrMin)));
    EXPECT_EQ(e.EditType()->InputFormat(), efTimeHrMin);
}

} // namespace

#include "controls/KvnHexEdit.h"
#include "controls/Number_Edit.h"

#include <QDialog>

namespace {

// Builds a dialog holding one edit, activates it and focuses the edit. Then it checks that Escape
// pressed in the edit still reaches the dialog and rejects it, rather than being consumed by the
// edit.
template <class Edit> void expectEscapeClosesTheDialog(void (*Setup)(Edit*))
{
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* e = new Edit;
    layout->addWidget(e);
    Setup(e);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    ASSERT_TRUE(EditWindow::Focus(e));
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible()) << Edit::staticMetaObject.className();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(EditsInDialogs, EscapeStillClosesTheDialog)
{
    // Covers TOrderEdit in a masked and a number form, then TNumberEdit and TKvnHexEdit with their
    // defaults.
    expectEscapeClosesTheDialog<TOrderEdit>(
        [](TOrderEdit* e) { e->EditType()->setInputFormat(efTimeHrMinSec); });
    expectEscapeClosesTheDialog<TOrderEdit>(
        [](TOrderEdit* e) { e->EditType()->setInputFormat(efNumber); });
    expectEscapeClosesTheDialog<TNumberEdit>([](TNumberEdit*) {});
    expectEscapeClosesTheDialog<TKvnHexEdit>([](TKvnHexEdit*) {});
}

} // namespace
