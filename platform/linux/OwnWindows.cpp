#include "platform/linux/OwnWindows.h"

#include "platform/linux/X11RootStacking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace platform
{

bool OwnWindows::contain(QPoint nativePosition, X11RootStacking &stacking)
{
    if (!qGuiApp)
        return false;
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary ? primary->devicePixelRatio() : 1.0;
    const QPoint position = ratio == 1.0 ? nativePosition : (QPointF(nativePosition) / ratio).toPoint();
    // Most events are far from our windows: a look at their frames settles those.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const bool nearOne = std::any_of(windows.begin(), windows.end(),
        [&](const QWindow *window) { return window->isVisible() && window->frameGeometry().contains(position); });
    if (!nearOne)
        return false;
    const unsigned long topmost = stacking.topmostAt(nativePosition);
    for (const QWindow *window : windows) {
        if (topmost == 0 || !window->isVisible() || !window->handle()
            || stacking.rootChildOf(window->winId()) != topmost)
            continue;
        // Ours is uppermost here; a point on the frame a window manager drew is not ours.
        if (!window->geometry().contains(position))
            return false;
        const QRegion shape = window->mask();
        if (!(window->flags() & Qt::WindowTransparentForInput)
            && (shape.isEmpty() || shape.contains(position - window->geometry().topLeft())))
            return true;
        break;
    }
    // Another window is uppermost by its rectangle, but its shape may let the point through
    // (or ours may not hold it): the server knows, at the cost of a round trip.
    return QGuiApplication::topLevelAt(position) != nullptr;
}

} // namespace platform
