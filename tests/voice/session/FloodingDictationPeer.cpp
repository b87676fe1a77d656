/*
 * Serves a scripted WebSocket flood and paces it by the socket's own backlog. The constructor
 * moves the service to a thread and waits until it listens, so host() can give the port at once.
 * On that thread a first connection gets the opening, then sendFlood tops the socket up whenever
 * bytesWritten reports progress. The final answer has two conditions, the flood sent and the
 * engine's last frame received, and either may be met last, so both paths call answerTheLastFrame.
 */
#include "tests/voice/session/FloodingDictationPeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

namespace voicetest
{

namespace
{

// What the peer lets wait in its socket before it sends more.
constexpr qint64 MostUnsentBytes = 1 << 20;
constexpr int LastFrameStatus = 2;

// Gives -1 for a frame that is not JSON or has no numeric data.status, so such a frame never
// counts as the last one.
int statusOf(const QByteArray &frame)
{
    return QJsonDocument::fromJson(frame)
        .object()
        .value(QLatin1String("data"))
        .toObject()
        .value(QLatin1String("status"))
        .toInt(-1);
}

} // namespace

// Lives on the peer's thread with its server and sockets.
class FloodingDictationPeer::Service : public QObject
{
public:
    explicit Service(Script script)
        : m_script(std::move(script))
    {
    }

    // Runs on the peer's thread, so the server and its sockets belong there. Returns port 0 if
    // listening fails.
    quint16 listen()
    {
        m_server
            = new QWebSocketServer(QStringLiteral("flooding dictation peer"), QWebSocketServer::NonSecureMode, this);
        connect(m_server, &QWebSocketServer::newConnection, this, [this] { accept(); });
        return m_server->listen(QHostAddress::LocalHost) ? m_server->serverPort() : 0;
    }

private:
    void accept()
    {
        while (QWebSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            // A later connection stays open under this parent but gets no answers.
            if (m_socket)
                continue;
            m_socket = socket;
            connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &frame) {
                m_lastFrameCame = m_lastFrameCame || statusOf(frame) == LastFrameStatus;
                answerTheLastFrame();
            });
            connect(socket, &QWebSocket::bytesWritten, this, [this] { sendFlood(); });
            for (const QString &answer : std::as_const(m_script.opening))
                socket->sendTextMessage(answer);
            sendFlood();
        }
    }

    void sendFlood()
    {
        // Stops at 1 MiB unsent; the next bytesWritten resumes from m_sent.
        while (m_sent < m_script.count && m_socket->bytesToWrite() < MostUnsentBytes) {
            m_socket->sendTextMessage(m_script.flood);
            // For a count of 600 this fires once, after send 300. From a count of 2 up, halfway
            // must be callable; with a count of 1 it is not called.
            if (++m_sent == m_script.count / 2)
                m_script.halfway();
        }
        answerTheLastFrame();
    }

    void answerTheLastFrame()
    {
        // bytesWritten goes on firing after the flood, so m_finalSent keeps the final answer to
        // one.
        if (m_sent < m_script.count || !m_lastFrameCame || m_finalSent)
            return;
        m_finalSent = true;
        m_socket->sendTextMessage(m_script.finalAnswer);
    }

    Script m_script;
    QWebSocketServer *m_server = nullptr;
    QWebSocket *m_socket = nullptr;
    int m_sent = 0;
    bool m_lastFrameCame = false;
    bool m_finalSent = false;
};

FloodingDictationPeer::FloodingDictationPeer(Script script)
{
    auto *service = new Service(std::move(script));
    service->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, service, &QObject::deleteLater);
    m_thread.start();
    // Blocks until m_port is written, so no other thread reads it half set.
    QMetaObject::invokeMethod(
        service, [this, service] { m_port = service->listen(); }, Qt::BlockingQueuedConnection);
}

FloodingDictationPeer::~FloodingDictationPeer()
{
    // The thread must have ended before m_thread is destroyed.
    m_thread.quit();
    m_thread.wait();
}

QString FloodingDictationPeer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

} // namespace voicetest
