#include "device/CommCore.h"

#include "device/CommCore_Const.h"
#include "device/Komut_Tablosu.h"
#include "device/Link_Clock.h"
#include "device/MyTCPClient.h"
#include "utility/KvnMemoryStream.h"
#include "utility/kBytes.h"

#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kBaudTablosu[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                19200, 38400, 56000, 57600, 115200, 128000, 256000};

const QByteArray& Durdurma_Yaniti()
{
    static const QByteArray text = QByteArrayLiteral("STOPPED_PROCESS");
    return text;
}

// The command a ready frame carries.
quint8 Komutu(const QByteArray& Paket)
{
    return Paket.size() > 10 ? quint8(Paket[10]) : 0;
}

// How the link learns which connection a command may take, how long each
// wait lasts and when a frame goes a second time: docs/device-link.md holds
// the rule in full and names these constants. In short, replies carry no
// request number and no sign on a connection proves that the device did
// not read a frame that left whole, so the link learns only from frames
// whose loss costs nothing (a presence check, a query, a repeat-safe
// change), and a frame whose second copy would act again goes only on a
// connection that will take it.
constexpr quint8 kYoklama_Komutu = 51;
constexpr qint64 kYeniden_Sinama = 5000;
constexpr qint64 kEn_Uzun_Sinama_Araligi = 80000;
constexpr qint64 kSinama_Alt_Siniri = 200;
constexpr qint64 kSinama_Carpani = 8;
constexpr qint64 kYeniden_Sinama_Alt_Siniri = 5;
constexpr qint64 kYeniden_Sinama_Carpani = 2;
// A connection that ended sooner after a reply ended with that reply.
constexpr qint64 kEn_Kisa_Bosta = 10;
// A device that re-listens after a close does so within milliseconds; one
// that still refuses after this long (ms) is not there.
constexpr qint64 kRet_Penceresi = 1000;
// The pause after a connect the device refused, doubled after each further
// refusal up to the longest: a device that serves one connection at a time
// takes a few milliseconds after a close before it accepts again.
constexpr qint64 kIlk_Ara = 1;
constexpr qint64 kEn_Uzun_Ara = 50;

// After a serial request found no reply that fits it, the next one goes out
// once no byte came for kSessizlik ms (kSessiz_Karakter characters' time on
// a slow line, if longer), and gives up after kSusturma_Siniri ms.
constexpr qint64 kSessizlik = 100;
constexpr qint64 kSessiz_Karakter = 4;
constexpr qint64 kSusturma_Siniri = 1000;

// How long (ms) a line at `Baud` must bring nothing to count as quiet.
qint64 Sessizlik_Suresi(int Baud)
{
    // Start, eight data bits and a stop bit: ten bits a character.
    const qint64 karakterler = (kSessiz_Karakter * 10 * 1000 + Baud - 1) / qMax(1, Baud);
    return qMax(kSessizlik, karakterler);
}

// Whether what came has grown, or announces a frame, beyond the largest
// reply the link accepts.
bool Tasiyor(const QByteArray& Gelen)
{
    return Gelen.size() > CommCore_Const::Azami_Yanit_Boyutu ||
           TAHaberlesme::TAkis::Gelecek_Miktar(Gelen) > quint32(CommCore_Const::Azami_Yanit_Boyutu);
}

// Drops what came ahead of the first byte that may begin a frame: bytes
// that begin none are no sign of an answer. A start code's first byte at
// the end stays, as its second may still come.
void Cerceve_Oncesini_At(QByteArray& Gelen)
{
    const int poz = TAHaberlesme::TAkis::Baslangic_Kodu_Poz(Gelen);
    if (poz > 0)
        Gelen.remove(0, poz);
    else if (poz < 0 && !Gelen.isEmpty())
        Gelen = quint8(Gelen.back()) == 0x05 ? Gelen.last(1) : QByteArray();
}

} // namespace

// --- receive-buffer helpers -------------------------------------------------

int TAHaberlesme::TAkis::Baslangic_Kodu_Poz(const QByteArray& B)
{
    for (qsizetype i = 0; i + 1 < B.size(); ++i)
        if (quint8(B[i]) == 0x05 && quint8(B[i + 1]) == 0x13)
            return int(i);
    return -1;
}

quint32 TAHaberlesme::TAkis::Gelecek_Miktar(const QByteArray& Akis)
{
    if (Akis.size() < 6)
        return 0;
    return quint32(kBytes::Veri_Sayisal(Akis, 2, 4));
}

bool TAHaberlesme::TAkis::Tum_Veriler_Geldi(const QByteArray& Akis)
{
    const quint32 miktar = Gelecek_Miktar(Akis);
    return miktar != 0 && miktar <= quint64(Akis.size());
}

void TAHaberlesme::TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(QByteArray& Akis)
{
    if (Akis.isEmpty())
        return;
    const int poz = Baslangic_Kodu_Poz(Akis);
    if (poz < 0)
        Akis.clear();
    else if (poz > 0)
        Akis.remove(0, poz);
}

void TAHaberlesme::TAkis::Kalan_Veri_Ayarla(QByteArray& Akis, int Silinecek_Miktar)
{
    if (Silinecek_Miktar > 0)
        Akis.remove(0, qMin<qsizetype>(Silinecek_Miktar, Akis.size()));
    En_Bastaki_Gecersiz_Baytlari_Sil(Akis);
}

// The same helpers on a memory stream; they work on its bytes and leave the
// stream's position at 0 when they change them.

quint32 TAHaberlesme::TAkis::Gelecek_Miktar(TKvnMemoryStream& Akis)
{
    return Gelecek_Miktar(Akis.data());
}

bool TAHaberlesme::TAkis::Tum_Veriler_Geldi(TKvnMemoryStream& Akis)
{
    return Tum_Veriler_Geldi(Akis.data());
}

void TAHaberlesme::TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(TKvnMemoryStream& Akis)
{
    QByteArray b = Akis.data();
    En_Bastaki_Gecersiz_Baytlari_Sil(b);
    if (b.size() != Akis.data().size()) {
        Akis.Clear();
        Akis.Append(b);
        Akis.seek(0);
    }
}

void TAHaberlesme::TAkis::Kalan_Veri_Ayarla(TKvnMemoryStream& Akis, int Silinecek_Miktar)
{
    QByteArray b = Akis.data();
    Kalan_Veri_Ayarla(b, Silinecek_Miktar);
    Akis.Clear();
    Akis.Append(b);
    Akis.seek(0);
}

// --- frames -----------------------------------------------------------------

QByteArray TAHaberlesme::Paket_Hazirla(quint32 Device_Num, quint8 Komut, const QByteArray& Veri)
{
    // Written in place: this runs for every request, and the round trip of a
    // short command is counted in microseconds.
    const qsizetype n = Veri.size() + CommCore_Const::Bos_Paket_Boyutu;
    QByteArray paket(n, Qt::Uninitialized);
    auto* p = reinterpret_cast<uchar*>(paket.data());
    qToBigEndian<quint16>(CommCore_Const::Baslangic_Kodu, p);
    qToBigEndian<quint32>(quint32(n), p + 2);
    qToBigEndian<quint16>(CommCore_Const::Rezerve, p + 6);
    qToBigEndian<quint16>(quint16(Device_Num & 0xFFFF), p + 8);
    p[10] = Komut;
    if (!Veri.isEmpty())
        memcpy(p + 11, Veri.constData(), size_t(Veri.size()));
    p[n - 1] = Checksum_Hesapla(paket, int(n - 1));
    return paket;
}

quint8 TAHaberlesme::Checksum_Hesapla(const QByteArray& Veri, int Uzunluk)
{
    // Every request and reply is summed whole, file blocks of 8 KB among
    // them, so not a byte at a time; only the sum modulo 256 counts.
    qsizetype n = qMax<qsizetype>(0, qMin<qsizetype>(Uzunluk, Veri.size()));
    const auto* p = reinterpret_cast<const uchar*>(Veri.constData());
    quint64 toplam = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the sum of absolute differences from zero
    // adds each half's eight bytes into a 64-bit lane.
    const __m128i sifir = _mm_setzero_si128();
    __m128i seritler = sifir;
    for (; n >= 16; n -= 16, p += 16)
        seritler = _mm_add_epi64(
            seritler, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), sifir));
    toplam = quint64(_mm_cvtsi128_si64(seritler)) +
             quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(seritler, seritler)));
#endif
    // Eight bytes at a time: the even and the odd bytes of each word are
    // added apart into four 16-bit lanes; 128 words (at most 510 a lane each)
    // fit without a lane spilling into the next.
    constexpr quint64 kCiftBaytlar = 0x00FF00FF00FF00FFull;
    constexpr qsizetype kKatlama = 128;
    while (n >= 8) {
        const qsizetype kelime = qMin(n / 8, kKatlama);
        quint64 seritler = 0;
        for (qsizetype i = 0; i < kelime; ++i, p += 8) {
            quint64 w;
            memcpy(&w, p, sizeof w);
            seritler += (w & kCiftBaytlar) + ((w >> 8) & kCiftBaytlar);
        }
        n -= kelime * 8;
        toplam += seritler + (seritler >> 16) + (seritler >> 32) + (seritler >> 48);
    }
    while (n-- > 0)
        toplam += *p++;
    return quint8(toplam);
}

bool TAHaberlesme::Checksum_Dogru(const QByteArray& B)
{
    if (B.size() < 2)
        return false;
    return Checksum_Hesapla(B, int(B.size() - 1)) == quint8(B.back());
}

void TAHaberlesme::Yanit_Islemleri(const kZaman::TTiming& Zamanlama, bool Yanit_Verisini_Ayir)
{
    Yanit_Islemleri(Zamanlama.Completed, Yanit_Verisini_Ayir);
}

void TAHaberlesme::Yanit_Islemleri(bool Zaman_Doldu, bool Yanit_Verisini_Ayir)
{
    FYanit_Verisi.clear();
    FYanit_Komutu = Zaman_Doldu ? 3 : 8;
    if (FYanit.size() < CommCore_Const::Bos_Paket_Boyutu)
        return;
    // Bytes behind a complete frame belong to what is checked: a reply with
    // anything stuck to it is not trusted.
    if (!Checksum_Dogru(FYanit)) {
        FYanit_Komutu = 6;
        return;
    }
    FYanit_Komutu = quint8(FYanit[10]);
    if (Yanit_Verisini_Ayir && FYanit.size() > CommCore_Const::Bos_Paket_Boyutu)
        FYanit_Verisi = FYanit.mid(11, FYanit.size() - CommCore_Const::Bos_Paket_Boyutu);
}

// --- the link ---------------------------------------------------------------

TAHaberlesme::TDurBayragi& TAHaberlesme::TDurBayragi::operator=(bool Istek)
{
    Q_ASSERT(Istek);
    ++FIstenen;
    if (FOwner->FWaiter)
        FOwner->FWaiter->Wake();
    if (FOwner->FNetwork)
        FOwner->FNetwork->Uyandir();
    return *this;
}

TAHaberlesme::TDurBayragi::operator bool() const
{
    return Istendi() || FOwner->Sure_Doldu();
}

bool TAHaberlesme::TDurBayragi::Al()
{
    if (FDerinlik == 0)
        return false;
    // One read: a request that comes after it is a later one, and stops what follows.
    const quint64 simdi = FIstenen.load();
    if (simdi <= FNot)
        return false;
    FNot = simdi;
    return true;
}

quint64 TAHaberlesme::TDurBayragi::Cagri_Baslat()
{
    const quint64 simdi = FIstenen.load();
    if (FDerinlik++ == 0)
        FNot = simdi;
    return simdi;
}

void TAHaberlesme::Sure_Siniri(qint64 Son)
{
    FSure_Siniri = Son;
    Siniri_Gozle();
}

bool TAHaberlesme::Sure_Doldu() const
{
    return FSure_Siniri >= 0 && FWaiter->Clock()->Now_MSec() >= FSure_Siniri;
}

void TAHaberlesme::Siniri_Gozle()
{
    if (FSure_Siniri < 0) {
        FSinir_Alarmi->stop();
        return;
    }
    const qint64 kalan = FSure_Siniri - FWaiter->Clock()->Now_MSec();
    if (kalan > 0) {
        FSinir_Alarmi->start(int(qMin<qint64>(kalan, std::numeric_limits<int>::max())));
        return;
    }
    FSinir_Alarmi->stop();
    // A connect waits on a clock of its own, and a reply wait only until
    // its own time: both look at the flag again now.
    FWaiter->Wake();
    FNetwork->Uyandir();
}

bool TAHaberlesme::Kesildiyse_Bildir(bool Sonuc)
{
    if (Sonuc)
        return true;
    if (Dur.Istendi()) {
        FYanit_Verisi.clear();
        FYanit_Komutu = 8;
    } else if (Sure_Doldu()) {
        FYanit_Verisi.clear();
        FYanit_Komutu = 3;
    }
    return false;
}

TAHaberlesme::TAHaberlesme(QObject* parent, TLinkClock* clock)
    // Only the reply wait follows the given clock. Opening a port and
    // connecting are bounded in real time whatever clock a test hands in.
    : QObject(parent), FComPort(new TComPort(this)), FNetwork(new TMyTCPClient(this)),
      FDinlenen(new TMyTCPClient(this)), FYoklanan(new TMyTCPClient(this)),
      FWaiter(new TLinkWaiter(clock, this)), FSinir_Alarmi(new QTimer(this))
{
    FSinir_Alarmi->setSingleShot(true);
    connect(FSinir_Alarmi, &QTimer::timeout, this, &TAHaberlesme::Siniri_Gozle);
    // A clock that a test moves says so; the steady one is followed by the alarm.
    connect(FWaiter->Clock(), &TLinkClock::Moved, this, [this] {
        if (FSure_Siniri >= 0)
            Siniri_Gozle();
    });
    FComPort->SetPortNum(QStringLiteral("COM1"));
    FComPort->SetBaudRate(TBaudRate::br115200);
    // The waits wake on what the sockets and the port report: the kept
    // connection's and those of a first copy or a check still listened to.
    // The ties are
    // made once (again for each new socket), not for every wait: a wake-up
    // between waits costs one empty pass at most.
    for (TMyTCPClient* istemci : {FNetwork, FDinlenen, FYoklanan}) {
        auto dinle = [this, istemci] {
            if (QTcpSocket* soket = istemci->TCP_Client()) {
                FWaiter->Wake_On(soket, &QTcpSocket::readyRead);
                FWaiter->Wake_On(soket, &QTcpSocket::disconnected);
            }
        };
        dinle();
        connect(istemci, &TMyTCPClient::Socket_Changed, FWaiter, dinle);
    }
    // A stop request ends a connect that waits, and no connect begins after it.
    FNetwork->Set_Vazgec([this] { return FBaglanti_Durdurulabilir && bool(Dur); });
    // When the device's close was noticed tells how long it keeps an idle
    // connection; the link's own closes are not told.
    FNetwork->Set_Kapaninca([this] {
        if (FKapanis_Ani < 0)
            FKapanis_Ani = FWaiter->Clock()->Now_MSec();
    });
    FWaiter->Wake_On(FComPort, &TComPort::OnRxChar);
    Ogrenilenleri_Unut();
}

TAHaberlesme::~TAHaberlesme() = default;

TLinkClock* TAHaberlesme::Clock() const
{
    return FWaiter->Clock();
}

bool TAHaberlesme::COM_Port_mu(const QString& Kaynak)
{
    // A device path can never be a TCP host; it may well contain a dot.
    // Asked before every exchange, so without building new texts; the dot
    // first, which every address has and which is the cheaper search.
    if (QStringView(Kaynak).trimmed().startsWith(QLatin1Char('/')))
        return true;
    return !Kaynak.contains(QLatin1Char('.')) &&
           Kaynak.contains(QLatin1String("COM"), Qt::CaseInsensitive);
}

TBaudRate TAHaberlesme::To_Baudrate(int Baud_Rate)
{
    for (int i = 0; i < int(std::size(kBaudTablosu)); ++i)
        if (kBaudTablosu[i] == Baud_Rate)
            return TBaudRate(i);
    return TBaudRate::br115200;
}

int TAHaberlesme::To_Baudrate(TBaudRate Baud_Rate)
{
    const int i = int(Baud_Rate);
    return (i >= 0 && i < int(std::size(kBaudTablosu))) ? kBaudTablosu[i] : 115200;
}

bool TAHaberlesme::Set_Port(const QString& Port_Name, int Baud)
{
    try {
        if (!FComPort->SetPortNum(Port_Name.trimmed()))
            return false;
        FComPort->SetBaudRate(To_Baudrate(Baud));
        FComPort->SetBuffer({4096, 4096});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TAHaberlesme::Com_Port_Ac()
{
    try {
        FComPort->Close();
        if (FComPort->Open() != 0)
            throw std::runtime_error("Port açılamadı!");
        // Whatever the device sent before this request is not its reply.
        FComPort->ClearBuffer(true, true);
        return true;
    } catch (const std::exception&) {
        FYanit_Verisi.clear();
        return false;
    }
}

void TAHaberlesme::Basarisiz_Gonderim()
{
    FYanit_Verisi.clear();
    FYanit_Komutu = 5;
}

bool TAHaberlesme::Gonder(const QString& Source, int Port, quint32 Device_Num, quint8 Komut,
                          const QByteArray& Veri, int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir,
                          bool Baglantiyi_Kapat)
{
    // A handler that runs inside our wait must not start a second exchange on
    // the same connection and buffer: it would take the first one's reply.
    if (FDegisim_Icinde)
        return false;
    FDegisim_Icinde = true;
    FSon_Koptu = false;
    Mesgul = true;
    const auto bitir = qScopeGuard([this] {
        Mesgul = false;
        FDegisim_Icinde = false;
    });
    try {
        const QByteArray paket = Paket_Hazirla(Device_Num, Komut, Veri);
        if (COM_Port_mu(Source))
            return Gonder_Comport(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir);
        const bool sonuc =
            Gonder_Network(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir);
        if (Baglantiyi_Kapat)
            FNetwork->Disconnect();
        return sonuc;
    } catch (const std::exception&) {
        return false;
    }
}

bool TAHaberlesme::Gonder_Anli(const QString& Source, int Port, quint32 Device_Num, quint8 Komut,
                               const std::function<QByteArray()>& Veri, int Azami_Yanit_Zamani,
                               bool Yanit_Verisini_Ayir)
{
    if (FDegisim_Icinde)
        return false;
    FAn_Paketi = [&] { return Paket_Hazirla(Device_Num, Komut, Veri()); };
    const auto birak = qScopeGuard([this] { FAn_Paketi = nullptr; });
    return Gonder(Source, Port, Device_Num, Komut, Veri(), Azami_Yanit_Zamani, Yanit_Verisini_Ayir);
}

bool TAHaberlesme::Yeniden_Gidebilir(const QByteArray& Paket) const
{
    return !Komut_Tablosu::An_Tasir(Komutu(Paket)) || FAn_Paketi;
}

void TAHaberlesme::Anini_Tazele(QByteArray& Paket) const
{
    if (FAn_Paketi && Komut_Tablosu::An_Tasir(Komutu(Paket)))
        Paket = FAn_Paketi();
}

bool TAHaberlesme::Gonder_For_Stop_Process(const QString& Source, int Port, quint32 Device_Num,
                                           quint8 Komut, const QByteArray& Veri,
                                           int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir)
{
    try {
        const QByteArray paket = Paket_Hazirla(Device_Num, Komut, Veri);
        if (COM_Port_mu(Source))
            return Comport_Gonder(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir,
                                  TBekleme::Durdurma);
        return Network_Gonder(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir,
                              TBekleme::Durdurma);
    } catch (const std::exception&) {
        return false;
    }
}

bool TAHaberlesme::Cmd_Tamam_Gonder(const QString& Source, int Terminal_No)
{
    const QByteArray paket = Paket_Hazirla(quint32(Terminal_No), 0, QByteArray());
    try {
        qint64 yazilan;
        if (COM_Port_mu(Source)) {
            yazilan = FComPort->Write(paket);
        } else {
            if (!FNetwork->Connected())
                return false;
            // No reply comes to it: once the device's side has taken it,
            // the connection may close as an answered one does.
            yazilan = FNetwork->Send(paket, false);
        }
        if (yazilan != paket.size()) {
            Basarisiz_Gonderim();
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TAHaberlesme::Baglan(const QString& Source, int Port)
{
    return FNetwork->Connect(Source, Port, CommCore_Const::Zaman_Asimi) && FNetwork->Connected();
}

void TAHaberlesme::Ogrenilenleri_Unut()
{
    FBaglanti_Yanitlari = 0;
    FYanit_Ani = -1;
    FKapanis_Ani = -1;
    FIkinci_Kanitli = false;
    FSinir = 0;
    FSinir_Aliskanlik = false;
    FBosta_Kapanis = -1;
    FBosta_Aliskanlik = false;
    FSinama_Ani = 0;
    FSinama_Araligi = kYeniden_Sinama;
    FEn_Uzun_Yanit = 0;
}

void TAHaberlesme::Kapanistan_Ogren(bool Cerceve_Kayboldu, qint64 An)
{
    const int k = FBaglanti_Yanitlari;
    const qint64 yanit_ani = FYanit_Ani;
    if (k < 1 || yanit_ani < 0)
        return;
    // The connection is gone: it teaches this once.
    FBaglanti_Yanitlari = 0;
    FYanit_Ani = -1;
    Kapanistan_Ogren(Cerceve_Kayboldu, An, k, yanit_ani, FYeniden_Sinama);
}

void TAHaberlesme::Kapanistan_Ogren(bool Cerceve_Kayboldu, qint64 An, int k, qint64 Yanit_Ani,
                                    bool Yeniden_Sinama)
{
    if (k < 1 || Yanit_Ani < 0)
        return;
    const qint64 t = qMax<qint64>(0, An - Yanit_Ani);
    // Where what the link supposes says the connection ends.
    const bool sinir_yeri = k == FSinir || (k == 1 && !FIkinci_Kanitli && Cerceve_Kayboldu);
    const bool bosta_yeri = FBosta_Kapanis >= 0 && t >= FBosta_Kapanis / 2;
    // A close where both put it is taken for the limit, unless the idle
    // close is a habit already: a limit ends a connection at the same
    // request however long the quiet before it, while the quiet a close
    // seems to follow is only as short as the link was quick to look. On a
    // busy machine that is most of the time between two requests.
    if (bosta_yeri && (FBosta_Aliskanlik || !sinir_yeri)) {
        // The device closed by t: the sooner of the two is when it does.
        FBosta_Kapanis = qMin(FBosta_Kapanis, t);
        FBosta_Aliskanlik = true;
        return;
    }
    if (sinir_yeri) {
        if (!FSinir_Aliskanlik || FSinir != k) {
            FSinama_Araligi = kYeniden_Sinama;
            FSinama_Ani = FWaiter->Clock()->Now_MSec();
        } else if (Cerceve_Kayboldu && Yeniden_Sinama) {
            // Only the query sent to see whether the habit still holds
            // moves the next one away. A close met where the habit says
            // shows nothing new, and once the device keeps its connections
            // no close comes to say so: counted, the closes of a device
            // that dropped its limit would put its re-test off for minutes.
            FSinama_Araligi = qMin(FSinama_Araligi * 2, kEn_Uzun_Sinama_Araligi);
            FSinama_Ani = FWaiter->Clock()->Now_MSec();
        }
        FSinir = k;
        FSinir_Aliskanlik = true;
        // The limit explains the close an idle supposition was drawn from;
        // kept, it would have every request after a short quiet checked or
        // sent on a new connection, and nothing at that pace could ever
        // disprove it.
        if (!FBosta_Aliskanlik)
            FBosta_Kapanis = -1;
        return;
    }
    // Anywhere else it is a supposition to be tested: a restart ends one
    // connection wherever it falls.
    if (!FSinir_Aliskanlik)
        FSinir = k;
    if (t >= kEn_Kisa_Bosta) {
        FBosta_Kapanis = t;
        FBosta_Aliskanlik = false;
    }
}

void TAHaberlesme::Yanittan_Ogren(int Onceki, qint64 Bosta, qint64 Sure)
{
    FEn_Uzun_Yanit = qMax(FEn_Uzun_Yanit, Sure);
    if (Onceki < 1)
        return;
    FIkinci_Kanitli = true;
    if (FSinir > 0 && Onceki >= FSinir) {
        FSinir = 0;
        FSinir_Aliskanlik = false;
    }
    // An answer just past the idle time the close showed proves little: the
    // device's own timer runs late on a busy day. One at twice that time
    // does.
    if (FBosta_Kapanis >= 0 && Bosta >= 2 * FBosta_Kapanis) {
        FBosta_Kapanis = -1;
        FBosta_Aliskanlik = false;
    }
}

bool TAHaberlesme::Sinanacak_Yer(qint64 Bosta) const
{
    const int k = FBaglanti_Yanitlari;
    return (k == 1 && !FIkinci_Kanitli) || (FSinir > 0 && k >= FSinir) ||
           (FBosta_Kapanis >= 0 && Bosta >= FBosta_Kapanis / 2);
}

int TAHaberlesme::Sinama_Suresi(int Azami_Yanit_Zamani, bool Yeniden) const
{
    const qint64 alt = Yeniden ? kYeniden_Sinama_Alt_Siniri : kSinama_Alt_Siniri;
    const qint64 carpan = Yeniden ? kYeniden_Sinama_Carpani : kSinama_Carpani;
    const qint64 ust = Azami_Yanit_Zamani > 0
                           ? qMin<qint64>(Azami_Yanit_Zamani, CommCore_Const::Zaman_Asimi)
                           : CommCore_Const::Zaman_Asimi;
    return int(qMin(ust, qMax(alt, FEn_Uzun_Yanit * carpan)));
}

TAHaberlesme::TYol TAHaberlesme::Yol_Sec(quint8 Komut, TBekleme Tur, bool Yoklanabilir)
{
    if (FBaglanti_Yanitlari == 0)
        return TYol::Kalan;
    const bool tekrarlanabilir = Komut_Tablosu::Tekrarlanabilir(Komut);
    // The stop exchange is rare and must not wait for a check of its own.
    if (!tekrarlanabilir && Tur == TBekleme::Durdurma)
        return TYol::Yeni;
    const qint64 simdi = FWaiter->Clock()->Now_MSec();
    const qint64 bosta = simdi - FYanit_Ani;
    if (FSinir_Aliskanlik && FBaglanti_Yanitlari >= FSinir) {
        // A new connection every FSinir requests. Now and then a frame
        // whose loss costs nothing goes where the habit says the connection
        // ends, to see whether the device still ends it there: a query
        // itself, or a presence check ahead of any other command, so that
        // the re-test comes whatever commands follow.
        const bool sorgu = Komut_Tablosu::Salt_Sorgu(Komut);
        if (simdi - FSinama_Ani >= FSinama_Araligi && (sorgu || Yoklanabilir)) {
            FSinama_Ani = simdi;
            FYeniden_Sinama = true;
            return sorgu ? TYol::Sinayip : TYol::Yoklayip;
        }
        return TYol::Yeni;
    }
    if (FBosta_Aliskanlik && !tekrarlanabilir && bosta >= FBosta_Kapanis / 2)
        return TYol::Yeni;
    if (!Sinanacak_Yer(bosta))
        return TYol::Kalan;
    // A query or a repeat-safe change is its own test.
    FYeniden_Sinama = false;
    if (tekrarlanabilir)
        return TYol::Sinayip;
    return Yoklanabilir ? TYol::Yoklayip : TYol::Yeni;
}

bool TAHaberlesme::Yokla(const QByteArray& Paket, int Azami_Yanit_Zamani, bool& Durduruldu)
{
    Durduruldu = false;
    const quint32 cihaz = Paket.size() > 9 ? quint32(kBytes::Veri_Sayisal(Paket, 8, 2)) : 0;
    const QByteArray yoklama = Paket_Hazirla(cihaz, kYoklama_Komutu, QByteArray());
    FYanit.clear();
    const int onceki = FBaglanti_Yanitlari;
    const qint64 bosta = FWaiter->Clock()->Now_MSec() - FYanit_Ani;
    if (FNetwork->Send(yoklama) != yoklama.size()) {
        // Reset before any of it went out: the device had closed.
        Kapanistan_Ogren(false, FKapanis_Ani >= 0 ? FKapanis_Ani : FWaiter->Clock()->Now_MSec());
        FNetwork->Disconnect();
        return false;
    }
    // However long the command it goes before may take, the check is
    // answered at once or not at all, and never waits more than half the
    // command's reply time; the command then has its whole reply time from
    // its own sending.
    TSure sure;
    sure.Yanit = Sinama_Suresi(Azami_Yanit_Zamani, FYeniden_Sinama);
    if (Azami_Yanit_Zamani > 0)
        sure.Yanit = qMin(sure.Yanit, Azami_Yanit_Zamani / 2);
    sure.Cercevesizi_At = true;
    const TBekleme_Sonucu s = Bekle(sure, true, TBekleme::Yanit);
    const QByteArray gelen = std::exchange(FYanit, {});
    if (s.Tamam) {
        Yanittan_Ogren(onceki, bosta, s.An - s.Baslangic);
        ++FBaglanti_Yanitlari;
        FYanit_Ani = s.An;
        return true;
    }
    Durduruldu = s.Bitti && !s.Zaman_Doldu && !s.Tasma;
    if (s.Zaman_Doldu && !s.Tasma && FNetwork->Connected()) {
        // A device that serves one frame at a time may be at work on the
        // check still, and takes up the command only once it has answered
        // it: the answer is listened for, for the check's own reply time,
        // on its connection, which is ended on our side so that a device
        // that serves one connection at a time turns to the command's. It,
        // or the device's end of that connection, shows that the device is
        // there: the command's reply time starts again from it, once.
        // Whatever it may still send for the check never passes for the
        // command's reply there.
        const int yoklama_suresi = Azami_Yanit_Zamani > 0
                                       ? qMin(Azami_Yanit_Zamani, CommCore_Const::Zaman_Asimi)
                                       : CommCore_Const::Zaman_Asimi;
        Dinlemeye_Ayir(FYoklama, *FYoklanan, s, qMax(s.Son, s.Baslangic + yoklama_suresi),
                       yoklama_suresi, onceki, FYanit_Ani);
        FYoklama.Yanit = gelen;
        FYoklama.Cercevesizi_At = true;
        FYoklanan->Gondermeyi_Bitir();
        return false;
    }
    if (s.Koptu || s.Zaman_Doldu)
        Kapanistan_Ogren(true, s.Baslangic);
    // Whatever it may still send for the check must not pass for a reply.
    FNetwork->Disconnect();
    return false;
}

bool TAHaberlesme::Network_Denemesi(const QString& Source, int Port, QByteArray& Paket,
                                    int Azami_Yanit_Zamani, qint64 Ilk_Sure,
                                    bool Yanit_Verisini_Ayir, TBekleme Tur, TDeneme& Deneme)
{
    Deneme = TDeneme();
    FYanit.clear();
    FYeniden_Sinama = false;
    // Nothing goes out once the call is to end, a presence check included.
    if (Tur != TBekleme::Durdurma && Dur) {
        Deneme.Bitti = true;
        Basarisiz_Gonderim();
        return false;
    }
    const bool ayni_adres = FNetwork->Ayni_Adres(Source, Port);
    if (!ayni_adres)
        Ogrenilenleri_Unut();
    // Look before every write: a late reply to an earlier request is
    // dropped, and a connection the device has closed meanwhile is noticed
    // and made anew, so that the frame does not go out on a connection
    // nobody reads.
    const bool acikti = FNetwork->Connected() || FKapanis_Ani >= 0;
    FNetwork->Clear();
    bool sinama = false;
    // A check answered moves the frame one request on, where what the link
    // supposes may call for another (a limit after an unproven second
    // slot): the frame then goes on a new connection.
    while (acikti && ayni_adres) {
        if (!FNetwork->Connected()) {
            Kapanistan_Ogren(false,
                             FKapanis_Ani >= 0 ? FKapanis_Ani : FWaiter->Clock()->Now_MSec());
            break;
        }
        const TYol yol = Yol_Sec(Komutu(Paket), Tur, !FYoklandi);
        if (yol == TYol::Kalan)
            break;
        if (yol == TYol::Sinayip) {
            sinama = true;
            break;
        }
        if (yol == TYol::Yeni) {
            FNetwork->Disconnect();
            break;
        }
        FYoklandi = true;
        bool durduruldu = false;
        if (!Yokla(Paket, Azami_Yanit_Zamani, durduruldu)) {
            if (durduruldu) {
                Deneme.Bitti = true;
                Basarisiz_Gonderim();
                return false;
            }
            break;
        }
        // The check's answer may be the last the connection carries: a
        // close that came behind it is noticed here, where it teaches, and
        // not only by the next call.
        FNetwork->Clear();
    }
    if (!Baglan(Source, Port)) {
        Deneme.Bitti = FNetwork->Durduruldu();
        Deneme.Reddedildi = FNetwork->Reddedildi();
        Deneme.Baglanamadi = !Deneme.Bitti && !Deneme.Reddedildi;
        Basarisiz_Gonderim();
        return false;
    }
    const bool kalan_baglanti = !FNetwork->Yeni_Baglanti();
    if (!kalan_baglanti) {
        FBaglanti_Yanitlari = 0;
        FYanit_Ani = -1;
        FKapanis_Ani = -1;
        sinama = false;
    }
    // A frame that carries a moment leaves with the moment of its leaving,
    // whatever it waited for (a check, a connect).
    Anini_Tazele(Paket);
    const int onceki_yanitlar = FBaglanti_Yanitlari;
    const qint64 yanit_ani = FYanit_Ani;
    // A stop that came during the check or the connect, or while the
    // frame's moment was built, ends the call before its frame goes.
    if (Tur != TBekleme::Durdurma && Dur) {
        Deneme.Bitti = true;
        Basarisiz_Gonderim();
        return false;
    }
    // A frame whose reply nobody waits for is given up with the connection
    // only while its bytes are still on their way.
    if (FNetwork->Send(Paket, Azami_Yanit_Zamani != 0) != Paket.size()) {
        Deneme.Reddedildi = !kalan_baglanti && FNetwork->Reddedildi();
        if (kalan_baglanti)
            Kapanistan_Ogren(false,
                             FKapanis_Ani >= 0 ? FKapanis_Ani : FWaiter->Clock()->Now_MSec());
        Basarisiz_Gonderim();
        return false;
    }
    Deneme.Yazildi = true;
    if (Azami_Yanit_Zamani == 0) {
        // Whether the device answered it nobody looks: the connection has
        // had a request.
        FBaglanti_Yanitlari = qMax(FBaglanti_Yanitlari, 1);
        return true;
    }
    // A test need not wait for an answer the connection may never give: a
    // frame that goes again harmlessly goes again on a new connection once
    // the test's wait passed without a byte, and its reply is still taken
    // here until its own reply time ends. The stop exchange is not
    // listened to twice.
    TSure sure;
    sure.Yanit = Azami_Yanit_Zamani;
    sure.Ilk = Ilk_Sure;
    if (sinama && Tur != TBekleme::Durdurma)
        sure.Sinama = Sinama_Suresi(Azami_Yanit_Zamani, FYeniden_Sinama);
    else if (sinama)
        sure.Ilk = Sinama_Suresi(Azami_Yanit_Zamani, FYeniden_Sinama);
    const TBekleme_Sonucu s = Bekle(sure, true, Tur);
    const bool sinama_yanitsiz = s.Sinama_Yanitsiz || (sinama && s.Zaman_Doldu);
    Deneme.Bitti = s.Bitti && !sinama_yanitsiz;
    Deneme.Koptu = s.Koptu;
    Deneme.Sinama_Yanitsiz = sinama_yanitsiz;
    // The stop exchange's test ran as the start of its reply time.
    Deneme.Kalan = qMax<qint64>(
        0, (sinama && Tur == TBekleme::Durdurma ? s.Baslangic + Azami_Yanit_Zamani : s.Son) - s.An);
    if (s.Ilk_Kopyadan) {
        Ilk_Kopya_Kazandi(s.An);
    } else if (s.Tamam) {
        if (kalan_baglanti)
            Yanittan_Ogren(onceki_yanitlar, s.Baslangic - yanit_ani, s.An - s.Baslangic);
        else
            FEn_Uzun_Yanit = qMax(FEn_Uzun_Yanit, s.An - s.Baslangic);
        ++FBaglanti_Yanitlari;
        FYanit_Ani = s.An;
    } else if (s.Sinama_Yanitsiz && Deneme.Kalan > 0) {
        // The reply may still come on this connection: it is listened to
        // while a second copy goes on a new one.
        Dinlemeye_Ayir(FIlk, *FDinlenen, s, s.Son, Azami_Yanit_Zamani, onceki_yanitlar, yanit_ani);
    } else if (kalan_baglanti && (s.Koptu || sinama_yanitsiz)) {
        // A time-out elsewhere teaches nothing: a device may be slow to
        // answer one command, or not answer it at all, and keep its
        // connection.
        Kapanistan_Ogren(true, s.Baslangic);
    }
    // After a time-out or a stop the reply may still come; on this
    // connection it would pass for the reply to the next request.
    if ((s.Bitti || sinama_yanitsiz) && !FIlk.Var)
        FNetwork->Disconnect();
    Sonuclandir(s, Yanit_Verisini_Ayir, Komutu(Paket));
    return s.Tamam;
}

void TAHaberlesme::Dinlemeye_Ayir(TDinlenen& D, TMyTCPClient& Istemci, const TBekleme_Sonucu& S,
                                  qint64 Son, int Sure, int Onceki_Yanitlar, qint64 Yanit_Ani)
{
    D = TDinlenen();
    D.Var = true;
    D.Baslangic = S.Baslangic;
    D.Sure = Sure;
    D.Son = Son;
    D.Toplam_Son = S.Baslangic + Toplam_Bekleme(Sure);
    D.Onceki_Yanitlar = Onceki_Yanitlar;
    D.Yanit_Ani = Yanit_Ani;
    D.Yeniden_Sinama = FYeniden_Sinama;
    FNetwork->Devret(Istemci);
    // The kept connection is the one handed over; the next is a new one.
    FBaglanti_Yanitlari = 0;
    FYanit_Ani = -1;
    FKapanis_Ani = -1;
}

bool TAHaberlesme::Dinle(TDinlenen& D, TMyTCPClient& Istemci)
{
    if (!D.Var || D.Bitti)
        return false;
    const qsizetype once = D.Yanit.size();
    if (Istemci.Receive_Count() > 0)
        Istemci.ReadBuffer(D.Yanit);
    if (D.Cercevesizi_At)
        Cerceve_Oncesini_At(D.Yanit);
    const qint64 simdi = FWaiter->Clock()->Now_MSec();
    if (D.Yanit.size() > once)
        D.Son = simdi + D.Sure;
    if (Tasiyor(D.Yanit)) {
        D.Bitti = true;
        return false;
    }
    if (TAkis::Tum_Veriler_Geldi(D.Yanit))
        return true;
    D.Kapandi = !Istemci.Connected();
    if (D.Kapandi || simdi >= qMin(D.Son, D.Toplam_Son))
        D.Bitti = true;
    return false;
}

void TAHaberlesme::Ilk_Kopya_Kazandi(qint64 An)
{
    // The second copy's reply may still come on its connection.
    FDinlenen->Devret(*FNetwork);
    FYanit = FIlk.Yanit;
    const TDinlenen ilk = std::exchange(FIlk, {});
    FKapanis_Ani = -1;
    Yanittan_Ogren(ilk.Onceki_Yanitlar, ilk.Baslangic - ilk.Yanit_Ani, An - ilk.Baslangic);
    FBaglanti_Yanitlari = ilk.Onceki_Yanitlar + 1;
    FYanit_Ani = An;
}

void TAHaberlesme::Dinlemeyi_Birak(TDinlenen& D, TMyTCPClient& Istemci)
{
    if (!D.Var)
        return;
    const TDinlenen d = std::exchange(D, {});
    Istemci.Disconnect();
    // The test went unanswered where it stood for what the link supposes.
    Kapanistan_Ogren(true, d.Baslangic, d.Onceki_Yanitlar, d.Yanit_Ani, d.Yeniden_Sinama);
}

void TAHaberlesme::Yoklama_Yanitlandi(qint64 An)
{
    const TDinlenen y = std::exchange(FYoklama, {});
    // Nothing more comes on it: the command went on another connection.
    FYoklanan->Yanitlandi();
    FYoklanan->Disconnect();
    Yanittan_Ogren(y.Onceki_Yanitlar, y.Baslangic - y.Yanit_Ani, An - y.Baslangic);
}

void TAHaberlesme::Yoklamayi_Bitir()
{
    if (Dinle(FYoklama, *FYoklanan))
        Yoklama_Yanitlandi(FWaiter->Clock()->Now_MSec());
    else
        Dinlemeyi_Birak(FYoklama, *FYoklanan);
}

bool TAHaberlesme::Duraklat(qint64 Son, TBekleme Tur)
{
    TLinkClock* saat = FWaiter->Clock();
    const bool durdurulabilir = Tur != TBekleme::Durdurma;
    // A stop request that came at any time since the exchange began ends
    // the pause, and no frame goes out after it.
    Dongu_Icinde = true;
    const auto bitir = qScopeGuard([this] { Dongu_Icinde = false; });
    for (;;) {
        if (durdurulabilir && Dur)
            return false;
        if (saat->Now_MSec() >= Son)
            return true;
        FWaiter->Sleep_Until(Son);
    }
}

bool TAHaberlesme::Network_Gonder(const QString& Source, int Port, const QByteArray& Veri,
                                  int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Tur)
{
    // The waits of this exchange heed stop requests made since its call
    // began, not one left over from before it; so do its connects.
    const TDurBayragi::TCagri cagri(Dur);
    FBaglanti_Durdurulabilir = Tur != TBekleme::Durdurma;
    FYoklandi = false;
    // Whatever way the call ends, a first copy or a check still listened to
    // is done with.
    const auto birak = qScopeGuard([this] {
        Dinlemeyi_Birak(FIlk, *FDinlenen);
        Yoklamayi_Bitir();
    });
    TLinkClock* saat = FWaiter->Clock();
    // Set at the first refusal.
    qint64 son = -1;
    qint64 ara = kIlk_Ara;
    // A frame's reply time counts from its own sending; a second copy of a
    // frame that went unanswered or was lost gets what the first copy's
    // reply time had left, so that a call nobody answers ends within one
    // reply time and a connect.
    qint64 ilk_sure = -1;
    QByteArray paket = Veri;
    TDeneme deneme;
    bool sonuc = false;
    int deneme_no = 1;
    for (;; ++deneme_no) {
        try {
            sonuc = Network_Denemesi(Source, Port, paket, Azami_Yanit_Zamani, ilk_sure,
                                     Yanit_Verisini_Ayir, Tur, deneme);
        } catch (const std::exception&) {
            sonuc = false;
        }
        if (sonuc || deneme.Bitti)
            break;
        bool yeniden;
        if (deneme.Reddedildi) {
            // The device refused us or reset the new connection before
            // any of the frame went out: nothing was sent, and a device
            // that has just closed a connection may take a moment before
            // it accepts the next. It is asked again after a pause, within
            // a short window: one that refuses longer is not there.
            // While a first copy's reply may still come, it is waited for
            // rather than a device that turns its second copy away.
            if (FIlk.Var)
                break;
            const qint64 simdi = saat->Now_MSec();
            if (son < 0)
                son = simdi + qMin<qint64>(kRet_Penceresi, Azami_Yanit_Zamani > 0
                                                               ? Azami_Yanit_Zamani
                                                               : CommCore_Const::Zaman_Asimi);
            if (simdi >= son)
                break;
            if (!Duraklat(qMin(simdi + ara, son), Tur)) {
                deneme.Bitti = true;
                break;
            }
            ara = qMin(ara * 2, kEn_Uzun_Ara);
            yeniden = Yeniden_Gidebilir(paket);
        } else {
            // A frame that never left whole goes once more on a new
            // connection. One that left may have been read and carried out
            // whatever the connection showed afterwards (a close, a reset, a
            // close with bytes unread), and replies carry no request number:
            // after a lost connection it goes again only when a second copy
            // leaves the device as the first did. Any other reports the
            // failure, as a second copy could write a file block twice or
            // skip a song. A time-out gets no second attempt: the device may
            // still be at work on the first, and neither does a connect
            // that ran out of time: a device that is not reachable now
            // would cost the operator a second connect wait. Nor does a
            // frame whose reply time the first sending used up.
            const bool kopya = deneme.Yazildi && (deneme.Koptu || deneme.Sinama_Yanitsiz);
            yeniden = deneme_no == 1 && !deneme.Baglanamadi &&
                      (kopya ? Komut_Tablosu::Tekrarlanabilir(Komutu(paket)) && deneme.Kalan > 0
                             : !deneme.Yazildi && Yeniden_Gidebilir(paket));
            if (yeniden && kopya)
                ilk_sure = deneme.Kalan;
        }
        if (!yeniden)
            break;
        FNetwork->Disconnect();
    }
    if (!sonuc && !deneme.Bitti && FIlk.Var && !FIlk.Bitti) {
        // No second copy went, or its connection failed, while the first
        // copy's reply may still come: it is waited for alone.
        TDeneme ilk;
        sonuc = Ilk_Kopyayi_Bekle(Azami_Yanit_Zamani, Yanit_Verisini_Ayir, Tur, paket, ilk);
        if (sonuc || ilk.Bitti)
            deneme = ilk;
    }
    if (!sonuc && deneme_no > 1)
        FNetwork->Disconnect();
    FSon_Koptu = !sonuc && !deneme.Bitti && deneme.Koptu;
    return !deneme.Bitti && sonuc;
}

bool TAHaberlesme::Ilk_Kopyayi_Bekle(int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Tur,
                                     const QByteArray& Paket, TDeneme& Deneme)
{
    Deneme = TDeneme();
    FNetwork->Disconnect();
    FYanit.clear();
    TSure sure;
    sure.Yanit = Azami_Yanit_Zamani;
    const TBekleme_Sonucu s = Bekle(sure, true, Tur, true);
    if (!s.Ilk_Kopyadan) {
        // Stopped, or its reply time ended without its reply.
        Deneme.Bitti = s.Bitti;
        Yanit_Islemleri(!s.Bitti, false);
        return false;
    }
    Ilk_Kopya_Kazandi(s.An);
    Sonuclandir(s, Yanit_Verisini_Ayir, Komutu(Paket));
    return true;
}

bool TAHaberlesme::Gonder_Network(const QString& Source, int Port, const QByteArray& Veri,
                                  int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir)
{
    const TDurBayragi::TCagri cagri(Dur);
    return Kesildiyse_Bildir(Network_Gonder(Source, Port, Veri, Azami_Yanit_Zamani,
                                            Yanit_Verisini_Ayir, TBekleme::Yanit));
}

bool TAHaberlesme::Gonder_Comport(const QString& Source, int Baudrate, const QByteArray& Veri,
                                  int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir)
{
    const TDurBayragi::TCagri cagri(Dur);
    return Kesildiyse_Bildir(Comport_Gonder(Source, Baudrate, Veri, Azami_Yanit_Zamani,
                                            Yanit_Verisini_Ayir, TBekleme::Yanit));
}

bool TAHaberlesme::Comport_Gonder(const QString& Source, int Baudrate, const QByteArray& Veri,
                                  int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Tur)
{
    // The exchange heeds the stop requests made since its call began.
    const TDurBayragi::TCagri cagri(Dur);
    const bool durdurulabilir = Tur != TBekleme::Durdurma;
    FYanit.clear();
    const auto kapat = qScopeGuard([this] { FComPort->Close(); });
    try {
        // A name the port cannot take must not send to whichever port was set before.
        if (!Set_Port(Source, Baudrate) || !Com_Port_Ac()) {
            Basarisiz_Gonderim();
            return false;
        }
        QByteArray paket = Veri;
        if (FHat_Sessizligi > 0) {
            if (!Hatti_Sustur(durdurulabilir))
                return false;
            // A frame that carries a moment was built before that wait.
            if (!Yeniden_Gidebilir(paket)) {
                Basarisiz_Gonderim();
                return false;
            }
            Anini_Tazele(paket);
        }
        // No frame goes out once the call is to end.
        if ((durdurulabilir && Dur) || FComPort->Write(paket) != paket.size()) {
            Basarisiz_Gonderim();
            return false;
        }
        if (Azami_Yanit_Zamani == 0)
            return true;
        const TBekleme_Sonucu s = Bekle(Azami_Yanit_Zamani, false, Tur);
        Sonuclandir(s, Yanit_Verisini_Ayir, Komutu(Veri));
        // Replies carry no command number: while the reply to this request
        // may still be on its way, the next request could take it for its
        // own. So may a reply that came broken or in a shape this command
        // cannot have, which may belong to an earlier request.
        if (!s.Tamam || FYanit_Komutu == 6)
            FHat_Sessizligi = int(Sessizlik_Suresi(To_Baudrate(To_Baudrate(Baudrate))));
        return !s.Bitti && s.Tamam;
    } catch (const std::exception&) {
        return false;
    }
}

bool TAHaberlesme::Hatti_Sustur(bool Durdurulabilir)
{
    // Whatever the device still sends for an earlier request is read and
    // dropped until the line has stayed quiet a moment: a reply comes as
    // one run of bytes once it comes. Waiting out the earlier request's
    // whole reply time would hold the next call as long (half a minute
    // after a file command), and a reply later still could not be told
    // from the next one's all the same.
    TLinkClock* saat = FWaiter->Clock();
    const qint64 sure = FHat_Sessizligi;
    const qint64 en_gec = saat->Now_MSec() + kSusturma_Siniri;
    qint64 sessiz = saat->Now_MSec() + sure;
    const TDongu dongu(*this);
    for (;;) {
        const int n = FComPort->InputCount();
        if (n > 0) {
            FComPort->Read(n);
            sessiz = saat->Now_MSec() + sure;
        }
        const qint64 simdi = saat->Now_MSec();
        if (simdi >= sessiz) {
            FHat_Sessizligi = 0;
            return true;
        }
        // A line that never goes quiet carries nothing we could tell apart
        // from a reply; a stop request ends the wait. Nothing is sent.
        if (simdi >= en_gec || (Durdurulabilir && Dur)) {
            FYanit_Verisi.clear();
            FYanit_Komutu = simdi >= en_gec ? 6 : 8;
            return false;
        }
        FWaiter->Sleep_Until(qMin(sessiz, en_gec));
    }
}

int TAHaberlesme::Oku(bool Ag)
{
    const qsizetype once = FYanit.size();
    if (Ag) {
        if (FNetwork->Receive_Count() > 0)
            FNetwork->ReadBuffer(FYanit);
    } else {
        const int n = FComPort->InputCount();
        if (n > 0)
            FYanit += FComPort->Read(n);
    }
    return int(FYanit.size() - once);
}

qint64 TAHaberlesme::Toplam_Bekleme(qint64 Sure)
{
    // A time-out restarted by every byte alone would let a peer that sends
    // one now and then hold us forever.
    return qMax<qint64>(Sure * CommCore_Const::Toplam_Bekleme_Carpani,
                        CommCore_Const::Toplam_Bekleme_Alt_Siniri);
}

TAHaberlesme::TBekleme_Sonucu TAHaberlesme::Bekle(int Azami_Yanit_Zamani, bool Ag, TBekleme Tur)
{
    TSure sure;
    sure.Yanit = Azami_Yanit_Zamani;
    return Bekle(sure, Ag, Tur);
}

TAHaberlesme::TBekleme_Sonucu TAHaberlesme::Bekle(const TSure& Sure, bool Ag, TBekleme Tur,
                                                  bool Yalniz_Ilk)
{
    TBekleme_Sonucu s;
    TLinkClock* saat = FWaiter->Clock();
    const qint64 baslangic = saat->Now_MSec();
    // The frame's reply time, restarted by every byte that comes.
    qint64 son = baslangic + (Sure.Ilk >= 0 ? Sure.Ilk : Sure.Yanit);
    const qint64 toplam_son = baslangic + Toplam_Bekleme(Sure.Yanit);
    // A test ends sooner when no byte has come.
    const qint64 sinama_son = Sure.Sinama >= 0 ? baslangic + Sure.Sinama : -1;
    const bool durdurma = Tur == TBekleme::Durdurma;
    // The stop exchange ends any wait that runs below it. Other waits heed
    // a stop request that came since their call began.
    if (durdurma)
        Dur = true;
    Dongu_Icinde = true;

    bool ilk_bakis = Ag && !Yalniz_Ilk;
    // The clock is read only where time can have passed that counts: after
    // a sleep, and when bytes restart the time-out. A reply that is there at
    // the first look costs no further reading.
    qint64 simdi = baslangic;
    bool saati_oku = false;
    bool yeniden_say = false;
    bool bayt_geldi = false;
    // This sending's wait is over without its reply; a first copy's reply
    // may still come.
    bool bitti = Yalniz_Ilk;
    const auto ilk_dinleniyor = [this] { return FIlk.Var && !FIlk.Bitti; };
    const auto yoklama_dinleniyor = [this] { return FYoklama.Var && !FYoklama.Bitti; };
    // Reads what came; bytes that begin no frame are dropped, where asked,
    // and count as none.
    const auto oku = [&] {
        if (!Sure.Cercevesizi_At)
            return Oku(Ag);
        const qsizetype once = FYanit.size();
        Oku(Ag);
        Cerceve_Oncesini_At(FYanit);
        return int(qMax<qsizetype>(0, FYanit.size() - once));
    };

    for (;;) {
        if (saati_oku) {
            simdi = saat->Now_MSec();
            saati_oku = false;
        }
        // The first copy's reply counts as much as this one's.
        if (ilk_dinleniyor() && Dinle(FIlk, *FDinlenen)) {
            s.Tamam = true;
            s.Ilk_Kopyadan = true;
            break;
        }
        // The check ahead of this frame answered, or its connection ended
        // by the device where the answer would come, shows the device done
        // with it, and the frame's reply may follow only then: its reply
        // time starts again from there, once. Other bytes there move
        // nothing on, or a device that sends one now and then would hold
        // the call.
        if (yoklama_dinleniyor()) {
            const bool yanitlandi = Dinle(FYoklama, *FYoklanan);
            if ((yanitlandi || FYoklama.Kapandi) && !bitti)
                son = qMax(son, saat->Now_MSec() + Sure.Yanit);
            if (yanitlandi)
                Yoklama_Yanitlandi(saat->Now_MSec());
            else if (FYoklama.Bitti)
                Dinlemeyi_Birak(FYoklama, *FYoklanan);
        }
        if (!bitti) {
            const bool sinaniyor = sinama_son >= 0 && !bayt_geldi;
            if (simdi >= (sinaniyor ? qMin(sinama_son, son) : qMin(son, toplam_son))) {
                // A wait held up past its time (a message box opened by an
                // event inside it, a busy machine) looks once more before it
                // gives up: the reply may have come meanwhile.
                const int gelen = oku();
                if ((durdurma && FYanit.contains(Durdurma_Yaniti())) ||
                    (FYanit.size() <= CommCore_Const::Azami_Yanit_Boyutu &&
                     TAkis::Tum_Veriler_Geldi(FYanit))) {
                    s.Tamam = true;
                    break;
                }
                if (sinaniyor && gelen > 0) {
                    // The device serves the connection: the reply has its
                    // whole time.
                    bayt_geldi = true;
                    son = saat->Now_MSec() + Sure.Yanit;
                    continue;
                }
                s.Zaman_Doldu = true;
                // A test that no byte answered leaves the connection
                // standing: the reply may still come on it.
                s.Sinama_Yanitsiz = sinaniyor;
                if (s.Sinama_Yanitsiz)
                    break;
                bitti = true;
            } else {
                if (!durdurma && Dur)
                    break;
                if (oku() > 0) {
                    yeniden_say = true;
                    bayt_geldi = true;
                }
                if (durdurma) {
                    if (FYanit.contains(Durdurma_Yaniti())) {
                        s.Tamam = true;
                        break;
                    }
                    // Look for the text before dropping: it need not follow a
                    // start code.
                    if (Ag)
                        TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(FYanit);
                }
                if (Tasiyor(FYanit)) {
                    s.Tasma = true;
                    bitti = true;
                } else if (TAkis::Tum_Veriler_Geldi(FYanit)) {
                    s.Tamam = true;
                    break;
                } else if (Ag && !FNetwork->Connected()) {
                    // No reply can come on a connection the device has
                    // closed, and one made anew would not carry it either:
                    // the wait ends now, not at its time-out.
                    s.Koptu = true;
                    bitti = true;
                }
            }
        }
        if (bitti && (!ilk_dinleniyor() || (!durdurma && Dur)))
            break;
        if (yeniden_say) {
            son = saat->Now_MSec() + Sure.Yanit;
            yeniden_say = false;
        }
        if (ilk_bakis && !bitti) {
            // A device nearby answers within a fraction of a millisecond: one
            // short look at the socket catches most replies without a turn of
            // the event loop, and holds the window for at most that long.
            ilk_bakis = false;
            FNetwork->Bekleyerek_Oku();
            continue;
        }
        qint64 uyanis = std::numeric_limits<qint64>::max();
        if (!bitti)
            uyanis = sinama_son >= 0 && !bayt_geldi ? qMin(sinama_son, son) : qMin(son, toplam_son);
        for (const TDinlenen* d : {&FIlk, &FYoklama})
            if (d->Var && !d->Bitti)
                uyanis = qMin(uyanis, qMin(d->Son, d->Toplam_Son));
        FWaiter->Sleep_Until(uyanis);
        saati_oku = true;
    }

    s.An = simdi;
    s.Baslangic = baslangic;
    s.Son = son;
    // The first copy's reply came after all: what this sending showed is
    // of no account.
    if (s.Ilk_Kopyadan) {
        s.Zaman_Doldu = false;
        s.Tasma = false;
        s.Koptu = false;
    }
    s.Bitti = !s.Sinama_Yanitsiz && !s.Tamam && (s.Tasma || s.Zaman_Doldu || (!durdurma && Dur));
    Dongu_Icinde = false;
    if (Ag && s.Tamam)
        (s.Ilk_Kopyadan ? FDinlenen : FNetwork)->Yanitlandi();
    return s;
}

void TAHaberlesme::Sonuclandir(const TBekleme_Sonucu& S, bool Yanit_Verisini_Ayir, quint8 Komut)
{
    if (S.Tasma) {
        // Whatever came is not a reply we can use; do not keep megabytes of it.
        FYanit.clear();
        FYanit_Verisi.clear();
        FYanit_Komutu = 6;
        return;
    }
    Yanit_Islemleri(S.Zaman_Doldu, Yanit_Verisini_Ayir);
    // A reply of a length this command's reply never has is not its reply:
    // a late one to another request, or a broken one.
    if (FYanit_Komutu == 0 &&
        !Komut_Tablosu::Yanit_Uyar(Komut, FYanit.size() - CommCore_Const::Bos_Paket_Boyutu)) {
        FYanit_Verisi.clear();
        FYanit_Komutu = 6;
    }
}

bool TAHaberlesme::Gonder_Network(TMyTCPClient* Network, const QByteArray& Veri,
                                  int Azami_Yanit_Zamani)
{
    if (!Network || !Network->Connected())
        return false;
    Network->Clear();
    if (Network->Send(Veri) != Veri.size())
        return false;
    TLinkClock* saat = FWaiter->Clock();
    qint64 son = saat->Now_MSec() + Azami_Yanit_Zamani;
    const TDurBayragi::TCagri cagri(Dur);
    const TDongu dongu(*this);
    const QMetaObject::Connection c =
        FWaiter->Wake_On(Network->TCP_Client(), &QTcpSocket::readyRead);
    const auto ayir = qScopeGuard([c] { QObject::disconnect(c); });
    while (saat->Now_MSec() < son && !Dur) {
        const qsizetype once = Network->All_Buffer.size();
        Network->Receive_Count();
        if (Network->All_Buffer.size() > once)
            son = saat->Now_MSec() + Azami_Yanit_Zamani;
        if (Network->All_Buffer.size() > CommCore_Const::Azami_Yanit_Boyutu)
            return false;
        if (TAkis::Tum_Veriler_Geldi(Network->All_Buffer)) {
            Network->Yanitlandi();
            return true;
        }
        FWaiter->Sleep_Until(son);
    }
    return false;
}
