#pragma once

#include "device/CPort.h"
#include "device/CommCore_Const.h"
#include "utility/Timing.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>

class QTimer;
class TLinkClock;
class TLinkWaiter;
class TMyTCPClient;
class TKvnMemoryStream;

// The device link: carries one request frame to a device over TCP or a serial
// port and collects its reply. One exchange at a time, on the calling (user
// interface) thread; while it waits the thread keeps handling its events.
class TAHaberlesme : public QObject
{
    Q_OBJECT
public:
    // Scanning helpers on a receive buffer.
    struct TAkis
    {
        // Index of the first 05 13 pair, or -1.
        static int Baslangic_Kodu_Poz(const QByteArray& B);
        // The frame length field (offsets 2..5); 0 while fewer than 6 bytes are there.
        static quint32 Gelecek_Miktar(const QByteArray& Akis);
        // A reply is complete once the buffer holds as many bytes as its length field says.
        static bool Tum_Veriler_Geldi(const QByteArray& Akis);
        static void En_Bastaki_Gecersiz_Baytlari_Sil(QByteArray& Akis);
        static void Kalan_Veri_Ayarla(QByteArray& Akis, int Silinecek_Miktar);
        static quint32 Gelecek_Miktar(TKvnMemoryStream& Akis);
        static bool Tum_Veriler_Geldi(TKvnMemoryStream& Akis);
        static void En_Bastaki_Gecersiz_Baytlari_Sil(TKvnMemoryStream& Akis);
        static void Kalan_Veri_Ayarla(TKvnMemoryStream& Akis, int Silinecek_Miktar);
    };

    // Stop requests, and the end of a caller's time bound. Assigning true
    // from any thread makes a request: it is counted, and a wait that runs
    // is woken at once and ends at its next pass. A request is never taken
    // back. A call notes the count where it begins (an exchange of the link
    // is a call of its own unless a caller's call holds the flag) and is
    // stopped while the count is above that: a request made before it, or
    // after it ended, does nothing to it, and one made between two of its
    // exchanges ends the next. The flag is set while the running call is
    // stopped or its time bound has passed.
    class TDurBayragi
    {
    public:
        explicit TDurBayragi(TAHaberlesme* owner) : FOwner(owner) {}
        // Only true is assigned: a request.
        TDurBayragi& operator=(bool Istek);
        operator bool() const;

        // How many requests have been made since the link was made.
        quint64 Istekler() const { return FIstenen.load(); }
        // Whether a request came since the running call noted the count;
        // false between calls. The caller's thread.
        bool Istendi() const { return FDerinlik > 0 && FIstenen.load() > FNot; }
        // A call begins: the outermost notes the count; one inside another
        // is a part of it. Returns the count at its beginning. The caller's
        // thread, as the rest.
        quint64 Cagri_Baslat();
        void Cagri_Bitir() { --FDerinlik; }
        bool Cagrida() const { return FDerinlik > 0; }
        // The running call takes the requests made so far as answered: only
        // a later one stops what it does next (the one question a stopped
        // call may still ask the device). False when none came since the
        // call noted the count, or no call runs.
        bool Al();

        // A call for as long as it lives.
        class TCagri
        {
        public:
            explicit TCagri(TDurBayragi& Bayrak) : FBayrak(Bayrak) { FBayrak.Cagri_Baslat(); }
            ~TCagri() { FBayrak.Cagri_Bitir(); }
            TCagri(const TCagri&) = delete;
            TCagri& operator=(const TCagri&) = delete;

        private:
            TDurBayragi& FBayrak;
        };

    private:
        TAHaberlesme* FOwner;
        std::atomic<quint64> FIstenen{0};
        // The count the running call noted (or took up to, Al).
        quint64 FNot = 0;
        int FDerinlik = 0;
    };

    // Set while a wait of the link runs. Another thread can sleep until it
    // clears instead of looking at it again and again.
    class TDonguBayragi
    {
    public:
        TDonguBayragi& operator=(bool value)
        {
            {
                std::lock_guard lock(FKilit);
                FValue.store(value);
            }
            if (!value)
                FBitti.notify_all();
            return *this;
        }
        operator bool() const { return FValue.load(); }

        // Sleeps until the flag clears, `Vazgec` returns true (after a
        // Uyandir) or `Ms` ms have passed; true when it cleared.
        bool Bitmesini_Bekle(int Ms, const std::function<bool()>& Vazgec)
        {
            std::unique_lock lock(FKilit);
            FBitti.wait_for(lock, std::chrono::milliseconds(Ms),
                            [&] { return !FValue.load() || Vazgec(); });
            return !FValue.load();
        }
        // Makes a sleeping Bitmesini_Bekle look at its `Vazgec` again.
        void Uyandir()
        {
            std::lock_guard lock(FKilit);
            FBitti.notify_all();
        }

    private:
        std::atomic<bool> FValue{false};
        std::mutex FKilit;
        std::condition_variable FBitti;
    };

    explicit TAHaberlesme(QObject* parent = nullptr, TLinkClock* clock = nullptr);
    ~TAHaberlesme() override;

    static QByteArray Paket_Hazirla(quint32 Device_Num, quint8 Komut, const QByteArray& Veri);
    static quint8 Checksum_Hesapla(const QByteArray& Veri, int Uzunluk);
    static bool Checksum_Dogru(const QByteArray& B);
    bool Checksum_Dogru() const { return Checksum_Dogru(FYanit); }

    // Turns the receive buffer into the result code and reply data once a wait
    // has ended; `Zaman_Doldu` tells whether it ended by running out of time.
    void Yanit_Islemleri(bool Zaman_Doldu, bool Yanit_Verisini_Ayir);
    void Yanit_Islemleri(const kZaman::TTiming& Zamanlama, bool Yanit_Verisini_Ayir);

    // One exchange. `Azami_Yanit_Zamani` 0 sends without waiting for a reply.
    bool Gonder(const QString& Source, int Port, quint32 Device_Num, quint8 Komut,
                const QByteArray& Veri, int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir,
                bool Baglantiyi_Kapat = false);

    // One exchange of a command whose data carry a moment (the clock
    // commands): `Veri` builds them, once for every sending, so that a frame
    // that had to wait (a refused connect, a serial line made quiet first)
    // goes out with the moment of its sending.
    bool Gonder_Anli(const QString& Source, int Port, quint32 Device_Num, quint8 Komut,
                     const std::function<QByteArray()>& Veri, int Azami_Yanit_Zamani,
                     bool Yanit_Verisini_Ayir);

    // The stop request's exchange: ends a running wait and succeeds on the
    // device's "STOPPED_PROCESS" text or on a complete frame.
    bool Gonder_For_Stop_Process(const QString& Source, int Port, quint32 Device_Num, quint8 Komut,
                                 const QByteArray& Veri, int Azami_Yanit_Zamani,
                                 bool Yanit_Verisini_Ayir);

    // Command 0 without data and without waiting; never opens anything.
    bool Cmd_Tamam_Gonder(const QString& Source, int Terminal_No);

    bool Gonder_Comport(const QString& Source, int Baudrate, const QByteArray& Veri,
                        int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir);
    bool Gonder_Network(const QString& Source, int Port, const QByteArray& Veri,
                        int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir);
    // Sends through a given connected client and waits for a complete frame in
    // its All_Buffer, without reconnecting and without evaluating it.
    bool Gonder_Network(TMyTCPClient* Network, const QByteArray& Veri, int Azami_Yanit_Zamani);

    // A serial port name ("COMn" or a device path) rather than a TCP host.
    static bool COM_Port_mu(const QString& Kaynak);
    bool Set_Port(const QString& Port_Name, int Baud);
    bool Com_Port_Ac();
    static TBaudRate To_Baudrate(int Baud_Rate);
    static int To_Baudrate(TBaudRate Baud_Rate);

    // The last exchange's frame left whole on a network connection, and the
    // connection ended before a whole reply came: the device may have
    // carried it out.
    bool Son_Koptu() const { return FSon_Koptu; }

    quint8 Yanit_Komutu() const { return FYanit_Komutu; }
    const QByteArray& Yanit_Verisi() const { return FYanit_Verisi; }
    const QByteArray& Yanit() const { return FYanit; }
    TComPort* ComPort() const { return FComPort; }
    TMyTCPClient* Network() const { return FNetwork; }
    TLinkClock* Clock() const;

    // Bounds the exchanges that follow until it is lifted (-1): once the
    // link's clock reaches `Son`, the wait or the connect that runs ends at
    // once, none begins, and the exchange fails as a time-out (code 3). It
    // is no stop request.
    void Sure_Siniri(qint64 Son);
    bool Sure_Doldu() const;

    TDurBayragi Dur{this};
    TDonguBayragi Dongu_Icinde;
    // Set for the whole of an exchange; the command library refuses new
    // commands while it is set, and may set it itself around an exchange.
    std::atomic<bool> Mesgul{false};

private:
    enum class TBekleme
    {
        Yanit,
        Durdurma,
        Cerceve
    };
    struct TBekleme_Sonucu
    {
        bool Tamam = false; // the wait's own success
        bool Bitti = false; // ended by time-out or stop request
        bool Tasma = false; // the reply grew beyond what we accept
        bool Zaman_Doldu = false;
        bool Koptu = false; // the device closed the connection during the wait
        // A test's wait passed without a byte; the connection stands.
        bool Sinama_Yanitsiz = false;
        // The whole reply came on the connection of the frame's first copy
        // (FIlk), not on this sending's.
        bool Ilk_Kopyadan = false;
        // The clock as the wait last read it: when the reply was complete,
        // to within one pass of the wait.
        qint64 An = 0;
        // When the wait began, right after the frame left.
        qint64 Baslangic = 0;
        // When this frame's reply time ended, or ends: bytes move it on.
        qint64 Son = 0;
    };
    // How long a frame that left waits for its reply.
    struct TSure
    {
        // The reply time: every byte that comes gives the reply this much
        // again, as it does from the frame's sending.
        int Yanit = 0;
        // The reply time until the first byte, when it is shorter: a second
        // copy gets what the first copy's reply time had left (-1: Yanit).
        qint64 Ilk = -1;
        // A test: without a byte by this many ms the wait ends and the
        // connection stands, as the reply may still come on it (-1: none).
        qint64 Sinama = -1;
        // Bytes that begin no frame are dropped and restart nothing: a
        // presence check is answered with a frame or not at all.
        bool Cercevesizi_At = false;
    };
    // A frame whose wait on the kept connection passed unanswered, and
    // whose connection is listened to on a client of its own until the
    // frame's reply time ends, while the call goes on on a new connection:
    // the first copy of a frame whose test went unanswered (FIlk, on
    // FDinlenen), whose whole reply is the call's if it comes first, or a
    // presence check (FYoklama, on FYoklanan), whose answer shows that the
    // device is there and at work.
    struct TDinlenen
    {
        bool Var = false;
        bool Bitti = false; // its reply can no longer come
        QByteArray Yanit;   // what came on its connection
        qint64 Baslangic = 0;
        // Its reply time, which every byte that comes gives it again.
        int Sure = 0;
        qint64 Son = 0; // its reply time ends here; bytes move it on
        qint64 Toplam_Son = 0;
        // Bytes that begin no frame are dropped and move nothing on (the
        // presence check's).
        bool Cercevesizi_At = false;
        // Its connection ended, by the device, before its reply.
        bool Kapandi = false;
        // What the link knew of the connection when the frame left on it.
        int Onceki_Yanitlar = 0;
        qint64 Yanit_Ani = -1;
        bool Yeniden_Sinama = false;
    };
    // How a network attempt ended, beyond its success.
    struct TDeneme
    {
        bool Bitti = false; // ended by time-out or stop request
        // The connection took the whole frame for sending; part of it may
        // still wait in the socket's buffer, but from here on the device
        // may read it.
        bool Yazildi = false;
        // The connection ended before a whole reply came. Whether the
        // device read the frame first nobody can tell.
        bool Koptu = false;
        // The device refused the connect, or reset a new connection before
        // any of the frame went out: it is there and took nothing.
        bool Reddedildi = false;
        // A new connect neither taken nor refused: it ran out of time or
        // found no way to the device. A second one would fare the same.
        bool Baglanamadi = false;
        // The frame went as a test on the kept connection and was not
        // answered within the test's wait; its connection is listened to
        // still (FIlk).
        bool Sinama_Yanitsiz = false;
        // What the frame's reply time had left when the attempt ended: the
        // reply time of a second copy, whose connect is not counted.
        qint64 Kalan = 0;
    };

    // A wait loop of the link: Dongu_Icinde is set while it runs.
    class TDongu
    {
    public:
        explicit TDongu(TAHaberlesme& Link) : FLink(Link) { FLink.Dongu_Icinde = true; }
        ~TDongu() { FLink.Dongu_Icinde = false; }
        TDongu(const TDongu&) = delete;
        TDongu& operator=(const TDongu&) = delete;

    private:
        TAHaberlesme& FLink;
    };
    // The longest a wait of `Sure` ms may take in all, however often bytes
    // restart its time-out.
    static qint64 Toplam_Bekleme(qint64 Sure);

    bool Network_Denemesi(const QString& Source, int Port, QByteArray& Paket,
                          int Azami_Yanit_Zamani, qint64 Ilk_Sure, bool Yanit_Verisini_Ayir,
                          TBekleme Tur, TDeneme& Deneme);
    bool Network_Gonder(const QString& Source, int Port, const QByteArray& Veri,
                        int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Tur);
    // Which connection a frame of `Komut` takes, the kept one standing open
    // at the link's address.
    enum class TYol
    {
        Kalan,    // the kept connection
        Sinayip,  // the kept one, as the test of what the link supposes
        Yoklayip, // the kept one once it has answered a presence check
        Yeni      // a new connection
    };
    // `Yoklanabilir` false: the call has had its presence check, and a
    // frame that would need another goes on a new connection.
    TYol Yol_Sec(quint8 Komut, TBekleme Tur, bool Yoklanabilir);
    // Whether the next request on the kept connection, idle `Bosta` ms
    // since its last reply, goes where what the link supposes of the device
    // says a connection may end.
    bool Sinanacak_Yer(qint64 Bosta) const;
    // How long a test on the kept connection waits for its answer: a few
    // times the longest reply the device has shown, from a floor, never
    // beyond the ordinary reply time nor `Azami_Yanit_Zamani`; shorter for
    // the re-test of a habit (`Yeniden`), whose loss only confirms it.
    int Sinama_Suresi(int Azami_Yanit_Zamani, bool Yeniden) const;
    // Sends a presence check on the kept connection to learn whether the
    // device serves it still. False when it did not answer; the connection
    // is then dropped, or, when it stands, listened to for the check's
    // answer (FYoklama) while the command goes on a new one. A stop request
    // sets `Durduruldu`.
    bool Yokla(const QByteArray& Paket, int Azami_Yanit_Zamani, bool& Durduruldu);
    // What a kept connection that ended tells of the device: found closed
    // (its close noticed at `An`), or a frame that left on it at `An` lost
    // with it or left unanswered.
    void Kapanistan_Ogren(bool Cerceve_Kayboldu, qint64 An);
    // The same of a connection that had served `k` replies, the last at
    // `Yanit_Ani`; `Yeniden_Sinama`: the lost frame was a habit's re-test.
    void Kapanistan_Ogren(bool Cerceve_Kayboldu, qint64 An, int k, qint64 Yanit_Ani,
                          bool Yeniden_Sinama);
    // The kept connection answered a request sent `Bosta` ms after its last
    // reply, when it had served `Onceki` replies: what that disproves is
    // forgotten. `Sure` is how long the answer took.
    void Yanittan_Ogren(int Onceki, qint64 Bosta, qint64 Sure);
    // Forgets what was learned of the device at the link's address.
    void Ogrenilenleri_Unut();
    // Moves the kept connection, on which the frame of the wait `S` went
    // unanswered, to `Istemci`, to be listened to for `Sure` ms of reply
    // time from `Son` on (`D`), while the call goes on on a new one.
    // `Onceki_Yanitlar` and `Yanit_Ani`: what the link knew of the
    // connection when the frame left.
    void Dinlemeye_Ayir(TDinlenen& D, TMyTCPClient& Istemci, const TBekleme_Sonucu& S, qint64 Son,
                        int Sure, int Onceki_Yanitlar, qint64 Yanit_Ani);
    // Reads what came on a listened connection; true once its whole reply
    // is there.
    bool Dinle(TDinlenen& D, TMyTCPClient& Istemci);
    // The first copy's reply was the call's: its connection is the kept one
    // again, and the second copy's is closed.
    void Ilk_Kopya_Kazandi(qint64 An);
    // A listened frame's reply did not come, or came too late: its
    // connection is closed, and the link learns that the frame was lost
    // there.
    void Dinlemeyi_Birak(TDinlenen& D, TMyTCPClient& Istemci);
    // The presence check's answer came at `An`: the link learns it as an
    // answer of its connection, which is closed, as the command went on
    // another.
    void Yoklama_Yanitlandi(qint64 An);
    // The call ends: an answer to the check that is there counts, else the
    // check was lost.
    void Yoklamayi_Bitir();
    // Waits on the link's waiter, handling events, until the clock reaches
    // `Son`. False when a stop request ended it (never for the stop exchange
    // itself).
    bool Duraklat(qint64 Son, TBekleme Tur);
    // Whether a frame that did not go out may go on another sending: one
    // that carries a moment only when it can be built anew, as a frame with
    // a passed moment must not go.
    bool Yeniden_Gidebilir(const QByteArray& Paket) const;
    // Builds a frame that carries a moment anew, right before it leaves; any
    // other frame stays as it is.
    void Anini_Tazele(QByteArray& Paket) const;
    // Drops what still comes in on a serial line until it has been quiet for
    // FHat_Sessizligi ms, for a second at most. False, with the code set,
    // when it never went quiet or a stop request came: the request is then
    // not sent.
    bool Hatti_Sustur(bool Durdurulabilir);
    bool Comport_Gonder(const QString& Source, int Baudrate, const QByteArray& Veri,
                        int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Tur);
    TBekleme_Sonucu Bekle(int Azami_Yanit_Zamani, bool Ag, TBekleme Tur);
    // `Yalniz_Ilk`: no sending of its own stands beside the first copy
    // (FIlk), which is listened to alone.
    TBekleme_Sonucu Bekle(const TSure& Sure, bool Ag, TBekleme Tur, bool Yalniz_Ilk = false);
    // Waits for the first copy's reply alone, when no second copy could go.
    bool Ilk_Kopyayi_Bekle(int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Tur,
                           const QByteArray& Paket, TDeneme& Deneme);
    bool Baglan(const QString& Source, int Port);
    int Oku(bool Ag);
    void Sonuclandir(const TBekleme_Sonucu& S, bool Yanit_Verisini_Ayir, quint8 Komut);
    void Basarisiz_Gonderim();
    // A call that failed while a stop request or its time bound ended it
    // failed because of that, whichever step it was in (a connect, a pause,
    // a presence check, a reply wait, between them): its code says so, 8
    // for a stop, 3 for the time bound. Returns `Sonuc`.
    bool Kesildiyse_Bildir(bool Sonuc);
    // Wakes the running wait or connect once the time bound has passed;
    // else sets the alarm for it.
    void Siniri_Gozle();

    friend class TDurBayragi;
    TComPort* FComPort;
    TMyTCPClient* FNetwork;
    // The connection of a frame's first copy while its reply may still come
    // (FIlk); unconnected otherwise.
    TMyTCPClient* FDinlenen;
    TDinlenen FIlk;
    // The connection of a presence check that went unanswered within its
    // wait while the answer may still come (FYoklama), ended on our side;
    // unconnected otherwise.
    TMyTCPClient* FYoklanan;
    TDinlenen FYoklama;
    TLinkWaiter* FWaiter;
    // The time bound on the link's clock (Sure_Siniri), -1 while none, and
    // the alarm that wakes a wait or a connect when it passes.
    qint64 FSure_Siniri = -1;
    QTimer* FSinir_Alarmi;
    QByteArray FYanit;
    quint8 FYanit_Komutu = 8;
    QByteArray FYanit_Verisi;
    bool FDegisim_Icinde = false;
    bool FSon_Koptu = false;
    // Builds the frame of the running exchange anew, with a fresh moment,
    // while a clock command runs; empty otherwise.
    std::function<QByteArray()> FAn_Paketi;
    // What the link knows of the connection it keeps: how many replies it
    // carried, and when (link clock) the last came; -1 before the first.
    int FBaglanti_Yanitlari = 0;
    qint64 FYanit_Ani = -1;
    // When (link clock) the device's close of the kept connection was first
    // noticed; -1 while it was not.
    qint64 FKapanis_Ani = -1;
    // Whether a stop request may end the running exchange's connects.
    bool FBaglanti_Durdurulabilir = true;
    // What the link has learned of the device at its address (the rule is
    // written beside the constants in CommCore.cpp). A connection of it has
    // answered a second request: it does not end every connection after
    // the first.
    bool FIkinci_Kanitli = false;
    // A connection ended after it had served this many replies (0: none
    // did, or what it showed was disproved); once a later connection ended
    // there again, the device ends every connection there (a habit; at 1
    // it takes one request per connection), else it is supposed and waits
    // for its test.
    int FSinir = 0;
    bool FSinir_Aliskanlik = false;
    // A connection ended after it had stood idle this long (ms) after its
    // last reply (-1: none did, or disproved); a habit once confirmed.
    qint64 FBosta_Kapanis = -1;
    bool FBosta_Aliskanlik = false;
    // While a limit is a habit, a query, or a presence check ahead of any
    // other command, now and then goes where it says the device ends its
    // connections, to see whether it still does: when the last went, and
    // how long until the next may; the time doubles while the habit holds.
    qint64 FSinama_Ani = 0;
    qint64 FSinama_Araligi = 0;
    // The running sending, or the check ahead of it, is such a re-test.
    bool FYeniden_Sinama = false;
    // The longest time (ms) the device took to answer a request.
    qint64 FEn_Uzun_Yanit = 0;
    // The running call has had its presence check: at most one a call.
    bool FYoklandi = false;
    // A serial wait ended without a reply that fits its request: how long
    // (ms; a tenth of a second, longer on a slow line) the line must stay quiet
    // before the next request goes out; 0 when nothing is owed.
    int FHat_Sessizligi = 0;
};
