/*
 * Two byte queues for stored and device records. TFIFOBytes appends at the end and consumes by
 * removing bytes from the front, and every fixed-width read goes through Take, which empties the
 * queue on a short read. TFIFOMini never removes bytes: reads advance Pos, so the buffer can be
 * read again after Set_Buffer, and pushed items carry a 2-byte length that Pop reads first. Both
 * write and read integers through the two big-endian helpers below, so a value written with one
 * width must be read with the same width.
 */
#include "utility/FIFOBytes.h"

#include "utility/kBytes.h"

namespace {

QByteArray BigEndian(quint64 value, int width)
{
    return kBytes::Sayisal_Veri(static_cast<qint64>(value), width);
}

quint64 ReadBigEndian(const QByteArray& bytes)
{
    // The whole array is read as one number, so the width is bytes.size(): 00 02 gives 2.
    return static_cast<quint64>(kBytes::Veri_Sayisal(bytes, 0, static_cast<int>(bytes.size())));
}

} // namespace

// --- TFIFOBytes -------------------------------------------------------------------

QByteArray TFIFOBytes::ToHex() const
{
    return Buffer.toHex().toUpper();
}

QString TFIFOBytes::ToString(bool Hex, const QString& Ayirici) const
{
    return kBytes::ToString(Buffer, Hex, Ayirici, false);
}

void TFIFOBytes::AddBool(bool Value)
{
    Buffer.append(kBytes::Mantiksal_Veri(Value));
}

void TFIFOBytes::AddByte(quint8 Value)
{
    Buffer.append(static_cast<char>(Value));
}

void TFIFOBytes::AddInt16(qint16 Value)
{
    // Casting to quint16 first keeps only the 16-bit pattern: -2 becomes 0xFFFE and is written FF
    // FE.
    Buffer.append(BigEndian(static_cast<quint16>(Value), 2));
}

void TFIFOBytes::AddUInt16(quint16 Value)
{
    Buffer.append(BigEndian(Value, 2));
}

void TFIFOBytes::AddInt32(qint32 Value)
{
    Buffer.append(BigEndian(static_cast<quint32>(Value), 4));
}

void TFIFOBytes::AddUInt32(quint32 Value)
{
    Buffer.append(BigEndian(Value, 4));
}

void TFIFOBytes::AddInt64(qint64 Value)
{
    Buffer.append(BigEndian(static_cast<quint64>(Value), 8));
}

void TFIFOBytes::AddUInt64(quint64 Value)
{
    Buffer.append(BigEndian(Value, 8));
}

void TFIFOBytes::AddBytes(const QByteArray& Value)
{
    // A 4-byte length goes first: AB is stored as 00 00 00 02 41 42, and an empty array as four
    // zero bytes.
    AddInt32(static_cast<qint32>(Value.size()));
    Buffer.append(Value);
}

void TFIFOBytes::AddString(const QString& Value)
{
    AddBytes(kBytes::FromString(Value));
}

void TFIFOBytes::AddGraph(const QByteArray& Picture_Bytes)
{
    AddBytes(Picture_Bytes);
}

void TFIFOBytes::AddDate(const TDateTime& Value)
{
    // GetDate, GetTime and GetDateTime take exactly 4, 3 and 7 bytes, so the forms written here
    // must keep those sizes.
    Buffer.append(kBytes::Tarihsel_Veri(Value, true, false));
}

void TFIFOBytes::AddTime(const TDateTime& Value)
{
    Buffer.append(kBytes::Tarihsel_Veri(Value, false, true));
}

void TFIFOBytes::AddDateTime(const TDateTime& Value)
{
    Buffer.append(kBytes::Tarihsel_Veri(Value, true, true));
}

// n = 0 succeeds with an empty result; a short queue loses all of its bytes, not only the n asked
// for.
bool TFIFOBytes::Take(qsizetype n, QByteArray& out)
{
    if (Buffer.size() < n) {
        Buffer.clear();
        out.clear();
        return false;
    }
    out = Buffer.left(n);
    Buffer.remove(0, n);
    return true;
}

quint64 TFIFOBytes::TakeNumber(int width, quint64 fallback)
{
    QByteArray bytes;
    return Take(width, bytes) ? ReadBigEndian(bytes) : fallback;
}

quint8 TFIFOBytes::GetByte(quint8 Default)
{
    // Unlike the wider getters an empty queue has nothing to clear.
    if (Buffer.isEmpty())
        return Default;
    // With at least one byte left this never falls back to Default.
    return static_cast<quint8>(TakeNumber(1, Default));
}

qint8 TFIFOBytes::GetInt8(qint8 Default)
{
    return static_cast<qint8>(GetByte(static_cast<quint8>(Default)));
}

bool TFIFOBytes::GetBool(bool Default)
{
    if (Buffer.isEmpty())
        return Default;
    // Any non-zero byte is true, so 02 reads as true.
    return GetByte() != 0;
}

qint16 TFIFOBytes::GetInt16(qint16 Default)
{
    // The default goes through quint16 and back, so a negative Default survives; FF FE reads as
    // -2.
    return static_cast<qint16>(TakeNumber(2, static_cast<quint16>(Default)));
}

quint16 TFIFOBytes::GetUInt16(quint16 Default)
{
    return static_cast<quint16>(TakeNumber(2, Default));
}

qint32 TFIFOBytes::GetInt32(qint32 Default)
{
    return static_cast<qint32>(TakeNumber(4, static_cast<quint32>(Default)));
}

quint32 TFIFOBytes::GetUInt32(quint32 Default)
{
    return static_cast<quint32>(TakeNumber(4, Default));
}

qint64 TFIFOBytes::GetInt64(qint64 Default)
{
    return static_cast<qint64>(TakeNumber(8, static_cast<quint64>(Default)));
}

quint64 TFIFOBytes::GetUInt64(quint64 Default)
{
    return TakeNumber(8, Default);
}

TDateTime TFIFOBytes::GetDate(const TDateTime& Default)
{
    QByteArray bytes;
    if (!Take(4, bytes))
        return Default;
    // The four bytes are already gone from the queue when kBytes converts them.
    return kBytes::Veri_Tarihsel(bytes, 0, true, false);
}

TDateTime TFIFOBytes::GetTime(const TDateTime& Default)
{
    QByteArray bytes;
    if (!Take(3, bytes))
        return Default;
    return kBytes::Veri_Tarihsel(bytes, 0, false, true);
}

TDateTime TFIFOBytes::GetDateTime(const TDateTime& Default)
{
    QByteArray bytes;
    if (!Take(7, bytes))
        return Default;
    bytes.remove(3, 1); // the weekday is implied by the date
    return kBytes::Veri_Tarihsel(bytes, 0, true, true);
}

qint32 TFIFOBytes::ReadLength()
{
    // A short queue gives 0 and is cleared; FF FF FF FF gives -1, which every caller treats like
    // 0.
    return static_cast<qint32>(TakeNumber(4, 0));
}

QByteArray TFIFOBytes::GetBytes(qsizetype Bytes_Count)
{
    if (Bytes_Count < 1)
        return {};
    // Unlike Take, a short queue gives what is left: 10 asked with 4 left returns those 4 and
    // empties the queue.
    const qsizetype n = qMin(Bytes_Count, Buffer.size());
    QByteArray out = Buffer.left(n);
    Buffer.remove(0, n);
    return out;
}

QByteArray TFIFOBytes::GetBytes()
{
    return GetBytes(ReadLength());
}

QString TFIFOBytes::GetString(const QString& Default)
{
    const qint32 length = ReadLength();
    // A string written empty has length 0 and so reads back as Default, not as empty text; a
    // length larger than what remains yields the shorter text.
    if (length < 1)
        return Default;
    return kBytes::ToString(GetBytes(length));
}

QByteArray TFIFOBytes::GetGraph()
{
    const qint32 length = ReadLength();
    QByteArray picture;
    // Take makes the picture all or nothing, unlike GetString.
    if (length > 0)
        Take(length, picture);
    return picture;
}

QByteArray TFIFOBytes::FromBytes(const QByteArray& ABytes, qsizetype ABytes_Pos, qsizetype Count)
{
    Buffer = kBytes::GetBytes(ABytes, ABytes_Pos, Count);
    return {};
}

void TFIFOBytes::WriteBuffer(const QString& S)
{
    // Replaces the queue instead of appending to it.
    Buffer = kBytes::FromString(S);
}

// --- TFIFOMini --------------------------------------------------------------------

TFIFOMini::TFIFOMini(const QByteArray& ABuffer, bool Copy)
{
    Set_Buffer(ABuffer, Copy);
}

void TFIFOMini::Set_Buffer(const QByteArray& ABuffer, bool /*Copy*/)
{
    // QByteArray shares on copy and detaches on write, so the caller's array is
    // safe whichever way it asks.
    Buffer = ABuffer;
    // Reading starts again at the front of the new buffer.
    Pos = 0;
}

void TFIFOMini::Clear()
{
    Buffer.clear();
    Pos = 0;
}

void TFIFOMini::Write_Bytes(const QByteArray& Value, qsizetype Len)
{
    // Len 0, negative or past the end writes all of Value; Len 3 on five bytes writes the first
    // three.
    Buffer.append((Len <= 0 || Len > Value.size()) ? Value : Value.left(Len));
}

qsizetype TFIFOMini::Read_Bytes(QByteArray& Bytes, qsizetype Len)
{
    // Only a positive n appends and moves Pos; at the end of the buffer n is 0.
    const qsizetype n = qMin(Len, Buffer.size() - Pos);
    if (n > 0) {
        Bytes.append(Buffer.mid(Pos, n));
        Pos += static_cast<qint32>(n);
    }
    return n;
}

void TFIFOMini::Set_UInt64(quint64 Value)
{
    Buffer.append(BigEndian(Value, 8));
}

void TFIFOMini::Set_UInt32(quint32 Value)
{
    Buffer.append(BigEndian(Value, 4));
}

void TFIFOMini::Set_UInt16(quint16 Value)
{
    Buffer.append(BigEndian(Value, 2));
}

void TFIFOMini::Set_UInt8(quint8 Value)
{
    Buffer.append(BigEndian(Value, 1));
}

void TFIFOMini::Set_Bool(bool Value)
{
    Buffer.append(kBytes::Mantiksal_Veri(Value));
}

void TFIFOMini::Set_Bytes(const QByteArray& Value, qsizetype Max_Len)
{
    // No length goes in front, so the reader must know the size, as Get_String(Len) does.
    Buffer.append((Max_Len > 0 && Max_Len < Value.size()) ? Value.left(Max_Len) : Value);
}

void TFIFOMini::Set_String(const QString& Value, qsizetype Max_Len)
{
    Buffer.append(kBytes::FromString(Value, 0, Max_Len > 0 ? Max_Len : 0));
}

QString TFIFOMini::Get_String(qsizetype Len, const QString& Default_Value)
{
    QByteArray bytes;
    // Fewer bytes than Len give the shorter text; none give Default_Value.
    if (Read_Bytes(bytes, Len) < 1)
        return Default_Value;
    return kBytes::ToString(bytes);
}

quint64 TFIFOMini::GetNumber(int width, quint64 fallback)
{
    QByteArray bytes;
    // A partial read still moves Pos: with 3 bytes left Get_UInt32 moves to the end and returns
    // the default.
    return Read_Bytes(bytes, width) == width ? ReadBigEndian(bytes) : fallback;
}

quint64 TFIFOMini::Get_UInt64(quint64 Default_Value)
{
    return GetNumber(8, Default_Value);
}

quint32 TFIFOMini::Get_UInt32(quint32 Default_Value)
{
    return static_cast<quint32>(GetNumber(4, Default_Value));
}

quint16 TFIFOMini::Get_UInt16(quint16 Default_Value)
{
    return static_cast<quint16>(GetNumber(2, Default_Value));
}

quint8 TFIFOMini::Get_UInt8(quint8 Default_Value)
{
    return static_cast<quint8>(GetNumber(1, Default_Value));
}

bool TFIFOMini::Get_Bool(bool Default_Value)
{
    QByteArray bytes;
    return Read_Bytes(bytes, 1) == 1 ? bytes.at(0) != 0 : Default_Value;
}

void TFIFOMini::Push(const QByteArray& Value)
{
    const QByteArray item = Value.left(Max_Item);
    // The length is written after the cut, so it matches the bytes: AB becomes 00 02 41 42.
    Buffer.append(BigEndian(static_cast<quint64>(item.size()), 2));
    Buffer.append(item);
}

void TFIFOMini::Push_String(const QString& Value, qsizetype Max_Len)
{
    Push(kBytes::FromString(Value, 0, Max_Len > 0 ? Max_Len : 0));
}

void TFIFOMini::Push_UInt64(quint64 Value)
{
    Push(BigEndian(Value, 8));
}

void TFIFOMini::Push_UInt32(quint32 Value)
{
    Push(BigEndian(Value, 4));
}

void TFIFOMini::Push_UInt16(quint16 Value)
{
    Push(BigEndian(Value, 2));
}

void TFIFOMini::Push_UInt8(quint8 Value)
{
    Push(BigEndian(Value, 1));
}

void TFIFOMini::Push_Bool(bool Value)
{
    Push(kBytes::Mantiksal_Veri(Value));
}

qsizetype TFIFOMini::Pop(QByteArray& Bytes)
{
    Bytes.clear();
    // With fewer than 2 bytes left Pos does not move.
    if (Buffer.size() - Pos < 2)
        return 0;
    qsizetype length = kBytes::Veri_Sayisal(Buffer, Pos, 2);
    Pos += 2;
    if (length > 0) {
        // A length past the end is cut: a stated 5 with 3 left gives 3 bytes and leaves Pos at the
        // end.
        length = qMin(length, Buffer.size() - Pos);
        Bytes = Buffer.mid(Pos, length);
        Pos += static_cast<qint32>(length);
    }
    return length;
}

QString TFIFOMini::Pop_String(const QString& Default_Value)
{
    QByteArray item;
    return Pop(item) > 0 ? kBytes::ToString(item) : Default_Value;
}

quint64 TFIFOMini::PopNumber(int width, quint64 fallback)
{
    QByteArray item;
    // The item must be exactly width long: a Push_UInt16 item popped with Pop_UInt32 has length 2,
    // not 4, and returns the default.
    return Pop(item) == width ? ReadBigEndian(item) : fallback;
}

quint64 TFIFOMini::Pop_UInt64(quint64 Default_Value)
{
    return PopNumber(8, Default_Value);
}

quint32 TFIFOMini::Pop_UInt32(quint32 Default_Value)
{
    return static_cast<quint32>(PopNumber(4, Default_Value));
}

quint16 TFIFOMini::Pop_UInt16(quint16 Default_Value)
{
    return static_cast<quint16>(PopNumber(2, Default_Value));
}

quint8 TFIFOMini::Pop_UInt8(quint8 Default_Value)
{
    return static_cast<quint8>(PopNumber(1, Default_Value));
}

bool TFIFOMini::Pop_Bool(bool Default_Value)
{
    QByteArray item;
    return Pop(item) == 1 ? item.at(0) != 0 : Default_Value;
}
