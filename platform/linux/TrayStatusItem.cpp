/*
 * Builds the menu and the tray icon, connects their actions and shows the icon, returning whether
 * the desktop has a tray at present.
 */
#include "platform/linux/TrayStatusItem.h"

#include <QIcon>

namespace platform
{

bool TrayStatusItem::show(
    const QString &toolTip, const QString &iconPath, std::vector<MenuEntry> menu, std::function<void()> onActivate)
{
    m_menu = std::make_unique<QMenu>();
    for (MenuEntry &entry : menu)
        QObject::connect(m_menu->addAction(entry.title), &QAction::triggered, m_menu.get(), std::move(entry.action));

    m_icon = std::make_unique<QSystemTrayIcon>(QIcon(iconPath));
    m_icon->setToolTip(toolTip);
    // The icon does not take ownership of the menu, so m_menu has to keep it alive.
    m_icon->setContextMenu(m_menu.get());
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
        [onActivate = std::move(onActivate)](QSystemTrayIcon::ActivationReason reason) {
            // Trigger is a plain click; other activations, such as the one for the context menu,
            // are ignored.
            if (reason == QSystemTrayIcon::Trigger && onActivate)
                onActivate();
        });
    m_icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace platform
