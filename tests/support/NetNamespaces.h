#pragma once

// Two network namespaces joined by a veth pair, made and removed by the test:
// the test network device runs in one, the tool in the other, on the real
// ports, and nothing leaves them. Tests skip with the reason when namespaces
// cannot be made (no root, no "ip").

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

class TNetNamespaces
{
public:
    static inline const QString kToolAddress = QStringLiteral("10.200.0.1");
    static inline const QString kDeviceAddress = QStringLiteral("10.200.0.2");

    TNetNamespaces()
    {
        const QString tag = QStringLiteral("%1-%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->bounded(100000));
        Tool_NS = QStringLiteral("tnw-tool-") + tag;
        Device_NS = QStringLiteral("tnw-dev-") + tag;
        const QString veth_tool =
            QStringLiteral("wt%1").arg(QRandomGenerator::global()->bounded(1000000));
        const QString veth_dev =
            QStringLiteral("wd%1").arg(QRandomGenerator::global()->bounded(1000000));
        QString why;
        for (const QString& ns : {Tool_NS, Device_NS}) {
            if (!Ip({QStringLiteral("netns"), QStringLiteral("add"), ns}, &why)) {
                Skip =
                    QStringLiteral("network namespaces cannot be created here: ") + why.trimmed();
                return;
            }
            Created << ns;
        }
        const QList<QStringList> steps = {
            {"-n", Tool_NS, "link", "add", veth_tool, "type", "veth", "peer", "name", veth_dev,
             "netns", Device_NS},
            {"-n", Tool_NS, "link", "set", "lo", "up"},
            {"-n", Device_NS, "link", "set", "lo", "up"},
            {"-n", Tool_NS, "addr", "add", kToolAddress + "/24", "dev", veth_tool},
            {"-n", Device_NS, "addr", "add", kDeviceAddress + "/24", "dev", veth_dev},
            {"-n", Tool_NS, "link", "set", veth_tool, "up"},
            {"-n", Device_NS, "link", "set", veth_dev, "up"},
            // Messages to every device leave by the default route, which here
            // leads into the veth only.
            {"-n", Tool_NS, "route", "add", "default", "dev", veth_tool},
        };
        for (const QStringList& step : steps)
            if (!Ip(step, &why)) {
                Skip = QStringLiteral("the veth pair cannot be set up: ") + why.trimmed();
                return;
            }
    }

    ~TNetNamespaces()
    {
        if (Device.state() != QProcess::NotRunning) {
            Device.terminate();
            Device.waitForFinished(3000);
        }
        for (const QString& ns : Created)
            Ip({QStringLiteral("netns"), QStringLiteral("del"), ns});
    }

    TNetNamespaces(const TNetNamespaces&) = delete;
    TNetNamespaces& operator=(const TNetNamespaces&) = delete;

    static bool Ip(const QStringList& args, QString* output = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("ip"), args);
        if (!p.waitForFinished(10000))
            return false;
        if (output)
            *output = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Starts the test device program (built next to the test binaries) in the
    // device namespace with these devices (one "--device" setting each).
    bool Start_Devices(const QStringList& Devices, int Seconds = 120)
    {
        const QString sim =
            QCoreApplication::applicationDirPath() + QStringLiteral("/netdevice-sim");
        QStringList args = {QStringLiteral("netns"),
                            QStringLiteral("exec"),
                            Device_NS,
                            sim,
                            QStringLiteral("--ports"),
                            QStringLiteral("68,5001"),
                            QStringLiteral("--seconds"),
                            QString::number(Seconds)};
        for (const QString& s : Devices)
            args << QStringLiteral("--device") << s;
        Device.start(QStringLiteral("ip"), args);
        if (!Device.waitForReadyRead(10000)) {
            Device_Error =
                Device.errorString() + QString::fromLocal8Bit(Device.readAllStandardError());
            return false;
        }
        const QByteArray first = Device.readLine().trimmed();
        Device_Error = QString::fromLocal8Bit(first);
        return first == "READY";
    }

    // Runs a program inside the tool's namespace with Env added; its output and
    // exit code come back.
    int Run_In_Tool_NS(const QString& Program, const QStringList& Args,
                       const QList<QPair<QString, QString>>& Env, QString* Log,
                       int Timeout_Ms = 240000)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [k, v] : Env)
            env.insert(k, v);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("ip"),
                QStringList{QStringLiteral("netns"), QStringLiteral("exec"), Tool_NS, Program} +
                    Args);
        // The device prints a line for every message it hears: its output is
        // read meanwhile, or a full pipe would stop it in the middle of a run.
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        p.waitForStarted(10000);
        while (p.state() != QProcess::NotRunning && clock.elapsed() < Timeout_Ms) {
            if (p.waitForReadyRead(20))
                out += p.readAll();
            Read_Device();
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(3000);
        }
        *Log = QString::fromLocal8Bit(out + p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // What the device printed, read until Until shows up (or a quiet half
    // second without it); the device is stopped afterwards.
    QStringList Device_Log(const QString& Until = {})
    {
        QByteArray out = FDevice_Out;
        QElapsedTimer total, quiet;
        total.start();
        quiet.start();
        while (total.elapsed() < 10000) {
            if (Device.waitForReadyRead(50)) {
                out += Device.readAllStandardOutput();
                quiet.restart();
            }
            if (Until.isEmpty() ? quiet.elapsed() > 500
                                : QString::fromLocal8Bit(out).contains(Until))
                break;
        }
        Device.terminate();
        Device.waitForFinished(3000);
        out += Device.readAllStandardOutput();
        return QString::fromLocal8Bit(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString Tool_NS, Device_NS, Skip, Device_Error;
    QStringList Created;
    QProcess Device;

private:
    void Read_Device()
    {
        if (Device.state() != QProcess::NotRunning && Device.waitForReadyRead(20))
            FDevice_Out += Device.readAllStandardOutput();
    }

    QByteArray FDevice_Out; // device output read while a program ran
};
