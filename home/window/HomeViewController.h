#pragma once

#include <memory>

class FirmwareUpdateWindow;
class FirmwareUpdateWindowMaker;

// The main window's content. For now it holds only the firmware-update window, made on
// first use; nothing asks for it yet.
class HomeViewController
{
public:
    explicit HomeViewController(FirmwareUpdateWindowMaker &updateWindows);
    ~HomeViewController();
    HomeViewController(const HomeViewController &) = delete;
    HomeViewController &operator=(const HomeViewController &) = delete;

    FirmwareUpdateWindow &updatetWindow();

private:
    FirmwareUpdateWindowMaker &m_updateWindows;
    std::unique_ptr<FirmwareUpdateWindow> m_updatetWindow;
};
