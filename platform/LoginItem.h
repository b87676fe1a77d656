#pragma once

#include <QString>

namespace platform
{

// Starting the application with the user's session.
class LoginItem
{
public:
    enum class Result { Done, Unavailable, Failed };

    virtual ~LoginItem() = default;
    // Unavailable when there is nothing to register (no entry template), Failed when
    // the registration could not be written or removed.
    virtual Result setEnabled(bool enabled) = 0;
};

} // namespace platform
