#pragma once

#include <QUrl>

namespace platform
{

// Handing addresses to the desktop's default applications.
class Workspace
{
public:
    virtual ~Workspace() = default;
    // Opens the address with the application the desktop chooses for it; false when
    // none could be started.
    virtual bool openUrl(const QUrl &url) = 0;
};

} // namespace platform
