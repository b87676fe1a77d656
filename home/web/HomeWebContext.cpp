/*
 * Gives access to the HomeWebContext that the application shares, through SharedInstance.
 */
#include "home/web/HomeWebContext.h"

#include "base/util/SharedInstance.h"

HomeWebContext &HomeWebContext::sharedHomeWebContext()
{
    return SharedInstance<HomeWebContext>::get();
}
