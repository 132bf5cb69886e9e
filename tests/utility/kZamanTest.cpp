/*
 * Tests kZaman's date arithmetic: leap years and month lengths, and seconds, minutes, milliseconds
 * and coarser counts on its own scale, counted from 1 January of year 0 or, in short-century mode,
 * from 1 January 2000. Also tests time-of-day conversions, video positions, AddTime with
 * fractional days, and three packed 64-bit encodings. Counts that name no valid date raise
 * DateEncodeError. Round trips compare values directly, except where a form keeps only hundredths
 * of a second or only the short century.
 */
#include "utility/kZaman.h"

#include <gtest/gtest.h>

namespace {

// Builds a TDateTime from its parts, with the time parts defaulting to midnight.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return TDateTime::encode(y, mo, d, h, mi, s, ms);
}

TEST(kZaman, CalendarHelpers)
{
    struct Case
    {
        int year;
        bool leap;
    };
    // Gregorian rule: a year divisible by 4 is a leap year, except centuries not divisible by 400.
    // Year 0 counts as a leap year.
    for (const Case c : {Case{0, true}, Case{4, true}, Case{100, false}, Case{400, true},
                         Case{1900, false}, Case{2000, true}, Case{2023, false}}) {
        EXPECT_EQ(kZaman::IsInLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(kZaman::DaysInAYear(c.year), c.leap ? 366 : 365);
        EXPECT_EQ(kZaman::DaysInAMonth(c.year, 2), c.leap ? 29 : 28);
    }
    EXPECT_EQ(kZaman::DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(kZaman::DaysInAMonth(2023, 12), 31);
    // An out-of-range month gives 0 days rather than raising.
    EXPECT_EQ(kZaman::DaysInAMonth(2023, 13), 0);
    EXPECT_EQ(kZaman::GetSmallYear(at(2024, 3, 5)), 24);
}

TEST(kZaman, OwnScaleCountsBothWays)
{
    struct Case
    {
        TDateTime moment;
        bool shortCentury;
        qint64 seconds;
    };
    // In short-century mode, 2 Jan 2000 00:00:01 is one day plus one second, 86401. From year 0,
    // 2000 starts after 730485 days. For 1.3.2024 there are 24 years with 6 leap days (2000-2020),
    // plus January and February, plus 8:30:15 = 30615 s.
    const Case cases[] = {
        {at(2000, 1, 1), true, 0},
        {at(2000, 1, 2, 0, 0, 1), true, 86'401},
        {at(2000, 1, 1), false, 63'113'904'000},
        {at(1, 1, 1), false, 366 * 86'400LL}, // year 0 is a leap year
        {at(2024, 3, 1, 8, 30, 15), true, (24 * 365 + 6 + 31 + 29) * 86'400LL + 30'615},
        // The short century only looks at the last two digits of the year.
        {at(1999, 12, 31, 23, 59, 59), true, 3'155'759'999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kZaman::DateTimeToSecond(c.moment, c.shortCentury), c.seconds);
        EXPECT_EQ(kZaman::DateTimeToMin(c.moment, c.shortCentury), c.seconds / 60);
        const TDateTime back = kZaman::SecondToDateTime(c.seconds, c.shortCentury);
        // The short form drops the century, so only the count can be compared after a round trip,
        // not the date.
        if (c.shortCentury)
            EXPECT_EQ(kZaman::DateTimeToSecond(back, true), c.seconds);
        else
            EXPECT_EQ(back, c.moment);
    }
    const TDateTime t = at(2024, 3, 5, 14, 7, 9, 123);
    for (const bool shortCentury : {false, true}) {
        const qint64 ms = kZaman::DateTimeToMilliSecond(t, shortCentury);
        EXPECT_EQ(kZaman::MilliSecondToDateTime(ms, shortCentury), t);
        // The "nano" count equals milliseconds divided by 10. Reading it back loses the last
        // digit: 123 ms becomes 12, then 120, which is 3 ms early.
        EXPECT_EQ(kZaman::DateTimeToNanoSecond(t, shortCentury), ms / 10);
        EXPECT_EQ(kZaman::NanoSecondToDateTime(ms / 10, shortCentury), t.addMSecs(-3));
        // Minute counts drop the seconds and milliseconds.
        EXPECT_EQ(kZaman::MinToDateTime(ms / 60'000, shortCentury), at(2024, 3, 5, 14, 7));
    }
    EXPECT_EQ(kZaman::SecondToDateTime(86'401, true), at(2000, 1, 2, 0, 0, 1));
    EXPECT_EQ(kZaman::DateTimeToSecond(QStringLiteral("02.01.2000 00:00:01"), true), 86'401);
}

TEST(kZaman, CountsThatNameNoDateRaise)
{
    // 1 January of year 0 is where the scale starts, but no date value can hold it.
    EXPECT_THROW(kZaman::SecondToDateTime(0, false), DateEncodeError);
    // Negative counts, month 13 in the decimal form, and a decimal value too short to hold a date
    // all raise.
    EXPECT_THROW(kZaman::SecondToDateTime(-1, true), DateEncodeError);
    EXPECT_THROW(kZaman::SecondToTime(-1), DateEncodeError);
    EXPECT_THROW(kZaman::DateTimeFromInt64(20241305000000000), DateEncodeError);
    EXPECT_THROW(kZaman::DateTimeFromInt64(2024), DateEncodeError);
}

TEST(kZaman, TimeServerSecondsSince1900)
{
    // 3 913 056 000 s after 1.1.1900 is 1.1.2024 00:00 UTC; three hours east of it.
    EXPECT_EQ(kZaman::UTC_SecondToDateTime(3'913'056'000LL, 3 * 3600), at(2024, 1, 1, 3));
    // The second argument is an offset in seconds, added after counting from 1.1.1900.
    EXPECT_EQ(kZaman::UTC_SecondToDateTime(0, 0), at(1900, 1, 1));
}

TEST(kZaman, TimesOfDay)
{
    const TDateTime t = at(2019, 7, 1, 8, 30, 15, 250);
    // Only the time of day counts: 8*3600 + 30*60 + 15 = 30615, for any date. The millisecond form
    // adds the 250 ms. The minute form drops the seconds, giving 510.
    EXPECT_EQ(kZaman::TimeToSecond(t), 30'615);
    EXPECT_EQ(kZaman::TimeToSecond(at(1, 1, 1, 8, 30, 15)), 30'615);
    EXPECT_EQ(kZaman::TimeToMilliSecond(t), 30'615'250);
    EXPECT_EQ(kZaman::TimeToMin(t), 510);
    EXPECT_EQ(kZaman::TimeToSecond(QStringLiteral("08:30:15")), 30'615);

    // Time values carry the date 1.1.0001. 90061 s is one day plus 1:01:01, and the whole day is
    // dropped.
    EXPECT_EQ(kZaman::SecondToTime(90'061), at(1, 1, 1, 1, 1, 1));
    EXPECT_EQ(kZaman::MilliSecondToTime(3'723'004), at(1, 1, 1, 1, 2, 3, 4));
    EXPECT_EQ(kZaman::MinToTime(61), at(1, 1, 1, 1, 1));

    const TDateTime merged =
        kZaman::MergeDateTime(at(2024, 3, 5, 23, 0), kZaman::SecondToTime(30'615));
    EXPECT_EQ(merged, at(2024, 3, 5, 8, 30, 15));
    // Before 1900 the fractional form would have moved the date; the exact form keeps it.
    EXPECT_EQ(kZaman::MergeDateTime(at(1850, 6, 1), kZaman::SecondToTime(43'200)),
              at(1850, 6, 1, 12));
    EXPECT_EQ(kZaman::DateOf(t), at(2019, 7, 1));
    EXPECT_EQ(kZaman::TimeOf(t), TDateTime::encodeTime(8, 30, 15, 250));

    // The position is in 100 ns units, 10 000 000 per second, so 1.25 s gives 12 500 000. In the
    // text form, the fourth field is hundredths: "50" adds 0.5 s to the hour.
    EXPECT_EQ(kZaman::TimeToVideoPos(at(1, 1, 1, 0, 0, 1, 250)), 12'500'000);
    EXPECT_EQ(kZaman::TimeToVideoPos(QStringLiteral("01:00:00:50")), 36'005'000'000LL);
}

TEST(kZaman, AddTimeMovesTheMomentForwardAlsoBefore1900)
{
    struct Case
    {
        TDateTime from;
        double days;
        TDateTime to;
    };
    // The amount is in days, so HourTo, SecondTo, MinuteTo and DayTo turn their units into
    // fractions of a day. Negative amounts move back across midnight.
    const Case cases[] = {
        {at(2024, 3, 5, 10), kZaman::HourTo(2), at(2024, 3, 5, 12)},
        {at(2024, 3, 5, 23), kZaman::HourTo(2), at(2024, 3, 6, 1)},
        {at(1, 1, 1, 0, 0, 30), kZaman::SecondTo(45), at(1, 1, 1, 0, 1, 15)},
        // Across midnight before 1900 the fractional form went back a day; the moment does not.
        {at(1899, 12, 29, 18), kZaman::HourTo(12), at(1899, 12, 30, 6)},
        {at(2024, 3, 5), kZaman::MinuteTo(-90), at(2024, 3, 4, 22, 30)},
        {at(2024, 3, 5), kZaman::DayTo(1.5), at(2024, 3, 6, 12)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kZaman::AddTime(c.from, c.days), c.to) << c.days;
}

TEST(kZaman, CompactSixtyFourBitForms)
{
    const TDateTime t = at(2024, 3, 5, 14, 7, 9, 123);
    // The digits read yyyyMMddhhmmsszzz.
    EXPECT_EQ(kZaman::DateTimeToInt64(t), 20240305140709123LL);
    EXPECT_EQ(kZaman::DateTimeFromInt64(20240305140709123LL), t);
    // Year 24 is written as 2024 and year 999 as 1999, while 1999 itself is kept.
    EXPECT_EQ(kZaman::DateTimeToInt64(at(24, 3, 5)) / 10'000'000'000'000LL, 2024);
    EXPECT_EQ(kZaman::DateTimeToInt64(at(999, 3, 5)) / 10'000'000'000'000LL, 1999);
    EXPECT_EQ(kZaman::DateTimeToInt64(at(1999, 3, 5)) / 10'000'000'000'000LL, 1999);

    const qint64 bin = kZaman::DateTimeToInt64Bin(t);
    // The high word holds year 0x07E8 (2024), month 03 and day 05. The low word holds hour 0x0E
    // (14), 07, 09 and then 0x0C = 12, which is milliseconds divided by 10. That is why decoding
    // comes back 3 ms early.
    EXPECT_EQ(quint64(bin), (quint64(0x07E80305) << 32) | 0x0E07090CULL);
    EXPECT_EQ(kZaman::DateTimeFromInt64Bin(bin), t.addMSecs(-3));

    const qint64 packed = kZaman::DateTime_Encode(t);
    // Fields from the low end: ms/10 in 7 bits, then seconds and minutes in 6 bits each, hour and
    // day in 5 bits each, month in 4 bits at bit 29, and the year from bit 33.
    EXPECT_EQ(packed, (2024LL << 33) | (3LL << 29) | (5LL << 24) | (14LL << 19) | (7LL << 13) |
                          (9LL << 7) | 12);
    EXPECT_EQ(kZaman::DateTime_Decode(packed), t.addMSecs(-3));
    // OR-ing 15 into the month field gives month 15, which cannot be encoded.
    EXPECT_THROW(kZaman::DateTime_Decode(packed | (15LL << 29)), DateEncodeError);
}

} // namespace
