/*
 * Turns TDateTime values into text (day.month.year, hours:minutes:seconds, a MySQL-style stamp and
 * a written Turkish date) and reads typed text back into TDateTime values. It also compares times
 * and splits an elapsed span into years down to milliseconds. The readers share two steps:
 * digitRuns cuts the text at every non-digit, and number reads each run leniently. A stray letter
 * therefore only ends a field and never fails the whole read. Each comparison reduces both sides
 * to one integer before comparing, so the unit chosen decides what counts as equal.
 */
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Indexed by month number minus one; the Turkish table also supplies Ay_Adi in Tarih_Bilgisi.
const QString kMonthsTr[12] = {
    QStringLiteral("Ocak"),   QStringLiteral("Şubat"),   QStringLiteral("Mart"),
    QStringLiteral("Nisan"),  QStringLiteral("Mayıs"),   QStringLiteral("Haziran"),
    QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
    QStringLiteral("Ekim"),   QStringLiteral("Kasım"),   QStringLiteral("Aralık")};
const QString kMonthsEn[12] = {
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
// Monday first.
const QString kDaysFull[7] = {QStringLiteral("Pazartesi"), QStringLiteral("Salı"),
                              QStringLiteral("Çarşamba"),  QStringLiteral("Perşembe"),
                              QStringLiteral("Cuma"),      QStringLiteral("Cumartesi"),
                              QStringLiteral("Pazar")};
// Indexed by dayOfWeek() minus one, in the same Monday-first order as kDaysFull.
const QString kDaysShort[7] = {QStringLiteral("Pzt"), QStringLiteral("Sal"), QStringLiteral("Çar"),
                               QStringLiteral("Per"), QStringLiteral("Cum"), QStringLiteral("Cmt"),
                               QStringLiteral("Paz")};
const QString kDaysShortest[7] = {QStringLiteral("Pt"), QStringLiteral("Sl"), QStringLiteral("Çr"),
                                  QStringLiteral("Pr"), QStringLiteral("Cm"), QStringLiteral("Ct"),
                                  QStringLiteral("Pz")};

// Pads to at least two digits but never cuts: 5 gives "05", 123 stays "123".
QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Only the last four digits survive, so years always take four places: 5 gives "0005", 12345 gives
// "2345".
QString four(int v)
{
    return QStringLiteral("%1").arg(v % 10000, 4, 10, QLatin1Char('0'));
}

// Reads an operator's number; anything unreadable counts as 0. A run of digits too long for
// an int reads as the largest one, so that it makes the value invalid instead of 0.
int number(const QString& text)
{
    const QString t = kStr::Trim(text);
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok)
        return v;
    // Empty text does not count as digits only, so blank input reads as 0.
    const bool digitsOnly = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    return digitsOnly ? std::numeric_limits<int>::max() : 0;
}

// The runs of digits of a text, each run ended by one other character.
QStringList digitRuns(const QString& text)
{
    // Starts with one empty run so the first digit has a run to join. "12.05.2024" gives
    // ["12","05","2024"], and "12..5" gives ["12","","5"], whose empty middle run reads as 0.
    QStringList runs(1);
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            runs.last().append(c);
        else
            runs.append(QString());
    }
    return runs;
}

// Runs are hour, minute, second and hundredths, and missing ones count as 0. "14:30" gives
// 14:30:00.000, while "25:00" fails isValidTime and gives a default TDateTime.
TDateTime timeFromNumbers(const QStringList& runs)
{
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < runs.size(); ++i)
        v[i] = number(runs[i]);
    if (!TDateTime::isValidTime(v[0], v[1], v[2], v[3] * 10))
        return {};
    return TDateTime::encodeTime(v[0], v[1], v[2], v[3] * 10);
}

kZaman::TTarihKarsilastirmasi compare(qint64 a, qint64 b)
{
    if (a > b)
        return kZaman::tkBuyuk;
    return a < b ? kZaman::tkKucuk : kZaman::tkEsit;
}

} // namespace

namespace kZaman {

// The optional fourth field is hundredths, not milliseconds: msec 456 shows as "45".
QString Normal_Saat_Kalibi(const TDateTime& Saat, bool Salise_Dahil)
{
    QString text = two(Saat.hour()) + u':' + two(Saat.minute()) + u':' + two(Saat.second());
    if (Salise_Dahil)
        text += u':' + two(Saat.msec() / 10);
    return text;
}

QString Normal_Tarih_Kalibi(const TDateTime& Tarih)
{
    // An out-of-range date gives an empty string rather than meaningless digits.
    if (!Tarih.isInRange())
        return {};
    const auto p = Tarih.decode();
    return two(p.day) + u'.' + two(p.month) + u'.' + four(p.year);
}

// The date is taken from one value and the time of day from the other.
QString Normal_Tarih_Saat_Kalibi(const TDateTime& Tarih, const TDateTime& Saat, bool Salise_Dahil,
                                 const QString& Ayirac)
{
    return Normal_Tarih_Kalibi(Tarih) + Ayirac + Normal_Saat_Kalibi(Saat, Salise_Dahil);
}

QString Normal_Tarih_Saat_Kalibi(const TDateTime& Zaman, bool Salise_Dahil, const QString& Ayirac)
{
    return Normal_Tarih_Saat_Kalibi(Zaman, Zaman, Salise_Dahil, Ayirac);
}

QString ConvertToTime(const TDateTime& ATime, bool ShowMSec, bool ShowDate)
{
    if (ShowDate)
        return Normal_Tarih_Saat_Kalibi(ATime, ShowMSec, QStringLiteral(" "));
    return Normal_Saat_Kalibi(ATime, ShowMSec);
}

QString ConvertToDateTime(const TDateTime& ADate, const TDateTime& ATime, bool ShowTime,
                          bool ShowSalise)
{
    if (ShowTime)
        return Normal_Tarih_Saat_Kalibi(ADate, ATime, ShowSalise, QStringLiteral(" "));
    return Normal_Tarih_Kalibi(ADate);
}

// Each flag removes its part. Hundredths win over milliseconds when both flags are set: msec 456
// gives ":45" or ":456".
QString ConvertToDateTime(const TDateTime& ADateTime, TShowTimeParams AParams,
                          const QString& DateSeperator, const QString& DateTimeSeperator)
{
    const auto p = ADateTime.decode();
    QString text;
    if (!AParams.testFlag(stpHideDate))
        text = two(p.day) + DateSeperator + two(p.month) + DateSeperator + four(p.year);
    if (!AParams.testFlag(stpHideTime)) {
        // The date text is trimmed before the separator is added, and the whole text is trimmed
        // again on return, so a hidden date leaves no leading blank.
        text = kStr::Trim(text) + DateTimeSeperator + two(p.hour) + u':' + two(p.minute);
        if (!AParams.testFlag(stpHideSecond)) {
            text += u':' + two(p.second);
            if (AParams.testFlag(stpShowSalise))
                text += u':' + two(p.msec / 10);
            else if (AParams.testFlag(stpShowMSec))
                text += QStringLiteral(":%1").arg(p.msec, 3, 10, QLatin1Char('0'));
        }
    }
    return kStr::Trim(text);
}

// If either the date or the time-of-day comparison finds Zaman smaller than the minimum, the
// all-zero stamp is returned instead.
QString MYSQL_Zaman_Kalibi(const TDateTime& Zaman, const TDateTime& Min_Gecerli_Tarih)
{
    if (Tarih_Karsilastir(Zaman, Min_Gecerli_Tarih) == tkKucuk ||
        Saat_Karsilastir(Zaman, Min_Gecerli_Tarih) == tkKucuk)
        return QStringLiteral("0000-00-00 00:00:00");
    const auto p = Zaman.decode();
    return four(p.year) + u'-' + two(p.month) + u'-' + two(p.day) + u' ' + two(p.hour) + u':' +
           two(p.minute) + u':' + two(p.second);
}

// Any number outside mnJanuary..mnDecember gives an empty string instead of indexing past the
// tables.
QString MonthName(int MonthNum, bool English)
{
    if (MonthNum < mnJanuary || MonthNum > mnDecember)
        return {};
    return English ? kMonthsEn[MonthNum - 1] : kMonthsTr[MonthNum - 1];
}

QString MonthName(const TDateTime& ADate, bool English)
{
    return MonthName(ADate.month(), English);
}

// ShortName wins over TooShortName; with neither set, the full name is used.
QString DayName(bool ShortName, bool TooShortName, const TDateTime& ADate)
{
    const int i = ADate.dayOfWeek() - 1;
    if (ShortName)
        return kDaysShort[i];
    return TooShortName ? kDaysShortest[i] : kDaysFull[i];
}

// Gives day, month name, day name and year; the year is not padded.
QString Yazili_Tarih(const TDateTime& Tarih)
{
    const auto p = Tarih.decode();
    return two(p.day) + u' ' + MonthName(p.month, false) + u' ' + DayName(false, false, Tarih) +
           u' ' + QString::number(p.year);
}

// Any non-digit separates fields after digitRuns, so "14.30" and "14:30" read the same.
TDateTime Sistem_Saat_Kalibi(const QString& Saat)
{
    return timeFromNumbers(digitRuns(kStr::Bosluk_At(Saat)));
}

TDateTime ConvertToTime(const QString& ATime)
{
    return Sistem_Saat_Kalibi(ATime);
}

// A zero or unreadable day or month rejects the text. A year run shorter than four digits takes
// its missing leading digits from Yuz_Yil: with "2000", "24" becomes "2024", "7" becomes "2007"
// and a missing year becomes 2000. Impossible dates such as 31.02 give a default TDateTime.
TDateTime Sistem_Tarih_Kalibi(const QString& Tarih, const QString& Yuz_Yil)
{
    const QStringList runs = digitRuns(kStr::Bosluk_At(Tarih));
    const int day = number(runs.value(0));
    const int month = number(runs.value(1));
    if (day == 0 || month == 0)
        return {};
    QString year = runs.value(2);
    if (year.size() < 4 && !kStr::Trim(Yuz_Yil).isEmpty())
        year.prepend(Yuz_Yil.left(4 - year.size()));
    return TDateTime::tryEncode(number(year), month, day).value_or(TDateTime());
}

// Joins the day number of the parsed date with the milliseconds of day of the parsed time.
TDateTime Sistem_Tarih_Saat_Kalibi(const QString& Tarih, const QString& Saat,
                                   const QString& Yuz_Yil)
{
    return TDateTime::fromDayAndMSecs(Sistem_Tarih_Kalibi(Tarih, Yuz_Yil).day(),
                                      Sistem_Saat_Kalibi(Saat).msOfDay());
}

TDateTime ConvertToTime(const QString& ADate, const QString& ATime, const QString& Yuz_Yil)
{
    return Sistem_Tarih_Saat_Kalibi(ADate, ATime, Yuz_Yil);
}

// Item 1 or less takes the text before '~', and any other item takes it from two characters after
// it. So "08:00 ~ 17:00" gives "08:00 " and "17:00". Without a '~' the result is midnight.
TDateTime ConvertToTimeHrMn(const QString& ATime, int Item)
{
    const qsizetype tilde = ATime.indexOf(u'~');
    if (tilde < 0)
        return ConvertToTime(QStringLiteral("00:00"));
    return ConvertToTime(Item <= 1 ? ATime.left(tilde) : ATime.mid(tilde + 2));
}

// Text with a single part is all time on 1.1.1. Otherwise the parts are day and month, and the
// third holds the year followed by space-separated time words.
TDateTime ConvertToDateTime(const QString& ADateTime, const QString& DateItemSeperator)
{
    const QString text = kStr::Trim(ADateTime);
    if (text.isEmpty())
        return {};
    const QStringList parts = kStr::Explode(DateItemSeperator, text, true);
    int year = 1, month = 1, day = 1;
    QString timeText;
    if (parts.size() <= 1) {
        timeText = kStr::Trim(parts.value(0));
    } else {
        day = number(parts[0]);
        month = number(parts[1]);
        const QStringList yearAndTime = kStr::Trim(parts.value(2)).split(u' ');
        year = number(yearAndTime.value(0));
        for (qsizetype i = 1; i < yearAndTime.size(); ++i)
            timeText += kStr::Trim(kStr::ClearChars(yearAndTime[i], QStringLiteral(":0123456789")));
    }
    // Time items are hour, minute, second and hundredths, as in timeFromNumbers.
    int t[4] = {0, 0, 0, 0};
    if (!timeText.isEmpty()) {
        const QStringList items = timeText.split(u':');
        for (int i = 0; i < 4 && i < items.size(); ++i)
            t[i] = number(items[i]);
    }
    // Bad months fall back to January, and days are clamped to the month's length: "31.02.2023"
    // gives 28.02.2023 and day 0 gives the 1st.
    if (month < 1 || month > 12)
        month = 1;
    const int lastDay = TDateTime::daysInMonth(year, month);
    day = day > lastDay ? lastDay : (day < 1 ? 1 : day);
    return TDateTime::tryEncode(year, month, day, t[0], t[1], t[2], t[3] * 10)
        .value_or(TDateTime());
}

// Reads day.month.year with "." as separator before converting.
qint64 DateTimeToSecond(const QString& ADateTime, bool Use_ShortCentury)
{
    return DateTimeToSecond(ConvertToDateTime(ADateTime, QStringLiteral(".")), Use_ShortCentury);
}

qint64 TimeToSecond(const QString& ATime)
{
    return TimeToSecond(ConvertToDateTime(ATime, QStringLiteral(".")));
}

qint64 TimeToVideoPos(const QString& StrTime)
{
    return TimeToVideoPos(Sistem_Saat_Kalibi(StrTime));
}

// Reads fixed positions of "yyyy-mm-dd hh:mm:ss": "2024-05-12 14:30:00" becomes "12.05.2024" and
// "14:30:00".
TDateTime MYSQL_Zaman_Kalibindan_Al(const QString& Zaman)
{
    const QString date = Zaman.mid(8, 2) + u'.' + Zaman.mid(5, 2) + u'.' + Zaman.mid(0, 4);
    const QString time = Zaman.mid(11, 2) + u':' + Zaman.mid(14, 2) + u':' + Zaman.mid(17, 2);
    return Sistem_Tarih_Saat_Kalibi(date, time, QStringLiteral("2000"));
}

// Whole seconds are compared, so two times less than a second apart count as equal.
TTarihKarsilastirmasi Zaman_Karsilastir(const TDateTime& Tarih1, const TDateTime& Tarih2)
{
    return compare(DateTimeToSecond(Tarih1, true), DateTimeToSecond(Tarih2, true));
}

TTarihKarsilastirmasi Tarih_Karsilastir(const TDateTime& Tarih1, const TDateTime& Tarih2)
{
    return compare(DateTimeToMilliSecond(Tarih1, false), DateTimeToMilliSecond(Tarih2, false));
}

// Only the time of day is compared; the dates are ignored.
TTarihKarsilastirmasi Saat_Karsilastir(const TDateTime& Saat1, const TDateTime& Saat2)
{
    return compare(Saat1.msOfDay(), Saat2.msOfDay());
}

void Tarih_Bilgisi(const TDateTime& Tarih, TAyrintiliTarih& Parcali)
{
    const auto p = Tarih.decode();
    Parcali.Yil = p.year;
    Parcali.Ay = p.month;
    Parcali.Gun = p.day;
    // Weekday of January 1st, found by stepping back dayOfYear minus one days.
    Parcali.Yilin_Ilk_Gunu = Tarih.addDays(1 - Tarih.dayOfYear()).dayOfWeek();
    Parcali.Haftanin_Kacinci_Gunu = Tarih.dayOfWeek();
    Parcali.Gun_Adi = kDaysFull[Parcali.Haftanin_Kacinci_Gunu - 1];
    Parcali.Ay_Kac_Cekiyor = TDateTime::daysInMonth(p.year, p.month);
    Parcali.Yilin_Kacinci_Gunu = Tarih.dayOfYear();
    int mondays = 0;
    // Counts the Mondays from the 2nd up to the date, since each one starts a new week. Example:
    // in a month starting on a Wednesday, the 10th passes the Monday on the 6th and lies in week
    // 2.
    for (int d = 2; d <= p.day; ++d)
        if (Tarih.addDays(d - p.day).dayOfWeek() == 1)
            ++mondays;
    Parcali.Gun_Ayin_Kacinci_Haftasinda = 1 + mondays;
    // Weeks start on Monday. With January 1st a Monday, day 7 gives (7+1-1+6)/7 = 1 and day 8
    // gives 2. With it a Sunday, day 2 already gives 2.
    Parcali.Yilin_Kacinci_Haftasi =
        (Parcali.Yilin_Kacinci_Gunu + Parcali.Yilin_Ilk_Gunu - 1 + 6) / 7;
    Parcali.Ay_Adi = kMonthsTr[p.month - 1];
}

bool Gecen_Zaman_Bilgisi(const TDateTime& IlkZaman, const TDateTime& SonZaman,
                         TGecenZamanBilgisi& ZamanBilgisi)
{
    // Every field reads -255 when the order check below fails.
    ZamanBilgisi = {-255, -255, -255, -255, -255, -255, -255, QString()};
    if (SonZaman < IlkZaman)
        return false;
    const auto a = IlkZaman.decode();
    const auto b = SonZaman.decode();

    // Fields from years down to milliseconds; a negative difference borrows from the next
    // larger field, and a borrow from an empty field goes on upwards.
    int f[7] = {b.year > a.year ? b.year - a.year : 0,
                b.month - a.month,
                b.day - a.day,
                b.hour - a.hour,
                b.minute - a.minute,
                b.second - a.second,
                b.msec - a.msec};
    // The size of one unit of field i, used when borrowing into it. For days it is the length of
    // the month reached after the months counted so far.
    const auto unit = [&](int i) {
        switch (i) {
        case 1:
            return 12;
        case 2: {
            const int m0 = a.month - 1 + f[1];
            return TDateTime::daysInMonth(a.year + m0 / 12, m0 % 12 + 1);
        }
        case 3:
            return 24;
        case 4:
        case 5:
            return 60;
        default:
            return 1000;
        }
    };
    // Takes one from field i. If field i is empty, it borrows from the field above and leaves
    // unit-1 behind, failing when there is nothing above the years.
    const std::function<bool(int)> borrow = [&](int i) {
        if (f[i] > 0) {
            --f[i];
            return true;
        }
        if (i == 0 || !borrow(i - 1))
            return false;
        f[i] = unit(i) - 1;
        return true;
    };
    // Example: 31 Jan to 1 Mar of a non-leap year starts at 2 months and -30 days. The first
    // borrow adds February's 28 days, giving -2. The second adds January's 31, giving 0 months and
    // 29 days.
    for (int i = 1; i < 7; ++i) {
        // The month lengths differ, so one borrow may not be enough for the days.
        while (f[i] < 0) {
            if (!borrow(i - 1))
                return false;
            f[i] += unit(i);
        }
    }

    // Milliseconds never appear in the words, and only non-zero fields do.
    static const char16_t* const kUnits[6] = {u" yıl, ",  u" ay, ",     u" gün, ",
                                              u" saat, ", u" dakika, ", u" saniye"};
    QString words;
    for (int i = 0; i < 6; ++i)
        if (f[i] > 0)
            words += QString::number(f[i]) + QString::fromUtf16(kUnits[i]);
    words = kStr::Trim(words);
    // The last word keeps a trailing comma unless it is seconds, so that comma is dropped. A span
    // with every shown field zero gives empty words.
    if (words.endsWith(u','))
        words.chop(1);
    ZamanBilgisi = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], words};
    return true;
}

} // namespace kZaman
