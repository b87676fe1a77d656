/*
 * Listens to the session's keys and turns two shortcuts into calls on the region selector; it also
 * reads and types text through the accessibility service. A non-zero listener id is what counts as
 * monitoring, and the key grab is tracked apart from it, so stopping undoes exactly what starting
 * achieved. Starting, reading the selection and typing check the permission at the time of the
 * call.
 */
#include "translate/region/LocalEventTool.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "platform/Accessibility.h"
#include "platform/GlobalInput.h"
#include "platform/Permissions.h"
#include "translate/region/ScreenRegionSelector.h"

namespace
{

constexpr int typingPauseMs = 1;

void logMissingPermission()
{
    AppLog("请在系统偏好设置中启用辅助功能权限");
}

} // namespace

LocalEventTool &LocalEventTool::sharedLocalEventTool()
{
    return SharedInstance<LocalEventTool>::get();
}

LocalEventTool::LocalEventTool(const Collaborators &collaborators)
    : m_collaborators(collaborators)
{
}

LocalEventTool::~LocalEventTool()
{
    // The listener's callback holds this object's address, so it has to be removed before the
    // object goes.
    stopMonitoring();
}

bool LocalEventTool::isTrusted()
{
    return m_collaborators.permissions.isGranted(platform::Permission::Accessibility);
}

void LocalEventTool::startEventMonitoring()
{
    // A second listener would run each shortcut twice and overwrite the id needed to remove the
    // first.
    if (isMonitoring())
        return;
    if (!isTrusted()) {
        logMissingPermission();
        return;
    }
    m_listener = m_collaborators.input.addListener(
        platform::GlobalInput::Keys, [this](const platform::InputEvent &event) { eventCallback(event); });
    // Checked before the grab: Control+Q is not taken from other applications when nothing here
    // would hear it.
    if (m_listener == 0) {
        AppLog("无法创建事件监听");
        return;
    }
    // The result is kept because monitoring goes on without the grab, and stopMonitoring releases
    // the key only if it was held.
    m_grabbed = m_collaborators.input.grabKey(Qt::Key_Q, Qt::ControlModifier);
}

void LocalEventTool::stopMonitoring()
{
    if (m_grabbed)
        m_collaborators.input.ungrabKey(Qt::Key_Q, Qt::ControlModifier);
    m_grabbed = false;
    if (m_listener != 0)
        m_collaborators.input.removeListener(m_listener);
    m_listener = 0;
}

// The press and the release of a shortcut both act; other modifiers held with it do not
// matter. Every other key passes unlooked-at: the session's passwords go through here.
void LocalEventTool::eventCallback(const platform::InputEvent &event)
{
    if (event.key == Qt::Key_Q && event.modifiers.testFlag(Qt::ControlModifier)) {
        AppLog("Ctrl + Q 被按下");
        // The second call for one keystroke normally finds the capture open on the same screen,
        // where show leaves the selection alone.
        m_collaborators.regionSelector.show();
    } else if (event.key == Qt::Key_Escape) {
        AppLog("ESC 被按下");
        m_collaborators.regionSelector.hiden();
    }
}

QString LocalEventTool::getSelectedText()
{
    if (!isTrusted()) {
        logMissingPermission();
        return {};
    }
    return m_collaborators.accessibility.selectedText();
}

QString LocalEventTool::getCurrentFocusedElementInfo()
{
    // No permission check here: no element and an element with an empty description each get their
    // own message, so the caller always has a text to show.
    const std::optional<QString> description = m_collaborators.accessibility.focusedElementDescription();
    if (!description)
        return QStringLiteral("无法获取焦点元素");
    if (description->isEmpty())
        return QStringLiteral("无法获取元素描述");
    return *description;
}

void LocalEventTool::inputText(const QString &text)
{
    if (!isTrusted()) {
        logMissingPermission();
        return;
    }
    m_collaborators.accessibility.typeText(text, typingPauseMs);
}
