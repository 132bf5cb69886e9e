#pragma once

#include "utility/DateTime.h"
#include "utility/Timing.h"

#include <QFlags>
#include <QString>

// Date-time conversions, texts and the waits of the program. The plain counts below use the
// program's own time scale: from 1 January of year 0 (the Gregorian leap rule applied back to
// year 0), or, with the short century, from 1 January 2000 with only the last two digits of
// the year counting. Local time throughout, no zones.
namespace kZaman {

enum TMonthNum
{
    mnNone,
    mnJanuary,
    mnFebruary,
    mnMarch,
    mnApril,
    mnMay,
    mnJune,
    mnJuly,
    mnAugust,
    mnSeptember,
    mnOctober,
    mnNovember,
    mnDecember
};

// ---- Calendar -----------------------------------------------------------------------------
bool IsInLeapYear(int Year);
int DaysInAYear(int Year);
int DaysInAMonth(int Year, int Month); // 0 for a month outside 1..12
quint8 GetSmallYear(int Year);
quint8 GetSmallYear(const TDateTime& ADateTime);

// ---- Date-time to counts ------------------------------------------------------------------
qint64 DateTimeToMin(const TDateTime& ADateTime, bool Use_ShortCentury);
qint64 DateTimeToSecond(const TDateTime& ADateTime, bool Use_ShortCentury);
qint64 DateTimeToSecond(const QString& ADateTime, bool Use_ShortCentury);
qint64 DateTimeToMilliSecond(const TDateTime& ADateTime, bool Use_ShortCentury);
// Hundredths of a second, whatever the name says: the devices count in them.
qint64 DateTimeToNanoSecond(const TDateTime& ADateTime, bool Use_ShortCentury);

// ---- Counts to date-time (DateEncodeError for a negative count or a date before year 1) --
TDateTime MilliSecondToDateTime(qint64 MSec, bool Use_ShortCentury);
TDateTime SecondToDateTime(qint64 Sec, bool Use_ShortCentury);
TDateTime MinToDateTime(qint64 Min, bool Use_ShortCentury);
TDateTime NanoSecondToDateTime(qint64 NSec, bool Use_ShortCentury);
// Seconds since 1900 (as time servers give them) shifted by a regional difference in seconds.
TDateTime UTC_SecondToDateTime(qint64 Timestamp, qint64 Regional_Time_Difference);

// ---- Times of day -------------------------------------------------------------------------
qint64 TimeToSecond(const TDateTime& ATime);
qint64 TimeToSecond(const QString& ATime);
qint64 TimeToMilliSecond(const TDateTime& ATime);
qint64 TimeToMin(const TDateTime& ATime);
// Times of day built from counts sit on 01.01.0001; hours wrap at 24.
TDateTime SecondToTime(qint64 Sec);
TDateTime MilliSecondToTime(qint64 MSec);
TDateTime MinToTime(qint64 AMinute);

TDateTime DateOf(const TDateTime& ADateTime);
TDateTime TimeOf(const TDateTime& ADateTime);
// The date of Tarih at the time of day of Saat.
TDateTime MergeDateTime(const TDateTime& Tarih, const TDateTime& Saat);

// Amounts as fractions of a day, the unit AddTime takes.
double DayTo(double ADay);
double HourTo(double AHour);
double MinuteTo(double AMinute);
double SecondTo(double ASecond);
// Moves the moment forward by AddingValue days (to the nearest millisecond), before 1900 too.
TDateTime AddTime(const TDateTime& ADateTime, double AddingValue);

// The time of day in units of 100 ns.
qint64 TimeToVideoPos(const TDateTime& Value);
qint64 TimeToVideoPos(const QString& StrTime);

// ---- Compact 64-bit forms (a year below 100 is written +2000, 100..999 +1000) -------------
// Decimal digits YYYYMMDDhhmmsszzz.
qint64 DateTimeToInt64(const TDateTime& ADateTime);
TDateTime DateTimeFromInt64(qint64 ADateTime);
// Upper 32 bits year<<16 | month<<8 | day; lower hour<<24 | minute<<16 | second<<8 | ms/10.
qint64 DateTimeToInt64Bin(const TDateTime& ADateTime);
TDateTime DateTimeFromInt64Bin(qint64 ADateTime);
// Packed bits: year<<33 | month<<29 | day<<24 | hour<<19 | minute<<13 | second<<7 | ms/10.
qint64 DateTime_Encode(const TDateTime& ADateTime);
TDateTime DateTime_Decode(qint64 Encoded_Value);

} // namespace kZaman

// ---- Date and time texts ------------------------------------------------------------------

namespace kZaman {

enum TTarihKarsilastirmasi
{
    tkEsit,
    tkBuyuk, // the first is later
    tkKucuk, // the first is earlier
    tkHata   // a value could not be decoded
};

enum TShowTimeParam
{
    stpHideDate = 0x01,
    stpHideTime = 0x02,
    stpHideSecond = 0x04,
    stpShowSalise = 0x08,
    stpShowMSec = 0x10
};
using TShowTimeParams = QFlags<TShowTimeParam>;

struct TAyrintiliTarih
{
    int Yil = 0;
    int Ay = 0;
    int Gun = 0;
    int Yilin_Ilk_Gunu = 0;        // weekday of 1 January, Monday 1 .. Sunday 7
    int Haftanin_Kacinci_Gunu = 0; // Monday 1 .. Sunday 7
    int Ay_Kac_Cekiyor = 0;
    int Yilin_Kacinci_Gunu = 0;
    int Gun_Ayin_Kacinci_Haftasinda = 0;
    int Yilin_Kacinci_Haftasi = 0;
    QString Gun_Adi;
    QString Ay_Adi;
};

struct TGecenZamanBilgisi
{
    int Yil = 0;
    int Ay = 0;
    int Gun = 0;
    int Saat = 0;
    int Dakika = 0;
    int Saniye = 0;
    int Salise = 0; // milliseconds
    QString Yaziyla;
};

// Writing: DD.MM.YYYY and HH:MM:SS, optionally ":" and hundredths.
QString Normal_Saat_Kalibi(const TDateTime& Saat, bool Salise_Dahil);
QString Normal_Tarih_Kalibi(const TDateTime& Tarih); // empty outside years 1..9999
QString Normal_Tarih_Saat_Kalibi(const TDateTime& Tarih, const TDateTime& Saat, bool Salise_Dahil,
                                 const QString& Ayirac);
QString Normal_Tarih_Saat_Kalibi(const TDateTime& Zaman, bool Salise_Dahil, const QString& Ayirac);
QString ConvertToTime(const TDateTime& ATime, bool ShowMSec, bool ShowDate);
QString ConvertToDateTime(const TDateTime& ADate, const TDateTime& ATime, bool ShowTime,
                          bool ShowSalise);
QString ConvertToDateTime(const TDateTime& ADateTime, TShowTimeParams AParams,
                          const QString& DateSeperator, const QString& DateTimeSeperator);
// YYYY-MM-DD hh:mm:ss, or all zeros when Zaman is earlier than Min_Gecerli_Tarih.
QString MYSQL_Zaman_Kalibi(const TDateTime& Zaman, const TDateTime& Min_Gecerli_Tarih);
QString MonthName(int MonthNum, bool English);
QString MonthName(const TDateTime& ADate, bool English);
QString DayName(bool ShortName, bool TooShortName, const TDateTime& ADate);
QString Yazili_Tarih(const TDateTime& Tarih);

// Reading, leniently: blanks and control characters are ignored; numbers are runs of digits
// separated by any one other character. Texts that form no valid value give 0 (30.12.1899
// 00:00), never an error.
TDateTime Sistem_Saat_Kalibi(const QString& Saat);
TDateTime ConvertToTime(const QString& ATime);
TDateTime Sistem_Tarih_Kalibi(const QString& Tarih, const QString& Yuz_Yil);
TDateTime Sistem_Tarih_Saat_Kalibi(const QString& Tarih, const QString& Saat,
                                   const QString& Yuz_Yil);
TDateTime ConvertToTime(const QString& ADate, const QString& ATime, const QString& Yuz_Yil);
// One of two times joined by "~" ("08:00 ~ 09:30"): Item 1 the first, 2 or more the second.
TDateTime ConvertToTimeHrMn(const QString& ATime, int Item);
TDateTime ConvertToDateTime(const QString& ADateTime, const QString& DateItemSeperator);
TDateTime MYSQL_Zaman_Kalibindan_Al(const QString& Zaman);

// Comparing and breaking down.
TTarihKarsilastirmasi Zaman_Karsilastir(const TDateTime& Tarih1, const TDateTime& Tarih2);
TTarihKarsilastirmasi Tarih_Karsilastir(const TDateTime& Tarih1, const TDateTime& Tarih2);
TTarihKarsilastirmasi Saat_Karsilastir(const TDateTime& Saat1, const TDateTime& Saat2);
void Tarih_Bilgisi(const TDateTime& Tarih, TAyrintiliTarih& Parcali);
bool Gecen_Zaman_Bilgisi(const TDateTime& IlkZaman, const TDateTime& SonZaman,
                         TGecenZamanBilgisi& ZamanBilgisi);

} // namespace kZaman

Q_DECLARE_OPERATORS_FOR_FLAGS(kZaman::TShowTimeParams)
