#pragma once

namespace platform
{

// Locking the user's session.
class ScreenLock
{
public:
    virtual ~ScreenLock() = default;
    // Asks the session to lock; returns at once, failures are logged.
    virtual void lock() = 0;
};

} // namespace platform
