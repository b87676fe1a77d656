/*
 * Forwards key dispatch's window requests to the toast manager, the region selector and the main
 * window's access object, all borrowed by reference, so these must outlive the binding.
 */
#include "app/bindings/AppWindowsBinding.h"

#include "translate/region/ScreenRegionSelector.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVToastManager.h"

#include <QWidget>

AppWindowsBinding::AppWindowsBinding(
    RVToastManager &toast, ScreenRegionSelector &regionSelector, MainWindowAccess &mainWindow)
    : m_toast(toast)
    , m_regionSelector(regionSelector)
    , m_mainWindow(mainWindow)
{
}

void AppWindowsBinding::showText(const QString &text, qint64 seconds)
{
    m_toast.showText(text, seconds);
}

void AppWindowsBinding::showScreenRegionSelector()
{
    m_regionSelector.show();
}

void AppWindowsBinding::closeMainWindow()
{
    // A null main window makes the request a no-op.
    if (QWidget *window = m_mainWindow.mainWindow())
        window->close();
}
