#pragma once

#include "support/ChildRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Tests whose outcome would depend on what listens on this machine's ports run their test
// binary again in a network namespace of their own: only loopback, switched on, and nothing
// listening there but what the test itself starts. The namespace ends with the child.

namespace own_network {

inline QString Find(const QString& Program)
{
    const QString OnPath = QStandardPaths::findExecutable(Program);
    if (!OnPath.isEmpty())
        return OnPath;
    return QStandardPaths::findExecutable(
        Program,
        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

// Why such a test cannot run here; empty when it can.
inline QString Missing()
{
    const QString Unshare = Find(QStringLiteral("unshare"));
    if (Unshare.isEmpty())
        return QStringLiteral("unshare is not installed; this test needs a network of its own");
    if (Find(QStringLiteral("ip")).isEmpty())
        return QStringLiteral("ip is not installed; this test needs a network of its own");
    QProcess Probe;
    Probe.start(Unshare, {QStringLiteral("--net"), QStringLiteral("true")});
    if (!Probe.waitForFinished(10000) || Probe.exitStatus() != QProcess::NormalExit ||
        Probe.exitCode() != 0)
        return QStringLiteral("no network namespace can be made here (it needs root): ") +
               QString::fromLocal8Bit(Probe.readAllStandardError()).trimmed();
    return {};
}

// Runs the tests matching Filter in a child inside a new network namespace and expects them
// to pass.
inline void Run(const char* Marker, const QString& Filter)
{
    RunTestInChild(Marker, Filter, Find(QStringLiteral("unshare")),
                   {QStringLiteral("--net"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
                    QStringLiteral("-c"), QStringLiteral("\"$0\" link set lo up && exec \"$@\""),
                    Find(QStringLiteral("ip"))});
}

} // namespace own_network

// Inside a test: runs this very test again in a network of its own and returns, unless this is
// that run (Marker set), in which case the test goes on. Skips where no namespace can be made.
#define TUNESTRA_TEST_IN_OWN_NETWORK(Marker)                                                       \
    if (!qEnvironmentVariableIsSet(Marker)) {                                                      \
        if (const QString Why = own_network::Missing(); !Why.isEmpty())                            \
            TUNESTRA_SKIP_OR_FAIL(Why);                                                            \
        own_network::Run(Marker, CurrentTestFilter());                                             \
        return;                                                                                    \
    }
