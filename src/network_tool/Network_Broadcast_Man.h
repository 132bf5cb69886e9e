#pragma once

// The discovery and configuration protocol: protocol types, the record
// scrambler of the access devices, message builders, reply recognition and the
// engine that sends searches and writes and collects what comes back.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

enum class TCommProtocolType : std::uint8_t
{
    cptNone,
    cptOldDevice,
    cptDevice200,
    cptDevice201,
    cptDevice300,
    cptDevice301,
    cptDevice400,
    cptDevice401,
    cptDevice600,
    cptDevice601,
    cptDevice620,
    cptDevice621,
    cptDevice700,
    cptDevice701,
    cptDevice800,
    cptDevice801,
    cptFIFOPack,
};

enum class TDeviceType : std::uint8_t
{
    dtConverter,
    dtAccessDevice
};

struct TDeviceOptions
{
    bool GLCD_CS_Swap = false;
    bool Daylight_Saving_Time = false;
    bool TimeSync_Mode = false;
    bool Auto_Card_Detect = false;
    bool EthernetReadCard = false;
    bool Web_Request = false;
    quint16 Restart_Time = 0;
    bool Access_Control = false;
    bool Crypto_Web_Request = false;
    bool Crypto_Comm = false;
    bool Card_Data_Read_Enable = false;
    bool operator==(const TDeviceOptions&) const = default;
};

inline void Clear_DeviceOptions(TDeviceOptions& o)
{
    o = TDeviceOptions{};
}
inline void Assign_DeviceOptions(TDeviceOptions& dst, const TDeviceOptions& src)
{
    dst = src;
}

struct TReaderSensorSignals
{
    bool Sensor1 = false;
    bool Sensor2 = false;
    bool Exit = false;
    bool operator==(const TReaderSensorSignals&) const = default;
};

class TSensorSignals
{
public:
    bool EmergencyExit = false;
    bool Fire = false;
    bool Alarm = false;
    bool TamperSwitch = false;
    bool ExtraSensor1 = false;
    bool ExtraSensor2 = false;
    std::array<TReaderSensorSignals, 16> Readers{};

    void Assign(const TSensorSignals& other) { *this = other; }
    void Decode(quint64 Sensors_Value);
    bool operator==(const TSensorSignals&) const = default;
};

// Address and MAC texts of the tool.
QString Bytes_To_IP_Str(const QByteArray& B);
QString Bytes_To_MAC_Str(const QByteArray& B);
std::optional<QByteArray> Str_To_MAC_Bytes(const QString& S);
bool Same_MAC(const QByteArray& A, const QByteArray& B);
quint64 IP_To_Int64(const QByteArray& B);
quint64 MAC_To_Int64(const QByteArray& B);

// Forward per-byte step of the record scrambler (permute, then complement).
quint8 Permute_Byte(quint8 B);
quint8 Unpermute_Byte(quint8 B);
void Permute_Bytes(QByteArray& B);

namespace TBroadcastReceiveMan {
// Scrambles a record the tool writes to an access device. Prefix is the byte put
// in front (24..223); without one it is taken from the current milliseconds.
bool Crypto(quint64 Password, const QByteArray& Src_Buffer, QByteArray& Dst_Buffer,
            std::optional<quint8> Prefix = std::nullopt);
// Unscrambles what an access device sends.
bool Decrypto(quint64 Password, const QByteArray& Crypt_Data, QByteArray& Decrypted_Data);
} // namespace TBroadcastReceiveMan

// Key of the record scrambler from the password the operator typed: trimmed,
// cut or zero-padded to 8 characters, first character most significant.
quint64 Device_Password_Key(const QString& Password);

// Protocol type a tag reply of this record length implies.
TCommProtocolType Protocol_Type_Bul(const QString& Tag, int Length);

// One reply tag and its record length (tag included).
struct TReplyTag
{
    const char* Tag;
    int Length;
};
// Tried in this order: the first that occurs anywhere in the buffer wins.
extern const std::array<TReplyTag, 17> kReplyTags;

// True when the host text (blanks removed) is sent unicast, else broadcast.
bool Is_Unicast_Host(const QString& Host);
QString Clean_Host(const QString& Host);

namespace NetworkMessages {
QByteArray Search();
QByteArray SetConf(const QByteArray& Record);
// Scrambled write of an access device, framed by the FIFO-pack tags.
QByteArray SetConf_FIFOPack(const QByteArray& Record, quint64 Key,
                            std::optional<quint8> Prefix = std::nullopt);
QByteArray Reconfigure(const QByteArray& MAC_Id);
QByteArray Reset(const QByteArray& MAC_Id); // empty MAC: every device
QByteArray Clock(const QString& Time_Text);
QByteArray SetIP(const QString& Dotted);
// "year.month.day.weekday-hour:minute:second", weekday 0 for Sunday, 2..7 else.
QString Time_Text(int Year, int Month, int Day, int Iso_Weekday, int Hour, int Minute, int Second);
QByteArray IP_Bytes(const QString& Dotted);
// True when Datagram acknowledges a write to the device whose MAC is MAC.
bool Is_Acknowledgement(const QByteArray& Datagram, const QByteArray& MAC);
QByteArray Acknowledgement(const QByteArray& MAC);
} // namespace NetworkMessages

// The receive buffer of a search: datagrams are appended and at most one reply
// record is taken out after each one.
class TReplyBuffer
{
public:
    // Upper bound of buffered bytes; a datagram beyond it empties the buffer
    // first, since nothing a device sends is that long.
    static constexpr int kCapacity = 64 * 1024;

    enum class Kind
    {
        None,
        FIFOPack,
        Tag
    };
    struct Record
    {
        Kind Type = Kind::None;
        QByteArray Bytes; // FIFO-pack: bytes between the tags; tag: the record
        QString Tag;      // tag replies only
        int Length = 0;   // tag replies only
    };

    void Append(const QByteArray& Datagram);
    Record Take(quint64 Key);
    // Every complete record the buffer still holds, in the order Take gives
    // them: at the end of a wait, replies that came in one datagram or
    // completed together would otherwise stay behind.
    QList<Record> Take_All(quint64 Key);
    void Clear() { FStack.clear(); }
    QByteArray Contents() const { return FStack; }

private:
    QByteArray FStack;
};

// Waits for datagrams with two deadlines: First_Ms for the first one, then
// Next_Ms after each (0 or less: stop at the first). Max_Total_Ms (when 1 or
// more) bounds the whole wait from its start, so a stream of datagrams (other
// traffic on the port) cannot keep it open. The clock and the datagram source
// are injected so the rule is tested without sleeping.
class TBroadcastReceive
{
public:
    using Clock = std::function<qint64()>;
    // Waits up to Ms for one datagram; an empty result means none came.
    using Poll = std::function<QByteArray(int Ms)>;
    using Receive = std::function<void(const QByteArray&)>;

    TBroadcastReceive(Clock Now, Poll Next, int First_Ms, int Next_Ms, int Max_Total_Ms = 0);
    void Run(const Receive& OnReceive);

private:
    Clock FNow;
    Poll FPoll;
    int FBaslama_Suresi;
    int FDevam_Suresi;
    int FEn_Uzun_Sure;
};
