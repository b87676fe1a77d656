#include "translate/selection/TranslateWindowController.h"

#include "base/util/SharedInstance.h"
#include "platform/ActiveApplication.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{

constexpr int EdgeGap = 10;

// The screen whose area holds the point, edges included; none when the point is off
// every screen.
QScreen *screenAt(const QPoint &point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        if (point.x() >= area.left() && point.y() >= area.top() && point.x() <= area.left() + area.width()
            && point.y() <= area.top() + area.height())
            return screen;
    }
    return nullptr;
}

// The top-left corner at the pointer, kept 10 inside the visible area: left, bottom, right,
// then top, so a window larger than the area keeps to its right and top.
QPoint clampedTopLeft(QPoint corner, const QSize &window, const QRect &visible)
{
    const int right = visible.x() + visible.width();
    const int bottom = visible.y() + visible.height();
    if (corner.x() < visible.x() + EdgeGap)
        corner.setX(visible.x() + EdgeGap);
    if (corner.y() + window.height() + EdgeGap > bottom)
        corner.setY(bottom - window.height() - EdgeGap);
    if (corner.x() > right - window.width() - EdgeGap)
        corner.setX(right - window.width() - EdgeGap);
    if (corner.y() < visible.y() + EdgeGap)
        corner.setY(visible.y() + EdgeGap);
    return corner;
}

} // namespace

TranslateWindowController &TranslateWindowController::shared()
{
    return SharedInstance<TranslateWindowController>::get();
}

TranslateWindowController::TranslateWindowController(Dependencies dependencies)
    : m_dependencies(dependencies)
    , m_window(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint))
{
}

TranslateWindowController::~TranslateWindowController() = default;

void TranslateWindowController::saveFrontmostApplication()
{
    const QString front = m_dependencies.activeApplication.frontApplicationName();
    if (!front.isEmpty() && front.compare(QCoreApplication::applicationName(), Qt::CaseInsensitive) != 0)
        m_lastFrontmostApplication = front;
}

void TranslateWindowController::ensureShowAtMouseLocation()
{
    showAtMouseLocation();
}

void TranslateWindowController::showAtMouseLocation()
{
    const QPoint pointer = QCursor::pos();
    QScreen *screen = screenAt(pointer);
    if (!screen)
        return;
    m_window->adjustSize();
    m_window->move(clampedTopLeft(pointer, m_window->frameGeometry().size(), screen->availableGeometry()));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TranslateWindowController::close()
{
    m_window->close();
}

void TranslateWindowController::hidden()
{
    m_window->hide();
}
