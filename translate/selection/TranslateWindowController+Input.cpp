// The operations the engine-based translation view adds to the translation window.

#include "translate/selection/TranslateWindowController.h"

#include "translate/snapshot/Snip.h"
#include "translate/window/Configuration.h"
#include "translate/window/TranslateViewController.h"

#include <QApplication>
#include <QVBoxLayout>

namespace
{

const QString InputState = QStringLiteral("↩︎ 翻译\n⇧ + ↩︎ 换行\n⌘ + R 重试\n⌘ + W 关闭");

} // namespace

TranslateViewController *TranslateWindowController::viewController() const
{
    return m_viewController;
}

void TranslateWindowController::setViewController(TranslateViewController *viewController)
{
    if (m_viewController == viewController)
        return;
    // The old view is detached, not deleted: without a parent it no longer dies with the window,
    // and its holder has to see to it.
    if (m_viewController) {
        m_viewController->setWindow(nullptr);
        m_viewController->setParent(nullptr);
    }
    m_viewController = viewController;
    if (!viewController)
        return;
    // The layout is made with the first view and reused for later ones, since a widget takes only
    // one.
    auto *layout = qobject_cast<QVBoxLayout *>(m_viewWindow->layout());
    if (!layout) {
        layout = new QVBoxLayout(m_viewWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window is as small as its view allows; the view grows it.
        layout->setSizeConstraint(QLayout::SetMinimumSize);
    }
    // The window starts as small as the view allows.
    m_viewWindow->resize(viewController->minimumSizeHint());
    // Adding the view to the layout also makes the window its parent, and so its owner.
    layout->addWidget(viewController);
    viewController->setWindow(m_viewWindow.get());
}

void TranslateWindowController::inputTranslate()
{
    // Must come before the view window is activated, or this application would already be the one
    // in front.
    saveFrontmostApplication();
    if (m_dependencies.snip.isSnapshotting())
        return;
    if (m_viewController) {
        // Unfolded before the reset, so the hint text of the fresh state goes into an open view.
        m_viewController->configuration().setIsFold(false);
        m_viewController->updateFoldState(false);
        m_viewController->resetWithState(InputState);
    }
    showViewAtMouseLocation();
}

void TranslateWindowController::rerty()
{
    if (m_dependencies.snip.isSnapshotting())
        return;
    // Pressed while another window is active, the retry does nothing.
    if (QApplication::activeWindow() == m_viewWindow.get() && m_viewController)
        m_viewController->retry();
}

void TranslateWindowController::snipTranslate() { }

void TranslateWindowController::close()
{
    m_viewWindow->close();
}

void TranslateWindowController::showViewAtMouseLocation()
{
    // Without a screen under the mouse the window is neither moved nor shown.
    if (!placeAtMouse(*m_viewWindow))
        return;
    m_viewWindow->show();
    m_viewWindow->raise();
    // Unlike the icon's window, this one is activated, because the user types in it.
    m_viewWindow->activateWindow();
}
