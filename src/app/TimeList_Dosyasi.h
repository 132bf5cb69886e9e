#pragma once

#include "data/Veritabani.h"
#include "device/MDevice_Lib.h"

// The device keeps its songs in one folder: only the name after the last separator counts.
QString Dosya_Adi_Kismi(const QString& Dosya_Adi);

// The week as the device's time-list file holds it: the entries of every day
// that is sent (its box ticked), Monday first, each day's entries in list
// order. An entry's next-day index is the position in the file just after its
// day's entries (the first entry of the next sent day, or the entry count when
// none follows), and 0 for Sunday's entries (the week starts again). Days left
// out do not count, so the index never points past entries the device has.
void TimeList_Listesi(const TVeritabani::TTimeLists& Hafta, TMDeviceLib::TTimeList& Liste);
