/*
 * Checks that a reply nobody is reading takes only a bounded amount of memory, and that a small
 * read buffer loses no data. The first test streams an unending chunked body from a server thread
 * while the main thread sleeps, compares the process's resident memory before and after, then runs
 * the event loop until the size limit fails the reply. The second fetches a body far larger than
 * the configured buffer, once as a request and once as a download, and compares it whole. The
 * server thread reports its port and progress to the test through atomics, and a semaphore marks
 * the moment it is listening.
 */
#include "base/net/HttpClient.h"
#include "tests/base/net/RequestOutcome.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"

#include <QFile>
#include <QSemaphore>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;

constexpr qint64 MiB = qint64(1) << 20;

// The process's resident memory, from the kernel's own account of it.
qint64 residentBytes()
{
    // Any failure gives -1, which the caller's ASSERT_GT(before, 0) turns into a failed test, so a
    // system without /proc cannot pass by comparing meaningless numbers.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives the figure in kB: "VmRSS:   51200 kB" loses its six-character label, is
        // trimmed to "51200 kB", and the first word times 1024 gives 52428800 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Takes the accepted connection's descriptor, so that it can become a TLS socket.
class DescriptorServer : public QTcpServer
{
public:
    // Stays -1 until a client connects; run() polls for that change.
    qintptr descriptor = -1;

protected:
    // The base class is not called, so no QTcpSocket is made and the pending-connection queue
    // stays empty. That is why run() watches the descriptor and not the queue.
    void incomingConnection(qintptr socketDescriptor) override { descriptor = socketDescriptor; }
};

// A host on a thread of its own, so that it goes on sending while the test's main thread is
// busy: it answers one request with a chunked body that does not end, as fast as the client
// takes it, up to a limit far above anything a bounded client holds. Over TLS it offers
// HTTP/2 as well, as public hosts do, but speaks only HTTP/1.1.
class EndlessBodyHost : public QThread
{
public:
    // Counted in payload bytes. It is about five times the 50 MiB of growth the test allows, so
    // unbounded reading shows clearly yet still comes to an end.
    static constexpr qint64 SendLimit = 256 * MiB;

    explicit EndlessBodyHost(bool tls)
        : m_tls(tls)
    {
        // Made here: the material is created once, on the main thread.
        if (tls)
            m_material = testsupport::testTlsMaterial();
        // The material has to be in place before start(), because run() reads it. The acquire()
        // then blocks until run() has stored the port, so url() is valid as soon as the
        // constructor returns.
        start();
        m_listening.acquire();
    }
    ~EndlessBodyHost() override
    {
        // The thread uses this object's members, so it must finish before they are destroyed. The
        // waits in run() last at most ten seconds each, after which it sees the flag or gives up.
        m_stop = true;
        wait();
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(m_port).arg(path));
    }
    bool streaming() const { return m_sent > 0; }
    qint64 sent() const { return m_sent; }
    // The protocol chosen in the TLS handshake; read it once streaming() holds.
    QByteArray protocol() const { return m_protocol; }

private:
    void run() override
    {
        // Server and socket are created inside run() so that they belong to this thread. No event
        // loop runs here; the blocking waitFor calls move the data.
        DescriptorServer server;
        // Port 0 lets the system pick a free port, which must be stored before the semaphore is
        // released.
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_listening.release();
        // Waiting in slices of 50 ms lets the destructor stop a host that nobody ever connects to.
        while (!m_stop && server.descriptor < 0)
            server.waitForNewConnection(50);
        QSslSocket socket;
        if (server.descriptor < 0 || !socket.setSocketDescriptor(server.descriptor))
            return;
        if (m_tls) {
            QSslConfiguration configuration = socket.sslConfiguration();
            configuration.setAllowedNextProtocols(
                { QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1 });
            socket.setSslConfiguration(configuration);
            socket.setLocalCertificate(m_material.certificate);
            socket.setPrivateKey(m_material.privateKey);
            socket.startServerEncryption();
            if (!socket.waitForEncrypted(10000))
                return;
            // Written before m_sent first grows, so a thread that has seen streaming() hold also
            // sees the finished value.
            m_protocol = socket.sslConfiguration().nextNegotiatedProtocol();
            // If the handshake settled on HTTP/2 the thread ends without sending. m_sent stays 0,
            // and the test's check of streaming() fails and names the protocol.
            if (m_protocol == QSslConfiguration::ALPNProtocolHTTP2)
                return;
        }
        QByteArray head;
        // The request head may arrive in pieces, so it is gathered until the blank line that ends
        // it.
        while (!head.contains("\r\n\r\n")) {
            if (m_stop || !socket.waitForReadyRead(10000))
                return;
            head += socket.readAll();
        }
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; "
                     "filename=\"endless.bin\"\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        const QByteArray payload(64 * 1024, 'a');
        // The size line is hexadecimal: 65536 bytes give "10000", so a chunk is 7 + 65536 + 2 =
        // 65545 bytes. The zero-length chunk that would end the body is never sent.
        const QByteArray chunk = QByteArray::number(payload.size(), 16) + "\r\n" + payload + "\r\n";
        while (!m_stop && m_sent < SendLimit && socket.state() == QAbstractSocket::ConnectedState) {
            // A chunk is added only while less than one is pending, so m_sent follows what the
            // connection takes instead of racing ahead into the socket's own buffer.
            if (socket.bytesToWrite() < chunk.size()) {
                socket.write(chunk);
                m_sent += payload.size();
            }
            socket.waitForBytesWritten(50);
        }
    }

    const bool m_tls;
    testsupport::TestTlsMaterial m_material;
    QByteArray m_protocol;
    QSemaphore m_listening;
    std::atomic<quint16> m_port = 0;
    std::atomic<qint64> m_sent = 0;
    std::atomic<bool> m_stop = false;
};

// How one request or download ended: its error, or nothing when it succeeded.
struct Ending {
    bool ended = false;
    std::optional<HttpError> error;

    // The callback keeps a pointer to this object, which must therefore outlive the request.
    HttpClient::Failure failure()
    {
        return [this](const HttpError &value) {
            error = value;
            ended = true;
        };
    }
};

TEST(ReplyReadAhead, AHostThatNeverStopsSendingWaitsWhileTheMainThreadIsBusyAndTheReplyThenFailsAsTooLarge)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("read-ahead"));
    const testsupport::ScopedSettings settings({
        { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
        { "http/maxReplyBytes", QString::number(4 * MiB) },
        { "http/maxDownloadBytes", QString::number(4 * MiB) },
    });
    // The deadlines outlast the test: only the size limits can end these replies.
    const HttpClient client(HttpClient::Configuration { 120000, {}, HttpClient::ReplyFormat::Raw });
    struct Case {
        const char *name;
        bool tls;
        std::function<void(const QUrl &, Ending &)> start;
    };
    auto request = [&](const QUrl &url, Ending &ending) {
        client.get(
            url, {}, {}, [&ending](const HttpReply &) { ending.ended = true; }, ending.failure());
    };
    const std::vector<Case> cases {
        { "a request over http", false, request },
        { "a request over https", true, request },
        { "a download", true,
            [&](const QUrl &url, Ending &ending) {
                client.download(
                    url, folder, [&ending](const QString &) { ending.ended = true; }, ending.failure());
            } },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EndlessBodyHost host(item.tls);
        // Measured anew for each case with the host already running, so its thread and leftovers
        // of earlier cases are not counted as growth.
        const qint64 before = residentBytes();
        ASSERT_GT(before, 0);
        Ending ending;
        item.start(host.url(QStringLiteral("/endless.bin")), ending);
        // An early failure also ends the wait, so it is reported at once and not after ten
        // seconds.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return host.streaming() || ending.ended; }, 10000));
        ASSERT_TRUE(host.streaming()) << "spoken as " << host.protocol().constData()
                                      << ": Qt's HTTP/2 reads ahead whatever the buffer";

        // The main thread is busy (a long start-up step) while the host sends.
        QThread::msleep(2000);
        // Taken before the event loop runs again, so the growth is what other threads read in
        // while the main thread slept.
        const qint64 grown = residentBytes() - before;

        EXPECT_LT(grown, 50 * MiB) << "the host sent " << host.sent() / MiB << " MiB meanwhile";
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return ending.ended; }, 30000));
        // The success callbacks set ended but no error, so a reply wrongly taken as complete fails
        // here. The 4 MiB limit is reached after 64 chunks of 64 KiB.
        ASSERT_TRUE(ending.error);
        EXPECT_EQ(ending.error->kind, HttpError::Kind::TooLarge) << qPrintable(ending.error->description);
    }
}

TEST(ReplyReadAhead, RepliesLargerThanTheReadBufferArriveWhole)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    const testsupport::ScopedSettings settings({
        { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
        { "http/readBufferBytes", "4096" },
        { "http/maxReplyBytes", QString::number(MiB) },
        { "http/maxDownloadBytes", QString::number(MiB) },
    });
    // Running numbers ("0 1 2 ...") make a lost, repeated or swapped piece visible in the
    // comparison. At 700000 bytes the body is about 170 times the 4096-byte buffer, yet below the
    // 1 MiB limits.
    QByteArray body;
    for (int i = 0; body.size() < 700000; ++i)
        body += QByteArray::number(i) + ' ';
    server.setReply("GET", "/whole.bin", CannedReply { 200, "application/octet-stream", body });
    const HttpClient client(HttpClient::Configuration { 30000, {}, HttpClient::ReplyFormat::Raw });

    RequestOutcome<HttpReply> request;
    client.get(server.url(QStringLiteral("/whole.bin")), {}, {}, request.success(), request.failure());
    ASSERT_TRUE(request.wait());
    ASSERT_TRUE(request.reply) << qPrintable(request.error->description);
    EXPECT_EQ(request.reply->body, body);

    RequestOutcome<QString> download;
    client.download(server.httpsUrl(QStringLiteral("/whole.bin")),
        testsupport::makeTemporaryFolder(QStringLiteral("read-ahead")), download.success(), download.failure());
    ASSERT_TRUE(download.wait());
    ASSERT_TRUE(download.reply) << qPrintable(download.error->description);
    // A download's reply is the path of the saved file, so the content has to be read back from
    // disk.
    QFile saved(*download.reply);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
}

} // namespace
