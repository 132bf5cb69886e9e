#include "device/Blok_Yazici.h"

#include <QIODevice>
#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <sched.h>
#include <thread>

namespace {

// Keeps what is written to it, slowly enough that the writer's thread is
// still at one block while the next is handed over; refuses every write from
// the FailAt-th on.
class SlowRecorder : public QIODevice
{
public:
    explicit SlowRecorder(int FailAt = -1) : FFailAt(FailAt) { open(QIODevice::WriteOnly); }

    QByteArray written() const
    {
        std::lock_guard lock(FMutex);
        return FWritten;
    }
    int writes() const { return FWrites; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* Data, qint64 Size) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (FFailAt >= 0 && FWrites >= FFailAt) {
            ++FWrites;
            return -1;
        }
        ++FWrites;
        std::lock_guard lock(FMutex);
        FWritten.append(Data, Size);
        return Size;
    }

private:
    const int FFailAt;
    std::atomic<int> FWrites{0};
    mutable std::mutex FMutex;
    QByteArray FWritten;
};

} // namespace

// Two buffers taking turns, each refilled as soon as Ver returns: every block
// reaches the file whole and in order, never the next contents of its buffer.
TEST(BlokYazici, TwoBuffersInTurnReachTheFileWholeAndInOrder)
{
    SlowRecorder file;
    QByteArray expected;
    {
        TBlok_Yazici writer(file);
        std::array<QByteArray, 2> buffers;
        for (int block = 0; block < 12; ++block) {
            QByteArray& buffer = buffers[block % 2];
            buffer = QByteArray(1000 + block, char('a' + block));
            expected += buffer;
            ASSERT_TRUE(writer.Ver(buffer.constData(), buffer.size()));
        }
        // Refilling the other buffer now must not reach the file: the block in it
        // was written before the last Ver returned.
        buffers[0].fill('#');
        EXPECT_TRUE(writer.Bitir());
        buffers[1].fill('#');
    }
    EXPECT_EQ(file.written(), expected);
}

// A block handed over and not waited for is still written when the writer goes.
TEST(BlokYazici, TheLastBlockIsWrittenWhenTheWriterGoes)
{
    SlowRecorder file;
    const QByteArray block(5000, 'x');
    {
        TBlok_Yazici writer(file);
        ASSERT_TRUE(writer.Ver(block.constData(), block.size()));
    }
    EXPECT_EQ(file.written(), block);
}

// A refused write is reported, and nothing handed over after it is written.
TEST(BlokYazici, ARefusedWriteEndsTheWriting)
{
    SlowRecorder file(2);
    const QByteArray block(100, 'z');
    TBlok_Yazici writer(file);
    bool refused = false;
    for (int i = 0; i < 6 && !refused; ++i)
        refused = !writer.Ver(block.constData(), block.size());
    EXPECT_TRUE(refused);
    EXPECT_FALSE(writer.Bitir());
    EXPECT_EQ(file.written(), block + block);
    EXPECT_EQ(file.writes(), 3);
}

// With one processor to run on there is none to spare for the writer's thread.
TEST(BlokYazici, NoProcessorIsFreeForAThreadTiedToOne)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const bool free = TBlok_Yazici::Islemci_Bos();
    sched_setaffinity(0, sizeof(saved), &saved);
    EXPECT_FALSE(free);
}
