#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A folder holding shell-script stand-ins for system tools. A stand-in writes each call's
// arguments, one bracketed per argument, as one line into "<name>.calls" beside it, prints
// its error text and ends with its exit code. Put the folder first on PATH (or alone on it)
// and the tool the program looks up by name is the stand-in, never the machine's own.
class TStandInFolder
{
public:
    bool isValid() const { return FDir.isValid(); }
    QString path() const { return FDir.path(); }

    // Writes (or rewrites) the stand-in Name.
    bool write(const QString& Name, int ExitCode, const QString& ErrorText = {})
    {
        QFile f(FDir.filePath(Name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QString calls = FDir.filePath(Name + QStringLiteral(".calls"));
        QString script = QStringLiteral("#!/bin/sh\n"
                                        "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> '%1'\n"
                                        "echo >> '%1'\n")
                             .arg(calls);
        if (!ErrorText.isEmpty())
            script += QStringLiteral("echo '%1' >&2\n").arg(ErrorText);
        script += QStringLiteral("exit %1\n").arg(ExitCode);
        f.write(script.toUtf8());
        f.close();
        return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Removes the stand-in Name, so the tool is missing.
    bool remove(const QString& Name) { return QFile::remove(FDir.filePath(Name)); }

    // Each call of Name so far, e.g. "[set-ntp][true]".
    QStringList calls(const QString& Name) const
    {
        QFile f(FDir.filePath(Name + QStringLiteral(".calls")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir FDir;
};
