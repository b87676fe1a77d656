#pragma once

#include <QtGlobal>

namespace platform
{

// The effective user id of this process: the owner of the files it creates.
uint currentUserId();
// Whether the process was started by root (its real user id is 0), as under sudo or in a
// container.
bool runsAsRoot();

} // namespace platform
