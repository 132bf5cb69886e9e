/*
 * Simulates a device's command handling for tests. The constructor takes over a Device's
 * responder, so each request goes through answer, which first applies one-shot k-th-time faults,
 * then standing refusals, then handle, which switches on the command byte to change or report the
 * public fields. DeviceClock keeps a shown time plus the steady reading when it was set, so the
 * time runs on from each set. Uploads take three commands in order: 155 names the file, 156
 * appends blocks, and 157 ends the transfer and reads the sound header.
 */
#include "device_sim/CommandDevice.h"

#include <algorithm>
#include <chrono>

namespace test_device {

namespace {

// Reads width bytes from at as a big-endian number; for example 00 01 C2 00 gives 115200. Every
// caller checks the size before reading.
quint64 readBe(const QByteArray& b, qsizetype at, int width)
{
    quint64 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Success reply: only data is set, and the rest keeps Reply's defaults.
Reply ok(const QByteArray& data = {})
{
    Reply r;
    r.data = data;
    return r;
}

Reply fail(quint8 code)
{
    Reply r;
    r.code = code;
    return r;
}

} // namespace

// Each call of the returned function reads steady_clock again, in whole milliseconds.
SteadyClock machineClock()
{
    return [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}

// m_setAt reads m_steady after it has been moved in, which works because m_steady is declared
// before m_setAt.
DeviceClock::DeviceClock(const QDateTime& Start, SteadyClock Steady)
    : m_steady(std::move(Steady)), m_set(Start), m_setAt(m_steady())
{}

DeviceClock& DeviceClock::operator=(const QDateTime& Shown)
{
    m_set = Shown;
    m_setAt = m_steady();
    return *this;
}

// Adds the steady time since the last set: set to 10:00 at steady 5000 ms, a read at 8000 ms shows
// 10:00:03.
QDateTime DeviceClock::now() const
{
    return m_set.addMSecs(m_steady() - m_setAt);
}

// The clock starts at midnight on 1 January 2026. The responder captures this, so it must not
// outlive the object.
CommandDevice::CommandDevice(Device& device, SteadyClock Steady)
    : clock(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), std::move(Steady))
{
    device.setResponder([this](const Frame& f) { return answer(f); });
}

// Replaces any earlier k-th rule for the command, and k counts from the next request.
void CommandDevice::refuseNth(quint8 command, int k, int code)
{
    m_nth.insert(command, Nth{k, code});
}

// Only the 128 bytes from at count; with no zero among them, all of them are the name.
QByteArray CommandDevice::fieldName(const QByteArray& data, qsizetype at)
{
    const QByteArray field = data.mid(at, 128);
    const qsizetype zero = field.indexOf('\0');
    return zero < 0 ? field : field.left(zero);
}

// Writes the low width bytes most significant first, so be(42, 4) gives 00 00 00 2A; any higher
// bytes are dropped.
QByteArray CommandDevice::be(quint64 value, int width)
{
    QByteArray out(width, '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xFF);
    return out;
}

// Same bytes in reverse order: le(42, 4) gives 2A 00 00 00.
QByteArray CommandDevice::le(quint64 value, int width)
{
    QByteArray out(width, '\0');
    for (int i = 0; i < width; ++i, value >>= 8)
        out[i] = char(value & 0xFF);
    return out;
}

// A k-th rule's counter falls on every request of its command, and at zero the rule is erased and
// fires once, so refuseNth(x, 2) lets the first pass and acts only on the second. Until then,
// refuse and handle act as usual.
std::optional<Reply> CommandDevice::answer(const Frame& f)
{
    auto nth = m_nth.find(f.command);
    if (nth != m_nth.end() && --nth->remaining == 0) {
        const int code = nth->code;
        m_nth.erase(nth);
        if (code == kDrop) {
            Reply r;
            r.closeConnection = true;
            return r;
        }
        if (code == kDoAndDrop) {
            handle(f);
            Reply r;
            r.closeConnection = true;
            return r;
        }
        // Other negative codes leave the request unanswered.
        if (code < 0) {
            Reply r;
            r.silent = true;
            return r;
        }
        return fail(quint8(code));
    }
    if (m_refused.contains(f.command))
        return fail(m_refused.value(f.command));
    return handle(f);
}

// Failure codes: 1 for an unknown command; 2 for data too short or of the wrong size; 3 for a
// block or an end with no transfer begun; 4 for a name not on the card.
Reply CommandDevice::handle(const Frame& f)
{
    const QByteArray& d = f.data;
    auto need = [&](qsizetype n) { return d.size() >= n; };
    // A name field is read as exactly 128 bytes; any other length is refused,
    // as a device that reads its fields at fixed places would.
    auto nameOk = [&] { return d.size() == 128; };
    switch (f.command) {
    case 50:
        if (!need(6))
            return fail(2);
        return ok();
    case 51:
    case 63:
    case 66:
        return ok();
    case 159:
        playListIndex = 0;
        return ok();
    case 160:
        playListIndex = std::max(0, playListIndex - 1);
        return ok();
    case 161:
        ++playListIndex;
        return ok();
    case 162: {
        const QByteArray list = listFiles.value("PlayList.LST");
        // Points at the list's final entry: a list whose first four bytes count 5 gives index 4,
        // and a list shorter than four bytes gives 0.
        playListIndex = list.size() >= 4 ? std::max(0, int(readBe(list, 0, 4)) - 1) : 0;
        return ok();
    }
    case 52:
        if (!need(4))
            return fail(2);
        // The date changes; the time of day runs on as it was.
        clock =
            QDateTime(QDate(2000 + quint8(d[2]), quint8(d[1]), quint8(d[0])), clock.now().time());
        return ok();
    case 53: {
        const QDate date = clock.now().date();
        return ok(bytes({date.day(), date.month(), date.year() - 2000}));
    }
    case 54:
        if (!need(3))
            return fail(2);
        clock = QDateTime(clock.now().date(), QTime(quint8(d[0]), quint8(d[1]), quint8(d[2])));
        return ok();
    case 55: {
        const QTime time = clock.now().time();
        return ok(bytes({time.hour(), time.minute(), time.second()}));
    }
    case 56:
        if (!need(4))
            return fail(2);
        baud = quint32(readBe(d, 0, 4));
        return ok();
    case 57:
        return ok(be(baud, 4));
    case 58:
        return ok(name);
    case 59:
        return ok(type);
    case 60:
        return ok(version);
    case 61:
        return ok(serial);
    case 62:
        name = d;
        return ok();
    case 64:
        daylightSaving = need(1) && d[0] != 0;
        return ok();
    case 65:
        return ok(QByteArray(1, char(daylightSaving)));
    case 67: {
        if (!nameOk())
            return fail(2);
        const auto it = card.constFind(fieldName(d));
        if (it == card.cend())
            return fail(4);
        // Size, sample rate and seconds, each as four little-endian bytes, unlike the big-endian
        // baud and sound levels.
        return ok(le(it->data.size(), 4) + le(it->sampleRate, 4) + le(it->seconds, 4));
    }
    case 68:
        if (!need(7))
            return fail(2);
        // Day, month and year since 2000, then the time at bytes 4 to 6; byte 3 is not read.
        clock = QDateTime(QDate(2000 + quint8(d[2]), quint8(d[1]), quint8(d[0])),
                          QTime(quint8(d[4]), quint8(d[5]), quint8(d[6])));
        return ok();
    case 69: {
        const QDateTime now = clock.now();
        return ok(bytes({now.date().day(), now.date().month(), now.date().year() - 2000,
                         now.time().hour(), now.time().minute(), now.time().second()}));
    }
    case 101: {
        if (!nameOk())
            return fail(2);
        const QByteArray n = fieldName(d);
        if (!card.contains(n))
            return fail(4);
        playing = n;
        paused = false;
        return ok();
    }
    case 102:
        playing.clear();
        paused = false;
        return ok();
    case 103:
        // Pausing with nothing playing leaves paused false.
        paused = !playing.isEmpty();
        return ok();
    case 104:
        paused = false;
        return ok();
    case 105:
        if (!need(4))
            return fail(2);
        volatileLevel = quint32(readBe(d, 0, 4));
        return ok();
    case 106:
        if (!need(4))
            return fail(2);
        soundLevel = quint32(readBe(d, 0, 4));
        return ok();
    case 107:
        return ok(be(soundLevel, 4));
    // Each entry is the name padded with zeros to 128 bytes, then size, seconds and sample rate,
    // little-endian, in an order that differs from command 67's.
    case 110: {
        QByteArray out;
        for (auto it = card.cbegin(); it != card.cend(); ++it) {
            QByteArray field = it.key().left(128);
            field.append(QByteArray(128 - field.size(), '\0'));
            out += field + le(it->data.size(), 4) + le(it->seconds, 4) + le(it->sampleRate, 4);
        }
        return ok(out);
    }
    case 111:
        if (!nameOk())
            return fail(2);
        if (card.remove(fieldName(d)) == 0)
            return fail(4);
        return ok();
    case 112: {
        quint64 used = 0;
        for (const auto& f2 : card)
            used += quint64(f2.data.size());
        // Rounds up, so 1025 bytes count as 2 KB. Free space stops at zero instead of wrapping
        // when the files exceed the disk.
        const quint64 usedKb = (used + 1023) / 1024;
        return ok(be(diskSizeKb, 4) + be(usedKb > diskSizeKb ? 0 : diskSizeKb - usedKb, 4));
    }
    case 113:
        waitPlay = need(1) && d[0] != 0;
        return ok();
    case 114:
        relay = need(1) && d[0] != 0;
        return ok();
    case 151:
        playListOn = need(1) && d[0] != 0;
        return ok();
    case 152:
        return ok(QByteArray(1, char(playListOn)));
    case 153:
        randomOn = need(1) && d[0] != 0;
        return ok();
    case 154:
        return ok(QByteArray(1, char(randomOn)));
    case 155:
        if (!nameOk())
            return fail(2);
        m_uploadName = fieldName(d);
        m_uploading = true;
        m_firstBlock = true;
        return ok();
    case 156:
        if (!m_uploading)
            return fail(3);
        // Like a card, the file is written as the blocks come: the first one replaces a
        // file of that name, and a transfer cut short leaves a partial file behind.
        if (m_firstBlock)
            card.insert(m_uploadName, StoredFile{});
        m_firstBlock = false;
        card[m_uploadName].data += d;
        return ok();
    case 157: {
        if (!m_uploading)
            return fail(3);
        m_uploading = false;
        StoredFile& sf = card[m_uploadName];
        // No block came, so the file ends empty, even if a file of that name was on the card
        // before.
        if (m_firstBlock)
            sf = StoredFile{};
        // The device's sound files start with samples per second and bytes
        // per sample as u32 big-endian.
        if (sf.data.size() >= 16) {
            sf.sampleRate = quint32(readBe(sf.data, 0, 4));
            // Zero bytes per sample counts as one, so the division below never divides by zero.
            const quint64 bytesPerSample = std::max<quint64>(1, readBe(sf.data, 4, 4));
            if (sf.sampleRate > 0)
                sf.seconds = quint32((sf.data.size() - 16) / (sf.sampleRate * bytesPerSample));
        }
        return ok();
    }
    case 158: {
        // Block layout: a 128-byte name, a first-block flag at 128, four FF bytes at 129, then
        // data from 133, so at least one data byte is required.
        if (!need(134) || readBe(d, 129, 4) != 0xFFFFFFFFu)
            return fail(2);
        const QByteArray n = fieldName(d);
        // A first block starts the list afresh; a later block needs a list that was begun before.
        if (d[128] == 1)
            listFiles[n].clear();
        else if (!listFiles.contains(n))
            return fail(3);
        listFiles[n] += d.mid(133);
        ++blocksReceived;
        return ok();
    }
    case 175:
        timeListOn = need(1) && d[0] != 0;
        return ok();
    case 176:
        return ok(QByteArray(1, char(timeListOn)));
    default:
        return fail(1);
    }
}

} // namespace test_device
