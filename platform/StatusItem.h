#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform
{

// The item in the desktop's status area, with its menu.
class StatusItem
{
public:
    struct MenuEntry {
        QString title;
        std::function<void()> action;
    };

    virtual ~StatusItem() = default;
    // False when the desktop has no status area.
    virtual bool show(
        const QString &toolTip, const QString &iconPath, std::vector<MenuEntry> menu, std::function<void()> onActivate)
        = 0;
};

} // namespace platform
