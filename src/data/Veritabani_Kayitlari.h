#pragma once

// The records the operator edits and their owning lists. They are nested in
// TVeritabani (the storage layer that loads and saves them); this header is
// included by Veritabani.h and not meant to be included on its own.

#include "utility/DateTime.h"
#include "utility/TList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// A sound file on the device's storage card (table FileList).
class TVeritabani::TFileList
{
public:
    qint64 DB_Id = 0; // -1 for entries built from a device listing
    bool Cancel = false;
    QString Dosya_Adi;
    qint64 Dosya_Uzunlugu = 0; // bytes
    TDateTime Sarki_Uzunlugu;  // playing time
    quint32 SamplesPerSec = 0;
};

class TVeritabani::TFileLists : public TList<TVeritabani::TFileList>
{
};

// One entry of the weekly time list (table TimeList).
class TVeritabani::TTimeListRec
{
public:
    qint64 Sort_Value = 0; // work value of the ordering copy
    qint64 DB_Id = 0;
    int Sira_No = 0; // 1-based position in its day
    QString Aciklama;
    QString Dosya_Adi;
    int Haftanin_Gunu = 0; // 1 = Monday .. 7 = Sunday
    TDateTime Baslama_Saati;
    TDateTime Calma_Suresi;
    TDateTime Sarki_Uzunlugu;
};

// The entries of one weekday.
class TVeritabani::TTimeList : public TList<TVeritabani::TTimeListRec>
{
public:
    bool NoSend = false; // the day is left out when the time list is sent

    // Appends copies of ATimeList's records in start-time order (this list is
    // emptied first when ClearBeforeAssigned); start times land on 01.01.2000.
    void Assign(TTimeList& ATimeList, bool ClearBeforeAssigned);
};

// The weekly time list: one day list for each weekday 1..7.
class TVeritabani::TTimeLists
{
public:
    using TWeekDay = int;

    // Throws std::out_of_range for a weekday outside 1..7.
    TTimeList& Days(TWeekDay Day);
    const TTimeList& Days(TWeekDay Day) const;

private:
    std::array<TTimeList, 7> FDays;
};

// One song of a timed play group (a TimeListPlay row with a non-zero Parent_Id).
class TVeritabani::TTimeListPlayRec
{
public:
    bool Silindi = false; // deleted at the next save
    qint64 DB_Id = -1;    // 0 or less: not stored yet
    qint64 Parent_Id = -1;
    int Sira_No = -1; // 0-based position in the group
    QString Dosya_Adi;
    TDateTime Baslama_Saati;     // computed by the group's timing
    TDateTime Calma_Suresi;      // playing time wanted
    TDateTime Calma_Suresi_Temp; // playing time left to it inside the group's window
    TDateTime Sarki_Uzunlugu;

    // Copies everything but the position.
    void Assign(const TTimeListPlayRec& ATimeListPlayRec);
};

class TVeritabani::TTimeListPlayList : public TList<TVeritabani::TTimeListPlayRec>
{
};

// A timed play group: a window of time on chosen weekdays whose songs play
// back to back (a TimeListPlay row with Parent_Id 0).
class TVeritabani::TTimeListPlayGroup
{
public:
    bool Silindi = false;
    qint64 DB_Id = -1;
    int Sira_No = -1; // 0-based position among the groups
    TDateTime Baslama_Saati;
    TDateTime Calma_Suresi;                 // length of the window
    std::array<bool, 7> Haftanin_Gunleri{}; // 0 = Monday .. 6 = Sunday
    TTimeListPlayList PlayList;

    // Weekday mask: Monday 128 down to Sunday 2; bit 0 is not a day.
    void FromWeekDays(int ADays);
    // Check marks of seven list items, Monday first.
    void FromWeekDays(const QList<bool>& AList);
    int GetWeekDays() const;
    QList<bool> WeekDaysToList() const;
    QString WeekDaysToString() const;
    // Lays the songs out inside the window, one second apart.
    void SortPlayList();
};

class TVeritabani::TTimeListPlayGroups : public TList<TVeritabani::TTimeListPlayGroup>
{
public:
    // Lays the groups back to back from the first group's start; does
    // nothing for an empty list.
    void SortGroups();
};

// One entry of the play list (table PlayList).
class TVeritabani::TPlayList
{
public:
    qint64 DB_Id = 0;
    int Sira_No = 0; // 1-based, as stored
    QString Dosya_Adi;
    TDateTime Sarki_Uzunlugu;
    int Loop_Count = 0;
};

class TVeritabani::TPlayLists : public TList<TVeritabani::TPlayList>
{
};
