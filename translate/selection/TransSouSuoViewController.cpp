/*
 * Draws the translate icon's box and runs its short life. Showing it arms a timer that hides it
 * again, and a click hides it at once and then calls the click handler. The two appearance
 * handlers only store colours and ask for a repaint; painting reads those fields.
 */
#include "translate/selection/TransSouSuoViewController.h"

#include "base/graphics/RgbaColor.h"
#include "base/util/Scheduler.h"
#include "device/config/DeviceConfigManger.h"
#include "translate/window/BoxLook.h"
#include "translate/window/ImageButtons.h"
#include "ui/appearance/DarkModeManager.h"
#include "ui/kit/ImageButton.h"

#include <QHBoxLayout>
#include <QPointer>

namespace
{
// The system's red of the light appearance.
constexpr const char *LightBackground = "#FF3B30";
} // namespace

TransSouSuoViewController::TransSouSuoViewController(Dependencies dependencies, std::function<void()> souSuoClick)
    : m_scheduler(dependencies.scheduler)
    , m_souSuoClick(std::move(souSuoClick))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(Inset, Inset, Inset, Inset);
    m_souSuoButton = makeImageButton(this, QStringLiteral("icon_fy_r"), QString(), [this] { sousuoAction(); });
    m_souSuoButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_souSuoButton);

    DeviceConfigManger &config = dependencies.config;
    // Each handler sets all three fields, so nothing of the other appearance is left over after a
    // switch.
    dependencies.darkMode.excuteLight(
        this,
        [this] {
            m_background = hexColour(LightBackground);
            m_border = QColor();
            m_borderWidth = 0;
            update();
        },
        [this, &config] {
            m_background = jx_colorWithHexString(QLatin1Char('#') + config.getThemeColorName()).toQColor();
            // White at 15 percent: 255 * 0.15 is 38.25, rounded to an alpha of 38.
            m_border = QColor(255, 255, 255, qRound(255 * 0.15));
            m_borderWidth = 1;
            update();
        });
}

void TransSouSuoViewController::show()
{
    setVisible(true);
    // With this widget as the context, the timer does nothing once the icon is deleted.
    m_scheduler.after(ShownMs, this, [this] { hidden(); });
}

void TransSouSuoViewController::hidden()
{
    setVisible(false);
    // window() returns the widget itself when it has no parent window; hiding it above was then
    // enough.
    if (QWidget *window = this->window(); window != this)
        window->hide();
}

void TransSouSuoViewController::sousuoAction()
{
    // Hidden first, so the icon is gone before the handler opens anything.
    hidden();
    if (m_souSuoClick)
        m_souSuoClick();
}

void TransSouSuoViewController::paintEvent(QPaintEvent *)
{
    BoxLook { m_background, m_border, m_borderWidth, 4 }.paint(*this);
}
