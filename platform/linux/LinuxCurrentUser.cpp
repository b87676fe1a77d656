/*
 * Takes user ids from system calls that cannot fail, so no value stands for an error.
 */
#include "platform/CurrentUser.h"

#include <unistd.h>

namespace platform
{

uint currentUserId()
{
    return geteuid();
}

bool runsAsRoot()
{
    return getuid() == 0;
}

} // namespace platform
