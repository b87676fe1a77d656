#include "platform/CurrentUser.h"

#include <unistd.h>

namespace platform
{

uint currentUserId()
{
    return geteuid();
}

} // namespace platform
