#pragma once

// Byte-level helpers the tool's fixed-width records share, over the utility
// library's encodings: big-endian numbers, the device code page, zero-padded texts.

#include <QByteArray>
#include <QString>

namespace NetCodec {

QByteArray Ansi_Bytes(const QString& S);
QString Ansi_Text(const QByteArray& B);
// Removes leading and trailing characters of code 32 or below.
QString Trim(const QString& S);

QByteArray BE(quint64 Value, int Width);
// A field that does not lie wholly inside B reads as 0.
quint64 Read_BE(const QByteArray& B, int Pos, int Width);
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

} // namespace NetCodec
