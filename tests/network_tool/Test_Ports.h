#pragma once

// Two adjacent free UDP ports (the protocol answers on port + 1), so parallel
// test processes never share one.

#include "network_tool/Network_Commands.h"

#include <QRandomGenerator>
#include <QUdpSocket>

inline quint16 Free_Port_Pair()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const quint16 p = quint16(20000 + 2 * QRandomGenerator::global()->bounded(15000));
        QUdpSocket a, b;
        if (a.bind(QHostAddress::AnyIPv4, p) && b.bind(QHostAddress::AnyIPv4, quint16(p + 1)))
            return p;
    }
    return 0;
}

// Searches on loopback over the two pairs from First and Second, with the short waits a
// device on this machine needs.
inline TNetworkSettings Loopback_Settings(quint16 First, quint16 Second)
{
    TNetworkSettings s;
    s.First = {First, quint16(First + 1)};
    s.Second = {Second, quint16(Second + 1)};
    s.Broadcast_Address = QHostAddress(QHostAddress::LocalHost);
    s.Search_First_Ms = 300;
    s.Search_Next_Ms = 150;
    return s;
}
