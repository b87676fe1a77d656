#pragma once

#include <QList>
#include <QString>

struct _XDisplay;

namespace testsupport
{

// A small client window of its own on the test's X server that holds the keyboard focus
// and records the key events it receives, as any application being typed into would.
class X11KeyRecorder
{
public:
    // The X modifier state bits of the default keyboard map.
    static constexpr unsigned Shift = 1u << 0;
    static constexpr unsigned Control = 1u << 2;
    static constexpr unsigned Alt = 1u << 3;
    static constexpr unsigned Super = 1u << 6;

    struct KeyEvent {
        QString key; // the keysym name of the key's first level ("Control_L", "v")
        bool down = true;
        unsigned state = 0; // modifiers held when the event happened

        bool operator==(const KeyEvent &) const = default;
    };

    X11KeyRecorder();
    ~X11KeyRecorder();
    X11KeyRecorder(const X11KeyRecorder &) = delete;
    X11KeyRecorder &operator=(const X11KeyRecorder &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    unsigned long window() const { return m_window; }

    // Gives the window the keyboard focus (there is no window manager to do it).
    void focus();
    // The events received since the last call.
    QList<KeyEvent> takeEvents();
    // True while the server holds any key down.
    bool anyKeyDown() const;

    // As a window manager would: names the window's application class (WM_CLASS) and
    // marks it as the active window on the root window (_NET_ACTIVE_WINDOW).
    void setApplicationClass(const QString &applicationClass);
    void makeActive();
    void clearActive();

private:
    ::_XDisplay *m_display = nullptr;
    unsigned long m_window = 0;
};

QString describe(const QList<X11KeyRecorder::KeyEvent> &events);

} // namespace testsupport
