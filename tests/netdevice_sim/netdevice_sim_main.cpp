// The test device as a program: started inside a network namespace by the
// tests, it prints "READY" once it listens and then one line per message.

#include "netdevice_sim/NetDevice_Sim.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<quint16> ports;
    int seconds = 10;
    sim::DeviceConfig config;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString k = args.at(i);
        const QString v = args.at(i + 1);
        if (k == QLatin1String("--ports"))
            for (const QString& p : v.split(QLatin1Char(',')))
                ports << quint16(p.toUInt());
        else if (k == QLatin1String("--seconds"))
            seconds = v.toInt();
        else if (k == QLatin1String("--mac"))
            config.MAC = QByteArray::fromHex(v.toLatin1());
        else if (k == QLatin1String("--ip"))
            config.IP = QByteArray::fromHex(v.toLatin1());
    }
    sim::NetDeviceSim device(ports);
    device.Config = config;
    if (!device.Is_Listening()) {
        std::printf("BIND FAILED\n");
        return 2;
    }
    std::printf("READY\n");
    std::fflush(stdout);
    int printed = 0;
    bool finished = false;
    QTimer flush;
    QObject::connect(&flush, &QTimer::timeout, [&] {
        for (; printed < device.Log.size(); ++printed)
            std::printf("%s\n", qPrintable(device.Log.at(printed)));
        if (device.Finished && !finished) {
            finished = true;
            std::printf("FINISHED %s\n",
                        QCryptographicHash::hash(device.Image, QCryptographicHash::Sha1)
                            .toHex()
                            .constData());
        }
        std::fflush(stdout);
    });
    flush.start(20);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
