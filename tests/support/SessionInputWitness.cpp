/*
 * Counts events in a listener callback, while waitForCount() runs the event loop until the tally
 * is high enough.
 */
#include "tests/support/SessionInputWitness.h"

#include "tests/support/EventLoopWait.h"

namespace testsupport
{

SessionInputWitness::SessionInputWitness(platform::GlobalInput &input, unsigned kinds)
    : m_input(input)
    , m_listener(input.addListener(kinds, [this](const platform::InputEvent &event) { ++m_counts[event.type]; }))
{
}

SessionInputWitness::~SessionInputWitness()
{
    // An id of 0 means that no listener was registered, so there is nothing to remove.
    if (m_listener != 0)
        m_input.removeListener(m_listener);
}

bool SessionInputWitness::waitForCount(platform::InputEventType type, int count, int timeoutMs) const
{
    return processEventsUntil([&] { return this->count(type) >= count; }, timeoutMs);
}

} // namespace testsupport
