#pragma once

#include "platform/Workspace.h"

namespace platform
{

// The desktop's default applications through QDesktopServices (xdg-open and its portal).
class DesktopWorkspace : public Workspace
{
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace platform
