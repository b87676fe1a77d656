#include "platform/linux/OwnWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace platform
{

bool OwnWindows::contain(QPoint nativePosition)
{
    if (!qGuiApp)
        return false;
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary ? primary->devicePixelRatio() : 1.0;
    const QPoint position = ratio == 1.0 ? nativePosition : (QPointF(nativePosition) / ratio).toPoint();
    // Most events are far from our windows: a look at their frames settles those without
    // asking the X server.
    bool nearOne = false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        if (window->isVisible() && window->frameGeometry().contains(position)) {
            nearOne = true;
            break;
        }
    }
    // The server knows which window is on top where another application's window covers ours.
    return nearOne && QGuiApplication::topLevelAt(position) != nullptr;
}

} // namespace platform
