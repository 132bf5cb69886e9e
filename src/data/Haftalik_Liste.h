#pragma once

#include "data/Veritabani.h"

// The two hidden pages each turn what they edit into the weekly time list: the timed play
// groups, and the school-bell week. These builders are free of widgets so that the week a
// page sends can be checked on its own.
namespace kHaftalikListe {

// The week of the timed play groups. For each weekday, the groups set for that day in their
// order give their songs that still fit into the window ("Dosya-1", "Dosya-2", ... numbered per
// day); of songs that start at the same time or earlier than the song taken before them in
// their group, only the first is taken. Groups and songs marked for deletion give nothing.
// W's days are emptied first and all marked to be sent.
void Gruplardan_Olustur(const TVeritabani::TTimeListPlayGroups& AGruplar,
                        TVeritabani::TTimeLists& W);

// The week of the school bells. A day that is not checked is marked not to be sent and gets no
// entries; a checked day gets its special melodies with a name and a start time
// ("N.Özel Melodi"), then for lessons 1..18 each bell that has a time, student, teacher and
// exit bell in turn ("L.Ders - Öğrenci" ...), with the file and times of that bell's melody
// (also when the melody has no file). An empty playing time or song length is sent as 0.
void Okuldan_Olustur(const TVeritabani::TTimeListSchool& AOkul, TVeritabani::TTimeLists& W);

// Replaces every day of AHafta by W's day in start-time order, with W's send flag.
void Haftayi_Degistir(TVeritabani::TTimeLists& AHafta, TVeritabani::TTimeLists& W);

} // namespace kHaftalikListe
