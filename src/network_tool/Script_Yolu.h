#pragma once

#include <QList>
#include <QString>

// The HTTP script path of a device's record ("api/kayit?ad=ali%20veli&no=5"):
// split into its path and query parameters for editing, and built again with
// every name and value percent-encoded, so no typed character can add a
// parameter or change where the path ends.
namespace Script_Yolu {

struct TParametre
{
    QString Ad;
    QString Deger;
};

struct TParcalar
{
    QString Yol;
    QList<TParametre> Parametreler;
};

inline constexpr int kMaxUzunluk = 255;

// Path as stored, names and values decoded.
TParcalar Coz(const QString& Script_Name);
// Rows whose name holds nothing but characters of code 32 or below are left
// out; the result is trimmed and cut to kMaxUzunluk characters.
QString Olustur(const QString& Yol, const QList<TParametre>& Parametreler);
// Percent-encodes every byte outside the unreserved set (letters, digits,
// "-", ".", "_", "~") and, with Yol_Ayiraci, keeps "/" and existing escapes
// of a path.
QString Kodla(const QString& S, bool Yol_Ayiraci = false);

} // namespace Script_Yolu
