#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <utility>

// Numbers as the operator sees them: texts with the locale's separators, tolerant parsing,
// fixed-decimal formatting, rounding, bit and byte work on 64-bit words, Turkish number words.
namespace kMath {

// A fixed-point amount with four decimals, stored as ten-thousandths.
struct TCurrency
{
    qint64 Value = 0;
    static TCurrency FromDouble(double v);
    double ToDouble() const { return static_cast<double>(Value) / 10'000; }
    friend bool operator==(TCurrency, TCurrency) = default;
};

enum TFloatFormat
{
    ffGeneral,
    ffExponent,
    ffFixed,
    ffNumber
};

struct TYaziliKisim
{
    QString Rakam; // the digits
    QString Yazi;  // the words
};

struct TYaziyla
{
    TYaziliKisim Kesirsiz_Kisim;
    TYaziliKisim Kesirli_Kisim;
    QString Yaziyla;
};
using PYaziyla = TYaziyla*;

// ---- Text and numbers ---------------------------------------------------------------------
// Blanks removed, then a decimal integer ("$" or "0x" in front reads hex); Default on failure.
qint64 Str_Int(const QString& Sayi, qint64 Default);
QString Str_Int(qint64 Sayi, const QString& Varsayilan);
QString Rakamlari_Al(const QString& S);
QString Hex_Rakamlari_Al(const QString& S);
double Bol(double Bolunen, double Bolen); // 0 for a divisor of 0 or less
// A random integer from AFrom up to but not including ATo (the two swapped when ATo is
// smaller); AFrom when they are equal.
int Sayi_Uret(int AFrom, int ATo);
QString Kod_Uret(int Kod_Uzunlugu);
QChar Ondalik_Ayiraci();
QChar Basamak_Ayiraci();

// Tolerant readers. The separator argument is trimmed; "#" means the locale's decimal
// separator and an empty one that the separator is to be found in the text. 0 when the text
// is no number.
double Str_Float(const QString& Sayi, const QString& Mevcut_Halindeki_Ondalik_Ayiraci);
TCurrency Str_Currency(const QString& Sayi, const QString& Mevcut_Halindeki_Ondalik_Ayiraci);
QString Str_Float(double Sayi, const QString& Default);
// Integer part, locale separator and the fraction to 18 decimal places; Default for 0.
QString FloatToString(double Sayi, const QString& Default);
QString FloatToString(double Sayi, TFloatFormat Float_Format, const QString& Default);
qint64 Kesirsiz_Sayi(double E);
qint64 Kesirsiz_Sayi_Real(double R);
qint64 Yuvarla(double Sayi);               // half away from zero
double RoundTo(double AValue, int ADigit); // to 10^ADigit, half to even
qint64 Round(double AValue, int ADigit);

// ---- Fixed-decimal formatting -------------------------------------------------------------
QString Basamakla_Ozel(const QString& Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla);
QString Basamakla_Ozel(double Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla);
QString Basamakla_Ozel(TCurrency Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla);
QString Basamakla_Ozel(qint64 Sayi, QChar Ondalik, QChar Basamak, bool Kesir_Var,
                       bool Kesir_Sifir_Olabilir, int Kesir_Uzunlugu, bool Kesir_Yuvarla,
                       bool Kesiri_Tamamla);
QString Basamakla_2_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur);
QString Basamakla_2_Kesirli(TCurrency Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur);
QString Basamakla_4_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur);
QString Basamakla_4_Kesirli(TCurrency Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur);
QString Basamakla_6_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur);
QString Basamakla_8_Kesirli(double Sayi, bool Kesir_Yuvarla, bool Kesiri_Tamamla,
                            bool Sifir_ise_Bos_Dondur);
QString Basamakla_Tum_Kesirler(double Sayi);
QString Basamakla(double Sayi, int Kesir_Uzunlugu, bool Kesir_Yuvarla, bool Kesir_Var,
                  bool Kesir_Sifir_Olabilir, bool Sifir_ise_Bos_Dondur);
QString Basamakla(TCurrency Sayi, int Kesir_Uzunlugu, bool Kesir_Yuvarla, bool Kesir_Var,
                  bool Kesir_Sifir_Olabilir, bool Sifir_ise_Bos_Dondur);
QString Basamakla(const QString& Sayi, int Kesir_Uzunlugu, bool Kesir_Yuvarla, bool Kesir_Var,
                  bool Kesir_Sifir_Olabilir, bool Sifir_ise_Bos_Dondur);
// Regroups a number text by threes with Basamak; the fraction stays as it is.
QString Basamakla(const QString& Sayi, QChar Ondalik, QChar Basamak);
// Two decimals, no grouping: 1234.5678 gives 1234,56 (1234,57 with rounding).
QString Kalipla(double Sayi, bool Kesir_Yuvarla);
QString Kalipla(TCurrency Sayi, bool Kesir_Yuvarla);
QString Str_Kalipla(double Sayi, bool Sifirsa_Bosluk_Donsun, bool Kesir_Yuvarla);
QString Str_Currency(TCurrency Sayi);
QString Str_Currency(TCurrency Sayi, int Kesir_Uzunlugu, const QString& Parabirimi,
                     const QString& Default);
QString Kesir_ve_Basamak_Ayiraclarini_Duzenle(const QString& Sayi, QChar Basamak,
                                              QChar Yeni_Basamak_Ayiraci, QChar Ondalik,
                                              bool Sayiyi_Basamakla);
QString Sayisal_Yap(const QString& S, QChar Ondalik);
QString Int64_Yap(const QString& S);
// Normalises a number text: Default_Fraction_Separator (a space: find it in the text) becomes
// New_Fraction_Separator (a space: the locale's), every other separator goes.
QString Gercek_Sayiya_Cevir_Str(const QString& StrNumber, QChar Default_Fraction_Separator,
                                QChar New_Fraction_Separator);
double Gercek_Sayiya_Cevir(const QString& StrNumber, QChar Default_Fraction_Separator);
QString FromExtended(double Sayi);
QString FromInt(qint64 Sayi);

// ---- Bits, bytes, other -------------------------------------------------------------------
quint8 Bit_Al1(quint64 Veri, quint8 Poz);
quint8 Bit_Al1(char Veri, quint8 Poz);
quint64 Bit_Al(quint64 Veri, quint8 Ilk, quint8 Son);
quint64 Bit_Al(char Veri, quint8 Ilk, quint8 Son);
quint8 Bayt_Al(quint64 Veri, quint8 Bayt_Poz);
bool Get_Bit(quint64 Veri, quint8 Bit_Poz);
void Set_Bit(quint64& Veri, quint8 Bit_Poz);
void Clr_Bit(quint64& Veri, quint8 Bit_Poz);
void Write_Bit(quint64& Veri, quint8 Bit_Poz, quint8 Bit_Value);
quint64 Write_Bit2(quint64 Veri, quint8 Bit_Poz, quint8 Bit_Value);
quint16 UInt16_SwapBits(quint16 V);
quint32 UInt32_SwapBits(quint32 V);
quint64 UInt64_SwapBits(quint64 V);
quint16 UInt16_SwapBytes(quint16 V);
quint32 UInt32_SwapBytes(quint32 V);
quint64 UInt64_SwapBytes(quint64 V);
template <typename T> void Swap(T& Value1, T& Value2)
{
    std::swap(Value1, Value2);
}
// 16 upper-case hex digits; ClearFirstZeros drops leading "00" pairs down to two digits.
QString ToHex(quint64 Number, bool ClearFirstZeros);
QString Hex_Tamamla(const QString& Hex);
qint64 HexToInt(const QString& Hex_Sayi);
qint64 DecToHex(qint64 Desimal_Sayi); // 0x25 gives 25
qint64 HexToDec(qint64 Hex_Sayi);     // 25 gives 0x25
QString ToBits(quint64 Value);
// The last SubVerCnt digits as single parts: 370 with 2 gives 3.7.0.
QString Get_Version(quint64 Version, int SubVerCnt);
QString BooleanToStr(bool B);
bool StrToBoolean(const QString& S);
double Yuzde_Kaci(double Sayi1, double Sayi2);
double Yuzdesi(double Sayi, double Oran);
double Yuzdesiz(double Sayi, double Oran);
double Kare_Daire_Capini_Hesapla(double Kare_Kenar_Uzunlugu);
// Turkish words of an amount ("BİN İKİ YÜZ ELLİ"); the parts also go to Yaziyla when given.
QString Yazili_Sayi(const QString& Sayi, const QString& Para_Birimi, const QString& Alt_Para_Birimi,
                    QChar KesirAyiraci, PYaziyla Yaziyla = nullptr);

} // namespace kMath
