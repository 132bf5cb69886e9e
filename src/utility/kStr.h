#pragma once

#include "utility/kEncoding.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Everyday text work of the program: blanks, Turkish-aware case, padding, splitting, hex and
// byte forms, and the stored-text scrambler. "ANSI" below is the Windows-1254 code page that
// devices, list files and the ini file's hex forms use.
namespace kStr {

// Removes leading and trailing characters of code 32 or below (not only Unicode blanks:
// device texts carry control characters that must go as well).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// Removes every character of code 32 or below anywhere in the text.
QString Bosluk_At(const QString& Kaynak);

// Turkish case: i <-> İ and ı <-> I, the other Turkish letters and a..z; everything else is
// left as it is.
QChar Buyut(QChar C);
QChar Kucult(QChar C);
QString Buyuk_Harfe_Cevir(const QString& Kaynak);
QString Kucuk_Harfe_Cevir(const QString& Kaynak);
// The ASCII base letter of one of the twelve Turkish letters; any other character unchanged.
QChar Turkce_den_Ingilizceye(QChar C);
QChar Standart_Karaktere_Cevir(QChar C);
QString Buyuk_Harfe_Cevir_Ingilizce(const QString& Kaynak);
QString Kucuk_Harfe_Cevir_Ingilizce(const QString& Kaynak);

// ANSI bytes of a text and back.
QByteArray StringToBytes(const QString& S);
QString BytesToString(const QByteArray& Bytes);

// Hex forms. Reading takes pairs from the start; a pair that is not hex gives 0 and a last
// single digit is read alone. Writing gives two upper-case digits per byte.
QByteArray HexToBytes(const QString& Hex_Veri);
// The value of one hex digit, -1 for any other character.
int HexDigit(QChar c);
QString HexToString(const QString& Hex_Veri);
QString StringToHex(const QString& S);
QString BytesToStr(const QByteArray& Bytes, bool Hex_Yap, const QString& Ayirac = {});
QString BytesToStrByte(const QByteArray& Bytes, const QString& Ayirac);
QString GetHex(const QString& S);

// The stored-text scrambler: every ANSI byte through a fixed bit permutation, written as hex.
// Sifresini_Coz(Sifreli_Yazi(T)) == T for every T representable in ANSI.
QByteArray Sifrele(const QByteArray& S);
QString Sifre_Coz(const QByteArray& S);
QString Sifreli_Yazi(const QString& S);
QString Sifresini_Coz(const QString& S);

// ---- Padding, cutting, splitting ----------------------------------------------------------
enum TKarsilastir
{
    kKucuk,
    kBuyuk,
    kEsit
};

// Trims, then pads on the left (Saga) or right (Sola) with Dolgu to Uzunluk characters; a
// longer text keeps its first Uzunluk characters.
QString Saga_Yanastir(const QString& Sayi, int Uzunluk, QChar Dolgu);
QString Saga_Yanastir(qint64 Sayi, int Uzunluk, QChar Dolgu);
QString Sola_Yanastir(const QString& Sayi, int Uzunluk, QChar Dolgu);
QString Sola_Yanastir(int Sayi, int Uzunluk, QChar Dolgu);
QString Slash_Ekle(const QString& S);
void Slash_Kontrol(QString& S);
// 1-based substrings: CopyEx takes a negative count as "to the end"; SubStr takes 0 as "to the
// end" and a negative count as that many characters left off the end.
QString CopyEx(const QString& Source, int APos, int ACount);
QString SubStr(const QString& Source, int APos, int ACount);
// Splits at every Separator; without RemoveSeparator each piece keeps the separator's first
// character. An empty rest adds no piece.
QStringList Explode(const QString& Separator, const QString& S, bool RemoveSeparator);
QString Implode(const QString& Separator, const QStringList& Items);

// ---- URL and HTML -------------------------------------------------------------------------
QString URLEncode(const QString& Str, const QString& NoConversion, bool InQueryString);
QString URLEncode(const QString& Str, bool InQueryString);
QString URLEncode(qint64 Sayi);
QString URLDecode(const QString& S);
QString HTML_Duzelt(const QString& S);

// ---- Characters ---------------------------------------------------------------------------
QString ClearChars(const QString& S, const QString& NoDeletedChars);
QString Son_Karakter(const QString& Kaynak);
QString Ilk_Karakter(const QString& Kaynak);
int Karakter_Sayisi(const QString& Str, QChar Sayilan);
bool CharInArray(QChar C, const QString& CharSet);
int Sondan_Ara(const QString& Str, QChar Aranan); // 1-based, -1 when absent
void Sona_Kadar_Sil(QString& Str, int Poz);
bool CharInSet_Turkce_Harf(QChar C);
bool CharInSet_Harf(QChar C, bool Sadece_Buyuk_Harf);
bool CharInSet_Harf_ve_Rakam(QChar C);
// Byte forms compare the byte with the character codes, so they never see a Turkish letter.
bool CharInSet_Turkce_Harf(char C);
bool CharInSet_Harf(char C, bool Sadece_Buyuk_Harf);
bool CharInSet_Harf_ve_Rakam(char C);
QString Harfleri_Al(const QString& S);
QString ToText(const QString& AStrValue);
QString StringToBinary(const QString& S);
// Groups of eight "0"/"1"; a shorter last group is read as its own bits.
QString BinaryToString(const QString& Bin);
// Low bytes of UTF-16 code units.
QByteArray PWideCharToBytes(const char16_t* Buf, qsizetype Count);
QString PWideCharToStr(const char16_t* Buf, qsizetype Count, bool Hex_Yap, const QString& Ayirac);
QString FromUnicode(const char16_t* Buffer); // up to the terminating zero
QByteArray StringToAnsiString(const char16_t* Buffer);

QString BooleanToStr(bool B);
// True for an empty text or one that begins with "T" (Turkish upper case, blanks ignored).
bool StrToBoolean(const QString& S);

// ---- Names and ordering -------------------------------------------------------------------
QString Bas_Harfleri_Buyut(const QString& S);
QString Bas_Harfleri_Buyut_Ingilizce(const QString& S);
QString Isim_Duzenle(const QString& Isim, bool Soyad_Buyuk_Olsun);
void Isim_Parcala(const QString& AdSoyad, QString& Ad, QString& Soyad, bool Soyad_Buyuk_Olsun);
// Turkish alphabetical order.
TKarsilastir Karsilastir(const QString& S1, const QString& S2);
void Sirala(QStringList& S);
// Index of the first equal item (Turkish case and blanks ignored unless asked), -1 when absent;
// with Yoksa_Ekle an absent item is appended and its index returned.
int String_Pozisyonu(QStringList& Liste, const QString& Item, bool Harf_Duyarli,
                     bool Bosluk_Duyarli, bool Yoksa_Ekle);
QString VariantToString(const QVariant& V, bool* Ok = nullptr);
// The ANSI bytes of Str read in another code page.
QString ConvertTo(const QString& Str, kEncoding::TEncoding E);
// A text list whose items carry an object: every item's object is detached (deleted with
// DoFree, for lists that own them), then the list is cleared.
using TStringObjectList = QList<QPair<QString, QObject*>>;
void StringObject_Temizle(TStringObjectList& Liste, bool DoFree);
// Removes every occurrence; true when there was one.
bool Temizle(const QString& Silinecek_Veri, QString& Kaynak);

// ---- Wrapping drawn text ------------------------------------------------------------------
// Widths come from the caller (a font's metrics), so this stays free of the painting code.
using TTextWidth = std::function<int(const QString&)>;
void GetLines(const TTextWidth& Width, int PixelSize, QString SourceString, QStringList& Lines,
              bool TrimEnabled, QChar Separator);
void GetSeperatorLines(const QString& Source, QStringList& Lines, const QString& Separator);
// Blanks added on the left (Saga) or right (Sola) until the text is Uzunluk pixels wide.
QString Saga_Yanastir_Px(const TTextWidth& Width, const QString& Sayi, int Uzunluk);
QString Sola_Yanastir_Px(const TTextWidth& Width, const QString& Sayi, int Uzunluk);

} // namespace kStr
