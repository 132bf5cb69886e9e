#pragma once

#include "support/ChildRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// Tests that need a real display and real input run their test binary again under a private
// X server (xvfb-run) with the xcb platform; the child sees Marker set and does the work.

// Why such a test cannot run here; empty when it can.
inline QString XvfbMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        return QStringLiteral("xvfb-run is not installed; this test needs a private X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed; it drives the input under the X server");
    return {};
}

// Runs the tests matching Filter in a child under xvfb-run and expects them to pass.
inline void RunUnderXvfb(const char* Marker, const QString& Filter,
                         const QString& Screen = QStringLiteral("1280x800x24"))
{
    RunTestInChild(
        Marker, Filter, QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 ") + Screen},
        [](QProcessEnvironment& Env) {
            Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        });
}

// Inside a test: runs this very test again under a private X server and returns, unless this
// is that run (Marker set), in which case the test goes on. Skips where there is no X server.
#define TUNESTRA_TEST_UNDER_X(Marker)                                                              \
    if (!qEnvironmentVariableIsSet(Marker)) {                                                      \
        if (const QString Why = XvfbMissing(); !Why.isEmpty())                                     \
            TUNESTRA_SKIP_OR_FAIL(Why);                                                            \
        RunUnderXvfb(Marker, CurrentTestFilter());                                                 \
        return;                                                                                    \
    }
