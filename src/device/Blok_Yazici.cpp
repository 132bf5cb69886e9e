#include "device/Blok_Yazici.h"

#include <QList>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <system_error>
#include <unistd.h>

namespace {

// Bytes a piece: small enough that the caller, writing what waits itself,
// never waits long for the one piece the writer's thread holds; large enough
// that each costs the system little. A multiple of the 64 KiB the device file
// is written on, so pieces start where blocks do.
constexpr qint64 kParca = 1 << 19;

// All of Veri at Konum, or false with errno set.
bool tamYaz(int Fd, const char* Veri, qint64 Boyut, qint64 Konum)
{
    while (Boyut > 0) {
        const ssize_t n = ::pwrite(Fd, Veri, size_t(Boyut), off_t(Konum));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing and gives no reason is a full disk.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        Veri += n;
        Boyut -= n;
        Konum += n;
    }
    return true;
}

// IslemciBos for this machine, now. Where the system cannot be asked, a
// processor is taken to be free.
bool buradaIslemciBos()
{
    cpu_set_t izinli;
    CPU_ZERO(&izinli);
    const int islemciler =
        ::sched_getaffinity(0, sizeof izinli, &izinli) == 0 ? CPU_COUNT(&izinli) : 2;
    QByteArray metin(128, Qt::Uninitialized);
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd < 0 ? -1 : ::read(fd, metin.data(), size_t(metin.size()));
    if (fd >= 0)
        ::close(fd);
    metin.truncate(n > 0 ? int(n) : 0);
    return TBlokYazici::IslemciBos(metin, islemciler);
}

} // namespace

bool TBlokYazici::IslemciBos(const QByteArray& LoadAvg, int Islemciler)
{
    if (Islemciler < 2)
        return false;
    const QList<QByteArray> alanlar = LoadAvg.simplified().split(' ');
    if (alanlar.size() < 4 || !alanlar[3].contains('/'))
        return true;
    bool sayi = false;
    const int calisan = alanlar[3].left(alanlar[3].indexOf('/')).toInt(&sayi);
    return !sayi || calisan < Islemciler;
}

TBlokYazici::TBlokYazici(int Fd, int Bloklar, TKip Kip)
    : FFd(Fd), FAyri(Kip == TKip::Ayri || (Kip == TKip::Bos_Islemcide && buradaIslemciBos())),
      FKalan(size_t(Bloklar), 0)
{
    for (int b = Bloklar - 1; b >= 1; --b)
        FBoslar.push_back(b);
    if (FAyri) {
        // Without a thread of its own the file is written in turn.
        try {
            FThread = std::thread([this] { yazan(); });
        } catch (const std::system_error&) {
            FAyri = false;
        }
    }
}

TBlokYazici::~TBlokYazici()
{
    Bitir();
}

void TBlokYazici::Yaz(int Blok, const char* Veri, qint64 Boyut, qint64 Konum)
{
    std::unique_lock kilit(FKilit);
    if (Boyut <= 0 || FHataNo != 0) {
        FBoslar.push_back(Blok);
        return;
    }
    int parcalar = 0;
    for (qint64 at = 0; at < Boyut; at += kParca, ++parcalar)
        FSira.push_back({Blok, Veri + at, qMin(kParca, Boyut - at), Konum + at});
    FKalan[size_t(Blok)] = parcalar;
    if (!FAyri) {
        while (!FSira.empty())
            parcaYaz(kilit);
        return;
    }
    kilit.unlock();
    FDegisti.notify_one();
}

int TBlokYazici::Bos()
{
    std::unique_lock kilit(FKilit);
    while (FBoslar.empty()) {
        if (!FSira.empty())
            parcaYaz(kilit);
        else
            FDegisti.wait(kilit);
    }
    if (FHataNo != 0) {
        errno = FHataNo;
        return -1;
    }
    const int blok = FBoslar.back();
    FBoslar.pop_back();
    return blok;
}

bool TBlokYazici::Bitir()
{
    std::unique_lock kilit(FKilit);
    while (!FSira.empty())
        parcaYaz(kilit);
    // The pieces the writer's thread holds.
    FDegisti.wait(kilit, [&] {
        for (const int kalan : FKalan)
            if (kalan > 0)
                return false;
        return true;
    });
    FBitti = true;
    kilit.unlock();
    FDegisti.notify_all();
    if (FThread.joinable())
        FThread.join();
    if (FHataNo != 0) {
        errno = FHataNo;
        return false;
    }
    return true;
}

void TBlokYazici::yazan()
{
    std::unique_lock kilit(FKilit);
    for (;;) {
        FDegisti.wait(kilit, [&] { return !FSira.empty() || FBitti; });
        if (FSira.empty())
            return;
        parcaYaz(kilit);
    }
}

void TBlokYazici::parcaYaz(std::unique_lock<std::mutex>& Kilit)
{
    const TParca parca = FSira.front();
    FSira.pop_front();
    // After a failed write the rest is not written: the file is given up.
    const bool yaz = FHataNo == 0;
    Kilit.unlock();
    const bool yazildi = !yaz || tamYaz(FFd, parca.Veri, parca.Boyut, parca.Konum);
    const int neden = errno;
    Kilit.lock();
    if (!yazildi && FHataNo == 0)
        FHataNo = neden;
    if (--FKalan[size_t(parca.Blok)] == 0) {
        FBoslar.push_back(parca.Blok);
        FDegisti.notify_all();
    }
}
