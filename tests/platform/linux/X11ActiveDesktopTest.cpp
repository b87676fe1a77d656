/*
 * Checks that listeners hear about a change of the current desktop, which window managers announce
 * through a property on the X root window. A second X connection writes the property as a window
 * manager would, and the code under test receives the event on its own connection through the Qt
 * event loop. The tests need a running X server and count calls to their listeners.
 */
#include "platform/linux/X11ActiveDesktop.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{

// What a window manager does when it shows another desktop, from a client of its own.
class WindowManagerStandIn
{
public:
    WindowManagerStandIn()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~WindowManagerStandIn()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool isOpen() const { return m_display != nullptr; }

    void setRootProperty(const char *name, long value)
    {
        // Xlib takes data of format 32 as an array of long, even where long has 64 bits, so the
        // value must be a long and not an int.
        XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, name, False), XA_CARDINAL, 32,
            PropModeReplace, reinterpret_cast<const unsigned char *>(&value), 1);
        // XSync sends the request and waits until the server has handled it, so the change is made
        // before the test starts waiting for its effect.
        XSync(m_display, False);
    }

private:
    Display *m_display;
};

TEST(X11ActiveDesktop, ReportsEachChangeOfTheCurrentDesktopAndNothingElse)
{
    WindowManagerStandIn manager;
    ASSERT_TRUE(manager.isOpen()) << "needs an X server (DISPLAY)";
    platform::X11ActiveDesktop desktop;
    int switches = 0;
    const int id = desktop.addListener([&] { ++switches; });
    ASSERT_NE(id, 0);

    manager.setRootProperty("_NET_CURRENT_DESKTOP", 1);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return switches == 1; }, 3000));

    manager.setRootProperty("_NET_NUMBER_OF_DESKTOPS", 4);
    // Silence has to be observed for a fixed time, since there is no event to wait for.
    testsupport::processEventsFor(200);
    EXPECT_EQ(switches, 1) << "another root property is no switch";

    desktop.removeListener(id);
    manager.setRootProperty("_NET_CURRENT_DESKTOP", 0);
    testsupport::processEventsFor(200);
    EXPECT_EQ(switches, 1) << "a removed listener hears nothing";
}

TEST(X11ActiveDesktop, AListenerMayRemoveItselfWhileCalled)
{
    WindowManagerStandIn manager;
    ASSERT_TRUE(manager.isOpen()) << "needs an X server (DISPLAY)";
    platform::X11ActiveDesktop desktop;
    int calls = 0;
    int id = 0;
    // The listener captures id by reference because the number is assigned after addListener
    // returns; a copy would still be 0.
    id = desktop.addListener([&] {
        ++calls;
        desktop.removeListener(id);
    });
    // This listener is added after the one that removes itself. It must hear both changes, which
    // shows that a removal during the calls does not make the next listener miss its turn.
    int others = 0;
    desktop.addListener([&] { ++others; });

    manager.setRootProperty("_NET_CURRENT_DESKTOP", 2);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return others == 1; }, 3000));
    manager.setRootProperty("_NET_CURRENT_DESKTOP", 3);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return others == 2; }, 3000));

    EXPECT_EQ(calls, 1);
}

} // namespace
