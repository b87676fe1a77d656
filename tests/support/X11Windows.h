#pragma once

#include <QSize>
#include <QString>

#include <optional>

struct _XDisplay;

namespace testsupport
{

// The X server of the test (DISPLAY), seen as an outside observer, as a window manager sees it.
class X11Windows
{
public:
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows &) = delete;
    X11Windows &operator=(const X11Windows &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    QSize screenSize() const;

    struct Window {
        unsigned long id = 0;
        QSize size;
    };
    // The shown top-level window of process pid titled title.
    std::optional<Window> findShown(qint64 pid, const QString &title) const;
    // What a window manager reads before it gives a newly mapped window the keyboard.
    struct FocusHints {
        bool acceptsInput = true; // WM_HINTS input
        std::optional<long> userTime; // _NET_WM_USER_TIME; 0: do not activate when mapped
    };
    FocusHints focusHints(unsigned long window) const;
    // Asks the window to close, as a window manager's close button does.
    void requestClose(unsigned long window) const;

private:
    ::_XDisplay *m_display = nullptr;
};

} // namespace testsupport
