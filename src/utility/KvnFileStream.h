#pragma once

#include "utility/KvnMemoryStream.h"

#include <QFile>

// A file opened as a stream with the text helpers of kBaseStream as methods.
class TKvnFileStream : public QFile
{
    Q_OBJECT
public:
    // Opens at once; a file that cannot be opened throws std::runtime_error.
    TKvnFileStream(const QString& FileName, QIODevice::OpenMode Mode, QObject* parent = nullptr);

    QString Bytes(qint64 Count); // from the current position
    void Clear();
    QString Copy(qint64 Start_Pos, qint64 Count);
    QString CopyStartEnd(qint64 Start_Pos, qint64 End_Pos);
    qint64 Pos(const QString& Sub_Str, qint64 Start_Pos = 0);
    qint64 Pos(QChar Sub_Char, qint64 Start_Pos = 0);
    qint64 PosBack(const QString& Sub_Str, qint64 Start_Pos = -1);
    void Delete(qint64 Index, qint64 Count);
    void Turkce_Ozel_To_Ansi();
    void UTF8ToAnsi();
    QChar Get_Char(qint64 Index);
    void Set_Char(qint64 Index, QChar Value);
    qint64 WriteString(const QString& S);
    qint64 WriteString(const QString& S, qint64 Start_Pos);
    qint64 ReadString(QString& S, qint64 Count);
    qint64 ReadString(QString& S, qint64 Start_Pos, qint64 Count);
    qint64 ReadStringStartEnd(QString& S, qint64 Start_Pos, qint64 End_Pos);
};
