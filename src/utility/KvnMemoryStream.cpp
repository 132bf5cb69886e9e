/*
 * Byte and text helpers for any QIODevice, zlib compression, and the memory stream that uses them.
 * kStream works on raw bytes and turns text into ANSI bytes with kBytes; kBaseStream adds
 * byte-order-mark detection when reading and goes through kStream for the rest. The helpers in the
 * anonymous namespace take a fast path for a QBuffer, and on other devices they seek, read and put
 * the position back; resizing works only on a QBuffer or a file. Deflate and Inflate stream
 * through fixed-size buffers and report progress through TCompressEvent, and TKvnMemoryStream is a
 * QBuffer opened read-write whose methods forward to kStream or kBaseStream.
 */
#include "utility/KvnMemoryStream.h"

#include "utility/kBytes.h"

#include <QFileDevice>
#include <QStringDecoder>
#include <optional>
#include <utility>
#include <zlib.h>

// Thrown by CheckIndex when an index is below 0 or not below the stream size.
EStreamIndex::EStreamIndex() : std::out_of_range("İndeks değeri akıştan büyük!") {}

namespace {

// Bytes [start, start + count) of the stream, cut at its end. A memory stream
// hands out a shared copy of its array; other devices are read and the
// position put back.
QByteArray ReadAt(QIODevice& s, qint64 start, qint64 count)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&s)) {
        const QByteArray& data = buffer->data();
        if (start == 0 && count >= data.size())
            return data;
        // mid cuts at the end of the array, so asking past it gives fewer bytes.
        return data.mid(start, count);
    }
    const qint64 former = s.pos();
    s.seek(start);
    QByteArray out = s.read(count);
    // Putting the old position back lets searches and copies run without disturbing the caller's
    // reading or writing.
    s.seek(former);
    return out;
}

QByteArray LowerAZ(QByteArray bytes)
{
    // Only ASCII A to Z are folded; every byte of 128 or above is compared exactly, so searches
    // ignore case only for ASCII letters.
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return bytes;
}

bool HasLetters(const QByteArray& bytes)
{
    for (char c : bytes)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

// The haystack for a search: folded to lower case only when the needle has
// letters, so searches for binary markers run on the shared array itself.
QByteArray SearchText(QIODevice& s, const QByteArray& needle)
{
    // Each search reads the whole stream, whatever its start.
    const QByteArray all = ReadAt(s, 0, s.size());
    return HasLetters(needle) ? LowerAZ(all) : all;
}

qint64 FindForward(QIODevice& s, const QByteArray& needle, qint64 start)
{
    if (s.size() == 0)
        return -1;
    // The needle is folded too, so ABC finds abc and Abc.
    const QByteArray folded = LowerAZ(needle);
    return SearchText(s, folded).indexOf(folded, qMax<qint64>(start, 0));
}

qint64 FindBackward(QIODevice& s, const QByteArray& needle, qint64 start)
{
    const qint64 size = s.size();
    if (size == 0)
        return -1;
    // lastEnd is the last byte a match may cover: with size 10, a 3-byte needle and start -1,
    // lastEnd is 9 and from is 7.
    const qint64 lastEnd = (start < 0 || start >= size) ? size - 1 : start;
    const qint64 from = lastEnd - (needle.size() - 1);
    // A needle longer than the bytes up to lastEnd cannot fit, so no search is made.
    if (from < 0)
        return -1;
    const QByteArray folded = LowerAZ(needle);
    return SearchText(s, folded).lastIndexOf(folded, from);
}

void CheckIndex(QIODevice& s, qint64 index)
{
    if (index < 0 || index >= s.size())
        throw EStreamIndex();
}

QByteArray StartEndBytes(QIODevice& s, qint64 start, qint64 end)
{
    if (start > end)
        std::swap(start, end);
    // end is inclusive: with size 10, (3, 20) gives bytes 3 to 9, seven in all, and (20, 3) gives
    // the same.
    const qint64 last = s.size() - 1;
    if (start > last)
        return {};
    // A range lying wholly below 0 ends with end below start and gives nothing.
    start = qMax<qint64>(start, 0);
    end = qMin(end, last);
    return end < start ? QByteArray() : ReadAt(s, start, end - start + 1);
}

// Replaces the whole content of a memory stream or a file.
void ReplaceContent(QIODevice& s, const QByteArray& content)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&s)) {
        // Assigning through buffer() swaps the bytes without closing or reopening the device.
        buffer->buffer() = content;
    } else {
        auto* file = qobject_cast<QFileDevice*>(&s);
        if (!file)
            throw std::invalid_argument("Stream cannot be resized");
        file->resize(0);
        file->seek(0);
        file->write(content);
    }
    // Every caller gets the position at 0; those that want it at the end seek again.
    s.seek(0);
}

constexpr qint64 kBlockSize = 102400;
// Reads are 1 MiB when no callback listens and 100 KiB blocks when progress is reported, so the
// callback is heard more often; the output buffer is 1 MiB either way.
constexpr qint64 kCopyBuffer = 1048576;

[[noreturn]] void ZlibFailure(const char* what, int code)
{
    throw std::runtime_error(std::string(what) + " failed (zlib " + std::to_string(code) + ")");
}

// Deflates src from its position to its end into dst at the maximum level.
// With a callback the source goes in blocks and the callback hears after each.
void Deflate(QIODevice& src, QIODevice& dst, const TCompressEvent& progress)
{
    z_stream z{};
    if (const int rc = deflateInit(&z, Z_BEST_COMPRESSION); rc != Z_OK)
        ZlibFailure("deflateInit", rc);
    // deflateEnd runs on every way out, including the throws from ZlibFailure.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
    const qint64 block = progress ? kBlockSize : kCopyBuffer;
    QByteArray out(kCopyBuffer, '\0');
    bool last = false;
    while (!last) {
        QByteArray in = src.read(block);
        // With progress, 250 000 bytes are read as 102 400, 102 400 and 45 200, the third being
        // last; a source of exactly 204 800 bytes ends on the second read because atEnd is then
        // true.
        last = src.atEnd() || in.size() < block;
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        int rc = Z_OK;
        // A full output buffer means zlib may hold more, so this loop drains it before the next
        // read.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            // Z_FINISH goes only with the last block, so zlib ends the stream once and flushes all
            // output.
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR)
                ZlibFailure("deflate", rc);
            dst.write(out.constData(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (progress)
            progress(src.size(), src.pos(), last, false);
    }
}

// Inflates src from its position until the zlib stream ends. A truncated or
// corrupt stream throws; the callback hears the produced size after each block.
void Inflate(QIODevice& src, QIODevice& dst, qint64 expected, const TCompressEvent& progress)
{
    z_stream z{};
    if (const int rc = inflateInit(&z); rc != Z_OK)
        ZlibFailure("inflateInit", rc);
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
    QByteArray out(kBlockSize, '\0');
    qint64 produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        QByteArray in = src.read(kBlockSize);
        // A source that runs out before the zlib end marker throws instead of returning part of
        // the data.
        if (in.isEmpty())
            ZlibFailure("inflate: data ends early;", Z_DATA_ERROR);
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is not treated as an error; the loop just reads more input.
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR)
                ZlibFailure("inflate", rc);
            const qint64 got = out.size() - z.avail_out;
            dst.write(out.constData(), got);
            produced += got;
            // expected is only passed through, 0 when the caller does not know the size; produced
            // is the running output total.
            if (progress && got > 0)
                progress(expected, produced, rc == Z_STREAM_END, false);
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
        // Bytes after the end of the zlib stream belong to the caller.
        if (rc == Z_STREAM_END && z.avail_in > 0 && !src.isSequential())
            src.seek(src.pos() - z.avail_in);
    }
}

} // namespace

namespace kStream {

void Clear(QIODevice& Stream)
{
    // Empties the stream and puts its position at 0.
    ReplaceContent(Stream, {});
}

qint64 Pos(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos)
{
    return FindForward(Stream, kBytes::FromString(Sub_Str), Start_Pos);
}

qint64 PosBack(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos)
{
    return FindBackward(Stream, kBytes::FromString(Sub_Str), Start_Pos);
}

QByteArray ToBytes(QIODevice& Stream, qint64 Start_Pos, qint64 Count)
{
    const qint64 size = Stream.size();
    if (Start_Pos < 0 || Start_Pos >= size)
        return {};
    // A Count of 0 or less means to the end.
    if (Count <= 0)
        Count = size - Start_Pos;
    QByteArray out = ReadAt(Stream, Start_Pos, Count);
    // A count past the end is padded with zero bytes: size 10, start 8 and count 5 give two bytes
    // and three zeros.
    out.resize(Count, '\0');
    return out;
}

QString Copy(QIODevice& Stream, qint64 Start_Pos, qint64 Count)
{
    return kBytes::ToString(ToBytes(Stream, Start_Pos, Count));
}

QString CopyStartEnd(QIODevice& Stream, qint64 Start_Pos, qint64 End_Pos)
{
    return kBytes::ToString(StartEndBytes(Stream, Start_Pos, End_Pos));
}

char Get_Char(QIODevice& Stream, qint64 Index)
{
    CheckIndex(Stream, Index);
    // CheckIndex throws EStreamIndex before any read outside the stream.
    return ReadAt(Stream, Index, 1).at(0);
}

void Set_Char(QIODevice& Stream, qint64 Index, char Value)
{
    CheckIndex(Stream, Index);
    if (auto* buffer = qobject_cast<QBuffer*>(&Stream)) {
        // A memory stream is written in place, leaving its position unchanged.
        buffer->buffer()[Index] = Value;
        return;
    }
    const qint64 former = Stream.pos();
    Stream.seek(Index);
    Stream.putChar(Value);
    Stream.seek(former);
}

void Delete(QIODevice& Stream, qint64 Index, qint64 Count)
{
    const qint64 size = Stream.size();
    // An index outside the stream or a count of 0 or less changes nothing.
    if (Index < 0 || Index >= size || Count <= 0)
        return;
    Count = qMin(Count, size - Index);
    const qint64 former = Stream.pos();
    const qint64 newSize = size - Count;
    if (auto* buffer = qobject_cast<QBuffer*>(&Stream)) {
        buffer->buffer().remove(Index, Count);
    } else if (auto* file = qobject_cast<QFileDevice*>(&Stream)) {
        // With size 10, Delete(2, 3) reads the 5 bytes from 5, writes them at 2 and resizes to 7.
        const QByteArray tail = ReadAt(Stream, Index + Count, size - Index - Count);
        file->seek(Index);
        file->write(tail);
        file->resize(newSize);
    } else {
        throw std::invalid_argument("Stream cannot be resized");
    }
    // A position past the new end would make the next write leave a gap.
    Stream.seek(qMin(former, newSize));
}

void Turkce_Ozel_To_Ansi(QIODevice& Stream)
{
    static const std::pair<const char*, QChar> references[] = {
        {"&#286;", u'Ğ'}, {"&#287;", u'ğ'}, {"&#220;", u'Ü'}, {"&#252;", u'ü'},
        {"&#350;", u'Ş'}, {"&#351;", u'ş'}, {"&#304;", u'İ'}, {"&#305;", u'ı'},
        {"&#214;", u'Ö'}, {"&#246;", u'ö'}, {"&#199;", u'Ç'}, {"&#231;", u'ç'},
    };
    // A reference always begins at its "&", which no other token can take, so
    // replacing the complete references one by one finds exactly those.
    QByteArray content = ReadAt(Stream, 0, Stream.size());
    if (content.isEmpty())
        return;
    for (const auto& [reference, letter] : references)
        content.replace(reference, kBytes::FromString(QString(letter)));
    ReplaceContent(Stream, content);
    // ReplaceContent left the position at 0; moving it to the end makes a following write append.
    Stream.seek(Stream.size());
}

void UTF8ToAnsi(QIODevice& Stream)
{
    const QByteArray content = ReadAt(Stream, 0, Stream.size());
    QByteArray out;
    out.reserve(content.size());
    for (qsizetype i = 0; i < content.size();) {
        qsizetype end = i;
        // Finds a run of bytes at or above 128; ASCII bytes are copied one at a time.
        while (end < content.size() && static_cast<quint8>(content.at(end)) >= 128)
            ++end;
        if (end == i) {
            out.append(content.at(i++));
            continue;
        }
        // The run is decoded as UTF-8 as a whole, so a character spread over several bytes stays
        // together, then kBytes turns it into ANSI.
        out.append(kBytes::FromString(QString::fromUtf8(content.mid(i, end - i))));
        i = end;
    }
    ReplaceContent(Stream, out);
    Stream.seek(Stream.size());
}

bool Diziyi_Akintiya_Cevir(const QByteArray& Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef)
{
    // Always succeeds; the new stream holds the bytes and reads from the start.
    Hedef = std::make_unique<TKvnMemoryStream>(Kaynak);
    return true;
}

bool Diziyi_Akintiya_Cevir(const QString& Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef)
{
    return Diziyi_Akintiya_Cevir(kBytes::FromString(Kaynak), Hedef);
}

bool Akintiyi_Diziye_Cevir(TKvnMemoryStream* Kaynak, QString& Veri)
{
    QByteArray bytes;
    const bool ok = Akintiyi_Diziye_Cevir(Kaynak, bytes);
    // The bytes go through the byte-order-mark check, so text saved as UTF-8 or UTF-16 with a mark
    // comes back as Unicode.
    Veri = ok ? kBaseStream::ConvertToUnicode(bytes) : QString();
    return ok;
}

bool Akintiyi_Diziye_Cevir(TKvnMemoryStream* Kaynak, QByteArray& Veri)
{
    Veri.clear();
    if (!Kaynak || Kaynak->size() == 0)
        return false;
    // The stream is left at its end after its bytes are taken.
    Kaynak->seek(Kaynak->size());
    Veri = Kaynak->data();
    return true;
}

bool Veriyi_Kompres_Yap(QIODevice* Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef)
{
    // Hedef is emptied first, so it is null whenever false is returned or an exception leaves.
    Hedef.reset();
    if (!Kaynak)
        return false;
    auto out = std::make_unique<TKvnMemoryStream>();
    // Compression always starts at the beginning of Kaynak, whatever its position.
    Kaynak->seek(0);
    Deflate(*Kaynak, *out, {});
    out->seek(0);
    Hedef = std::move(out);
    return true;
}

bool Kompres_Veriyi_Ac(QIODevice* Kaynak, std::unique_ptr<TKvnMemoryStream>& Hedef)
{
    Hedef.reset();
    if (!Kaynak)
        return false;
    auto out = std::make_unique<TKvnMemoryStream>();
    // Unlike compression there is no seek: inflating starts at Kaynak's current position, so
    // packed data inside a larger stream can be read from its offset.
    Inflate(*Kaynak, *out, 0, {});
    out->seek(0);
    Hedef = std::move(out);
    return true;
}

std::unique_ptr<TKvnMemoryStream> Akis_Sikistir(QIODevice* Kaynak, const TCompressEvent& OnCompres)
{
    // A null or empty source gives null; otherwise this compresses from the source's current
    // position and returns the result at position 0.
    if (!Kaynak || Kaynak->size() == 0)
        return nullptr;
    auto out = std::make_unique<TKvnMemoryStream>();
    Deflate(*Kaynak, *out, OnCompres);
    out->seek(0);
    return out;
}

std::unique_ptr<TKvnMemoryStream> Akis_Ac(QIODevice* Kaynak, qint64 Gercek_Uzunluk,
                                          const TCompressEvent& OnDecompres)
{
    if (!Kaynak || Kaynak->size() == 0)
        return nullptr;
    auto out = std::make_unique<TKvnMemoryStream>();
    Inflate(*Kaynak, *out, Gercek_Uzunluk, OnDecompres);
    out->seek(0);
    return out;
}

bool Sikistir(QIODevice& Akis)
{
    TKvnMemoryStream packed;
    Akis.seek(0);
    Deflate(Akis, packed, {});
    // The whole device is rewritten with the compressed bytes, so a file shrinks to them and the
    // position ends at 0.
    ReplaceContent(Akis, packed.data());
    return true;
}

bool Ac(QIODevice& Akis)
{
    TKvnMemoryStream plain;
    Akis.seek(0);
    Inflate(Akis, plain, 0, {});
    // Only the inflated output is kept; any bytes after the zlib stream are dropped with the rest.
    ReplaceContent(Akis, plain.data());
    return true;
}

namespace {

template <class Step> bool FileToFile(const QString& source, const QString& target, Step step)
{
    QFile in(source);
    // A missing source returns false before the target is created.
    if (!in.exists())
        return false;
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot open file " + source).toStdString());
    QFile out(target);
    // The target is truncated before any data is read, so a throw from the step leaves it partly
    // written.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("Cannot create file " + target).toStdString());
    step(in, out);
    return true;
}

} // namespace

bool Dosya_Sikistir(const QString& Kaynak_Dosya, const QString& Hedef_Dosya,
                    const TCompressEvent& OnCompres)
{
    return FileToFile(Kaynak_Dosya, Hedef_Dosya,
                      [&](QIODevice& in, QIODevice& out) { Deflate(in, out, OnCompres); });
}

bool Dosya_Ac(const QString& Kaynak_Dosya, const QString& Hedef_Dosya, qint64 Gercek_Uzunluk,
              const TCompressEvent& OnDecompres)
{
    return FileToFile(Kaynak_Dosya, Hedef_Dosya, [&](QIODevice& in, QIODevice& out) {
        Inflate(in, out, Gercek_Uzunluk, OnDecompres);
    });
}

} // namespace kStream

namespace kBaseStream {

QString ConvertToUnicode(const QByteArray& Buffer, qsizetype Count)
{
    // A Count below 1, or at least the size, takes the whole buffer.
    const QByteArray bytes = (Count < 1 || Count >= Buffer.size()) ? Buffer : Buffer.left(Count);
    std::optional<QStringConverter::Encoding> encoding;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        encoding = QStringConverter::Utf8;
    else if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    // Without a mark the bytes are read as ANSI by kBytes.
    if (!encoding)
        return kBytes::ToString(bytes);
    // The preamble stays in the text, as a character of its own.
    QStringDecoder decoder(*encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray ConvertToDefault(const QString& Unicode_String)
{
    return kBytes::FromString(Unicode_String);
}

void Clear(QIODevice& Stream)
{
    kStream::Clear(Stream);
}

QString ToString(QIODevice& Stream, qint64 Count)
{
    // Reads from the current position without moving it, since kStream::ToBytes reads through
    // ReadAt.
    return Copy(Stream, Stream.pos(), Count);
}

QString Copy(QIODevice& Stream, qint64 Start_Pos, qint64 Count)
{
    return ConvertToUnicode(kStream::ToBytes(Stream, Start_Pos, Count));
}

QString CopyStartEnd(QIODevice& Stream, qint64 Start_Pos, qint64 End_Pos)
{
    return ConvertToUnicode(StartEndBytes(Stream, Start_Pos, End_Pos));
}

QChar Get_Char(QIODevice& Stream, qint64 Index)
{
    // A single byte can hold no byte-order mark, so it always decodes as ANSI.
    return ConvertToUnicode(QByteArray(1, kStream::Get_Char(Stream, Index))).at(0);
}

void Set_Char(QIODevice& Stream, qint64 Index, QChar Value)
{
    // Unlike WriteString, which quietly writes nothing, an index outside the stream throws here.
    CheckIndex(Stream, Index);
    WriteString(Stream, QString(Value), Index);
}

qint64 Pos(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos)
{
    return kStream::Pos(Stream, Sub_Str, Start_Pos);
}

qint64 Pos(QIODevice& Stream, QChar Sub_Char, qint64 Start_Pos)
{
    return kStream::Pos(Stream, QString(Sub_Char), Start_Pos);
}

qint64 PosBack(QIODevice& Stream, const QString& Sub_Str, qint64 Start_Pos)
{
    return kStream::PosBack(Stream, Sub_Str, Start_Pos);
}

void Delete(QIODevice& Stream, qint64 Index, qint64 Count)
{
    kStream::Delete(Stream, Index, Count);
}

void Turkce_Ozel_To_Ansi(QIODevice& Stream)
{
    kStream::Turkce_Ozel_To_Ansi(Stream);
}

void UTF8ToAnsi(QIODevice& Stream)
{
    kStream::UTF8ToAnsi(Stream);
}

qint64 WriteString(QIODevice& Stream, const QString& S)
{
    // Writes at the current position and moves it; the result is QIODevice::write's count, -1 on
    // failure.
    return Stream.write(ConvertToDefault(S));
}

qint64 WriteString(QIODevice& Stream, const QString& S, qint64 Start_Pos)
{
    // Start_Pos must lie inside the stream: writing at its size, to append, returns 0 and writes
    // nothing.
    if (Start_Pos < 0 || Start_Pos >= Stream.size())
        return 0;
    const qint64 former = Stream.pos();
    Stream.seek(Start_Pos);
    const qint64 written = WriteString(Stream, S);
    // The position is put back, so this overwrite does not move the caller's place.
    Stream.seek(former);
    return written;
}

qint64 ReadString(QIODevice& Stream, QString& S, qint64 Count)
{
    const qint64 start = Stream.pos();
    const qint64 left = Stream.size() - start;
    if (Count < 1)
        Count = qMax<qint64>(left, 0);
    QByteArray bytes = Stream.read(Count);
    // Missing bytes are padded with zeros, and the result counts characters, not bytes: six bytes
    // with a UTF-16 mark give three characters, the mark among them.
    bytes.resize(Count, '\0');
    S = ConvertToUnicode(bytes);
    return S.size();
}

qint64 ReadString(QIODevice& Stream, QString& S, qint64 Start_Pos, qint64 Count)
{
    S = Copy(Stream, Start_Pos, Count);
    return S.size();
}

qint64 ReadStringStartEnd(QIODevice& Stream, QString& S, qint64 Start_Pos, qint64 End_Pos)
{
    S = CopyStartEnd(Stream, Start_Pos, End_Pos);
    return S.size();
}

} // namespace kBaseStream

TKvnMemoryStream::TKvnMemoryStream(QObject* parent) : QBuffer(parent)
{
    // Opened at once, so the stream can be written and read without an open call.
    open(QIODevice::ReadWrite);
}

TKvnMemoryStream::TKvnMemoryStream(const QByteArray& content, QObject* parent) : QBuffer(parent)
{
    // The content is set before opening, so the position starts at 0 at its front.
    setData(content);
    open(QIODevice::ReadWrite);
}

void TKvnMemoryStream::Clear()
{
    kStream::Clear(*this);
}

void TKvnMemoryStream::SetSize(qint64 NewSize)
{
    const qint64 former = pos();
    // A negative size empties the stream, growing pads with zeros, and a position past the new end
    // moves to it.
    buffer().resize(qMax<qint64>(NewSize, 0), '\0');
    seek(qMin(former, size()));
}

void TKvnMemoryStream::Append(const QByteArray& Bytes)
{
    buffer().append(Bytes);
}

QString TKvnMemoryStream::Bytes(qint64 Count)
{
    // Unlike the file stream's Bytes, this counts from 0 rather than from the position, and reads
    // as ANSI without the byte-order-mark check.
    return kStream::Copy(*this, 0, Count);
}

QString TKvnMemoryStream::Copy(qint64 Start_Pos, qint64 Count)
{
    return kStream::Copy(*this, Start_Pos, Count);
}

QString TKvnMemoryStream::CopyStartEnd(qint64 Start_Pos, qint64 End_Pos)
{
    return kStream::CopyStartEnd(*this, Start_Pos, End_Pos);
}

qint64 TKvnMemoryStream::Pos(const QString& Sub_Str, qint64 Start_Pos)
{
    return kStream::Pos(*this, Sub_Str, Start_Pos);
}

qint64 TKvnMemoryStream::Pos(char Sub_Char, qint64 Start_Pos)
{
    // The byte is searched as it is, with no ANSI conversion; letters still match either case.
    return FindForward(*this, QByteArray(1, Sub_Char), Start_Pos);
}

qint64 TKvnMemoryStream::PosBack(const QString& Sub_Str, qint64 Start_Pos)
{
    return kStream::PosBack(*this, Sub_Str, Start_Pos);
}

void TKvnMemoryStream::Delete(qint64 Index, qint64 Count)
{
    kStream::Delete(*this, Index, Count);
}

void TKvnMemoryStream::Turkce_Ozel_To_Ansi()
{
    kStream::Turkce_Ozel_To_Ansi(*this);
}

void TKvnMemoryStream::UTF8ToAnsi()
{
    kStream::UTF8ToAnsi(*this);
}

char TKvnMemoryStream::Get_Char(qint64 Index)
{
    return kStream::Get_Char(*this, Index);
}

void TKvnMemoryStream::Set_Char(qint64 Index, char Value)
{
    kStream::Set_Char(*this, Index, Value);
}

QByteArray TKvnMemoryStream::ToBytes(qint64 Start_Pos, qint64 Count)
{
    return kStream::ToBytes(*this, Start_Pos, Count);
}

QString TKvnMemoryStream::ToString(qint64 Start_Pos, qint64 Count, bool Hex,
                                   const QString& Seperator)
{
    return kBytes::ToString(ToBytes(Start_Pos, Count), Hex, Seperator, false);
}

qint64 TKvnMemoryStream::WriteString(const QString& S)
{
    return kBaseStream::WriteString(*this, S);
}

qint64 TKvnMemoryStream::WriteString(const QString& S, qint64 Start_Pos)
{
    return kBaseStream::WriteString(*this, S, Start_Pos);
}

qint64 TKvnMemoryStream::ReadString(QString& S, qint64 Count)
{
    // Goes through kBaseStream, so a leading byte-order mark is honoured, unlike Copy.
    return kBaseStream::ReadString(*this, S, Count);
}

qint64 TKvnMemoryStream::ReadString(QString& S, qint64 Start_Pos, qint64 Count)
{
    return kBaseStream::ReadString(*this, S, Start_Pos, Count);
}

qint64 TKvnMemoryStream::ReadStringStartEnd(QString& S, qint64 Start_Pos, qint64 End_Pos)
{
    return kBaseStream::ReadStringStartEnd(*this, S, Start_Pos, End_Pos);
}
