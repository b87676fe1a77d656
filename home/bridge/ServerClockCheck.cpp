/*
 * Sends a GET to the API and takes the server's time from the reply's headers, ignoring the body.
 * A success and an error with an HTTP status both end in judge(), which parses the header through
 * serverTime(), stores the verdict and posts the notification when the clocks are too far apart. A
 * check that reads no time leaves the previous verdict standing.
 */
#include "home/bridge/ServerClockCheck.h"

#include "base/net/HttpClient.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/Scheduler.h"

#include <QLocale>
#include <QPointer>
#include <QTimeZone>

#include <cmath>

namespace
{

constexpr double AllowedDifferenceSeconds = 120.0;

} // namespace

ServerClockCheck::ServerClockCheck(const Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

void ServerClockCheck::checkTimeInterval()
{
    HttpClient::Configuration configuration;
    configuration.timeoutMs = HttpLimits::sharedTimeoutMs(m_neighbours.settings);
    configuration.replyFormat = HttpClient::ReplyFormat::Raw;
    const HttpClient client(configuration, m_neighbours.settings);
    // The callbacks hold a raw this. m_replyContext is a member, so this pointer turns null when
    // the object is destroyed, and a late callback stops before it touches the object.
    const QPointer<QObject> alive(&m_replyContext);
    const QUrl address(m_neighbours.requests.baseUrl() + QStringLiteral("/api-product/ipBlack/getClientIpAddress"));
    client.get(
        address, {}, {},
        [this, alive](const HttpReply &reply) {
            if (alive)
                judge(reply.headers.value("Date"));
        },
        [this, alive](const HttpError &error) {
            // Any answer of the server carries its clock, whatever its status.
            if (alive && error.kind == HttpError::Kind::Status)
                judge(error.headers.value("Date"));
        });
}

void ServerClockCheck::judge(const QByteArray &dateHeader)
{
    const QDateTime server = serverTime(dateHeader);
    if (!server.isValid()) {
        AppLog("Failed to parse server time string.");
        return;
    }
    // The absolute value treats a slow and a fast clock alike: 150000 ms either way gives 150.0
    // and fails, while exactly 120.0 still passes.
    const double difference = std::abs(server.msecsTo(m_neighbours.clock.currentDateTime()) / 1000.0);
    m_lastInTime = difference <= AllowedDifferenceSeconds;
    if (*m_lastInTime)
        return;
    AppLog("Time interval is greater than 120 seconds. Performing some actions...");
    m_neighbours.notifications.post(QStringLiteral("CheckServerTimeInterval"));
}

QDateTime ServerClockCheck::serverTime(const QByteArray &header)
{
    const QString text = QString::fromLatin1(header).trimmed();
    for (const char *zone : { "GMT", "UTC", "UT" }) {
        const QString suffix = QLatin1Char(' ') + QLatin1String(zone);
        if (!text.endsWith(suffix))
            continue;
        QDateTime time
            = QLocale::c().toDateTime(text.chopped(suffix.size()), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
        if (!time.isValid())
            return {};
        // The text was parsed without its zone, so the digits count as local time until here.
        // Setting the zone keeps the digits and changes the instant they mean.
        time.setTimeZone(QTimeZone::utc());
        return time;
    }
    // A numeric zone, such as "+0800".
    return QDateTime::fromString(text, Qt::RFC2822Date);
}
