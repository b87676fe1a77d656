/*
 * Serves canned replies on a loopback port, with plain HTTP and TLS on the same port. Each
 * connection collects bytes until a whole request has arrived, records it, and looks up the reply
 * by method and path. The reply is then parked until a release call or sent after its delay, as a
 * fixed body, an endless stream or a dropped connection. Everything runs on Qt's event loop, so a
 * test has to keep that running while it waits.
 */
#include "tests/support/HttpTestServer.h"

#include "tests/support/EventLoopWait.h"
#include "tests/support/TestTls.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport
{

namespace
{

QByteArray routeKey(const QByteArray &method, const QString &path)
{
    return method + ' ' + path.toUtf8();
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The request when its head and whole body have arrived.
std::optional<RecordedRequest> parseRequest(const QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return on each line, which the trimming
    // removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const QUrl target(QString::fromUtf8(requestLine.value(1)));
    request.path = target.path();
    request.query = QUrlQuery(target);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Names are stored in lower case, so a lookup works however the client wrote them.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A request without this header counts as having no body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's length: with the head ending at 100 and a length of 10, the buffer
    // must hold 114 bytes.
    if (buffer.size() - (headEnd + 4) < length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    return request;
}

QByteArray responseHead(const CannedReply &reply, const QByteArray &framing)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status)
        + "\r\nContent-Type: " + reply.contentType + "\r\n" + framing + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

// Sends the body as chunks until the client goes or the limit is reached.
void streamEndlessly(QTcpSocket *socket, const CannedReply &reply)
{
    // The size line is hexadecimal: a body of 26 bytes is announced as 1a.
    const QByteArray chunk = QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n";
    // Shared, because the lambda is copied into the connection and all copies must count together.
    auto sent = std::make_shared<qint64>(0);
    auto writeChunk = [socket, chunk, sent] {
        // The count includes the chunk framing and is checked before writing, so the last chunk
        // may pass the limit.
        if (*sent >= HttpTestServer::EndlessBodyLimit) {
            socket->disconnectFromHost();
            return;
        }
        *sent += socket->write(chunk);
    };
    if (reply.chunkIntervalMs > 0) {
        // As a child of the socket, the timer stops when the socket is deleted.
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, writeChunk);
        timer->start(reply.chunkIntervalMs);
        return;
    }
    // Writes only once the socket has passed on what it had, so the server's buffer stays small.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, writeChunk] {
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
            writeChunk();
    });
    // The first chunk is written directly; later ones follow from bytesWritten.
    writeChunk();
}

void sendReply(QTcpSocket *socket, const CannedReply &reply)
{
    if (reply.dropConnection) {
        socket->disconnectFromHost();
        return;
    }
    if (reply.endless) {
        socket->write(responseHead(reply, "Transfer-Encoding: chunked"));
        streamEndlessly(socket, reply);
        return;
    }
    const qint64 length = reply.announcedLength.value_or(reply.body.size());
    socket->write(responseHead(reply, "Content-Length: " + QByteArray::number(length)) + reply.body);
    // With an announced length the connection stays open, so a client promised more than the body
    // keeps waiting for the rest.
    if (!reply.announcedLength)
        socket->disconnectFromHost();
}

} // namespace

void DualProtocolTcpServer::incomingConnection(qintptr descriptor)
{
    // An SSL socket behaves as a plain one until encryption is started, so it can serve both
    // protocols.
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    addPendingConnection(socket);
}

HttpTestServer::HttpTestServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

bool HttpTestServer::listen()
{
    // Port 0 lets the system pick a free one, which the URLs then use.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString HttpTestServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QUrl HttpTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://%1%2").arg(hostAndPort(), path));
}

QUrl HttpTestServer::httpsUrl(const QString &path) const
{
    return QUrl(QStringLiteral("https://%1%2").arg(hostAndPort(), path));
}

void HttpTestServer::setReply(const QByteArray &method, const QString &path, const CannedReply &reply)
{
    m_replies.insert(routeKey(method, path), reply);
}

int HttpTestServer::requestsFor(const QString &path) const
{
    return int(std::count_if(
        m_requests.cbegin(), m_requests.cend(), [&](const RecordedRequest &request) { return request.path == path; }));
}

bool HttpTestServer::waitForRequests(size_t count, int timeoutMs)
{
    return processEventsUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

void HttpTestServer::releaseHeldReplies()
{
    // The list is emptied before anything is sent, so a reply held meanwhile waits for the next
    // release.
    for (const auto &[target, reply] : std::exchange(m_held, {}))
        if (target)
            sendReply(target, reply);
}

void HttpTestServer::releaseFirstHeldReply()
{
    if (m_held.isEmpty())
        return;
    const auto [target, reply] = m_held.takeFirst();
    if (target)
        sendReply(target, reply);
}

quint16 HttpTestServer::closedPort()
{
    // Bound but not listening: connections are refused. A port closed again could be
    // handed to the next server that listens on any port.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 for bind, so the system chooses one and getsockname tells which. A return
    // of 0 means that failed.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    // Kept open for the test process's life.
    return ntohs(address.sin_port);
}

void HttpTestServer::serve(QTcpSocket *socket)
{
    // The cast holds because incomingConnection() creates every socket as a QSslSocket.
    auto *tls = static_cast<QSslSocket *>(socket);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer and the flag belong to this connection and live as long as its readyRead handler.
    auto buffer = std::make_shared<QByteArray>();
    auto protocolChosen = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, this, [this, tls, buffer, protocolChosen] {
        if (!*protocolChosen) {
            *protocolChosen = true;
            // A TLS connection opens with a handshake record (content type 22).
            if (tls->peek(1) == QByteArray(1, '\x16')) {
                const TestTlsMaterial &material = testTlsMaterial();
                tls->setLocalCertificate(material.certificate);
                tls->setPrivateKey(material.privateKey);
                tls->startServerEncryption();
                // The peeked byte is still in the socket for the handshake; the decrypted request
                // arrives with a later readyRead.
                return;
            }
        }
        buffer->append(tls->readAll());
        auto request = parseRequest(*buffer);
        if (!request)
            return;
        // Emptied so that a later request on this connection is parsed from its own start.
        buffer->clear();
        request->encrypted = tls->isEncrypted();
        m_requests.push_back(*request);
        answer(tls, *request);
    });
}

void HttpTestServer::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    // An unknown route gets a 404 whose body names it, which shows in the client what the test
    // forgot to set.
    const CannedReply reply = m_replies.value(routeKey(request.method, request.path),
        CannedReply { 404, "text/plain", "no reply set for " + request.method + ' ' + request.path.toUtf8() });
    // Becomes null once the socket is deleted after a disconnect, so a late reply to a client that
    // has gone is skipped.
    QPointer<QTcpSocket> target(socket);
    if (reply.held) {
        m_held.append({ target, reply });
        return;
    }
    // Even a delay of 0 goes through the event loop, so the reply is not sent from within the read
    // handler.
    QTimer::singleShot(reply.delayMs, this, [target, reply] {
        if (target)
            sendReply(target, reply);
    });
}

} // namespace testsupport
