#pragma once

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <string>

// Some tests need what a developer's machine may lack: root for network namespaces and the
// real ports, a private X server, the lame decoder. There they skip with the reason. The CI
// machine has all of it and runs with CI=true; a skip there would let the run go green
// without the test, so it fails instead.

inline bool TunestraUnderCi()
{
    const QString Ci = qEnvironmentVariable("CI").trimmed().toLower();
    return !Ci.isEmpty() && Ci != QStringLiteral("0") && Ci != QStringLiteral("false");
}

// Inside a test or its fixture's SetUp: skips (or fails under CI) with Why and returns.
#define TUNESTRA_SKIP_OR_FAIL(Why)                                                                 \
    do {                                                                                           \
        const std::string SkipOrFailWhy = QString(Why).toStdString();                              \
        if (TunestraUnderCi())                                                                     \
            GTEST_FAIL() << "cannot run under CI: " << SkipOrFailWhy;                              \
        GTEST_SKIP() << SkipOrFailWhy;                                                             \
    } while (false)
