/*
 * Reads the distribution name and version from an os-release file and the kernel release from
 * uname, formats them as one line of text, and sets the system clock from a local date-time.
 * SystemInfo finds the file and Os_Release_Oku parses it into TSistemSurumu; Sistem_Adi formats
 * the result. Clock changes go through one shared setter held by clockSetter: when one has been
 * installed with Saat_Ayarlayici_Ayarla it receives the request, otherwise clock_settime is
 * called.
 */
#include "utility/kSistem.h"

#include <QFile>
#include <ctime>
#include <sys/utsname.h>

namespace kSistem {

namespace {

// One value of an os-release line: quoted values lose their quotes, and inside double quotes
// a backslash takes the next character as it is.
QString releaseValue(const QString& Raw)
{
    const QString v = Raw.trimmed();
    // Single-quoted values keep their backslashes as they are; only the outer quotes go.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        return v.mid(1, v.size() - 2);
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) {
        QString out;
        const QString inner = v.mid(1, v.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // A backslash is dropped and the next character kept, so "x\"y" in double quotes gives
            // x"y. A lone backslash at the end is kept.
            if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            out += inner.at(i);
        }
        return out;
    }
    return v;
}

TSaatAyarlayici& clockSetter()
{
    // A function-local static, created on first use and shared by every caller in the process.
    static TSaatAyarlayici s;
    return s;
}

bool setSystemClock(const TSaatIstegi& Istek)
{
    struct timespec ts;
    ts.tv_sec = time_t(Istek.Saniye);
    ts.tv_nsec = long(Istek.Nano_Saniye);
    // Returns false when clock_settime fails, for example when the process may not set the clock.
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

} // namespace

void Os_Release_Oku(const QByteArray& Metin, TSistemSurumu& Surum)
{
    for (const QByteArray& raw : Metin.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Comment lines, and lines with no key before "=", are skipped.
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = releaseValue(line.mid(eq + 1));
        // Unknown keys are ignored; a repeated key overwrites the earlier value, and absent keys
        // keep what Surum already held.
        if (key == QLatin1String("NAME"))
            Surum.Ad = value;
        else if (key == QLatin1String("VERSION_ID"))
            Surum.Surum = value;
        else if (key == QLatin1String("VERSION_CODENAME"))
            Surum.Ek_Bilgi = value;
        else if (key == QLatin1String("PRETTY_NAME"))
            Surum.Tam_Ad = value;
    }
    // "22.04" gives Major 22 and Minor 4; "12" gives Minor 0 because the second part is empty;
    // non-numeric parts also give 0.
    const QStringList parts = Surum.Surum.split(QLatin1Char('.'));
    Surum.Major = parts.value(0).toInt();
    Surum.Minor = parts.value(1).toInt();
}

TSystemName SystemInfo(TSistemSurumu& Surum)
{
    // Reset first, so nothing from an earlier call remains. The first file that opens wins, and at
    // most 64 KiB of it is read.
    Surum = TSistemSurumu();
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            Os_Release_Oku(f.read(64 * 1024), Surum);
            break;
        }
    }
    struct utsname u;
    // When uname fails, Build stays empty.
    if (::uname(&u) == 0)
        Surum.Build = QString::fromLocal8Bit(u.release).trimmed();
    return wnWin10;
}

QString Sistem_Adi(const TSistemSurumu& Surum)
{
    const QString name =
        Surum.Ad.trimmed().isEmpty() ? QStringLiteral("Linux") : Surum.Ad.trimmed();
    // For example, Ad "X", Major 1, Minor 2, Build "6.1" and no Ek_Bilgi give "X - v1.2 (Build
    // 6.1)". An empty name is shown as "Linux".
    QString text = name + QStringLiteral(" - v") + QString::number(Surum.Major) + QLatin1Char('.') +
                   QString::number(Surum.Minor) + QStringLiteral(" (Build ") + Surum.Build;
    const QString extra = Surum.Ek_Bilgi.trimmed();
    return extra.isEmpty() ? text + QLatin1Char(')')
                           : text + QStringLiteral(": ") + extra + QLatin1Char(')');
}

QString Sistem_Adi()
{
    TSistemSurumu s;
    SystemInfo(s);
    return Sistem_Adi(s);
}

TSaatAyarlayici Saat_Ayarlayici_Ayarla(TSaatAyarlayici Ayarlayici)
{
    // Returns the previous setter so the caller can put it back; installing an empty one returns
    // to clock_settime.
    TSaatAyarlayici old = std::move(clockSetter());
    clockSetter() = std::move(Ayarlayici);
    return old;
}

bool Saat_Istegi(const TDateTime& Yerel, TSaatIstegi& Istek)
{
    return Yerel_Zamani_Cevir(Yerel, Istek.Saniye, Istek.Nano_Saniye);
}

bool Sistem_Zamanini_Degistir(const TDateTime& Yerel)
{
    // The local time is turned into UTC once, with the zone rules of that date, so one
    // request is enough whatever the daylight-saving state is now.
    TSaatIstegi istek;
    if (!Saat_Istegi(Yerel, istek))
        return false;
    // An installed setter gets the request instead of the real clock.
    return clockSetter() ? clockSetter()(istek) : setSystemClock(istek);
}

} // namespace kSistem
