#include "home/window/HomeViewController.h"

#include "home/ports/FirmwareUpdateWindow.h"

HomeViewController::HomeViewController(FirmwareUpdateWindowMaker &updateWindows)
    : m_updateWindows(updateWindows)
{
}

HomeViewController::~HomeViewController() = default;

FirmwareUpdateWindow &HomeViewController::updatetWindow()
{
    if (!m_updatetWindow)
        m_updatetWindow = m_updateWindows.makeUpdateWindow();
    return *m_updatetWindow;
}
