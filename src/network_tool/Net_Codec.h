#pragma once

// Byte-level helpers the tool's records share: big-endian numbers, the device
// text code page and the length-prefixed items of the access-device records.

#include <QByteArray>
#include <QString>

namespace NetCodec {

QByteArray Ansi_Bytes(const QString& S);
QString Ansi_Text(const QByteArray& B);
// Removes leading and trailing characters of code 32 or below.
QString Trim(const QString& S);

QByteArray BE(quint64 Value, int Width);
quint64 Read_BE(const QByteArray& B, int Pos, int Width); // bytes past the end read as 0
quint64 Read_LE(const QByteArray& B, int Pos, int Width);

// Fixed-width text: trimmed, cut to Width or padded with zero bytes.
QByteArray Fixed_Text(const QString& S, int Width);

// Sequential reader: a field that runs past the end reads as zero bytes.
class Reader
{
public:
    explicit Reader(const QByteArray& B, int Pos = 0) : FB(B), FPos(Pos) {}
    QByteArray Bytes(int N);
    quint64 Number(int Width) { return Read_BE(Bytes(Width), 0, Width); }
    quint8 U8() { return quint8(Number(1)); }
    bool Bool() { return U8() != 0; }
    QString Text(int Width) { return Trim(Ansi_Text(Bytes(Width))); }
    void Skip(int N) { FPos += N; }
    int Pos() const { return FPos; }

private:
    const QByteArray& FB;
    int FPos;
};

// Items with a 2-byte big-endian length.
class ItemWriter
{
public:
    void Raw(const QByteArray& B) { FBuf += B; }
    void Push(const QByteArray& B);
    void Push_Number(quint64 Value, int Width) { Push(BE(Value, Width)); }
    void Push_Bool(bool B) { Push_Number(B ? 1 : 0, 1); }
    void Push_String(const QString& S, int Max_Len);
    QByteArray Buffer() const { return FBuf; }

private:
    QByteArray FBuf;
};

class ItemReader
{
public:
    explicit ItemReader(const QByteArray& B) : FB(B) {}
    // The next item, cut to the bytes present; empty when fewer than 2 remain.
    QByteArray Pop();
    quint64 Pop_Number(int Width, quint64 Default = 0);
    bool Pop_Bool(bool Default = false);
    QString Pop_String(const QString& Default = QString());

private:
    QByteArray FB;
    int FPos = 0;
};

} // namespace NetCodec

namespace NetCodec {
// Per-byte steps of the stored-text scrambler (a fixed bit permutation); the
// firmware files keep their entry addresses with it.
quint8 Stored_Text_Step(quint8 B);
quint8 Stored_Text_Unstep(quint8 B);
} // namespace NetCodec
