/*
 * Keeps a settings file of [section] headers and key=value lines. Each public call loads the whole
 * file into a list of sections, each a list of lines, edits that list and writes it all back, so
 * non-key lines such as comments survive unchanged; nothing is cached between calls. Section and
 * key names match without regard to case. Every save passes an optional process-wide write check
 * set by Yazma_Izni_Ayarla and ends with an owner-only file. The static Ini_Oku and Ini_Yaz forms
 * turn any exception into false and store values through kStr::Sifreli_Yazi and hex.
 */
#include "utility/TIniFileEx.h"

#include "utility/kBytes.h"
#include "utility/kEncoding.h"
#include "utility/kMath.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <utility>

EIniError::EIniError(const QString& Message) : std::runtime_error(Message.toStdString()) {}

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A function-local static, so the check exists from its first use; an empty function means saves
// are not checked.
TIniFileEx::TYazma_Izni& yazmaIzni()
{
    static TIniFileEx::TYazma_Izni izin;
    return izin;
}

} // namespace

TIniFileEx::TYazma_Izni TIniFileEx::Yazma_Izni_Ayarla(TYazma_Izni Izin)
{
    // Returns the check that was in place, so a caller can put it back afterwards.
    return std::exchange(yazmaIzni(), std::move(Izin));
}

TIniFileEx::TIniFileEx(const QString& FileName) : FFileName(FileName) {}

// --- file ---------------------------------------------------------------------------------------

QList<TIniFileEx::Section> TIniFileEx::load() const
{
    QList<Section> sections;
    // Section 0 has a null name and holds the lines before the first header. It is written without
    // a header, and findSection skips it.
    sections.append(Section{}); // lines before the first header
    QFile f(FFileName);
    if (!f.exists())
        return sections;
    if (!f.open(QIODevice::ReadOnly))
        throw EIniError(
            QStringLiteral("Ayar dosyası okunamadı: %1 (%2)").arg(FFileName, f.errorString()));
    const QString text = kEncoding::FromAnsi(f.readAll());
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        // A file that ends in a newline splits into a last empty row; dropping that row keeps save
        // from adding a blank line on every round trip.
        if (i == rows.size() - 1 && row.isEmpty())
            break;
        const QString t = row.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            sections.append(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = row.indexOf(QLatin1Char('='));
        // A key needs an '=' after at least one character, a non-blank name and no leading ';'.
        // Example: "  =x" has eq at 2 but a blank name, so it stays a text line. Keys and values
        // are kept trimmed.
        if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !row.left(eq).trimmed().isEmpty())
            sections.last().lines.append(
                Line{row.left(eq).trimmed(), row.mid(eq + 1).trimmed(), true});
        else
            sections.last().lines.append(Line{QString(), row, false});
    }
    return sections;
}

void TIniFileEx::save(const QList<Section>& Sections) const
{
    QString out;
    for (const Section& s : Sections) {
        if (!s.name.isNull())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Line& l : s.lines)
            out += (l.isKey ? l.key + QLatin1Char('=') + l.text : l.text) + QLatin1Char('\n');
    }
    const QFileInfo info(FFileName);
    if (!info.absoluteDir().exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            throw EIniError(
                QStringLiteral("Ayar klasörü oluşturulamadı: %1").arg(info.absolutePath()));
        // A folder that this call creates is made owner-only.
        QFile::setPermissions(info.absolutePath(), QFileDevice::ReadOwner |
                                                       QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
    }
    // A refusal throws before the file is opened, so the old file stays as it was.
    if (const TYazma_Izni& izin = yazmaIzni(); izin && !izin(FFileName))
        throw EIniError(
            QStringLiteral("Ayar dosyası yazılamadı: %1 (yazma reddedildi)").arg(FFileName));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous settings in place.
    QSaveFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EIniError(
            QStringLiteral("Ayar dosyası yazılamadı: %1 (%2)").arg(FFileName, f.errorString()));
    // The new file is owner-only before its content is in place.
    f.setPermissions(kOwnerOnly);
    const QByteArray bytes = kEncoding::ToAnsi(out);
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EIniError(
            QStringLiteral("Ayar dosyası yazılamadı: %1 (%2)").arg(FFileName, f.errorString()));
    // Set again on the committed file; a failure here throws even though the content is already
    // written.
    if (!QFile::setPermissions(FFileName, kOwnerOnly))
        throw EIniError(QStringLiteral("Ayar dosyasının izinleri ayarlanamadı: %1").arg(FFileName));
}

TIniFileEx::Section* TIniFileEx::findSection(QList<Section>& Sections, const QString& Name)
{
    // Index 0 is skipped, and with duplicate headers the first one wins.
    for (qsizetype i = 1; i < Sections.size(); ++i)
        if (Sections[i].name.compare(Name.trimmed(), Qt::CaseInsensitive) == 0)
            return &Sections[i];
    return nullptr;
}

const TIniFileEx::Section* TIniFileEx::findSection(const QList<Section>& Sections,
                                                   const QString& Name)
{
    return findSection(const_cast<QList<Section>&>(Sections), Name);
}

// --- plain values -------------------------------------------------------------------------------

QString TIniFileEx::ReadString(const QString& Section, const QString& Ident,
                               const QString& Default) const
{
    const auto sections = load();
    if (const auto* s = findSection(sections, Section))
        for (const Line& l : s->lines)
            if (l.isKey && l.key.compare(Ident.trimmed(), Qt::CaseInsensitive) == 0)
                return l.text;
    return Default;
}

void TIniFileEx::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    auto sections = load();
    setValue(sections, Section, Ident, Value);
    save(sections);
}

void TIniFileEx::setValue(QList<TIniFileEx::Section>& Sections, const QString& Section,
                          const QString& Ident, const QString& Value)
{
    const QString key = Ident.trimmed();
    // Refuses anything that load would read back differently: an '=' in the key would move the
    // split, a ']' in the section name would break the header, and a line break in the value would
    // start a new line.
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || Section.trimmed().isEmpty() ||
        Section.contains(QLatin1Char(']')) || Value.contains(QLatin1Char('\n')) ||
        Value.contains(QLatin1Char('\r')))
        throw EIniError(QStringLiteral("Ayar dosyasına yazılamayacak ad ya da değer: [%1] %2")
                            .arg(Section, Ident));
    auto* s = findSection(Sections, Section);
    if (!s) {
        Sections.append(TIniFileEx::Section{Section.trimmed(), {}});
        s = &Sections.last();
    }
    for (Line& l : s->lines)
        if (l.isKey && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            // Trimmed because load trims values, so what is written is what will be read back.
            l.text = Value.trimmed();
            return;
        }
    // New keys go after the section's last key, before any blank lines that end it.
    qsizetype at = s->lines.size();
    // Example: lines a=1, b=2 and two blank lines give at = 2, so the new key lands right after
    // b=2.
    while (at > 0 && !s->lines[at - 1].isKey && s->lines[at - 1].text.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{key, Value.trimmed(), true});
}

bool TIniFileEx::SectionExists(const QString& Section) const
{
    return findSection(load(), Section) != nullptr;
}

bool TIniFileEx::ValueExists(const QString& Section, const QString& Ident) const
{
    return ReadSection(Section).contains(Ident.trimmed(), Qt::CaseInsensitive);
}

QStringList TIniFileEx::ReadSection(const QString& Section) const
{
    QStringList keys;
    const auto sections = load();
    if (const auto* s = findSection(sections, Section))
        for (const Line& l : s->lines)
            if (l.isKey)
                keys.append(l.key);
    return keys;
}

QStringList TIniFileEx::ReadSectionValues(const QString& Section) const
{
    QStringList lines;
    const auto sections = load();
    if (const auto* s = findSection(sections, Section))
        for (const Line& l : s->lines)
            if (l.isKey)
                lines.append(l.key + QLatin1Char('=') + l.text);
    return lines;
}

void TIniFileEx::EraseSection(const QString& Section)
{
    auto sections = load();
    // Searched from the end, so with duplicate headers the last one is removed. The file is
    // written only when a section was found.
    for (qsizetype i = sections.size() - 1; i >= 1; --i)
        if (sections[i].name.compare(Section.trimmed(), Qt::CaseInsensitive) == 0) {
            sections.removeAt(i);
            save(sections);
            return;
        }
}

void TIniFileEx::DeleteKey(const QString& Section, const QString& Ident)
{
    auto sections = load();
    if (auto* s = findSection(sections, Section))
        for (qsizetype i = 0; i < s->lines.size(); ++i)
            if (s->lines[i].isKey &&
                s->lines[i].key.compare(Ident.trimmed(), Qt::CaseInsensitive) == 0) {
                // Only the first matching key is removed, and the file is rewritten only when one
                // was found.
                s->lines.removeAt(i);
                save(sections);
                return;
            }
}

QByteArray TIniFileEx::ReadBinary(const QString& Section, const QString& Ident) const
{
    const QString t = ReadString(Section, Ident);
    QByteArray out;
    // Reads two hex digits per byte and stops at the first pair that is not hex; an odd last digit
    // is ignored. Example: "4A6" gives the single byte 0x4A.
    for (qsizetype i = 0; i + 1 < t.size(); i += 2) {
        const int hi = kStr::HexDigit(t[i]);
        const int lo = kStr::HexDigit(t[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        out.append(char(hi * 16 + lo));
    }
    return out;
}

void TIniFileEx::WriteBinary(const QString& Section, const QString& Ident, const QByteArray& Value)
{
    WriteString(Section, Ident, binaryText(Value));
}

QString TIniFileEx::binaryText(const QByteArray& Value)
{
    // Upper-case hex, two characters per byte.
    return QString::fromLatin1(Value.toHex().toUpper());
}

QString TIniFileEx::hexText(const QString& Value)
{
    // Two layers: kStr::StringToHex first, then the Latin-1 bytes of that text in hex again.
    // ReadHex peels them off in reverse order.
    return binaryText(kStr::StringToHex(Value).toLatin1());
}

// --- hex forms ----------------------------------------------------------------------------------

QString TIniFileEx::ReadHex(const QString& Section, const QString& Name,
                            const QString& Default) const
{
    const QByteArray inner = ReadBinary(Section, Name);
    // An entry that is missing, or whose first pair is not hex, reads as Default.
    if (inner.isEmpty())
        return Default;
    return kStr::HexToString(kEncoding::FromAnsi(inner));
}

void TIniFileEx::WriteHex(const QString& Section, const QString& Name, const QString& Value)
{
    WriteString(Section, Name, hexText(Value));
}

QByteArray TIniFileEx::ReadHex(const QString& Section, const QString& Name) const
{
    const QByteArray inner = ReadBinary(Section, Name);
    return inner.isEmpty() ? QByteArray() : kBytes::HexToBytes(inner);
}

void TIniFileEx::WriteHex(const QString& Section, const QString& Name, const QByteArray& Value)
{
    WriteBinary(Section, Name, kBytes::ToStringHex(Value).toLatin1());
}

// --- one-call forms -----------------------------------------------------------------------------

namespace {

// Any exception, of any type, becomes false.
template <typename F> bool guarded(F&& f)
{
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                         QString& Value)
{
    // Cleared first so that a failed read leaves an empty value, never a stale one.
    Value.clear();
    return guarded(
        [&] { Value = kStr::Sifresini_Coz(TIniFileEx(Dosya).ReadHex(Section, Name, QString())); });
}

QString TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name)
{
    QString v;
    Ini_Oku(Dosya, Section, Name, v);
    return v;
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                         const QString& Value)
{
    return guarded([&] { TIniFileEx(Dosya).WriteHex(Section, Name, kStr::Sifreli_Yazi(Value)); });
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section,
                         const QList<QPair<QString, QString>>& Degerler, QString* Hata)
{
    // All pairs are set on one loaded copy and saved once. An invalid name throws before the save,
    // so none of the list is written.
    try {
        TIniFileEx ini(Dosya);
        auto sections = ini.load();
        for (const auto& [ad, deger] : Degerler)
            setValue(sections, Section, ad, hexText(kStr::Sifreli_Yazi(deger)));
        ini.save(sections);
        return true;
    } catch (const std::exception& e) {
        // Only the message of a std::exception can be passed on; anything else gets a fixed text.
        if (Hata)
            *Hata = QString::fromStdString(e.what());
    } catch (...) {
        if (Hata)
            *Hata = QStringLiteral("bilinmeyen hata");
    }
    return false;
}

bool TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                         qint64& Value)
{
    QString t;
    const bool ok = Ini_Oku(Dosya, Section, Name, t);
    // Value is assigned even when the read failed, from the empty text left by the string form.
    Value = kMath::Str_Int(t, 0);
    return ok;
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                         qint64 Value)
{
    return Ini_Yaz(Dosya, Section, Name, kMath::Str_Int(Value, QString()));
}

bool TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                         double& Value)
{
    QString t;
    const bool ok = Ini_Oku(Dosya, Section, Name, t);
    Value = kMath::Str_Float(t, QStringLiteral("#"));
    return ok;
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                         double Value)
{
    return Ini_Yaz(Dosya, Section, Name, kMath::Str_Float(Value, QString()));
}

bool TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                         TDateTime& Value, bool Sayisal)
{
    qint64 n = 0;
    // A failed read returns before Value is touched.
    if (!Ini_Oku(Dosya, Section, Name, n))
        return false;
    return guarded([&] {
        if (Sayisal) {
            // In the numeric form, 0 stands for an empty TDateTime.
            Value = n == 0 ? TDateTime() : kZaman::DateTimeFromInt64(n);
        } else {
            double d;
            // Otherwise the integer holds the exact bit pattern of the date's double, as Ini_Yaz
            // wrote it, so no precision is lost in text.
            std::memcpy(&d, &n, sizeof d);
            Value = TDateTime::fromDouble(d);
        }
    });
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                         const TDateTime& Value, bool Sayisal)
{
    if (Sayisal)
        return Ini_Yaz(Dosya, Section, Name, kZaman::DateTimeToInt64(Value));
    const double d = Value.toDouble();
    qint64 n;
    // Copies the double's bits into the integer, which the integer form then stores.
    std::memcpy(&n, &d, sizeof n);
    return Ini_Yaz(Dosya, Section, Name, n);
}

bool TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                         bool& Value)
{
    QString t;
    const bool ok = Ini_Oku(Dosya, Section, Name, t);
    Value = kMath::StrToBoolean(t);
    return ok;
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                         bool Value)
{
    return Ini_Yaz(Dosya, Section, Name, kMath::BooleanToStr(Value));
}

bool TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                         QByteArray& Value)
{
    Value.clear();
    return guarded([&] { Value = TIniFileEx(Dosya).ReadHex(Section, Name); });
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                         const QByteArray& Value)
{
    return guarded([&] { TIniFileEx(Dosya).WriteHex(Section, Name, Value); });
}

bool TIniFileEx::Ini_Yaz(const QString& Dosya, const QString& Section, const QStringList& Value)
{
    // An empty list returns false without touching the file.
    if (Value.isEmpty())
        return false;
    return guarded([&] {
        TIniFileEx ini(Dosya);
        auto sections = ini.load();
        auto* s = findSection(sections, Section);
        if (!s) {
            sections.append(TIniFileEx::Section{Section.trimmed(), {}});
            s = &sections.last();
        }
        // One rewrite of the file for the whole list.
        s->lines.clear();
        for (qsizetype i = 0; i < Value.size(); ++i)
            s->lines.append(Line{QLatin1Char('P') + QString::number(i),
                                 kStr::StringToHex(kStr::Sifreli_Yazi(Value[i])), true});
        ini.save(sections);
    });
}

bool TIniFileEx::Ini_Oku(const QString& Dosya, const QString& Section, QStringList& Value)
{
    Value.clear();
    return guarded([&] {
        // Takes every key=value line of the section in file order and ignores the key names, so
        // the list order is the order written by the list form. Each value starts after the first
        // '='.
        for (const QString& line : TIniFileEx(Dosya).ReadSectionValues(Section))
            Value.append(kStr::Sifresini_Coz(
                kStr::HexToString(line.mid(line.indexOf(QLatin1Char('=')) + 1))));
    });
}
