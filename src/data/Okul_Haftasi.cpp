/*
 * Implements the school-bell week and its parts: a melody, the table of three bell times for 18
 * lessons, the list of special melodies, a day built from these, and the seven days. Each level
 * fills itself from the editor grids, writes itself back to them through AssignTo, and turns
 * itself into bytes with TFIFOBytes, where each part's bytes are one nested block inside the level
 * above, so every Decode must read its blocks in the order the matching Encode wrote them. Cell
 * text becomes seconds through CellToSeconds and returns through ToStringTime.
 */
#include "data/Veritabani.h"
#include "utility/FIFOBytes.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <stdexcept>

using TMelodi = TVeritabani::TTimeListSchoolMelodiInfo;
using TZiller = TVeritabani::TTimeListSchoolZilSaatleri;
using TOzelListe = TVeritabani::TTimeListSchoolOzelMelodiList;
using TOkulGunu = TVeritabani::TTimeListSchoolRec;
using TOkulHaftasi = TVeritabani::TTimeListSchool;

namespace {

// Lessons up to this number sit in the morning grid; lesson 10 is row 1 of the afternoon grid and
// lesson 18 its row 9.
constexpr int kMorningLessons = 9;

bool hasDigit(const QString& text)
{
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// Rows past the grid's data read as empty text.
QString cellOf(const TVeritabani::TSchoolGrid& grid, int col, int row)
{
    // Data rows start at 1 after the caption row 0, and RowCount is treated as the last readable
    // row, so a grid reporting 9 rows gives text for rows 1 to 9.
    return row <= grid.RowCount() ? grid.Cell(col, row) : QString();
}

} // namespace

// ---- the week's class functions ----------------------------------------------------------------

QString TOkulHaftasi::ToStringTime(qint64 ATime, bool HrMnOnly)
{
    if (IsEmptyTime(ATime))
        return {};
    const TDateTime time = kZaman::SecondToTime(ATime);
    const QString full = kZaman::Normal_Saat_Kalibi(time, false);
    return HrMnOnly ? full.left(5) : full;
}

qint64 TOkulHaftasi::CellToSeconds(const QString& AText)
{
    // Only a text with no digit at all reads as empty; anything else is handed to
    // ConvertToDateTime with "." passed as the separator.
    if (!hasDigit(AText))
        return -1;
    return kZaman::TimeToSecond(kZaman::ConvertToDateTime(AText, QStringLiteral(".")));
}

// ---- melody ------------------------------------------------------------------------------------

void TMelodi::Clear()
{
    Dosya_Adi.clear();
    // All three times at -1 make IsUsed false, the mark that Sort relies on to tell free slots
    // from used ones.
    Baslama_Saati = -1;
    Calma_Suresi = -1;
    Sarki_Uzunlugu = -1;
}

void TMelodi::Assign(const TTimeListSchoolMelodiInfo& Source)
{
    Dosya_Adi = Source.Dosya_Adi;
    Baslama_Saati = Source.Baslama_Saati;
    Calma_Suresi = Source.Calma_Suresi;
    Sarki_Uzunlugu = Source.Sarki_Uzunlugu;
}

void TMelodi::Assign(const QString& ADosya_Adi, qint64 ABaslama_Saati, qint64 ACalma_Suresi,
                     qint64 ASarki_Uzunlugu)
{
    Dosya_Adi = kStr::Trim(ADosya_Adi);
    if (Dosya_Adi.isEmpty()) {
        Clear();
        return;
    }
    Baslama_Saati = ABaslama_Saati;
    Calma_Suresi = ACalma_Suresi;
    Sarki_Uzunlugu = ASarki_Uzunlugu;
}

void TMelodi::Assign(const TSchoolGrid& AGrid, int ARow, bool Baslama_Saati_Var)
{
    const QString name = cellOf(AGrid, 1, ARow);
    qint64 start = 0;
    // With a start column the row reads name, start, playing time and length from columns 1 to 4;
    // without one it reads name, playing time and length from columns 1 to 3.
    int col = 2;
    if (Baslama_Saati_Var) {
        start = TOkulHaftasi::CellToSeconds(cellOf(AGrid, 2, ARow));
        // A special melody with a name but no start time plays at midnight.
        if (!kStr::Trim(name).isEmpty() && start < 0)
            start = 0;
        col = 3;
    }
    const qint64 playing = TOkulHaftasi::CellToSeconds(cellOf(AGrid, col, ARow));
    const qint64 length = TOkulHaftasi::CellToSeconds(cellOf(AGrid, col + 1, ARow));
    // The blank-name test in the four-value Assign still runs, so a row with a start time but no
    // name ends up fully empty.
    Assign(name, start, playing, length);
}

QByteArray TMelodi::Encode() const
{
    TFIFOBytes fifo;
    fifo.AddString(Dosya_Adi);
    fifo.AddInt64(Baslama_Saati);
    fifo.AddInt64(Calma_Suresi);
    fifo.AddInt64(Sarki_Uzunlugu);
    return fifo.ToBytes();
}

void TMelodi::Decode(const QByteArray& Value)
{
    TFIFOBytes fifo;
    fifo.WriteBuffer(Value);
    Dosya_Adi = fifo.GetString();
    // Each read is given -1, the empty time, as the value to use when the block runs short.
    Baslama_Saati = fifo.GetInt64(-1);
    Calma_Suresi = fifo.GetInt64(-1);
    Sarki_Uzunlugu = fifo.GetInt64(-1);
}

// ---- bell times --------------------------------------------------------------------------------

qint64& TZiller::Saatler(int Ders, int Zil)
{
    if (Ders < 1 || Ders > Ders_Sayisi || Zil < 1 || Zil > Zil_Sayisi)
        throw std::out_of_range("lesson or bell out of range");
    // Lesson-major layout: lesson 2, bell 3 sits at (2 - 1) * 3 + (3 - 1) = 5 of the 54 slots.
    return FSaatler[(Ders - 1) * Zil_Sayisi + (Zil - 1)];
}

qint64 TZiller::Saatler(int Ders, int Zil) const
{
    // The const overload goes through the checked one, so both throw on the same out-of-range
    // input; it only reads the slot.
    return const_cast<TZiller*>(this)->Saatler(Ders, Zil);
}

void TZiller::Clear()
{
    FSaatler.fill(-1);
}

void TZiller::Assign(const TSchoolGrid& AGrid_Sabah, const TSchoolGrid& AGrid_Oglen)
{
    for (int ders = 1; ders <= Ders_Sayisi; ++ders) {
        const bool morning = ders <= kMorningLessons;
        const TSchoolGrid& grid = morning ? AGrid_Sabah : AGrid_Oglen;
        const int row = morning ? ders : ders - kMorningLessons;
        for (int zil = 1; zil <= Zil_Sayisi; ++zil)
            Saatler(ders, zil) = TOkulHaftasi::CellToSeconds(cellOf(grid, zil, row));
    }
}

QByteArray TZiller::Encode() const
{
    TFIFOBytes fifo;
    for (qint64 time : FSaatler)
        fifo.AddInt64(time);
    return fifo.ToBytes();
}

void TZiller::Decode(const QByteArray& Value)
{
    TFIFOBytes fifo;
    fifo.WriteBuffer(Value);
    for (qint64& time : FSaatler)
        time = fifo.GetInt64(-1);
}

// ---- special melodies --------------------------------------------------------------------------

TOzelListe::TTimeListSchoolOzelMelodiList()
{
    // The list starts with Melodi_Sayisi blank entries; the methods below reuse these entries and
    // never add or remove any.
    for (int i = 0; i < Melodi_Sayisi; ++i)
        Add();
}

void TOzelListe::Clear_All()
{
    for (qint64 i = 0; i < Count(); ++i)
        Get_Item(i)->Clear();
}

void TOzelListe::Assign(const TTimeListSchoolOzelMelodiList& Source)
{
    // Copies pairwise up to the shorter count; surplus entries on either side are left alone.
    for (qint64 i = 0; i < qMin(Count(), Source.Count()); ++i)
        Get_Item(i)->Assign(*Source.Get_Item(i));
}

void TOzelListe::Assign(const TSchoolGrid& AGrid)
{
    // Grid row i + 1 feeds entry i; entries beyond the grid's rows are not touched and keep what
    // they held.
    const int rows = qMin(AGrid.RowCount(), Melodi_Sayisi);
    for (int i = 0; i < rows; ++i)
        Get_Item(i)->Assign(AGrid, i + 1, true);
}

void TOzelListe::Sort()
{
    // Used entries move to the front, keeping their order.
    int firstFree = -1;
    for (int i = 0; i < Count(); ++i) {
        TMelodi* entry = Get_Item(i);
        if (!entry->IsUsed()) {
            if (firstFree < 0)
                firstFree = i;
            continue;
        }
        if (firstFree < 0)
            continue;
        Get_Item(firstFree)->Assign(*entry);
        entry->Clear();
        firstFree = -1;
        // Slot i has just been cleared, so this search always finds a free slot at or before i.
        for (int f = 0; f <= i; ++f)
            if (!Get_Item(f)->IsUsed()) {
                firstFree = f;
                break;
            }
    }

    // Then by start time; equal times keep their order.
    for (int i = 0; i < Count() && Get_Item(i)->IsUsed(); ++i)
        for (int j = i + 1; j < Count() && Get_Item(j)->IsUsed(); ++j)
            if (Get_Item(j)->Baslama_Saati < Get_Item(i)->Baslama_Saati)
                Exchange(i, j);
}

QByteArray TOzelListe::Encode() const
{
    TFIFOBytes fifo;
    for (qint64 i = 0; i < Count(); ++i)
        fifo.AddBytes(Get_Item(i)->Encode());
    return fifo.ToBytes();
}

void TOzelListe::Decode(const QByteArray& Value)
{
    TFIFOBytes fifo;
    fifo.WriteBuffer(Value);
    for (qint64 i = 0; i < Count(); ++i)
        Get_Item(i)->Decode(fifo.GetBytes());
    // Sorting right after reading leaves the list packed and in start order after every decode,
    // whatever order the stored bytes had.
    Sort();
}

// ---- a school day ------------------------------------------------------------------------------

void TOkulGunu::Clear()
{
    Ogrenci.Clear();
    Ogretmen.Clear();
    Cikis.Clear();
    Ozel.Clear_All();
    Ders_Zil_Saatleri.Clear();
}

void TOkulGunu::Copy(TTimeListSchoolRec& ATimeListSchoolRec) const
{
    ATimeListSchoolRec.Assign(*this);
}

void TOkulGunu::Cut(TTimeListSchoolRec& ATimeListSchoolRec)
{
    // Copy runs before Clear so the argument receives the values before they are erased; Checked
    // survives both steps.
    Copy(ATimeListSchoolRec);
    Clear();
}

void TOkulGunu::Assign(const TTimeListSchoolRec& ATimeListSchoolRec)
{
    if (&ATimeListSchoolRec == this)
        return;
    Ogrenci.Assign(ATimeListSchoolRec.Ogrenci);
    Ogretmen.Assign(ATimeListSchoolRec.Ogretmen);
    Cikis.Assign(ATimeListSchoolRec.Cikis);
    Ozel.Assign(ATimeListSchoolRec.Ozel);
    Ders_Zil_Saatleri.Assign(ATimeListSchoolRec.Ders_Zil_Saatleri);
}

void TOkulGunu::Assign(bool AChecked, const TSchoolGrid& AGrid_Melodiler,
                       const TSchoolGrid& AGrid_Ozel_Melodiler, const TSchoolGrid& AGrid_Sabah,
                       const TSchoolGrid& AGrid_Oglen)
{
    Checked = AChecked;
    // Rows 1 to 3 of the melody grid are the student, teacher and leaving melodies; this grid has
    // no start column.
    Ogrenci.Assign(AGrid_Melodiler, 1, false);
    Ogretmen.Assign(AGrid_Melodiler, 2, false);
    Cikis.Assign(AGrid_Melodiler, 3, false);
    Ozel.Assign(AGrid_Ozel_Melodiler);
    Ders_Zil_Saatleri.Assign(AGrid_Sabah, AGrid_Oglen);
}

void TOkulGunu::AssignTo(TSchoolGrid& AGrid_Melodiler, TSchoolGrid& AGrid_Ozel_Melodiler,
                         TSchoolGrid& AGrid_Sabah, TSchoolGrid& AGrid_Oglen) const
{
    TSchoolGrid* grids[] = {&AGrid_Melodiler, &AGrid_Ozel_Melodiler, &AGrid_Sabah, &AGrid_Oglen};
    for (TSchoolGrid* grid : grids) {
        // Every grid enters update mode and is emptied before any cell is written, and all four
        // leave update mode together at the end.
        grid->BeginUpdate();
        grid->Clear();
    }

    const TMelodi* melodies[] = {&Ogrenci, &Ogretmen, &Cikis};
    for (int row = 1; row <= 3; ++row) {
        const TMelodi& m = *melodies[row - 1];
        AGrid_Melodiler.SetCell(1, row, m.Dosya_Adi);
        // Columns match the grid Assign without a start: 2 is playing time, 3 is song length, both
        // shown with seconds.
        AGrid_Melodiler.SetCell(2, row, TOkulHaftasi::ToStringTime(m.Calma_Suresi, false));
        AGrid_Melodiler.SetCell(3, row, TOkulHaftasi::ToStringTime(m.Sarki_Uzunlugu, false));
    }

    // Stops at the shorter of the list and the grid, so a grid with fewer rows shows fewer
    // melodies.
    for (int i = 0; i < Ozel.Count() && i < AGrid_Ozel_Melodiler.RowCount(); ++i) {
        const TMelodi& m = *Ozel.Get_Item(i);
        AGrid_Ozel_Melodiler.SetCell(1, i + 1, m.Dosya_Adi);
        AGrid_Ozel_Melodiler.SetCell(2, i + 1, TOkulHaftasi::ToStringTime(m.Baslama_Saati, true));
        AGrid_Ozel_Melodiler.SetCell(3, i + 1, TOkulHaftasi::ToStringTime(m.Calma_Suresi, false));
        AGrid_Ozel_Melodiler.SetCell(4, i + 1, TOkulHaftasi::ToStringTime(m.Sarki_Uzunlugu, false));
    }

    for (int ders = 1; ders <= TZiller::Ders_Sayisi; ++ders) {
        const bool morning = ders <= kMorningLessons;
        TSchoolGrid& grid = morning ? AGrid_Sabah : AGrid_Oglen;
        const int row = morning ? ders : ders - kMorningLessons;
        for (int zil = 1; zil <= TZiller::Zil_Sayisi; ++zil) {
            const qint64 time = Ders_Zil_Saatleri.Saatler(ders, zil);
            if (!TOkulHaftasi::IsEmptyTime(time))
                grid.SetCell(zil, row, TOkulHaftasi::ToStringTime(time, true));
        }
    }

    for (TSchoolGrid* grid : grids)
        grid->EndUpdate();
}

QByteArray TOkulGunu::Encode() const
{
    TFIFOBytes fifo;
    // The order Checked, three melodies, special list, bells is the order Decode reads them back
    // in.
    fifo.AddBool(Checked);
    fifo.AddBytes(Ogrenci.Encode());
    fifo.AddBytes(Ogretmen.Encode());
    fifo.AddBytes(Cikis.Encode());
    fifo.AddBytes(Ozel.Encode());
    fifo.AddBytes(Ders_Zil_Saatleri.Encode());
    return fifo.ToBytes();
}

void TOkulGunu::Decode(const QByteArray& Value)
{
    TFIFOBytes fifo;
    fifo.WriteBuffer(Value);
    Checked = fifo.GetBool(false);
    Ogrenci.Decode(fifo.GetBytes());
    Ogretmen.Decode(fifo.GetBytes());
    Cikis.Decode(fifo.GetBytes());
    Ozel.Decode(fifo.GetBytes());
    Ders_Zil_Saatleri.Decode(fifo.GetBytes());
}

// ---- the week ----------------------------------------------------------------------------------

TOkulHaftasi::TTimeListSchool()
{
    for (int i = 0; i < 7; ++i)
        Add();
}

TOkulGunu& TOkulHaftasi::Get_Day(TWeekDay Index) const
{
    // Days are numbered 1 to 7 but stored from index 0; any other number throws before the list is
    // touched.
    if (Index < 1 || Index > 7)
        throw std::out_of_range("weekday out of range");
    return *Get_Item(Index - 1);
}

void TOkulHaftasi::Assign(TWeekDay ADayOfWeek, bool AChecked, const TSchoolGrid& AGrid_Melodiler,
                          const TSchoolGrid& AGrid_Ozel_Melodiler, const TSchoolGrid& AGrid_Sabah,
                          const TSchoolGrid& AGrid_Oglen)
{
    Get_Day(ADayOfWeek)
        .Assign(AChecked, AGrid_Melodiler, AGrid_Ozel_Melodiler, AGrid_Sabah, AGrid_Oglen);
}

void TOkulHaftasi::Assign(TWeekDay ADayOfWeek, const TTimeListSchoolRec& ATimeListSchoolRec)
{
    Get_Day(ADayOfWeek).Assign(ATimeListSchoolRec);
}

void TOkulHaftasi::Assign(const TTimeListSchool& ATimeListSchoolList)
{
    for (int day = 1; day <= 7; ++day)
        Get_Day(day).Assign(ATimeListSchoolList.Get_Day(day));
}

QByteArray TOkulHaftasi::Encode() const
{
    TFIFOBytes fifo;
    for (int day = 1; day <= 7; ++day)
        fifo.AddBytes(Get_Day(day).Encode());
    return fifo.ToBytes();
}

void TOkulHaftasi::Decode(const QByteArray& Value)
{
    TFIFOBytes fifo;
    fifo.WriteBuffer(Value);
    for (int day = 1; day <= 7; ++day)
        Get_Day(day).Decode(fifo.GetBytes());
}
