#pragma once

#include "utility/DateTime.h"
#include "utility/TList.h"

#include <QString>

// One entry of a play list or time list as the device receives it.
class TWavePlayListInfo
{
public:
    QString FileName;         // only the name without folder is written
    quint8 WeekDay = 0;       // 1 = Monday .. 7 = Sunday in a time list; 0 in a play list
    TDateTime Start_Time;     // only its time of day counts
    quint32 Playing_Time = 0; // seconds; 0 in a play list
    quint16 LoopCount = 0;
    int NextDay_TimeListIndex = -1; // written only by the newer layout
};

class TWavePlayList : public TList<TWavePlayListInfo>
{
};
