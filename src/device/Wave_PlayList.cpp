#include "device/MDevice_Lib.h"
#include "device/Wave_Header.h"
#include "utility/kBytes.h"
#include "utility/kEncoding.h"
#include "utility/kZaman.h"

#include <QBuffer>
#include <QFileDevice>

namespace {

constexpr int kNameField = 128;

// Streams the devices accept list files into: memory or a file, both of which
// can be emptied before writing.
bool emptyStream(QIODevice& s)
{
    if (auto* b = qobject_cast<QBuffer*>(&s)) {
        b->buffer().clear();
        return b->seek(0);
    }
    if (auto* f = qobject_cast<QFileDevice*>(&s))
        return f->resize(0) && f->seek(0);
    return s.seek(0);
}

bool writeList(const TWavePlayList& list, QIODevice& stream, bool withNextDay, QString* badName)
{
    QByteArray out;
    out.reserve(4 + list.Count() * (withNextDay ? 147 : 143));
    out += kBytes::Sayisal_Veri(list.Count(), 4);
    for (qint64 i = 0; i < list.Count(); ++i) {
        const TWavePlayListInfo& e = *list[i];
        QByteArray name = kEncoding::ToAnsi(TMDeviceLib::Klasorsuz_Ad(e.FileName));
        if (name.size() > kNameField) {
            if (badName)
                *badName = e.FileName;
            emptyStream(stream);
            return false;
        }
        name.append(QByteArray(kNameField - name.size(), '\0'));
        out += name;
        out += char(e.WeekDay);
        out += kBytes::Sayisal_Veri(kZaman::TimeToSecond(e.Start_Time), 8);
        out += kBytes::Sayisal_Veri(e.Playing_Time, 4);
        out += kBytes::Sayisal_Veri(e.LoopCount, 2);
        if (withNextDay)
            out += kBytes::Sayisal_Veri(e.NextDay_TimeListIndex, 4);
    }
    if (!emptyStream(stream) || stream.write(out) != out.size())
        return false;
    return stream.seek(0);
}

} // namespace

bool TWave::SaveToPlayListFile(const TWavePlayList& AWavePlayList, QIODevice& AStream,
                               QString* Hatali_Ad)
{
    return writeList(AWavePlayList, AStream, false, Hatali_Ad);
}

bool TWave::SaveToPlayListFile_v370(const TWavePlayList& AWavePlayList, QIODevice& AStream,
                                    QString* Hatali_Ad)
{
    return writeList(AWavePlayList, AStream, true, Hatali_Ad);
}
