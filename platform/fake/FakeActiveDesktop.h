/*
 * Calls the registered listeners in the order they were added, whenever a test calls
 * switchDesktop.
 */
#pragma once

#include "platform/ActiveDesktop.h"

#include <map>

namespace platform
{

// Desktop switches that a test makes itself.
class FakeActiveDesktop : public ActiveDesktop
{
public:
    int addListener(Listener listener) override
    {
        m_listeners[++m_lastId] = std::move(listener);
        return m_lastId;
    }
    void removeListener(int id) override { m_listeners.erase(id); }

    void switchDesktop()
    {
        // Walking a copy lets listeners add or remove during the switch: the lookup skips those
        // removed meanwhile, and added ones wait for the next switch.
        const auto listeners = m_listeners;
        for (const auto &[id, listener] : listeners)
            if (m_listeners.count(id))
                listener();
    }
    bool hasListeners() const { return !m_listeners.empty(); }

private:
    std::map<int, Listener> m_listeners;
    int m_lastId = 0;
};

} // namespace platform
