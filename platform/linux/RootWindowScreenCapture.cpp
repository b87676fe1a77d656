#include "platform/linux/RootWindowScreenCapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform
{

QImage RootWindowScreenCapture::grabRect(const QRect &rect)
{
    if (!qGuiApp || rect.isEmpty())
        return {};
    QScreen *screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // A grab of the root window takes its offset from the screen's own corner.
    const QPoint corner = screen->geometry().topLeft();
    return screen->grabWindow(0, rect.x() - corner.x(), rect.y() - corner.y(), rect.width(), rect.height()).toImage();
}

} // namespace platform
