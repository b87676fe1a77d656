#include "translate/region/ScreenRegionSelector.h"
#include "base/util/SharedInstance.h"

#include "base/util/Scheduler.h"
#include "translate/region/RegionSelectionPanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

ScreenRegionSelector &ScreenRegionSelector::sharedScreenRegionSelector()
{
    return SharedInstance<ScreenRegionSelector>::get();
}

ScreenRegionSelector::ScreenRegionSelector() = default;

ScreenRegionSelector::~ScreenRegionSelector() = default;

void ScreenRegionSelector::show()
{
    m_startTime = Scheduler::shared().currentDateTime();
    if (!m_panel) {
        m_panel = std::make_unique<RegionSelectionPanel>();
        QObject::connect(m_panel.get(), &RegionSelectionPanel::cancelled, m_panel.get(), [this] { hiden(); });
    }
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_panel->setGeometry(screen->geometry());
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

void ScreenRegionSelector::hiden()
{
    if (m_panel)
        m_panel->hide();
}

bool ScreenRegionSelector::isShowing() const
{
    return m_panel && m_panel->isVisible();
}

QWidget *ScreenRegionSelector::panel() const
{
    return m_panel.get();
}
