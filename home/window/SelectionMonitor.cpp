/*
 * Listens to global mouse input and turns the end of a left-button drag into an offer to
 * translate. Motion with the button down keeps pushing back one delayed call, and stopMonitoring
 * undoes both the listener and that call.
 */
#include "home/window/SelectionMonitor.h"

#include "base/util/AppLog.h"
#include "home/ports/SelectionTranslation.h"
#include "platform/GlobalInput.h"

SelectionMonitor::SelectionMonitor(Dependencies dependencies)
    : m_dependencies(dependencies)
{
}

SelectionMonitor::~SelectionMonitor()
{
    stopMonitoring();
}

void SelectionMonitor::beginGlobalEventMonitor()
{
    // Calling this again must not leave a second listener behind.
    stopMonitoring();
    if (!m_dependencies.transOpen())
        return;
    AppLog("开启划词翻译监听鼠标拖动事件");
    m_listener = m_dependencies.input.addListener(
        platform::GlobalInput::Buttons | platform::GlobalInput::Motion, [this](const platform::InputEvent &event) {
            if (event.type == platform::InputEventType::ButtonDown && event.button == Qt::LeftButton) {
                m_dependencies.translation.selectionDragBegan();
            } else if (event.type == platform::InputEventType::Motion && event.buttons.testFlag(Qt::LeftButton)) {
                m_dependencies.scheduler.cancel(m_pending);
                m_pending = m_dependencies.scheduler.after(SettleDelayMs, this, [this] {
                    // The call has fired, so its token must not be cancelled later.
                    m_pending = 0;
                    showTranslateWindow();
                });
            }
        });
}

void SelectionMonitor::showTranslateWindow()
{
    // The switch may have gone off during the wait.
    if (m_dependencies.transOpen())
        m_dependencies.translation.selectionTranslate();
}

void SelectionMonitor::stopMonitoring()
{
    if (m_listener != 0)
        m_dependencies.input.removeListener(m_listener);
    m_listener = 0;
    m_dependencies.scheduler.cancel(m_pending);
    m_pending = 0;
}
