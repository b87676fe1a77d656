#pragma once

#include "platform/GlobalInput.h"

#include <QMap>

namespace testsupport
{

// Listens to the session input beside the application's own listeners and counts what it
// reports, by type, so that a test can wait until an event it made through the X server
// has reached those listeners too, instead of waiting for a while.
class SessionInputWitness
{
public:
    // kinds as for GlobalInput::addListener.
    SessionInputWitness(platform::GlobalInput &input, unsigned kinds);
    ~SessionInputWitness();
    SessionInputWitness(const SessionInputWitness &) = delete;
    SessionInputWitness &operator=(const SessionInputWitness &) = delete;

    bool isListening() const { return m_listener != 0; }
    // How many events of the type the session input has reported so far.
    int count(platform::InputEventType type) const { return m_counts.value(type); }
    // Runs the event loop until count(type) reaches the number; whether it did in time.
    bool waitForCount(platform::InputEventType type, int count, int timeoutMs = 5000) const;

private:
    platform::GlobalInput &m_input;
    QMap<platform::InputEventType, int> m_counts;
    int m_listener = 0;
};

} // namespace testsupport
