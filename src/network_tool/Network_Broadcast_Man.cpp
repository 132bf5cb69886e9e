/*
 * Gathers the broadcast side of the tool: sensor word decoding, address texts, the keyed record
 * scrambler, outgoing message texts and reply handling. Received datagrams collect in a
 * TReplyBuffer. Its Take first tries to read the whole buffer as one scrambled FIFO reply;
 * otherwise it cuts out a tagged record using the tag's fixed length from kReplyTags.
 * TBroadcastReceive::Run paces the receiving through injected clock and poll functions.
 */
#include "network_tool/Network_Broadcast_Man.h"

#include "network_tool/Common.h"
#include "network_tool/Net_Codec.h"
#include "utility/kCrypto.h"
#include "utility/kStr.h"

#include <QStringList>
#include <QTime>
#include <limits>

using namespace NetCodec;

// ---------------------------------------------------------------------------
// Sensor word
// ---------------------------------------------------------------------------

void TSensorSignals::Decode(quint64 v)
{
    // Bits are counted from the least significant end. The top six bits carry the unit-wide flags,
    // and each reader then takes three bits going down: reader 0 uses bits 57 to 55 and reader 15
    // uses bits 12 to 10, leaving bits 9 to 0 unused.
    auto bit = [v](int n) { return ((v >> n) & 1) != 0; };
    EmergencyExit = bit(63);
    Fire = bit(62);
    Alarm = bit(61);
    TamperSwitch = bit(60);
    ExtraSensor1 = bit(59);
    ExtraSensor2 = bit(58);
    for (int i = 0; i < 16; ++i) {
        Readers[size_t(i)].Sensor1 = bit(57 - 3 * i);
        Readers[size_t(i)].Sensor2 = bit(56 - 3 * i);
        Readers[size_t(i)].Exit = bit(55 - 3 * i);
    }
}

// ---------------------------------------------------------------------------
// Address texts
// ---------------------------------------------------------------------------

QString Bytes_To_IP_Str(const QByteArray& B)
{
    QStringList parts;
    for (char c : B)
        parts << QString::number(quint8(c));
    return parts.join(QLatin1Char('.'));
}

QString Bytes_To_MAC_Str(const QByteArray& B)
{
    QStringList parts;
    for (char c : B)
        parts << QStringLiteral("%1").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

std::optional<QByteArray> Str_To_MAC_Bytes(const QString& S)
{
    // The first six characters are taken as raw bytes, using the low 8 bits of each code, not
    // parsed as hex text. Shorter input gives no value.
    if (S.size() < 6)
        return std::nullopt;
    QByteArray b(6, 0);
    for (int i = 0; i < 6; ++i)
        b[i] = char(S.at(i).unicode() & 0xFF);
    return b;
}

bool Same_MAC(const QByteArray& A, const QByteArray& B)
{
    return A.size() >= 6 && B.size() >= 6 && A.left(6) == B.left(6);
}

quint64 IP_To_Int64(const QByteArray& B)
{
    return Read_BE(B, 0, int(qMin<qsizetype>(B.size(), 8)));
}
quint64 MAC_To_Int64(const QByteArray& B)
{
    return Read_BE(B, 0, int(qMin<qsizetype>(B.size(), 8)));
}

// ---------------------------------------------------------------------------
// Record scrambler
// ---------------------------------------------------------------------------

quint8 Permute_Byte(quint8 B)
{
    // Bit i moves to position kScramblerPermutation[i] and the result is inverted. Unpermute_Byte
    // undoes both only when the table holds each of 0 to 7 exactly once.
    quint8 out = 0;
    for (int i = 0; i < 8; ++i)
        if (B & (1u << i))
            out |= quint8(1u << CommonClass::kScramblerPermutation[size_t(i)]);
    return quint8(~out);
}

quint8 Unpermute_Byte(quint8 B)
{
    const quint8 c = quint8(~B);
    quint8 out = 0;
    for (int i = 0; i < 8; ++i)
        if (c & (1u << CommonClass::kScramblerPermutation[size_t(i)]))
            out |= quint8(1u << i);
    return out;
}

void Permute_Bytes(QByteArray& B)
{
    for (char& c : B)
        c = char(Permute_Byte(quint8(c)));
}

namespace {
quint8 Key_Byte(quint64 key, int i)
{
    // Byte i % 8 of the key, lowest first; i = 9 uses bits 8 to 15.
    return quint8((key >> (8 * (i % 8))) & 0xFF);
}
} // namespace

namespace TBroadcastReceiveMan {

bool Crypto(quint64 Password, const QByteArray& Src_Buffer, QByteArray& Dst_Buffer,
            std::optional<quint8> Prefix)
{
    const int n = int(Src_Buffer.size());
    // The output is one byte longer than the input. Byte 0 carries the prefix, and each later byte
    // is input ^ key byte ^ mask ^ prefix. The whole buffer, prefix included, is then permuted.
    QByteArray d(n + 1, 0);
    for (int i = 0; i < n; ++i)
        d[i + 1] =
            char(quint8(Src_Buffer.at(i)) ^ Key_Byte(Password, i) ^ CommonClass::kScramblerMask);
    // Without a given prefix, the prefix comes from the clock's milliseconds and ranges from 24 to
    // 223, so two sends of one record usually differ. A fixed Prefix makes the output repeatable.
    const quint8 prefix = Prefix ? *Prefix : quint8(QTime::currentTime().msec() % 200 + 24);
    d[0] = char(prefix);
    for (int i = 1; i <= n; ++i)
        d[i] = char(quint8(d.at(i)) ^ prefix);
    Permute_Bytes(d);
    Dst_Buffer = d;
    return true;
}

bool Decrypto(quint64 Password, const QByteArray& Crypt_Data, QByteArray& Decrypted_Data)
{
    const int n = int(Crypt_Data.size());
    // An empty input fails. A single byte, the prefix alone, succeeds with empty data.
    if (n < 1)
        return false;
    QByteArray u(n, 0);
    for (int i = 0; i < n; ++i)
        u[i] = char(Unpermute_Byte(quint8(Crypt_Data.at(i))));
    const quint8 r = quint8(u.at(0));
    QByteArray o(n - 1, 0);
    for (int j = 0; j < n - 1; ++j) {
        const quint8 x = quint8(u.at(j + 1));
        // The first unpermuted byte is r. Each later byte x becomes a byte whose high nibble is
        // the inverted low nibble of x and whose low nibble is the high nibble of x ^ r.
        o[j] = char((quint8(~x << 4) & 0xF0) | (((x ^ r) >> 4) & 0x0F));
    }
    // Runs back to front over bytes already updated, so each byte ends as the XOR of itself and
    // every byte after it. The last byte is left as it is.
    for (int j = n - 3; j >= 0; --j)
        o[j] = char(quint8(o.at(j)) ^ quint8(o.at(j + 1)));
    for (int j = 0; j < n - 1; ++j)
        o[j] = char(quint8(o.at(j)) ^ Key_Byte(Password, j));
    Decrypted_Data = o;
    return true;
}

} // namespace TBroadcastReceiveMan

quint64 Device_Password_Key(const QString& Password)
{
    return kCrypto::Convert_ASCII_To_UInt64(Password);
}

// ---------------------------------------------------------------------------
// Replies
// ---------------------------------------------------------------------------

const std::array<TReplyTag, 17> kReplyTags = {{
    {"<GetC901>", 500},
    {"<GetC900>", 500},
    {"<GetC801>", 500},
    {"<GetC800>", 500},
    {"<GetC701>", 432},
    {"<GetC700>", 432},
    {"<GetC621>", 426},
    {"<GetC620>", 426},
    {"<GetC601>", 424},
    {"<GetC600>", 424},
    {"<GetC401>", 71},
    {"<GetC400>", 71},
    {"<GetC301>", 70},
    {"<GetC300>", 70},
    {"<GetC201>", 69},
    {"<GetC200>", 69},
    {"<GetConf>", 64},
}};

// The length picks the record family and the tag then picks the variant. For example,
// ("<GetC300>", 70) gives cptDevice300, and any length not listed gives cptNone.
TCommProtocolType Protocol_Type_Bul(const QString& Tag, int Length)
{
    using T = TCommProtocolType;
    auto pick = [&Tag](const char* odd, T if_odd, T otherwise) {
        return Tag == QLatin1String(odd) ? if_odd : otherwise;
    };
    switch (Length) {
    case 64:
        return T::cptOldDevice;
    case 69:
        return pick("<GetC201>", T::cptDevice201, T::cptDevice200);
    case 70:
        return pick("<GetC301>", T::cptDevice301, T::cptDevice300);
    case 71:
        return pick("<GetC401>", T::cptDevice401, T::cptDevice400);
    case 424:
        return pick("<GetC601>", T::cptDevice601, T::cptDevice600);
    case 426:
        return pick("<GetC621>", T::cptDevice621, T::cptDevice620);
    case 432:
        return pick("<GetC701>", T::cptDevice701, T::cptDevice700);
    case 500:
        // The 900-series tags share length 500 with the 800-series ones: C901 and C801 give
        // cptDevice801, while C900 and C800 give cptDevice800.
        return (Tag == QLatin1String("<GetC901>") || Tag == QLatin1String("<GetC801>"))
                   ? T::cptDevice801
                   : T::cptDevice800;
    default:
        return T::cptNone;
    }
}

QString Clean_Host(const QString& Host)
{
    return kStr::Bosluk_At(Host);
}

bool Is_Unicast_Host(const QString& Host)
{
    const QString h = Clean_Host(Host);
    return h.count(QLatin1Char('.')) == 3 && h.size() > 6;
}

namespace NetworkMessages {

QByteArray Search()
{
    return QByteArrayLiteral("<GetConf></GetConf>");
}

QByteArray SetConf(const QByteArray& Record)
{
    return QByteArrayLiteral("<SetConf>") + Record + QByteArrayLiteral("</SetConf>");
}

QByteArray SetConf_FIFOPack(const QByteArray& Record, quint64 Key, std::optional<quint8> Prefix)
{
    QByteArray scrambled;
    TBroadcastReceiveMan::Crypto(Key, Record, scrambled, Prefix);
    return QByteArray(CommonClass::kFIFOPackHeadTag) + scrambled +
           QByteArray(CommonClass::kFIFOPackTailTag);
}

QByteArray Reconfigure(const QByteArray& MAC_Id)
{
    return QByteArrayLiteral("<Yeniden_Yapilandir>") + MAC_Id.left(6) +
           QByteArrayLiteral("</Yeniden_Yapilandir>");
}

QByteArray Reset(const QByteArray& MAC_Id)
{
    return QByteArrayLiteral("<ResetAll>") + MAC_Id.left(6) + QByteArrayLiteral("</ResetAll>");
}

QByteArray Clock(const QString& Time_Text)
{
    return QByteArrayLiteral("<Zaman>") + Time_Text.toLatin1() + QByteArrayLiteral("</Zaman>");
}

QByteArray SetIP(const QString& Dotted)
{
    return QByteArrayLiteral("<SetIP>") + IP_Bytes(Dotted) + QByteArrayLiteral("</SetIP>");
}

QString Time_Text(int Year, int Month, int Day, int Iso_Weekday, int Hour, int Minute, int Second)
{
    // ISO weekdays 1 to 7 are shifted up by one, with 7 wrapping to 0, so Monday is sent as 2 and
    // Sunday as 0. Only the year is zero-padded.
    int weekday = Iso_Weekday + 1;
    if (weekday > 7)
        weekday = 0;
    return QStringLiteral("%1.%2.%3.%4-%5:%6:%7")
        .arg(Year, 4, 10, QLatin1Char('0'))
        .arg(Month)
        .arg(Day)
        .arg(weekday)
        .arg(Hour)
        .arg(Minute)
        .arg(Second);
}

QByteArray IP_Bytes(const QString& Dotted)
{
    QByteArray b(4, 0);
    const QStringList parts = Dotted.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const qint64 v = parts.at(i).trimmed().toLongLong(&ok);
        // A part that is not a number becomes 0, and only a number's low byte is kept, so 300
        // becomes 44. Missing parts stay 0 and parts after the fourth are ignored.
        b[i] = char(ok ? (v & 0xFF) : 0);
    }
    return b;
}

bool Is_Acknowledgement(const QByteArray& Datagram, const QByteArray& MAC)
{
    // Layout: the 7-byte <Tamam> tag, six MAC bytes at offset 7 and OK at offset 13, 15 bytes in
    // all. Any bytes after these are ignored.
    return Datagram.size() >= 15 && Datagram.startsWith("<Tamam>") && MAC.size() >= 6 &&
           Datagram.mid(7, 6) == MAC.left(6) && Datagram.mid(13, 2) == "OK";
}

QByteArray Acknowledgement(const QByteArray& MAC)
{
    return QByteArrayLiteral("<Tamam>") + MAC.left(6) + QByteArrayLiteral("OK");
}

} // namespace NetworkMessages

// ---------------------------------------------------------------------------
// Receive buffer
// ---------------------------------------------------------------------------

void TReplyBuffer::Append(const QByteArray& Datagram)
{
    // When the new datagram would overflow kCapacity, all buffered bytes are dropped first. A
    // datagram larger than kCapacity keeps only its first kCapacity bytes.
    if (FStack.size() + Datagram.size() > kCapacity)
        FStack.clear();
    FStack += Datagram.left(kCapacity);
}

TReplyBuffer::Record TReplyBuffer::Take(quint64 Key)
{
    Record rec;
    if (FStack.isEmpty())
        return rec;

    QByteArray plain;
    // The whole buffer is deciphered as one scrambled reply. It counts only when the end marker's
    // first occurrence lies after the start marker's; an empty body clears the buffer but yields
    // no record.
    if (TBroadcastReceiveMan::Decrypto(Key, FStack, plain)) {
        const QByteArray start(CommonClass::kFIFOPackReplyStart);
        const QByteArray end(CommonClass::kFIFOPackReplyEnd);
        const int p1 = int(plain.indexOf(start));
        const int p2 = int(plain.indexOf(end));
        if (p1 >= 0 && p2 >= 0 && p2 > p1) {
            const int n = p2 - p1 - int(start.size());
            const QByteArray body = plain.mid(p1 + start.size(), n);
            // Everything deciphered here was read under this reply's prefix
            // byte, so it all belongs to this one scrambled message; kept in
            // deciphered form it would become the prefix of the next device's
            // reply and hide that device.
            FStack.clear();
            if (n > 0) {
                rec.Type = Kind::FIFOPack;
                rec.Bytes = body;
            }
            return rec;
        }
    }

    // Tags are tried in kReplyTags order, not by position in the buffer. Each Length counts from
    // the start of its tag.
    for (const TReplyTag& t : kReplyTags) {
        const int p = int(FStack.indexOf(t.Tag));
        if (p < 0)
            continue;
        // When a tag's full record has not arrived yet, nothing is returned and the bytes stay for
        // the next Append.
        if (FStack.size() < p + t.Length)
            return rec;
        rec.Type = Kind::Tag;
        rec.Tag = QString::fromLatin1(t.Tag);
        rec.Length = t.Length;
        rec.Bytes = FStack.mid(p, t.Length);
        FStack.remove(p, t.Length);
        return rec;
    }
    FStack.clear();
    return rec;
}

QList<TReplyBuffer::Record> TReplyBuffer::Take_All(quint64 Key)
{
    // Each record taken removes bytes, and a buffer without one is emptied or
    // left waiting, so this ends.
    QList<Record> out;
    for (;;) {
        const qsizetype before = FStack.size();
        Record rec = Take(Key);
        if (rec.Type != Kind::None)
            out << std::move(rec);
        else if (FStack.isEmpty() || FStack.size() == before)
            break;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Receive deadlines
// ---------------------------------------------------------------------------

TBroadcastReceive::TBroadcastReceive(Clock Now, Poll Next, int First_Ms, int Next_Ms,
                                     int Max_Total_Ms)
    : FNow(std::move(Now)), FPoll(std::move(Next)), FBaslama_Suresi(First_Ms),
      FDevam_Suresi(Next_Ms), FEn_Uzun_Sure(Max_Total_Ms)
{}

// The first wait lasts First_Ms, and each non-empty datagram restarts the wait at Next_Ms; a
// Max_Total_Ms above 0 caps everything. For example, with 1000, 300 and 5000: with no reply it
// returns after 1000 ms, and with replies every 200 ms it runs until 5000 ms. A Next_Ms below 1
// stops after the first datagram.
void TBroadcastReceive::Run(const Receive& OnReceive)
{
    const qint64 start = FNow();
    const qint64 last =
        FEn_Uzun_Sure > 0 ? start + FEn_Uzun_Sure : std::numeric_limits<qint64>::max();
    qint64 deadline = qMin(start + FBaslama_Suresi, last);
    for (;;) {
        const qint64 left = deadline - FNow();
        if (left <= 0)
            break;
        // Polls in slices of at most 10 ms so the deadline is checked often. An empty result
        // counts as no datagram.
        const QByteArray datagram = FPoll(int(qMin<qint64>(left, 10)));
        if (datagram.isEmpty())
            continue;
        OnReceive(datagram);
        if (FDevam_Suresi < 1)
            break;
        deadline = qMin(FNow() + FDevam_Suresi, last);
    }
}
