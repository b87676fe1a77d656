#pragma once

#include <QRect>

struct _XDisplay;

namespace testsupport
{

// A plain window of another client on the test's X server, created hidden, then shown,
// moved and stacked as that client or a window manager would. Each change is done on the
// server when the call returns.
class X11OtherWindow
{
public:
    explicit X11OtherWindow(QRect geometry);
    ~X11OtherWindow();
    X11OtherWindow(const X11OtherWindow &) = delete;
    X11OtherWindow &operator=(const X11OtherWindow &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    void show();
    void raise();
    void moveTo(QPoint topLeft);

private:
    void sync();

    ::_XDisplay *m_display = nullptr;
    unsigned long m_window = 0;
};

} // namespace testsupport
