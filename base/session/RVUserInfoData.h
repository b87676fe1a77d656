#pragma once

#include "base/session/RVMouseInfoItem.h"

#include <QString>
#include <QVariantMap>

#include <memory>

struct CloudDeviceModel;

// What the running application knows about the session: the connected mouse, its cloud
// configuration, the pages' token, the probed client address, the network status and
// this launch's log file. Held in memory only, written and read on the main thread.
class RVUserInfoData
{
public:
    static RVUserInfoData &sharedRVUserInfoData();

    RVUserInfoData() = default;

    // Never null: with no record set, an empty one is made, kept and returned.
    std::shared_ptr<RVMouseInfoItem> mouseInfoItem();
    void setMouseInfoItem(std::shared_ptr<RVMouseInfoItem> item);

    QString userToken() const { return m_userToken; }
    void setUserToken(const QString &token) { m_userToken = token; }

    QString ipAddress() const { return m_ipAddress; }
    void setIpAddress(const QString &address) { m_ipAddress = address; }

    QVariantMap deviceConfig() const { return m_deviceConfig; }
    void setDeviceConfig(const QVariantMap &config) { m_deviceConfig = config; }

    std::shared_ptr<CloudDeviceModel> deviceModel() const { return m_deviceModel; }
    void setDeviceModel(std::shared_ptr<CloudDeviceModel> model) { m_deviceModel = std::move(model); }

    // -1 unknown, 0 not reachable, 1 cellular, 2 Wi-Fi or wired.
    qint64 netStatus() const { return m_netStatus; }
    void setNetStatus(qint64 status) { m_netStatus = status; }

    bool bootUpSwitch() const { return m_bootUpSwitch; }
    void setBootUpSwitch(bool on) { m_bootUpSwitch = on; }

    QString logFilepath() const { return m_logFilepath; }
    void setLogFilepath(const QString &path) { m_logFilepath = path; }

private:
    std::shared_ptr<RVMouseInfoItem> m_mouseInfoItem;
    QString m_userToken;
    QString m_ipAddress;
    QVariantMap m_deviceConfig;
    std::shared_ptr<CloudDeviceModel> m_deviceModel;
    qint64 m_netStatus = 0;
    bool m_bootUpSwitch = false;
    QString m_logFilepath;
};
