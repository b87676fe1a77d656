/*
 * Turns a settings group into the bounds of one connection and applies them. A zero or negative
 * size or delay falls back to the type's default, so the other methods can count on positive
 * numbers. The count of earlier reconnections is kept by the caller, and reconnectDelay only maps
 * it to a wait.
 */
#include "voice/engines/ServiceSocketLimits.h"

#include "base/storage/ServiceSettings.h"

#include <QWebSocket>

#include <algorithm>

namespace
{

// Longer waits than this help no one holding a key.
constexpr int LongestReconnectDelayMs = 60000;

int positiveOr(const ServiceSettings &settings, const QString &key, int fallback)
{
    const int value = settings.intValue(key, fallback);
    return value > 0 ? value : fallback;
}

} // namespace

ServiceSocketLimits ServiceSocketLimits::fromSettings(const ServiceSettings &settings, const QString &group)
{
    const ServiceSocketLimits defaults;
    const auto key = [&group](const char *name) { return group + QLatin1Char('/') + QLatin1String(name); };
    ServiceSocketLimits limits;
    limits.maxMessageBytes = positiveOr(settings, key("maxMessageBytes"), int(defaults.maxMessageBytes));
    limits.maxPressCharacters = positiveOr(settings, key("maxPressCharacters"), int(defaults.maxPressCharacters));
    limits.finalResultTimeoutMs = positiveOr(settings, key("finalResultTimeoutMs"), defaults.finalResultTimeoutMs);
    limits.reconnectDelayMs = positiveOr(settings, key("reconnectDelayMs"), defaults.reconnectDelayMs);
    // Zero is a valid choice here and means no retry, so a negative number becomes zero and not
    // the default.
    limits.maxReconnects = std::max(0, settings.intValue(key("maxReconnects"), defaults.maxReconnects));
    return limits;
}

void ServiceSocketLimits::applyTo(QWebSocket &socket) const
{
    socket.setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    socket.setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
}

bool ServiceSocketLimits::closedForSize(const QWebSocket &socket)
{
    return socket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData;
}

std::optional<int> ServiceSocketLimits::reconnectDelay(int earlier) const
{
    if (earlier < 0 || earlier >= maxReconnects)
        return std::nullopt;
    // With the defaults, 0, 1, 2 and 3 earlier ones give 250, 500, 1000 and 2000 ms, and 4 gives
    // nothing. Doubling stops at the ceiling, so a large maxReconnects cannot overflow the delay.
    qint64 delay = reconnectDelayMs;
    for (int step = 0; step < earlier && delay < LongestReconnectDelayMs; ++step)
        delay *= 2;
    return int(std::min<qint64>(delay, LongestReconnectDelayMs));
}
