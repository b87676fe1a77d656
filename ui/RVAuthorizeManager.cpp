/*
 * Answers whether system permissions are granted and leads the user to grant them. A permission is
 * passed around as an index, which permissionOf maps to the platform's value for both the check
 * and the settings pane. The checks read the current state, while the tip methods share showAlert,
 * whose confirming button opens the matching pane.
 */
#include "ui/RVAuthorizeManager.h"

#include "base/prefs/NepLocalizedString.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "device/permissions/PermissionPage.h"
#include "platform/Permissions.h"
#include "ui/RVAlertViewManager.h"

namespace
{

constexpr quint64 permissionCount = 5;

// The position in the array is the index, so its order must agree with the class's constants:
// Microphone has to be 1 for the microphone to be checked. The index is not tested here; callers
// keep it below permissionCount.
platform::Permission permissionOf(quint64 index)
{
    static constexpr platform::Permission permissions[permissionCount]
        = { platform::Permission::Bluetooth, platform::Permission::Microphone, platform::Permission::SpeechRecognition,
              platform::Permission::Accessibility, platform::Permission::ScreenRecording };
    return permissions[index];
}

} // namespace

RVAuthorizeManager &RVAuthorizeManager::sharedRVAuthorizeManager()
{
    return SharedInstance<RVAuthorizeManager>::get();
}

RVAuthorizeManager::RVAuthorizeManager(const Collaborators &collaborators)
    : m_collaborators(collaborators)
{
}

bool RVAuthorizeManager::checkSystemPermission(quint64 index)
{
    // An unknown index counts as granted, so it cannot make a caller report a missing permission.
    if (index >= permissionCount)
        return true;
    const bool granted = m_collaborators.permissions.isGranted(permissionOf(index));
    // The desktop has no prompt to bring up: a missing accessibility permission is only told.
    if (index == Accessibility)
        AppLog("auxiliaryAuthorize == %d", granted ? 1 : 0);
    return granted;
}

// An index out of range opens nothing.
void RVAuthorizeManager::openSystemAuthority(quint64 index)
{
    if (index < permissionCount)
        m_collaborators.settingsPanes.open(permissionOf(index));
}

void RVAuthorizeManager::openAuthWebView()
{
    m_collaborators.page.openAuthWebView();
}

// Reads the current state and logs it; no prompt is shown and nothing is returned.
// requestMicrophoneAuthorization works the same way.
void RVAuthorizeManager::requestSpeechRecognitionAuthorization()
{
    if (checkSystemPermission(SpeechRecognition))
        AppLog("User granted speech recognition authorization.");
    else
        AppLog("User denied speech recognition authorization.");
}

void RVAuthorizeManager::requestMicrophoneAuthorization()
{
    if (checkSystemPermission(Microphone))
        AppLog("Microphone access granted");
    else
        AppLog("Microphone access denied");
}

bool RVAuthorizeManager::checkAllSystemPermission()
{
    bool all = true;
    // The check stands before && so that it runs for every index even after a failure. With only
    // the microphone missing, all turns false at 1, yet 2 to 4 are still checked and the
    // accessibility state is still logged.
    for (quint64 index = 0; index < permissionCount; ++index)
        all = checkSystemPermission(index) && all;
    // Opened after the loop, so several missing permissions bring up the page once.
    if (!all)
        openAuthWebView();
    return all;
}

// The texts are source strings in UTF-8, translated at the time of the call. The alert comes up
// later and its callback uses this, so the manager must still exist when it is answered.
void RVAuthorizeManager::showAlert(const char *title, const char *message, quint64 pane)
{
    const auto localized = [this](const char *text) {
        return NepLocalizedString::nepAppLocalizedString(
            QString::fromUtf8(text), m_collaborators.language, m_collaborators.stringTables);
    };
    RVAlertViewManager::showDoubleBtnAlertViewWithTitle(
        localized(title), localized(message), localized("不使用"), localized("重新授权"), [this, pane](int response) {
            // Declining, Escape and closing the window give the other answer, which does nothing.
            if (response == RVAlertViewManager::AlertFirstButtonReturn)
                openSystemAuthority(pane);
        });
}

// The pane passed must be the one the message names, since the confirming button opens it.
void RVAuthorizeManager::showNoAllowRecognization()
{
    showAlert("抱歉，我们检测到您未授权语音识别权限，语言识别功能将不能使用！",
        "请您在系统偏好设置-安全性与隐私-语音识别权限中找到Morva AI并勾选进行授权", SpeechRecognition);
}

void RVAuthorizeManager::doNotHaveMicrophonePermission()
{
    showAlert("抱歉，我们检测到您未授权麦克风使用权限，语言识别功能将不能使用！",
        "请您在系统偏好设置-安全性与隐私-麦克风权限中找到Morva AI并勾选进行授权", Microphone);
}

void RVAuthorizeManager::showAccessibilityStateCloseTips()
{
    showAlert("抱歉，我们检测到您未授权辅助功能权限",
        "请您在系统偏好设置-安全性与隐私-辅助功能权限中找到Morva AI并勾选进行授权", Accessibility);
}

// Judges by the window list instead of isGranted: a window without a name is taken as the sign
// that recording is not allowed. The first such window is logged and ends the search. An empty
// list gives true.
bool RVAuthorizeManager::canRecordScreen()
{
    const QList<platform::ClientWindow> windows = m_collaborators.permissions.clientWindows();
    for (const platform::ClientWindow &window : windows) {
        if (!window.hasName) {
            AppLog("windowInfo get Fail pid:%lld appName:%s", static_cast<long long>(window.pid),
                qUtf8Printable(window.applicationName));
            return false;
        }
    }
    return true;
}
