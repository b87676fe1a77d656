/*
 * Times one request to each API host and points the request manager at the quickest valid one. The
 * probes share one Race, kept alive by the callbacks that hold it. Each probe leaves the race
 * once, answered or failed, and the last to leave settles the base URL and calls done.
 */
#include "app/net/HostRace.h"

#include "app/net/ApiReply.h"
#include "app/net/MakerApi.h"
#include "app/net/RVHttpRequestManager.h"
#include "app/net/UrlRedaction.h"
#include "app/session/RVUserInfoData.h"
#include "app/util/AppLog.h"
#include "app/util/JsonFields.h"
#include "app/util/Scheduler.h"

#include <QTimer>

#include <limits>
#include <memory>
#include <mutex>

namespace
{

// Guards the fastest host and its time, as every probe's completion may compare them.
std::mutex g_fastestHostLock;

// State shared by the probes of one run. The session and the manager are only referenced, so they
// must outlive the last completion.
struct Race {
    Race(const QStringList &hosts, RVUserInfoData &session, RVHttpRequestManager &manager, std::function<void()> done)
        : hosts(hosts)
        , session(session)
        , manager(manager)
        , done(std::move(done))
    {
    }

    QStringList hosts;
    RVUserInfoData &session;
    RVHttpRequestManager &manager;
    std::function<void()> done;
    int pending = 0;
    // Starts at the largest double, so that the first valid answer beats it.
    double bestTime = std::numeric_limits<double>::max();
    QString fastestHost;

    void recordCandidate(const QString &host, double elapsed)
    {
        AppLog("Request time for %s: %f seconds", qUtf8Printable(hostWithoutUserInfo(host)), elapsed);
        const std::lock_guard<std::mutex> lock(g_fastestHostLock);
        if (bestTime > elapsed) {
            bestTime = elapsed;
            fastestHost = host;
        }
    }

    void leave()
    {
        if (--pending == 0)
            finish();
    }

    void finish()
    {
        if (!fastestHost.isEmpty()) {
            AppLog("The fastest server is: %s", qUtf8Printable(hostWithoutUserInfo(fastestHost)));
            manager.setBaseUrl(MakerApi::apiBase(fastestHost));
        } else {
            manager.setBaseUrl(MakerApi::apiBase(MakerApi::defaultHost(hosts)));
        }
        done();
    }
};

void probe(const std::shared_ptr<Race> &race, const QString &host, const HttpClient &client)
{
    const qint64 start = Scheduler::shared().monotonicMs();
    auto failed = [race, host](const HttpError &error) {
        AppLog("Error requesting %s: %s", qUtf8Printable(hostWithoutUserInfo(host)), qUtf8Printable(error.description));
        // A failed probe must leave too, or pending would not reach zero and done would not run.
        race->leave();
    };
    auto answered = [race, host, start](const QJsonObject &reply) {
        // Milliseconds become seconds: 250 gives 0.25. The time includes the wait for this
        // callback's turn in the event loop.
        const double elapsed = double(Scheduler::shared().monotonicMs() - start) / 1000.0;
        race->session.setIpAddress(JsonFields::text(reply, QStringLiteral("msg")));
        // A reply with a nonzero or absent "rc" is no candidate, though its "msg" is already
        // stored.
        if (ApiReply::isZero(reply, QStringLiteral("rc")))
            race->recordCandidate(host, elapsed);
        race->leave();
    };
    // The same handler serves a reply that is no JSON object and a request that fails; one probe
    // takes only one of these paths.
    client.get(QUrl(QStringLiteral("http://%1%2").arg(host, QLatin1String(MakerApi::ProbePath))), {}, {},
        ApiReply::expectingObject(std::move(answered), failed), failed);
}

} // namespace

void runHostRace(const QStringList &hosts, const HttpClient &client, RVUserInfoData &session,
    RVHttpRequestManager &manager, std::function<void()> done)
{
    auto race = std::make_shared<Race>(hosts, session, manager, std::move(done));
    if (hosts.isEmpty()) {
        AppLog("No API hosts are configured");
        // Calls finish() directly, as leave() would take pending from 0 to -1. The timer keeps
        // done from running inside this call, as with real probes.
        QTimer::singleShot(0, [race] { race->finish(); });
        return;
    }
    // The full count is set before the first probe starts, so no early finisher can end the race.
    race->pending = int(hosts.size());
    for (const QString &host : hosts)
        probe(race, host, client);
}
