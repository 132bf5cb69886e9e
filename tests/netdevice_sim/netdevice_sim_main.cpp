// The test device as a program: started inside a network namespace by the
// tests, it prints "READY" once it listens and then one line per message.
// Several devices can share the ports ("--device" once per device); the lines
// of every device but the first start with "dN ".

#include "netdevice_sim/NetDevice_Sim.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One device from "key=value,key=value": kind=tag|fifo, tag=<GetC801>, len=500,
// mac=HEX, ip=HEX, name=TEXT, model=N, panel=1, key=N, fault=ack-other-mac|
// ack-without-ok|no-ack|silent-after-write, conn=N (connection state: 1
// connected, 2 not, 0 none reported), bootport=N (the bootloader hears frames on
// this port only); and the settings baud=N, parity=N, data=N, stop=N, dtr=N,
// rts=N, method=N, period=N (minutes), mode=N (1 client), close=N (seconds),
// adc=N (analog send lines).
void Configure(sim::NetDeviceSim& D, const QString& Settings)
{
    // Each part is split at its first '=': the key is the text before it and the value is all the
    // rest, so "name=a=b" sets the name "a=b". A part without '=' gives an empty value, and keys
    // that match no branch are skipped without notice.
    for (const QString& part : Settings.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString k = part.section(QLatin1Char('='), 0, 0);
        const QString v = part.section(QLatin1Char('='), 1);
        if (k == QLatin1String("kind"))
            D.Kind = v == QLatin1String("fifo") ? sim::ReplyKind::FIFOPack : sim::ReplyKind::Tag;
        else if (k == QLatin1String("tag"))
            D.Tag = v.toLatin1();
        else if (k == QLatin1String("len"))
            D.Length = v.toInt();
        else if (k == QLatin1String("mac"))
            D.Config.MAC = QByteArray::fromHex(v.toLatin1());
        else if (k == QLatin1String("ip"))
            D.Config.IP = QByteArray::fromHex(v.toLatin1());
        else if (k == QLatin1String("name"))
            D.Config.Name = v;
        else if (k == QLatin1String("model"))
            D.Config.Model = quint8(v.toUInt());
        else if (k == QLatin1String("panel"))
            D.Panel = v == QLatin1String("1");
        else if (k == QLatin1String("key"))
            D.Key = v.toULongLong();
        else if (k == QLatin1String("conn")) {
            // Keeps the low 30 bits of Firmware_Value and puts the conn value in bits 30 and 31.
            // For example, conn=2 clears bit 30 of the default value, keeps bit 29 and the rest,
            // and sets bit 31, so a tag reply reports "not connected".
            D.Config.Firmware_Value = (D.Config.Firmware_Value & 0x3FFFFFFFu) | (v.toUInt() << 30);
            // Only conn=1 counts as connected for access-device replies; conn=0 and conn=2 both
            // give false.
            D.Config.Connected = v.toUInt() == 1;
        } else if (k == QLatin1String("bootport"))
            D.Boot_Port = quint16(v.toUInt());
        else if (k == QLatin1String("baud"))
            D.Config.Baudrate = v.toUInt();
        else if (k == QLatin1String("parity"))
            D.Config.Parity = quint8(v.toUInt());
        else if (k == QLatin1String("data"))
            D.Config.Data_Bits = quint8(v.toUInt());
        else if (k == QLatin1String("stop"))
            D.Config.Stop_Bits = quint8(v.toUInt());
        else if (k == QLatin1String("dtr"))
            D.Config.Flow[0] = quint8(v.toUInt());
        else if (k == QLatin1String("rts"))
            D.Config.Flow[3] = quint8(v.toUInt());
        else if (k == QLatin1String("adc"))
            D.Config.ADC_Lines = quint8(v.toUInt());
        else if (k == QLatin1String("method"))
            D.Config.Method = quint8(v.toUInt());
        else if (k == QLatin1String("period"))
            D.Config.NTP_Request = v.toUInt();
        else if (k == QLatin1String("mode"))
            D.Config.Mode = quint8(v.toUInt());
        else if (k == QLatin1String("close"))
            D.Config.Close_Seconds = quint16(v.toUInt());
        else if (k == QLatin1String("fault")) {
            // All four flags are assigned on each fault= setting, so at most one fault is active.
            // A later fault= replaces an earlier one, and an unknown name turns every fault off.
            D.Fault.Ack_Other_MAC = v == QLatin1String("ack-other-mac");
            D.Fault.Ack_Without_OK = v == QLatin1String("ack-without-ok");
            D.Fault.No_Ack = v == QLatin1String("no-ack");
            D.Fault.Silent_After_Write = v == QLatin1String("silent-after-write");
        }
    }
}

} // namespace

// Arguments are read as "--key value" pairs. The global flags (--ports, --seconds, --mac, --ip)
// apply to every device wherever they stand, because devices are built only after the whole list
// is read.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<quint16> ports;
    int seconds = 10;
    // Base settings taken from --mac and --ip; each device starts from a copy of them before its
    // own --device settings, so mac= or ip= in a device string wins.
    sim::DeviceConfig config;
    QStringList device_settings;
    const QStringList args = app.arguments();
    // Stops one short of the end, so a last flag with no value after it is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString k = args.at(i);
        const QString v = args.at(i + 1);
        // Every device gets this same port list. A part that is not a number becomes port 0,
        // because toUInt returns 0 when it fails.
        if (k == QLatin1String("--ports"))
            for (const QString& p : v.split(QLatin1Char(',')))
                ports << quint16(p.toUInt());
        else if (k == QLatin1String("--seconds"))
            seconds = v.toInt();
        else if (k == QLatin1String("--mac"))
            config.MAC = QByteArray::fromHex(v.toLatin1());
        else if (k == QLatin1String("--ip"))
            config.IP = QByteArray::fromHex(v.toLatin1());
        else if (k == QLatin1String("--device"))
            device_settings << v;
    }
    // Without any --device, one device runs on the default settings plus the global flags.
    if (device_settings.isEmpty())
        device_settings << QString();
    std::vector<std::unique_ptr<sim::NetDeviceSim>> devices;
    for (const QString& settings : device_settings) {
        auto d = std::make_unique<sim::NetDeviceSim>(ports);
        d->Config = config;
        Configure(*d, settings);
        // A device that could not bind stops the program with exit code 2 before "READY" is
        // printed, so a test waiting for READY sees "BIND FAILED" instead.
        if (!d->Is_Listening()) {
            std::printf("BIND FAILED\n");
            return 2;
        }
        devices.push_back(std::move(d));
    }
    // Printed only after every device listens. The flush makes the line reach a reader on a pipe
    // at once, where stdout is buffered.
    std::printf("READY\n");
    std::fflush(stdout);
    // printed[n] counts the Log lines of device n already written, so each tick prints only the
    // lines added since the last one.
    std::vector<int> printed(devices.size(), 0);
    bool finished = false;
    QTimer flush;
    QObject::connect(&flush, &QTimer::timeout, [&] {
        for (size_t n = 0; n < devices.size(); ++n) {
            const sim::NetDeviceSim& device = *devices[n];
            // The first device has no prefix; the others print "d1 ", "d2 " and so on, by their
            // index.
            const QString prefix = n == 0 ? QString() : QStringLiteral("d%1 ").arg(n);
            for (; printed[n] < device.Log.size(); ++printed[n])
                std::printf("%s\n", qPrintable(prefix + device.Log.at(printed[n])));
        }
        const sim::NetDeviceSim& first = *devices.front();
        // FINISHED is printed once, and only for the first device, with the SHA-1 hex of the image
        // it received. The local flag keeps later ticks from printing it again.
        if (first.Finished && !finished) {
            finished = true;
            std::printf("FINISHED %s\n",
                        QCryptographicHash::hash(first.Image, QCryptographicHash::Sha1)
                            .toHex()
                            .constData());
        }
        std::fflush(stdout);
    });
    // Output is polled every 20 ms rather than printed from the devices themselves.
    flush.start(20);
    // After --seconds (10 by default) the event loop quits and exec returns, ending the program.
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
