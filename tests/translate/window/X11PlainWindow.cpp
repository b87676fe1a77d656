// A window of another program on the test's X server, where the pointer can be moved
// over something that is not ours. Arguments: x y width height. Prints "shown" once the
// window is on the screen and ends when its standard input closes.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), std::atoi(argv[1]),
        std::atoi(argv[2]), unsigned(std::atoi(argv[3])), unsigned(std::atoi(argv[4])), 0, 0,
        WhitePixel(display, DefaultScreen(display)));
    XSelectInput(display, window, StructureNotifyMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask);
    XMapRaised(display, window);
    XEvent event;
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSync(display, False);
    std::puts("shown");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) { }
    XCloseDisplay(display);
    return 0;
}
