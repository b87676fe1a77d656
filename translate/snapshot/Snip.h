#pragma once

#include "translate/snapshot/Image.h"
#include "translate/window/JxEvent.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class JxEventMonitor;
class SnipWindowController;

namespace platform
{
class ActiveDesktop;
class GlobalInput;
class ScreenCapture;
} // namespace platform

// The snapshot session: freezes every screen under a window of its own, lets the user
// drag a rectangle on one of them and hands the rectangle's pixels, or none, to the
// callback that started it. A right click anywhere, Escape, a change of the screens or a
// switch of desktops ends it with none. The screen under the pointer has the focus and the
// magnifier. Main thread only.
class Snip : public QObject
{
public:
    using Completion = std::function<void(std::optional<Image> image)>;

    struct Dependencies {
        platform::GlobalInput &input;
        platform::ScreenCapture &capture;
        platform::ActiveDesktop &desktop;
    };

    static Snip &shared();

    explicit Snip(Dependencies dependencies);
    ~Snip() override;

    // While a session runs a given completion takes over from the one stored (whose caller
    // is then never answered) and nothing else happens.
    void startWithCompletion(Completion completion);
    // Ends a running session with none.
    void stop();
    // Ends the session: the windows are off the screen before the completion runs, once.
    void stopWithImage(std::optional<Image> image);
    bool isSnapshotting() const { return m_isSnapshotting; }

    // The focus and the magnifier follow the pointer (the event itself is not read).
    void mouseMoved(const JxEvent *event);
    void screenChanged(const QString &description);

    const std::vector<std::unique_ptr<SnipWindowController>> &windowControllers() const { return m_windowControllers; }
    JxEventMonitor &mouseMoveMonitor();
    JxEventMonitor &rightMouseDownMonitor();
    bool hasMonitors() const { return m_mouseMoveMonitor || m_rightMouseDownMonitor; }
    const Completion &completion() const { return m_completion; }
    SnipWindowController *currentMainWindowController() const;

private:
    void observeScreens();
    void stopObserving();
    void makeMainAndKey(SnipWindowController &controller);
    SnipWindowController *controllerAt(QPoint position) const;

    platform::GlobalInput &m_input;
    platform::ScreenCapture &m_capture;
    platform::ActiveDesktop &m_desktop;
    bool m_isSnapshotting = false;
    bool m_saidUnavailable = false;
    std::vector<std::unique_ptr<SnipWindowController>> m_windowControllers;
    Completion m_completion;
    std::unique_ptr<JxEventMonitor> m_mouseMoveMonitor;
    std::unique_ptr<JxEventMonitor> m_rightMouseDownMonitor;
    QPointer<SnipWindowController> m_currentMainWindowController;
    int m_desktopListener = 0;
    QList<QMetaObject::Connection> m_screenConnections;
};
