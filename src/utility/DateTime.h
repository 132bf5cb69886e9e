#pragma once

#include <QtGlobal>
#include <compare>
#include <optional>
#include <stdexcept>

// Raised when parts that form no valid date or time are put together. Callers that read
// operator or device input catch it and fall back to their own default.
class DateEncodeError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// A local date and time without zone: whole days since 30.12.1899 plus milliseconds of the
// day. Kept as two integers rather than a fractional day so that dates before 1900 (times
// of day live on 01.01.0001) and sums of times stay exact, and so that ordering is plain
// integer ordering. The value 0 is 30.12.1899 00:00:00.000, as in the stored forms.
class TDateTime
{
public:
    static constexpr qint64 MSecsPerDay = 86'400'000;
    static constexpr int MinYear = 1;
    static constexpr int MaxYear = 9999;

    struct Parts
    {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int msec = 0;
    };

    constexpr TDateTime() = default;

    // A millisecond count outside one day carries into the day number.
    static constexpr TDateTime fromDayAndMSecs(qint64 day, qint64 msOfDay)
    {
        return fromTotalMSecs(day * MSecsPerDay + msOfDay);
    }
    static constexpr TDateTime fromTotalMSecs(qint64 total)
    {
        TDateTime t;
        t.m_day = floorDiv(total, MSecsPerDay);
        t.m_ms = static_cast<qint32>(total - t.m_day * MSecsPerDay);
        return t;
    }

    static bool isValidDate(int year, int month, int day);
    static bool isValidTime(int hour, int minute, int second, int msec);
    static int daysInMonth(int year, int month); // 0 for a month outside 1..12
    static bool isLeapYear(int year);
    // The day number of a proleptic Gregorian date relative to 30.12.1899, for any year
    // (year 0 included) and without validation: the base of the plain day counts.
    static qint64 dayNumber(qint64 year, int month, int day);

    static std::optional<TDateTime> tryEncode(int year, int month, int day, int hour = 0,
                                              int minute = 0, int second = 0, int msec = 0);
    // Throws DateEncodeError for an invalid date or time.
    static TDateTime encode(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, int msec = 0);
    static TDateTime encodeDate(int year, int month, int day) { return encode(year, month, day); }
    // A time of day on day 0 (30.12.1899).
    static TDateTime encodeTime(int hour, int minute, int second, int msec = 0);

    // The local wall-clock date and time.
    static TDateTime now();

    Parts decode() const;
    int year() const { return decode().year; }
    int month() const { return decode().month; }
    int dayOfMonth() const { return decode().day; }
    int hour() const { return m_ms / 3'600'000; }
    int minute() const { return m_ms / 60'000 % 60; }
    int second() const { return m_ms / 1000 % 60; }
    int msec() const { return m_ms % 1000; }
    int dayOfWeek() const; // Monday 1 .. Sunday 7
    int dayOfYear() const; // 1 for 1 January

    // False only outside 01.01.0001 .. 31.12.9999, where the date texts and stored forms end.
    bool isInRange() const;

    constexpr qint64 day() const { return m_day; }
    constexpr int msOfDay() const { return m_ms; }
    constexpr qint64 totalMSecs() const { return m_day * MSecsPerDay + m_ms; }

    constexpr TDateTime dateOf() const { return fromDayAndMSecs(m_day, 0); }
    constexpr TDateTime timeOf() const { return fromDayAndMSecs(0, m_ms); }
    constexpr TDateTime addMSecs(qint64 ms) const { return fromTotalMSecs(totalMSecs() + ms); }
    constexpr TDateTime addDays(qint64 days) const { return fromDayAndMSecs(m_day + days, m_ms); }
    constexpr bool isZero() const { return m_day == 0 && m_ms == 0; }

    // The fractional-day number the stored and exchanged forms were defined on: the integral
    // part is the day, the fraction the time of day, and for days before 30.12.1899 the
    // fraction is subtracted (-1.25 is 29.12.1899 06:00).
    double toDouble() const;
    // NaN, an infinity or a number too large for a day count gives the zero date.
    static TDateTime fromDouble(double value);
    // Nothing unless the number is finite and lies within 01.01.0001 .. 31.12.9999: what a
    // stored number that is read back must satisfy.
    static std::optional<TDateTime> tryFromDouble(double value);

    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    static constexpr qint64 floorDiv(qint64 a, qint64 b)
    {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
    }

    qint64 m_day = 0;
    qint32 m_ms = 0;
};
