#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QWebSocket;
class ServiceSettings;

// What a speech service's WebSocket may cost one press, whatever the peer does: the largest
// message taken from it, the most text the press may show, how long the final result may
// take after the release, and how often a connection that the peer closed before its final
// result is opened again. Read from the service's settings group ("<group>/maxMessageBytes",
// "maxPressCharacters", "finalResultTimeoutMs", "reconnectDelayMs", "maxReconnects").
struct ServiceSocketLimits {
    qint64 maxMessageBytes = 65536;
    // Far more than anyone says in one press, and little to lay out, paste or log.
    qsizetype maxPressCharacters = 5000;
    int finalResultTimeoutMs = 5000;
    int reconnectDelayMs = 250;
    int maxReconnects = 4;

    static ServiceSocketLimits fromSettings(const ServiceSettings &settings, const QString &group);

    // Limits the socket's incoming messages and frames: a larger one closes it.
    void applyTo(QWebSocket &socket) const;
    // Whether the socket closed because the peer sent more than the limit.
    static bool closedForSize(const QWebSocket &socket);
    // The delay before the reconnection after `earlier` ones in this press, doubling from
    // the first; nothing once the press has had its cap.
    std::optional<int> reconnectDelay(int earlier) const;
};
