#pragma once

#include <functional>

namespace platform
{

// Network reachability: -1 unknown, 0 not reachable, 1 cellular, 2 any other link.
class Reachability
{
public:
    using StatusCallback = std::function<void(int status)>;

    virtual ~Reachability() = default;
    // Replaces any earlier callback, starts monitoring and reports the current status
    // soon after; every change is reported on the main thread.
    virtual void startMonitoring(StatusCallback callback) = 0;
    virtual int currentStatus() const = 0;
};

} // namespace platform
