/*
 * Runs one snapshot session at a time across all screens. Starting makes a window controller for
 * each screen, two input monitors and a set of listeners for desktop and screen changes. Mouse
 * moves decide which controller is the current one and gets the keyboard. A finished capture,
 * Escape, a right click or a change of the screens all lead to the same teardown, which clears the
 * session's state before it calls the completion.
 */
#include "translate/snapshot/Snip.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "platform/ActiveDesktop.h"
#include "platform/ScreenCapture.h"
#include "translate/snapshot/SnipViewController.h"
#include "translate/snapshot/SnipWindow.h"
#include "translate/snapshot/SnipWindowController.h"
#include "translate/window/JxEventMonitor.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <algorithm>
#include <utility>

Snip &Snip::shared()
{
    return SharedInstance<Snip>::get();
}

Snip::Snip(Dependencies dependencies)
    : m_input(dependencies.input)
    , m_capture(dependencies.capture)
    , m_desktop(dependencies.desktop)
{
}

// Ends the listening only; no completion is called from here.
Snip::~Snip()
{
    stopObserving();
}

SnipWindowController *Snip::currentMainWindowController() const
{
    return m_currentMainWindowController;
}

JxEventMonitor &Snip::mouseMoveMonitor()
{
    // Made on first use and dropped at the end of each session, so every session gets its own.
    if (!m_mouseMoveMonitor)
        m_mouseMoveMonitor = JxEventMonitor::bothMonitorWithEvent(
            m_input, JxEventMasks::MouseMoved, [this](const JxEvent &event) { mouseMoved(&event); });
    return *m_mouseMoveMonitor;
}

JxEventMonitor &Snip::rightMouseDownMonitor()
{
    if (!m_rightMouseDownMonitor)
        m_rightMouseDownMonitor = JxEventMonitor::bothMonitorWithEvent(
            m_input, JxEventMasks::RightMouseDown, [this](const JxEvent &) { stop(); });
    return *m_rightMouseDownMonitor;
}

void Snip::startWithCompletion(Completion completion)
{
    // A second start joins the running session: a given completion takes the place of the earlier
    // one, which is then not called, and an empty one changes nothing.
    if (m_isSnapshotting) {
        if (completion)
            m_completion = std::move(completion);
        return;
    }
    if (!m_capture.canGrabScreens()) {
        if (!m_saidUnavailable)
            AppLog("This session shows no application what the screens show (Wayland): no snapshot");
        // The message is logged once for this object, while each refused start still calls its
        // completion, at once and without an image.
        m_saidUnavailable = true;
        if (completion)
            completion(std::nullopt);
        return;
    }
    m_isSnapshotting = true;
    m_completion = std::move(completion);
    for (const auto &controller : m_windowControllers)
        controller->close();
    m_windowControllers.clear();
    for (QScreen *screen : QGuiApplication::screens()) {
        auto controller = std::make_unique<SnipWindowController>(m_capture);
        controller->setStartBlock([](SnipWindowController &) { AppLog("截图开始"); });
        // Runs inside the controller's own call, which is why the teardown may not delete the
        // controller right away.
        controller->setEndBlock([this](SnipWindowController &, std::optional<Image> image) {
            AppLog("截图结束：%s", image ? "成功" : "失败");
            stopWithImage(std::move(image));
        });
        controller->setEscapeBlock([this] { stop(); });
        controller->captureWithScreen(screen);
        m_windowControllers.push_back(std::move(controller));
    }
    mouseMoveMonitor().start();
    rightMouseDownMonitor().start();
    observeScreens();
    // Picks the screen under the pointer at once; otherwise no window would have the keyboard
    // until the mouse moved.
    mouseMoved(nullptr);
}

void Snip::stop()
{
    // Makes repeated stops harmless, so a completion is not called twice when a right click and a
    // screen change follow each other.
    if (m_isSnapshotting)
        stopWithImage(std::nullopt);
}

// The order matters: state is cleared and windows are closed first, the completion runs next, and
// the controllers are released last. The completion may therefore start a new session from inside
// its call.
void Snip::stopWithImage(std::optional<Image> image)
{
    // Cleared first, so a stop or a mouse move that arrives during the teardown returns early.
    m_isSnapshotting = false;
    // Dropped: the next session makes fresh ones. A monitor may be the caller; neither
    // kind touches itself after its handler returns.
    for (auto *monitor : { m_mouseMoveMonitor.get(), m_rightMouseDownMonitor.get() })
        if (monitor)
            monitor->stop();
    m_mouseMoveMonitor.reset();
    m_rightMouseDownMonitor.reset();
    stopObserving();
    // Moved to a local list, which keeps the controllers alive to the end of this method and
    // leaves the member empty for a session that the completion may start.
    std::vector<std::unique_ptr<SnipWindowController>> closing = std::move(m_windowControllers);
    m_windowControllers.clear();
    for (const auto &controller : closing)
        controller->close();
    // Points into the list just closed and would dangle once those controllers are deleted.
    m_currentMainWindowController = nullptr;
    // Taken out before the call: clearing the member afterwards would wipe the completion of a
    // session started inside it.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    // The windows are off the screens before the caller looks at them.
    m_capture.waitForWindowChanges();
    if (completion)
        completion(std::move(image));
    // A window or a monitor may be the caller, its handler still running: let go on the next turn.
    for (auto &controller : closing)
        controller.release()->deleteLater();
}

// The windows were made for the screens as they stood at the start, so a change ends the session
// without an image instead of adapting it.
void Snip::screenChanged(const QString &description)
{
    AppLog("屏幕改变 %s", description.toUtf8().constData());
    stop();
}

void Snip::observeScreens()
{
    // The number returned is kept, since removing the listener needs it.
    m_desktopListener
        = m_desktop.addListener([this] { screenChanged(QStringLiteral("_NET_CURRENT_DESKTOP changed")); });
    auto *application = qGuiApp;
    m_screenConnections << connect(application, &QGuiApplication::screenAdded, this,
        [this](QScreen *screen) { screenChanged(QStringLiteral("screen added: ") + screen->name()); });
    m_screenConnections << connect(application, &QGuiApplication::screenRemoved, this,
        [this](QScreen *screen) { screenChanged(QStringLiteral("screen removed: ") + screen->name()); });
    for (QScreen *screen : QGuiApplication::screens()) {
        // Copied by value into both handlers, so they do not have to reach through the screen
        // pointer for it.
        const QString name = screen->name();
        m_screenConnections << connect(screen, &QScreen::geometryChanged, this,
            [this, name] { screenChanged(QStringLiteral("screen geometry changed: ") + name); });
        m_screenConnections << connect(screen, &QScreen::logicalDotsPerInchChanged, this,
            [this, name] { screenChanged(QStringLiteral("screen resolution changed: ") + name); });
    }
}

void Snip::stopObserving()
{
    // Zero stands for no listener, so calling this twice, as a stop followed by the destructor
    // does, is harmless.
    if (m_desktopListener != 0) {
        m_desktop.removeListener(m_desktopListener);
        m_desktopListener = 0;
    }
    for (const QMetaObject::Connection &connection : std::as_const(m_screenConnections))
        disconnect(connection);
    m_screenConnections.clear();
}

SnipWindowController *Snip::controllerAt(QPoint position) const
{
    const auto found
        = std::find_if(m_windowControllers.begin(), m_windowControllers.end(), [position](const auto &controller) {
              // A controller without a window is skipped. The position is global, as is the
              // geometry of a top-level window.
              return controller->window() && controller->window()->geometry().contains(position);
          });
    return found == m_windowControllers.end() ? nullptr : found->get();
}

void Snip::makeMainAndKey(SnipWindowController &controller)
{
    if (controller.window())
        controller.window()->makeKeyAndOrderFront();
}

// Works from the cursor's position, not from the event, so the first call of a session can pass
// null.
void Snip::mouseMoved(const JxEvent *)
{
    if (!m_isSnapshotting)
        return;
    const QPoint pointer = QCursor::pos();
    if (!m_currentMainWindowController) {
        SnipWindowController *found = controllerAt(pointer);
        // No window under the pointer yet: the next move tries again.
        if (!found)
            return;
        m_currentMainWindowController = found;
        makeMainAndKey(*found);
        found->snipViewController()->showAndUpdateFocusView();
        // The new window has just been asked to take the keyboard, so the check at the end is not
        // needed.
        return;
    }
    SnipWindowController *current = m_currentMainWindowController;
    const bool contains = current->window() && current->window()->geometry().contains(pointer);
    // Once a selection has started, its controller stays current even when the pointer crosses to
    // another screen, so a drag is not handed over halfway.
    if (contains || current->snipViewController()->isStart()) {
        current->snipViewController()->showAndUpdateFocusView();
    } else if (SnipWindowController *found = controllerAt(pointer)) {
        // The old screen's focus view goes before the new one appears, so two screens do not show
        // one at once.
        current->snipViewController()->hiddenFocusView();
        m_currentMainWindowController = found;
        // The check below must look at the new window, not the one just left.
        current = found;
        makeMainAndKey(*found);
        found->snipViewController()->showAndUpdateFocusView();
    } else {
        // The pointer is over none of the windows, so the current controller stays in charge.
        current->snipViewController()->showAndUpdateFocusView();
    }
    SnipWindow *window = current->window();
    // Either one can be lost during a session, activation or the keyboard grab, so each move
    // checks both and asks for them again if one is missing.
    if (window && (QApplication::activeWindow() != window || QWidget::keyboardGrabber() != window)) {
        AppLog("设置 main window");
        makeMainAndKey(*current);
    }
}
