#include "platform/linux/DesktopWorkspace.h"

#include <QDesktopServices>

namespace platform
{

bool DesktopWorkspace::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace platform
