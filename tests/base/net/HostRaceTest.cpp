#include "base/net/HostRace.h"
#include "base/net/HqHTTPRequest.h"
#include "base/net/HttpClient.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "platform/fake/FakeReachability.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;

const QString ProbePath = QStringLiteral("/api/api-product/ipBlack/getClientIpAddress");

// How one host behaves: a canned probe reply, or nothing listening.
struct HostBehaviour {
    std::optional<CannedReply> reply;
};

HostBehaviour answers(const QByteArray &body, int delayMs = 0)
{
    return { CannedReply { 200, "application/json", body, delayMs } };
}

const HostBehaviour Offline {};
// Takes the probe and never answers.
const HostBehaviour Silent { CannedReply { 200, "application/json", {}, 600000 } };
// Answers at once, then sends a byte of its body now and then, for ever.
const HostBehaviour Dripping { CannedReply {
    .status = 200, .contentType = "application/json", .body = " ", .endless = true, .chunkIntervalMs = 20 } };

// Three hosts on 127.0.0.1 and a race over them with its own session and manager.
class Race
{
public:
    explicit Race(const std::vector<HostBehaviour> &behaviours)
        : manager(session, ServiceSettings::shared(), reachability)
    {
        session.setIpAddress(QStringLiteral("unchanged"));
        for (const HostBehaviour &behaviour : behaviours) {
            if (!behaviour.reply) {
                hosts << QStringLiteral("127.0.0.1:%1").arg(HttpTestServer::closedPort());
                continue;
            }
            auto server = std::make_unique<HttpTestServer>();
            EXPECT_TRUE(server->listen());
            server->setReply("GET", ProbePath, *behaviour.reply);
            hosts << server->hostAndPort();
            servers.push_back(std::move(server));
        }
    }

    // Runs the race to its end; false when the callback did not come.
    bool run()
    {
        runHostRace(hosts, HttpClient::sharedClient(), session, manager, [this] {
            ++callbacks;
            baseUrlAtCallback = manager.baseUrl();
        });
        const bool ended = testsupport::processEventsUntil([this] { return callbacks > 0; });
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return ended;
    }

    QString base(int host) const { return QStringLiteral("https://%1/api").arg(hosts[host]); }

    RVUserInfoData session;
    platform::FakeReachability reachability;
    RVHttpRequestManager manager;
    QStringList hosts;
    std::vector<std::unique_ptr<HttpTestServer>> servers;
    int callbacks = 0;
    QString baseUrlAtCallback;
};

TEST(HostRace, KeepsTheFastestHostThatAnswersRcZero)
{
    struct Case {
        const char *name;
        std::vector<HostBehaviour> hosts;
        int winner; // index of the host; with none the default, the third
        QString ipAddress;
    };
    const std::vector<Case> cases {
        { "offline: the default host", { Offline, Offline, Offline }, 2, "unchanged" },
        { "only host 2 has rc 0, though host 1 answered first",
            { answers(R"({"rc":1,"msg":"10.0.0.1"})"), answers(R"({"rc":0,"msg":"10.0.0.2"})", 150), Offline }, 1,
            "10.0.0.2" },
        { "the fastest of several candidates",
            { answers(R"({"rc":0,"msg":"a"})", 300), answers(R"({"rc":0,"msg":"b"})"),
                answers(R"({"rc":0,"msg":"c"})", 150) },
            1, "b" },
        { "rc 0 without msg clears the address", { answers(R"({"rc":0})"), Offline, Offline }, 0, "" },
        { "rc as the text 0", { Offline, answers(R"({"rc":"0","msg":"m"})"), Offline }, 1, "m" },
        { "no rc is no candidate", { answers(R"({"msg":"m"})"), Offline, Offline }, 2, "m" },
        { "a text rc without digits is no candidate", { answers(R"({"rc":"ok","msg":"m"})"), Offline, Offline }, 2,
            "m" },
        { "a JSON array is no candidate and sets nothing", { answers(R"([{"rc":0,"msg":"m"}])"), Offline, Offline }, 2,
            "unchanged" },
        { "a reply that is not JSON fails", { answers("rc=0"), Offline, Offline }, 2, "unchanged" },
    };
    for (const Case &item : cases) {
        Race race(item.hosts);
        ASSERT_TRUE(race.run()) << item.name;
        EXPECT_EQ(race.callbacks, 1) << item.name;
        EXPECT_EQ(race.baseUrlAtCallback, race.base(item.winner)) << item.name;
        EXPECT_EQ(race.session.ipAddress(), item.ipAddress) << item.name;
    }
}

TEST(HostRace, LogsEveryProbeAndTheWinner)
{
    // The winner answers after the refusals, which end the other probes at once.
    Race race({ Offline, answers(R"({"rc":0,"msg":"m"})", 150), Offline });
    testsupport::StdoutCapture capture;
    ASSERT_TRUE(race.run());
    const QString log = capture.text();
    EXPECT_EQ(log.count(QStringLiteral("Error requesting 127.0.0.1:")), 2) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Request time for %1: ").arg(race.hosts[1]))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("The fastest server is: %1").arg(race.hosts[1]))) << qPrintable(log);
    EXPECT_FALSE(race.baseUrlAtCallback.endsWith(QLatin1Char('/')));

    Race offline({ Offline, Offline, Offline });
    testsupport::StdoutCapture offlineCapture;
    ASSERT_TRUE(offline.run());
    EXPECT_EQ(offlineCapture.text().count(QStringLiteral("Error requesting")), 3);
    EXPECT_FALSE(offlineCapture.text().contains(QStringLiteral("The fastest server is")));
}

TEST(HostRace, EndsAtTheFirstGoodAnswerWithoutWaitingForTheOthers)
{
    // The hosts that do not answer would hold the race for the whole default deadline.
    Race race({ Silent, answers(R"({"rc":0,"msg":"first"})"), Dripping, answers(R"({"rc":0,"msg":"later"})", 300) });
    testsupport::StdoutCapture capture;
    ASSERT_TRUE(race.run());
    testsupport::processEventsFor(500);
    EXPECT_EQ(race.callbacks, 1);
    EXPECT_EQ(race.baseUrlAtCallback, race.base(1));
    EXPECT_EQ(race.session.ipAddress(), QStringLiteral("first")) << "the later answer came after the end";
    EXPECT_EQ(capture.text().count(QStringLiteral("Request time for")), 1) << qPrintable(capture.text());
}

TEST(HostRace, EndsAtTheDeadlineWhenNoHostAnswersInTime)
{
    testsupport::ScopedSettings settings({ { "http/sharedTimeoutMs", "300" } });
    Race race({ Silent, Dripping, answers(R"({"rc":0,"msg":"late"})", 600000) });
    testsupport::StdoutCapture capture;
    ASSERT_TRUE(race.run());
    EXPECT_EQ(race.callbacks, 1);
    EXPECT_EQ(race.baseUrlAtCallback, race.base(2)) << "the default host";
    EXPECT_EQ(race.session.ipAddress(), QStringLiteral("unchanged"));
    EXPECT_EQ(capture.text().count(QStringLiteral("The request timed out")), 3) << qPrintable(capture.text());
}

TEST(HostRace, HostsAreLoggedWithoutTheirUserInformation)
{
    Race race({ Offline, answers(R"({"rc":0,"msg":"m"})", 150), Offline });
    for (QString &host : race.hosts)
        host.prepend(QStringLiteral("probe-user:s3cret@"));
    testsupport::StdoutCapture capture;
    ASSERT_TRUE(race.run());
    const QString log = capture.text();
    EXPECT_EQ(race.baseUrlAtCallback, race.base(1)) << "the setting still reaches the requests";
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("probe-user"))) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("Error requesting 127.0.0.1:")), 2) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("The fastest server is: %1").arg(race.servers[0]->hostAndPort())))
        << qPrintable(log);
}

TEST(HostRace, TheSharedRaceUsesTheConfiguredHostsAndSessionState)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("GET", ProbePath, CannedReply { 200, "application/json", R"({"rc":0,"msg":"203.0.113.7"})" });
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(HttpTestServer::closedPort());
    testsupport::ScopedSettings settings({ { "api/hosts", closed + ',' + server.hostAndPort() + ',' + closed } });
    RVHttpRequestManager &manager = RVHttpRequestManager::sharedRVHttpRequestManager();
    const QString savedBase = manager.baseUrl();

    int callbacks = 0;
    HqHTTPRequest::getIpAddressWithSuccess([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return callbacks > 0; }));
    EXPECT_EQ(manager.baseUrl(), QStringLiteral("https://%1/api").arg(server.hostAndPort()));
    EXPECT_EQ(RVUserInfoData::sharedRVUserInfoData().ipAddress(), QStringLiteral("203.0.113.7"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(server.requests()[0].encrypted) << "the probe goes over plain HTTP";
    manager.setBaseUrl(savedBase);
}

} // namespace
