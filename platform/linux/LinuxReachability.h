#pragma once

#include "platform/Reachability.h"

#include <QObject>

namespace platform
{

// QNetworkInformation (NetworkManager or GLib backend); with neither, a non-loopback
// interface that is up counts as reachable.
class LinuxReachability : public QObject, public Reachability
{
    Q_OBJECT
public:
    void startMonitoring(StatusCallback callback) override;
    int currentStatus() const override;

private:
    void report();

    StatusCallback m_callback;
    bool m_hasBackend = false;
};

} // namespace platform
