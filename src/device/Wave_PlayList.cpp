#include "device/MDevice_Lib.h"
#include "device/Wave_Header.h"
#include "utility/kEncoding.h"
#include "utility/kZaman.h"

#include <QBuffer>
#include <QFileDevice>
#include <QtEndian>
#include <algorithm>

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

// The name without its folder, in ANSI bytes, at Field (zero-filled, kNameField
// bytes); false when it does not fit. A name of plain ASCII letters, as nearly
// all are, is copied as it is: the code page keeps those bytes.
bool writeName(const QString& FileName, char* Field)
{
    const QString name = TMDeviceLib::Klasorsuz_Ad(FileName);
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        if (name.size() > kNameField)
            return false;
        std::transform(name.begin(), name.end(), Field, [](QChar c) { return char(c.unicode()); });
        return true;
    }
    const QByteArray ansi = kEncoding::ToAnsi(name);
    if (ansi.size() > kNameField)
        return false;
    std::copy(ansi.begin(), ansi.end(), Field);
    return true;
}

bool writeList(const TWavePlayList& list, QIODevice& stream, bool withNextDay, QString* badName)
{
    // A thousand entries are written into one zero-filled block where they lie, with no
    // piece of memory of their own: the operator waits for this on every send.
    const qint64 entry = withNextDay ? 147 : 143;
    QByteArray out(4 + list.Count() * entry, '\0');
    char* p = out.data();
    qToBigEndian(quint32(list.Count()), p);
    p += 4;
    for (qint64 i = 0; i < list.Count(); ++i, p += entry) {
        const TWavePlayListInfo& e = *list[i];
        if (!writeName(e.FileName, p)) {
            if (badName)
                *badName = e.FileName;
            emptyStream(stream);
            return false;
        }
        p[kNameField] = char(e.WeekDay);
        qToBigEndian(quint64(kZaman::TimeToSecond(e.Start_Time)), p + kNameField + 1);
        qToBigEndian(quint32(e.Playing_Time), p + kNameField + 9);
        qToBigEndian(quint16(e.LoopCount), p + kNameField + 13);
        if (withNextDay)
            qToBigEndian(quint32(e.NextDay_TimeListIndex), p + kNameField + 15);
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
