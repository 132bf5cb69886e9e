#pragma once

#include "device_sim/TestDevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <functional>

namespace test_device {

// Milliseconds on a steady clock, from any fixed start.
using SteadyClock = std::function<qint64()>;

// The machine's steady clock.
SteadyClock machineClock();

// A device's clock: once set, it runs on from that moment as the steady clock it is given
// does. A test that reads exact moments gives it a clock of its own, which stands still until
// the test moves it.
class DeviceClock
{
public:
    DeviceClock(const QDateTime& Start, SteadyClock Steady);

    // Sets the clock to show Shown from now on.
    DeviceClock& operator=(const QDateTime& Shown);
    // What the clock shows now.
    QDateTime now() const;

private:
    SteadyClock m_steady;
    QDateTime m_set;
    qint64 m_setAt = 0;
};

// What a device keeps and answers to the command set: clock, identity, sound,
// relay, playback, a storage card with sound files and the list files it was
// sent. Any command can be refused or dropped, always or only its k-th time.
class CommandDevice
{
public:
    struct StoredFile
    {
        QByteArray data;
        quint32 seconds = 0;
        quint32 sampleRate = 0;
    };

    // Answers the device's requests from now on (it takes over its responder). Its clock runs
    // on Steady.
    explicit CommandDevice(Device& device, SteadyClock Steady = machineClock());

    DeviceClock clock;
    QByteArray name = "TEST DEVICE";
    QByteArray version = "V3.7.0";
    QByteArray type = "TUNESTRA-100";
    QByteArray serial = "0000001";
    quint32 baud = 115200;
    quint32 soundLevel = 10;
    quint32 volatileLevel = 0;
    bool relay = false;
    bool daylightSaving = false;
    bool waitPlay = false;
    bool playListOn = false;
    bool randomOn = false;
    bool timeListOn = false;
    QByteArray playing;    // name of the file being played, empty when stopped
    int playListIndex = 0; // the play-list entry first, prior, next and last move
    bool paused = false;
    quint32 diskSizeKb = 4 * 1024 * 1024;
    QMap<QByteArray, StoredFile> card;
    QMap<QByteArray, QByteArray> listFiles;
    int blocksReceived = 0; // command 158 blocks taken in

    // Every request with this command gets this result code and changes nothing.
    void refuse(quint8 command, quint8 code = 1) { m_refused.insert(command, code); }
    // Only the k-th (1-based) request with this command from now on is refused
    // with code, or left unanswered when code is negative.
    void refuseNth(quint8 command, int k, int code = 1);
    // The k-th (1-based) request with this command from now on is not answered: the
    // device drops the connection instead, as one that is switched off does.
    void dropNth(quint8 command, int k) { m_nth.insert(command, Nth{k, kDrop}); }
    // The k-th request with this command is carried out, but the connection
    // drops before the answer goes out: the caller cannot know it was done.
    void doNthAndDrop(quint8 command, int k) { m_nth.insert(command, Nth{k, kDoAndDrop}); }
    void allow(quint8 command) { m_refused.remove(command); }

    // A name field as the device reads it: bytes up to the first zero.
    static QByteArray fieldName(const QByteArray& data, qsizetype at = 0);
    static QByteArray be(quint64 value, int width);
    static QByteArray le(quint64 value, int width);

private:
    std::optional<Reply> answer(const Frame& f);
    Reply handle(const Frame& f);

    QHash<quint8, quint8> m_refused;
    struct Nth
    {
        int remaining;
        int code;
    };
    QHash<quint8, Nth> m_nth;
    static constexpr int kDrop = -1000;
    static constexpr int kDoAndDrop = -1001;
    QByteArray m_uploadName;
    bool m_uploading = false;
    bool m_firstBlock = false;
};

} // namespace test_device
