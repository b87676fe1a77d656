#pragma once

#include <functional>

namespace testsupport
{

// Runs the event loop until the condition holds or the time is up; says which.
bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace testsupport
