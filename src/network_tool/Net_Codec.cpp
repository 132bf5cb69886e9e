/*
 * Thin wrappers over the utility library's encoding, text and byte routines, plus a fixed-width
 * text writer and a sequential field reader.
 */
#include "network_tool/Net_Codec.h"

#include "utility/kBytes.h"
#include "utility/kEncoding.h"
#include "utility/kStr.h"

namespace NetCodec {

QByteArray Ansi_Bytes(const QString& S)
{
    return kEncoding::ToAnsi(S);
}

QString Ansi_Text(const QByteArray& B)
{
    return kEncoding::FromAnsi(B);
}

QString Trim(const QString& S)
{
    return kStr::Trim(S);
}

QByteArray BE(quint64 Value, int Width)
{
    return kBytes::Sayisal_Veri(qint64(Value), Width);
}

quint64 Read_BE(const QByteArray& B, int Pos, int Width)
{
    return quint64(kBytes::Veri_Sayisal(B, Pos, Width));
}

quint64 Read_LE(const QByteArray& B, int Pos, int Width)
{
    return quint64(kBytes::Veri_Sayisal(B, Pos, Width, true));
}

QByteArray Fixed_Text(const QString& S, int Width)
{
    // For example, "AB" at width 4 gives A, B, 0, 0. Text longer than Width is cut after encoding.
    QByteArray b = Ansi_Bytes(Trim(S)).left(Width);
    b.append(QByteArray(Width - b.size(), 0));
    return b;
}

QByteArray Reader::Bytes(int N)
{
    QByteArray out(N, 0);
    for (int i = 0; i < N; ++i) {
        const int p = FPos + i;
        if (p >= 0 && p < FB.size())
            out[i] = FB.at(p);
    }
    // The position moves by N even past the end, so later fields keep their offsets.
    FPos += N;
    return out;
}

} // namespace NetCodec
