/*
 * Describes, for each edit format, the mask and its digit fields, and derives from them the checks
 * and clean-ups the format edits use. These are per-field steps, separator tests and the text made
 * whole when the focus leaves. The tables are indexed by the format's numeric value, and any value
 * outside 0..19 falls back to entry 0, which has no mask and no fields. Field positions are
 * 1-based, so a field's text is Text.mid(Pos - 1, Width). Number formats are cleaned separately:
 * signs and group separators are stripped, the fraction is cut and the digits are regrouped.
 */
#include "controls/EditFormat.h"

#include "utility/kMath.h"
#include "utility/kStr.h"

#include <array>

namespace kEditFormat {
namespace {

using K = TFieldKind;

struct TFormatInfo
{
    const char16_t* Mask;
    QList<TField> Fields;
};

const TFormatInfo& info(TEditFormat F)
{
    // Entries 0 to 3 have no mask or fields; entries with the same mask, such as 12 and 16, differ
    // only in the order of day and month.
    static const std::array<TFormatInfo, 20> table = {{
        {u"", {}},
        {u"", {}},
        {u"", {}},
        {u"", {}},
        {u"  .  .    ", {{1, 2, K::Day}, {4, 2, K::Month}, {7, 4, K::Year}}},
        {u"  .  .    ", {{1, 2, K::Month}, {4, 2, K::Day}, {7, 4, K::Year}}},
        {u"    .  .  ", {{1, 4, K::Year}, {6, 2, K::Month}, {9, 2, K::Day}}},
        {u"  :  :  :  ",
         {{1, 2, K::Hour}, {4, 2, K::Minute}, {7, 2, K::Second}, {10, 2, K::Hundredth}}},
        {u"  :  :  ", {{1, 2, K::Hour}, {4, 2, K::Minute}, {7, 2, K::Second}}},
        {u"  :  :   ~   :  :  ",
         {{1, 2, K::Hour},
          {4, 2, K::Minute},
          {7, 2, K::Second},
          {12, 2, K::Hour},
          {15, 2, K::Minute},
          {18, 2, K::Second}}},
        {u"  :  ", {{1, 2, K::Hour}, {4, 2, K::Minute}}},
        {u"  :   ~   :  ",
         {{1, 2, K::Hour}, {4, 2, K::Minute}, {9, 2, K::Hour}, {12, 2, K::Minute}}},
        {u"  .  .        :  :  ",
         {{1, 2, K::Day},
          {4, 2, K::Month},
          {7, 4, K::Year},
          {13, 2, K::Hour},
          {16, 2, K::Minute},
          {19, 2, K::Second}}},
        {u"  .  .        :  :   ~   .  .        :  :  ",
         {{1, 2, K::Day},
          {4, 2, K::Month},
          {7, 4, K::Year},
          {13, 2, K::Hour},
          {16, 2, K::Minute},
          {19, 2, K::Second},
          {24, 2, K::Day},
          {27, 2, K::Month},
          {30, 4, K::Year},
          {36, 2, K::Hour},
          {39, 2, K::Minute},
          {42, 2, K::Second}}},
        {u"  .  .        :  ",
         {{1, 2, K::Day}, {4, 2, K::Month}, {7, 4, K::Year}, {13, 2, K::Hour}, {16, 2, K::Minute}}},
        {u"  .  .        :   ~   .  .        :  ",
         {{1, 2, K::Day},
          {4, 2, K::Month},
          {7, 4, K::Year},
          {13, 2, K::Hour},
          {16, 2, K::Minute},
          {21, 2, K::Day},
          {24, 2, K::Month},
          {27, 4, K::Year},
          {33, 2, K::Hour},
          {36, 2, K::Minute}}},
        {u"  .  .        :  :  ",
         {{1, 2, K::Month},
          {4, 2, K::Day},
          {7, 4, K::Year},
          {13, 2, K::Hour},
          {16, 2, K::Minute},
          {19, 2, K::Second}}},
        {u"  .  .        :  ",
         {{1, 2, K::Month}, {4, 2, K::Day}, {7, 4, K::Year}, {13, 2, K::Hour}, {16, 2, K::Minute}}},
        {u"    .  .      :  :  ",
         {{1, 4, K::Year},
          {6, 2, K::Month},
          {9, 2, K::Day},
          {13, 2, K::Hour},
          {16, 2, K::Minute},
          {19, 2, K::Second}}},
        {u"    .  .      :  ",
         {{1, 4, K::Year}, {6, 2, K::Month}, {9, 2, K::Day}, {13, 2, K::Hour}, {16, 2, K::Minute}}},
    }};
    const int i = static_cast<int>(F);
    return table[(i >= 0 && i < 20) ? i : 0];
}

void range(K Kind, int& Min, int& Max)
{
    switch (Kind) {
    case K::Day:
        Min = 1, Max = 31;
        break;
    case K::Month:
        Min = 1, Max = 12;
        break;
    case K::Hour:
        Min = 0, Max = 23;
        break;
    case K::Minute:
    case K::Second:
        Min = 0, Max = 59;
        break;
    case K::Hundredth:
        Min = 0, Max = 99;
        break;
    case K::Year:
        // The year bounds are never enforced: steps leave years unchecked and NormaliseOnExit
        // skips them.
        Min = 0, Max = 9999;
        break;
    }
}

// The field check follows the fields: completing a field checks it and moves on
// to the first digit of the next one; the last field wraps to the start.
QList<TFieldStep> buildSteps(TEditFormat F)
{
    QList<TFieldStep> steps;
    // Range formats get no steps, nor does any format outside the date-time span.
    if (!IsDateTime(F) || IsRange(F))
        return steps;
    const QList<TField> fields = info(F).Fields;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TField& f = fields[i];
        TFieldStep s{};
        // At is the position just past the field, where the caret stands once it is full: the day
        // at 1 with width 2 gives At 3, Start 1 and Next 4.
        s.At = f.Pos + f.Width;
        s.Start = f.Pos;
        s.Checked = f.Kind != K::Year;
        range(f.Kind, s.Min, s.Max);
        s.Next = i + 1 < fields.size() ? fields[i + 1].Pos : 1;
        steps.append(s);
    }
    return steps;
}

const QList<TFieldStep>& steps(TEditFormat F)
{
    // All 20 lists are built once, at the first call.
    static const std::array<QList<TFieldStep>, 20> all = [] {
        std::array<QList<TFieldStep>, 20> a;
        for (int i = 0; i < 20; ++i)
            a[i] = buildSteps(static_cast<TEditFormat>(i));
        return a;
    }();
    const int i = static_cast<int>(F);
    return all[(i >= 0 && i < 20) ? i : 0];
}

bool isTimeKind(K Kind)
{
    return Kind == K::Hour || Kind == K::Minute || Kind == K::Second || Kind == K::Hundredth;
}

bool sepsInPlace(TEditFormat F, const QString& Text)
{
    const QString mask = Mask(F);
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i];
        // Only '.' and ':' are compared; blanks and '~' may hold anything, and a text too short to
        // reach a separator fails.
        if ((m == u'.' || m == u':') && (i >= Text.size() || Text[i] != m))
            return false;
    }
    return true;
}

QString padLeft(const QString& S, int Width)
{
    // A text already Width long or longer is returned unchanged, not cut.
    return S.size() >= Width ? S : QString(Width - S.size(), u'0') + S;
}

// A time text made whole: every piece between colons two characters wide (empty
// pieces become "00"), missing parts appended as ":00", cut to FullLength.
QString normaliseTime(const QString& Text, int FullLength)
{
    // A text with no colon or no digit is left for the later length and separator checks to
    // reject.
    if (!Text.contains(u':') || kMath::Rakamlari_Al(Text).isEmpty())
        return Text;
    if (Text.size() == FullLength) {
        bool placed = true;
        // A full-length text must have colons at indexes 2 and 5, and also 8 when FullLength is
        // 11; otherwise it is returned as typed.
        for (int p = 3; p < FullLength; p += 3)
            placed = placed && Text[p - 1] == u':';
        if (!placed)
            return Text;
    }
    QStringList pieces = Text.split(u':');
    for (QString& piece : pieces) {
        piece = kStr::Trim(piece);
        // Each piece keeps its first two characters or is zero-padded, so '9:5' with FullLength 8
        // becomes '09:05:00' and '123:45' becomes '12:45:00'.
        piece = piece.size() > 2 ? piece.left(2) : padLeft(piece, 2);
    }
    QString t = kStr::Bosluk_At(pieces.join(u':'));
    while (t.size() < FullLength)
        t += QStringLiteral(":00");
    return t.left(FullLength);
}

// The hour and minute range "hh:mm ~ hh:mm" rebuilt from its four fields; a blank
// field stays empty so that the shorter text fails the separator check after.
QString normaliseTimeRange(const QString& Text)
{
    if (!Text.contains(u':') || kMath::Rakamlari_Al(Text).isEmpty())
        return Text;
    // Only the 13-character form with colons at indexes 2 and 10 is rebuilt; anything else is
    // returned as typed.
    if (Text.size() != 13 || Text[2] != u':' || Text[10] != u':')
        return Text;
    auto field = [&](int pos) {
        const QString f = kStr::Trim(Text.mid(pos - 1, 2));
        // A single digit gets a leading zero: ' 9:30 ~ 10: 5' becomes '09:30 ~ 10:05'.
        return f.size() == 1 ? u'0' + f : f;
    };
    return field(1) + u':' + field(4) + QStringLiteral(" ~ ") + field(9) + u':' + field(12);
}

} // namespace

bool IsNumber(TEditFormat F)
{
    return F == efRealNumber || F == efNumber || F == efCurrency;
}

bool IsDateTime(TEditFormat F)
{
    // Depends on every date and time format lying between these two values in the enum's order.
    return F >= efDateddmmyy && F <= efDateTimeyymmddHrMin;
}

bool IsRange(TEditFormat F)
{
    return F == efTimeHrMinSec2 || F == efDateTimeddmmyyHrMinSec2 || F == efDateTimeddmmyyHrMin2;
}

QString Mask(TEditFormat F)
{
    return QString::fromUtf16(info(F).Mask);
}

QList<TField> Fields(TEditFormat F)
{
    return info(F).Fields;
}

bool IsSeparatorPos(TEditFormat F, int Pos)
{
    // Any mask position that no field covers counts, blanks and '~' included: in '  :  ' only
    // position 3 does.
    if (!IsDateTime(F) || Pos < 1 || Pos > Mask(F).size())
        return false;
    for (const TField& f : info(F).Fields)
        if (Pos >= f.Pos && Pos < f.Pos + f.Width)
            return false;
    return true;
}

bool MaskIntact(TEditFormat F, const QString& Text)
{
    return Text.size() == Mask(F).size() && sepsInPlace(F, Text);
}

const TFieldStep* StepAt(TEditFormat F, int Poz, int TextLength)
{
    const QList<TFieldStep>& all = steps(F);
    for (const TFieldStep& s : all)
        if (s.At == Poz)
            return &s;
    // A caret past the end of the text stands for the last field, so that field is checked too;
    // formats without steps always give nullptr.
    if (!all.isEmpty() && Poz > TextLength)
        return &all.last();
    return nullptr;
}

int FieldValue(const QString& Text, int Pos, int Width)
{
    // A field that is not a number reads as 0.
    return static_cast<int>(kMath::Str_Int(Text.mid(Pos - 1, Width), 0));
}

QString NormaliseOnExit(TEditFormat F, const QString& Text)
{
    if (!IsDateTime(F) || IsRange(F))
        return Text;
    const QString mask = Mask(F);
    const qsizetype L = Text.size();
    QString t = Text;
    const bool timeOnly =
        F == efTimeHrMinSecSl || F == efTimeHrMinSec || F == efTimeHrMin || F == efTimeHrMin2;
    // efTimeHrMin is normalised as a full time and then cut back to 'hh:mm'.
    if (F == efTimeHrMinSecSl)
        t = normaliseTime(t, 11);
    else if (F == efTimeHrMinSec)
        t = normaliseTime(t, 8);
    else if (F == efTimeHrMin)
        t = normaliseTime(t, 8).left(5);
    else if (F == efTimeHrMin2)
        t = normaliseTimeRange(t);
    else if (F >= efDateTimeddmmyyHrMinSec && t.size() > 12) {
        // The time after a date is made whole the same way; it is padded, not range-checked.
        const int timeLength = mask.size() - 12;
        t = t.left(12) + normaliseTime(t.mid(12), 8).left(timeLength);
    }

    // The typed length must already match the mask, so normalising only fills blanks in a
    // full-length text: ' 9: 5' becomes '09:05', while '9:5' gives the empty text.
    if (L != mask.size() || !sepsInPlace(F, t) || t.size() != mask.size())
        return QString();
    const QList<TField> fields = info(F).Fields;
    // A time field with no digit at all empties the whole time instead of reading as 00.
    if (timeOnly)
        for (const TField& f : fields)
            if (kMath::Rakamlari_Al(t.mid(f.Pos - 1, f.Width)).isEmpty())
                return QString();
    for (const TField& f : fields)
        t.replace(f.Pos - 1, f.Width, padLeft(kStr::Bosluk_At(t.mid(f.Pos - 1, f.Width)), f.Width));
    for (const TField& f : fields) {
        // Date-time formats check only their date fields, so a blank time passes as 00:00; the day
        // limit ignores the month, so 31.02 passes.
        if (f.Kind == K::Year || (!timeOnly && isTimeKind(f.Kind)))
            continue;
        int lo = 0, hi = 0;
        range(f.Kind, lo, hi);
        // A field that is not a number at all is as unusable as one out of range.
        const qint64 v = kMath::Str_Int(t.mid(f.Pos - 1, f.Width), -1);
        if (v < lo || v > hi)
            return QString();
    }
    return t;
}

QChar DecimalSeparator()
{
    const QChar d = kMath::Ondalik_Ayiraci();
    // Any locale separator other than ',' or '.' falls back to ','.
    return (d == u',' || d == u'.') ? d : QChar(u',');
}

QChar DigitGroupSeparator()
{
    return DecimalSeparator() == u'.' ? u',' : u'.';
}

QString IntegerPart(const QString& Text, QChar Dec, QChar Grp)
{
    QString t = kStr::Trim(Text);
    QString sign;
    // Only a leading sign is kept; every other '+' or '-' and every group separator is dropped.
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    t.remove(u'+');
    t.remove(u'-');
    t.remove(Grp);
    // Leading zeros go except one before the decimal separator or the last digit: '-007,5' becomes
    // '-7,5', '00,5' becomes '0,5' and '000' becomes '0'.
    while (t.size() > 1 && t[0] == u'0' && t[1] != Dec)
        t.remove(0, 1);
    return sign + t;
}

QString DecimalPart(const QString& Text, QChar Dec, int FractionSize)
{
    // A sign directly before the separator, as in '-,5', makes the whole number empty.
    if (Text.contains(QStringLiteral("+") + Dec) || Text.contains(QStringLiteral("-") + Dec))
        return QString();
    const qsizetype at = Text.indexOf(Dec);
    if (at < 0)
        return Text;
    QString fraction = Text.mid(at + 1);
    fraction.remove(Dec);
    // Later separators are dropped before cutting: with 2, '3,1,2' gives '3,12' and '3,14159'
    // gives '3,14'; with 0, '3,5' becomes '3'.
    fraction = fraction.left(qMax(0, FractionSize));
    QString t = Text.left(at + 1) + fraction;
    if (FractionSize < 1 && t.endsWith(Dec))
        t.chop(1);
    return t;
}

QString DigitGroups(const QString& Text, QChar Dec, QChar Grp)
{
    QString t = Text;
    QString sign;
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    t.remove(Grp);
    const qsizetype at = t.indexOf(Dec);
    QString whole = at < 0 ? t : t.left(at);
    const QString rest = at < 0 ? QString() : t.mid(at);
    // Separators go in every three digits from the right of the whole part: '-1234567,89' becomes
    // '-1.234.567,89'.
    if (whole.size() >= 4)
        for (qsizetype p = whole.size() - 3; p > 0; p -= 3)
            whole.insert(p, Grp);
    return sign + whole + rest;
}

QString NormaliseNumber(TEditFormat F, const QString& Text, int FractionSize, QChar Dec, QChar Grp)
{
    if (!IsNumber(F))
        return Text;
    QString t = IntegerPart(Text, Dec, Grp);
    // efNumber passes through IntegerPart alone, which keeps any decimal separator and fraction as
    // typed.
    if (F == efRealNumber || F == efCurrency)
        t = DecimalPart(t, Dec, FractionSize);
    if (F == efCurrency)
        t = DigitGroups(t, Dec, Grp);
    return t;
}

} // namespace kEditFormat
