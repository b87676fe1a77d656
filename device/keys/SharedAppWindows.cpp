/*
 * Forwards each window request to the application object in charge of it, looked up at the time of
 * the call.
 */
#include "device/keys/SharedAppWindows.h"

#include "app/shell/AppDelegate.h"
#include "app/ui/RVToastManager.h"
#include "home/window/HomeWindowController.h"
#include "translate/region/ScreenRegionSelector.h"

void SharedAppWindows::showText(const QString &text, qint64 seconds)
{
    RVToastManager::sharedRVToastManager().showText(text, seconds);
}

void SharedAppWindows::showScreenRegionSelector()
{
    ScreenRegionSelector::sharedScreenRegionSelector().show();
}

void SharedAppWindows::closeMainWindow()
{
    const AppDelegate *delegate = AppDelegate::applicationDelegate();
    // Either the delegate or its home window controller can be null, and then the call does
    // nothing.
    if (const HomeWindowController *home = delegate ? delegate->homeWc() : nullptr)
        home->window()->close();
}
