#pragma once

// Two adjacent free UDP ports (the protocol answers on port + 1), so parallel
// test processes never share one.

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
