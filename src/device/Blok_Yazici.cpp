#include "device/Blok_Yazici.h"

#include <QIODevice>
#include <chrono>
#include <cstdio>
#include <sched.h>

TBlok_Yazici::TBlok_Yazici(QIODevice& Dosya) : FDosya(Dosya), FIs([this] { calis(); }) {}

TBlok_Yazici::~TBlok_Yazici()
{
    Bitir();
}

namespace {

// How long a side looks for the other's answer before it sleeps. A block is
// read, converted or written in a fraction of a millisecond, so the answer
// nearly always comes within this; a thread that slept at once would have the
// system put its processor to rest and wake it again for every block, which
// cost more than the writing saved. Between looks it gives way: should the
// other side wait for this very processor, looking on without that made
// converting a song three times slower than not writing on a thread at all.
constexpr auto kUyanik = std::chrono::microseconds(300);

} // namespace

template <class TKosul> void TBlok_Yazici::bekle(std::unique_lock<std::mutex>& Kilit, TKosul Kosul)
{
    if (Kosul())
        return;
    const unsigned surum = FSurum.load(std::memory_order_acquire);
    Kilit.unlock();
    const auto sinir = std::chrono::steady_clock::now() + kUyanik;
    while (FSurum.load(std::memory_order_acquire) == surum &&
           std::chrono::steady_clock::now() < sinir)
        std::this_thread::yield();
    Kilit.lock();
    FDegisti.wait(Kilit, Kosul);
}

bool TBlok_Yazici::Ver(const char* Veri, qint64 Boyut)
{
    std::unique_lock kilit(FKilit);
    bekle(kilit, [this] { return FVeri == nullptr; });
    if (!FBasarili || FSon)
        return false;
    if (Boyut <= 0)
        return true;
    FVeri = Veri;
    FBoyut = Boyut;
    FSurum.fetch_add(1, std::memory_order_release);
    kilit.unlock();
    FDegisti.notify_all();
    return true;
}

bool TBlok_Yazici::Bitir()
{
    {
        std::unique_lock kilit(FKilit);
        bekle(kilit, [this] { return FVeri == nullptr; });
        FSon = true;
        FSurum.fetch_add(1, std::memory_order_release);
    }
    FDegisti.notify_all();
    if (FIs.joinable())
        FIs.join();
    return FBasarili;
}

void TBlok_Yazici::calis()
{
    std::unique_lock kilit(FKilit);
    for (;;) {
        bekle(kilit, [this] { return FVeri != nullptr || FSon; });
        if (FVeri == nullptr)
            return;
        const char* veri = FVeri;
        const qint64 boyut = FBoyut;
        // The file is only ever touched by one side at a time: the caller
        // waits for the block to be done before it hands over the next one
        // or takes the file back.
        kilit.unlock();
        const bool tamam = FDosya.write(veri, boyut) == boyut;
        kilit.lock();
        FBasarili = FBasarili && tamam;
        FVeri = nullptr;
        FSurum.fetch_add(1, std::memory_order_release);
        FDegisti.notify_all();
    }
}

bool TBlok_Yazici::Islemci_Bos()
{
    cpu_set_t kume;
    if (::sched_getaffinity(0, sizeof(kume), &kume) != 0)
        return false;
    const int islemciler = CPU_COUNT(&kume);
    // The fourth field of the load file counts the threads that are running
    // or ready to run at this moment, this one among them.
    std::FILE* f = std::fopen("/proc/loadavg", "re");
    if (!f)
        return false;
    int calisan = 0;
    const bool okundu = std::fscanf(f, "%*f %*f %*f %d/", &calisan) == 1;
    std::fclose(f);
    return okundu && islemciler > 1 && calisan < islemciler;
}
