/*
 * Exercises TKvnMemoryStream, a byte buffer used as a stream, and the helpers around it. It covers
 * case-insensitive forward and backward search, range removal and copying, single-byte access,
 * code-page text reading and writing, and preamble-aware Unicode conversion. It also covers the
 * kStream zlib compression helpers in their stream, in-place and file forms, numeric-reference and
 * UTF-8 rewriting to single-byte text, and the same text helpers on TKvnFileStream. Each test
 * builds its own stream, so nothing is shared between them. Many checks assert that pos() is
 * unchanged after a query taking an explicit index, so those queries must not move the stream.
 */
#include "utility/KvnMemoryStream.h"

#include "utility/KvnFileStream.h"
#include "utility/kBytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaced groups in the
// preamble cases below still give contiguous bytes.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(KvnMemoryStream, SearchesForwardAndBackWithoutRegardToLetterCase)
{
    TKvnMemoryStream s(QByteArray("xx<GetConf>yy"));
    // The position is set away from zero so the check on pos() at the end can show that none of
    // the searches moved it.
    s.seek(4);
    struct Case
    {
        const char* text;
        qint64 start;
        qint64 expected;
    };
    // Buffer indices: '<' is 2, "Conf" starts at 6, the two 'y' are 11 and 12. The start index is
    // inclusive ({"<GETCONF>", 2} finds 2, start 3 finds nothing). A negative start acts as 0
    // ("conf>y" from -4 finds 6). A match may not run past the end ("yyy" from 11).
    const Case forward[] = {{"<getconf>", 0, 2}, {"<getconf>", 3, -1}, {"<GETCONF>", 2, 2},
                            {"Y", 0, 11},        {"conf>y", -4, 6},    {"zz", 0, -1},
                            {"yyy", 11, -1}};
    for (const Case& c : forward)
        EXPECT_EQ(s.Pos(QString::fromLatin1(c.text), c.start), c.expected) << c.text << c.start;
    // Going backward, the start bounds the last byte a match may occupy: "<GETCONF>" spans 2..10,
    // so start 9 fails and start 10 finds 2. For the same reason "xx<" (ending at 2) fails with
    // start 1. Start -1 or a start past the end (100) searches from the last byte.
    const Case backward[] = {{"y", -1, 12},        {"y", 11, 11},        {"x", 5, 1},
                             {"<GETCONF>", 9, -1}, {"<GETCONF>", 10, 2}, {"y", 100, 12},
                             {"xx<", 1, -1}};
    for (const Case& c : backward)
        EXPECT_EQ(s.PosBack(QString::fromLatin1(c.text), c.start), c.expected) << c.text << c.start;
    // The single-character overload finds the only 'G', the byte right after '<'.
    EXPECT_EQ(s.Pos('G'), 3);
    EXPECT_EQ(s.pos(), 4);

    // On an empty stream and for an empty needle the result is -1, never 0.
    TKvnMemoryStream empty;
    EXPECT_EQ(empty.Pos(QStringLiteral("a")), -1);
    EXPECT_EQ(empty.Pos(QString()), -1);
    EXPECT_EQ(empty.PosBack(QStringLiteral("a")), -1);
}

TEST(KvnMemoryStream, SearchComparesAnsiBytesAndFoldsOnlyAsciiLetters)
{
    // FromString stores each Turkish letter as one byte, so "<ÇAL>" begins at byte 4, after a, b,
    // İ and ı.
    TKvnMemoryStream s(kBytes::FromString(QStringLiteral("abİı<ÇAL>")));
    EXPECT_EQ(s.Pos(QStringLiteral("<Çal>")), 4);
    EXPECT_EQ(s.Pos(QStringLiteral("<çal>")), -1); // Ç and ç are different bytes
    // Only ASCII letters are folded, so the dotted capital İ is found as itself but plain "i" does
    // not match it.
    EXPECT_EQ(s.Pos(QStringLiteral("İ")), 2);
    EXPECT_EQ(s.Pos(QStringLiteral("i")), -1);
}

TEST(KvnMemoryStream, DeleteCutsTheBufferAndKeepsThePositionInside)
{
    struct Case
    {
        qint64 index;
        qint64 count;
        qint64 positionBefore;
        const char* remaining;
        qint64 positionAfter;
    };
    // Removal is clipped to the buffer: {3, 10} removes only "DE". An index at or past the end, a
    // zero count or a negative index changes nothing. The position is not shifted by the removed
    // count; it is only pulled down to the new size when it lies past it. Example: position 4 with
    // {1, 2} leaves "ADE" and position 3, not 2.
    const Case cases[] = {
        {1, 2, 0, "ADE", 0},   {1, 2, 4, "ADE", 3},   {3, 10, 1, "ABC", 1},   {3, 10, 5, "ABC", 3},
        {5, 1, 2, "ABCDE", 2}, {0, 0, 2, "ABCDE", 2}, {-1, 2, 2, "ABCDE", 2}, {0, 5, 5, "", 0},
    };
    for (const Case& c : cases) {
        TKvnMemoryStream s(QByteArray("ABCDE"));
        s.seek(c.positionBefore);
        s.Delete(c.index, c.count);
        EXPECT_EQ(s.data(), QByteArray(c.remaining)) << c.index << "," << c.count;
        EXPECT_EQ(s.pos(), c.positionAfter) << c.index << "," << c.count;
    }
}

TEST(KvnMemoryStream, SingleBytesAreCheckedAgainstTheEnd)
{
    TKvnMemoryStream s(QByteArray("ABC"));
    s.seek(1);
    // Get_Char and Set_Char take absolute indices, not offsets from the current position, and
    // leave that position at 1.
    EXPECT_EQ(s.Get_Char(2), 'C');
    EXPECT_EQ(s.pos(), 1);
    s.Set_Char(0, 'z');
    EXPECT_EQ(s.data(), QByteArray("zBC"));
    EXPECT_EQ(s.pos(), 1);
    // Index 3 equals the size, and -1 lies before the start. Both count as out of range for
    // reading and writing, and each throws EStreamIndex with the same message.
    for (qint64 index : {qint64(3), qint64(-1)}) {
        try {
            s.Get_Char(index);
            FAIL() << index;
        } catch (const EStreamIndex& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("İndeks değeri akıştan büyük!"));
        }
        EXPECT_THROW(s.Set_Char(index, 'x'), EStreamIndex);
    }
    // The static form returns the byte as a QChar rather than a raw char.
    EXPECT_EQ(kBaseStream::Get_Char(s, 1), QLatin1Char('B'));
}

TEST(KvnMemoryStream, CopiesAndPadsRanges)
{
    TKvnMemoryStream s(QByteArray("ABCDEFG"));
    struct Case
    {
        qint64 start;
        qint64 end;
        const char* expected;
    };
    // CopyStartEnd treats both ends as inclusive and swaps reversed ends ({5, 2} gives bytes
    // 2..5). It clips an end past the size ({2, 100}) and a negative start ({-3, 1} gives "AB").
    // It returns empty when the start is at the size or both ends are negative, and one byte when
    // the ends are equal.
    const Case cases[] = {{5, 2, "CDEF"}, {2, 100, "CDEFG"}, {-3, 1, "AB"},
                          {7, 9, ""},     {-5, -2, ""},      {3, 3, "D"}};
    for (const Case& c : cases)
        EXPECT_EQ(s.CopyStartEnd(c.start, c.end), QString::fromLatin1(c.expected))
            << c.start << "," << c.end;

    TKvnMemoryStream five(QByteArray("ABCDE"));
    five.seek(4);
    // A count that runs past the end is filled with zero bytes: from index 3 only "DE" exists, so
    // 8 NULs make the result 10 bytes long. An index at the size or below zero gives an empty
    // array, and count 0 takes everything from the index on.
    EXPECT_EQ(five.ToBytes(3, 10), QByteArray("DE") + QByteArray(8, '\0'));
    EXPECT_EQ(five.ToBytes(5, 1), QByteArray());
    EXPECT_EQ(five.ToBytes(-1, 1), QByteArray());
    EXPECT_EQ(five.ToBytes(1, 0), QByteArray("BCDE"));
    EXPECT_EQ(five.Bytes(3), QStringLiteral("ABC"));
    // With the hex flag each byte is written as two hex digits, joined by the given separator.
    EXPECT_EQ(five.ToString(0, 2, true, " "), QStringLiteral("41 42"));
    EXPECT_EQ(five.pos(), 4);
}

TEST(KvnMemoryStream, TextIsWrittenAndReadInTheDeviceCodePage)
{
    TKvnMemoryStream s;
    // The return value is the number of bytes written: five letters, one code-page byte each.
    EXPECT_EQ(s.WriteString(QStringLiteral("Çalış")), 5);
    EXPECT_EQ(s.data(), Hex("C7616CFDFE"));
    // Writing at an index overwrites in place and returns the bytes written. Index 5 equals the
    // size, so the next call writes nothing and returns 0. Neither call moves the position left at
    // 5 by the first write.
    EXPECT_EQ(s.WriteString(QStringLiteral("ğ"), 1), 1);
    EXPECT_EQ(s.WriteString(QStringLiteral("x"), 5), 0);
    EXPECT_EQ(s.data(), Hex("C7F06CFDFE"));
    EXPECT_EQ(s.pos(), 5);

    QString text;
    s.seek(3);
    // From position 3 only two bytes remain, yet 4 is returned and the text is padded with two NUL
    // characters; the position stops at the end, 5.
    EXPECT_EQ(s.ReadString(text, 4), 4);
    EXPECT_EQ(text, QStringLiteral("ış") + QChar(0) + QChar(0));
    EXPECT_EQ(s.pos(), 5);
    // The indexed form reads two bytes starting at byte 1: the overwritten letter and 'l'.
    EXPECT_EQ(s.ReadString(text, 1, 2), 2);
    EXPECT_EQ(text, QStringLiteral("ğl"));
    // Reversed ends 4 and 3 are reordered, so bytes 3..4 are read and 2 is returned.
    EXPECT_EQ(s.ReadStringStartEnd(text, 4, 3), 2);
    EXPECT_EQ(text, QStringLiteral("ış"));
}

TEST(KvnMemoryStream, PreambleNamesTheEncodingOfText)
{
    struct Case
    {
        QByteArray bytes;
        QString expected;
    };
    // A UTF-8 preamble, a UTF-16 preamble in either byte order, and no preamble at all. With a
    // preamble the text is decoded in that encoding and the preamble survives as a leading U+FEFF.
    // Without one the bytes are read one per character in the code page, so the two UTF-8 bytes
    // become two characters.
    const Case cases[] = {
        {Hex("EFBBBF C3A7"), QStringLiteral("\uFEFFç")},
        {Hex("FFFE 4100 1F01"), QStringLiteral("\uFEFFAğ")},
        {Hex("FEFF 0041"), QStringLiteral("\uFEFFA")},
        {Hex("C3A7"), QStringLiteral("Ã§")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kBaseStream::ConvertToUnicode(c.bytes), c.expected)
            << c.bytes.toHex().constData();
    // The second argument limits conversion to the first 2 bytes.
    EXPECT_EQ(kBaseStream::ConvertToUnicode(Hex("414243"), 2), QStringLiteral("AB"));
}

// A receive buffer as the links use it: arrivals are appended while the reader
// has moved on, a complete frame is found, taken out and removed from the front.
TEST(KvnMemoryStream, ServesAsReceiveBuffer)
{
    TKvnMemoryStream buffer;
    buffer.Append("noise<Fr");
    // Only part of the frame has arrived, so no closing '>' exists yet.
    EXPECT_EQ(buffer.Pos(QStringLiteral(">")), -1);
    buffer.Append("ame>tail");
    const qint64 start = buffer.Pos(QStringLiteral("<"));
    // The search for '>' starts at the frame's '<', so a '>' inside earlier noise could not end
    // the frame.
    const qint64 end = buffer.Pos(QStringLiteral(">"), start);
    ASSERT_EQ(start, 5);
    ASSERT_EQ(end, 11);
    // With start 5 and end 11 the frame is 11 - 5 + 1 = 7 bytes, both delimiters included.
    EXPECT_EQ(buffer.ToBytes(start, end - start + 1), QByteArray("<Frame>"));
    // Removing end + 1 = 12 bytes drops the noise and the frame together, leaving only the bytes
    // that followed.
    buffer.Delete(0, end + 1);
    EXPECT_EQ(buffer.data(), QByteArray("tail"));
    buffer.Clear();
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(buffer.pos(), 0);
}

// 300000 bytes of a pattern repeating every 251 bytes: compressible, and long enough to produce
// several progress reports.
QByteArray Sample()
{
    QByteArray data;
    for (int i = 0; i < 300000; ++i)
        data.append(static_cast<char>((i * 7) % 251));
    return data;
}

TEST(KvnMemoryStreamCompression, RoundTripsInTheZlibFormatAtTheMaximumLevel)
{
    const QByteArray plain = Sample();
    TKvnMemoryStream source(plain);
    std::vector<std::pair<qint64, bool>> steps;
    // The callback receives the total, the bytes processed so far and a last-step flag.
    auto packed = kStream::Akis_Sikistir(&source, [&](qint64 max, qint64 pos, bool last, bool) {
        EXPECT_EQ(max, plain.size());
        steps.emplace_back(pos, last);
    });
    ASSERT_TRUE(packed);
    // The compressed stream is handed back rewound to the start.
    EXPECT_EQ(packed->pos(), 0);
    // Reports come every 102400 bytes: 102400 and 204800, then the remaining 95600 bytes end at
    // 300000 with the last flag set.
    const std::vector<std::pair<qint64, bool>> expectedSteps = {
        {102400, false}, {204800, false}, {300000, true}};
    EXPECT_EQ(steps, expectedSteps);
    // 78 DA: zlib header of the best-compression level; zlib itself reads it back.
    EXPECT_EQ(packed->data().left(2), Hex("78DA"));
    // zlib's own uncompress, given a buffer of the original size, must accept the output, so the
    // format is plain zlib rather than a private framing.
    uLongf size = plain.size();
    QByteArray check(plain.size(), '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(check.data()), &size,
                         reinterpret_cast<const Bytef*>(packed->data().constData()),
                         packed->data().size()),
              Z_OK);
    EXPECT_EQ(check, plain);

    qint64 reported = 0;
    // The expected plain size is passed in; the final report must reach exactly that size.
    auto unpacked =
        kStream::Akis_Ac(packed.get(), plain.size(), [&](qint64 max, qint64 pos, bool, bool) {
            EXPECT_EQ(max, plain.size());
            reported = pos;
        });
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->data(), plain);
    EXPECT_EQ(reported, plain.size());

    // The whole-stream forms return success and hand the result back through a unique_ptr.
    std::unique_ptr<TKvnMemoryStream> viaWhole;
    ASSERT_TRUE(kStream::Veriyi_Kompres_Yap(&source, viaWhole));
    std::unique_ptr<TKvnMemoryStream> back;
    ASSERT_TRUE(kStream::Kompres_Veriyi_Ac(viaWhole.get(), back));
    EXPECT_EQ(back->data(), plain);
    // A null source fails, and the out pointer is left empty, not holding the earlier result.
    EXPECT_FALSE(kStream::Veriyi_Kompres_Yap(nullptr, back));
    EXPECT_FALSE(back);
    TKvnMemoryStream empty;
    // An empty source gives no compressed stream at all.
    EXPECT_FALSE(kStream::Akis_Sikistir(&empty));
}

TEST(KvnMemoryStreamCompression, InPlaceAndFileFormsRoundTrip)
{
    TKvnMemoryStream s(QByteArray("hello hello hello hello"));
    // The in-place forms replace the stream's content, and after Ac the position is back at 0.
    ASSERT_TRUE(kStream::Sikistir(s));
    EXPECT_NE(s.data(), QByteArray("hello hello hello hello"));
    ASSERT_TRUE(kStream::Ac(s));
    EXPECT_EQ(s.data(), QByteArray("hello hello hello hello"));
    EXPECT_EQ(s.pos(), 0);

    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString packed = dir.filePath(QStringLiteral("packed"));
    const QString again = dir.filePath(QStringLiteral("again"));
    ASSERT_TRUE(kBytes::SaveToFile(plain, Sample()));
    EXPECT_TRUE(kStream::Dosya_Sikistir(plain, packed));
    EXPECT_TRUE(kStream::Dosya_Ac(packed, again));
    EXPECT_EQ(kBytes::FromFile(again), Sample());
    // A missing source file makes the file form report failure.
    EXPECT_FALSE(kStream::Dosya_Sikistir(dir.filePath(QStringLiteral("missing")), packed));
}

TEST(KvnMemoryStreamCompression, CorruptOrTruncatedDataThrows)
{
    TKvnMemoryStream source(Sample());
    auto packed = kStream::Akis_Sikistir(&source);
    // Half of a valid compressed stream and bytes that were never zlib both raise
    // std::runtime_error rather than returning partial data.
    TKvnMemoryStream truncated(packed->data().left(packed->size() / 2));
    EXPECT_THROW(kStream::Akis_Ac(&truncated), std::runtime_error);
    TKvnMemoryStream garbage(QByteArray("not zlib at all"));
    EXPECT_THROW(kStream::Akis_Ac(&garbage), std::runtime_error);
}

} // namespace

namespace {

TEST(KvnMemoryStream, TurkishLetterReferencesBecomeAnsiLetters)
{
    struct Case
    {
        const char* text;
        QString expected;
    };
    // Decimal references for Turkish letters become single letters. Others stay as written: a
    // reference of a different code (&#12;), one without ';', one with a leading zero or an extra
    // digit. A stray '&' before a valid reference is kept while the reference after it is still
    // converted.
    const Case cases[] = {
        {"D&#305;&#351; ka&#287;", QStringLiteral("Dış kağ")},
        {"&#12;", QStringLiteral("&#12;")},
        {"&#286", QStringLiteral("&#286")},
        {"&&#286;&#0286;&#2860;", QStringLiteral("&Ğ&#0286;&#2860;")},
        {"&#199;&#231;&#214;&#246;&#220;&#252;&#304;&#350;", QStringLiteral("ÇçÖöÜüİŞ")},
    };
    for (const Case& c : cases) {
        TKvnMemoryStream s(QByteArray(c.text));
        s.Turkce_Ozel_To_Ansi();
        EXPECT_EQ(kBytes::ToString(s.data()), c.expected) << c.text;
        // After the rewrite the position is left at the end of the new content.
        EXPECT_EQ(s.pos(), s.size());
    }
}

TEST(KvnMemoryStream, Utf8RunsAreRewrittenInAnsi)
{
    // A lone 0xFF byte is not valid UTF-8; the expected result has "?" in its place.
    TKvnMemoryStream s(QStringLiteral("Işık: çay €").toUtf8() + QByteArray("\xFF!"));
    s.UTF8ToAnsi();
    // The euro sign is in the page (80); a broken sequence has no ANSI form and becomes "?"
    // like any other character the page lacks.
    EXPECT_EQ(s.data(), kBytes::FromString(QStringLiteral("Işık: çay €")) + "?!");
}

TEST(KvnFileStream, TextHelpersWorkOnFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    {
        // ReadWrite creates the file, and every helper then works on the file's bytes.
        TKvnFileStream f(path, QIODevice::ReadWrite);
        EXPECT_EQ(f.WriteString(QStringLiteral("xx<GetConf>yy")), 13);
        EXPECT_EQ(f.Pos(QStringLiteral("<getconf>")), 2);
        EXPECT_EQ(f.PosBack(QStringLiteral("y")), 12);
        f.seek(2);
        EXPECT_EQ(f.Bytes(3), QStringLiteral("<Ge"));
        EXPECT_EQ(f.pos(), 2);
        // Removing 9 bytes from index 2 takes out "<GetConf>", leaving "xxyy".
        f.Delete(2, 9);
        EXPECT_EQ(f.Copy(0, 0), QStringLiteral("xxyy"));
        // The letter is stored as one code-page byte, so the file keeps its 4-byte length.
        f.Set_Char(0, u'ş');
        EXPECT_EQ(f.Get_Char(0), QChar(u'ş'));
        // Index 4 equals the file size after the removal, so reading it throws.
        EXPECT_THROW(f.Get_Char(4), EStreamIndex);
    }
    // The file is read back only after the stream has gone out of scope.
    EXPECT_EQ(kBytes::FromFile(path), kBytes::FromString(QStringLiteral("şxyy")));
    // Opening read-only in a folder that does not exist throws std::runtime_error rather than
    // giving an unusable stream.
    EXPECT_THROW(TKvnFileStream(dir.filePath(QStringLiteral("none/x")), QIODevice::ReadOnly),
                 std::runtime_error);
}

} // namespace
