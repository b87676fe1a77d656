/*
 * Turns a usage event into one JavaScript call in the device web view. deviceStatisticWtihState()
 * picks the event name by number, takes either the caller's fields or loginDatas(), lays
 * commonDatas() over them and has the result serialised into the script. The model, serial number,
 * address and display name are read from the session and the configuration at each event, so
 * nothing is cached between calls except the version text.
 */
#include "device/stats/StatisticManager.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "device/config/DeviceConfigManger.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace
{

// Indexed by the State value, so the order must follow that enum: 2 picks pavex_event_function.
constexpr std::array<const char *, 5> EventNames
    = { "pavex_event_login", "pavex_event_register", "pavex_event_function", "pavex_event_usage", "pavex_event_error" };

QString textOrEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QByteArray jsonText(const QVariantMap &fields)
{
    // The compact form has no line breaks, so the fields stay on one line in the log and in the
    // script.
    return QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson(QJsonDocument::Compact);
}

// The name comes from the table above; the fields reach the script only as serialised JSON.
QString statEventScript(const char *eventName, const QVariantMap &fields)
{
    // Both arguments go in with one arg() call, so a "%1" or "%2" inside the JSON text is left
    // alone. Two chained calls would replace it.
    return QStringLiteral("sendStatEvent('%1',%2);").arg(QLatin1String(eventName), QString::fromUtf8(jsonText(fields)));
}

} // namespace

StatisticManager::StatisticManager(RVUserInfoData &session, DeviceConfigManger &config, QString appVersion)
    : m_session(session)
    , m_config(config)
    , m_appVersion(std::move(appVersion))
{
}

void StatisticManager::deviceStatisticWtihState(quint64 state, const QVariantMap &datas)
{
    // The state is unsigned, so this one test stops every value from 5 up, including a negative
    // number converted by the caller, before it indexes the table.
    if (state >= EventNames.size()) {
        AppLog("事件统计：unknown event state %llu dropped", static_cast<unsigned long long>(state));
        return;
    }
    const char *eventName = EventNames[state];
    QVariantMap fields = state == Function ? datas : loginDatas();
    AppLog("事件统计：%s - %s", eventName, jsonText(fields).constData());
    // On a shared key the common value wins: pavex_data_userid goes out empty even where
    // loginDatas() put the serial number. The log line above shows the fields before this step.
    fields.insert(commonDatas());

    // Asked for at each event because it can be null; an event that finds none has been logged but
    // is not queued.
    ScriptHost *webView = m_config.webView();
    if (webView == nullptr)
        return;
    webView->evaluateScript(statEventScript(eventName, fields));
}

QVariantMap StatisticManager::loginDatas() const
{
    // Read once, because the map carries it both as the device serial and as the user id.
    const QString serial = serialNumber();
    return {
        { QStringLiteral("pavex_stat_logintype"), QStringLiteral("device") },
        { QStringLiteral("pavex_stat_model"), QString::number(m_session.mouseInfoItem()->deviceNum) },
        { QStringLiteral("pavex_stat_devicetype"), QStringLiteral("mouse") },
        { QStringLiteral("pavex_stat_apptype"), QStringLiteral("deskloom") },
        { QStringLiteral("pavex_data_devicesn"), serial },
        { QStringLiteral("pavex_data_time"), rv_getCurrentDateString() },
        { QStringLiteral("pavex_data_userid"), serial },
        { QStringLiteral("pavex_stat_os"), QStringLiteral("Linux") },
        { QStringLiteral("pavex_stat_version"), m_appVersion },
        { QStringLiteral("pavex_stat_os_datawith"), QStringLiteral("64") },
        { QStringLiteral("pavex_stat_cpuarch"), QStringLiteral("64") },
        { QStringLiteral("pavex_data_location"), textOrEmpty(m_session.ipAddress()) },
        { QStringLiteral("pavex_stat_productcode"), QStringLiteral("v8") },
        { QStringLiteral("pavex_stat_productname"), textOrEmpty(m_config.getDisplayName()) },
        { QStringLiteral("pavex_event_name"), QStringLiteral("pavex_event_login") },
    };
}

QVariantMap StatisticManager::commonDatas() const
{
    return {
        { QStringLiteral("pavex_stat_model"), QString::number(m_session.mouseInfoItem()->deviceNum) },
        { QStringLiteral("pavex_stat_devicetype"), QStringLiteral("mouse") },
        { QStringLiteral("pavex_stat_apptype"), QStringLiteral("deskloom") },
        { QStringLiteral("pavex_data_devicesn"), serialNumber() },
        { QStringLiteral("pavex_data_time"), rv_getCurrentDateString() },
        { QStringLiteral("pavex_data_userid"), QStringLiteral("") },
    };
}

QString StatisticManager::serialNumber() const
{
    return textOrEmpty(m_session.mouseInfoItem()->sn);
}
