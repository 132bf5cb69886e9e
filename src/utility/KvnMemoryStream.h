#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class TKvnMemoryStream;

// Progress of a block-wise compression: the total, how far it got, whether this
// was the last block and whether it failed.
using TCompressEvent = std::function<void(qint64 Max, qint64 Position, bool Tamamlandi, bool Hata)>;

// The byte at an index outside the stream was asked for.
class EStreamIndex : public std::out_of_range
{
public:
    EStreamIndex();
};

// Any stream seen as an array of ANSI bytes: search, cut, copy, single bytes,
// text rewrites and zlib compression. Indexes are 0-based; an operation that
// reads at an index of its own leaves the caller's position where it was.
namespace kStream {

void Clear(QIODevice& Stream);
// First occurrence at or after Start_Pos, letters A-Z matched without regard to case.
qint64 Pos(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos = 0);
// Start of the last occurrence that ends at or before Start_Pos (negative: the last byte).
qint64 PosBack(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos = -1);
// Count bytes from Start_Pos (below 1: to the end); a count past the end is
// filled with zero bytes so fixed-size readers get their width.
QByteArray ToBytes(QIODevice& Stream, qint64 Start_Pos, qint64 Count);
QString Copy(QIODevice& Stream, qint64 Start_Pos, qint64 Count);
QString CopyStartEnd(QIODevice& Stream, qint64 Start_Pos, qint64 End_Pos);
char Get_Char(QIODevice& Stream, qint64 Index); // throws EStreamIndex
void Set_Char(QIODevice& Stream, qint64 Index, char Value);
void Delete(QIODevice& Stream, qint64 Index, qint64 Count);
// Replaces the numeric references of the twelve Turkish letters ("&#287;" ...)
// by the letters' ANSI bytes; the position ends at the end.
void Turkce_Ozel_To_Ansi(QIODevice& Stream);
// Rewrites every run of bytes from 128 up, read as UTF-8, in ANSI; bytes below
// 128 stay. The position ends at the end.
void UTF8ToAnsi(QIODevice& Stream);

bool Diziyi_Akintiya_Cevir(const QByteArray& Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef);
bool Diziyi_Akintiya_Cevir(const QString& Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef);
bool Akintiyi_Diziye_Cevir(TKvnMemoryStream* Kaynak, QString& Veri);
bool Akintiyi_Diziye_Cevir(TKvnMemoryStream* Kaynak, QByteArray& Veri);

// zlib format (RFC 1950) at the maximum level. A corrupt stream throws std::runtime_error.
bool Veriyi_Kompres_Yap(QIODevice* Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef);
bool Kompres_Veriyi_Ac(QIODevice* Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef);
std::unique_ptr<TKvnMemoryStream> Akis_Sikistir(QIODevice* Kaynak,
                                                const TCompressEvent& OnCompres = {});
std::unique_ptr<TKvnMemoryStream> Akis_Ac(QIODevice* Kaynak, qint64 Gercek_Uzunluk = 0,
                                          const TCompressEvent& OnDecompres = {});
bool Sikistir(QIODevice& Akis);
bool Ac(QIODevice& Akis);
bool Dosya_Sikistir(const QString& Kaynak_Dosya, const QString& Hedef_Dosya,
                    const TCompressEvent& OnCompres = {});
bool Dosya_Ac(const QString& Kaynak_Dosya, const QString& Hedef_Dosya, qint64 Gercek_Uzunluk = 0,
              const TCompressEvent& OnDecompres = {});

} // namespace kStream

// The same family for text: bytes are decoded by their preamble (UTF-8 or
// UTF-16) when they carry one, else as ANSI; text is written as ANSI.
namespace kBaseStream {

QString ConvertToUnicode(const QByteArray& Buffer, qsizetype Count = 0);
QByteArray ConvertToDefault(const QString& Unicode_String);
void Clear(QIODevice& Stream);
QString ToString(QIODevice& Stream, qint64 Count);
QString Copy(QIODevice& Stream, qint64 Start_Pos, qint64 Count);
QString CopyStartEnd(QIODevice& Stream, qint64 Start_Pos, qint64 End_Pos);
QChar Get_Char(QIODevice& Stream, qint64 Index);
void Set_Char(QIODevice& Stream, qint64 Index, QChar Value);
qint64 Pos(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos = 0);
qint64 Pos(QIODevice& Stream, QChar Sub_Char, qint64 Start_Pos = 0);
qint64 PosBack(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos = -1);
void Delete(QIODevice& Stream, qint64 Index, qint64 Count);
void Turkce_Ozel_To_Ansi(QIODevice& Stream);
void UTF8ToAnsi(QIODevice& Stream);
qint64 WriteString(QIODevice& Stream, const QString& S);
qint64 WriteString(QIODevice& Stream, const QString& S, qint64 Start_Pos);
qint64 ReadString(QIODevice& Stream, QString& S, qint64 Count);
qint64 ReadString(QIODevice& Stream, QString& S, qint64 Start_Pos, qint64 Count);
qint64 ReadStringStartEnd(QIODevice& Stream, QString& S, qint64 Start_Pos, qint64 End_Pos);

} // namespace kBaseStream

// An in-memory stream, open for reading and writing from construction. It is
// the receive buffer of the device link and the network tool: arrivals are
// appended, a complete frame is searched for, taken out and deleted from the
// front - all on the underlying QByteArray, never byte by byte.
class TKvnMemoryStream : public QBuffer
{
    Q_OBJECT
public:
    explicit TKvnMemoryStream(QObject* parent = nullptr);
    explicit TKvnMemoryStream(const QByteArray& content, QObject* parent = nullptr);

    // Drops everything (a QIODevice cannot be emptied otherwise).
    void Clear();
    void SetSize(qint64 NewSize);
    // Appends at the end, whatever the position; the position stays.
    void Append(const QByteArray& Bytes);

    QString Bytes(qint64 Count); // from index 0, whatever the position
    QString Copy(qint64 Start_Pos, qint64 Count);
    QString CopyStartEnd(qint64 Start_Pos, qint64 End_Pos);
    qint64 Pos(const QString& Sub_Str, qint64 Start_Pos = 0);
    qint64 Pos(char Sub_Char, qint64 Start_Pos = 0);
    qint64 PosBack(const QString& Sub_Str, qint64 Start_Pos = -1);
    void Delete(qint64 Index, qint64 Count);
    void Turkce_Ozel_To_Ansi();
    void UTF8ToAnsi();
    char Get_Char(qint64 Index);
    void Set_Char(qint64 Index, char Value);
    QByteArray ToBytes(qint64 Start_Pos, qint64 Count);
    QString ToString(qint64 Start_Pos, qint64 Count, bool Hex, const QString& Seperator = {});
    qint64 WriteString(const QString& S);
    qint64 WriteString(const QString& S, qint64 Start_Pos);
    qint64 ReadString(QString& S, qint64 Count);
    qint64 ReadString(QString& S, qint64 Start_Pos, qint64 Count);
    qint64 ReadStringStartEnd(QString& S, qint64 Start_Pos, qint64 End_Pos);
};
