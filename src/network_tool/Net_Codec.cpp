#include "network_tool/Net_Codec.h"

namespace NetCodec {

QByteArray Ansi_Bytes(const QString& S)
{
    return S.toLatin1();
}

QString Ansi_Text(const QByteArray& B)
{
    return QString::fromLatin1(B);
}

QString Trim(const QString& S)
{
    int from = 0;
    int to = S.size();
    while (from < to && S.at(from).unicode() <= 32)
        ++from;
    while (to > from && S.at(to - 1).unicode() <= 32)
        --to;
    return S.mid(from, to - from);
}

QByteArray BE(quint64 Value, int Width)
{
    QByteArray out(Width, 0);
    for (int i = Width - 1; i >= 0; --i) {
        out[i] = char(Value & 0xFF);
        Value >>= 8;
    }
    return out;
}

quint64 Read_BE(const QByteArray& B, int Pos, int Width)
{
    quint64 v = 0;
    for (int i = 0; i < Width; ++i) {
        const int p = Pos + i;
        v = (v << 8) | ((p >= 0 && p < B.size()) ? quint8(B.at(p)) : 0);
    }
    return v;
}

quint64 Read_LE(const QByteArray& B, int Pos, int Width)
{
    quint64 v = 0;
    for (int i = Width - 1; i >= 0; --i) {
        const int p = Pos + i;
        v = (v << 8) | ((p >= 0 && p < B.size()) ? quint8(B.at(p)) : 0);
    }
    return v;
}

QByteArray Fixed_Text(const QString& S, int Width)
{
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
    FPos += N;
    return out;
}

void ItemWriter::Push(const QByteArray& B)
{
    const QByteArray item = B.left(0xFFFF);
    FBuf += BE(quint64(item.size()), 2);
    FBuf += item;
}

void ItemWriter::Push_String(const QString& S, int Max_Len)
{
    QString s = S;
    if (Max_Len > 0 && s.size() > Max_Len)
        s.truncate(Max_Len);
    Push(Ansi_Bytes(s));
}

QByteArray ItemReader::Pop()
{
    if (FB.size() - FPos < 2)
        return QByteArray();
    int len = int(Read_BE(FB, FPos, 2));
    FPos += 2;
    len = qMin(len, int(FB.size()) - FPos);
    const QByteArray item = FB.mid(FPos, len);
    FPos += len;
    return item;
}

quint64 ItemReader::Pop_Number(int Width, quint64 Default)
{
    const QByteArray item = Pop();
    return item.size() == Width ? Read_BE(item, 0, Width) : Default;
}

bool ItemReader::Pop_Bool(bool Default)
{
    const QByteArray item = Pop();
    return item.size() == 1 ? item.at(0) != 0 : Default;
}

QString ItemReader::Pop_String(const QString& Default)
{
    const QByteArray item = Pop();
    return item.isEmpty() ? Default : Ansi_Text(item);
}

} // namespace NetCodec

namespace NetCodec {

namespace {
constexpr int kStoredTextPermutation[8] = {3, 6, 0, 5, 1, 7, 2, 4};
}

quint8 Stored_Text_Step(quint8 B)
{
    quint8 out = 0;
    for (int i = 0; i < 8; ++i)
        if (B & (1u << i))
            out |= quint8(1u << kStoredTextPermutation[i]);
    return out;
}

quint8 Stored_Text_Unstep(quint8 B)
{
    quint8 out = 0;
    for (int i = 0; i < 8; ++i)
        if (B & (1u << kStoredTextPermutation[i]))
            out |= quint8(1u << i);
    return out;
}

} // namespace NetCodec
