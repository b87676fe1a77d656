/*
 * Runs one probe per host and lets the first good answer set the API base. The probes share one
 * Race, which counts those still pending and closes on the first "rc" of 0 or when the count
 * reaches zero. Either way control passes through end, which cancels the probes, sets the base and
 * then calls done. The session and the manager are held by reference and must outlive the race.
 */
#include "base/net/HostRace.h"

#include "base/net/ApiReply.h"
#include "base/net/MakerApi.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/net/UrlRedaction.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/JsonFields.h"
#include "base/util/Scheduler.h"

#include <QTimer>

#include <memory>

namespace
{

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
    QList<HttpTask> probes;
    int pending = 0;
    // Set once by end; answers and failures that arrive afterwards are dropped.
    bool ended = false;

    void answered(const QString &host, const QJsonObject &reply, double elapsed)
    {
        if (ended)
            return;
        // Stored before "rc" is judged, so a host that loses the race still supplies the address.
        session.setIpAddress(JsonFields::text(reply, QStringLiteral("msg")));
        if (!ApiReply::isZero(reply, QStringLiteral("rc"))) {
            leave();
            return;
        }
        AppLog("Request time for %s: %f seconds", qUtf8Printable(hostWithoutUserInfo(host)), elapsed);
        end(host);
    }

    void failed(const QString &host, const HttpError &error)
    {
        if (ended)
            return;
        AppLog("Error requesting %s: %s", qUtf8Printable(hostWithoutUserInfo(host)), qUtf8Printable(error.description));
        leave();
    }

    void leave()
    {
        // With three hosts, the third probe to drop out takes the count from 1 to 0 and the
        // default host is used.
        if (--pending == 0)
            end({});
    }

    // The first good answer is also the fastest: the slower probes are no longer needed.
    void end(const QString &fastestHost)
    {
        // Set before the cancelling, so a callback that a cancelled probe may still cause finds
        // the race closed and cannot call done twice.
        ended = true;
        for (HttpTask &probe : probes)
            probe.cancel();
        if (!fastestHost.isEmpty()) {
            AppLog("The fastest server is: %s", qUtf8Printable(hostWithoutUserInfo(fastestHost)));
            manager.setBaseUrl(MakerApi::apiBase(fastestHost));
        } else {
            manager.setBaseUrl(MakerApi::apiBase(MakerApi::defaultHost(hosts)));
        }
        done();
    }
};

HttpTask probe(const std::shared_ptr<Race> &race, const QString &host, const HttpClient &client)
{
    const qint64 start = Scheduler::shared().monotonicMs();
    // Each callback holds a share of the race, which keeps it alive after runHostRace has
    // returned.
    auto failed = [race, host](const HttpError &error) { race->failed(host, error); };
    auto answered = [race, host, start](const QJsonObject &reply) {
        race->answered(host, reply, double(Scheduler::shared().monotonicMs() - start) / 1000.0);
    };
    return client.get(QUrl(QStringLiteral("http://%1%2").arg(host, QLatin1String(MakerApi::ProbePath))), {}, {},
        ApiReply::expectingObject(std::move(answered), failed), failed);
}

} // namespace

void runHostRace(const QStringList &hosts, const HttpClient &client, RVUserInfoData &session,
    RVHttpRequestManager &manager, std::function<void()> done)
{
    auto race = std::make_shared<Race>(hosts, session, manager, std::move(done));
    if (hosts.isEmpty()) {
        AppLog("No API hosts are configured");
        // Ends on a later turn of the event loop, so done does not run inside the caller's own
        // call.
        QTimer::singleShot(0, [race] { race->end({}); });
        return;
    }
    // The full count stands before the first probe starts, so one early failure cannot end the
    // race.
    race->pending = int(hosts.size());
    for (const QString &host : hosts)
        race->probes << probe(race, host, client);
}
