#pragma once

#include <QString>

class ScreenRegionSelector;

namespace platform
{
class Accessibility;
class GlobalInput;
class Permissions;
struct InputEvent;
} // namespace platform

// Watches the keyboard of the whole session for two shortcuts: Control+Q opens the
// screen-region capture and Escape closes it, whichever application has the focus.
// Control+Q is held back from that application; every other key reaches it untouched,
// and no key but the two shortcuts is ever logged. Also reads the selection and types
// text into the front application. Main thread only.
class LocalEventTool
{
public:
    struct Collaborators {
        platform::GlobalInput &input;
        platform::Permissions &permissions;
        platform::Accessibility &accessibility;
        ScreenRegionSelector &regionSelector;
    };

    static LocalEventTool &sharedLocalEventTool();

    explicit LocalEventTool(const Collaborators &collaborators);
    ~LocalEventTool();
    LocalEventTool(const LocalEventTool &) = delete;
    LocalEventTool &operator=(const LocalEventTool &) = delete;

    // Does nothing without the accessibility permission, and nothing more while monitoring.
    void startEventMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return m_listener != 0; }

    // The text selected in any application; empty when none or without the permission.
    QString getSelectedText();
    QString getCurrentFocusedElementInfo();
    // Types the text into the focused window, one character after another.
    void inputText(const QString &text);

private:
    bool isTrusted();
    void eventCallback(const platform::InputEvent &event);

    Collaborators m_collaborators;
    int m_listener = 0;
    bool m_grabbed = false;
};
