#pragma once

// The school-bell week: per weekday the melodies of the student, teacher and
// leaving bells, up to 20 special melodies at given times and the three bell
// times of up to 18 lessons. Nested in TVeritabani; included by Veritabani.h.
// Times are seconds since midnight (or durations in seconds); negative means
// empty.

#include "utility/TList.h"

#include <QByteArray>
#include <QString>

class TFIFOBytes;

// What the week's editors need of a grid: cell texts addressed by column and
// row, where row 0 and column 0 are captions. The windows adapt their grids to
// it, so the week's grid rules stay free of widgets.
class TVeritabani::TSchoolGrid
{
public:
    virtual ~TSchoolGrid() = default;
    virtual QString Cell(int ACol, int ARow) const = 0;
    virtual void SetCell(int ACol, int ARow, const QString& AText) = 0;
    virtual int RowCount() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // Empties every data cell.
    virtual void Clear() = 0;
};

class TVeritabani::TTimeListSchoolMelodiInfo
{
public:
    QString Dosya_Adi; // empty: no melody
    qint64 Baslama_Saati = -1;
    qint64 Calma_Suresi = -1;
    qint64 Sarki_Uzunlugu = -1;

    void Clear();
    void Assign(const TTimeListSchoolMelodiInfo& Source);
    // A blank name makes the whole melody empty, whatever the times say.
    void Assign(const QString& ADosya_Adi, qint64 ABaslama_Saati, qint64 ACalma_Suresi,
                qint64 ASarki_Uzunlugu);
    // One grid row: name in column 1, then (start,) playing time, song length.
    void Assign(const TSchoolGrid& AGrid, int ARow, bool Baslama_Saati_Var);
    bool IsUsed() const { return Baslama_Saati >= 0; }

    QByteArray Encode() const;
    void Decode(const QByteArray& Value);
};

class TVeritabani::TTimeListSchoolZilSaatleri
{
public:
    static constexpr int Ders_Sayisi = 18;
    static constexpr int Zil_Sayisi = 3;

    TTimeListSchoolZilSaatleri() { Clear(); }

    // Lesson 1..18, bell 1..3 (student, teacher, leaving); -1 = no bell.
    qint64& Saatler(int Ders, int Zil);
    qint64 Saatler(int Ders, int Zil) const;

    void Clear();
    void Assign(const TTimeListSchoolZilSaatleri& Source) { FSaatler = Source.FSaatler; }
    // Lessons 1..9 from the morning grid, 10..18 from the afternoon grid.
    void Assign(const TSchoolGrid& AGrid_Sabah, const TSchoolGrid& AGrid_Oglen);

    QByteArray Encode() const;
    void Decode(const QByteArray& Value);

private:
    std::array<qint64, Ders_Sayisi * Zil_Sayisi> FSaatler{};
};

// Always exactly 20 entries.
class TVeritabani::TTimeListSchoolOzelMelodiList
    : public TList<TVeritabani::TTimeListSchoolMelodiInfo>
{
public:
    static constexpr int Melodi_Sayisi = 20;

    TTimeListSchoolOzelMelodiList();
    void Clear_All();
    void Assign(const TTimeListSchoolOzelMelodiList& Source);
    void Assign(const TSchoolGrid& AGrid);
    // Used entries to the front in their order, then ordered by start time.
    void Sort();

    QByteArray Encode() const;
    void Decode(const QByteArray& Value);
};

// One school day.
class TVeritabani::TTimeListSchoolRec
{
public:
    bool Checked = true; // the day goes into the time list when the week is sent
    TTimeListSchoolMelodiInfo Ogrenci;
    TTimeListSchoolMelodiInfo Ogretmen;
    TTimeListSchoolMelodiInfo Cikis;
    TTimeListSchoolOzelMelodiList Ozel;
    TTimeListSchoolZilSaatleri Ders_Zil_Saatleri;

    // Empties melodies, special melodies and bells; Checked stays.
    void Clear();
    // The clipboard day takes this day's values.
    void Copy(TTimeListSchoolRec& ATimeListSchoolRec) const;
    void Cut(TTimeListSchoolRec& ATimeListSchoolRec);
    void Paste(const TTimeListSchoolRec& ATimeListSchoolRec) { Assign(ATimeListSchoolRec); }
    // Everything but Checked.
    void Assign(const TTimeListSchoolRec& ATimeListSchoolRec);
    void Assign(bool AChecked, const TSchoolGrid& AGrid_Melodiler,
                const TSchoolGrid& AGrid_Ozel_Melodiler, const TSchoolGrid& AGrid_Sabah,
                const TSchoolGrid& AGrid_Oglen);
    void AssignTo(TSchoolGrid& AGrid_Melodiler, TSchoolGrid& AGrid_Ozel_Melodiler,
                  TSchoolGrid& AGrid_Sabah, TSchoolGrid& AGrid_Oglen) const;

    QByteArray Encode() const;
    void Decode(const QByteArray& Value);
};

// The week, Monday to Sunday, with a clipboard day for copy, cut and paste.
class TVeritabani::TTimeListSchool : public TList<TVeritabani::TTimeListSchoolRec>
{
public:
    using TWeekDay = int;

    TTimeListSchool();

    TTimeListSchoolRec Day; // clipboard
    TWeekDay Selected_Day = 1;

    TTimeListSchoolRec& Get_Day(TWeekDay Index) const;
    TTimeListSchoolRec& Selected() const { return Get_Day(Selected_Day); }

    void Assign(TWeekDay ADayOfWeek, bool AChecked, const TSchoolGrid& AGrid_Melodiler,
                const TSchoolGrid& AGrid_Ozel_Melodiler, const TSchoolGrid& AGrid_Sabah,
                const TSchoolGrid& AGrid_Oglen);
    void Assign(TWeekDay ADayOfWeek, const TTimeListSchoolRec& ATimeListSchoolRec);
    void Assign(const TTimeListSchool& ATimeListSchoolList);

    QByteArray Encode() const;
    // Reads into the seven existing days; missing bytes give empty, unchecked days.
    void Decode(const QByteArray& Value);

    static bool IsEmptyTime(qint64 ATime) { return ATime < 0; }
    // "" for an empty time, else HH:MM or HH:MM:SS (hours modulo 24).
    static QString ToStringTime(qint64 ATime, bool HrMnOnly);
    // -1 for a text without any digit, else the time of day it names, in seconds.
    static qint64 CellToSeconds(const QString& AText);
};
