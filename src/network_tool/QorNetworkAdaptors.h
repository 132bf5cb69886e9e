#pragma once

// The PC's IPv4 interfaces: the tool searches once through each of them, bound
// to its address.

#include <QString>
#include <QStringList>
#include <vector>

class QNetworkInterface;

class TQorNetworkAdaptors
{
public:
    class TNetworkInterface
    {
    public:
        QString ComputerName;
        QString AddrIP;
        QString SubnetMask;
        QString AddrNet;
        QString AddrLimitedBroadcast;
        QString AddrDirectedBroadcast;
        bool IsInterfaceUp = false;
        bool BroadcastSupport = false;
        bool IsLoopback = false;
        bool IsPointToPoint = false;
        bool IsMulticast = false;
        int Interface_Index = 0;
    };
    using TNetworkInterfaceList = std::vector<TNetworkInterface>;

    // One address of one interface as the system reports it.
    struct TEntry
    {
        QString IP;
        QString Mask;
        QString Broadcast;
        bool Up = false;
        bool Running = false;
        bool Broadcast_Support = false;
        bool Loopback = false;
        bool Point_To_Point = false;
        bool Multicast = false;
        int Index = 0;
    };

    // Clears the list and fills it with the usable IPv4 interfaces; loopback
    // addresses only with Include_Local_Networks. False when the system gave
    // no interface list.
    static bool GetNetworkInterfaces(TNetworkInterfaceList& List, bool Include_Local_Networks);
    static void From_Entries(const std::vector<TEntry>& Entries, bool Include_Local_Networks,
                             TNetworkInterfaceList& List);

    void LoadAdaptors(bool Include_Local_Networks);
    const TNetworkInterfaceList& Interfaces() const { return FNetworkInterfaceList; }

    static bool IsLocalNetwork(const QString& AIP);
    // Default_String first, then every interface's address in list order.
    QStringList ToList(const QString& Default_String) const;
    QStringList Addresses() const;

private:
    TNetworkInterfaceList FNetworkInterfaceList;
};
