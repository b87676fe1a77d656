/*
 * Runs the application's network start-up against a local HTTP server and checks when the device
 * links start. The path is a race between host probes, then the language request to the chosen
 * host, then the links, and the links must start whether or not that request succeeds. Each test
 * chooses the hosts and canned replies before it launches, since launching sends the first
 * requests. The recorded steps, the server's request log and the captured output then show which
 * way start-up went.
 */
#include "app/shell/DefaultStartupServices.h"
#include "base/net/RVHttpRequestManager.h"
#include "tests/app/shell/StartupFixture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestTls.h"

#include <optional>
#include <vector>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;

const QString ProbePath = QStringLiteral("/api/api-product/ipBlack/getClientIpAddress");
const QString LanguagesPath = QStringLiteral("/api/api-product/applicationLanguage/mainAppIdLanguages");

// The application's own start-up services, which also note what they were given.
class NotingStartupServices : public DefaultStartupServices
{
public:
    using DefaultStartupServices::DefaultStartupServices;

    void setUiLanguageList(const QVariantList &list) override
    {
        // The real work comes first, so the step is noted only once the list has been handled.
        DefaultStartupServices::setUiLanguageList(list);
        steps << QStringLiteral("setUiLanguageList");
        uiLanguageList = list;
    }
    // The links themselves are the device tests' business.
    void startDeviceLinks() override { steps << QStringLiteral("startDeviceLinks"); }

    QStringList steps;
    // Empty until the method is called, which tells "never set" apart from "set to an empty list".
    std::optional<QVariantList> uiLanguageList;
};

// Start-up over real HTTP: the race probes the three hosts of the settings over HTTP, the
// language request goes to the winner over HTTPS.
class StartupNetwork : public StartupFixtureOver<NotingStartupServices>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // The race changes the base URL of a shared manager, so the old one is kept here and
        // restored in TearDown.
        savedBase = RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl();
    }

    void TearDown() override { RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(savedBase); }

    void useHosts(const QString &host, const QMap<QString, QString> &more = {})
    {
        // The same host fills all three places, so whichever probe wins, the language request
        // comes to the same server. The extra certificate authority lets the client accept the
        // test server's certificate over HTTPS.
        QMap<QString, QString> values {
            { "api/hosts", QStringList { host, host, host }.join(QLatin1Char(',')) },
            { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
        };
        // Entries in more replace defaults with the same key.
        values.insert(more);
        settings.emplace(values);
    }

    bool launchUntilTheLinksStart()
    {
        delegate->applicationDidFinishLaunching();
        // No events have been processed at this point, so a step recorded already would mean that
        // the launch did not wait for any reply.
        EXPECT_TRUE(services.steps.isEmpty()) << "the links wait for the network";
        return testsupport::processEventsUntil(
            [this] { return services.steps.contains(QStringLiteral("startDeviceLinks")); }, 10000);
    }

    HttpTestServer server;
    std::optional<testsupport::ScopedSettings> settings;
    QString savedBase;
};

TEST_F(StartupNetwork, TheLanguageListIsStoredThenTheLinksStart)
{
    useHosts(server.hostAndPort());
    server.setReply("GET", ProbePath, CannedReply { 200, "application/json", R"({"rc":0,"msg":"198.51.100.4"})" });
    server.setReply("GET", LanguagesPath,
        CannedReply {
            200, "application/json", R"({"resp_code":"0","datas":[{"languageCode":"en","languageName":"English"}]})" });

    ASSERT_TRUE(launchUntilTheLinksStart());

    EXPECT_EQ(services.steps, (QStringList { "setUiLanguageList", "startDeviceLinks" }));
    ASSERT_TRUE(services.uiLanguageList);
    // The reply's field names are translated on the way: languageCode "en" becomes lang, and
    // languageName "English" becomes langName.
    EXPECT_EQ(*services.uiLanguageList, (QVariantList { QVariantMap { { "lang", "en" }, { "langName", "English" } } }));
    // The race ends at the first answer and cancels the other probes, which may not have gone out.
    std::vector<testsupport::RecordedRequest> languageRequests;
    for (const testsupport::RecordedRequest &request : server.requests()) {
        if (request.path == LanguagesPath) {
            languageRequests.push_back(request);
            continue;
        }
        // Whatever is not the language request has to be a probe, sent in the clear. Their number
        // is left open, because between one and three may have reached the server.
        EXPECT_EQ(request.path, ProbePath);
        EXPECT_FALSE(request.encrypted);
    }
    ASSERT_EQ(languageRequests.size(), 1u);
    EXPECT_TRUE(languageRequests[0].encrypted);
    EXPECT_EQ(languageRequests[0].query.queryItemValue("appId"), QStringLiteral("Deskloom-H5-Morva-Destop"));
}

TEST_F(StartupNetwork, TheOcrTokenIsFetchedAndKeptForTheRun)
{
    // The token service has its own base setting; pointing it here brings that request to the test
    // server too.
    useHosts(server.hostAndPort(), { { "ocr/base", QStringLiteral("https://") + server.hostAndPort() } });
    server.setReply("GET", ProbePath, CannedReply { 200, "application/json", R"({"rc":0,"msg":"m"})" });
    server.setReply("GET", LanguagesPath, CannedReply { 200, "application/json", R"({"resp_code":"0","datas":[]})" });
    server.setReply("GET", QStringLiteral("/oauth/2.0/token"),
        CannedReply { 200, "application/json", R"({"access_token":"token-of-this-run","expires_in":2592000})" });

    ASSERT_TRUE(launchUntilTheLinksStart());

    // The start of the links says nothing about the token, whose reply may come later, so it is
    // awaited separately.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [this] { return neighbours.language.accessToken() == QStringLiteral("token-of-this-run"); }));
    size_t tokenRequests = 0;
    for (const testsupport::RecordedRequest &request : server.requests()) {
        if (request.path != QStringLiteral("/oauth/2.0/token"))
            continue;
        ++tokenRequests;
        EXPECT_TRUE(request.encrypted);
        EXPECT_EQ(request.query.queryItemValue("grant_type"), QStringLiteral("client_credentials"));
    }
    EXPECT_EQ(tokenRequests, 1u);
}

TEST_F(StartupNetwork, ALanguageHostThatNeverFinishesHoldsTheLinksOnlyUntilTheDeadline)
{
    useHosts(server.hostAndPort(), { { "http/sharedTimeoutMs", "500" } });
    server.setReply("GET", ProbePath, CannedReply { 200, "application/json", R"({"rc":0,"msg":"m"})" });
    // A blank every 20 ms without end keeps the connection busy, so a limit on idle time would not
    // fire. Only a limit on the whole request ends it: at 500 ms, after roughly 25 blanks and well
    // within the 10 s that the launch helper waits.
    server.setReply("GET", LanguagesPath,
        CannedReply {
            .status = 200, .contentType = "application/json", .body = " ", .endless = true, .chunkIntervalMs = 20 });
    // Has to exist before the launch, or the message about the failure would be missed.
    testsupport::StdoutCapture capture;

    ASSERT_TRUE(launchUntilTheLinksStart());

    // The missing setUiLanguageList matters: after a failure the stored list is left alone and not
    // replaced by an empty one.
    EXPECT_EQ(services.steps, QStringList { "startDeviceLinks" });
    EXPECT_TRUE(capture.text().contains(QStringLiteral("请求app UI 语言列表失败")));
}

TEST_F(StartupNetwork, AFailedLanguageRequestIsLoggedAndTheLinksStartAllTheSame)
{
    useHosts(server.hostAndPort());
    server.setReply("GET", ProbePath, CannedReply { 200, "application/json", R"({"rc":0,"msg":"m"})" });
    // Here the failure is a complete answer with an error status, so the links don't depend on the
    // deadline to start.
    server.setReply("GET", LanguagesPath, CannedReply { 503, "text/plain", "maintenance" });
    testsupport::StdoutCapture capture;

    ASSERT_TRUE(launchUntilTheLinksStart());

    EXPECT_EQ(services.steps, QStringList { "startDeviceLinks" });
    EXPECT_TRUE(capture.text().contains(QStringLiteral("请求app UI 语言列表失败")));
}

TEST_F(StartupNetwork, OfflineTheDefaultHostIsUsedAndTheLinksStart)
{
    // Nothing listens on this port, so the probes and the language request fail, while the
    // fixture's own server stays unused.
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(HttpTestServer::closedPort());
    useHosts(closed);
    testsupport::StdoutCapture capture;

    ASSERT_TRUE(launchUntilTheLinksStart());

    // With no winner the base URL is still formed from a configured host, as https, the host with
    // its port, then /api.
    EXPECT_EQ(
        RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl(), QStringLiteral("https://%1/api").arg(closed));
    // One message for each of the three probes, so the fallback came only after all of them had
    // failed.
    EXPECT_EQ(capture.text().count(QStringLiteral("Error requesting")), 3);
    // The language request was still tried on the fallback host; its failure is what lets the
    // links start.
    EXPECT_TRUE(capture.text().contains(QStringLiteral("请求app UI 语言列表失败")));
    EXPECT_EQ(services.steps, QStringList { "startDeviceLinks" });
}

} // namespace
