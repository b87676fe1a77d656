/*
 * Freezes one screen, covers it with a window and passes that window's events on to the blocks set
 * on the controller. captureWithScreen builds the window and its view and links both back through
 * lambdas that capture the controller. close() cuts those links, and the destructor calls it
 * before the window is left to the event loop for deletion.
 */
#include "translate/snapshot/SnipWindowController.h"

#include "base/util/AppLog.h"
#include "platform/ScreenCapture.h"
#include "translate/snapshot/SnipViewController.h"
#include "translate/snapshot/SnipWindow.h"

#include <QScreen>

SnipWindowController::SnipWindowController(platform::ScreenCapture &capture)
    : m_capture(capture)
{
}

SnipWindowController::~SnipWindowController()
{
    close();
    // Its handlers may still be running when the controller goes.
    if (m_window)
        m_window->deleteLater();
}

Image SnipWindowController::screenshot(QScreen *screen)
{
    const QRect frame = screen->geometry();
    AppLog("screenshot: %s",
        QStringLiteral("{{%1, %2}, {%3, %4}}")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .toUtf8()
            .constData());
    QImage pixels = m_capture.grabRect(frame);
    // At ratio 1 Qt treats the image's size as plain pixels, which the later cuts rely on.
    pixels.setDevicePixelRatio(1);
    return { pixels, QSizeF(pixels.size()) };
}

void SnipWindowController::captureWithScreen(QScreen *screen)
{
    // Taken before the window exists, or the picture could show the window itself.
    Image frozen = screenshot(screen);
    auto *window = new SnipWindow(screen->geometry());
    window->setObjectName(screen->name());
    window->setScreen(screen);
    auto *view = new SnipViewController(screen, window, std::move(frozen));
    // The view refers to this controller without owning it; close() cuts the link.
    view->setStartBlock([this] {
        if (m_startBlock) {
            const StartBlock block = m_startBlock;
            block(*this);
        }
    });
    // The controller is not touched once the block returns, so the block may end the session.
    view->setEndBlock([this](std::optional<Image> image) {
        if (m_endBlock) {
            const EndBlock block = m_endBlock;
            block(*this, std::move(image));
        }
    });
    window->setEscapeBlock([this] {
        if (m_escapeBlock) {
            const EscapeBlock block = m_escapeBlock;
            block();
        }
    });
    window->setContent(view);
    m_window = window;
    m_snipViewController = view;
    window->setGeometry(screen->geometry());
    window->show();
}

void SnipWindowController::close()
{
    // A repeated call, or one before any capture, does nothing.
    if (!m_window || m_window->isHidden())
        return;
    // The window can outlive the controller until its deferred deletion, so no lambda that
    // captures the controller may stay behind.
    m_snipViewController->setStartBlock({});
    m_snipViewController->setEndBlock({});
    m_window->setEscapeBlock({});
    m_window->releaseKeyboard();
    m_window->hide();
}
