#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <vector>

namespace voicetest
{

// The account the peer checks signatures with.
struct IflyTestAccount {
    QString appId = QStringLiteral("5f3a9c1e");
    QString apiKey = QStringLiteral("0b6e2d4f8a1c3e5b7d9f0a2c4e6b8d1f");
    QString apiSecret = QStringLiteral("9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b");
};

// One connection the engine opened, as the peer saw it.
struct PeerConnection {
    QWebSocket *socket = nullptr;
    QUrl url;
    QString signatureFault; // empty when the signed address checks out
    QList<QJsonObject> frames;
    bool allFramesBinary = true;
    bool closedByEngine = false;

    QList<int> statuses() const;
    // The PCM of the connection's frames, decoded, in order.
    QByteArray audio() const;
};

// The dictation service on 127.0.0.1: checks each connection's signed address with the test
// account and its clock, parses the frames, and answers as the test says.
class IflyDictationPeer
{
public:
    explicit IflyDictationPeer(
        const std::function<QDateTime()> &now, QWebSocketServer::SslMode mode = QWebSocketServer::NonSecureMode);

    bool listen();
    QString host() const; // "127.0.0.1:<port>"
    void answer(PeerConnection &connection, const QJsonObject &result);
    void answerText(PeerConnection &connection, const QByteArray &text);

    std::vector<std::unique_ptr<PeerConnection>> connections;
    IflyTestAccount account;
    // The host text the engine signs, when it reaches the peer through a relay.
    QString signedHost;

private:
    QString checkSignature(const QUrl &url) const;

    std::function<QDateTime()> m_now;
    QWebSocketServer m_server;
};

// A result message of the service.
QJsonObject iflyResult(const QStringList &words, const QString &pgs, bool last, int code = 0);

// Forwards TCP connections to a port, keeping what the client sent first; can hold the
// client's bytes back for a while, so that a connection opens late.
class DelayingRelay
{
public:
    explicit DelayingRelay(quint16 target);
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    void setDelayMs(int ms) { m_delayMs = ms; }
    // The request line of the first connection, as it went over the wire.
    QByteArray firstRequestLine() const;

private:
    QTcpServer m_server;
    quint16 m_target;
    int m_delayMs = 0;
    QByteArray m_firstBytes;
};

} // namespace voicetest
