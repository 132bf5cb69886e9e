/*
 * Implements TDateTime's calendar arithmetic with integer-only proleptic Gregorian formulas on a
 * 1970-based day count, shifted to the 30.12.1899 base by kEpochShift. Encoding validates the
 * parts, then builds the value through fromDayAndMSecs, which normalises milliseconds into
 * 0..MSecsPerDay-1; decoding reverses the day count and reads the time from the millisecond field.
 * The double conversions map to and from the fractional-day form, where negative days subtract
 * their time of day.
 */
#include "utility/DateTime.h"

#include <QDateTime>
#include <cmath>

namespace {

// Proleptic Gregorian day numbers (civil-from-days and back), counted from 1970-01-01.
// Exact for every year this type can hold, including those before the Gregorian reform,
// which the stored forms treat the same way.
constexpr qint64 daysFromCivil(qint64 y, int m, int d)
{
    // Counting years from March puts 29 February at the end of the year; e.g. 1970-01-01 gives y
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    // Subtracting 399 first makes the division floor for negative years: y = -1 gives era -1, not
    // 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int& year, int& month, int& day)
{
    // The inverse: shift to the March-based count, split into 400-year eras of 146097 days, find
    // the year of era, then month and day; mp 10 and 11 are January and February, which belong to
    // the following civil year.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Day 0 of this type, 30.12.1899, on the 1970-based count.
constexpr qint64 kEpochShift = daysFromCivil(1899, 12, 30);

} // namespace

qint64 TDateTime::dayNumber(qint64 year, int month, int day)
{
    return daysFromCivil(year, month, day) - kEpochShift;
}

bool TDateTime::isLeapYear(int year)
{
    // 1900 is not a leap year, 2000 is.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int TDateTime::daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool TDateTime::isValidDate(int year, int month, int day)
{
    // A month outside 1..12 makes daysInMonth return 0, so no day passes the check.
    return year >= MinYear && year <= MaxYear && day >= 1 && day <= daysInMonth(year, month);
}

bool TDateTime::isValidTime(int hour, int minute, int second, int msec)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           msec >= 0 && msec < 1000;
}

std::optional<TDateTime> TDateTime::tryEncode(int year, int month, int day, int hour, int minute,
                                              int second, int msec)
{
    if (!isValidDate(year, month, day) || !isValidTime(hour, minute, second, msec))
        return std::nullopt;
    // E.g. 1970-01-01 becomes 0 - (-25569) = 25569.
    const qint64 dayNumber = daysFromCivil(year, month, day) - kEpochShift;
    // The 60LL keeps the sum in 64 bits; it stays below MSecsPerDay because isValidTime has
    // passed.
    const qint64 ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    return fromDayAndMSecs(dayNumber, ms);
}

TDateTime TDateTime::encode(int year, int month, int day, int hour, int minute, int second,
                            int msec)
{
    if (const auto value = tryEncode(year, month, day, hour, minute, second, msec))
        return *value;
    throw DateEncodeError("invalid date or time");
}

TDateTime TDateTime::encodeTime(int hour, int minute, int second, int msec)
{
    if (!isValidTime(hour, minute, second, msec))
        throw DateEncodeError("invalid time");
    return fromDayAndMSecs(0, ((hour * 60LL + minute) * 60 + second) * 1000 + msec);
}

TDateTime TDateTime::now()
{
    const QDateTime local = QDateTime::currentDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return encode(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime::Parts TDateTime::decode() const
{
    Parts p;
    // Adding kEpochShift back gives the 1970-based count civilFromDays expects; the time parts
    // come from m_ms, which fromTotalMSecs keeps in 0..MSecsPerDay-1.
    civilFromDays(m_day + kEpochShift, p.year, p.month, p.day);
    p.hour = hour();
    p.minute = minute();
    p.second = second();
    p.msec = msec();
    return p;
}

// The +7 and second %7 keep negative days in range: day 0 gives 6 (Saturday), day -6 (24.12.1899)
// gives 7 (Sunday).
int TDateTime::dayOfWeek() const
{
    // 30.12.1899 was a Saturday.
    return static_cast<int>(((m_day + 5) % 7 + 7) % 7) + 1;
}

int TDateTime::dayOfYear() const
{
    const Parts p = decode();
    // E.g. 1 February lies 31 days after 1 January, giving 32.
    return static_cast<int>(m_day + kEpochShift - daysFromCivil(p.year, 1, 1)) + 1;
}

bool TDateTime::isInRange() const
{
    const qint64 first = daysFromCivil(MinYear, 1, 1) - kEpochShift;
    const qint64 last = daysFromCivil(MaxYear, 12, 31) - kEpochShift;
    return m_day >= first && m_day <= last;
}

double TDateTime::toDouble() const
{
    const double fraction = static_cast<double>(m_ms) / MSecsPerDay;
    // Day -1 at 06:00 gives -1 - 0.25 = -1.25, the form fromDouble reads back.
    return m_day >= 0 ? m_day + fraction : m_day - fraction;
}

std::optional<TDateTime> TDateTime::tryFromDouble(double value)
{
    // Checked before any conversion to an integer: NaN, an infinity or a number
    // of days far outside the calendar has no integral value to convert to.
    const double first = double(daysFromCivil(MinYear, 1, 1) - kEpochShift);
    const double last = double(daysFromCivil(MaxYear, 12, 31) - kEpochShift) + 1.0;
    // Negative days carry their time as a subtracted fraction, so numbers just above first - 1
    // still fall on the first day; the isInRange check below catches fractions that round up past
    // either end.
    if (!std::isfinite(value) || value <= first - 1.0 || value >= last)
        return std::nullopt;
    const TDateTime t = fromDouble(value);
    if (!t.isInRange())
        return std::nullopt;
    return t;
}

TDateTime TDateTime::fromDouble(double value)
{
    // The 1e15 bound keeps the conversion of the whole days to qint64 defined.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return {};
    const double whole = std::trunc(value);
    // The fraction is rounded to the nearest millisecond by absolute value; e.g. 2.9999999999
    // rounds to a full day and comes out as day 3, 00:00.
    const qint64 ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    const auto day = static_cast<qint64>(whole);
    // A fraction that rounds up to a full day belongs to the next day away from zero.
    if (ms >= MSecsPerDay)
        return fromDayAndMSecs(value < 0 ? day - 1 : day + 1, 0);
    return fromDayAndMSecs(day, ms);
}
