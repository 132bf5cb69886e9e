#pragma once

#include "utility/DateTime.h"

#include <QByteArray>
#include <QString>

// A byte queue of untagged items: writers append at the end, getters consume
// from the front in the order written. It carries stored settings (the
// school-bell week, grid column layouts), so the item layouts are fixed:
// integers big-endian, booleans one byte, text as ANSI bytes behind a 4-byte
// big-endian length, dates as in kBytes::Tarihsel_Veri.
//
// Getters never fail: on short data a getter returns its default. A 1-byte
// getter on an empty queue changes nothing; every longer getter, and the
// length in front of bytes, text and pictures, clears the rest of the queue
// when it runs short, so that everything read after it is a default too.
class TFIFOBytes
{
public:
    QByteArray Buffer; // the bytes not yet read

    qsizetype Size() const { return Buffer.size(); }
    QByteArray ToBytes() const { return Buffer; }
    QByteArray ToHex() const; // upper-case ANSI hex digits, no separators
    QString ToString(bool Hex, const QString& Ayirici = {}) const;

    void AddBool(bool Value);
    void AddByte(quint8 Value);
    void AddUInt8(quint8 Value) { AddByte(Value); }
    void AddInt8(qint8 Value) { AddByte(static_cast<quint8>(Value)); }
    void AddInt16(qint16 Value);
    void AddUInt16(quint16 Value);
    void AddInt32(qint32 Value);
    void AddUInt32(quint32 Value);
    void AddInt64(qint64 Value);
    void AddUInt64(quint64 Value);
    void AddBytes(const QByteArray& Value);
    void AddString(const QString& Value);
    // A picture in its stored byte form (the picture helpers make and read it).
    void AddGraph(const QByteArray& Picture_Bytes);
    void AddDate(const TDateTime& Value);
    void AddTime(const TDateTime& Value);
    void AddDateTime(const TDateTime& Value);

    quint8 GetByte(quint8 Default = 0);
    quint8 GetUInt8(quint8 Default = 0) { return GetByte(Default); }
    qint8 GetInt8(qint8 Default = 0);
    bool GetBool(bool Default = false);
    qint16 GetInt16(qint16 Default = 0);
    quint16 GetUInt16(quint16 Default = 0);
    qint32 GetInt32(qint32 Default = 0);
    quint32 GetUInt32(quint32 Default = 0);
    qint64 GetInt64(qint64 Default = 0);
    quint64 GetUInt64(quint64 Default = 0);
    // Fields that form no valid date or time throw DateEncodeError (after
    // being consumed, so the queue stays aligned).
    TDateTime GetDate(const TDateTime& Default = {});
    TDateTime GetTime(const TDateTime& Default = {});
    TDateTime GetDateTime(const TDateTime& Default = {});
    QByteArray GetBytes(qsizetype Bytes_Count); // cut to what is left
    QByteArray GetBytes();                      // length-prefixed
    QString GetString(const QString& Default = {});
    // The picture bytes when the whole length is there; otherwise empty, and
    // the queue is cleared like after any other short read.
    QByteArray GetGraph();

    // The queue becomes the range of ABytes (range rule of kBytes); returns an empty array.
    QByteArray FromBytes(const QByteArray& ABytes, qsizetype ABytes_Pos = 0, qsizetype Count = 0);
    void WriteBuffer(const QByteArray& ABytes) { Buffer = ABytes; }
    void WriteBuffer(const QString& S);

private:
    // Takes n bytes from the front, or clears the queue and returns nothing when fewer are left.
    bool Take(qsizetype n, QByteArray& out);
    quint64 TakeNumber(int width, quint64 fallback);
    qint32 ReadLength();
};

// A byte buffer with a read position whose items carry a 2-byte big-endian
// length ("pushed" items); the raw Set_/Get_ forms carry none. The access
// devices' configuration records are written and read with it. A typed pop
// whose item has the wrong size returns its default and still consumes the
// item, so the items after it stay aligned.
class TFIFOMini
{
public:
    static constexpr qsizetype Max_Item = 65535;

    explicit TFIFOMini(const QByteArray& ABuffer = {}, bool Copy = true);

    QByteArray Buffer;
    qint32 Pos = 0;

    void Set_Buffer(const QByteArray& ABuffer, bool Copy = true);
    qsizetype Size() const { return Buffer.size(); }
    void Clear();

    void Write_Bytes(const QByteArray& Value, qsizetype Len = 0);
    // Appends up to Len bytes from Pos to Bytes (not emptied first); returns how many.
    qsizetype Read_Bytes(QByteArray& Bytes, qsizetype Len);

    void Set_UInt64(quint64 Value);
    void Set_UInt32(quint32 Value);
    void Set_UInt16(quint16 Value);
    void Set_UInt8(quint8 Value);
    void Set_Bool(bool Value);
    void Set_Bytes(const QByteArray& Value, qsizetype Max_Len = 0);
    void Set_String(const QString& Value, qsizetype Max_Len = 0);
    QString Get_String(qsizetype Len, const QString& Default_Value = {});
    quint64 Get_UInt64(quint64 Default_Value = 0);
    quint32 Get_UInt32(quint32 Default_Value = 0);
    quint16 Get_UInt16(quint16 Default_Value = 0);
    quint8 Get_UInt8(quint8 Default_Value = 0);
    bool Get_Bool(bool Default_Value = false);

    // An item longer than the 2-byte length can say is cut to Max_Item bytes,
    // so the length always matches the bytes behind it.
    void Push(const QByteArray& Value);
    void Push_String(const QString& Value, qsizetype Max_Len = 0);
    void Push_UInt64(quint64 Value);
    void Push_UInt32(quint32 Value);
    void Push_UInt16(quint16 Value);
    void Push_UInt8(quint8 Value);
    void Push_Bool(bool Value);
    // The next item into Bytes; returns its length (0 for none or an empty item).
    qsizetype Pop(QByteArray& Bytes);
    QString Pop_String(const QString& Default_Value = {});
    quint64 Pop_UInt64(quint64 Default_Value = 0);
    quint32 Pop_UInt32(quint32 Default_Value = 0);
    quint16 Pop_UInt16(quint16 Default_Value = 0);
    quint8 Pop_UInt8(quint8 Default_Value = 0);
    bool Pop_Bool(bool Default_Value = false);

private:
    quint64 GetNumber(int width, quint64 fallback);
    quint64 PopNumber(int width, quint64 fallback);
};
