#pragma once

#include "platform/GlobalInput.h"

#include <vector>

namespace platform
{

// The listeners of a GlobalInput and the kinds each wants. A listener removed while the
// events are handed out is skipped from then on.
class GlobalInputListeners
{
public:
    int add(unsigned kinds, GlobalInput::Listener listener);
    void remove(int id);
    // The union of the kinds that listeners want.
    unsigned wantedKinds() const;
    bool isEmpty() const { return wantedKinds() == 0; }
    void deliver(const InputEvent &event);

    static unsigned kindOf(InputEventType type);

private:
    struct Entry {
        int id;
        unsigned kinds;
        GlobalInput::Listener listener;
    };
    std::vector<Entry> m_entries;
    int m_lastId = 0;
    int m_delivering = 0;
};

} // namespace platform
