#pragma once

#include "data/Veritabani.h"
#include "device/MDevice_Lib.h"

// The device keeps its songs in one folder: only the name after the last separator counts.
QString Dosya_Adi_Kismi(const QString& Dosya_Adi);

// The week as the device's time-list file holds it: the entries of every day
// that is sent (its box ticked), Monday first, each day's entries in list
// order. An entry's next-day index is the position in the file of the first
// entry of the next day that is sent, and 0 for the last sent day (the week
// starts again); days left out do not count, so the index never points into
// entries the device does not have.
void TimeList_Listesi(const TVeritabani::TTimeLists& Hafta, TMDeviceLib::TTimeList& Liste);
