#pragma once

#include "translate/snapshot/Image.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QScreen;
class SnipViewController;
class SnipWindow;

namespace platform
{
class ScreenCapture;
}

// One screen of a snapshot: freezes what the screen shows, then covers it with a window
// that shows the frozen image and lets the user drag a rectangle on it.
class SnipWindowController : public QObject
{
public:
    using StartBlock = std::function<void(SnipWindowController &controller)>;
    using EndBlock = std::function<void(SnipWindowController &controller, std::optional<Image> image)>;
    using EscapeBlock = std::function<void()>;

    explicit SnipWindowController(platform::ScreenCapture &capture);
    // Closes the window and lets it go.
    ~SnipWindowController() override;

    void setStartBlock(StartBlock block) { m_startBlock = std::move(block); }
    void setEndBlock(EndBlock block) { m_endBlock = std::move(block); }
    void setEscapeBlock(EscapeBlock block) { m_escapeBlock = std::move(block); }

    // The screen as it is now, one pixel per pixel of the screen; its size in points is
    // its size in pixels.
    Image screenshot(QScreen *screen);
    // Freezes the screen first, then shows the window over it.
    void captureWithScreen(QScreen *screen);
    // Takes the window off the screen; its events reach no block afterwards.
    void close();

    SnipWindow *window() const { return m_window; }
    SnipViewController *snipViewController() const { return m_snipViewController; }

private:
    platform::ScreenCapture &m_capture;
    StartBlock m_startBlock;
    EndBlock m_endBlock;
    EscapeBlock m_escapeBlock;
    QPointer<SnipWindow> m_window;
    QPointer<SnipViewController> m_snipViewController;
};
