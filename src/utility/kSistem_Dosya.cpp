/*
 * Lists and inspects file system entries, copies files and sets file times. search splits a path
 * into a folder and a last part, and collects names: either that one name, or the folder's listing
 * filtered by a "*"/"?" pattern. It then runs statEntry on each name and keeps the entries whose
 * kind flags pass a filter, filling one TFindRecord per entry. Dosya_Ara, Dosya_Bilgisi and
 * Dosya_Tipi sit on top of this path, and Get_File_Time reads back the write time that
 * Dosya_Bilgisi reports. System times become TDateTime through Unix_Gunu, while Yerel_Zamani_Cevir
 * goes the other way, from a local TDateTime to the epoch seconds that utimensat takes.
 */
#include "utility/kMath.h"
#include "utility/kSistem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kSistem {

namespace {

// 01.01.1970 as a day number of the date-time values.
constexpr qint64 Unix_Gunu = 25569;

// Counts milliseconds from the date-time origin as whole days up to the epoch, then seconds, then
// nanoseconds cut down to milliseconds. For example, sec 86400 and nsec 1500000 give (25569 + 1)
// days plus 1 ms.
TDateTime fromTimespec(qint64 sec, qint64 nsec)
{
    return TDateTime::fromTotalMSecs(Unix_Gunu * TDateTime::MSecsPerDay + sec * 1000 +
                                     nsec / 1'000'000);
}

// What statEntry learns about one entry: its kind flags, its size (zero for anything but a regular
// file) and three times.
struct EntryStat
{
    TFindType kinds = 0;
    qint64 size = 0;
    TDateTime created;
    TDateTime accessed;
    TDateTime written;
};

// The entry itself, not what a link points to: a link is listed as a link, as a search of
// the folder shows it.
bool statEntry(const QString& Path, EntryStat& Out)
{
    const QByteArray name = QFile::encodeName(Path);
    // Birth time is asked for, but a file system may leave it out of stx_mask; the check further
    // down handles that.
    struct statx sx;
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &sx) != 0)
        return false;
    const mode_t mode = sx.stx_mode;
    TFindType k = 0;
    // A link gets ftSymLink and also gets ftDirectory when stat, which follows the link, finds a
    // folder at its end. A broken link or a link to a file gets no other kind flag.
    if (S_ISLNK(mode)) {
        k |= ftSymLink;
        struct stat target;
        if (::stat(name.constData(), &target) == 0 && S_ISDIR(target.st_mode))
            k |= ftDirectory;
    } else if (S_ISDIR(mode)) {
        k |= ftDirectory;
    } else if (S_ISREG(mode)) {
        // Regular files are marked ftArchive; devices, pipes and sockets fall through to
        // ftSysFile.
        k |= ftArchive;
    } else {
        k |= ftSysFile;
    }
    // Read-only is judged only by the owner's write bit, not by whether the calling user may
    // write.
    if (!(mode & S_IWUSR))
        k |= ftReadOnly;
    const QString base = QFileInfo(Path).fileName();
    // Hidden means the name starts with a dot, so ".", ".." and every dot file qualify.
    if (base.startsWith(QLatin1Char('.')))
        k |= ftHidden;
    Out.kinds = k;
    Out.size = S_ISREG(mode) ? qint64(sx.stx_size) : 0;
    // Birth time is used only when the file system filled it in and it is not zero; otherwise the
    // status-change time is reported as the creation time.
    const bool hasBirth = (sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec != 0;
    const auto& born = hasBirth ? sx.stx_btime : sx.stx_ctime;
    Out.created = fromTimespec(born.tv_sec, born.tv_nsec);
    Out.accessed = fromTimespec(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    Out.written = fromTimespec(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    return true;
}

// Only "*" and "?" are wild; everything else matches itself.
QRegularExpression patternOf(const QString& Pattern)
{
    QString rx;
    // Each plain character is escaped on its own, so regex signs in names match literally;
    // "a?.txt" becomes the anchored regex a.\.txt.
    for (QChar c : Pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the whole name match, and DotMatchesEverything lets "*" and "?" also match a
    // line break inside a name.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::DotMatchesEverythingOption);
}

bool isWild(const QString& Pattern)
{
    return Pattern.contains(QLatin1Char('*')) || Pattern.contains(QLatin1Char('?'));
}

// Splits a search path into its folder (ending in "/") and the pattern of its last part.
void splitSearch(const QString& Yol, QString& Folder, QString& Pattern)
{
    const QString path = Yol.trimmed();
    // An empty path means every entry of the current folder.
    if (path.isEmpty()) {
        Folder = Slash_Ekle(QDir::currentPath());
        Pattern = QStringLiteral("*");
        return;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    Folder = slash < 0 ? Slash_Ekle(QDir::currentPath()) : path.left(slash + 1);
    Pattern = path.mid(slash + 1);
    // Every name, with or without a dot, as the usual "all files" pattern means.
    if (Pattern.isEmpty() || Pattern == QLatin1String("*.*"))
        Pattern = QStringLiteral("*");
}

// With Exact the last part of Yol is one name even when it holds "*" or "?", which names on
// this system may.
template <typename Accept>
bool search(const QString& Yol, TFindList& Bulunanlar, Accept accept, bool Exact = false)
{
    // Cleared first, so a search that finds nothing leaves an empty list.
    Bulunanlar.clear();
    QString folder, pattern;
    splitSearch(Yol, folder, pattern);
    QStringList names;
    if (Exact || !isWild(pattern)) {
        // A literal name is taken without listing the folder; if it does not exist, statEntry
        // drops it below.
        names << pattern;
    } else {
        const QRegularExpression rx = patternOf(pattern);
        const QDir dir(folder);
        // The listing includes hidden and system entries, is sorted by name, and leaves out "."
        // and "..".
        for (const QString& n : dir.entryList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            if (rx.match(n).hasMatch())
                names << n;
    }
    for (const QString& n : names) {
        // A literal last part of "." or ".." is still dropped, so such a path never yields a
        // record.
        if (n == QLatin1String(".") || n == QLatin1String(".."))
            continue;
        EntryStat st;
        // Entries that vanish between listing and stat, or that fail the filter, are skipped
        // without error.
        if (!statEntry(folder + n, st) || !accept(st.kinds))
            continue;
        TFindRecord r;
        r.Dosya_Tipi = st.kinds;
        r.Olusturma_Tarihi = st.created.dateOf();
        r.Olusturma_Saati = st.created.timeOf();
        r.Erisim_Tarihi = st.accessed.dateOf();
        r.Erisim_Saati = st.accessed.timeOf();
        r.Degistirme_Tarihi = st.written.dateOf();
        r.Degistirme_Saati = st.written.timeOf();
        r.Dosya_Boyu = st.size;
        r.Dosya_Klasoru = folder;
        r.Dosya_Adi = n;
        Bulunanlar.push_back(r);
    }
    // True only when at least one entry survived both the stat and the filter.
    return !Bulunanlar.empty();
}

} // namespace

TFindType Dosya_Tipi(const QString& Dosya)
{
    EntryStat st;
    // Zero means the entry could not be stat'ed, as well as "no flags".
    return statEntry(Dosya, st) ? st.kinds : TFindType(0);
}

bool Dosya_Ara(const QString& Yol, TFindType Aranan_Tipler, TFindList& Bulunanlar)
{
    // Asking for no kinds finds nothing at all.
    if (Aranan_Tipler == 0) {
        Bulunanlar.clear();
        return false;
    }
    return search(Yol, Bulunanlar, [&](TFindType kinds) {
        // ftAnyFile accepts every entry; otherwise sharing one flag is enough. So asking for
        // ftDirectory also returns a link to a folder, which carries ftSymLink and ftDirectory.
        return (Aranan_Tipler & ftAnyFile) || (kinds & Aranan_Tipler);
    });
}

bool Dosya_Ara(const QString& Yol, TFindType AramaTipi, TFindType Istenmeyenler,
               TFindList& Bulunanlar)
{
    // Unlike the other overload, zero here means every kind, and any flag in Istenmeyenler rejects
    // an entry even when ftAnyFile is wanted.
    const TFindType wanted = AramaTipi == 0 ? TFindType(ftAnyFile) : AramaTipi;
    return search(Yol, Bulunanlar, [&](TFindType kinds) {
        if (kinds & Istenmeyenler)
            return false;
        return (wanted & ftAnyFile) || (kinds & wanted);
    });
}

bool Dosya_Bilgisi(const QString& Dosya, TFindRecord& Dosya_Bilgisi)
{
    QString name = Dosya.trimmed();
    // One name is looked up, never a folder's content, and never by a pattern.
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    // The root has no last part to look up.
    if (name.isEmpty() || name == QLatin1String("/"))
        return false;
    TFindList found;
    // Every kind is wanted, ftAnyFile among them.
    if (!search(
            name, found, [](TFindType) { return true; }, true))
        return false;
    // Exact search yields at most one name, so the first record is the entry asked for.
    Dosya_Bilgisi = found.front();
    return true;
}

QString Boyut_Metni(double Bayt)
{
    // The same steps as Bayt_Birimi, so the number and the unit always agree.
    double value = Bayt;
    // Divides by 1024 at most eight times; for example, 1536 is divided once, giving 1.5.
    for (int i = 0; i < 8 && value >= 1024.0; ++i)
        value /= 1024.0;
    return kMath::Str_Kalipla(value, false, true) + QLatin1Char(' ') + Bayt_Birimi(Bayt);
}

QString FileSizeString(const QString& Dosya)
{
    return Boyut_Metni(double(FileSize(Dosya)));
}

bool Dosya_Kopyala(const QString& Kaynak, const QString& Hedef)
{
    QFile in(Kaynak);
    // Only regular files are copied; a folder path is refused before anything is opened.
    if (!QFileInfo(Kaynak).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(Hedef);
    // With no direct-write fallback, Hedef is replaced only on commit, and open fails if no
    // temporary file can be made next to Hedef.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 Blok = 1024 * 1024;
    QByteArray block;
    for (;;) {
        block = in.read(Blok);
        // An empty read marks either the end of the file or an error, and in.error() tells the two
        // apart.
        if (block.isEmpty()) {
            if (in.error() != QFileDevice::NoError) {
                out.cancelWriting();
                return false;
            }
            break;
        }
        // A short write cancels, so a partial copy never replaces Hedef.
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

TDateTime Get_File_Time(const QString& Dosya)
{
    TFindRecord r;
    // A default TDateTime comes back when the entry cannot be found.
    if (!Dosya_Bilgisi(Dosya, r))
        return {};
    // Rebuilds the write time from the day number of the date and the milliseconds of the time.
    return TDateTime::fromDayAndMSecs(r.Degistirme_Tarihi.day(), r.Degistirme_Saati.msOfDay());
}

bool Yerel_Zamani_Cevir(const TDateTime& Yerel, qint64& Saniye, qint64& Nano_Saniye)
{
    if (!Yerel.isInRange())
        return false;
    const TDateTime::Parts p = Yerel.decode();
    const QDate date(p.year, p.month, p.day);
    const QTime time(p.hour, p.minute, p.second, p.msec);
    // The parts are read as local wall-clock time, so the zone rules of that date decide the UTC
    // offset.
    const QDateTime local(date, time, Qt::LocalTime);
    // A time in the hour skipped when the clocks go forward does not exist; it is refused
    // rather than moved to some other hour.
    if (!local.isValid() || local.date() != date || local.time() != time)
        return false;
    const qint64 ms = local.toMSecsSinceEpoch();
    // Rounds toward minus infinity so Nano_Saniye never goes negative; ms = -1500 gives Saniye -2
    // and Nano_Saniye 500000000.
    Saniye = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    Nano_Saniye = (ms - Saniye * 1000) * 1'000'000;
    return true;
}

bool Dosya_Zamanini_Degistir(const QString& Dosya, const TDateTime& Tarih_Saat)
{
    qint64 sec = 0, nsec = 0;
    // Both the existence check and the conversion must succeed before anything is changed.
    if (!QFileInfo::exists(Dosya) || !Yerel_Zamani_Cevir(Tarih_Saat, sec, nsec))
        return false;
    struct timespec times[2];
    times[0].tv_sec = time_t(sec);
    times[0].tv_nsec = long(nsec);
    // Access time and modification time are both set to the same instant.
    times[1] = times[0];
    // With flags 0, utimensat follows a link and changes the times of its target.
    return ::utimensat(AT_FDCWD, QFile::encodeName(Dosya).constData(), times, 0) == 0;
}

} // namespace kSistem
