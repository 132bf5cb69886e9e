#pragma once

#include "device/MyTCPClient.h"

#include <QSignalSpy>
#include <QTcpSocket>

namespace link_close {

// Lets the events run until the link's client has seen the device close the
// connection it keeps, as they run between an operator's commands; false when
// no close came within ten seconds.
inline bool seen(TMyTCPClient& Network)
{
    QTcpSocket* socket = Network.TCP_Client();
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        return true;
    QSignalSpy closed(socket, &QAbstractSocket::disconnected);
    return closed.wait(10000);
}

} // namespace link_close
