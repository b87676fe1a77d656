#pragma once

#include "platform/GlobalInput.h"
#include "platform/GlobalInputListeners.h"
#include "platform/linux/X11Connection.h"

#include <QObject>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform
{

class X11RootStacking;

// The session's keyboard and pointer through the X RECORD extension, which copies every
// device event of the server to a connection of ours without taking it from anyone. A
// second connection of ours sets the recording up, holds the key grabs and follows the
// keyboard map. The recorded events are read on the main thread.
class X11GlobalInput : public GlobalInput
{
public:
    // waylandSession: the desktop is a Wayland one, where XWayland sees only the
    // keystrokes of X applications.
    explicit X11GlobalInput(bool waylandSession);
    ~X11GlobalInput() override;
    X11GlobalInput(const X11GlobalInput &) = delete;
    X11GlobalInput &operator=(const X11GlobalInput &) = delete;

    int addListener(unsigned kinds, Listener listener) override;
    void removeListener(int id) override;
    bool grabKey(int key, Qt::KeyboardModifiers modifiers) override;
    void ungrabKey(int key, Qt::KeyboardModifiers modifiers) override;

    // One recorded X protocol event (32 bytes), as the recording hands it over.
    void handleRecordedEvent(const unsigned char *data, std::size_t length);

private:
    struct Grab {
        int key;
        Qt::KeyboardModifiers modifiers;
    };

    bool connect();
    void reportUnavailable(const char *reason);
    void loadKeyboardMap();
    // Records the kinds of event the listeners want, and nothing when none does.
    void updateRecording();
    void stopRecording();
    void readRecorded();
    void readControlEvents();
    bool setGrab(const Grab &grab, bool on);

    bool m_waylandSession;
    bool m_reported = false;
    // True while the recording's callback runs.
    bool m_handling = false;
    bool m_connected = false;
    X11Connection m_control;
    ::_XDisplay *m_data = nullptr;
    unsigned long m_context = 0;
    unsigned m_recordedKinds = 0;
    std::unique_ptr<QSocketNotifier> m_dataNotifier;
    std::unique_ptr<QSocketNotifier> m_controlNotifier;
    GlobalInputListeners m_listeners;
    // Keycode to Qt::Key, read from the keyboard map.
    std::array<int, 256> m_keys {};
    std::vector<Grab> m_grabs;
    // Which window is on top where the pointer is, followed once pointer events come.
    std::unique_ptr<X11RootStacking> m_stacking;
    // The context of work put off to a later turn of the event loop.
    QObject m_deferred;
};

} // namespace platform
