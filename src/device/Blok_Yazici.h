#pragma once

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QIODevice;

// Writes blocks into a file on a thread of its own, one block at a time, so
// that whoever hands them over reads and converts the next block while the
// last one goes to the file: reading and writing a song then take about as
// long as the longer of the two, not both together.
class TBlok_Yazici
{
public:
    explicit TBlok_Yazici(QIODevice& Dosya);
    // Waits for the block still being written.
    ~TBlok_Yazici();
    TBlok_Yazici(const TBlok_Yazici&) = delete;
    TBlok_Yazici& operator=(const TBlok_Yazici&) = delete;

    // Waits until the block handed over before is written, then hands this
    // one over and returns at once: two buffers taking turns keep both sides
    // busy, each free again when its turn comes. Veri stays as it is until
    // the next call of Ver or Bitir. False, and the block is not taken, once a
    // write has failed.
    bool Ver(const char* Veri, qint64 Boyut);
    // Waits until every block is written; true when each was written whole.
    // The file is the caller's again afterwards.
    bool Bitir();

    // Whether a processor is free for the writer's thread now. On a machine
    // whose processors are all busy the thread would take its turns from the
    // one that reads and converts, and both would wait for each other.
    static bool Islemci_Bos();

private:
    void calis();
    // Waits under the lock until Kosul holds, looking for a short while
    // before it sleeps.
    template <class TKosul> void bekle(std::unique_lock<std::mutex>& Kilit, TKosul Kosul);

    QIODevice& FDosya;
    std::mutex FKilit;
    std::condition_variable FDegisti;
    const char* FVeri = nullptr; // the block waiting or being written
    qint64 FBoyut = 0;
    bool FSon = false;
    bool FBasarili = true;
    std::atomic<unsigned> FSurum{0}; // counts the changes, for a side that looks without the lock
    std::thread FIs;
};
