#include "device/Blok_Yazici.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using TKip = TBlokYazici::TKip;

// Bytes that tell the handing over they were filled in and their place in it: a
// byte written at the wrong place, or one of a block filled again before it was
// written, shows in the file.
char bayt(int Sira, qint64 I)
{
    return char((Sira * 131 + I * 7 + (I >> 9)) & 0xFF);
}

class BlockWriter : public ::testing::Test
{
protected:
    // Opens a fresh file that holds Bas, positioned behind it, as a file
    // whose header has been written.
    int open(const QByteArray& Bas)
    {
        FPath = FDir.filePath(QStringLiteral("out.bin"));
        const int fd = ::open(QFile::encodeName(FPath).constData(),
                              O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, Bas.constData(), size_t(Bas.size())), Bas.size());
        }
        return fd;
    }
    QByteArray written() const
    {
        QFile f(FPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
    QString FPath;
};

struct WriteCase
{
    const char* name;
    TKip kip;
    int blocks;          // blocks of memory
    qint64 bytes;        // bytes handed over each time
    int handovers;       // times a block is filled and handed over
    bool finishExplicit; // Bitir called; else the destructor ends it
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlockWriterCases : public BlockWriter, public ::testing::WithParamInterface<WriteCase>
{
};

// Each handing over fills the block the writer gives as free, straight after
// it is given, and hands it over at the next place of the file, never waiting
// for the writer: a block given as free while a piece of it was still to be
// written would be filled again under that piece and its bytes would differ.
TEST_P(BlockWriterCases, EveryBlockStandsAtItsPlaceWhole)
{
    const WriteCase& c = GetParam();
    const QByteArray header("sixteen bytes..!");
    const qint64 kBasi = header.size();
    const int fd = open(header);
    ASSERT_GE(fd, 0);
    std::vector<std::vector<char>> memory(size_t(c.blocks),
                                          std::vector<char>(size_t(c.bytes) + 64));
    QByteArray expected = header;
    {
        TBlokYazici writer(fd, c.blocks, c.kip);
        EXPECT_EQ(writer.Ayri(), c.kip == TKip::Ayri);
        int block = 0;
        qint64 at = kBasi;
        for (int sira = 0; sira < c.handovers; ++sira) {
            if (sira > 0) {
                block = writer.Bos();
                ASSERT_GE(block, 0);
                ASSERT_LT(block, c.blocks);
            }
            // Each handing over starts at a different spot of its block.
            char* const data = memory[size_t(block)].data() + sira % 64;
            for (qint64 i = 0; i < c.bytes; ++i)
                data[i] = bayt(sira, i);
            expected.append(data, c.bytes);
            writer.Yaz(block, data, c.bytes, at);
            at += c.bytes;
        }
        if (c.finishExplicit) {
            EXPECT_TRUE(writer.Bitir());
        }
    }
    // The file's own position is left where it was.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), kBasi);
    ::close(fd);
    const QByteArray got = written();
    ASSERT_EQ(got.size(), expected.size());
    const auto diverges = std::mismatch(expected.begin(), expected.end(), got.begin());
    EXPECT_TRUE(diverges.first == expected.end())
        << "first difference at byte " << (diverges.first - expected.begin());
}

INSTANTIATE_TEST_SUITE_P(
    Handovers, BlockWriterCases,
    ::testing::Values(
        WriteCase{"in_turn_several_pieces", TKip::Sirayla, 3, (3 << 19) + 7, 5, true},
        WriteCase{"in_turn_one_block", TKip::Sirayla, 1, 100003, 4, true},
        WriteCase{"own_thread_pieces_and_a_byte", TKip::Ayri, 3, (1 << 19) + 1, 40, true},
        WriteCase{"own_thread_exactly_one_piece", TKip::Ayri, 3, 1 << 19, 40, true},
        WriteCase{"own_thread_less_than_a_piece", TKip::Ayri, 2, 4099, 300, true},
        WriteCase{"own_thread_two_blocks", TKip::Ayri, 2, (5 << 18) + 3, 30, true},
        WriteCase{"own_thread_ended_by_its_destructor", TKip::Ayri, 3, (3 << 19) - 5, 12, false},
        WriteCase{"nothing_handed_over", TKip::Ayri, 3, 0, 6, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A write the system refuses ends the file: no free block is given any more,
// and the end says why, whoever wrote the piece. /dev/full refuses every write
// as a full disk does.
TEST_F(BlockWriter, ARefusedWriteIsReportedAndNoBlockIsGivenAfterIt)
{
    for (const TKip kip : {TKip::Sirayla, TKip::Ayri}) {
        SCOPED_TRACE(kip == TKip::Ayri ? "own thread" : "in turn");
        const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<char> memory(3 << 19, 'x');
        TBlokYazici writer(fd, 3, kip);
        writer.Yaz(0, memory.data(), qint64(memory.size()), 0);
        // The writer's thread may not have met the refusal yet: blocks are
        // still given until it has, and none after it.
        int given = 0;
        int block = writer.Bos();
        for (; block >= 0 && given < 1000; ++given) {
            writer.Yaz(block, memory.data(), qint64(memory.size()), 0);
            block = writer.Bos();
        }
        EXPECT_EQ(block, -1);
        EXPECT_EQ(errno, ENOSPC);
        errno = 0;
        EXPECT_FALSE(writer.Bitir());
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
}

// A second thread is started only where a processor is free for it: fewer are
// running, the asking thread among them, than the process may use.
TEST(BlockWriterProcessors, AThreadOfItsOwnOnlyWhereAProcessorIsFree)
{
    struct Case
    {
        const char* loadAvg;
        int processors;
        bool free;
    };
    const Case cases[] = {
        {"0.10 0.20 0.30 1/250 999\n", 8, true},
        {"7.90 7.00 6.10 7/250 999\n", 8, true},
        {"8.00 7.00 6.10 8/250 999\n", 8, false},
        {"9.00 9.00 9.00 12/250 999\n", 8, false},
        {"0.00 0.00 0.00 1/80 3\n", 2, true},
        {"1.00 1.00 1.00 2/80 3\n", 2, false},
        // One processor leaves none for a second thread, whatever is running.
        {"0.00 0.00 0.00 1/80 3\n", 1, false},
        // Text that says nothing of the running threads.
        {"", 8, true},
        {"0.10 0.20 0.30\n", 8, true},
        {"0.10 0.20 0.30 x/250 999\n", 8, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBlokYazici::IslemciBos(QByteArray(c.loadAvg), c.processors), c.free)
            << "'" << c.loadAvg << "' on " << c.processors << " processors";
}

} // namespace
