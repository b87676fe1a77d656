#pragma once

#include "platform/Permissions.h"

#include <QStringList>

namespace platform
{

// Opens the desktop's settings of a permission through a fixed list of programs and
// arguments, never through a shell; the first program found on the search path runs.
class DesktopSettingsPanes : public SettingsPanes
{
public:
    // searchPath: the folders to look for the programs in (empty: PATH).
    explicit DesktopSettingsPanes(QStringList searchPath = {});

    void open(Permission permission) override;

private:
    QStringList m_searchPath;
};

} // namespace platform
