/*
 * Converts between TDateTime and plain counts on the program's time scale, handles times of day
 * and fractional-day arithmetic, and reads and writes three compact 64-bit forms. The forward
 * counts build on each other: days from scaleDays become minutes, then seconds, then milliseconds
 * or hundredths. Every reverse count ends in MilliSecondToDateTime, which rejects negative counts
 * and dates out of range. The three compact forms share compactYear, so a year is stored the same
 * way in each.
 */
#include "utility/kZaman.h"

#include <cmath>

namespace {

constexpr qint64 kMSecPerSecond = 1000;
constexpr qint64 kSecPerDay = 86'400;

// First day of each scale, as a day number of TDateTime.
qint64 scaleOrigin(bool shortCentury)
{
    return shortCentury ? TDateTime::dayNumber(2000, 1, 1) : TDateTime::dayNumber(0, 1, 1);
}

qint64 scaleDays(const TDateTime& t, bool shortCentury)
{
    if (!shortCentury)
        return t.day() - scaleOrigin(false);
    // With the short century only the last two digits of the year count. For example, 2124-03-05
    // and 1924-03-05 both give the same day count as 2024-03-05.
    const auto p = t.decode();
    return TDateTime::dayNumber(2000 + p.year % 100, p.month, p.day) - scaleOrigin(true);
}

// The compact forms cannot tell a two- or three-digit year from its century, so they settle
// on one: 24 is 2024, 999 is 1999.
int compactYear(int year)
{
    if (year < 100)
        return year + 2000;
    if (year < 1000)
        return year + 1000;
    return year;
}

} // namespace

namespace kZaman {

bool IsInLeapYear(int Year)
{
    return TDateTime::isLeapYear(Year);
}

int DaysInAYear(int Year)
{
    return IsInLeapYear(Year) ? 366 : 365;
}

int DaysInAMonth(int Year, int Month)
{
    return TDateTime::daysInMonth(Year, Month);
}

quint8 GetSmallYear(int Year)
{
    return static_cast<quint8>(Year % 100);
}

quint8 GetSmallYear(const TDateTime& ADateTime)
{
    return GetSmallYear(ADateTime.year());
}

qint64 DateTimeToMin(const TDateTime& ADateTime, bool Use_ShortCentury)
{
    // Seconds and milliseconds are dropped here; the finer counts add them back on top of this
    // value.
    return scaleDays(ADateTime, Use_ShortCentury) * 1440 + ADateTime.hour() * 60 +
           ADateTime.minute();
}

qint64 DateTimeToSecond(const TDateTime& ADateTime, bool Use_ShortCentury)
{
    return DateTimeToMin(ADateTime, Use_ShortCentury) * 60 + ADateTime.second();
}

qint64 DateTimeToMilliSecond(const TDateTime& ADateTime, bool Use_ShortCentury)
{
    return DateTimeToSecond(ADateTime, Use_ShortCentury) * kMSecPerSecond + ADateTime.msec();
}

qint64 DateTimeToNanoSecond(const TDateTime& ADateTime, bool Use_ShortCentury)
{
    // For 12:00:05.347 this adds 34 to the seconds times 100; the last millisecond digit (7) is
    // lost.
    return DateTimeToSecond(ADateTime, Use_ShortCentury) * 100 + ADateTime.msec() / 10;
}

TDateTime MilliSecondToDateTime(qint64 MSec, bool Use_ShortCentury)
{
    if (MSec < 0)
        throw DateEncodeError("negative time count");
    TDateTime t = TDateTime::fromDayAndMSecs(scaleOrigin(Use_ShortCentury), MSec);
    // A short-century count can run past 2099. The year is folded back into 2000..2099 while the
    // month, day and time are kept, so a count landing on 2101-02-03 gives 2001-02-03.
    if (Use_ShortCentury) {
        auto p = t.decode();
        if (p.year > 2099)
            t = TDateTime::encode(2000 + p.year % 100, p.month, p.day, p.hour, p.minute, p.second,
                                  p.msec);
    }
    if (!t.isInRange())
        throw DateEncodeError("date outside 01.01.0001 .. 31.12.9999");
    return t;
}

TDateTime SecondToDateTime(qint64 Sec, bool Use_ShortCentury)
{
    if (Sec < 0)
        throw DateEncodeError("negative time count");
    return MilliSecondToDateTime(Sec * kMSecPerSecond, Use_ShortCentury);
}

TDateTime MinToDateTime(qint64 Min, bool Use_ShortCentury)
{
    return SecondToDateTime(Min * 60, Use_ShortCentury);
}

TDateTime NanoSecondToDateTime(qint64 NSec, bool Use_ShortCentury)
{
    // The count is in hundredths, and ten milliseconds make one hundredth.
    return MilliSecondToDateTime(NSec * 10, Use_ShortCentury);
}

TDateTime UTC_SecondToDateTime(qint64 Timestamp, qint64 Regional_Time_Difference)
{
    // This is the number of seconds from year 0 to 1 January 1900, so the 1900-based timestamp is
    // placed on the full scale.
    const qint64 from1900 = (TDateTime::dayNumber(1900, 1, 1) - scaleOrigin(false)) * kSecPerDay;
    return SecondToDateTime(from1900 + Regional_Time_Difference + Timestamp, false);
}

qint64 TimeToSecond(const TDateTime& ATime)
{
    return ATime.msOfDay() / kMSecPerSecond;
}

qint64 TimeToMilliSecond(const TDateTime& ATime)
{
    return ATime.msOfDay();
}

qint64 TimeToMin(const TDateTime& ATime)
{
    return ATime.msOfDay() / 60'000;
}

TDateTime MilliSecondToTime(qint64 MSec)
{
    if (MSec < 0)
        throw DateEncodeError("negative time count");
    // Counts wrap at one day: 90'000'000 ms (25 hours) gives 01:00 on 01.01.0001.
    return TDateTime::fromDayAndMSecs(TDateTime::dayNumber(1, 1, 1),
                                      MSec % (kSecPerDay * kMSecPerSecond));
}

TDateTime SecondToTime(qint64 Sec)
{
    if (Sec < 0)
        throw DateEncodeError("negative time count");
    // The count is reduced to one day before it is multiplied, so that large second counts still
    // reach MilliSecondToTime below its wrap.
    return MilliSecondToTime(Sec % kSecPerDay * kMSecPerSecond);
}

TDateTime MinToTime(qint64 AMinute)
{
    return SecondToTime(AMinute * 60);
}

TDateTime DateOf(const TDateTime& ADateTime)
{
    return ADateTime.dateOf();
}

TDateTime TimeOf(const TDateTime& ADateTime)
{
    return ADateTime.timeOf();
}

TDateTime MergeDateTime(const TDateTime& Tarih, const TDateTime& Saat)
{
    return TDateTime::fromDayAndMSecs(Tarih.day(), Saat.msOfDay());
}

double DayTo(double ADay)
{
    return ADay;
}

double HourTo(double AHour)
{
    return AHour / 24;
}

double MinuteTo(double AMinute)
{
    return AMinute / 24 / 60;
}

double SecondTo(double ASecond)
{
    return ASecond / 24 / 60 / 60;
}

TDateTime AddTime(const TDateTime& ADateTime, double AddingValue)
{
    // Fractions come from the *To helpers. For example, HourTo(1.5) is 0.0625 days, which rounds
    // to 5'400'000 ms.
    return ADateTime.addMSecs(std::llround(AddingValue * TDateTime::MSecsPerDay));
}

qint64 TimeToVideoPos(const TDateTime& Value)
{
    // One millisecond is 10'000 units of 100 ns.
    return static_cast<qint64>(Value.msOfDay()) * 10'000;
}

qint64 DateTimeToInt64(const TDateTime& ADateTime)
{
    const auto p = ADateTime.decode();
    // Each part shifts the value two decimal digits left. For 2024-03-05 14:07:09.123 this gives
    // 20240305140709, and then ×1000 + 123 gives 20240305140709123.
    qint64 v = compactYear(p.year);
    for (const int part : {p.month, p.day, p.hour, p.minute, p.second})
        v = v * 100 + part;
    return v * 1000 + p.msec;
}

TDateTime DateTimeFromInt64(qint64 ADateTime)
{
    const QString text = QString::number(ADateTime);
    struct Cut
    {
        int pos;
        int len;
    };
    // The cuts are fixed positions, so the year must have exactly four digits. compactYear makes
    // sure of this for values that DateTimeToInt64 writes. A shorter text leaves an empty piece,
    // which fails toInt and throws.
    static constexpr Cut kCuts[7] = {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 3}};
    int parts[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        parts[i] = text.mid(kCuts[i].pos, kCuts[i].len).toInt(&ok);
        if (!ok)
            throw DateEncodeError("not a YYYYMMDDhhmmsszzz number");
    }
    return TDateTime::encode(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]);
}

qint64 DateTimeToInt64Bin(const TDateTime& ADateTime)
{
    const auto p = ADateTime.decode();
    // The year takes bits 48..63, with the month at 40 and the day at 32. The time fills the low
    // word, and milliseconds under ten are lost.
    const quint64 upper = (quint64(compactYear(p.year)) << 16) | (quint64(p.month) << 8) | p.day;
    const quint64 lower = (quint64(p.hour) << 24) | (quint64(p.minute) << 16) |
                          (quint64(p.second) << 8) | quint64(p.msec / 10);
    return static_cast<qint64>((upper << 32) | lower);
}

TDateTime DateTimeFromInt64Bin(qint64 ADateTime)
{
    const auto v = static_cast<quint64>(ADateTime);
    const auto byteAt = [v](int shift) { return static_cast<int>((v >> shift) & 0xFF); };
    // This reverses DateTimeToInt64Bin; the low byte is in hundredths, so it is scaled back to
    // milliseconds.
    return TDateTime::encode(static_cast<int>((v >> 48) & 0xFFFF), byteAt(40), byteAt(32),
                             byteAt(24), byteAt(16), byteAt(8), byteAt(0) * 10);
}

qint64 DateTime_Encode(const TDateTime& ADateTime)
{
    const auto p = ADateTime.decode();
    // The field widths are month 4 bits, day 5, hour 5, minute 6 and second 6. The hundredths take
    // 7 bits, which holds 0..99, and the year takes every bit from 33 up.
    return (qint64(compactYear(p.year)) << 33) | (qint64(p.month) << 29) | (qint64(p.day) << 24) |
           (qint64(p.hour) << 19) | (qint64(p.minute) << 13) | (qint64(p.second) << 7) |
           (p.msec / 10);
}

TDateTime DateTime_Decode(qint64 Encoded_Value)
{
    const auto v = static_cast<quint64>(Encoded_Value);
    // The year is checked before decoding, because its field has no mask and any high bits would
    // otherwise reach encode as a huge year.
    if ((v >> 33) > quint64(TDateTime::MaxYear))
        throw DateEncodeError("year out of range");
    const auto bits = [v](int shift, int width) {
        return static_cast<int>((v >> shift) & ((1u << width) - 1));
    };
    return TDateTime::encode(static_cast<int>(v >> 33), bits(29, 4), bits(24, 5), bits(19, 5),
                             bits(13, 6), bits(7, 6), bits(0, 7) * 10);
}

} // namespace kZaman
