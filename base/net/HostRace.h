#pragma once

#include <QStringList>

#include <functional>

class HttpClient;
class RVHttpRequestManager;
class RVUserInfoData;

// Probes every host at once over plain HTTP and sets the manager's API base to the first
// host whose probe answers "rc" 0, the fastest, or to the default host when none does.
// The race ends at that answer, cancelling the other probes, or once every probe has
// failed, at the latest at the client's deadline. Each probe reply that arrives before the
// end sets the session's client address to its "msg". done runs exactly once, on the main
// thread, after the base is set.
void runHostRace(const QStringList &hosts, const HttpClient &client, RVUserInfoData &session,
    RVHttpRequestManager &manager, std::function<void()> done);
