/*
 * Orders and lays out the schedule lists. TTimeList::Assign builds a start-time-ordered copy of a
 * day by repeated selection, using each source record's Sort_Value as a temporary "taken" mark
 * that it clears again before returning. A play group's weekdays convert between a bit mask, a
 * check list and short Turkish day names, always indexed Monday first. SortGroups chains the
 * groups' windows back to back and then calls SortPlayList on each group, which places its songs
 * one second apart and trims their playing time to what is left of the window.
 */
#include "data/Veritabani.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <stdexcept>

namespace {

// Marks, during one ordering copy, the source records already taken.
constexpr qint64 kTaken = 1071145319237475;
// One day in seconds; the play window and song starts are clipped against it.
constexpr qint64 kSecondsPerDay = 86400;

// Ordered start times all sit on this date, so they compare by time of day.
TDateTime referenceDate()
{
    return TDateTime::encodeDate(2000, 1, 1);
}

// Indexed like Haftanin_Gunleri, Monday first; each name carries a leading comma that
// WeekDaysToString strips once.
const char* const kDayAbbreviations[7] = {", PZT ", ", SAL ", ", ÇAR ", ", PER ",
                                          ", CUM ", ", CTS ", ", PAZ "};

} // namespace

// ---- weekly time list --------------------------------------------------------------------------

TVeritabani::TTimeList& TVeritabani::TTimeLists::Days(TWeekDay Day)
{
    if (Day < 1 || Day > 7)
        throw std::out_of_range("weekday out of range");
    return FDays[Day - 1];
}

const TVeritabani::TTimeList& TVeritabani::TTimeLists::Days(TWeekDay Day) const
{
    // The non-const Days only picks an element and writes nothing, so casting away const here
    // changes no state.
    return const_cast<TTimeLists*>(this)->Days(Day);
}

void TVeritabani::TTimeList::Assign(TTimeList& ATimeList, bool ClearBeforeAssigned)
{
    // Without this guard, copying into itself would keep finding the untaken copies it had just
    // appended, and the loop would never end.
    if (&ATimeList == this)
        return;
    if (ClearBeforeAssigned)
        Clear();

    // Picks the earliest untaken record each round; a strict comparison keeps
    // records of equal start time in source order.
    for (;;) {
        TTimeListRec* earliest = nullptr;
        qint64 earliestSecond = 0;
        for (qint64 i = 0; i < ATimeList.Count(); ++i) {
            TTimeListRec* rec = ATimeList.Get_Item(i);
            if (rec->Sort_Value == kTaken)
                continue;
            const qint64 second = kZaman::TimeToSecond(rec->Baslama_Saati);
            if (!earliest || second < earliestSecond) {
                earliest = rec;
                earliestSecond = second;
            }
        }
        if (!earliest)
            break;
        earliest->Sort_Value = kTaken;

        TTimeListRec* copy = Add();
        // The copy gets -1, never the mark, so it is never mistaken for a taken record.
        copy->Sort_Value = -1;
        copy->DB_Id = earliest->DB_Id;
        copy->Aciklama = earliest->Aciklama;
        copy->Dosya_Adi = earliest->Dosya_Adi;
        copy->Haftanin_Gunu = earliest->Haftanin_Gunu;
        copy->Calma_Suresi = earliest->Calma_Suresi;
        copy->Sarki_Uzunlugu = earliest->Sarki_Uzunlugu;
        copy->Baslama_Saati =
            kZaman::MergeDateTime(referenceDate(), kZaman::SecondToTime(earliestSecond));
    }

    // Clearing the marks lets a later Assign from the same source see every record again.
    for (qint64 i = 0; i < ATimeList.Count(); ++i)
        ATimeList.Get_Item(i)->Sort_Value = -1;
    for (qint64 i = 0; i < Count(); ++i)
        Get_Item(i)->Sira_No = int(i + 1);
    NoSend = ATimeList.NoSend;
}

// ---- timed play groups -------------------------------------------------------------------------

void TVeritabani::TTimeListPlayRec::Assign(const TTimeListPlayRec& ATimeListPlayRec)
{
    Silindi = ATimeListPlayRec.Silindi;
    DB_Id = ATimeListPlayRec.DB_Id;
    Parent_Id = ATimeListPlayRec.Parent_Id;
    Dosya_Adi = ATimeListPlayRec.Dosya_Adi;
    Baslama_Saati = ATimeListPlayRec.Baslama_Saati;
    Calma_Suresi = ATimeListPlayRec.Calma_Suresi;
    Calma_Suresi_Temp = ATimeListPlayRec.Calma_Suresi_Temp;
    Sarki_Uzunlugu = ATimeListPlayRec.Sarki_Uzunlugu;
}

void TVeritabani::TTimeListPlayGroup::FromWeekDays(int ADays)
{
    for (int i = 0; i < 7; ++i)
        Haftanin_Gunleri[i] = (ADays >> (7 - i)) & 1;
}

void TVeritabani::TTimeListPlayGroup::FromWeekDays(const QList<bool>& AList)
{
    // Days beyond a short list count as unchecked.
    for (int i = 0; i < 7; ++i)
        Haftanin_Gunleri[i] = i < AList.size() && AList.at(i);
}

int TVeritabani::TTimeListPlayGroup::GetWeekDays() const
{
    int mask = 0;
    for (int i = 0; i < 7; ++i)
        if (Haftanin_Gunleri[i])
            mask |= 1 << (7 - i);
    return mask;
}

QList<bool> TVeritabani::TTimeListPlayGroup::WeekDaysToList() const
{
    return QList<bool>(Haftanin_Gunleri.begin(), Haftanin_Gunleri.end());
}

QString TVeritabani::TTimeListPlayGroup::WeekDaysToString() const
{
    QString text;
    for (int i = 0; i < 7; ++i)
        if (Haftanin_Gunleri[i])
            text += QString::fromUtf8(kDayAbbreviations[i]);
    if (!text.isEmpty())
        text.remove(0, 1); // the leading comma
    return kStr::Trim(text);
}

void TVeritabani::TTimeListPlayGroup::SortPlayList()
{
    // Example: start 23:00 (82800 s) with a 2-hour window is clipped to 3600 s. Songs of 2400 s
    // and 1800 s get 2400 and 1200. A third starts at 86402, past midnight, and gets 0.
    qint64 start = kZaman::TimeToSecond(Baslama_Saati);
    qint64 left = kZaman::TimeToSecond(Calma_Suresi);
    // The window ends at midnight.
    if (start + left > kSecondsPerDay)
        left = kSecondsPerDay - start;

    for (qint64 i = 0; i < PlayList.Count(); ++i) {
        TTimeListPlayRec* song = PlayList.Get_Item(i);
        song->Baslama_Saati = kZaman::SecondToTime(start);
        if (start >= kSecondsPerDay) {
            song->Calma_Suresi_Temp = kZaman::SecondToTime(0);
            left = 0;
        } else {
            const qint64 wanted = kZaman::TimeToSecond(song->Calma_Suresi);
            // Once left reaches 0, every later song that wants any time also gets 0.
            if (wanted > left) {
                song->Calma_Suresi_Temp = kZaman::SecondToTime(left);
                left = 0;
            } else {
                song->Calma_Suresi_Temp = song->Calma_Suresi;
                left -= wanted;
            }
        }
        // One second between songs.
        start += kZaman::TimeToSecond(song->Calma_Suresi_Temp) + 1;
    }
}

void TVeritabani::TTimeListPlayGroups::SortGroups()
{
    if (IsEmpty())
        return;
    TDateTime t = Get_Item(0)->Baslama_Saati;
    for (qint64 i = 0; i < Count(); ++i) {
        TTimeListPlayGroup* group = Get_Item(i);
        group->Baslama_Saati = t;
        // The time of day moves on by the window's length, wrapping at midnight.
        const qint64 next =
            (qint64(t.msOfDay()) + group->Calma_Suresi.msOfDay()) % TDateTime::MSecsPerDay;
        // The date part stays that of the first group. Example: 22:00 plus a 3-hour window gives
        // 01:00 on the same day.
        t = TDateTime::fromDayAndMSecs(t.day(), next);
        group->SortPlayList();
    }
}
