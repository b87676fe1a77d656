#pragma once

struct _XDisplay;

namespace platform
{

// A connection of our own to the X server named by DISPLAY, opened on first use and kept.
class X11Connection
{
public:
    X11Connection() = default;
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    // Null when no X server can be reached.
    ::_XDisplay *display();

private:
    ::_XDisplay *m_display = nullptr;
    bool m_tried = false;
};

// Ignores the X errors of the requests made while it lives instead of letting Xlib's
// default handler end the process (a window can go away between two requests).
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(::_XDisplay *display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap &) = delete;
    X11ErrorTrap &operator=(const X11ErrorTrap &) = delete;

    // Whether a request made since the trap was set failed (waits for the server's answers).
    bool caughtError();

private:
    ::_XDisplay *m_display;
    // Xlib's handler type names an unnamed struct, which cannot be declared here.
    void (*m_previous)();
};

} // namespace platform
