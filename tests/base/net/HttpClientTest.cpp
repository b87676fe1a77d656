#include "base/net/HttpClient.h"
#include "base/net/UrlRedaction.h"
#include "tests/base/net/RequestOutcome.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/QtMessageRecorder.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;

HttpClient jsonClient(QByteArrayList acceptable = { "application/json", "text/json", "text/javascript" })
{
    return HttpClient(HttpClient::Configuration { 5000, std::move(acceptable), HttpClient::ReplyFormat::Json });
}

using Outcome = RequestOutcome<HttpReply>;

TEST(HttpClient, GetEncodesEveryParameterValueAfterTheAddressOwnQueryAndSendsTheHeaders)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("GET", "/items", CannedReply { 200, "application/json", R"({"ok":true})" });
    Outcome outcome;
    QUrl url = server.url(QStringLiteral("/items"));
    url.setQuery(QStringLiteral("access_token=abc"));
    jsonClient().get(url, { { "image", "a+b/c=d&e" }, { "text", "你好 world" }, { "count", 3 }, { "on", true } },
        { { "Content-Type", "application/json" }, { "Accept", "application/json" } }, outcome.success(),
        outcome.failure());
    EXPECT_EQ(outcome.calls, 0) << "completions never run inside the call";
    ASSERT_TRUE(outcome.wait());

    ASSERT_TRUE(outcome.reply) << qPrintable(outcome.error->description);
    EXPECT_EQ(outcome.reply->json.object().value("ok").toBool(), true);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto &request = server.requests()[0];
    EXPECT_EQ(
        request.target, "/items?access_token=abc&count=3&image=a%2Bb%2Fc%3Dd%26e&on=1&text=%E4%BD%A0%E5%A5%BD%20world");
    EXPECT_EQ(request.query.queryItemValue("image", QUrl::FullyDecoded), QStringLiteral("a+b/c=d&e"));
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    EXPECT_FALSE(request.encrypted);
}

TEST(HttpClient, PostSendsJsonOrFormBodiesWithTheirContentType)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("POST", "/save", CannedReply { 200, "application/json", "{}" });
    const QVariantMap parameters { { "total", 12 }, { "sn", "A+B" }, { "engines", "Baidu" } };

    Outcome json;
    jsonClient().post(server.url(QStringLiteral("/save")), parameters, HttpClient::BodyEncoding::Json, {},
        json.success(), json.failure());
    ASSERT_TRUE(json.wait());
    Outcome form;
    jsonClient().post(server.url(QStringLiteral("/save")), parameters, HttpClient::BodyEncoding::Form,
        { { "Content-Type", "application/x-www-form-urlencoded;charset=utf-8" } }, form.success(), form.failure());
    ASSERT_TRUE(form.wait());

    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(server.requests()[0].body).object(),
        QJsonObject({ { "total", 12 }, { "sn", "A+B" }, { "engines", "Baidu" } }));
    EXPECT_TRUE(QJsonDocument::fromJson(server.requests()[0].body).object().value("total").isDouble());
    EXPECT_EQ(server.requests()[1].headers.value("content-type"), "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(server.requests()[1].body, "engines=Baidu&sn=A%2BB&total=12");
}

TEST(HttpClient, MultipartSendsFieldsAndStreamsTheFile)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    const QString path = testsupport::makeTemporaryFolder(QStringLiteral("multipart")) + QStringLiteral("/app.log");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("line one\nline two\n");
    file.close();
    server.setReply("POST", "/upload", CannedReply { 200, "text/plain", "stored" });

    HttpMultipartForm form;
    form.addFields({ { "contact", "me@example.org" } });
    ASSERT_TRUE(form.addFile("log", "name.log", "log", path));
    EXPECT_FALSE(form.addFile("other", "x.log", "log", path + QStringLiteral(".missing")));
    Outcome outcome;
    const HttpClient raw(HttpClient::Configuration { 5000, {}, HttpClient::ReplyFormat::Raw });
    raw.post(server.url(QStringLiteral("/upload")), std::move(form), {}, outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());

    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->body, "stored");
    const auto &request = server.requests().at(0);
    EXPECT_TRUE(request.headers.value("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(request.body.contains("Content-Disposition: form-data; name=\"contact\"\r\n\r\nme@example.org\r\n"));
    EXPECT_TRUE(request.body.contains("form-data; name=\"log\"; filename=\"name.log\""));
    EXPECT_TRUE(request.body.contains("Content-Type: log"));
    EXPECT_TRUE(request.body.contains("line one\nline two\n"));
    EXPECT_FALSE(request.body.contains("name=\"other\""));
}

TEST(HttpClient, RepliesAreJudgedOnTheirStatusMediaTypeAndBody)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    struct Case {
        const char *name;
        QByteArrayList acceptable;
        HttpClient::ReplyFormat format;
        CannedReply reply;
        std::optional<HttpError::Kind> failure;
    };
    const QByteArrayList shared { "application/json", "text/json", "text/javascript" };
    const std::vector<Case> cases {
        { "json with a charset", shared, HttpClient::ReplyFormat::Json,
            { 200, "application/json; charset=utf-8", "{}" }, std::nullopt },
        { "media type in capitals", shared, HttpClient::ReplyFormat::Json, { 200, "Text/JSON", "[1]" }, std::nullopt },
        { "accepted type written with a charset", { "application/json;charset=utf-8" }, HttpClient::ReplyFormat::Json,
            { 200, "application/json", "{}" }, std::nullopt },
        { "html not accepted", shared, HttpClient::ReplyFormat::Json, { 200, "text/html", "{}" },
            HttpError::Kind::ContentType },
        { "not json", shared, HttpClient::ReplyFormat::Json, { 200, "application/json", "<html>" },
            HttpError::Kind::NotJson },
        { "empty body", shared, HttpClient::ReplyFormat::Json, { 200, "application/json", "" },
            HttpError::Kind::NotJson },
        { "a bare number", shared, HttpClient::ReplyFormat::Json, { 200, "application/json", "7" },
            HttpError::Kind::NotJson },
        { "server error", shared, HttpClient::ReplyFormat::Json, { 500, "application/json", R"({"e":1})" },
            HttpError::Kind::Status },
        { "raw takes any type", {}, HttpClient::ReplyFormat::Raw, { 200, "image/png", "\x89PNG" }, std::nullopt },
    };
    for (const Case &item : cases) {
        server.setReply("GET", "/judge", item.reply);
        Outcome outcome;
        HttpClient(HttpClient::Configuration { 5000, item.acceptable, item.format })
            .get(server.url(QStringLiteral("/judge")), {}, {}, outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait()) << item.name;
        EXPECT_EQ(outcome.calls, 1) << item.name;
        if (item.failure) {
            ASSERT_TRUE(outcome.error) << item.name;
            EXPECT_EQ(outcome.error->kind, *item.failure) << item.name;
        } else {
            EXPECT_TRUE(outcome.reply) << item.name << ": " << qPrintable(outcome.error->description);
        }
    }
    server.setReply("GET", "/judge", CannedReply { 500, "application/json", R"({"e":1})" });
    Outcome status;
    jsonClient().get(server.url(QStringLiteral("/judge")), {}, {}, status.success(), status.failure());
    ASSERT_TRUE(status.wait());
    EXPECT_EQ(status.error->status, 500);
    EXPECT_TRUE(status.error->body.isEmpty()) << "the body of a failed status is not read";
}

TEST(HttpClient, AnErrorStatusFailsItsReplyOnlyOnce)
{
    // Qt fails a reply with an error status by itself once its body is in; a body that came
    // with the headers was failed a second time by the abort of the same turn.
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("POST", "/ocr",
        CannedReply { 500, "application/json", R"({"error_code":282000,"error_msg":"internal error"})" });
    server.setReply("GET", "/missing", CannedReply { 404, "text/html", "<p>no</p>" });
    testsupport::QtMessageRecorder qt;
    for (int round = 0; round < 25; ++round) {
        Outcome recognition;
        HttpTask recognitionTask = jsonClient().post(server.url(QStringLiteral("/ocr")), { { "image", "abc" } },
            HttpClient::BodyEncoding::Form, {}, recognition.success(), recognition.failure());
        Outcome page;
        HttpTask pageTask
            = jsonClient().get(server.url(QStringLiteral("/missing")), {}, {}, page.success(), page.failure());
        ASSERT_TRUE(recognition.wait() && page.wait());
        ASSERT_TRUE(recognition.error && page.error);
        EXPECT_EQ(recognition.error->status, 500);
        EXPECT_EQ(page.error->status, 404);
        // A caller may cancel what it no longer needs, a failed request included.
        recognitionTask.cancel();
        pageTask.cancel();
        ASSERT_TRUE(
            testsupport::processEventsUntil([&] { return !recognitionTask.isRunning() && !pageTask.isRunning(); }));
        EXPECT_EQ(recognition.calls + page.calls, 2);
    }
    EXPECT_EQ(qt.containing(QStringLiteral("must only be called once")), QStringList());
}

TEST(HttpClient, ImmediateFailuresStillArriveLaterAndOnce)
{
    Outcome noHost;
    jsonClient().get(
        QUrl(QStringLiteral("/api-product/x")), { { "token", "t0ken" } }, {}, noHost.success(), noHost.failure());
    EXPECT_EQ(noHost.calls, 0);
    ASSERT_TRUE(noHost.wait());
    EXPECT_EQ(noHost.error->kind, HttpError::Kind::NoHost);
    EXPECT_FALSE(noHost.error->description.contains(QStringLiteral("t0ken")));

    Outcome refused;
    jsonClient().get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(HttpTestServer::closedPort())), {}, {},
        refused.success(), refused.failure());
    EXPECT_EQ(refused.calls, 0);
    ASSERT_TRUE(refused.wait());
    EXPECT_EQ(refused.error->kind, HttpError::Kind::Transport);

    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(noHost.calls + refused.calls, 2);
}

TEST(HttpClient, HttpsChecksTheCertificateAndTrustsTheConfiguredAuthority)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("GET", "/secure", CannedReply { 200, "application/json", R"({"ok":1})" });

    Outcome untrusted;
    jsonClient().get(server.httpsUrl(QStringLiteral("/secure")), {}, {}, untrusted.success(), untrusted.failure());
    ASSERT_TRUE(untrusted.wait());
    ASSERT_TRUE(untrusted.error) << "a certificate of an unknown authority is refused";
    EXPECT_EQ(untrusted.error->kind, HttpError::Kind::Transport);
    EXPECT_TRUE(server.requests().empty());

    testsupport::ScopedSettings settings(
        { { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath } });
    Outcome trusted;
    jsonClient().get(server.httpsUrl(QStringLiteral("/secure")), {}, {}, trusted.success(), trusted.failure());
    ASSERT_TRUE(trusted.wait());
    ASSERT_TRUE(trusted.reply) << qPrintable(trusted.error->description);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].encrypted);
}

TEST(HttpClient, TimesOutCancelsAndKeepsQueriesOutOfErrorTexts)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("GET", "/slow", CannedReply { 200, "application/json", "{}", 3000 });
    Outcome timedOut;
    HttpClient(HttpClient::Configuration { 200, {}, HttpClient::ReplyFormat::Json })
        .get(server.url(QStringLiteral("/slow")), {}, {}, timedOut.success(), timedOut.failure());
    ASSERT_TRUE(timedOut.wait());
    EXPECT_EQ(timedOut.error->kind, HttpError::Kind::TimedOut);

    Outcome cancelled;
    HttpTask task
        = jsonClient().get(server.url(QStringLiteral("/slow")), {}, {}, cancelled.success(), cancelled.failure());
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_TRUE(task.isRunning());
    task.cancel();
    ASSERT_TRUE(cancelled.wait());
    EXPECT_EQ(cancelled.error->kind, HttpError::Kind::Cancelled);

    Outcome missing;
    jsonClient().get(server.url(QStringLiteral("/missing")), { { "client_secret", "s3cret" } }, {}, missing.success(),
        missing.failure());
    ASSERT_TRUE(missing.wait());
    EXPECT_EQ(missing.error->status, 404);
    EXPECT_FALSE(missing.error->description.contains(QStringLiteral("s3cret")))
        << qPrintable(missing.error->description);
}

TEST(HttpClient, RepliesStopAtTheSizeLimit)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    testsupport::ScopedSettings settings({ { "http/maxReplyBytes", "1000" } });
    struct Case {
        const char *name;
        CannedReply reply;
        std::optional<HttpError::Kind> failure;
    };
    const std::vector<Case> cases {
        { "a body at the limit", { 200, "text/plain", QByteArray(1000, 'a') }, std::nullopt },
        { "a body past the limit", { 200, "text/plain", QByteArray(1001, 'a') }, HttpError::Kind::TooLarge },
        { "an endless chunked body",
            { .status = 200, .contentType = "text/plain", .body = QByteArray(16384, 'a'), .endless = true },
            HttpError::Kind::TooLarge },
        { "a length past the limit, before any body",
            { .status = 200, .contentType = "text/plain", .announcedLength = 5000 }, HttpError::Kind::TooLarge },
    };
    // The deadline outlasts the wait: only the limit can end these requests in time.
    const HttpClient raw(HttpClient::Configuration { 60000, {}, HttpClient::ReplyFormat::Raw });
    for (const Case &item : cases) {
        server.setReply("GET", "/big", item.reply);
        Outcome outcome;
        raw.get(server.url(QStringLiteral("/big")), {}, {}, outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait()) << item.name;
        if (item.failure) {
            ASSERT_TRUE(outcome.error) << item.name;
            EXPECT_EQ(outcome.error->kind, *item.failure)
                << item.name << ": " << qPrintable(outcome.error->description);
        } else {
            ASSERT_TRUE(outcome.reply) << item.name << ": " << qPrintable(outcome.error->description);
            EXPECT_EQ(outcome.reply->body.size(), 1000) << item.name;
        }
    }
}

TEST(HttpClient, TheHeadersAloneDecideAWrongStatusOrMediaType)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    // Bodies that never end: only the headers can end these requests before the deadline.
    auto dripping = [](int status, const QByteArray &type) {
        return CannedReply {
            .status = status, .contentType = type, .body = "x", .endless = true, .chunkIntervalMs = 50
        };
    };
    const std::vector<std::tuple<const char *, CannedReply, HttpError::Kind>> cases {
        { "server error", dripping(500, "application/json"), HttpError::Kind::Status },
        { "not found", dripping(404, "text/plain"), HttpError::Kind::Status },
        { "a media type not accepted", dripping(200, "text/html"), HttpError::Kind::ContentType },
    };
    const HttpClient client(HttpClient::Configuration { 60000, { "application/json" }, HttpClient::ReplyFormat::Json });
    for (const auto &[name, reply, kind] : cases) {
        server.setReply("GET", "/page", reply);
        Outcome outcome;
        client.get(server.url(QStringLiteral("/page")), {}, {}, outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait()) << name;
        ASSERT_TRUE(outcome.error) << name;
        EXPECT_EQ(outcome.error->kind, kind) << name;
        EXPECT_EQ(outcome.error->status, reply.status) << name;
    }
}

TEST(HttpClient, TheReplysHeaderLinesReachTheSuccessAndAStatusFailure)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray date = "Sun, 06 Nov 1994 08:49:37 GMT";
    const std::vector<std::pair<const char *, CannedReply>> cases {
        { "answered", { .status = 200, .contentType = "text/plain", .body = "ok" } },
        { "not found", { .status = 404, .contentType = "text/html", .body = "<p>no</p>" } },
        { "failed while its body drips", { .status = 500, .body = "x", .endless = true, .chunkIntervalMs = 50 } },
    };
    const HttpClient client(HttpClient::Configuration { 5000, {}, HttpClient::ReplyFormat::Raw });
    for (auto [name, reply] : cases) {
        reply.headers = { { "Date", date } };
        server.setReply("GET", "/dated", reply);
        Outcome outcome;
        client.get(server.url(QStringLiteral("/dated")), {}, {}, outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait()) << name;
        const HttpHeaderLines &headers = outcome.reply ? outcome.reply->headers : outcome.error->headers;
        EXPECT_EQ(headers.value("date"), date) << name;
        EXPECT_EQ(headers.value("DATE"), date) << name;
        EXPECT_TRUE(headers.value("X-Absent").isEmpty()) << name;
    }
}

TEST(HttpClient, TheDeadlineCountsFromTheStartWhateverArrives)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("GET", "/drip",
        CannedReply {
            .status = 200, .contentType = "application/json", .body = " ", .endless = true, .chunkIntervalMs = 20 });
    testsupport::ScopedSettings settings({ { "http/sharedTimeoutMs", "300" } });
    Outcome outcome;
    HttpClient::sharedClient().get(server.url(QStringLiteral("/drip")), {}, {}, outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait()) << "a byte now and then keeps no request alive";
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::TimedOut);
}

TEST(HttpClient, RedirectsAreFollowedOnlyWithinTheOrigin)
{
    HttpTestServer origin;
    HttpTestServer other;
    ASSERT_TRUE(origin.listen());
    ASSERT_TRUE(other.listen());
    const QByteArray elsewhere = other.url(QStringLiteral("/collect")).toEncoded();
    const QByteArray sameOrigin = origin.url(QStringLiteral("/new")).toEncoded();
    auto redirect = [](int status, const QByteArray &location) {
        return CannedReply { .status = status, .contentType = "text/plain", .headers = { { "Location", location } } };
    };
    origin.setReply("POST", "/login", redirect(307, elsewhere));
    origin.setReply("GET", "/moved", redirect(302, elsewhere));
    origin.setReply("POST", "/old", redirect(307, sameOrigin));
    origin.setReply("POST", "/new", CannedReply { 200, "application/json", R"({"ok":1})" });
    other.setReply("POST", "/collect", CannedReply { 200, "application/json", "{}" });
    other.setReply("GET", "/collect", CannedReply { 200, "application/json", "{}" });
    const HttpClient::Headers token { { "Authorization", "Bearer t0ken" } };
    const QVariantMap body { { "token", "t0ken" } };

    Outcome posted;
    jsonClient().post(origin.url(QStringLiteral("/login")), body, HttpClient::BodyEncoding::Json, token,
        posted.success(), posted.failure());
    ASSERT_TRUE(posted.wait());
    Outcome fetched;
    jsonClient().get(origin.url(QStringLiteral("/moved")), {}, token, fetched.success(), fetched.failure());
    ASSERT_TRUE(fetched.wait());
    for (const Outcome *refused : { &posted, &fetched }) {
        ASSERT_TRUE(refused->error) << "a redirect to another origin fails";
        EXPECT_EQ(refused->error->kind, HttpError::Kind::Status);
    }
    EXPECT_EQ(posted.error->status, 307);
    EXPECT_EQ(fetched.error->status, 302);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(other.requests().empty()) << "the other origin is never contacted";

    Outcome moved;
    jsonClient().post(origin.url(QStringLiteral("/old")), body, HttpClient::BodyEncoding::Json, token, moved.success(),
        moved.failure());
    ASSERT_TRUE(moved.wait());
    ASSERT_TRUE(moved.reply) << qPrintable(moved.error->description);
    const auto &followed = origin.requests().back();
    EXPECT_EQ(followed.path, QStringLiteral("/new"));
    EXPECT_EQ(followed.headers.value("authorization"), "Bearer t0ken");
    EXPECT_EQ(QJsonDocument::fromJson(followed.body).object().value("token").toString(), QStringLiteral("t0ken"));
}

TEST(UrlRedaction, RemovesTheQueryAndUserInformationOfEveryAddressInAText)
{
    const std::vector<std::pair<QString, QString>> cases {
        { "Error transferring https://h.example/a/b?client_secret=x&y=1 - server replied: Not Found",
            "Error transferring https://h.example/a/b - server replied: Not Found" },
        { "http://a/x?t=1#frag and ws://b?k=2", "http://a/x#frag and ws://b" },
        { "Is it? Yes.", "Is it? Yes." },
        { "Error transferring http://user:pa55@h.example:8080/api?t=1 - x",
            "Error transferring http://h.example:8080/api - x" },
        { "https://user@h.example and https://u:p@ss@h2.example/", "https://h.example and https://h2.example/" },
        { "mail me@h.example about http://h.example/a@b", "mail me@h.example about http://h.example/a@b" },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(withoutUrlSecrets(text), expected) << qPrintable(text);

    const std::vector<std::pair<QString, QString>> hosts {
        { "api.example", "api.example" },
        { "127.0.0.1:8080", "127.0.0.1:8080" },
        { "user:pass@api.example:8443", "api.example:8443" },
        { "user:p@ss@api.example", "api.example" },
    };
    for (const auto &[host, expected] : hosts)
        EXPECT_EQ(hostWithoutUserInfo(host), expected) << qPrintable(host);
}

} // namespace
