/*
 * Tests three value types and their text forms. TInt64 is checked as decimal and hex text, TBounds
 * for inclusive right and bottom edges that match QRect, and TLongTime as hour-based text, as time
 * of day and through its conversions to and from TDateTime.
 */
#include "utility/Evrensel_Tipler.h"

#include <gtest/gtest.h>

namespace {

TEST(TInt64, Texts)
{
    struct Case
    {
        qint64 value;
        QString dec;
        QString hex;
    };
    // Hex text is upper-case and padded to an even digit count (0 gives "00", 0x10000 gives
    // "010000"). −1 shows all 64 bits.
    for (const auto& c : {Case{5000, "5000", "1388"}, Case{0, "0", "00"}, Case{255, "255", "FF"},
                          Case{0x10000, "65536", "010000"}, Case{-1, "-1", "FFFFFFFFFFFFFFFF"}}) {
        EXPECT_EQ(TInt64{c.value}.ToString(), c.dec);
        EXPECT_EQ(TInt64{c.value}.ToHexString(), c.hex);
    }
}

TEST(TBounds, KeepsInclusiveEdges)
{
    // The arguments are left, top, width and height. Right = 10 + 100 − 1 = 109, and Bottom = 20 +
    // 50 − 1 = 69.
    const TBounds b = TBounds::Bound(10, 20, 100, 50);
    EXPECT_EQ(b.Right, 109);
    EXPECT_EQ(b.Bottom, 69);
    EXPECT_EQ(TBounds::Bound(QRect(10, 20, 100, 50)), b);
    const QRect r = TBounds::Rect(b);
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.right(), 109);
    EXPECT_EQ(r.bottom(), 69);
}

TEST(TLongTime, TextsAndTimes)
{
    struct Case
    {
        qint64 units;
        QString text;
        QString timeText;
    };
    // One unit is 100 ns, so 37,255,000,000 units make 3725.5 s, or 01:02:05 and 50 hundredths.
    // ToString lets the hours grow (100 h shows as "0100"), while ToStringTime wraps at a day
    // (1000 h gives 16). Hundredths round down: 125,000 units is 12.5 ms, which shows as "01".
    const Case cases[] = {
        {37'255'000'000LL, "01:02:05:50", "01:02:05:50"},
        {100LL * 3600 * 10'000'000, "0100:00:00:00", "04:00:00:00"},
        {0, "00:00:00:00", "00:00:00:00"},
        {1'000LL * 3600 * 10'000'000 + 99'999, "1000:00:00:00", "16:00:00:00"},
        {10LL * 3600 * 10'000'000 + 125'000, "10:00:00:01", "10:00:00:01"},
    };
    for (const auto& c : cases) {
        const TLongTime t{c.units};
        EXPECT_EQ(t.ToString(), c.text) << c.units;
        EXPECT_EQ(t.ToStringTime(), c.timeText) << c.units;
    }

    TLongTime t;
    // 1.25 s is 12,500,000 units.
    t.SetTime(TDateTime::encodeTime(0, 0, 1, 250));
    EXPECT_EQ(t.Time, 12'500'000);
    t.SetTime(QStringLiteral("01:02:05:50"));
    EXPECT_EQ(t.Time, 37'255'000'000LL);
    EXPECT_EQ(t.ToTime(), TDateTime::encodeTime(1, 2, 5, 500));
    // Beyond a day the text is no time of day.
    EXPECT_EQ(TLongTime{100LL * 3600 * 10'000'000}.ToTime(), TDateTime());
}

} // namespace
