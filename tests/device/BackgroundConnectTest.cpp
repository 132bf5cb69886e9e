#include "device/MyTCPClient.h"
#include "support/Loopback.h"
#include "support/ThreadWakes.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kHost = QStringLiteral("127.0.0.1");

// The connect runs off the caller's thread and hands over a connection the
// client then uses as its own, in both ways of handing the outcome over.
TEST(BackgroundConnect, ConnectsToALoopbackListener)
{
    for (const bool dllMode : {false, true}) {
        SCOPED_TRACE(dllMode ? "handed over directly" : "handed over on the caller's thread");
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        TMyTCPClient client;
        QSignalSpy connected(&client, &TMyTCPClient::OnConnect);
        // The caller's events keep running while it waits.
        bool eventRan = false;
        QTimer::singleShot(0, &client, [&] { eventRan = true; });

        ASSERT_TRUE(client.Connect(dllMode, kHost, server.serverPort(), 5000, true));
        EXPECT_TRUE(client.ThreadConnected());
        EXPECT_TRUE(client.Connected());
        EXPECT_EQ(connected.count(), 1);
        EXPECT_TRUE(eventRan);

        ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
        QTcpSocket* peer = server.nextPendingConnection();
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(client.Send(QByteArray("abc")), 3);
        while (peer->bytesAvailable() < 3 && peer->waitForReadyRead(5000)) {
        }
        EXPECT_EQ(peer->readAll(), QByteArray("abc"));

        // The same address again keeps the connection.
        EXPECT_TRUE(client.Connect(dllMode, kHost, server.serverPort(), 5000, true));
        EXPECT_FALSE(client.Yeni_Baglanti());
    }
}

TEST(BackgroundConnect, RefusedConnectFails)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();

    TMyTCPClient client;
    QSignalSpy connected(&client, &TMyTCPClient::OnConnect);
    EXPECT_FALSE(client.Connect(false, kHost, closed, 5000, true));
    EXPECT_FALSE(client.ThreadConnected());
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(connected.count(), 0);
}

// A listener whose accept queue is full leaves further connects unanswered,
// as a device that is switched off does, without a packet leaving the
// machine: the connect ends at its time-out, and the caller's events ran
// meanwhile, and nothing woke it while it waited.
TEST(BackgroundConnect, UnansweredConnectEndsAtItsTimeOut)
{
    const test_support::UnansweredConnects unanswered;
    const quint16 port = unanswered.port();
    ASSERT_NE(port, 0);

    for (const bool dllMode : {false, true}) {
        SCOPED_TRACE(dllMode ? "handed over directly" : "handed over on the caller's thread");
        TMyTCPClient client;
        QSignalSpy connected(&client, &TMyTCPClient::OnConnect);
        bool eventRan = false;
        QTimer::singleShot(0, &client, [&] { eventRan = true; });
        const long before = test_support::voluntarySwitches();
        EXPECT_FALSE(client.Connect(dllMode, kHost, port, 300, true));
        // The wait sleeps until the time-out instead of looking every millisecond.
        EXPECT_LT(test_support::voluntarySwitches() - before, 30);
        EXPECT_FALSE(client.ThreadConnected());
        EXPECT_FALSE(client.Connected());
        EXPECT_EQ(connected.count(), 0);
        EXPECT_TRUE(eventRan);
    }
}

} // namespace
