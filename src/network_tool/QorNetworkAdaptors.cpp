/*
 * Lists the machine's IPv4 interfaces that a device search can send through. GetNetworkInterfaces
 * reads Qt's interfaces and makes one TEntry per IPv4 address entry, copying the interface flags.
 * From_Entries then filters these entries and derives the network and directed-broadcast addresses
 * of each. LoadAdaptors keeps the result in FNetworkInterfaceList, which Addresses and ToList read
 * as the last load left it.
 */
#include "network_tool/QorNetworkAdaptors.h"

#include "utility/kStr.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

namespace {

QString Dotted(quint32 v)
{
    // QHostAddress takes the quint32 in host order, so a value built from toIPv4Address prints
    // back as the dotted address.
    return QHostAddress(v).toString();
}

} // namespace

void TQorNetworkAdaptors::From_Entries(const std::vector<TEntry>& Entries,
                                       bool Include_Local_Networks, TNetworkInterfaceList& List)
{
    List.clear();
    const QString computer = QSysInfo::machineHostName();
    for (const TEntry& e : Entries) {
        const QString ip = kStr::Bosluk_At(e.IP);
        if (!Include_Local_Networks && IsLocalNetwork(ip))
            continue;
        // A search must be able to leave through the interface: it has to be
        // up and running, and broadcast-capable unless it is loopback.
        if (!e.Up || !e.Running || (!e.Broadcast_Support && !e.Loopback))
            continue;
        TNetworkInterface n;
        n.ComputerName = computer;
        n.AddrIP = ip;
        n.SubnetMask = e.Mask;
        const quint32 a = QHostAddress(ip).toIPv4Address();
        const quint32 m = QHostAddress(e.Mask).toIPv4Address();
        n.AddrNet = Dotted(a & m);
        n.AddrLimitedBroadcast = e.Broadcast;
        n.AddrDirectedBroadcast = Dotted(~m | (a & m));
        n.IsInterfaceUp = e.Up;
        n.BroadcastSupport = e.Broadcast_Support;
        n.IsLoopback = e.Loopback;
        n.IsPointToPoint = e.Point_To_Point;
        n.IsMulticast = e.Multicast;
        n.Interface_Index = e.Index;
        List.push_back(n);
    }
}

bool TQorNetworkAdaptors::GetNetworkInterfaces(TNetworkInterfaceList& List,
                                               bool Include_Local_Networks)
{
    List.clear();
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    // On failure List has already been cleared.
    if (all.isEmpty())
        return false;
    std::vector<TEntry> entries;
    for (const QNetworkInterface& nic : all) {
        const auto f = nic.flags();
        for (const QNetworkAddressEntry& a : nic.addressEntries()) {
            // An interface with several IPv4 addresses yields one entry per address, each with the
            // same flags and index.
            if (a.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            TEntry e;
            e.IP = a.ip().toString();
            e.Mask = a.netmask().toString();
            e.Broadcast = a.broadcast().toString();
            e.Up = f.testFlag(QNetworkInterface::IsUp);
            e.Running = f.testFlag(QNetworkInterface::IsRunning);
            e.Broadcast_Support = f.testFlag(QNetworkInterface::CanBroadcast);
            e.Loopback = f.testFlag(QNetworkInterface::IsLoopBack);
            e.Point_To_Point = f.testFlag(QNetworkInterface::IsPointToPoint);
            e.Multicast = f.testFlag(QNetworkInterface::CanMulticast);
            e.Index = nic.index();
            entries.push_back(e);
        }
    }
    From_Entries(entries, Include_Local_Networks, List);
    // Returns true even when the filter keeps no entry.
    return true;
}

void TQorNetworkAdaptors::LoadAdaptors(bool Include_Local_Networks)
{
    GetNetworkInterfaces(FNetworkInterfaceList, Include_Local_Networks);
}

bool TQorNetworkAdaptors::IsLocalNetwork(const QString& AIP)
{
    const QHostAddress a(kStr::Bosluk_At(AIP));
    return !a.isNull() && a.protocol() == QAbstractSocket::IPv4Protocol &&
           (a.toIPv4Address() >> 24) == 127;
}

QStringList TQorNetworkAdaptors::ToList(const QString& Default_String) const
{
    // The default string sits at index 0, so interface i's address is at index i + 1.
    return QStringList{Default_String} + Addresses();
}

QStringList TQorNetworkAdaptors::Addresses() const
{
    QStringList out;
    for (const TNetworkInterface& n : FNetworkInterfaceList)
        out << n.AddrIP;
    return out;
}
