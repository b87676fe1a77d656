/*
 * Holds the process's one set of services, empty until installed.
 */
#include "platform/PlatformServices.h"

namespace platform
{

Services &services()
{
    static Services installed;
    return installed;
}

} // namespace platform
