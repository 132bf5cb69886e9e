#pragma once

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <string>

// Some tests need what a developer's machine may lack: root for network namespaces and the
// real ports, a private X server, the lame decoder. There they skip with the reason, through
// TUNESTRA_SKIP_OR_FAIL and nothing else. The CI machine has all of it and runs with CI=true;
// a skip there would let the run go green without the test, so it fails instead. The test
// main holds every binary to the same rule (a skip that came some other way fails the run
// under CI too), and scripts/test checks CTest's own count.

// CI counts as set unless it is empty, 0, false, no or off (scripts/test reads it the same way).
inline bool TunestraUnderCi()
{
    const QString Ci = qEnvironmentVariable("CI").trimmed().toLower();
    return !Ci.isEmpty() && Ci != QStringLiteral("0") && Ci != QStringLiteral("false") &&
           Ci != QStringLiteral("no") && Ci != QStringLiteral("off");
}

// The exit code of a test binary whose tests passed or skipped, with at least one skipped,
// outside CI. CTest shows such a test as skipped (SKIP_RETURN_CODE); it never looks for words
// in the output, which a failed wrapper quotes from its inner run.
inline constexpr int kSkippedExitCode = 77;

// Inside a test or its fixture's SetUp: skips (or fails under CI) with Why and returns.
#define TUNESTRA_SKIP_OR_FAIL(Why)                                                                 \
    do {                                                                                           \
        const std::string SkipOrFailWhy = QString(Why).toStdString();                              \
        if (TunestraUnderCi())                                                                     \
            GTEST_FAIL() << "cannot run under CI: " << SkipOrFailWhy;                              \
        GTEST_SKIP() << SkipOrFailWhy;                                                             \
    } while (false)
