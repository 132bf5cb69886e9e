/*
 * Finds the user's standard folders and writes desktop entry files that start a program.
 * Shell_Paths maps each folder kind to a QStandardPaths location, to templatesFolder, or to an
 * empty string for kinds with no counterpart. Kisa_Yol_Metni builds the entry text, quoting each
 * argument with execArgument and then escaping the whole value with entryValue. Kisa_Yol_Olustur
 * checks the name, creates the folder and writes that text through a QSaveFile, and its second
 * overload repeats this for each folder kind.
 */
#include "utility/kSistem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kSistem {

namespace {

// The user's templates folder as the desktop's folder list names it.
QString templatesFolder()
{
    const QString home = QDir::homePath();
    QFile f(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/user-dirs.dirs"));
    // When the file cannot be read, or has no usable line, the folder falls back to "Templates" in
    // the home folder.
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.startsWith(QLatin1String("XDG_TEMPLATES_DIR=")))
                continue;
            QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
                value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            // A value such as "$HOME/T" becomes the home path followed by "/T".
            if (value.startsWith(QLatin1String("$HOME")))
                value = home + value.mid(5);
            // A value that is still not absolute is skipped and the search goes on; cleanPath
            // collapses doubled slashes.
            if (value.startsWith(QLatin1Char('/')))
                return QDir::cleanPath(value);
        }
    }
    return home + QStringLiteral("/Templates");
}

// A value of a desktop entry: the escapes of the entry format, so that a line break or a
// backslash in the text cannot end the line or change the next character.
QString entryValue(const QString& Text)
{
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// One argument of the start line, always in double quotes: inside them only the double
// quote, the backtick, the dollar sign and the backslash take a backslash before them, and
// "%" is doubled so that it is never read as a field code.
QString execArgument(const QString& Arg)
{
    // For example, a$b%c becomes "a\$b%%c". Kisa_Yol_Metni then runs entryValue over the joined
    // line, so each backslash added here is doubled in the file.
    QString out = QStringLiteral("\"");
    for (QChar c : Arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

bool validLinkName(const QString& Name)
{
    // The name becomes a file name inside the target folder, so a slash, "." or ".." would point
    // elsewhere, and a NUL cannot appear in a path.
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(QLatin1Char('/')) && !Name.contains(QChar(0));
}

} // namespace

QString Shell_Paths(TSistemKabuguKlasorTipi Tip)
{
    auto at = [](QStandardPaths::StandardLocation l) {
        return QStandardPaths::writableLocation(l);
    };
    switch (Tip) {
    // Both data kinds share one folder.
    case ktAppData:
    case ktLocalAppData:
        return at(QStandardPaths::GenericDataLocation);
    case ktLocalSettings:
        return at(QStandardPaths::GenericConfigLocation);
    case ktCache:
        return at(QStandardPaths::GenericCacheLocation);
    case ktDesktop:
        return at(QStandardPaths::DesktopLocation);
    case ktFonts:
        return at(QStandardPaths::FontsLocation);
    case ktMyMusic:
        return at(QStandardPaths::MusicLocation);
    case ktMyPictures:
        return at(QStandardPaths::PicturesLocation);
    case ktMyVideo:
        return at(QStandardPaths::MoviesLocation);
    case ktPersonal:
        return at(QStandardPaths::DocumentsLocation);
    case ktPrograms:
    case ktStartMenu:
        return at(QStandardPaths::ApplicationsLocation);
    case ktStartup:
        return at(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case ktTemplates:
        return templatesFolder();
    // Kinds with no counterpart on this platform return an empty path, which the folder-list
    // Kisa_Yol_Olustur counts as a failure.
    case ktAdminTools:
    case KtCDBurning:
    case ktCookies:
    case ktFavorites:
    case ktHistory:
    case ktNetHood:
    case ktPrintHood:
    case ktRecent:
    case ktSendTo:
    case ktQuickLaunch:
        break;
    }
    return {};
}

QString Kisa_Yol_Metni(const QString& Hedef, const QStringList& Parametreler,
                       const QString& Baslama_Yeri, const QString& Kisayol_Adi)
{
    QStringList exec{execArgument(Hedef)};
    for (const QString& p : Parametreler)
        exec << execArgument(p);
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + entryValue(Kisayol_Adi) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + entryValue(exec.join(QLatin1Char(' '))) + QLatin1Char('\n');
    // Path is written only when the start folder is not blank.
    if (!Baslama_Yeri.trimmed().isEmpty())
        text += QStringLiteral("Path=") + entryValue(Baslama_Yeri) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool Kisa_Yol_Olustur(const QString& Hedef, const QStringList& Parametreler,
                      const QString& Baslama_Yeri, const QString& Kisayol_Klasoru,
                      const QString& Kisayol_Adi)
{
    // The folder is made with Dizin_Olustur before the file is opened; any failed check returns
    // false with nothing written.
    if (!validLinkName(Kisayol_Adi) || Hedef.trimmed().isEmpty() ||
        Kisayol_Klasoru.trimmed().isEmpty() || !Dizin_Olustur(Kisayol_Klasoru))
        return false;
    // The file is the name plus ".desktop" and replaces any existing entry of that name only on
    // commit.
    QSaveFile f(Slash_Ekle(Kisayol_Klasoru) + Kisayol_Adi + QStringLiteral(".desktop"));
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Kisa_Yol_Metni(Hedef, Parametreler, Baslama_Yeri, Kisayol_Adi).toUtf8());
    // Desktops start only entries their owner marked as programs.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return f.commit();
}

bool Kisa_Yol_Olustur(const QString& Hedef, const QStringList& Parametreler,
                      const QString& Baslama_Yeri, const QList<TSistemKabuguKlasorTipi>& Klasorler,
                      const QString& Kisayol_Adi)
{
    bool all = true;
    for (TSistemKabuguKlasorTipi k : Klasorler) {
        const QString folder = Shell_Paths(k);
        // all is placed last so every folder is still tried after a failure; the result is true
        // only when each folder succeeded, and an empty list returns true.
        all = !folder.isEmpty() &&
              Kisa_Yol_Olustur(Hedef, Parametreler, Baslama_Yeri, folder, Kisayol_Adi) && all;
    }
    return all;
}

} // namespace kSistem
