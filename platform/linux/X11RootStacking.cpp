/*
 * Mirrors the root window's children, their outer rectangles and whether they are mapped, so that
 * the top window at a point is found without querying the whole tree each time. m_children runs
 * from bottom to top. catchUp applies the queued events through handle; when an event leaves the
 * order or a size unknown, m_stale makes the next topmostAt rebuild the list with reload.
 * rootChildOf climbs from an inner window to the child of the root that holds it and remembers the
 * answer in m_rootChildren until forget drops it.
 */
#include "platform/linux/X11RootStacking.h"

#include <QSocketNotifier>

#include <algorithm>

#include <X11/Xlib.h>

namespace platform
{

namespace
{

QRect outerRect(int x, int y, int width, int height, int border)
{
    // X leaves the border out of a window's size, while x and y are the border's outer corner:
    // width 100 with border 2 covers 104.
    return QRect(x, y, width + 2 * border, height + 2 * border);
}

} // namespace

X11RootStacking::X11RootStacking()
{
    Display *display = m_connection.display();
    if (!display)
        return;
    m_root = DefaultRootWindow(display);
    XSelectInput(display, Window(m_root), SubstructureNotifyMask);
    XFlush(display);
    // The events also come while nobody asks, and must not pile up in the server.
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { catchUp(); });
}

X11RootStacking::~X11RootStacking() = default;

void X11RootStacking::catchUp()
{
    Display *display = m_connection.display();
    if (!display)
        return;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}

std::vector<X11RootStacking::Child>::iterator X11RootStacking::find(unsigned long id)
{
    return std::find_if(m_children.begin(), m_children.end(), [id](const Child &child) { return child.id == id; });
}

// An event may be older than the last reload: each change applies as a state, never as a step.
void X11RootStacking::handle(const XEvent &event)
{
    // Events sent by clients need not match the server's state.
    if (event.xany.send_event)
        return;
    switch (event.type) {
    case CreateNotify: {
        const XCreateWindowEvent &created = event.xcreatewindow;
        // The window may already be in the list when a reload was answered after its creation. A
        // new window starts on top and unmapped.
        if (created.parent == m_root && find(created.window) == m_children.end())
            m_children.push_back({ created.window,
                outerRect(created.x, created.y, created.width, created.height, created.border_width), false });
        break;
    }
    case DestroyNotify: {
        const auto child = find(event.xdestroywindow.window);
        if (child != m_children.end())
            m_children.erase(child);
        // Window ids can be used again, so a remembered answer must not outlive its window.
        forget(event.xdestroywindow.window);
        break;
    }
    case ReparentNotify: {
        const XReparentEvent &reparented = event.xreparent;
        forget(reparented.window);
        const auto child = find(reparented.window);
        if (reparented.parent != m_root) {
            if (child != m_children.end())
                m_children.erase(child);
        } else if (child == m_children.end()) {
            // The event carries no size.
            m_stale = true;
        }
        break;
    }
    case ConfigureNotify: {
        const XConfigureEvent &configured = event.xconfigure;
        const auto child = find(configured.window);
        if (child == m_children.end())
            break;
        // Set before restack, which copies the child and makes this iterator invalid.
        child->rect
            = outerRect(configured.x, configured.y, configured.width, configured.height, configured.border_width);
        restack(child, configured.above);
        break;
    }
    case GravityNotify: {
        const auto child = find(event.xgravity.window);
        if (child != m_children.end())
            child->rect.moveTo(event.xgravity.x, event.xgravity.y);
        break;
    }
    case MapNotify:
    case UnmapNotify: {
        const auto child = find(event.type == MapNotify ? event.xmap.window : event.xunmap.window);
        if (child != m_children.end())
            child->shown = event.type == MapNotify;
        break;
    }
    case CirculateNotify: {
        const auto child = find(event.xcirculate.window);
        if (child == m_children.end())
            break;
        const Child moved = *child;
        m_children.erase(child);
        m_children.insert(event.xcirculate.place == PlaceOnTop ? m_children.end() : m_children.begin(), moved);
        break;
    }
    default:
        break;
    }
}

void X11RootStacking::forget(unsigned long window)
{
    // The window can be the one asked about or the answer; both kinds of entry are out of date.
    std::erase_if(
        m_rootChildren, [window](const auto &entry) { return entry.first == window || entry.second == window; });
}

// sibling is the window directly below the child. With A, B, C from the bottom, C placed above A
// gives A, C, B; None puts it at the bottom.
void X11RootStacking::restack(std::vector<Child>::iterator child, unsigned long sibling)
{
    const Child moved = *child;
    m_children.erase(child);
    if (sibling == None) {
        m_children.insert(m_children.begin(), moved);
        return;
    }
    const auto below = find(sibling);
    if (below == m_children.end()) {
        // The top is a provisional place: the next topmostAt reloads the list.
        m_children.push_back(moved);
        m_stale = true;
        return;
    }
    m_children.insert(below + 1, moved);
}

void X11RootStacking::reload()
{
    m_stale = false;
    m_children.clear();
    m_rootChildren.clear();
    Display *display = m_connection.display();
    if (!display)
        return;
    // What is queued happened before the answers below.
    XSync(display, True);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    // The children come bottom first, the order m_children keeps.
    if (!XQueryTree(display, Window(m_root), &root, &parent, &children, &count))
        return;
    X11ErrorTrap trap(display);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window can go away meanwhile; its destruction comes as an event.
        if (XGetWindowAttributes(display, children[i], &attributes))
            m_children.push_back({ children[i],
                outerRect(attributes.x, attributes.y, attributes.width, attributes.height, attributes.border_width),
                attributes.map_state != IsUnmapped });
    }
    if (children)
        XFree(children);
}

unsigned long X11RootStacking::topmostAt(QPoint nativePosition)
{
    // Catching up may set m_stale, so it comes before the test.
    catchUp();
    if (m_stale)
        reload();
    // Searched from the end, so the first hit is the highest; 0 means no mapped child covers the
    // point.
    const auto top = std::find_if(m_children.rbegin(), m_children.rend(),
        [&](const Child &child) { return child.shown && child.rect.contains(nativePosition); });
    return top == m_children.rend() ? 0 : top->id;
}

unsigned long X11RootStacking::rootChildOf(unsigned long window)
{
    if (const auto known = m_rootChildren.find(window); known != m_rootChildren.end())
        return known->second;
    Display *display = m_connection.display();
    if (!display)
        return 0;
    X11ErrorTrap trap(display);
    Window current = Window(window);
    // For a window inside a frame that sits on the root, the first round moves up to the frame and
    // the second ends there, so the frame is returned. The root itself has no parent and gives 0.
    // Failures are not remembered, so a later call asks again.
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == m_root)
            break;
        if (parent == None)
            return 0;
        current = parent;
    }
    m_rootChildren.emplace(window, current);
    return current;
}

} // namespace platform
