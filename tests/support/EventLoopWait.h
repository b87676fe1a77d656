#pragma once

#include <functional>

namespace testsupport
{

// Runs the event loop until done() holds or the time is up; returns done().
bool processEventsUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs the event loop for the time given.
void processEventsFor(int ms);

} // namespace testsupport
