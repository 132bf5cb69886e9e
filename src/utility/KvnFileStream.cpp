/*
 * Opens a file at construction and offers the kBaseStream text helpers as methods, each passing
 * this file as the stream. Positions and counts are bytes of the file; text goes out as ANSI bytes
 * and comes in through the byte-order-mark check of kBaseStream::ConvertToUnicode.
 */
#include "utility/KvnFileStream.h"

#include <stdexcept>

TKvnFileStream::TKvnFileStream(const QString& FileName, QIODevice::OpenMode Mode, QObject* parent)
    : QFile(FileName, parent)
{
    // The QFile error text goes into the exception, and a constructor that throws leaves no object
    // behind.
    if (!open(Mode))
        throw std::runtime_error(
            ("Cannot open file " + FileName + ": " + errorString()).toStdString());
}

QString TKvnFileStream::Bytes(qint64 Count)
{
    // Reads Count bytes from the current position without moving it; a Count of 0 or less reads to
    // the end.
    return kBaseStream::ToString(*this, Count);
}

void TKvnFileStream::Clear()
{
    // Truncates the file to nothing and puts the position at 0.
    kBaseStream::Clear(*this);
}

QString TKvnFileStream::Copy(qint64 Start_Pos, qint64 Count)
{
    return kBaseStream::Copy(*this, Start_Pos, Count);
}

QString TKvnFileStream::CopyStartEnd(qint64 Start_Pos, qint64 End_Pos)
{
    return kBaseStream::CopyStartEnd(*this, Start_Pos, End_Pos);
}

qint64 TKvnFileStream::Pos(const QString& Sub_Str, qint64 Start_Pos)
{
    return kBaseStream::Pos(*this, Sub_Str, Start_Pos);
}

qint64 TKvnFileStream::Pos(QChar Sub_Char, qint64 Start_Pos)
{
    return kBaseStream::Pos(*this, Sub_Char, Start_Pos);
}

qint64 TKvnFileStream::PosBack(const QString& Sub_Str, qint64 Start_Pos)
{
    return kBaseStream::PosBack(*this, Sub_Str, Start_Pos);
}

void TKvnFileStream::Delete(qint64 Index, qint64 Count)
{
    // Moves the bytes after the range down and shortens the file; the position is kept, but never
    // past the new end.
    kBaseStream::Delete(*this, Index, Count);
}

void TKvnFileStream::Turkce_Ozel_To_Ansi()
{
    kBaseStream::Turkce_Ozel_To_Ansi(*this);
}

void TKvnFileStream::UTF8ToAnsi()
{
    kBaseStream::UTF8ToAnsi(*this);
}

QChar TKvnFileStream::Get_Char(qint64 Index)
{
    return kBaseStream::Get_Char(*this, Index);
}

void TKvnFileStream::Set_Char(qint64 Index, QChar Value)
{
    kBaseStream::Set_Char(*this, Index, Value);
}

qint64 TKvnFileStream::WriteString(const QString& S)
{
    return kBaseStream::WriteString(*this, S);
}

qint64 TKvnFileStream::WriteString(const QString& S, qint64 Start_Pos)
{
    return kBaseStream::WriteString(*this, S, Start_Pos);
}

qint64 TKvnFileStream::ReadString(QString& S, qint64 Count)
{
    return kBaseStream::ReadString(*this, S, Count);
}

qint64 TKvnFileStream::ReadString(QString& S, qint64 Start_Pos, qint64 Count)
{
    return kBaseStream::ReadString(*this, S, Start_Pos, Count);
}

qint64 TKvnFileStream::ReadStringStartEnd(QString& S, qint64 Start_Pos, qint64 End_Pos)
{
    return kBaseStream::ReadStringStartEnd(*this, S, Start_Pos, End_Pos);
}
