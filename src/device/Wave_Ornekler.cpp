// The sample step of a conversion: a WAV file's first channel into device samples. Every
// source sample is brought to its top sixteen bits, all that a device sample keeps of it, and
// those to the device's width and sign. It is the one pass over the samples that reading and
// writing the file alone never make, so its loops are written to become vector code: one set
// of plain C++ loops that the compiler makes vector code of for whatever processor the build
// is for, chosen once per block by the sample format and the device's layout.

#include "device/Wave_Ornekler.h"

#include <QCoreApplication>
#include <QtEndian>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

using namespace kWave;

namespace {

void appendBigEndian(QByteArray& out, uint32_t value, int byteCount)
{
    for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// G.711 expanded to 16-bit linear samples by the standard's own rule: each
// byte is the 16-bit sample it stands for.
constexpr int16_t aLawOrnek(uint8_t a)
{
    a ^= 0x55;
    const int seg = (a & 0x70) >> 4;
    int t = (a & 0x0F) << 4;
    t += seg == 0 ? 8 : 0x108;
    if (seg > 1)
        t <<= seg - 1;
    return int16_t((a & 0x80) ? t : -t);
}
constexpr int16_t muLawOrnek(uint8_t u)
{
    u = uint8_t(~u);
    const int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return int16_t((u & 0x80) ? 0x84 - t : t - 0x84);
}
template <int16_t (*Acik)(uint8_t)> struct TG711Tablosu
{
    std::array<uint16_t, 256> Degerler{};
    constexpr TG711Tablosu()
    {
        for (int i = 0; i < 256; ++i)
            Degerler[size_t(i)] = uint16_t(Acik(uint8_t(i)));
    }
};
constexpr TG711Tablosu<aLawOrnek> kALawTablosu;
constexpr TG711Tablosu<muLawOrnek> kMuLawTablosu;

// Every source sample is first brought to its top sixteen bits, all that a
// device sample of at most 16 bits keeps of it: of integer samples the two
// bytes at the top of their container, of 8-bit ones the byte shifted up (they
// stay offset-binary), of A-law and mu-law ones their 16-bit expansion, of
// float ones the top half of the 32-bit sample they are taken for. That is
// then shifted down to the target width and its sign bit turned by the rule.
//
// The loops below are plain C++ that the compiler turns into vector code for
// the processor the build is for (SSE2 on every x86-64, NEON on every ARM64):
// each reader is a few operations that all have a vector form, with no call
// and no branch per sample.

// Float arithmetic rounded down (toward minus infinity) while it lives, on
// this thread: floatTop asks for it. Only where it is needed, as it costs a
// few dozen cycles to set and to put back.
class TAsagiYuvarla
{
public:
    explicit TAsagiYuvarla(bool Gerekli) : FOnceki(Gerekli ? std::fegetround() : -1)
    {
        if (Gerekli)
            std::fesetround(FE_DOWNWARD);
    }
    ~TAsagiYuvarla()
    {
        if (FOnceki >= 0)
            std::fesetround(FOnceki);
    }
    TAsagiYuvarla(const TAsagiYuvarla&) = delete;
    TAsagiYuvarla& operator=(const TAsagiYuvarla&) = delete;

private:
    const int FOnceki;
};

// A float converted to an integer by the rounding in force: one vector
// instruction a vector where GCC knows the builtin (SSE2 cvtps2dq).
[[gnu::always_inline]] inline int32_t yuvarla(float v)
{
#if defined(__GNUC__) && !defined(__clang__)
    return __builtin_irintf(v);
#else
    return int32_t(std::lrintf(v));
#endif
}

// The largest float below full scale, and its bits: a float whose magnitude's
// bits lie above them is 1.0 or more, an infinity or not a number, all of
// which floatTop clips.
constexpr float kTamOlcekAlti = 0x1.fffffep-1f;
constexpr uint32_t kTamOlcekAltiBitleri = std::bit_cast<uint32_t>(kTamOlcekAlti);

// The top sixteen bits of a float sample taken as a 32-bit one, as a signed
// number: 1.0 is full scale, beyond it is clipped, a NaN is silence. Those
// bits are the sample times 2^15 rounded down: with rounding down in force
// (TAsagiYuvarla) the conversion to an integer does that by itself, and the
// scaling by a power of two is exact. No choice is a branch: each has a
// vector instruction (SSE2, NEON), so a loop of these is vector code.
//
// A 32-bit float is clipped by its magnitude: one of 1.0 or more (the
// infinities among them) becomes the largest below 1.0, which rounds down to
// full scale, and a NaN, whose magnitude's bits lie beyond the infinities', is
// masked to 0 whatever the clipping made of it.
[[gnu::always_inline]] inline int32_t floatTop(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t betrag = bits & 0x7FFFFFFF;
    const int32_t sayi = -int32_t(int32_t(betrag) <= 0x7F800000);
    float kirpik = std::bit_cast<float>(betrag);
    kirpik = kirpik < kTamOlcekAlti ? kirpik : kTamOlcekAlti;
    const float v =
        std::bit_cast<float>((bits & 0x80000000u) | std::bit_cast<uint32_t>(kirpik)) * 32768.0f;
    return yuvarla(v) & sayi;
}
// A 64-bit float is taken as the 32-bit float next below it (or itself), which
// rounding down gives: every multiple of 2^-15 in range is a 32-bit float, so
// no multiple lies between the two and both have the same top. Beyond the
// 32-bit range it becomes the largest 32-bit float or minus infinity, both
// clipped as the sample would be, and a NaN stays one.
[[gnu::always_inline]] inline int32_t floatTop(double x)
{
    return floatTop(float(x));
}

// The readers of one sample's top sixteen bits, by the sample's format; Bytes
// is what the sample takes in its frame.
// Of a frame of two narrow samples, Cerceve reads the whole frame, whose
// first sample is its low bits: one load each, one after another, which is
// vector code without shuffles. It may only be read where the second sample
// is there too.
template <int N> struct TTamsayiTepe
{
    static constexpr int Bytes = N;
    uint16_t operator()(const uint8_t* s) const { return qFromLittleEndian<uint16_t>(s + N - 2); }
    uint16_t Cerceve(const uint8_t* s) const requires(N == 2)
    {
        return uint16_t(qFromLittleEndian<uint32_t>(s));
    }
};
struct TBaytTepe
{
    static constexpr int Bytes = 1;
    uint16_t operator()(const uint8_t* s) const { return uint16_t(*s << 8); }
    uint16_t Cerceve(const uint8_t* s) const
    {
        return uint16_t(qFromLittleEndian<uint16_t>(s) << 8);
    }
};
template <typename T> struct TKayanTepe
{
    static constexpr int Bytes = sizeof(T);
    using Sayi = T;
    uint16_t operator()(const uint8_t* s) const { return uint16_t(Tam(s)); }
    // The top as floatTop gives it: a loop that keeps it at 32 bits until
    // all of a block's are found narrows it once, where one that narrows it
    // at once narrows each of its parts.
    int32_t Tam(const uint8_t* s) const
    {
        // Loaded as the float itself where the processor is little-endian:
        // a loop of 64-bit ones then stays vector code.
        T x;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&x, s, sizeof x);
        } else {
            using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
            x = std::bit_cast<T>(qFromLittleEndian<Bits>(s));
        }
        return floatTop(x);
    }
};
// A-law and mu-law bytes: their expansion is looked up, and by the loops that
// write them the device sample itself, as it stands in the device file
// (big-endian in two bytes, or its one byte).
struct TTabloTepe
{
    static constexpr int Bytes = 1;
    const uint16_t* Tepeler;
    const uint16_t* Tablo;
    // Of two-byte device samples: those of two frames in a row, looked up by
    // both their bytes at once (the first the low byte), or null.
    const uint32_t* Ciftler;
    uint16_t operator()(const uint8_t* s) const { return Tepeler[*s]; }
};

// A top in the device's layout: big-endian in two bytes, or its one byte. In
// sixteen-bit arithmetic, as each lane of vector code then holds eight.
template <bool TwoBytes>
[[gnu::always_inline]] inline auto yerlesik(uint32_t Top, const TYerlesim& Y)
{
    const uint16_t v = uint16_t(uint16_t(uint16_t(Top) >> (Y.Shift & 15)) ^ uint16_t(Y.Flip));
    if constexpr (TwoBytes)
        return uint16_t((v << 8) | (v >> 8));
    else
        return uint8_t(v >> Y.ByteShift);
}

// Frames a block: its device samples are laid out in memory of the loop's own,
// which no read of a frame can reach, and copied out once the block is done.
// Both loops run a fixed count, which the compiler makes vector code of at its
// most careful.
constexpr int kBlokKare = 64;

#if defined(__GNUC__)
#define TUNESTRA_CIFT_KARELER 1
// Stereo frames of 32-bit samples, eight at a time in the compiler's own
// vector types, which it builds for any processor (SSE2, NEON, or plain code
// where there are none): the first samples of the frames in even and in odd
// places are taken apart, and an even one's top sixteen bits put beside the
// next odd one's in one 32-bit lane are two device samples in order. Plain
// loops have the compiler gather the sixteen-bit halves one by one, which
// took a third longer over a whole file.
using TDortlu = uint32_t __attribute__((vector_size(16)));
using TDortluKayan = float __attribute__((vector_size(16)));
using TSekizli = uint16_t __attribute__((vector_size(16)));
using TIkili = uint64_t __attribute__((vector_size(16)));
using TIkiliKayan = double __attribute__((vector_size(16)));

// The first samples of the eight frames at At: of those in even places and
// of those in odd places.
[[gnu::always_inline]] inline std::pair<TDortlu, TDortlu> ilkOrnekler(const uint8_t* At)
{
    TDortlu a, b, c, d;
    std::memcpy(&a, At, 16);
    std::memcpy(&b, At + 16, 16);
    std::memcpy(&c, At + 32, 16);
    std::memcpy(&d, At + 48, 16);
    const TDortlu ilk = __builtin_shufflevector(a, b, 0, 2, 4, 6);
    const TDortlu son = __builtin_shufflevector(c, d, 0, 2, 4, 6);
    return {__builtin_shufflevector(ilk, son, 0, 2, 4, 6),
            __builtin_shufflevector(ilk, son, 1, 3, 5, 7)};
}

// Eight tops, laid out as device samples.
[[gnu::always_inline]] inline TSekizli yerlesikSekiz(TSekizli h, const TYerlesim& Y)
{
    h = (h >> (Y.Shift & 15)) ^ uint16_t(Y.Flip);
    return (h << 8) | (h >> 8);
}
// A top in each half of the lanes.
[[gnu::always_inline]] inline TSekizli yerlesikSekiz(TDortlu Yan, const TYerlesim& Y)
{
    TSekizli h;
    std::memcpy(&h, &Yan, 16);
    return yerlesikSekiz(h, Y);
}

// Frames of integer samples of two or three bytes, eight at a time: each
// top is loaded into its lane and the eight are laid out at once, written
// straight into Dest as ciftKareler's are. Left to itself the compiler lays
// out four at a time and writes them through a copy of its own.
template <typename Tepe, qint64 Step>
[[gnu::always_inline]] inline uint8_t* sekizerKareler(const Tepe& Oku, const uint8_t* In,
                                                      qint64 Adim, const TYerlesim& Yerlesim,
                                                      uint8_t* Dest)
{
    const TYerlesim Y = Yerlesim;
    const qint64 step = Step ? Step : Adim;
    for (int j = 0; j < kBlokKare; j += 8) {
        const uint8_t* const at = In + j * step;
        TSekizli h;
        if constexpr (Step == 6 && std::endian::native == std::endian::little) {
            // Stereo 24-bit frames: eight bytes from a top reach the next
            // frame's top, so two loads hold four tops in the first and last
            // words of each 64-bit half, which the compiler gathers with a
            // word shuffle of each half and one of 32-bit lanes.
            const auto dort = [&](const uint8_t* p) {
                TIkili v;
                std::memcpy(&v[0], p + 1, 8);
                std::memcpy(&v[1], p + 13, 8);
                TSekizli w;
                std::memcpy(&w, &v, 16);
                w = __builtin_shufflevector(w, w, 0, 3, 0, 3, 4, 7, 4, 7);
                TDortlu d;
                std::memcpy(&d, &w, 16);
                return d;
            };
            const TDortlu tepeler = __builtin_shufflevector(dort(at), dort(at + 24), 0, 2, 4, 6);
            std::memcpy(&h, &tepeler, 16);
        } else if constexpr (Step == 4 && std::endian::native == std::endian::little) {
            // Stereo 16-bit frames: each first sample is every other word.
            TSekizli a, b;
            std::memcpy(&a, at, 16);
            std::memcpy(&b, at + 16, 16);
            h = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
        } else {
            h = TSekizli{Oku(at),
                         Oku(at + step),
                         Oku(at + 2 * step),
                         Oku(at + 3 * step),
                         Oku(at + 4 * step),
                         Oku(at + 5 * step),
                         Oku(at + 6 * step),
                         Oku(at + 7 * step)};
        }
        const TSekizli d = yerlesikSekiz(h, Y);
        std::memcpy(Dest + 2 * j, &d, 16);
    }
    return Dest + 2 * kBlokKare;
}

// Frames of two 32-bit integer samples: the top sixteen bits are each
// sample's upper half.
[[gnu::always_inline]] inline uint8_t* ciftKareler(const uint8_t* In, const TYerlesim& Yerlesim,
                                                   uint8_t* Dest)
{
    // A copy the compiler knows no write through Dest can reach.
    const TYerlesim Y = Yerlesim;
    for (int j = 0; j < kBlokKare; j += 8) {
        const auto [cift, tek] = ilkOrnekler(In + 8 * j);
        const TSekizli h = yerlesikSekiz((cift >> 16) | (tek & 0xFFFF0000u), Y);
        std::memcpy(Dest + 2 * j, &h, 16);
    }
    return Dest + 2 * kBlokKare;
}

// Frames of two float samples of type T, the block's 64 device samples into
// Out; false, with Out of no use, where a sample of the block is 1.0 or
// beyond in either direction or not a number, which floatTop has to clip.
// A float x in [-1, 1) plus 1.5 * 2^8 (a double: 1.5 * 2^37) with rounding
// down in force (TAsagiYuvarla) is that plus floor(x * 2^15) / 2^15 exactly,
// as the sum's steps are 2^-15 there: its bits less those of the sum for -1
// are the top in offset binary, below 2^16. Every other float (beyond full
// scale, infinite, not a number) leaves a sum whose bits lie outside, which
// one OR of all the block's finds. For a 64-bit float this is the top of the
// 32-bit float next below it, as floatTop takes it.
template <typename T>
[[gnu::always_inline]] inline bool kayanKareler(const uint8_t* In, const TYerlesim& Yerlesim,
                                                uint8_t* Out)
{
    using TBits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    using TVektor = std::conditional_t<sizeof(T) == 4, TDortlu, TIkili>;
    using TKayan = std::conditional_t<sizeof(T) == 4, TDortluKayan, TIkiliKayan>;
    constexpr T taban = sizeof(T) == 4 ? T(0x1.8p8) : T(0x1.8p37);
    constexpr TBits alt = std::bit_cast<TBits>(T(taban - 1));
    // The offset binary's turned sign bit is undone with the device's own
    // turn, in a copy the compiler knows no write through Out can reach.
    TYerlesim Y = Yerlesim;
    Y.Flip ^= 0x8000u >> (Y.Shift & 15);
    TVektor disarda{};
    const auto tepeler = [&](TKayan f) {
        const TKayan toplam = f + taban;
        TVektor sonuc;
        std::memcpy(&sonuc, &toplam, 16);
        sonuc -= alt;
        disarda |= sonuc;
        return sonuc;
    };
    for (int j = 0; j < kBlokKare; j += 8) {
        TDortlu yan;
        if constexpr (sizeof(T) == 4) {
            const auto [cift, tek] = ilkOrnekler(In + 8 * j);
            TKayan c, t;
            std::memcpy(&c, &cift, 16);
            std::memcpy(&t, &tek, 16);
            yan = tepeler(c) | (tepeler(t) << 16);
        } else {
            // The first samples of frames k and k + 2 side by side, beside
            // those of k + 1 and k + 3: each 64-bit lane then holds two
            // device samples in order.
            const uint8_t* const at = In + 16 * j;
            const auto ilkler = [&](int k) {
                TKayan a, b;
                std::memcpy(&a, at + 16 * k, 16);
                std::memcpy(&b, at + 16 * (k + 2), 16);
                return __builtin_shufflevector(a, b, 0, 2);
            };
            const TVektor bas = tepeler(ilkler(0)) | (tepeler(ilkler(1)) << 16);
            const TVektor son = tepeler(ilkler(4)) | (tepeler(ilkler(5)) << 16);
            TDortlu b, c;
            std::memcpy(&b, &bas, 16);
            std::memcpy(&c, &son, 16);
            yan = __builtin_shufflevector(b, c, 0, 2, 4, 6);
        }
        const TSekizli h = yerlesikSekiz(yan, Y);
        std::memcpy(Out + 2 * j, &h, 16);
    }
    disarda >>= 16;
    uint64_t iki[2];
    std::memcpy(iki, &disarda, 16);
    return (iki[0] | iki[1]) == 0;
}
#endif

// Count frames of in, Step bytes apart (0: Adim), into dest in the device's
// layout; Butun: every frame is whole.
template <qint64 Step, bool TwoBytes, bool Butun, typename Tepe>
[[gnu::always_inline]] inline uint8_t* blokYaz(const Tepe& Oku, const uint8_t* In, qint64 Adim,
                                               int Count, const TYerlesim& Y, uint8_t* Dest)
{
    using Deger = std::conditional_t<TwoBytes, uint16_t, uint8_t>;
    const qint64 step = Step ? Step : Adim;
    Deger out[kBlokKare];
#if defined(TUNESTRA_CIFT_KARELER)
    if constexpr (Butun && TwoBytes && Step == 8 && std::endian::native == std::endian::little &&
                  std::is_same_v<Tepe, TTamsayiTepe<4>>)
        return ciftKareler(In, Y, Dest);
    if constexpr (Butun && TwoBytes &&
                  (std::is_same_v<Tepe, TTamsayiTepe<3>> || std::is_same_v<Tepe, TTamsayiTepe<2>>))
        return sekizerKareler<Tepe, Step>(Oku, In, Adim, Y, Dest);
    if constexpr (requires { typename Tepe::Sayi; }) {
        if constexpr (Butun && TwoBytes && Step == 2 * Tepe::Bytes &&
                      std::endian::native == std::endian::little) {
            if (kayanKareler<typename Tepe::Sayi>(In, Y, Dest))
                return Dest + sizeof out;
        }
    }
#endif
    if constexpr (std::is_same_v<Tepe, TTabloTepe> && TwoBytes && Butun) {
        if (Oku.Ciftler) {
            // Two frames a look-up: the frames' bytes are read as they lie,
            // half as many look-ups are waited for.
#if defined(TUNESTRA_CIFT_KARELER)
            if constexpr (Step == 2 && std::endian::native == std::endian::little) {
                // Two-byte frames, sixteen at a time: their first bytes,
                // every other one, are taken out in one narrowing of vector
                // lanes, and each two of them side by side are a look-up's
                // index, which the compiler takes out of its lane (in a sixth
                // less time than a multiplication per four frames gave them
                // in scalar code). The table's address is held where no store
                // of a device sample can change it, so it is not read after
                // each.
                using TBayt = uint8_t __attribute__((vector_size(16)));
                const uint32_t* const ciftler = Oku.Ciftler;
                for (int j = 0; j < kBlokKare; j += 16) {
                    TBayt a, b;
                    std::memcpy(&a, In + 2 * j, 16);
                    std::memcpy(&b, In + 2 * j + 16, 16);
                    const TBayt ilkler = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14,
                                                                 16, 18, 20, 22, 24, 26, 28, 30);
                    uint16_t dizin[8];
                    std::memcpy(dizin, &ilkler, sizeof dizin);
#pragma GCC unroll 8
                    for (int k = 0; k < 8; ++k)
                        std::memcpy(Dest + 2 * j + 4 * k, &ciftler[dizin[k]], 4);
                }
                return Dest + 2 * kBlokKare;
            } else
#endif
            {
                uint32_t ikili[kBlokKare / 2];
                for (int j = 0; j < kBlokKare / 2; ++j)
                    ikili[j] = Oku.Ciftler[In[2 * j * step] | (In[(2 * j + 1) * step] << 8)];
                std::memcpy(Dest, ikili, sizeof ikili);
                return Dest + sizeof ikili;
            }
        }
    }
    if constexpr (requires { typename Tepe::Sayi; }) {
        // Float samples: their tops first, at 32 bits, then laid out.
        using T = typename Tepe::Sayi;
        int32_t tepe[kBlokKare];
        if constexpr (Butun && std::endian::native == std::endian::little &&
                      (Step == sizeof(T) || Step == 2 * sizeof(T))) {
            // Each frame's first sample, which may lie at any byte, loaded
            // as the float itself.
            const auto x = [In](int j) {
                T v;
                std::memcpy(&v, In + j * Step, sizeof v);
                return v;
            };
            // A block of samples within full scale, as nearly every one is,
            // needs no clipping: each is scaled and rounded down as it is,
            // and the block is found again with floatTop only where a sample
            // reaches 1.0 or beyond in either direction or is not a number.
            uint32_t disarda = 0;
            for (int j = 0; j < kBlokKare; ++j) {
                const float f = float(x(j));
                disarda |=
                    uint32_t((std::bit_cast<uint32_t>(f) & 0x7FFFFFFF) > kTamOlcekAltiBitleri);
                tepe[j] = yuvarla(f * 32768.0f);
            }
            if (disarda)
                for (int j = 0; j < kBlokKare; ++j)
                    tepe[j] = floatTop(x(j));
        } else {
            for (int j = 0; j < Count; ++j)
                tepe[j] = Oku.Tam(In + j * step);
        }
        for (int j = 0; j < Count; ++j)
            out[j] = yerlesik<TwoBytes>(uint32_t(tepe[j]), Y);
    } else {
        for (int j = 0; j < Count; ++j) {
            if constexpr (std::is_same_v<Tepe, TTabloTepe>)
                out[j] = Deger(Oku.Tablo[In[j * step]]);
            else if constexpr (Butun && Step == 2 * Tepe::Bytes && requires { Oku.Cerceve(In); })
                out[j] = yerlesik<TwoBytes>(Oku.Cerceve(In + j * step), Y);
            else
                out[j] = yerlesik<TwoBytes>(Oku(In + j * step), Y);
        }
    }
    std::memcpy(Dest, out, size_t(Count) * sizeof(Deger));
    return Dest + Count * qint64(sizeof(Deger));
}

// SonuButun: the last frame is whole too; else it may lack its later samples
// and is left to the last block.
template <qint64 Step, bool TwoBytes, typename Tepe>
uint8_t* kareleriYaz(const Tepe& Oku, const uint8_t* In, qint64 N, qint64 Adim, const TYerlesim& Y,
                     bool SonuButun, uint8_t* Dest)
{
    const qint64 step = Step ? Step : Adim;
    const qint64 butunler = SonuButun ? N : N - 1;
    qint64 i = 0;
    for (; i + kBlokKare <= butunler; i += kBlokKare)
        Dest = blokYaz<Step, TwoBytes, true>(Oku, In + i * step, Adim, kBlokKare, Y, Dest);
    return blokYaz<Step, TwoBytes, false>(Oku, In + i * step, Adim, int(N - i), Y, Dest);
}

} // namespace

SampleConverter::SampleConverter(const TOrnekBicimi& bicim, int channels, TWaveBitsPerSample bits,
                                 bool compress, TOrnekKurali kural, bool turnEventLoop,
                                 bool lastByteIsNoFrame)
    : FK(int(bits)), FTargetBytes((8 + FK + 7) / 8), FKind(bicim.Tur), FSourceBytes(bicim.Bayt),
      FFrameStep(qint64(channels) * FSourceBytes),
      FTepeler(bicim.Tur == TOrnekBicimi::ALaw ? kALawTablosu.Degerler.data()
                                               : kMuLawTablosu.Degerler.data()),
      FYerlesim{8 - FK, isaretCevrilir(kural, bicim, 8 + FK) ? 1u << (8 + FK - 1) : 0,
                !compress && FTargetBytes == 2, compress ? FK : 0},
      FCompress(compress), FTurnEventLoop(turnEventLoop), FLastByteIsNoFrame(lastByteIsNoFrame)
{
    // An A-law or mu-law byte has 256 values: each one's device sample is
    // looked up.
    for (int b = 0; b < 256; ++b)
        FByteValues[size_t(b)] = FYerlesim.TwoBytes ? yerlesik<true>(FTepeler[b], FYerlesim)
                                                    : yerlesik<false>(FTepeler[b], FYerlesim);
    // A song's A-law or mu-law samples in two-byte device samples are
    // looked up two at a time: a table of 256 KiB, which the few pairs
    // of neighbouring values a sound has keep in the cache.
    if (FKind != TOrnekBicimi::Tamsayi && FKind != TOrnekBicimi::Kayan && FYerlesim.TwoBytes) {
        // A row for each second byte, which is vector code.
        FCiftler.resize(65536);
        for (size_t ikinci = 0; ikinci < 256; ++ikinci) {
            const uint32_t sonra = FByteValues[ikinci];
            uint32_t* const satir = FCiftler.data() + 256 * ikinci;
            for (size_t ilk = 0; ilk < 256; ++ilk)
                satir[ilk] = std::endian::native == std::endian::little
                                 ? FByteValues[ilk] | (sonra << 16)
                                 : (uint32_t(FByteValues[ilk]) << 16) | sonra;
        }
    }
    FSinceEvents.start();
}

QByteArray SampleConverter::header(uint32_t samplesPerSec, int channels) const
{
    QByteArray out;
    appendBigEndian(out, samplesPerSec, 4);
    appendBigEndian(out, uint32_t(FTargetBytes), 4);
    appendBigEndian(out, uint32_t(channels), 4);
    appendBigEndian(out, FCompress && FK > 0 ? (1u << FK) : 0, 4);
    return out;
}

qint64 SampleConverter::convert(const uint8_t* in, qint64 count, qint64 offset, qint64 total,
                                uint8_t* dest)
{
    const qint64 frames = framesIn(count, offset, total);
    uint8_t* const first = dest;
    // A few thousand frames at a time, so a caller that keeps the window
    // alive gets a turn of the event loop every few milliseconds.
    constexpr qint64 kSlice = 16384;
    for (qint64 done = 0; done < frames; done += kSlice) {
        const qint64 n = qMin(kSlice, frames - done);
        const uint8_t* const slice = in + done * FFrameStep;
        {
            const TAsagiYuvarla asagi(FKind == TOrnekBicimi::Kayan);
            carryRun(slice, n);
            dest = put(slice, n, done + n < frames || frames * FFrameStep <= count, dest);
        }
        if (FTurnEventLoop && FSinceEvents.elapsed() >= kEventIntervalMs) {
            QCoreApplication::processEvents();
            FSinceEvents.restart();
        }
    }
    return dest - first;
}

template <typename F> auto SampleConverter::withTepe(F&& f) const
{
    const auto adimla = [&](auto tepe) {
        constexpr qint64 bytes = decltype(tepe)::Bytes;
        if (FFrameStep == bytes)
            return f(tepe, std::integral_constant<qint64, bytes>{});
        if (FFrameStep == 2 * bytes)
            return f(tepe, std::integral_constant<qint64, 2 * bytes>{});
        return f(tepe, std::integral_constant<qint64, 0>{});
    };
    if (FKind == TOrnekBicimi::Kayan)
        return FSourceBytes == 8 ? adimla(TKayanTepe<double>{}) : adimla(TKayanTepe<float>{});
    if (FKind != TOrnekBicimi::Tamsayi)
        return adimla(
            TTabloTepe{FTepeler, FByteValues.data(), FCiftler.empty() ? nullptr : FCiftler.data()});
    switch (FSourceBytes) {
    case 1:
        return adimla(TBaytTepe{});
    case 2:
        return adimla(TTamsayiTepe<2>{});
    case 3:
        return adimla(TTamsayiTepe<3>{});
    default:
        return adimla(TTamsayiTepe<4>{});
    }
}

uint8_t* SampleConverter::put(const uint8_t* in, qint64 n, bool sonuButun, uint8_t* dest) const
{
    return withTepe([&](const auto& tepe, auto step) {
        if (FYerlesim.TwoBytes)
            return kareleriYaz<decltype(step)::value, true>(tepe, in, n, FFrameStep, FYerlesim,
                                                            sonuButun, dest);
        return kareleriYaz<decltype(step)::value, false>(tepe, in, n, FFrameStep, FYerlesim,
                                                         sonuButun, dest);
    });
}

void SampleConverter::carryRun(const uint8_t* in, qint64 n)
{
    if (n <= 0)
        return;
    withTepe([&](const auto& tepe, auto) {
        const qint64 step = FFrameStep;
        const auto value = [&](qint64 i) {
            return uint32_t(yerlesik<true>(tepe(in + i * step), FYerlesim));
        };
        const uint32_t last = value(n - 1);
        qint64 same = 1;
        while (same < n && value(n - 1 - same) == last)
            ++same;
        FRun = same < n ? same - 1 : (last == FPrevious ? FRun + n : n - 1);
        FPrevious = last;
    });
}

bool SampleConverter::isaretCevrilir(TOrnekKurali kural, const TOrnekBicimi& bicim, int targetBits)
{
    const int sourceBits = bicim.Tur == TOrnekBicimi::Tamsayi ? 8 * bicim.Bayt
                           : bicim.Tur == TOrnekBicimi::Kayan ? 32
                                                              : 16;
    if (kural == TOrnekKurali::Kendi_Genisliginden)
        return sourceBits > targetBits;
    return sourceBits == 8 ? targetBits == 16 : targetBits < 16;
}

QByteArray TWave::GetWaveData(int NewChannels, TWaveBitsPerSample NewBitsPerSample,
                              bool Compress) const
{
    SampleConverter converter(FWaveInfo.Fmt, NewBitsPerSample, Compress,
                              TOrnekKurali::Kendi_Genisliginden, true, true);
    QByteArray out = converter.header(FWaveInfo.Fmt.SamplesPerSec, NewChannels);
    if (!converter.hasFrames())
        return out;

    const QByteArray& data = FWaveInfo.Data.Data;
    out.resize(16 + converter.maxOutput(data.size()));
    const qint64 written =
        converter.convert(reinterpret_cast<const uint8_t*>(data.constData()), data.size(), 0,
                          data.size(), reinterpret_cast<uint8_t*>(out.data()) + 16);
    out.truncate(16 + written - converter.droppedTailBytes());
    return out;
}
