/*
 * Takes a selection from drag to translation. The start of a drag resets the selection's change
 * flag; afterwards a new icon window is built unseen, the delayed read fills it with purpose, and
 * only a text that is not empty brings it to the mouse. A click on the icon then hands the stored
 * text to the speech panel. The icon's window and the view window are separate, but both are
 * placed by the same helper.
 */
#include "translate/selection/TranslateWindowController.h"

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "platform/ActiveApplication.h"
#include "translate/ports/SpeechPanel.h"
#include "translate/selection/IconPlacement.h"
#include "translate/selection/Selection.h"
#include "translate/selection/TransSouSuoViewController.h"
#include "translate/selection/TranslateWindow.h"
#include "translate/snapshot/Snip.h"
#include "ui/RVToastManager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace
{

constexpr qint64 OfflineToastSeconds = 1;

// The window class the window system knows this application's windows by.
bool isThisApplication(const QString &name)
{
    // Either name may be reported, so both the application name and the executable's file name are
    // compared, ignoring case.
    return name.compare(QCoreApplication::applicationName(), Qt::CaseInsensitive) == 0
        || name.compare(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), Qt::CaseInsensitive) == 0;
}

} // namespace

TranslateWindowController &TranslateWindowController::shared()
{
    return SharedInstance<TranslateWindowController>::get();
}

TranslateWindowController::TranslateWindowController(Dependencies dependencies)
    : m_dependencies(dependencies)
    , m_selection(std::make_unique<Selection>(dependencies.scheduler))
    , m_window(std::make_unique<TranslateWindow>())
    , m_viewWindow(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint))
{
}

TranslateWindowController::~TranslateWindowController() = default;

void TranslateWindowController::selectionDragBegan()
{
    m_selection->dragBegan();
}

void TranslateWindowController::selectionTranslate()
{
    // Only a definite "no network": an undetermined state still offers translations.
    if (m_dependencies.session.netStatus() == 0) {
        m_dependencies.toast.showText(
            m_dependencies.language.codeName(QStringLiteral("网络异常")), OfflineToastSeconds);
        return;
    }
    // Taken even when a running snapshot then ends the call, so the remembered application stays
    // current.
    saveFrontmostApplication();
    // A drag inside a running snapshot selects a region, not text.
    if (m_dependencies.snip.isSnapshotting())
        return;

    // The window before is closed, so no unseen window stays on top of the user's.
    m_window = std::make_unique<TranslateWindow>();
    auto *icon = new TransSouSuoViewController(
        { .darkMode = m_dependencies.darkMode, .config = m_dependencies.config, .scheduler = m_dependencies.scheduler },
        [this] { souSuoClick(); });
    // The window becomes the icon's parent, so replacing the window also deletes the icon and
    // clears the guarded pointer to it.
    m_window->setContentView(icon);
    m_iconController = icon;

    // The icon is the context of the delayed read: if another selection replaces the window within
    // the delay, the old icon is gone and its callback never runs. That also keeps the captured
    // icon pointer valid whenever the callback does run.
    m_selection->getText(icon, [this, icon](const QString &text) {
        if (text.isEmpty())
            return;
        m_contentText = text;
        // Starts the icon's hide timer; the window around it is shown by the next call.
        icon->show();
        ensureShowAtMouseLocation();
    });
}

void TranslateWindowController::saveFrontmostApplication()
{
    const QString front = m_dependencies.activeApplication.frontApplicationName();
    // An empty name or this application leaves the last one in place.
    if (!front.isEmpty() && !isThisApplication(front))
        m_lastFrontmostApplication = front;
}

void TranslateWindowController::ensureShowAtMouseLocation()
{
    showAtMouseLocation();
}

void TranslateWindowController::showAtMouseLocation()
{
    if (!placeAtMouse(*m_window))
        return;
    m_window->show();
    m_window->raise();
}

bool TranslateWindowController::placeAtMouse(QWidget &window)
{
    const QPoint mouse = QCursor::pos();
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> frames;
    for (const QScreen *screen : screens)
        frames << screen->geometry();
    // The screen is looked up by its full geometry, so a pointer over a panel or dock still finds
    // it; only the clamping below uses the available area.
    const std::optional<qsizetype> index = screenIndexForPoint(frames, mouse);
    if (!index) {
        AppLog("The translation window has no screen at %d,%d", mouse.x(), mouse.y());
        return false;
    }
    // The size has to be settled before the clamp measures it, or the window could reach past the
    // right or bottom edge.
    window.adjustSize();
    // The index fits the screen list because the frames were gathered from it in the same order.
    window.move(clampedIconTopLeft(mouse, window.frameGeometry().size(), screens.at(*index)->availableGeometry()));
    return true;
}

void TranslateWindowController::souSuoClick()
{
    if (m_contentText.isEmpty())
        return;
    m_dependencies.panel.showTextForTranslation(SpeechPanel::TextSource::Selection, m_contentText);
}

void TranslateWindowController::hidden()
{
    m_window->hide();
}
