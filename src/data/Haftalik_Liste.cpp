/*
 * Turns either the timed play groups or the school-bell week into the seven day lists of time
 * records that are sent, and moves a finished week into another set of lists. Both builders first
 * empty all seven days through haftayi_bosalt, then append records through yeni_kayit, so a day's
 * records come out in the order the loops reach them and are not sorted by time here. School times
 * arrive as seconds and pass through saat, while play-group times are already date-times and are
 * copied as they are.
 */
#include "data/Haftalik_Liste.h"

#include "utility/kStr.h"
#include "utility/kZaman.h"

namespace {

using TTimeLists = TVeritabani::TTimeLists;

// Appends a blank record and numbers it by the day's new count, so a day's first record gets
// Sira_No 1 and its fifth gets 5; DB_Id 0 marks a record with no table row yet.
TVeritabani::TTimeListRec* yeni_kayit(TVeritabani::TTimeList& Gun, int Haftanin_Gunu)
{
    TVeritabani::TTimeListRec* r = Gun.Add();
    r->DB_Id = 0;
    r->Sira_No = int(Gun.Count());
    r->Haftanin_Gunu = Haftanin_Gunu;
    return r;
}

// School times are counts of seconds where a negative count means "not set". A melody without
// a file still rings its bell; its times then travel as 0 rather than as a time that cannot be
// written.
TDateTime saat(qint64 Saniye)
{
    return kZaman::SecondToTime(qMax<qint64>(Saniye, 0));
}

void haftayi_bosalt(TTimeLists& W)
{
    // Days are addressed 1 to 7; NoSend is reset so that a flag left in W by an earlier build does
    // not carry over into this one.
    for (int d = 1; d <= 7; ++d) {
        W.Days(d).Clear();
        W.Days(d).NoSend = false;
    }
}

} // namespace

namespace kHaftalikListe {

void Gruplardan_Olustur(const TVeritabani::TTimeListPlayGroups& AGruplar,
                        TVeritabani::TTimeLists& W)
{
    haftayi_bosalt(W);
    for (int d = 1; d <= 7; ++d) {
        TVeritabani::TTimeList& Gun = W.Days(d);
        for (qint64 g = 0; g < AGruplar.Count(); ++g) {
            const TVeritabani::TTimeListPlayGroup& Grup = *AGruplar[g];
            if (Grup.Silindi || !Grup.Haftanin_Gunleri[size_t(d - 1)])
                continue;
            // Son_Baslama restarts at -1 for each group, so a group's first song with a start is
            // taken; start times 08:00, 08:00, 07:59, 08:05 in one group give records only for the
            // first 08:00 and for 08:05.
            qint64 Son_Baslama = -1;
            for (qint64 s = 0; s < Grup.PlayList.Count(); ++s) {
                const TVeritabani::TTimeListPlayRec& Sarki = *Grup.PlayList[s];
                // A song left no time inside the window is not played at all.
                if (Sarki.Silindi || kZaman::TimeToSecond(Sarki.Calma_Suresi_Temp) <= 0)
                    continue;
                const qint64 Baslama = kZaman::TimeToSecond(Sarki.Baslama_Saati);
                if (Baslama <= Son_Baslama)
                    continue;
                Son_Baslama = Baslama;
                TVeritabani::TTimeListRec* r = yeni_kayit(Gun, d);
                // Gun.Count() already includes the new record, so the names run Dosya-1, Dosya-2
                // ... across all groups of the day instead of restarting for each group.
                r->Aciklama = QStringLiteral("Dosya-") + QString::number(Gun.Count());
                r->Dosya_Adi = Sarki.Dosya_Adi;
                r->Baslama_Saati = Sarki.Baslama_Saati;
                r->Calma_Suresi = Sarki.Calma_Suresi_Temp;
                r->Sarki_Uzunlugu = Sarki.Sarki_Uzunlugu;
            }
        }
    }
}

void Okuldan_Olustur(const TVeritabani::TTimeListSchool& AOkul, TTimeLists& W)
{
    using TZiller = TVeritabani::TTimeListSchoolZilSaatleri;
    static const char* const Zil_Adlari[TZiller::Zil_Sayisi] = {
        ".Ders - Öğrenci", ".Ders - Öğretmen", ".Ders - Çıkış"};
    haftayi_bosalt(W);
    for (int d = 1; d <= 7; ++d) {
        const TVeritabani::TTimeListSchoolRec& R = AOkul.Get_Day(d);
        TVeritabani::TTimeList& Gun = W.Days(d);
        if (!R.Checked) {
            Gun.NoSend = true;
            continue;
        }
        for (qint64 i = 0; i < R.Ozel.Count(); ++i) {
            const TVeritabani::TTimeListSchoolMelodiInfo& m = *R.Ozel.Get_Item(i);
            // A special melody needs both a file and a start time, unlike the bells below, which
            // are written even when their melody has no file.
            if (kStr::Trim(m.Dosya_Adi).isEmpty() ||
                TVeritabani::TTimeListSchool::IsEmptyTime(m.Baslama_Saati))
                continue;
            TVeritabani::TTimeListRec* r = yeni_kayit(Gun, d);
            // i + 1 is the slot in the special list, counting skipped slots, so with only slots 1
            // and 3 filled the names are "1.Özel Melodi" and "3.Özel Melodi".
            r->Aciklama = QString::number(i + 1) + QStringLiteral(".Özel Melodi");
            r->Dosya_Adi = m.Dosya_Adi;
            r->Baslama_Saati = saat(m.Baslama_Saati);
            r->Calma_Suresi = saat(m.Calma_Suresi);
            r->Sarki_Uzunlugu = saat(m.Sarki_Uzunlugu);
        }
        // Listed in bell order 1, 2, 3 of Saatler, so Melodiler[zil - 1] and Zil_Adlari[zil - 1]
        // always describe the same bell.
        const TVeritabani::TTimeListSchoolMelodiInfo* Melodiler[TZiller::Zil_Sayisi] = {
            &R.Ogrenci, &R.Ogretmen, &R.Cikis};
        for (int ders = 1; ders <= TZiller::Ders_Sayisi; ++ders) {
            for (int zil = 1; zil <= TZiller::Zil_Sayisi; ++zil) {
                const qint64 Zaman = R.Ders_Zil_Saatleri.Saatler(ders, zil);
                if (TVeritabani::TTimeListSchool::IsEmptyTime(Zaman))
                    continue;
                const TVeritabani::TTimeListSchoolMelodiInfo& m = *Melodiler[zil - 1];
                TVeritabani::TTimeListRec* r = yeni_kayit(Gun, d);
                r->Aciklama = QString::number(ders) + QString::fromUtf8(Zil_Adlari[zil - 1]);
                r->Dosya_Adi = m.Dosya_Adi;
                r->Baslama_Saati = saat(Zaman);
                r->Calma_Suresi = saat(m.Calma_Suresi);
                r->Sarki_Uzunlugu = saat(m.Sarki_Uzunlugu);
            }
        }
    }
}

void Haftayi_Degistir(TTimeLists& AHafta, TTimeLists& W)
{
    for (int d = 1; d <= 7; ++d) {
        AHafta.Days(d).Clear();
        AHafta.Days(d).Assign(W.Days(d), true);
    }
}

} // namespace kHaftalikListe
