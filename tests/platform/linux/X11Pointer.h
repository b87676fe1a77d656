#pragma once

#include <QPoint>

struct _XDisplay;

namespace testsupport
{

// Moves the pointer and presses its buttons through XTest, as a second client of the
// test's X server.
class X11Pointer
{
public:
    X11Pointer();
    ~X11Pointer();
    X11Pointer(const X11Pointer &) = delete;
    X11Pointer &operator=(const X11Pointer &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    void moveTo(QPoint position);
    // A left-button drag from one point to another, in steps.
    void drag(QPoint from, QPoint to, int steps);
    // The same drag in two halves, for a test that waits for the press to be seen before
    // the pointer moves on: the press at the point, then the moves and the release.
    void press(QPoint position);
    void moveHeldAndRelease(QPoint from, QPoint to, int steps);
    // A left-button press and release at the point.
    void click(QPoint position);
    // A right-button press and release at the point.
    void rightClick(QPoint position);

private:
    ::_XDisplay *m_display = nullptr;
};

} // namespace testsupport
