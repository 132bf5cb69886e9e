/*
 * Gives the small value types their texts and conversions: TInt64 prints through QString and
 * kMath, TBounds turns a position and size into a last column and row and back into a QRect, and
 * TLongTime converts with kZaman and builds both of its clock texts in one shared helper.
 */
#include "utility/Evrensel_Tipler.h"

#include "utility/kMath.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

QString TInt64::ToString() const
{
    return QString::number(Value);
}

QString TInt64::ToHexString() const
{
    return kMath::ToHex(static_cast<quint64>(Value), true);
}

TBounds TBounds::Bound(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Bound(10, 20, 5, 3) gives Right 14 and Bottom 22; a zero width gives Right = Left - 1.
    return {ALeft, ATop, AWidth, AHeight, ALeft + AWidth - 1, ATop + AHeight - 1};
}

TBounds TBounds::Bound(const QRect& ARect)
{
    return Bound(ARect.left(), ARect.top(), ARect.width(), ARect.height());
}

QRect TBounds::Rect(int ALeft, int ATop, int AWidth, int AHeight)
{
    return QRect(ALeft, ATop, AWidth, AHeight);
}

QRect TBounds::Rect(const TBounds& Bounds)
{
    return Rect(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
}

void TLongTime::SetTime(const TDateTime& Value)
{
    Time = TimeToVideoPos(Value);
}

void TLongTime::SetTime(const QString& StrTime)
{
    Time = TimeToVideoPos(StrTime);
}

qint64 TLongTime::TimeToVideoPos(const TDateTime& Value)
{
    return kZaman::TimeToVideoPos(Value);
}

qint64 TLongTime::TimeToVideoPos(const QString& StrTime)
{
    return kZaman::TimeToVideoPos(StrTime);
}

namespace {

QString longTimeText(qint64 time, bool wrapHours)
{
    const qint64 seconds = time / 10'000'000;
    qint64 hours = seconds / 3600;
    // time / 10 000 is milliseconds, % 1000 keeps those within the second and / 10 makes
    // hundredths: 12 345 678 900 gives 1234 s and 56, shown as 00:20:34:56.
    const qint64 hundredths = time / 10'000 % 1000 / 10;
    QString hourText;
    if (wrapHours) {
        hourText = kStr::Saga_Yanastir(hours % 24, 2, u'0');
    } else {
        hourText = QString::number(hours);
        // Pads to the next even length: 100 hours give 0100 and 7 give 07.
        hourText = kStr::Saga_Yanastir(hourText, int(hourText.size() + hourText.size() % 2), u'0');
    }
    const auto two = [](qint64 v) { return kStr::Saga_Yanastir(v, 2, u'0'); };
    return hourText + u':' + two(seconds % 3600 / 60) + u':' + two(seconds % 60) + u':' +
           two(hundredths);
}

} // namespace

QString TLongTime::ToString() const
{
    return longTimeText(Time, false);
}

QString TLongTime::ToStringTime() const
{
    return longTimeText(Time, true);
}

TDateTime TLongTime::ToTime() const
{
    return kZaman::Sistem_Saat_Kalibi(ToString());
}
