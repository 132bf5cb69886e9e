#pragma once

// Record layouts as a device builds and reads them, written from the byte
// offsets of the layouts and not through the tool's own readers and writers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace sim {

struct DeviceConfig
{
    QByteArray MAC = QByteArray::fromHex("001071A1B2C3");
    QByteArray IP = QByteArray::fromHex("C0A8010E"); // 192.168.1.14
    QByteArray Mask = QByteArray::fromHex("FFFFFF00");
    QByteArray Gateway = QByteArray::fromHex("C0A80101");
    QByteArray DNS1 = QByteArray::fromHex("08080808");
    QByteArray DNS2 = QByteArray::fromHex("01010101");
    QByteArray Server_MAC = QByteArray::fromHex("0A0B0C0D0E0F");
    QByteArray Server_IP = QByteArray::fromHex("C0A80164");
    quint16 Listen_Port = 5000;
    quint16 Server_Port = 6000;
    quint32 Baudrate = 115200;
    quint8 Data_Bits = 8;
    quint8 Parity = 2; // even, so a forced 8N1 is visible
    quint8 Stop_Bits = 1;
    quint8 Flow[5] = {1, 1, 0, 2, 1};
    quint8 Protocol = 1; // TCP
    quint8 Mode = 0;
    bool DHCP = false;
    quint16 Close_Seconds = 900; // close time of a client connection
    // Top two bits: the connection state a tag reply carries (1 connected,
    // 2 not connected).
    quint32 Firmware_Value = (1u << 30) | (1u << 29) | (8u << 25) | 370;
    bool Connected = true; // what an access-device reply says of its connection
    quint32 Device_Id = 123456;
    quint32 TimeOut = 30;
    quint8 Method = 1;
    QString Host = QStringLiteral("example.invalid");
    QString Script = QStringLiteral("/kayit.php");
    QString Name = QStringLiteral("Koridor");
    quint8 Model = 17;
    QString PCB = QStringLiteral("TNB-07");
    quint8 ADC_Lines = 1;
    quint32 ADC_Interval = 250;
    bool DST = true;
    quint8 DST_Begin[3] = {3, 4, 0}; // month, day code, (unused)
    quint16 DST_Begin_Minutes = 180;
    quint8 DST_End[3] = {10, 4, 0};
    quint16 DST_End_Minutes = 240;
    QByteArray NTP_IP = QByteArray::fromHex("C0A80102");
    QByteArray NTP_MAC = QByteArray::fromHex("112233445566");
    quint16 NTP_Port = 123;
    qint32 Zone = -3600;
    quint32 NTP_Request = 60;
    QString NTP_Name = QStringLiteral("saat.example.invalid");
    quint64 Sensors = 0;
    quint32 Options = 0;
};

// A tag reply: "<GetCxxx>" (or "<GetConf>") and the record, Length bytes in all.
QByteArray Tag_Reply(const DeviceConfig& c, const QByteArray& Tag, int Length, bool Panel);
// An access-device reply: the items between "<kACP>" and "</kACP>", scrambled
// the way a device scrambles what it sends.
QByteArray FIFO_Reply_Plain(const DeviceConfig& c, quint8 Type = 1, quint32 Format = 1000);
QByteArray Scramble_Reply(const QByteArray& Plain, quint64 Key, quint8 Prefix);
// Undoes the tool's scrambling of a write (prefix byte dropped).
QByteArray Unscramble_Write(const QByteArray& Scrambled, quint64 Key);

// Fields a device takes out of a converter write (the bytes after "<SetConf>").
struct ConverterWrite
{
    QByteArray MAC_Id, MAC, IP;
    quint16 Listen_Port = 0;
    quint32 Baudrate = 0;
    quint8 Data_Bits = 0, Parity = 0, Stop_Bits = 0;
    QByteArray Flow; // the five flow-control bytes
    QString Name;    // only in records that carry one
    // Only in the 472-byte records of the newest devices.
    quint16 Close_Seconds = 0;
    quint8 Method = 0;
    quint8 ADC_Lines = 0;
    quint32 NTP_Request = 0;
};
ConverterWrite Parse_Converter_Write(const QByteArray& Record, int Name_Offset);

// Items of an access-device write after the 6 raw MAC bytes.
QList<QByteArray> Split_Items(const QByteArray& Bytes, int From);

quint8 Forward_Step(quint8 B);
quint8 Reverse_Step(quint8 B);

} // namespace sim
