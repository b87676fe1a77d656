/*
 * Converts between widget geometry and Frame: child frames keep their numbers, while window frames
 * turn y over at the primary screen's height, whichever screen the window is on.
 */
#include "ui/kit/WidgetFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{

double primaryScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

} // namespace

Frame viewFrame(const QWidget &view)
{
    const QRect geometry = view.geometry();
    return Frame(geometry.x(), geometry.y(), geometry.width(), geometry.height(), true);
}

void setViewFrame(QWidget &view, const Frame &frame)
{
    view.setGeometry(QRectF(frame.x(), frame.y(), frame.width(), frame.height()).toRect());
}

Frame windowFrame(const QWidget &window)
{
    const QRect geometry = window.geometry();
    // On a screen 1080 high, a window at y 100 and 300 high gets 1080 - 100 - 300 = 680;
    // setWindowFrame turns 680 back into 100.
    return Frame(geometry.x(), primaryScreenHeight() - geometry.y() - geometry.height(), geometry.width(),
        geometry.height(), false);
}

void setWindowFrame(QWidget &window, const Frame &frame)
{
    const double top = primaryScreenHeight() - frame.y() - frame.height();
    window.setGeometry(QRectF(frame.x(), top, frame.width(), frame.height()).toRect());
    window.update();
}
