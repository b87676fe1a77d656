#pragma once

#include <QtGlobal>

namespace platform
{

// The effective user id of this process: the owner of the files it creates.
uint currentUserId();

} // namespace platform
