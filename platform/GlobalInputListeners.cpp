/*
 * Keeps a list of listeners that may change while an event is being handed out. Adding appends an
 * entry, while removal during a delivery only zeroes the entry's kinds so that it matches no
 * event. The outermost deliver erases such entries once its walk is over.
 */
#include "platform/GlobalInputListeners.h"

#include <algorithm>

namespace platform
{

unsigned GlobalInputListeners::kindOf(InputEventType type)
{
    switch (type) {
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
        return GlobalInput::Keys;
    case InputEventType::ButtonDown:
    case InputEventType::ButtonUp:
        return GlobalInput::Buttons;
    case InputEventType::Motion:
        return GlobalInput::Motion;
    }
    return 0;
}

int GlobalInputListeners::add(unsigned kinds, GlobalInput::Listener listener)
{
    // Identifiers start at 1, which leaves 0 free for addListener's failure answer.
    m_entries.push_back({ ++m_lastId, kinds, std::move(listener) });
    return m_lastId;
}

void GlobalInputListeners::remove(int id)
{
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (entry == m_entries.end())
        return;
    // Erasing while deliver walks the list would move the entries under it.
    if (m_delivering > 0)
        entry->kinds = 0;
    else
        m_entries.erase(entry);
}

unsigned GlobalInputListeners::wantedKinds() const
{
    unsigned kinds = 0;
    for (const Entry &entry : m_entries)
        kinds |= entry.kinds;
    return kinds;
}

void GlobalInputListeners::deliver(const InputEvent &event)
{
    const unsigned kind = kindOf(event.type);
    // A depth, not a flag: a listener may cause a nested deliver, whose end must not erase entries
    // under the outer walk.
    ++m_delivering;
    // Indexes, not iterators: a listener may add another one.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kinds & kind) {
            // A copy, since adding from inside the listener can reallocate the vector and destroy
            // the function while it runs.
            const GlobalInput::Listener listener = m_entries[i].listener;
            listener(event);
        }
    }
    if (--m_delivering == 0)
        std::erase_if(m_entries, [](const Entry &entry) { return entry.kinds == 0; });
}

} // namespace platform
