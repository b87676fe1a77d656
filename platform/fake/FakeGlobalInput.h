#pragma once

#include "platform/GlobalInput.h"
#include "platform/GlobalInputListeners.h"

#include <QList>

namespace platform
{

// Session input that a test sends itself; it records the key grabs.
class FakeGlobalInput : public GlobalInput
{
public:
    struct Grab {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool operator==(const Grab &) const = default;
    };

    // False: no listener can be added, as on a Wayland desktop.
    bool available = true;
    QList<Grab> grabs;

    int addListener(unsigned kinds, Listener listener) override
    {
        return available ? m_listeners.add(kinds, std::move(listener)) : 0;
    }
    void removeListener(int id) override { m_listeners.remove(id); }
    bool grabKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        grabs << Grab { key, modifiers };
        return true;
    }
    void ungrabKey(int key, Qt::KeyboardModifiers modifiers) override { grabs.removeAll(Grab { key, modifiers }); }

    void send(const InputEvent &event) { m_listeners.deliver(event); }
    bool hasListeners() const { return !m_listeners.isEmpty(); }

private:
    GlobalInputListeners m_listeners;
};

} // namespace platform
