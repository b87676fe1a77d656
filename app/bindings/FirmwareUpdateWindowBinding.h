/*
 * Declares a maker that gives its caller ownership of each window it makes.
 */
#pragma once

#include "home/ports/FirmwareUpdateWindow.h"
#include "ui/firmware/AppUpdateWindowController.h"

// The main window's firmware-update window: AppUpdateWindowController with its neighbours.
class FirmwareUpdateWindowBinding : public FirmwareUpdateWindowMaker
{
public:
    explicit FirmwareUpdateWindowBinding(const AppUpdateWindowController::Collaborators &collaborators);

    std::unique_ptr<FirmwareUpdateWindow> makeUpdateWindow() override;

private:
    // Copied from the constructor's argument, which may therefore be a temporary.
    AppUpdateWindowController::Collaborators m_collaborators;
};
