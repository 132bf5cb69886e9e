#include "app/TimeList_Dosyasi.h"

#include "device/Wave_PlayList.h"
#include "utility/kZaman.h"

QString Dosya_Adi_Kismi(const QString& Dosya_Adi)
{
    const qsizetype ayirac =
        qMax(Dosya_Adi.lastIndexOf(QLatin1Char('/')), Dosya_Adi.lastIndexOf(QLatin1Char('\\')));
    return Dosya_Adi.mid(ayirac + 1);
}

void TimeList_Listesi(const TVeritabani::TTimeLists& Hafta, TMDeviceLib::TTimeList& Liste)
{
    Liste.Clear();
    for (int gun = 1; gun <= 7; ++gun) {
        const TVeritabani::TTimeList& g = Hafta.Days(gun);
        if (g.NoSend || g.Count() == 0)
            continue;
        // Devices read Sunday's index as the way back to the start of the week; any other
        // day points just past its own entries, also when no later day follows.
        const int sonraki_gun = gun == 7 ? 0 : int(Liste.Count() + g.Count());
        for (qint64 i = 0; i < g.Count(); ++i) {
            const TVeritabani::TTimeListRec& r = *g.Get_Item(i);
            TWavePlayListInfo* w = Liste.Add();
            w->FileName = Dosya_Adi_Kismi(r.Dosya_Adi);
            w->WeekDay = quint8(gun);
            w->Start_Time = r.Baslama_Saati;
            w->Playing_Time = quint32(qMax<qint64>(kZaman::TimeToSecond(r.Calma_Suresi), 0));
            w->LoopCount = 1;
            w->NextDay_TimeListIndex = sonraki_gun;
        }
    }
}
