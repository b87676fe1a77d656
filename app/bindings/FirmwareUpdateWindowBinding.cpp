/*
 * Makes firmware-update windows on request: the binding keeps one copy of the collaborators, and
 * each call builds a new controller from them inside an adapter for the FirmwareUpdateWindow
 * interface.
 */
#include "app/bindings/FirmwareUpdateWindowBinding.h"

namespace
{

// Holds its controller by value, so destroying the adapter destroys the controller with it.
class BoundUpdateWindow : public FirmwareUpdateWindow
{
public:
    explicit BoundUpdateWindow(const AppUpdateWindowController::Collaborators &collaborators)
        : m_controller(collaborators)
    {
    }

    QWidget *window() const override { return m_controller.window(); }
    void showWindow() override { m_controller.showWindow(); }
    void refreshDatas(const QVariantMap &offer) override { m_controller.refreshDatas(offer); }

private:
    AppUpdateWindowController m_controller;
};

} // namespace

FirmwareUpdateWindowBinding::FirmwareUpdateWindowBinding(const AppUpdateWindowController::Collaborators &collaborators)
    : m_collaborators(collaborators)
{
}

std::unique_ptr<FirmwareUpdateWindow> FirmwareUpdateWindowBinding::makeUpdateWindow()
{
    return std::make_unique<BoundUpdateWindow>(m_collaborators);
}
