/*
 * Tests kZaman's text side. It writes dates and times in fixed dotted, custom-separator and MySQL
 * layouts, and gives Turkish or English month and day names. It reads loose user text, returning a
 * null TDateTime on bad input, while ConvertToDateTime instead repairs out-of-range days and
 * months. It also covers comparisons at different precisions, a date breakdown, and the elapsed
 * time between two moments with borrowing across fields.
 */
#include "utility/kZaman.h"

#include <gtest/gtest.h>

namespace {

// Builds a TDateTime from its parts, with the time parts defaulting to midnight.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return TDateTime::encode(y, mo, d, h, mi, s, ms);
}

TEST(kZamanText, Writing)
{
    const TDateTime t = at(2024, 3, 5, 7, 8, 9, 456);
    // Day and month are zero-padded and the year has four digits, even for year 1. A day number
    // far before year 1 gives an empty string.
    EXPECT_EQ(kZaman::Normal_Tarih_Kalibi(t), QStringLiteral("05.03.2024"));
    EXPECT_EQ(kZaman::Normal_Tarih_Kalibi(at(1, 1, 1)), QStringLiteral("01.01.0001"));
    EXPECT_EQ(kZaman::Normal_Tarih_Kalibi(TDateTime::fromDayAndMSecs(-800'000, 0)), QString());
    // With true, a fourth field is added in hundredths: 456 ms is written as 45.
    EXPECT_EQ(kZaman::Normal_Saat_Kalibi(t, true), QStringLiteral("07:08:09:45"));
    EXPECT_EQ(kZaman::Normal_Saat_Kalibi(t, false), QStringLiteral("07:08:09"));
    EXPECT_EQ(kZaman::Normal_Tarih_Saat_Kalibi(t, false, QStringLiteral(" - ")),
              QStringLiteral("05.03.2024 - 07:08:09"));
    EXPECT_EQ(kZaman::ConvertToTime(t, true, true), QStringLiteral("05.03.2024 07:08:09:45"));
    // The date comes from the first value and the time from the second. With the third argument
    // false, the time is left out.
    EXPECT_EQ(kZaman::ConvertToDateTime(t, at(1, 1, 1, 23, 59), true, false),
              QStringLiteral("05.03.2024 23:59:00"));
    EXPECT_EQ(kZaman::ConvertToDateTime(t, at(1, 1, 1, 23, 59), false, false),
              QStringLiteral("05.03.2024"));

    struct Case
    {
        kZaman::TShowTimeParams params;
        QString text;
    };
    // By default, date and time are shown to the second. Hiding the date still keeps the date-time
    // separator "T". stpShowSalise with stpShowMSec gives hundredths (45), while stpShowMSec alone
    // gives full milliseconds (456).
    const Case cases[] = {
        {{}, QStringLiteral("05/03/2024T07:08:09")},
        {kZaman::stpHideDate, QStringLiteral("T07:08:09")},
        {kZaman::stpHideTime, QStringLiteral("05/03/2024")},
        {kZaman::stpHideSecond, QStringLiteral("05/03/2024T07:08")},
        {kZaman::stpShowSalise | kZaman::stpShowMSec, QStringLiteral("05/03/2024T07:08:09:45")},
        {kZaman::stpShowMSec, QStringLiteral("05/03/2024T07:08:09:456")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kZaman::ConvertToDateTime(t, c.params, QStringLiteral("/"), QStringLiteral("T")),
                  c.text);

    // A moment earlier than the second argument is written as the all-zero MySQL value.
    EXPECT_EQ(kZaman::MYSQL_Zaman_Kalibi(t, at(2000, 1, 1)), QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(kZaman::MYSQL_Zaman_Kalibi(t, at(2025, 1, 1)), QStringLiteral("0000-00-00 00:00:00"));
}

TEST(kZamanText, Names)
{
    // Names are Turkish by default and English with true. mnNone and 13 give empty text.
    EXPECT_EQ(kZaman::MonthName(kZaman::mnFebruary, false), QStringLiteral("Şubat"));
    EXPECT_EQ(kZaman::MonthName(kZaman::mnDecember, true), QStringLiteral("December"));
    EXPECT_EQ(kZaman::MonthName(kZaman::mnNone, false), QString());
    EXPECT_EQ(kZaman::MonthName(13, true), QString());
    const TDateTime wednesday = at(2024, 3, 6);
    // As the rows show, the two flags choose between the full name, the three-letter form and the
    // two-letter form.
    EXPECT_EQ(kZaman::DayName(false, false, wednesday), QStringLiteral("Çarşamba"));
    EXPECT_EQ(kZaman::DayName(true, true, wednesday), QStringLiteral("Çar"));
    EXPECT_EQ(kZaman::DayName(false, true, wednesday), QStringLiteral("Çr"));
    EXPECT_EQ(kZaman::Yazili_Tarih(wednesday), QStringLiteral("06 Mart Çarşamba 2024"));
}

TEST(kZamanText, LenientTimeAndDateReaders)
{
    struct Case
    {
        QString text;
        TDateTime time;
    };
    // Spaces around ':' are allowed, and '.' also works as a separator. The fourth field is
    // hundredths, so 50 gives 500 ms and 100 is out of range. An hour of 25, a number too big to
    // read, and empty text all give a null value.
    const Case times[] = {
        {QStringLiteral("8 : 5"), TDateTime::encodeTime(8, 5, 0)},
        {QStringLiteral("25:00"), TDateTime()},
        {QStringLiteral("12:30:15:50"), TDateTime::encodeTime(12, 30, 15, 500)},
        {QStringLiteral("12.30"), TDateTime::encodeTime(12, 30, 0)},
        {QStringLiteral("12:30:15:100"), TDateTime()},
        {QStringLiteral("99999999999:30"), TDateTime()},
        {QString(), TDateTime()},
    };
    for (const auto& c : times)
        EXPECT_EQ(kZaman::Sistem_Saat_Kalibi(c.text), c.time) << c.text.toStdString();

    struct DateCase
    {
        QString text;
        QString century;
        TDateTime date;
    };
    // The century text is added to a two-digit year: 24 + 2000 gives 2024 and 4 + 1900 gives 1904.
    // A blank century keeps year 24. A four-digit year is used as written. Day 0 and 30 February
    // give a null value here, with no repair.
    const DateCase dates[] = {
        {QStringLiteral("5.3.24"), QStringLiteral("2000"), at(2024, 3, 5)},
        {QStringLiteral("5.3.24"), QStringLiteral(" "), at(24, 3, 5)},
        {QStringLiteral("05/03/2024"), QStringLiteral("2000"), at(2024, 3, 5)},
        {QStringLiteral("5.3.4"), QStringLiteral("1900"), at(1904, 3, 5)},
        {QStringLiteral("0.3.2024"), QStringLiteral("2000"), TDateTime()},
        {QStringLiteral("30.2.2024"), QStringLiteral("2000"), TDateTime()},
    };
    for (const auto& c : dates)
        EXPECT_EQ(kZaman::Sistem_Tarih_Kalibi(c.text, c.century), c.date) << c.text.toStdString();

    EXPECT_EQ(kZaman::Sistem_Tarih_Saat_Kalibi(QStringLiteral("5.3.24"), QStringLiteral("8:05"),
                                               QStringLiteral("2000")),
              at(2024, 3, 5, 8, 5));
    EXPECT_EQ(kZaman::MYSQL_Zaman_Kalibindan_Al(QStringLiteral("2024-03-05 14:07:09")),
              at(2024, 3, 5, 14, 7, 9));
    // The index picks the first or second time of an "a ~ b" range. Text without a "~" gives a
    // null value, even for index 1.
    EXPECT_EQ(kZaman::ConvertToTimeHrMn(QStringLiteral("08:00 ~ 09:30"), 1),
              TDateTime::encodeTime(8, 0, 0));
    EXPECT_EQ(kZaman::ConvertToTimeHrMn(QStringLiteral("08:00 ~ 09:30"), 2),
              TDateTime::encodeTime(9, 30, 0));
    EXPECT_EQ(kZaman::ConvertToTimeHrMn(QStringLiteral("08:00"), 1), TDateTime());
}

TEST(kZamanText, ConvertToDateTimeRepairsDaysAndMonths)
{
    struct Case
    {
        QString text;
        TDateTime value;
    };
    // Days past the month's end are clamped (31.02 gives 29 in 2024 and 28 in 2023). Month 13
    // becomes January of the same year, and day 0 becomes 1. A time alone gets the date 1.1.0001,
    // and the fourth time field is in hundredths (4 gives 40 ms). A bad hour, year 0, an
    // overflowing number or blank text give a null value.
    const Case cases[] = {
        {QStringLiteral("31.02.2024 14:05"), at(2024, 2, 29, 14, 5)},
        {QStringLiteral("31.02.2023"), at(2023, 2, 28)},
        {QStringLiteral("5.13.2023"), at(2023, 1, 5)},
        {QStringLiteral("0.4.2023 1:2:3:4"), at(2023, 4, 1, 1, 2, 3, 40)},
        {QStringLiteral("12:30"), at(1, 1, 1, 12, 30)},
        {QStringLiteral("  "), TDateTime()},
        {QStringLiteral("5.3.24"), at(24, 3, 5)},
        {QStringLiteral("5.3.2024 25:00"), TDateTime()},
        {QStringLiteral("5.3.0"), TDateTime()},
        {QStringLiteral("5.3.2024 99999999999:00"), TDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kZaman::ConvertToDateTime(c.text, QStringLiteral(".")), c.value)
            << c.text.toStdString();
}

TEST(kZamanText, Comparisons)
{
    // a and b fall within the same second (.100 and .500), so Zaman_Karsilastir calls them equal,
    // while Tarih_Karsilastir tells them apart by milliseconds.
    const TDateTime a = at(2024, 3, 5, 10, 0, 0, 100);
    const TDateTime b = a.addMSecs(400);
    EXPECT_EQ(kZaman::Zaman_Karsilastir(a, b), kZaman::tkEsit);
    EXPECT_EQ(kZaman::Tarih_Karsilastir(a, b), kZaman::tkKucuk);
    EXPECT_EQ(kZaman::Tarih_Karsilastir(b, a), kZaman::tkBuyuk);
    EXPECT_EQ(kZaman::Zaman_Karsilastir(a.addMSecs(1000), a), kZaman::tkBuyuk);
    // Times of day only: the dates do not count.
    EXPECT_EQ(kZaman::Saat_Karsilastir(at(1, 1, 1, 9), at(2024, 1, 1, 8)), kZaman::tkBuyuk);
    EXPECT_EQ(kZaman::Saat_Karsilastir(at(1, 1, 1, 9), at(2024, 1, 1, 9)), kZaman::tkEsit);
}

TEST(kZamanText, DateBreakdown)
{
    kZaman::TAyrintiliTarih p;
    // 12 March 2024 is a Tuesday, day 2 when Monday is 1. The day of the year is 31 + 29 + 12 =
    // 72. With weeks starting on Monday 1 January, (72 - 1) / 7 + 1 gives week 11.
    kZaman::Tarih_Bilgisi(at(2024, 3, 12), p);
    EXPECT_EQ(p.Yil, 2024);
    EXPECT_EQ(p.Ay, 3);
    EXPECT_EQ(p.Gun, 12);
    EXPECT_EQ(p.Yilin_Ilk_Gunu, 1); // 1.1.2024 was a Monday
    EXPECT_EQ(p.Haftanin_Kacinci_Gunu, 2);
    EXPECT_EQ(p.Gun_Adi, QStringLiteral("Salı"));
    EXPECT_EQ(p.Ay_Kac_Cekiyor, 31);
    EXPECT_EQ(p.Yilin_Kacinci_Gunu, 72);
    EXPECT_EQ(p.Gun_Ayin_Kacinci_Haftasinda, 3); // Mondays 4 and 11 March
    EXPECT_EQ(p.Yilin_Kacinci_Haftasi, 11);
    EXPECT_EQ(p.Ay_Adi, QStringLiteral("Mart"));
}

TEST(kZamanText, ElapsedTime)
{
    kZaman::TGecenZamanBilgisi g;
    // Yaziyla lists each non-zero field from years down to seconds in Turkish, joined by ", ".
    ASSERT_TRUE(kZaman::Gecen_Zaman_Bilgisi(at(2023, 1, 1, 10), at(2023, 3, 3, 12, 30, 15), g));
    EXPECT_EQ(std::tie(g.Yil, g.Ay, g.Gun, g.Saat, g.Dakika, g.Saniye, g.Salise),
              std::make_tuple(0, 2, 2, 2, 30, 15, 0));
    EXPECT_EQ(g.Yaziyla, QStringLiteral("2 ay, 2 gün, 2 saat, 30 dakika, 15 saniye"));

    // Borrowing through empty fields: 23:59:59.500 to the next midnight plus 100 ms.
    ASSERT_TRUE(kZaman::Gecen_Zaman_Bilgisi(at(2023, 12, 31, 23, 59, 59, 500),
                                            at(2024, 1, 1, 0, 0, 0, 100), g));
    // Every field borrows from the one above it, leaving 600 in Salise. Yaziyla does not write the
    // sub-second part, so the text is empty.
    EXPECT_EQ(std::tie(g.Yil, g.Ay, g.Gun, g.Saat, g.Dakika, g.Saniye, g.Salise),
              std::make_tuple(0, 0, 0, 0, 0, 0, 600));
    EXPECT_EQ(g.Yaziyla, QString());

    // 31 January to 1 March is 29 days in 2023, never a negative count of days.
    ASSERT_TRUE(kZaman::Gecen_Zaman_Bilgisi(at(2023, 1, 31), at(2023, 3, 1), g));
    EXPECT_EQ(std::tie(g.Yil, g.Ay, g.Gun), std::make_tuple(0, 0, 29));
    EXPECT_EQ(g.Yaziyla, QStringLiteral("29 gün"));

    ASSERT_TRUE(kZaman::Gecen_Zaman_Bilgisi(at(2020, 5, 1), at(2023, 4, 1, 0, 1), g));
    // Fields that are zero, here days and hours, are left out of the text.
    EXPECT_EQ(std::tie(g.Yil, g.Ay, g.Gun, g.Dakika), std::make_tuple(2, 11, 0, 1));
    EXPECT_EQ(g.Yaziyla, QStringLiteral("2 yıl, 11 ay, 1 dakika"));

    // An end earlier than the start returns false, sets Yil to -255 and leaves the text empty.
    EXPECT_FALSE(kZaman::Gecen_Zaman_Bilgisi(at(2023, 3, 3), at(2023, 1, 1), g));
    EXPECT_EQ(g.Yil, -255);
    EXPECT_EQ(g.Yaziyla, QString());
}

} // namespace
