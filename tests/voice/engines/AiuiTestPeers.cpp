/*
 * Runs two local servers that stand in for the network in the engine tests: a proxy that tunnels
 * CONNECT requests and a TLS WebSocket service that records what it receives. Both work through
 * signals, so they make progress only while the test runs the event loop. Sockets belong to a
 * parent object, and the state their handlers share is kept alive by shared pointers or by the
 * peer's own records.
 */
#include "tests/voice/engines/AiuiTestPeers.h"

#include "tests/support/TestTls.h"

#include <QSslConfiguration>
#include <QTcpSocket>

namespace voicetest
{

ConnectProxy::ConnectProxy()
{
    // No port is given, so the system picks a free one, which port() reports.
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection())
            serve(client);
    });
}

// A connection passes through two phases: the request header is collected until its blank line,
// then bytes are copied both ways. The target socket's state tells which phase applies.
void ConnectProxy::serve(QTcpSocket *client)
{
    // As a child of the client the target goes away with it, and the client deletes itself once
    // disconnected.
    auto *target = new QTcpSocket(client);
    auto header = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, target, header] {
        if (target->state() != QAbstractSocket::UnconnectedState) {
            if (target->state() == QAbstractSocket::ConnectedState)
                target->write(client->readAll());
            return;
        }
        *header += client->readAll();
        // The header may arrive in several pieces, so nothing happens until its blank line is
        // there.
        const qsizetype end = header->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> words = header->left(header->indexOf("\r\n")).split(' ');
        m_tunnels << QString::fromLatin1(words.mid(0, 2).join(' '));
        const QByteArray address = words.value(1);
        const qsizetype colon = address.lastIndexOf(':');
        QObject::connect(target, &QTcpSocket::connected, client, [client, target, header, end] {
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            // The blank line takes four bytes from end. Anything after it is already tunnel data
            // and must be passed on.
            if (header->size() > end + 4)
                target->write(header->mid(end + 4));
        });
        QObject::connect(
            target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
        QObject::connect(target, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        QObject::connect(target, &QTcpSocket::errorOccurred, client, [client, target] {
            // Once the tunnel stands, an HTTP answer would corrupt its byte stream, so the 502 is
            // limited to a target that isn't connected.
            if (target->state() != QAbstractSocket::ConnectedState) {
                client->write("HTTP/1.1 502 Bad Gateway\r\n\r\n");
                client->disconnectFromHost();
            }
        });
        QObject::connect(client, &QTcpSocket::disconnected, target, [target] { target->disconnectFromHost(); });
        target->connectToHost(QString::fromLatin1(address.left(colon)), address.mid(colon + 1).toUShort());
    });
}

// Listens with the test certificate and doesn't ask clients for one of their own. Each accepted
// socket gets a record that stays after the socket has closed.
AiuiPeer::AiuiPeer()
    : m_server(QStringLiteral("aiui"), QWebSocketServer::SecureMode)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(testsupport::testTlsMaterial().certificate);
    tls.setPrivateKey(testsupport::testTlsMaterial().privateKey);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
        while (QWebSocket *socket = m_server.nextPendingConnection()) {
            // Held by pointer because the handlers below keep the record's address, which must not
            // move when the vector grows.
            auto connection = std::make_unique<Connection>();
            Connection *record = connection.get();
            record->requestUrl = socket->requestUrl();
            record->socket = socket;
            socket->setParent(&m_server);
            QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                [record](const QByteArray &message) { record->messages << message; });
            QObject::connect(socket, &QWebSocket::disconnected, socket, [record] { record->closed = true; });
            m_connections.push_back(std::move(connection));
        }
    });
}

} // namespace voicetest
