/*
 * Runs the maker's API calls against local servers and checks both sides: the request that arrived
 * and the reply or error handed to the caller. Calls go either through the static HqHTTPRequest
 * functions, which use the base URL of the shared manager, or through a manager owned by the
 * fixture. The fixture points both at the same server and puts the shared base back afterwards.
 * Tests set a canned reply, send, wait on the event loop and then compare. Calls without callbacks
 * are followed through their log output, and the reading of result codes is tested separately
 * without a server.
 */
#include "base/net/ApiReply.h"
#include "base/net/HqHTTPRequest.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "platform/fake/FakeReachability.h"
#include "tests/base/net/RequestOutcome.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;
using testsupport::RecordedRequest;

const QString AppId = QStringLiteral("Deskloom-H5-Morva-Destop");
const QByteArray Envelope = R"({"resp_code":"0","resp_msg":"ok","datas":[1]})";

using Outcome = RequestOutcome<QJsonObject>;

// A body that is empty or not a JSON object gives an empty object, which is what the GET cases
// compare against.
QJsonObject bodyObject(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The maker's API on a local HTTPS server (the raced base), a second server as the
// development and feedback host, and the test CA trusted.
class MakerApi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both servers must be listening before their host and port are read for the settings and
        // the base URL.
        ASSERT_TRUE(api.listen());
        ASSERT_TRUE(development.listen());
        settings.emplace(QMap<QString, QString> {
            { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
            { "api/developmentHost", development.hostAndPort() },
            { "api/feedbackHost", development.hostAndPort() },
        });
        // The shared manager lives as long as the process, so its base is kept here and restored
        // in TearDown. Without that, later tests would send to a server that no longer exists.
        savedBase = shared().baseUrl();
        shared().setBaseUrl(base());
        manager.setBaseUrl(base());
    }

    void TearDown() override { shared().setBaseUrl(savedBase); }

    static RVHttpRequestManager &shared() { return RVHttpRequestManager::sharedRVHttpRequestManager(); }
    // The /api prefix belongs to the base, so a call to api-product/device/checkDevice arrives as
    // /api/api-product/device/checkDevice.
    QString base() const { return QStringLiteral("https://%1/api").arg(api.hostAndPort()); }

    // Sends one request and hands back what the server saw.
    RecordedRequest sendTo(HttpTestServer &server, const std::function<void(Outcome &)> &send, Outcome &outcome)
    {
        // Comparing with the count from before the call shows that exactly one request was made,
        // also when the same server has already served earlier cases.
        const size_t before = server.requests().size();
        send(outcome);
        EXPECT_TRUE(outcome.wait());
        EXPECT_EQ(server.requests().size(), before + 1);
        // The guard matters because EXPECT does not stop the function: without a request, back()
        // on an empty list would be undefined.
        return server.requests().empty() ? RecordedRequest {} : server.requests().back();
    }

    HttpTestServer api;
    HttpTestServer development;
    std::optional<testsupport::ScopedSettings> settings;
    RVUserInfoData session;
    platform::FakeReachability reachability;
    // Declared after session and reachability because it is built from them and goes on using
    // them: later changes to the session show up in its requests. Members are destroyed in reverse
    // order, so the manager goes first.
    RVHttpRequestManager manager { session, ServiceSettings::shared(), reachability };
    QString savedBase;
};

TEST_F(MakerApi, EveryRequestHasItsMethodPathAndParameters)
{
    // The values are texts, even those that look like numbers, and must arrive as JSON strings. A
    // model sent as 12 instead of "12" would fail the comparison.
    const QVariantMap device { { "model", "12" }, { "sign", "1700000000000" }, { "sn", "AB12" }, { "vid", "0x1EA7" },
        { "pid", "0x0066" } };
    struct Case {
        const char *name;
        HttpTestServer *server;
        QByteArray method;
        QString path;
        std::function<void(Outcome &)> send;
        QMap<QString, QString> query;
        QJsonObject body;
        // False makes no claim about the content type; it does not require the header to be
        // absent.
        bool declaresJson;
    };
    // The firmware comparison appears twice on purpose: the static call goes to the development
    // host, while the manager's checkUpdate sends the same path and query to the raced host. GET
    // cases carry their parameters in the query and have no JSON body, and the two POST cases do
    // the reverse.
    const std::vector<Case> cases {
        { "language list", &api, "GET", "/api/api-product/applicationLanguage/mainAppIdLanguages",
            [](Outcome &o) { HqHTTPRequest::getAppUILanguseWithSuccess(o.success(), o.failure()); },
            { { "appId", AppId } }, {}, true },
        { "main application JSON", &api, "GET", "/api/api-product/internationalization/mainAppIdJson",
            [](Outcome &o) { HqHTTPRequest::getAppMainConfigParameters("en", o.success(), o.failure()); },
            { { "languageCode", "en" }, { "appId", AppId } }, {}, true },
        { "device token", &api, "POST", "/api/api-product/device/checkDevice",
            [&](Outcome &o) { HqHTTPRequest::getDeviceTokenWithParameters(device, o.success(), o.failure()); }, {},
            QJsonObject::fromVariantMap(device), true },
        { "desktop JSON", &api, "GET", "/api/api-product/projectSetting/jsonForDeskTop",
            [](Outcome &o) {
                HqHTTPRequest::getJsonForDeskTopWithParameters(
                    { { "model", "12" }, { "type", "1" } }, o.success(), o.failure());
            },
            { { "model", "12" }, { "type", "1" } }, {}, true },
        { "release status", &api, "GET", "/api/api-product/customerProduct/productReleaseStatus",
            [](Outcome &o) {
                HqHTTPRequest::getProductReleaseStatusWithParameters({ { "uuid", "FFF0" } }, o.success(), o.failure());
            },
            { { "uuid", "FFF0" } }, {}, true },
        { "tab list", &api, "GET", "/api/api-product/tabManagement/tabList",
            [](Outcome &o) {
                HqHTTPRequest::getTabListWithParameters({ { "model", "7" } }, o.success(), o.failure());
            },
            { { "model", "7" } }, {}, true },
        { "firmware comparison on the development host", &development, "GET",
            "/api/api-product/firmwareManagement/compareVersion",
            [](Outcome &o) {
                HqHTTPRequest::checkDeviceOtaUpdateWithParameters({ { "version", "1.2" } }, o.success(), o.failure());
            },
            { { "version", "1.2" } }, {}, true },
        { "manager: language list", &api, "GET", "/api/api-product/applicationLanguage/mainAppIdLanguages",
            [this](Outcome &o) { manager.getAppUILanguseWithSuccess(o.success(), o.failure()); },
            { { "appId", AppId } }, {}, false },
        { "manager: main application JSON", &api, "GET", "/api/api-product/internationalization/mainAppIdJson",
            [this](Outcome &o) { manager.getMainAppConfigLanguse("ja", o.success(), o.failure()); },
            { { "languageCode", "ja" }, { "appId", AppId } }, {}, false },
        { "manager: firmware comparison on the raced host", &api, "GET",
            "/api/api-product/firmwareManagement/compareVersion",
            [this](Outcome &o) {
                manager.checkUpdate({ { "version", "1.2" } }, o.success(), o.failure());
            },
            { { "version", "1.2" } }, {}, false },
        { "manager: device message", &api, "POST", "/api/api-product/device/checkDevice",
            [&](Outcome &o) { manager.updateDeviceMessage(device, o.success(), o.failure()); }, {},
            QJsonObject::fromVariantMap(device), true },
    };
    for (const Case &item : cases) {
        // The reply is registered just for this method and path on the expected server. A request
        // sent elsewhere would also fail the count in sendTo.
        item.server->setReply(item.method, item.path, CannedReply { 200, "application/json", Envelope });
        Outcome outcome;
        const RecordedRequest request = sendTo(*item.server, item.send, outcome);
        EXPECT_EQ(request.method, item.method) << item.name;
        EXPECT_EQ(request.path, item.path) << item.name;
        EXPECT_TRUE(request.encrypted) << item.name;
        // A map makes the comparison independent of the order of the parameters. Decoding first
        // means that the values are compared as text and not in their percent-encoded form.
        QMap<QString, QString> query;
        for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
            query.insert(key, value);
        EXPECT_EQ(query, item.query) << item.name;
        EXPECT_EQ(bodyObject(request), item.body) << item.name;
        if (item.declaresJson) {
            EXPECT_EQ(request.headers.value("content-type"), "application/json") << item.name;
        }
        // Stops at the first failed case, because the next line reads the reply.
        ASSERT_TRUE(outcome.reply) << item.name << ": " << qPrintable(outcome.error->description);
        EXPECT_EQ(outcome.reply->value("resp_code").toString(), QStringLiteral("0")) << item.name;
    }
}

TEST_F(MakerApi, RepliesReachTheCallerUnjudgedButOnlyJsonObjectsCountAsReplies)
{
    const QString path = QStringLiteral("/api/api-product/applicationLanguage/mainAppIdLanguages");
    struct Case {
        const char *name;
        CannedReply reply;
        // Empty when the success callback is expected.
        std::optional<HttpError::Kind> failure;
    };
    // The resp_code of 500 travels in an HTTP 200 reply and still counts as success here, so
    // callers must judge the code themselves. The last case is valid JSON but is refused for its
    // text/html type, while the array parses and is refused for not being an object.
    const std::vector<Case> cases {
        { "an error code is still a reply", { 200, "application/json", R"({"resp_code":"500"})" }, std::nullopt },
        { "not JSON", { 200, "application/json", "<html>busy</html>" }, HttpError::Kind::NotJson },
        { "a JSON array", { 200, "application/json", "[1,2]" }, HttpError::Kind::UnexpectedJson },
        { "an HTML page", { 200, "text/html", "{}" }, HttpError::Kind::ContentType },
    };
    for (const Case &item : cases) {
        api.setReply("GET", path, item.reply);
        Outcome outcome;
        HqHTTPRequest::getAppUILanguseWithSuccess(outcome.success(), outcome.failure());
        ASSERT_TRUE(outcome.wait()) << item.name;
        // Gives a second callback the chance to arrive before the calls are counted.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(outcome.calls, 1) << item.name;
        if (item.failure) {
            ASSERT_TRUE(outcome.error) << item.name;
            EXPECT_EQ(outcome.error->kind, *item.failure) << item.name;
        } else {
            EXPECT_TRUE(outcome.reply) << item.name;
        }
    }
}

TEST_F(MakerApi, WithoutABaseTheRequestFailsLaterAndOnce)
{
    // An empty base stands for the time before a host is known. The static functions read it from
    // the shared manager, so that is the one to change here.
    shared().setBaseUrl(QString());
    Outcome outcome;
    HqHTTPRequest::getAppUILanguseWithSuccess(outcome.success(), outcome.failure());
    // Even an error known at once is delivered through the event loop, so callers can rely on the
    // same order as for a real request.
    EXPECT_EQ(outcome.calls, 0) << "never inside the call";
    ASSERT_TRUE(outcome.wait());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::NoHost);
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(MakerApi, ManagerFailuresAreLoggedWithoutTheQueryOrUserInformation)
{
    // The user information is put into the URL so that the log could leak it. No reply is
    // registered for the path, which is why the server answers 404.
    manager.setBaseUrl(QStringLiteral("https://api-user:s3cret@%1/api").arg(api.hostAndPort()));
    // Capturing has to start before the request so that no line about it is missed.
    testsupport::StdoutCapture capture;
    Outcome outcome;
    manager.getAppUILanguseWithSuccess(outcome.success(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->status, 404);
    const QString log = capture.text();
    // Proves that the failure was logged at all; the three checks below would also pass on an
    // empty log. The application ID stands for the query, as it is sent there as appId.
    EXPECT_TRUE(log.contains(QStringLiteral("请求失败---"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(AppId)) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("api-user"))) << qPrintable(log);
}

TEST_F(MakerApi, StatisticsSendTheCountAsANumberWithTheTokenAndSerial)
{
    // The reply is JSON labelled text/plain, and the statistics call must accept it as a success.
    api.setReply("POST", "/api/api-product/statistics/save", CannedReply { 200, "text/plain", R"({"resp_code":"0"})" });
    testsupport::StdoutCapture capture;
    manager.baiduTranslationStatisticsWord(42);
    ASSERT_TRUE(api.waitForRequests(1));
    // The call has no callbacks, so the log line is the sign that the reply was handled. Waiting
    // for the request alone would be too early, since the server sees it before the client has its
    // answer.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return capture.text().contains(QStringLiteral("统计成功---")); }))
        << qPrintable(capture.text());
    EXPECT_EQ(api.requests()[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(bodyObject(api.requests()[0]),
        QJsonObject({ { "token", "" }, { "sn", "" }, { "total", 42 }, { "engines", "BaiDuTranslate" } }))
        << "no token and no mouse: empty texts";
    // Qt holds JSON numbers as doubles, so this tells the number 42 from the text "42".
    EXPECT_TRUE(bodyObject(api.requests()[0]).value("total").isDouble());

    // The token and serial are set after the first call and must appear in the second, so the
    // manager has to read the session for each request rather than once at construction.
    session.setUserToken(QStringLiteral("device-token"));
    auto mouse = std::make_shared<RVMouseInfoItem>();
    mouse->sn = QStringLiteral("SN-1");
    session.setMouseInfoItem(mouse);
    api.setReply("POST", "/api/api-product/statistics/save", CannedReply { 500, "text/plain", "down" });
    // A fresh capture holds the output of the second call apart from that of the first.
    testsupport::StdoutCapture failed;
    manager.baiduTranslationStatisticsWord(1);
    // The server counts all requests since it started, so the second call is awaited as 2 and read
    // at index 1.
    ASSERT_TRUE(api.waitForRequests(2));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return failed.text().contains(QStringLiteral("统计失败---")); }));
    EXPECT_EQ(bodyObject(api.requests()[1]).value("token").toString(), QStringLiteral("device-token"));
    EXPECT_EQ(bodyObject(api.requests()[1]).value("sn").toString(), QStringLiteral("SN-1"));
}

TEST_F(MakerApi, FeedbackUploadsTheFieldsAndTheLogFile)
{
    const QString log = testsupport::makeTemporaryFolder(QStringLiteral("feedback")) + QStringLiteral("/DESKLOOM.log");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("macOS 日志\n\nlog text\n");
    file.close();
    session.setLogFilepath(log);
    // The body is JSON under a text/html label. Feedback accepts this, unlike the language list,
    // which fails with ContentType on such a label.
    development.setReply("POST", "/api/addUserFeedback", CannedReply { 200, "text/html", R"({"rc":0})" });

    Outcome sent;
    manager.httpSendFeedbackWithParameters({ { "content", "It works" } }, sent.success(), sent.failure());
    ASSERT_TRUE(sent.wait());
    ASSERT_TRUE(sent.reply);
    // The default of -1 keeps a missing or non-numeric rc from passing as the 0 of success.
    EXPECT_EQ(sent.reply->value("rc").toInt(-1), 0);
    const RecordedRequest &request = development.requests().at(0);
    EXPECT_FALSE(request.encrypted) << "the feedback host speaks plain HTTP by default";
    // In a multipart body a blank line separates a part's headers from its content, hence the
    // doubled line break before the text.
    EXPECT_TRUE(request.body.contains("name=\"content\"\r\n\r\nIt works\r\n"));
    // The uploaded file name is fixed and does not reveal the local name DESKLOOM.log.
    EXPECT_TRUE(request.body.contains("name=\"log\"; filename=\"name.log\""));
    EXPECT_TRUE(request.body.contains("Content-Type: log"));
    EXPECT_TRUE(request.body.contains("log text\n"));

    // The path now names a file that does not exist. The feedback must still be sent, without its
    // log part, and the problem goes to the log.
    session.setLogFilepath(log + QStringLiteral(".gone"));
    development.setReply("POST", "/api/addUserFeedback", CannedReply { 200, "text/html", "<html>thanks</html>" });
    testsupport::StdoutCapture capture;
    Outcome notJson;
    manager.httpSendFeedbackWithParameters({ { "content", "again" } }, notJson.success(), notJson.failure());
    ASSERT_TRUE(notJson.wait());
    ASSERT_TRUE(notJson.error) << "a reply that is not JSON is a failure";
    // This error comes from the HTML reply and not from the absent log file, which alone does not
    // fail the call.
    EXPECT_EQ(notJson.error->kind, HttpError::Kind::NotJson);
    EXPECT_TRUE(capture.text().contains(QStringLiteral("❌log文件formData错误❌")));
    EXPECT_TRUE(capture.text().contains(QStringLiteral("Error: ")));
    EXPECT_FALSE(development.requests().at(1).body.contains("name=\"log\""));
}

TEST_F(MakerApi, ReachabilityReportsReachableOrNot)
{
    RVHttpRequestManager watched(session, ServiceSettings::shared(), reachability);
    std::vector<int> reported;
    // The callback is registered before monitoring starts, so that no report can come too early
    // for it.
    watched.networkStatusChangeCallBack([&](int status) { reported.push_back(status); });
    watched.networkReachabilityManager();
    EXPECT_EQ(reachability.starts, 1);

    const std::vector<std::pair<int, QString>> cases {
        { -1, QStringLiteral("当前网络:未知网络") },
        { 0, QStringLiteral("当前网络:无网络连接") },
        { 1, QStringLiteral("当前网络可用") },
        { 2, QStringLiteral("当前网络可用") },
    };
    for (const auto &[status, text] : cases) {
        testsupport::StdoutCapture capture;
        reachability.report(status);
        EXPECT_TRUE(capture.text().contains(text)) << status;
        // Only status 0 counts as no network. The unknown status -1 leaves this false, so callers
        // are not told that the network is down when it is merely undetermined.
        EXPECT_EQ(watched.validNetworkIsNotReable(), status == 0) << status;
    }
    reachability.report(9);
    // Of the statuses -1, 0, 1, 2 and 9 the callback gets three: 0 stays 0, while 1 and 2 both
    // become 1. Unknown and unlisted values are not passed on.
    EXPECT_EQ(reported, (std::vector<int> { 0, 1, 1 }));
    EXPECT_EQ(watched.urlSessionManager().configuration().timeoutMs, 15000);
}

TEST(ApiReply, ReadsCodesAsIntegers)
{
    // Covers each JSON type, since codes may come as numbers or as texts. Texts are read from
    // their start: " 12abc" gives 12, while "ok" has no digits and gives nothing. Fractions are
    // cut, so 2.9 becomes 2, and true counts as 1.
    const QJsonObject reply = QJsonDocument::fromJson(R"({"a":0,"b":"0","c":" 12abc","d":"ok","e":null,"f":2.9,
        "g":true,"h":"-3","i":[0]})")
                                  .object();
    const std::vector<std::pair<const char *, std::optional<qint64>>> cases {
        { "a", 0 },
        { "b", 0 },
        { "c", 12 },
        { "d", std::nullopt },
        { "e", std::nullopt },
        { "f", 2 },
        { "g", 1 },
        { "h", -3 },
        { "i", std::nullopt },
        { "missing", std::nullopt },
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(ApiReply::integerValue(reply, QString::fromLatin1(key)), expected) << key;
    EXPECT_TRUE(ApiReply::isZero(reply, QStringLiteral("b")));
    // A conversion that turned unreadable text into 0 would report success here. Keeping "no
    // value" apart from 0 prevents that.
    EXPECT_FALSE(ApiReply::isZero(reply, QStringLiteral("d"))) << "a garbled code is not success";
}

} // namespace
