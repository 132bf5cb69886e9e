#pragma once

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>

// Input formats of the masked edit. The ordinal values are what window
// definitions store, so the order never changes.
namespace OrderEditFormat {
Q_NAMESPACE
enum TEditFormat : int
{
    efNone,
    efRealNumber,
    efNumber,
    efCurrency,
    efDateddmmyy,
    efDatemmddyy,
    efDateyymmdd,
    efTimeHrMinSecSl,
    efTimeHrMinSec,
    efTimeHrMinSec2,
    efTimeHrMin,
    efTimeHrMin2,
    efDateTimeddmmyyHrMinSec,
    efDateTimeddmmyyHrMinSec2,
    efDateTimeddmmyyHrMin,
    efDateTimeddmmyyHrMin2,
    efDateTimemmddyyHrMinSec,
    efDateTimemmddyyHrMin,
    efDateTimeyymmddHrMinSec,
    efDateTimeyymmddHrMin,
};
Q_ENUM_NS(TEditFormat)
} // namespace OrderEditFormat

using OrderEditFormat::TEditFormat;
using enum OrderEditFormat::TEditFormat;

// The text rules of the masked edit, free of any widget: masks, field layout,
// the field check while typing, the exit normaliser and the number forms.
// Positions are 1-based character positions, as the masks are described.
namespace kEditFormat {

enum class TFieldKind
{
    Day,
    Month,
    Year,
    Hour,
    Minute,
    Second,
    Hundredth
};

struct TField
{
    int Pos;   // first character
    int Width; // 2, or 4 for a year
    TFieldKind Kind;
};

// What the field check does once FPoz reaches At after a typed digit.
struct TFieldStep
{
    int At;       // FPoz after the digit
    int Start;    // first position of the field just completed
    bool Checked; // false for a year: always passes
    int Min, Max; // accepted values when Checked
    int Next;     // FPoz when it passes; 1 wraps to the start
};

bool IsNumber(TEditFormat F);   // real, integer and currency
bool IsDateTime(TEditFormat F); // every masked format
bool IsRange(TEditFormat F);    // the two-value formats, which have no field rules

QString Mask(TEditFormat F); // empty for the unmasked formats
QList<TField> Fields(TEditFormat F);
bool IsSeparatorPos(TEditFormat F, int Pos);

// True when Text has the mask's length and its dots and colons in place.
bool MaskIntact(TEditFormat F, const QString& Text);

// The field check that fires at Poz, or nullptr when nothing is checked there.
// The last field's check also fires for any Poz beyond TextLength.
const TFieldStep* StepAt(TEditFormat F, int Poz, int TextLength);

// A field's two characters as a number, 0 when they are none (blanks are ignored).
int FieldValue(const QString& Text, int Pos, int Width);

// Pads and checks a masked text when the focus leaves; an unusable value gives
// the empty text. Unmasked and two-value formats come back unchanged.
QString NormaliseOnExit(TEditFormat F, const QString& Text);

// Number separators of the operator's locale: the decimal separator is ',' or
// '.', and the digit-group separator is the other one.
QChar DecimalSeparator();
QChar DigitGroupSeparator();

// The number forms; Dec and Grp are the decimal and digit-group separators.
QString IntegerPart(const QString& Text, QChar Dec, QChar Grp);
QString DecimalPart(const QString& Text, QChar Dec, int FractionSize);
QString DigitGroups(const QString& Text, QChar Dec, QChar Grp);
// All forms of a number format in their order (without alignment).
QString NormaliseNumber(TEditFormat F, const QString& Text, int FractionSize, QChar Dec, QChar Grp);

} // namespace kEditFormat
