#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace sound_fixtures {

// Bytes that do not repeat every 256, so a chunk written twice or in the
// wrong place shows in the card file.
inline QByteArray pattern(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 31 + i / 397) & 0xFF);
    return out;
}

// A sound file the upload sends as it is; its path, or empty when it could
// not be written.
inline QString writeSound(const QTemporaryDir& dir, const QByteArray& sound)
{
    const QString path = dir.filePath(QStringLiteral("bell.snd"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(sound) != sound.size())
        return {};
    return path;
}

} // namespace sound_fixtures
