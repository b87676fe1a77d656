/*
 * Lets a test push status changes to the monitoring callback. report stores the status first, so
 * currentStatus already agrees inside the callback.
 */
#pragma once

#include "platform/Reachability.h"

namespace platform
{

class FakeReachability : public Reachability
{
public:
    void startMonitoring(StatusCallback newCallback) override
    {
        callback = std::move(newCallback);
        ++starts;
    }
    int currentStatus() const override { return status; }

    void report(int newStatus)
    {
        status = newStatus;
        if (callback)
            callback(status);
    }

    int status = 2;
    int starts = 0;
    StatusCallback callback;
};

} // namespace platform
