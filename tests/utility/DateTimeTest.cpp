/*
 * Pins down TDateTime, which the tests show holds a whole day count from 1899-12-30 plus
 * milliseconds into that day. The tests check encoding against known days and against QDate from
 * year 1 to 9999, the rejection of impossible parts, the fractional-day double form, the valid
 * range, ordering before the origin and the carrying of milliseconds across days.
 */
#include "utility/DateTime.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct EncodeCase
{
    TDateTime::Parts parts;
    qint64 day;
    int msOfDay;
};

TEST(TDateTime, EncodesToDaysSince1899AndDecodesBack)
{
    // 1900-01-01 is two days after the origin and noon is 12 × 3,600,000 = 43,200,000 ms; the
    // range runs from day -693,593 to 2,958,465.
    const EncodeCase cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0, 0},
        {{1900, 1, 1, 12, 0, 0, 0}, 2, 43'200'000},
        {{1899, 12, 29, 6, 0, 0, 0}, -1, 21'600'000},
        {{1, 1, 1, 0, 0, 0, 0}, -693'593, 0},
        {{2024, 3, 5, 14, 7, 9, 123}, 45'356, 50'829'123},
        {{9999, 12, 31, 23, 59, 59, 999}, 2'958'465, 86'399'999},
    };
    for (const auto& c : cases) {
        const auto& p = c.parts;
        const TDateTime t =
            TDateTime::encode(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
        EXPECT_EQ(t.day(), c.day) << p.year << '-' << p.month << '-' << p.day;
        EXPECT_EQ(t.msOfDay(), c.msOfDay);
        const auto back = t.decode();
        EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second,
                           back.msec),
                  std::tie(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec));
        EXPECT_TRUE(t.isInRange());
    }
}

TEST(TDateTime, AgreesWithTheProlepticCalendarOverTheWholeRange)
{
    const QDate origin(1899, 12, 30);
    // 113 leaves 1 when divided by 7, so successive dates cycle through every weekday.
    for (QDate d(1, 1, 1); d.year() <= 9999; d = d.addDays(113)) {
        const TDateTime t = TDateTime::encodeDate(d.year(), d.month(), d.day());
        ASSERT_EQ(t.day(), origin.daysTo(d)) << d.toString(Qt::ISODate).toStdString();
        const auto p = t.decode();
        ASSERT_EQ(QDate(p.year, p.month, p.day), d);
        ASSERT_EQ(t.dayOfWeek(), d.dayOfWeek());
        ASSERT_EQ(t.dayOfYear(), d.dayOfYear());
    }
}

TEST(TDateTime, RejectsPartsThatFormNoDateOrTime)
{
    // 1900 is not a leap year, because a century year must be divisible by 400, while 2000 is one.
    const TDateTime::Parts bad[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const auto& p : bad) {
        EXPECT_FALSE(
            TDateTime::tryEncode(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec));
        EXPECT_THROW(TDateTime::encode(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec),
                     DateEncodeError);
    }
    EXPECT_THROW(TDateTime::encodeTime(24, 0, 0), DateEncodeError);
    EXPECT_TRUE(TDateTime::tryEncode(2024, 2, 29));
    EXPECT_TRUE(TDateTime::tryEncode(2000, 2, 29));
    EXPECT_FALSE(TDateTime::tryEncode(1900, 2, 29));
}

TEST(TDateTime, FractionalDayFormMatchesTheStoredConvention)
{
    struct Case
    {
        double value;
        TDateTime::Parts parts;
    };
    // In the double form the integer part is the day and the fraction is the time of day, also for
    // negative values: -1.25 is day -1 at 06:00, not day -2 at 18:00.
    const Case cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0, 0}},    {-0.25, {1899, 12, 30, 6, 0, 0, 0}},
        {-1.25, {1899, 12, 29, 6, 0, 0, 0}},  {2.75, {1900, 1, 1, 18, 0, 0, 0}},
        {-693'593.5, {1, 1, 1, 12, 0, 0, 0}}, {45'356.5, {2024, 3, 5, 12, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto& p = c.parts;
        const TDateTime t =
            TDateTime::encode(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
        EXPECT_EQ(TDateTime::fromDouble(c.value), t) << c.value;
        if (c.value != -0.25) { // -0.25 and 0.25 name the same moment; 0.25 is written back
            EXPECT_DOUBLE_EQ(t.toDouble(), c.value);
        }
    }
    // A fraction within half a millisecond of midnight belongs to the next day.
    EXPECT_EQ(TDateTime::fromDouble(1.9999999999), TDateTime::fromDayAndMSecs(2, 0));
    // 0.9999999999 of a day is about 86,399,999.99 ms, which rounds up and carries, here into day
    // -2.
    EXPECT_EQ(TDateTime::fromDouble(-1.9999999999), TDateTime::fromDayAndMSecs(-2, 0));
}

TEST(TDateTime, OnlyFiniteNumbersWithinTheCalendarAreDates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        bool valid;
    } cases[] = {
        {nan, false},       {inf, false},         {-inf, false},       {1e300, false},
        {-1e300, false},    {2'958'466.0, false}, {-693'594.0, false}, {2'958'465.5, true},
        {-693'593.5, true}, {0.0, true},          {45'356.5, true},
    };
    // The valid span runs from -693,593.5 to 2,958,465.5, noon on the first and last days.
    // tryFromDouble gives no value outside it, and fromDouble turns NaN and the infinities into
    // the zero date.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto t = TDateTime::tryFromDouble(c.value);
        EXPECT_EQ(t.has_value(), c.valid);
        if (t)
            EXPECT_EQ(*t, TDateTime::fromDouble(c.value));
        else
            EXPECT_TRUE(TDateTime::fromDouble(std::isfinite(c.value) ? 0.0 : c.value).isZero());
    }
}

TEST(TDateTime, OrdersChronologicallyAlsoBefore1900)
{
    // In the fractional form 29.12.1899 18:00 (-1.75) sorts before 06:00 (-1.25); the exact
    // form must not.
    const TDateTime morning = TDateTime::encode(1899, 12, 29, 6, 0, 0);
    const TDateTime evening = TDateTime::encode(1899, 12, 29, 18, 0, 0);
    EXPECT_LT(morning, evening);
    EXPECT_LT(evening, TDateTime());
    EXPECT_EQ(evening.addMSecs(12 * 3'600'000), TDateTime::encode(1899, 12, 30, 6, 0, 0));
}

TEST(TDateTime, MillisecondsCarryIntoDaysBothWays)
{
    // fromDayAndMSecs normalizes its arguments: -1 ms on day -1 borrows to day -2 at 86,399,999
    // ms, and three days of milliseconds plus 5 become day 3 at 5 ms.
    EXPECT_EQ(TDateTime::fromDayAndMSecs(-1, -1), TDateTime::fromDayAndMSecs(-2, 86'399'999));
    EXPECT_EQ(TDateTime::fromDayAndMSecs(0, TDateTime::MSecsPerDay * 3 + 5),
              TDateTime::fromDayAndMSecs(3, 5));
    const TDateTime t = TDateTime::encode(1, 1, 1, 23, 59, 59, 999);
    EXPECT_EQ(t.addMSecs(1), TDateTime::encode(1, 1, 2));
    EXPECT_EQ(t.dateOf(), TDateTime::encode(1, 1, 1));
    EXPECT_EQ(t.timeOf(), TDateTime::encodeTime(23, 59, 59, 999));
    // One millisecond before 0001-01-01 00:00 still forms a value, but it lies outside the range.
    EXPECT_FALSE(TDateTime::encode(1, 1, 1).addMSecs(-1).isInRange());
}

} // namespace
