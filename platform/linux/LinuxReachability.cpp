/*
 * Turns the network state into a number and hands it to one callback: -1 unknown, 0 disconnected,
 * 1 cellular, 2 connected in another way. startMonitoring() loads a backend and ties its signals
 * to report(), which computes currentStatus() afresh each time. Without a backend the interfaces
 * are looked at instead, and no change signals follow the first report.
 */
#include "platform/linux/LinuxReachability.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QTimer>

namespace platform
{

namespace
{

bool anyInterfaceUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.begin(), interfaces.end(), [](const QNetworkInterface &interface) {
        const auto flags = interface.flags();
        return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack);
    });
}

} // namespace

void LinuxReachability::startMonitoring(StatusCallback callback)
{
    m_callback = std::move(callback);
    // The flag keeps a second call from connecting the signals twice; such a call only replaces
    // the callback and reports again. After a failed load the next call tries once more.
    if (!m_hasBackend) {
        m_hasBackend = QNetworkInformation::loadDefaultBackend()
            || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        if (m_hasBackend) {
            auto *information = QNetworkInformation::instance();
            connect(information, &QNetworkInformation::reachabilityChanged, this, &LinuxReachability::report);
            // The medium matters as well, since a move from Wi-Fi to cellular changes 2 into 1
            // while the reachability may stay the same.
            connect(information, &QNetworkInformation::transportMediumChanged, this, &LinuxReachability::report);
        }
    }
    // The first report comes from the event loop, after this method has returned.
    QTimer::singleShot(0, this, &LinuxReachability::report);
}

int LinuxReachability::currentStatus() const
{
    if (!m_hasBackend)
        return anyInterfaceUp() ? 2 : 0;
    const auto *information = QNetworkInformation::instance();
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Unknown:
        return -1;
    case QNetworkInformation::Reachability::Disconnected:
        return 0;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return information->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? 1 : 2;
    }
    return -1;
}

void LinuxReachability::report()
{
    if (m_callback)
        m_callback(currentStatus());
}

} // namespace platform
