#pragma once

#include "platform/linux/X11Connection.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <unordered_map>
#include <vector>

class QSocketNotifier;
union _XEvent;

namespace platform
{

// The windows on the root in stacking order, with their rectangles and whether they are
// shown, followed from the server's structure events on a connection of its own, so that
// "which window is uppermost here" needs no round trip to the server.
class X11RootStacking
{
public:
    X11RootStacking();
    ~X11RootStacking();
    X11RootStacking(const X11RootStacking &) = delete;
    X11RootStacking &operator=(const X11RootStacking &) = delete;

    // The uppermost shown child of the root whose rectangle (border included) holds the
    // point, or 0, after the events that came meanwhile. Shapes are not known: a shaped
    // window counts as its rectangle.
    unsigned long topmostAt(QPoint nativePosition);
    // The child of the root that holds the window: the window itself or the frame a window
    // manager put it in; 0 when the window is gone. As up to date as the last topmostAt().
    unsigned long rootChildOf(unsigned long window);

private:
    struct Child {
        unsigned long id;
        QRect rect;
        bool shown;
    };

    // Reads the events that came since the last call.
    void catchUp();
    void handle(const _XEvent &event);
    void restack(std::vector<Child>::iterator child, unsigned long sibling);
    void reload();
    // The windows whose root child this was, or which moved to another parent.
    void forget(unsigned long window);
    std::vector<Child>::iterator find(unsigned long id);

    X11Connection m_connection;
    unsigned long m_root = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Bottom to top.
    std::vector<Child> m_children;
    bool m_stale = true;
    std::unordered_map<unsigned long, unsigned long> m_rootChildren;
};

} // namespace platform
