#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

namespace voicetest
{

// An HTTP proxy on 127.0.0.1 that answers CONNECT with a tunnel to the named address and
// records each request line ("CONNECT 127.0.0.1:4711").
class ConnectProxy
{
public:
    ConnectProxy();
    quint16 port() const { return m_server.serverPort(); }
    const QStringList &tunnels() const { return m_tunnels; }

private:
    void serve(QTcpSocket *client);

    QTcpServer m_server;
    QStringList m_tunnels;
};

// The AIUI service on 127.0.0.1 over TLS with the test certificate: records each
// connection's request URL and binary messages, and lets the test answer and close.
class AiuiPeer
{
public:
    struct Connection {
        QUrl requestUrl;
        QList<QByteArray> messages;
        QPointer<QWebSocket> socket;
        bool closed = false;
    };

    AiuiPeer();
    quint16 port() const { return m_server.serverPort(); }
    int connectionCount() const { return int(m_connections.size()); }
    Connection &connection(int index) { return *m_connections.at(index); }
    Connection &latest() { return *m_connections.back(); }

private:
    // Before the server: its sockets, destroyed with it, report their disconnection into
    // these records.
    std::vector<std::unique_ptr<Connection>> m_connections;
    QWebSocketServer m_server;
};

} // namespace voicetest
