#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

} // namespace kStr
