#pragma once

#include "platform/Accessibility.h"
#include "platform/linux/X11Connection.h"

#include <QHash>
#include <QList>

namespace platform
{

// The selection is X's PRIMARY selection. Typing goes through XTest on a connection of
// its own: a character on a key's first level types with that key; any other one is put
// on a spare keycode first, taken in turn, so that a reader of the events finds each
// character still on its key. There is no focused-element description without the
// desktop's accessibility bus.
class X11Accessibility : public Accessibility
{
public:
    X11Accessibility() = default;
    ~X11Accessibility() override;
    X11Accessibility(const X11Accessibility &) = delete;
    X11Accessibility &operator=(const X11Accessibility &) = delete;

    QString selectedText() override;
    std::optional<QString> focusedElementDescription() override;
    bool typeText(const QString &text, int pauseMs) override;

private:
    // The keycode that types the symbol; 0 when none can.
    int keycodeFor(::_XDisplay *display, unsigned long symbol);
    void findSpareKeycodes(::_XDisplay *display);

    X11Connection m_connection;
    bool m_sparesFound = false;
    // Keycodes without symbols in the keyboard map, and the symbol each was given.
    QList<int> m_spares;
    QHash<unsigned long, int> m_assigned;
    qsizetype m_nextSpare = 0;
};

} // namespace platform
