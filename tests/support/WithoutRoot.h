#pragma once

#include "support/ChildRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>
#include <unistd.h>

// Root reads and writes any file whatever its mode, so a test that needs a file the program
// may not write runs itself again as an unprivileged user when it is started as root.

inline void RunWithoutRoot(const char* Marker, const QString& Filter)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(setpriv.isEmpty()) << "setpriv (util-linux) is needed to drop root";
    RunTestInChild(Marker, Filter, setpriv,
                   {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups")},
                   [](QProcessEnvironment& Env) {
                       // Root's own folders are not the child's to use.
                       Env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
                       Env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                       Env.remove(QStringLiteral("TMPDIR"));
                   });
}

// Inside a test: when started as root, runs this very test again as an unprivileged user and
// returns; otherwise the test goes on.
#define TUNESTRA_TEST_WITHOUT_ROOT(Marker)                                                         \
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet(Marker)) {                                  \
        RunWithoutRoot(Marker, CurrentTestFilter());                                               \
        return;                                                                                    \
    }
