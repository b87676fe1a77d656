#pragma once

#include <QVariantMap>

#include <memory>

class QWidget;

// The firmware-update window as the main window's content reaches it; the application
// binds it to the window of the device side.
class FirmwareUpdateWindow
{
public:
    virtual ~FirmwareUpdateWindow() = default;

    virtual QWidget *window() const = 0;
    virtual void showWindow() = 0;
    // The offer: "url", "version" and optionally "sha256".
    virtual void refreshDatas(const QVariantMap &offer) = 0;
};

// Makes the firmware-update window.
class FirmwareUpdateWindowMaker
{
public:
    virtual ~FirmwareUpdateWindowMaker() = default;

    virtual std::unique_ptr<FirmwareUpdateWindow> makeUpdateWindow() = 0;
};
