// A window of another program on the test's X server, where the pointer can be moved
// over something that is not ours. Arguments: x y width height [pattern]. With "pattern"
// every pixel shows a colour of its own place, which the server paints itself whenever the
// window is uncovered. Prints "shown" once the window is on the screen and ends when its
// standard input closes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// The colour of a place: neighbours differ in every direction.
unsigned long patternPixel(int x, int y)
{
    return (static_cast<unsigned long>((x * 7 + y) & 0xFF) << 16)
        | (static_cast<unsigned long>((y * 5 + x) & 0xFF) << 8) | static_cast<unsigned long>(((x ^ y) * 3) & 0xFF);
}

void paintPattern(Display *display, Window window, unsigned width, unsigned height)
{
    const int screen = DefaultScreen(display);
    const Pixmap pixmap = XCreatePixmap(display, window, width, height, unsigned(DefaultDepth(display, screen)));
    XImage *image = XCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
        ZPixmap, 0, nullptr, width, height, 32, 0);
    image->data = static_cast<char *>(std::malloc(size_t(image->bytes_per_line) * height));
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            XPutPixel(image, int(x), int(y), patternPixel(int(x), int(y)));
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display, window, pixmap);
    XFreePixmap(display, pixmap);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 6)
        return 2;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const unsigned width = unsigned(std::atoi(argv[3]));
    const unsigned height = unsigned(std::atoi(argv[4]));
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), std::atoi(argv[1]),
        std::atoi(argv[2]), width, height, 0, 0, WhitePixel(display, DefaultScreen(display)));
    if (argc == 6 && std::strcmp(argv[5], "pattern") == 0)
        paintPattern(display, window, width, height);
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
