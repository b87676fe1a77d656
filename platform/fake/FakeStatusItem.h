/*
 * Shows nothing; keeps the arguments of the latest show() and counts the calls, so a test can
 * inspect the menu or invoke onActivate itself.
 */
#pragma once

#include "platform/StatusItem.h"

namespace platform
{

class FakeStatusItem : public StatusItem
{
public:
    bool show(const QString &newToolTip, const QString &newIconPath, std::vector<MenuEntry> newMenu,
        std::function<void()> newOnActivate) override
    {
        toolTip = newToolTip;
        iconPath = newIconPath;
        menu = std::move(newMenu);
        onActivate = std::move(newOnActivate);
        ++shows;
        // The arguments are recorded even when this reports failure.
        return available;
    }

    bool available = true;
    int shows = 0;
    QString toolTip;
    QString iconPath;
    std::vector<MenuEntry> menu;
    std::function<void()> onActivate;
};

} // namespace platform
