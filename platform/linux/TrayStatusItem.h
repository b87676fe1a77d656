/*
 * Owns a tray icon and its menu; the menu is declared first, so the icon that refers to it is
 * destroyed before it.
 */
#pragma once

#include "platform/StatusItem.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace platform
{

class TrayStatusItem : public StatusItem
{
public:
    bool show(const QString &toolTip, const QString &iconPath, std::vector<MenuEntry> menu,
        std::function<void()> onActivate) override;

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace platform
