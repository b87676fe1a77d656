/*
 * Takes a snapshot of the application's state as rows for display. getStatusList reads the
 * session, preferences, device and permissions, then lays the rows out in a fixed order; row gives
 * them their common shape. The status is a number in some rows and a boolean in others, as each
 * source supplies it.
 */
#include "home/bridge/AppStatusManage.h"

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "device/config/DeviceConfigManger.h"
#include "device/protocol/DpiManger.h"
#include "ui/RVAuthorizeManager.h"

#include <QJsonObject>

namespace
{

// The time is read anew for each row, so timestamps within one list can differ.
QJsonObject row(const QString &item, const QJsonValue &status)
{
    return {
        { QStringLiteral("item"), item },
        { QStringLiteral("status"), status },
        { QStringLiteral("timestamp"), rv_getCurrentDateString() },
    };
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

AppStatusManage::AppStatusManage(const Sources &sources)
    : m_sources(sources)
{
}

QJsonArray AppStatusManage::getStatusList() const
{
    const QString &path = m_sources.applicationPath;
    AppLog("App Path: %s", qUtf8Printable(path));
    // A copy, so the rows on model, power and connection describe the same reading. The session's
    // item must not be null here.
    const RVMouseInfoItem mouse = *m_sources.session.mouseInfoItem();
    const bool bootUp = m_sources.language.bootUpSwitch();
    RVAuthorizeManager &authorize = m_sources.authorize;
    // Checks the permission once and uses the result for both text and status, so the two can't
    // disagree.
    const auto permissionRow
        = [&authorize](RVAuthorizeManager::SystemPermission permission, const char *granted, const char *missing) {
              const bool held = authorize.checkSystemPermission(permission);
              return row(utf8(held ? granted : missing), held);
          };
    // Rows 6, 7 and 12 keep their texts and tell by their status whether they hold.
    const qint64 netStatus = m_sources.session.netStatus();
    // Before the first clock check there is no value, and the row then reports 1, as after a
    // passed check.
    const std::optional<bool> clockInTime = m_sources.lastClockCheck();
    // Power is written with six decimals: 80 appears as "80.000000". An empty sn makes the last
    // row report 0.
    return {
        row(utf8("程序路径: %1").arg(path), 1),
        row(utf8("程序: %1").arg(utf8(bootUp ? "开机启动" : "开机不启动")), bootUp),
        row(utf8("设备匹配上产品 : %1, model : %2").arg(m_sources.config.localModel().device).arg(mouse.deviceNum), 1),
        row(QStringLiteral("DPI: %1").arg(m_sources.dpi.getDpiStringWithDpiNum()), 1),
        row(utf8("电量: %1").arg(QString::number(mouse.power, 'f', 6)), 1),
        row(utf8("接入网络"), netStatus > 0 ? 1 : 0),
        row(utf8("服务器时间验证成功"), clockInTime.value_or(true) ? 1 : 0),
        permissionRow(RVAuthorizeManager::Accessibility, "辅助功能权限已开启", "辅助功能权限未开启"),
        permissionRow(RVAuthorizeManager::Microphone, "麦克风权限已开启", "麦克风权限未开启"),
        permissionRow(RVAuthorizeManager::ScreenRecording, "屏幕录制权限已开启", "屏幕录制权限未开启"),
        permissionRow(RVAuthorizeManager::SpeechRecognition, "语音识别权限已开启", "语音识别权限未开启"),
        row(utf8("连接成功"), mouse.sn.isEmpty() ? 0 : 1),
    };
}
