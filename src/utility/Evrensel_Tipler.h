#pragma once

#include "utility/DateTime.h"

#include <QRect>
#include <QString>

// Small value types copied by value throughout the program.

// A 64-bit integer with its texts: ports, baud rates, device numbers and identities.
struct TInt64
{
    qint64 Value = 0;

    QString ToString() const;
    // Upper-case hex without leading zero bytes, at least two digits (5000 gives 1388).
    QString ToHexString() const;
    friend bool operator==(const TInt64&, const TInt64&) = default;
};

// A rectangle by position and size that also keeps its last column and row:
// Right = Left + Width - 1, Bottom = Top + Height - 1.
struct TBounds
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right = 0;
    int Bottom = 0;

    static TBounds Bound(int ALeft, int ATop, int AWidth, int AHeight);
    static TBounds Bound(const QRect& ARect);
    // A rectangle whose right() and bottom() are the last column and row inside.
    static QRect Rect(int ALeft, int ATop, int AWidth, int AHeight);
    static QRect Rect(const TBounds& Bounds);
    friend bool operator==(const TBounds&, const TBounds&) = default;
};

// A span or time of day in units of 100 ns (10 000 000 a second).
struct TLongTime
{
    qint64 Time = 0;

    void SetTime(const TDateTime& Value);
    void SetTime(const QString& StrTime);
    static qint64 TimeToVideoPos(const TDateTime& Value);
    static qint64 TimeToVideoPos(const QString& StrTime);
    // Hours (not wrapped, padded to an even number of digits), minutes, seconds, hundredths.
    QString ToString() const;
    // The same with the hours wrapped at 24.
    QString ToStringTime() const;
    TDateTime ToTime() const;
};
