#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <vector>

namespace testsupport
{

struct RecordedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct CannedReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;
    bool dropConnection = false; // close without answering
};

// An HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers with the
// reply set for its method and path (404 otherwise). One request per connection.
class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    HttpTestServer();

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString hostAndPort() const;
    QUrl url(const QString &path) const;

    void setReply(const QByteArray &method, const QString &path, const CannedReply &reply);
    const std::vector<RecordedRequest> &requests() const { return m_requests; }
    // Runs the event loop until count requests have arrived or the time is up.
    bool waitForRequests(size_t count, int timeoutMs = 5000);

    // A port on 127.0.0.1 with nothing listening on it.
    static quint16 closedPort();

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);

    QTcpServer m_server;
    QMap<QByteArray, CannedReply> m_replies;
    std::vector<RecordedRequest> m_requests;
};

} // namespace testsupport
