#include "platform/linux/RootWindowScreenCapture.h"

#include "platform/linux/DesktopSession.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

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

bool RootWindowScreenCapture::canGrabScreens() const
{
    return !isWaylandSession(QGuiApplication::platformName());
}

void RootWindowScreenCapture::waitForWindowChanges()
{
    // A round trip on the application's own connection: the server has carried out every
    // request sent before it. The events it reads stay in Qt's queue.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display())
        XSync(x11->display(), False);
}

} // namespace platform
