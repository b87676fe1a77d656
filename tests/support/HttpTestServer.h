#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <utility>
#include <vector>

namespace testsupport
{

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // as sent, still percent-encoded
    bool encrypted = false; // arrived over TLS
    QString path;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct CannedReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body {};
    int delayMs = 0;
    bool dropConnection = false; // close without answering
    QList<std::pair<QByteArray, QByteArray>> headers {}; // further header lines, such as Location
    // A chunked body that never ends: the body sent again and again, one chunk every
    // chunkIntervalMs, or as fast as the client takes it with 0.
    bool endless = false;
    int chunkIntervalMs = 0;
    // Sent as Content-Length instead of the body's size; the connection then stays open.
    std::optional<qint64> announcedLength {};
    // Kept back until releaseHeldReplies(), so that the test decides which answer comes first.
    bool held = false;
};

// Accepts every connection as a QSslSocket, so that one port can speak both protocols.
class DualProtocolTcpServer : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override;
};

// An HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers with the
// reply set for its method and path (404 otherwise). One request per connection. The
// same port speaks HTTPS (a connection that opens with a TLS handshake) with the
// certificate of testTlsMaterial(), which clients trust through the extra-CA setting.
class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    HttpTestServer();

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString hostAndPort() const;
    QUrl url(const QString &path) const;
    QUrl httpsUrl(const QString &path) const;

    void setReply(const QByteArray &method, const QString &path, const CannedReply &reply);
    const std::vector<RecordedRequest> &requests() const { return m_requests; }
    // How many of the requests so far asked for path.
    int requestsFor(const QString &path) const;
    // Runs the event loop until count requests have arrived or the time is up.
    bool waitForRequests(size_t count, int timeoutMs = 5000);
    // Sends the replies held back so far, in the order of their requests.
    void releaseHeldReplies();
    // Sends the oldest reply held back, if any.
    void releaseFirstHeldReply();

    // A port on 127.0.0.1 with nothing listening on it: it stays bound to this process, so no
    // test server started later is given it.
    static quint16 closedPort();

    // An endless body stops (and its connection closes) after this many bytes, so that a
    // client that reads without limit fails instead of filling the machine's memory.
    static constexpr qint64 EndlessBodyLimit = qint64(64) << 20;

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);

    DualProtocolTcpServer m_server;
    QMap<QByteArray, CannedReply> m_replies;
    QList<std::pair<QPointer<QTcpSocket>, CannedReply>> m_held;
    std::vector<RecordedRequest> m_requests;
};

} // namespace testsupport
