#pragma once

#include <QStringList>

#include <functional>

class HttpClient;
class RVHttpRequestManager;
class RVUserInfoData;

// Probes every host at once over plain HTTP and sets the manager's API base to the host
// whose probe answered "rc" 0 in the shortest time (a tie keeps the first recorded),
// or to the default host when none did. Every probe reply's "msg" becomes the session's
// client address. done runs exactly once, on the main thread, after the base is set.
void runHostRace(const QStringList &hosts, const HttpClient &client, RVUserInfoData &session,
    RVHttpRequestManager &manager, std::function<void()> done);
