/*
 * Plays the dictation service for the engine's tests, along with a TCP relay that can stand
 * between the two. The peer accepts WebSocket connections, checks the signed address of each as it
 * opens, and stores every message as a JSON object for the test to inspect; it sends nothing until
 * the test calls answer() or answerText(). The relay passes bytes both ways, keeps the first ones
 * it saw, and can hold back the client's side so that the handshake finishes late. Both work
 * through signals, so the event loop must turn for anything to happen.
 */
#include "tests/voice/engines/IflyDictationPeer.h"

#include "tests/support/TestTls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace voicetest
{

// A frame without a status counts as -1, so it cannot pass for the first frame, whose status is 0.
QList<int> PeerConnection::statuses() const
{
    QList<int> statuses;
    for (const QJsonObject &frame : frames)
        statuses << frame.value(QLatin1String("data")).toObject().value(QLatin1String("status")).toInt(-1);
    return statuses;
}

// A frame whose base64 is malformed adds nothing, so bad encoding shows up as missing bytes when a
// test compares the PCM.
QByteArray PeerConnection::audio() const
{
    QByteArray pcm;
    for (const QJsonObject &frame : frames)
        pcm += QByteArray::fromBase64(
            frame.value(QLatin1String("data")).toObject().value(QLatin1String("audio")).toString().toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    return pcm;
}

IflyDictationPeer::IflyDictationPeer(const std::function<QDateTime()> &now, QWebSocketServer::SslMode mode)
    : m_now(now)
    , m_server(QStringLiteral("dictation peer"), mode)
{
    // The TLS set-up must be in place before the first handshake. VerifyNone means that the peer
    // asks the engine for no certificate; the engine's check of the peer's certificate is
    // unaffected.
    if (mode == QWebSocketServer::SecureMode) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(testsupport::testTlsMaterial().certificate);
        tls.setPrivateKey(testsupport::testTlsMaterial().privateKey);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
    }
    QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QWebSocket *socket = m_server.nextPendingConnection()) {
            auto connection = std::make_unique<PeerConnection>();
            // The handlers below keep this raw pointer. It outlives the move into the vector,
            // since only the unique_ptr moves and not the object.
            PeerConnection *seen = connection.get();
            seen->socket = socket;
            seen->url = socket->requestUrl();
            seen->signatureFault = checkSignature(seen->url);
            // A message that is not a JSON object is still counted, as an empty object.
            QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                [seen](const QByteArray &message) { seen->frames << QJsonDocument::fromJson(message).object(); });
            QObject::connect(socket, &QWebSocket::textMessageReceived, [seen](const QString &message) {
                seen->allFramesBinary = false;
                seen->frames << QJsonDocument::fromJson(message.toUtf8()).object();
            });
            // Set on any disconnect, so also after the test itself has closed the socket.
            QObject::connect(socket, &QWebSocket::disconnected, [seen] { seen->closedByEngine = true; });
            connections.push_back(std::move(connection));
        }
    });
}

// No port is given, so the system picks a free one; host() is meaningful only after this succeeds.
bool IflyDictationPeer::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QString IflyDictationPeer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

void IflyDictationPeer::answer(PeerConnection &connection, const QJsonObject &result)
{
    connection.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)));
}

// Sends the text as it stands, which lets a test answer with something that is not JSON.
void IflyDictationPeer::answerText(PeerConnection &connection, const QByteArray &text)
{
    connection.socket->sendTextMessage(QString::fromUtf8(text));
}

// Returns the first thing that does not match, with the offending value where that helps, or an
// empty string when the address passes.
QString IflyDictationPeer::checkSignature(const QUrl &url) const
{
    if (url.path() != QLatin1String("/v2/iat"))
        return QStringLiteral("path ") + url.path();
    const QUrlQuery query(url);
    const QString date = query.queryItemValue(QStringLiteral("date"), QUrl::FullyDecoded);
    const QString host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    // Behind a relay the engine signs the relay's address, so signedHost then replaces the peer's
    // own.
    if (host != (signedHost.isEmpty() ? this->host() : signedHost))
        return QStringLiteral("host ") + host;
    // The C locale reads English day and month names whatever the machine's language. GMT is
    // matched as plain text, so the zone is set afterwards; without that the time would count as
    // local.
    QDateTime sent = QLocale::c().toDateTime(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    sent.setTimeZone(QTimeZone::utc());
    if (!sent.isValid() || std::abs(sent.secsTo(m_now())) > 5)
        return QStringLiteral("date ") + date;
    const QString authorization = QString::fromUtf8(
        QByteArray::fromBase64(query.queryItemValue(QStringLiteral("authorization"), QUrl::FullyDecoded).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors));
    static const QRegularExpression form(QString::fromLatin1(
        R"re(^api_key="([^"]*)", algorithm="hmac-sha256", headers="host date request-line", signature="([^"]*)"$)re"));
    const QRegularExpressionMatch match = form.match(authorization);
    if (!match.hasMatch())
        return QStringLiteral("authorization ") + authorization;
    if (match.captured(1) != account.apiKey)
        return QStringLiteral("api key");
    // Rebuilds the signed text: three lines joined by newlines, none after the last. The host and
    // date are those of the query, so the signature must cover exactly what was sent.
    const QByteArray origin = QStringLiteral("host: %1\ndate: %2\nGET /v2/iat HTTP/1.1").arg(host, date).toUtf8();
    const QByteArray expected
        = QMessageAuthenticationCode::hash(origin, account.apiSecret.toUtf8(), QCryptographicHash::Sha256).toBase64();
    if (match.captured(2).toLatin1() != expected)
        return QStringLiteral("signature");
    return {};
}

// Each word becomes one ws entry with a single candidate, so { "你好", "世界" } gives two entries that
// the engine joins to 你好世界. The status is 2 for the last result and 1 otherwise.
QJsonObject iflyResult(const QStringList &words, const QString &pgs, bool last, int code)
{
    QJsonArray ws;
    for (const QString &word : words)
        ws.append(QJsonObject { { QStringLiteral("bg"), 0 },
            { QStringLiteral("cw"), QJsonArray { QJsonObject { { QStringLiteral("w"), word } } } } });
    QJsonObject result { { QStringLiteral("sn"), 1 }, { QStringLiteral("ls"), last }, { QStringLiteral("ws"), ws } };
    // An empty pgs leaves the key out altogether, which differs from sending it empty.
    if (!pgs.isEmpty())
        result.insert(QStringLiteral("pgs"), pgs);
    return { { QStringLiteral("code"), code }, { QStringLiteral("message"), QStringLiteral("success") },
        { QStringLiteral("sid"), QStringLiteral("iat000e0f1a@dx18c4") },
        { QStringLiteral("data"),
            QJsonObject { { QStringLiteral("status"), last ? 2 : 1 }, { QStringLiteral("result"), result } } } };
}

DelayingRelay::DelayingRelay(quint16 target)
    : m_target(target)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            // The client socket owns its service socket, so both go when the client is deleted.
            auto *service = new QTcpSocket(client);
            service->connectToHost(QHostAddress::LocalHost, m_target);
            // These two are shared by several handlers that outlive this function, so they live on
            // the heap until the client is destroyed.
            auto *held = new QByteArray;
            auto *open = new bool(false);
            QObject::connect(client, &QObject::destroyed, [held, open] {
                delete held;
                delete open;
            });
            // Bytes pass once the delay is over, the service side is connected and something is
            // held. These can happen in any order, so each of the three events calls this.
            const auto forward = [client, service, held, open] {
                if (*open && service->state() == QAbstractSocket::ConnectedState && !held->isEmpty()) {
                    service->write(*held);
                    held->clear();
                }
            };
            QObject::connect(client, &QTcpSocket::readyRead, [this, client, held, forward] {
                const QByteArray bytes = client->readAll();
                // Only the first bytes of the relay's whole life are kept; later connections do
                // not replace them.
                if (m_firstBytes.isEmpty())
                    m_firstBytes = bytes;
                *held += bytes;
                forward();
            });
            QObject::connect(service, &QTcpSocket::connected, forward);
            QObject::connect(service, &QTcpSocket::readyRead, [client, service] { client->write(service->readAll()); });
            QObject::connect(service, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            // The delay runs in real time, not on the test's scheduler. With client as the
            // context, the timer does nothing once that socket is gone.
            QTimer::singleShot(m_delayMs, client, [open, forward] {
                *open = true;
                forward();
            });
        }
    });
}

bool DelayingRelay::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QByteArray DelayingRelay::firstRequestLine() const
{
    return m_firstBytes.left(m_firstBytes.indexOf("\r\n"));
}

} // namespace voicetest
