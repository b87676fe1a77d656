#pragma once

#include <QString>
#include <QVariantMap>

class DeviceConfigManger;
class RVUserInfoData;

// Usage events handed to the device home page: each becomes a call of the page's
// sendStatEvent in the device web view, and is dropped while there is none.
class StatisticManager
{
public:
    enum State : quint64 { Login = 0, Register = 1, Function = 2, Usage = 3, Error = 4 };

    // appVersion: the application's version text, sent with the login fields.
    StatisticManager(RVUserInfoData &session, DeviceConfigManger &config, QString appVersion);

    // datas: the caller's fields, used for the function event only.
    void deviceStatisticWtihState(quint64 state, const QVariantMap &datas);

    QVariantMap loginDatas() const;
    QVariantMap commonDatas() const;

private:
    QString serialNumber() const;

    RVUserInfoData &m_session;
    DeviceConfigManger &m_config;
    QString m_appVersion;
};
