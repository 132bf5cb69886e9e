/*
 * Splits a stored script path at its first '?' into the path and its '&'-separated name=value
 * rows, percent-decoding each name and value. It builds one again by encoding the trimmed path,
 * every kept name and every value with kStr::URLEncode, then joining the rows with '&' and '='.
 */
#include "network_tool/Script_Yolu.h"

#include "utility/kStr.h"

namespace Script_Yolu {

namespace {

const QString kUnreserved =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");

} // namespace

QString Kodla(const QString& S, bool Yol_Ayiraci)
{
    return kStr::URLEncode(S, Yol_Ayiraci ? kUnreserved + QStringLiteral("/%") : kUnreserved,
                           false);
}

TParcalar Coz(const QString& Script_Name)
{
    TParcalar out;
    const QString s = Script_Name.trimmed();
    if (s.isEmpty())
        return out;
    const qsizetype q = s.indexOf(QLatin1Char('?'));
    out.Yol = q < 0 ? s : s.left(q);
    if (q < 0)
        return out;
    const QString query = s.mid(q + 1);
    for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        TParametre p;
        // A row without '=' keeps an empty value, so "x" alone gives the name x and no value.
        p.Ad = kStr::URLDecode(eq < 0 ? item : item.left(eq));
        if (eq >= 0)
            p.Deger = kStr::URLDecode(item.mid(eq + 1));
        out.Parametreler << p;
    }
    return out;
}

QString Olustur(const QString& Yol, const QList<TParametre>& Parametreler)
{
    QString query;
    for (const TParametre& p : Parametreler) {
        // A name of blanks and control characters only would go out empty
        // and lose its row at the next reading.
        if (kStr::Bosluk_At(p.Ad).isEmpty())
            continue;
        query += QLatin1Char('&') + Kodla(kStr::Trim(p.Ad)) + QLatin1Char('=') + Kodla(p.Deger);
    }
    QString s = Kodla(Yol.trimmed(), true);
    // Every row was added with a leading '&', so mid(1) drops only the first one: rows a=1 and b=2
    // give "path?a=1&b=2".
    if (!query.isEmpty())
        s += QLatin1Char('?') + query.mid(1);
    return s.trimmed().left(kMaxUzunluk);
}

} // namespace Script_Yolu
