#pragma once

#include "device/firmware/OTAUpdateError.h"

class OTAManagerTest;

// Follows a firmware update. Every operation but the first is called on the main thread,
// after the event that caused it; an observer that does not need one leaves it out. An
// observer sets the engine's delegate to null before it goes.
class OTAManagerTestDelegate
{
public:
    virtual ~OTAManagerTestDelegate() = default;

    // On the starter's thread, before the first frame.
    virtual void onOTAUpdateStart(OTAManagerTest &) { }
    // progress: percent, 0 to 100.
    virtual void onOTAUpdateStatusDidChange(OTAManagerTest &, float progress) { Q_UNUSED(progress); }
    // The device answered the reboot frame.
    virtual void onOTAUpdateStatusCompletion(OTAManagerTest &) { }
    virtual void onOTAUpdateStatusFailure(OTAManagerTest &, const OTAUpdateError &error) { Q_UNUSED(error); }
};
