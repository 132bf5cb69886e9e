#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Writes a file's blocks at their places while the caller reads and converts
// the next ones into other blocks of memory: the writing of one block and the
// reading of the next then share the time they used to take in turn. Each
// block is handed over in pieces, which a thread of the writer's own takes in
// order. Where the caller needs a free block and none is, it writes a waiting
// piece itself instead of waiting for the writer's thread to get to it: on a
// machine whose processors have all become busy that thread may not run for
// a while, and the file is then written in turn, as without it. Blocks are
// numbered from 0; the caller holds block 0 at the start.
class TBlokYazici
{
public:
    // Who writes the pieces.
    enum class TKip
    {
        // Yaz itself, each piece as it is handed over.
        Sirayla,
        // A thread of the writer's own, where a processor is free to run it
        // when the writer is made; else Yaz. On a machine whose processors are
        // all busy, such a thread would only take turns with the caller's
        // and cost it more than it saves.
        Bos_Islemcide,
        // A thread of the writer's own whatever the machine, where one can be
        // started.
        Ayri
    };

    // Fd: an open file, written at each piece's place and never moved from
    // its own position. Bloklar: how many blocks of memory the caller has
    // (and keeps) for what it hands over.
    TBlokYazici(int Fd, int Bloklar, TKip Kip);
    ~TBlokYazici();

    // Whether a thread of the writer's own writes the pieces.
    bool Ayri() const { return FAyri; }

    // Whether a processor is free to run a second thread of ours: fewer
    // threads are running on the machine, the asking one among them, than
    // the Islemciler processors this process may use. LoadAvg is the
    // system's /proc/loadavg, whose fourth field counts the running ones
    // ("0.50 0.40 0.30 2/250 1234"); text that says nothing of them leaves a
    // processor taken to be free.
    static bool IslemciBos(const QByteArray& LoadAvg, int Islemciler);

    TBlokYazici(const TBlokYazici&) = delete;
    TBlokYazici& operator=(const TBlokYazici&) = delete;

    // Veri, Boyut bytes within block Blok, is to stand at Konum of the file;
    // the block is the writer's until they are written. The caller holds no
    // block after this.
    void Yaz(int Blok, const char* Veri, qint64 Boyut, qint64 Konum);

    // A block the caller may fill now; -1 once a write has failed (errno
    // then says why). The caller holds one block at a time.
    int Bos();

    // Every piece handed over written, the thread ended. False when a write
    // failed, with errno set to why.
    bool Bitir();

private:
    struct TParca
    {
        int Blok;
        const char* Veri;
        qint64 Boyut;
        qint64 Konum;
    };

    void yazan();
    // Writes the first waiting piece, without the lock while it is written.
    void parcaYaz(std::unique_lock<std::mutex>& Kilit);

    const int FFd;
    bool FAyri;
    std::mutex FKilit;
    std::condition_variable FDegisti;
    std::deque<TParca> FSira;
    // Of each block, the pieces not yet written.
    std::vector<int> FKalan;
    std::vector<int> FBoslar;
    int FHataNo = 0;
    bool FBitti = false;
    std::thread FThread;
};
