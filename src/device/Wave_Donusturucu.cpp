// Converts a WAV file into the device file. The common file - samples in whole frames, all of
// them in the file - is read block by block into the same memory, which stays in the
// processor's cache, each block's device samples converted into memory of their own and written
// before the next block is read; the file is read rather than mapped, as a file cut short by
// another program while it is mapped would end this one with a bus error. Any other WAV file,
// and the decoder's output for an MP3 file, is taken piece by piece through the converter that
// keeps a frame cut across pieces.

#include "device/Wave_Donusturucu.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

using namespace kWave;

namespace {

// Bytes ahead of the samples that may be waited for: a real header is a few
// dozen bytes, a long "LIST" chunk a few kilobytes.
constexpr qint64 kMaxHeaderBytes = 1 << 20;
// Bytes of a WAV file converted straight from the file at a time: each block
// is read into the same memory, which stays in the processor's cache.
constexpr qint64 kDirectBlock = 1 << 21;
// Room in the first block for the WAV header ahead of its samples.
constexpr qint64 kDirectHeaderRoom = 1 << 16;
// The device file is written in pieces that start on a multiple of this: the
// file system then keeps its pages in large pieces. Pieces shifted by the
// header's sixteen bytes took it nearly twice as long to write.
constexpr qint64 kWriteAlignment = 1 << 16;

// Puts the finished file in the target's place in one step: the name holds the older file
// whole or the new one whole, never a part. A rename over an older file also has the file
// system write the new file out first, so a power cut soon after cannot leave an empty file
// where a good one stood.
bool yerineKoy(const QByteArray& yeni, const QByteArray& hedef)
{
    return ::rename(yeni.constData(), hedef.constData()) == 0;
}

QString yazilamadi(const QString& hedef)
{
    const QFileInfo klasor(QFileInfo(hedef).absolutePath());
    if (!klasor.isDir())
        return QStringLiteral("Dönüştürülen dosya yazılamadı: hedef klasör yok.");
    if (!klasor.isWritable())
        return QStringLiteral("Dönüştürülen dosya yazılamadı: klasöre yazma izni yok.");
    return QStringLiteral("Dönüştürülen dosya yazılamadı (disk dolu ya da erişilemez olabilir).");
}

// The way a WAV file the reader takes is converted; either way by the code that
// read its header. Samples in whole frames, all of them in the file and the
// first in the first block read (Ilk bytes of a file of Boyu): the file is read
// in blocks of whole frames, each converted as it stands, the common case kept
// quick. Any other file goes through the converter that keeps the bytes of a
// frame cut across blocks.
bool dogrudanCevrilir(const TWaveFmt& Fmt, qint64 Basi, qint64 Uzunluk, qint64 Ilk, qint64 Boyu)
{
    const qint64 cerceve = Fmt.BlockAlign;
    return cerceve > 0 && Uzunluk > 0 && Uzunluk % cerceve == 0 && Basi < Ilk &&
           Basi + Uzunluk <= Boyu;
}

} // namespace

TWaveAkisi::TWaveAkisi(const QString& Hedef, TWaveBitsPerSample Bits, bool Compress,
                       TOrnekKurali Kural, TKaynak Kaynak)
    : FHedef(Hedef), FBits(Bits), FCompress(Compress), FKural(Kural), FKaynak(Kaynak),
      // Not named after the target: a target name near the file system's
      // limit would leave no room for the added characters.
      FDosya(QFileInfo(Hedef).absolutePath() + QStringLiteral("/.donusturulen-XXXXXX"))
{
    if (!FDosya.open())
        FHata = TWaveHatasi{TWaveHatasi::Hedef_Yazilamadi, yazilamadi(Hedef)};
}

std::optional<bool> TWaveAkisi::Dosyadan(QFile& Dosya, const QString& Hedef,
                                         TWaveBitsPerSample Bits, bool Compress, TOrnekKurali Kural,
                                         TWaveHatasi& Hata)
{
    // The header is read from the first block, whose samples are then
    // converted from where they lie: the file is read once, block by
    // block into the same memory (bellek's first), from which each
    // block's device samples are converted into memory of their own (its
    // second) and written before the next block is read. A block read
    // into memory whose device samples were just written instead would
    // have to be fetched into the processor's cache first: up to a sixth
    // more time for a file of float samples.
    // Kept from one conversion to the next: memory taken anew would have
    // the system clear and map each of its pages again, which costs a
    // good part of what converting a song does. A conversion started
    // from the events turned while this one waits takes memory of its own.
    constexpr qint64 ilkBoyu = kDirectBlock + kDirectHeaderRoom;
    static thread_local std::array<std::vector<char>, 2> ortak;
    static thread_local bool ortakta = false;
    std::array<std::vector<char>, 2> kendi;
    auto& bellek = ortakta ? kendi : ortak;
    bellek[0].resize(size_t(ilkBoyu));
    auto birak = qScopeGuard([onceki = ortakta] { ortakta = onceki; });
    ortakta = true;
    char* blok = bellek[0].data();
    if (Dosya.isSequential() || !Dosya.seek(0))
        return std::nullopt;
    const qint64 ilk = Dosya.read(blok, ilkBoyu);
    if (ilk <= 0)
        return std::nullopt;
    TWave wave;
    TWave::TBolumler bolumler;
    {
        QBuffer bas;
        bas.setData(QByteArray::fromRawData(blok, ilk));
        bas.open(QIODevice::ReadOnly);
        bolumler = wave.parse(bas, false, ilk == Dosya.size());
    }
    // Chunks longer than the first block are walked in the file itself,
    // through the reader's window.
    if (bolumler == TWave::TBolumler::Eksik && ilk < Dosya.size()) {
        QFile butun(Dosya.fileName());
        if (butun.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            bolumler = wave.parse(butun, false, true);
    }
    if (bolumler != TWave::TBolumler::Tam) {
        Hata = TWaveHatasi{TWaveHatasi::Gecersiz_Wav, wave.FBolumHatasi};
        return false;
    }
    const TWaveFmt& fmt = wave.FWaveInfo.Fmt;
    if (const QString neden = bicimHatasi(fmt); !neden.isEmpty()) {
        Hata = TWaveHatasi{TWaveHatasi::Gecersiz_Wav, neden};
        return false;
    }
    const qint64 basi = wave.FDataOffset;
    const qint64 uzunluk = wave.FWaveInfo.Data.Chunk_Size;
    if (!dogrudanCevrilir(fmt, basi, uzunluk, ilk, Dosya.size())) {
        TWaveAkisi akis(Hedef, Bits, Compress, Kural, TKaynak::Wav_Dosyasi);
        if (akis.Basla(wave) && akis.Akit(Dosya, basi, blok, ilkBoyu))
            return true;
        Hata = akis.Hata();
        return false;
    }

    const qint64 cerceve = fmt.BlockAlign;
    TWaveAkisi akis(Hedef, Bits, Compress, Kural, TKaynak::Wav_Dosyasi);
    if (!akis.Basla(wave)) {
        Hata = akis.Hata();
        return false;
    }
    const qint64 son = basi + uzunluk;
    const qint64 ornek = akis.FCevirici->appendedBytes();
    // Memory for the device samples of as many frames as a block holds.
    bellek[1].resize(size_t((ilkBoyu / cerceve + 1) * ornek));
    char* const cikti = bellek[1].data();
    // The first piece is the frames that came whole with the header, cut
    // where the device file reaches a multiple of kWriteAlignment when
    // more is to come; the pieces after it are whole blocks of frames, a
    // multiple of it too where a block holds that many.
    const qint64 baslik = akis.FDosya.pos();
    qint64 kare = (qMin(son, ilk) - basi) / cerceve;
    const qint64 hizali = (baslik + kare * ornek) / kWriteAlignment * kWriteAlignment - baslik;
    if (son > ilk && hizali > 0 && hizali % ornek == 0)
        kare = hizali / ornek;
    qint64 at = basi + kare * cerceve;
    const qint64 hizaKare = kWriteAlignment / ornek;
    qint64 blokKare = kDirectBlock / cerceve;
    if (blokKare >= hizaKare)
        blokKare = blokKare / hizaKare * hizaKare;
    const qint64 adim = blokKare * cerceve;

    // Read, converted and written in turn, on this thread (docs/converter.md says why).
    const auto cevirYaz = [&](const char* Veri, qint64 Boyut) {
        const qint64 n = akis.Cevir(Veri, Boyut, cikti);
        return akis.FDosya.write(cikti, n) == n;
    };
    bool yazildi = cevirYaz(blok + basi, at - basi);
    bool okundu = Dosya.seek(at);
    QElapsedTimer olaylar;
    olaylar.start();
    while (yazildi && okundu && at < son) {
        const qint64 istenen = qMin(adim, son - at);
        okundu = Dosya.read(blok, istenen) == istenen;
        if (okundu)
            yazildi = cevirYaz(blok, istenen);
        at += istenen;
        if (olaylar.elapsed() >= kEventIntervalMs) {
            QCoreApplication::processEvents();
            olaylar.restart();
        }
    }
    if (!okundu) {
        Hata =
            TWaveHatasi{TWaveHatasi::Kaynak_Okunamadi, QStringLiteral("Kaynak dosya okunamadı.")};
        return false;
    }
    if (!yazildi)
        akis.hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(Hedef));
    if (akis.Bitir())
        return true;
    Hata = akis.Hata();
    return false;
}

bool TWaveAkisi::Basla(const TWave& Wave)
{
    if (Basarisiz())
        return false;
    FWave = Wave;
    return cevirmeyeBasla();
}

bool TWaveAkisi::Akit(QFile& Dosya, qint64 Basi, char* Blok, qint64 Boyut)
{
    if (Basarisiz() || !Dosya.seek(Basi))
        return hata(TWaveHatasi::Kaynak_Okunamadi, QStringLiteral("Kaynak dosya okunamadı."));
    while (!Basarisiz() && FKalan > 0) {
        const qint64 n = Dosya.read(Blok, qMin(Boyut, FKalan));
        if (n < 0)
            return hata(TWaveHatasi::Kaynak_Okunamadi, QStringLiteral("Kaynak dosya okunamadı."));
        if (n == 0)
            break;
        veriEkle(Blok, n);
        QCoreApplication::processEvents();
    }
    return Bitir();
}

bool TWaveAkisi::Ekle(const char* Veri, qint64 Boyut)
{
    if (Basarisiz())
        return false;
    if (FCevirici)
        return veriEkle(Veri, Boyut);
    // The header nearly always comes whole in the first piece: it is then
    // read where it lies, and only a header split across pieces is kept.
    if (!FBas.isEmpty()) {
        FBas.append(Veri, Boyut);
        Veri = FBas.constData();
        Boyut = FBas.size();
    }
    if (!basligiOku(QByteArray::fromRawData(Veri, Boyut), false))
        return false;
    if (!FCevirici) {
        if (FBas.isEmpty())
            FBas = QByteArray(Veri, Boyut);
        return true;
    }
    // Keeps the bytes alive while their samples are converted.
    const QByteArray bas = std::exchange(FBas, QByteArray());
    return veriEkle(Veri + FWave.FDataOffset, Boyut - FWave.FDataOffset);
}

qint64 TWaveAkisi::Cevir(const char* Veri, qint64 Boyut, char* Hedef)
{
    Boyut = qMin(Boyut, FKalan);
    FKalan -= Boyut;
    const qint64 yazilan = FCevirici->convert(reinterpret_cast<const uint8_t*>(Veri), Boyut, 0,
                                              Boyut, reinterpret_cast<uint8_t*>(Hedef));
    FOrnek_Bayti += yazilan;
    return yazilan;
}

bool TWaveAkisi::Bitir()
{
    if (Basarisiz())
        return false;
    if (!FCevirici) {
        if (!basligiOku(FBas, true))
            return false;
        const QByteArray ilk = FBas.mid(FWave.FDataOffset);
        FBas.clear();
        if (!veriEkle(ilk.constData(), ilk.size()))
            return false;
    }
    if (FOrnek_Bayti == 0)
        return hata(TWaveHatasi::Ornek_Yok,
                    FKaynak == TKaynak::Cozucu_Ciktisi
                        ? QStringLiteral("Dosyada çalınacak ses yok: çözülen veride hiç ses "
                                         "örneği bulunmadı.")
                        : QStringLiteral("Dosyada çalınacak ses yok: bu WAV dosyasında hiç "
                                         "ses örneği bulunmuyor."));
    if (!FDosya.flush() || (FCevirici->droppedTailBytes() > 0 &&
                            !FDosya.resize(FDosya.size() - FCevirici->droppedTailBytes())))
        return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
    FDosya.close();
    if (FDosya.error() != QFileDevice::NoError)
        return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
    FDosya.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!yerineKoy(QFile::encodeName(FDosya.fileName()), QFile::encodeName(FHedef)))
        return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
    FDosya.setAutoRemove(false);
    return true;
}

bool TWaveAkisi::hata(TWaveHatasi::TTur Tur, const QString& Mesaj)
{
    if (!Basarisiz())
        FHata = TWaveHatasi{Tur, Mesaj};
    return false;
}

bool TWaveAkisi::basligiOku(const QByteArray& Bas, bool Sonu)
{
    const QString gecersiz = FKaynak == TKaynak::Cozucu_Ciktisi
                                 ? QStringLiteral("Çözülen veri okunabilir bir WAV dosyası değil.")
                                 : QStringLiteral("Bu dosya bir WAV dosyası değil.");
    if ((Bas.size() >= 4 || Sonu) && !Bas.startsWith("RIFF"))
        return hata(TWaveHatasi::Gecersiz_Wav, gecersiz);
    QBuffer tampon;
    tampon.setData(Bas);
    tampon.open(QIODevice::ReadOnly);
    switch (FWave.parse(tampon, false, false)) {
    case TWave::TBolumler::Tam:
        break;
    case TWave::TBolumler::Eksik:
        if (Bas.size() > kMaxHeaderBytes)
            return hata(TWaveHatasi::Gecersiz_Wav,
                        QStringLiteral("Bu WAV dosyasında ses verisinden önceki bölümler "
                                       "okunamayacak kadar uzun."));
        if (!Sonu)
            return true;
        [[fallthrough]];
    case TWave::TBolumler::Bozuk:
        return hata(TWaveHatasi::Gecersiz_Wav, FWave.FBolumHatasi);
    }
    return cevirmeyeBasla();
}

bool TWaveAkisi::cevirmeyeBasla()
{
    const TWaveFmt& fmt = FWave.FWaveInfo.Fmt;
    if (const QString neden = bicimHatasi(fmt); !neden.isEmpty())
        return hata(TWaveHatasi::Gecersiz_Wav, neden);
    FCevirici.emplace(fmt, FBits, FCompress, FKural, false);
    FKalan = FWave.FWaveInfo.Data.Chunk_Size;
    const QByteArray baslik = FCevirici->header(fmt.SamplesPerSec, 1);
    if (FDosya.write(baslik) != baslik.size())
        return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
    return true;
}

bool TWaveAkisi::veriEkle(const char* Veri, qint64 Boyut)
{
    // Bytes behind the data chunk are not samples.
    Boyut = qMin(Boyut, FKalan);
    FKalan -= Boyut;
    // The rest of a frame whose first sample was converted already.
    const qint64 atla = qMin(Boyut, FAtla);
    Veri += atla;
    Boyut -= atla;
    FAtla -= atla;
    if (Boyut <= 0)
        return true;
    if (FBekleyen.isEmpty())
        return cevir(Veri, Boyut);
    FBekleyen.append(Veri, Boyut);
    const QByteArray bekleyen = std::exchange(FBekleyen, QByteArray());
    return cevir(bekleyen.constData(), bekleyen.size());
}

bool TWaveAkisi::cevir(const char* Veri, qint64 Boyut)
{
    SampleConverter& c = *FCevirici;
    FCikti.resize(c.maxOutput(Boyut));
    const qint64 yazilan = c.convert(reinterpret_cast<const uint8_t*>(Veri), Boyut, 0, Boyut,
                                     reinterpret_cast<uint8_t*>(FCikti.data()));
    const qint64 kullanilan = yazilan / c.appendedBytes() * c.frameStep();
    if (kullanilan >= Boyut)
        FAtla = kullanilan - Boyut;
    else
        FBekleyen.append(Veri + kullanilan, Boyut - kullanilan);
    FOrnek_Bayti += yazilan;
    if (yazilan > 0 && FDosya.write(FCikti.constData(), yazilan) != yazilan)
        return hata(TWaveHatasi::Hedef_Yazilamadi, yazilamadi(FHedef));
    return true;
}
