#pragma once

#include <functional>

namespace platform
{

// The desktop (workspace) the screens show, as far as the session lets us follow it.
class ActiveDesktop
{
public:
    using Listener = std::function<void()>;

    virtual ~ActiveDesktop() = default;

    // Called on the main thread each time another desktop is shown. An identifier for
    // removeListener, or 0 when switches cannot be followed here.
    virtual int addListener(Listener listener) = 0;
    // Safe from inside a listener.
    virtual void removeListener(int id) = 0;
};

} // namespace platform
