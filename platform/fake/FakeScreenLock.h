/*
 * Counts lock requests and leaves the screen alone.
 */
#pragma once

#include "platform/ScreenLock.h"

namespace platform
{

class FakeScreenLock : public ScreenLock
{
public:
    void lock() override { ++locks; }

    int locks = 0;
};

} // namespace platform
