#pragma once

#include <QString>

#include <functional>

class ServiceSettings;
struct KeyChord;

namespace platform
{
class ActiveApplication;
class KeySynth;
class ScreenLock;
} // namespace platform

// Keystrokes that key actions type into the user's front application. Keys and flags are
// given as Mac virtual key codes and event flags; every key pressed here is released
// again, so a key-down request types a whole key press. The chords whose meaning differs
// between desktops come from the [keys] settings. Main thread only.
class RVKeyboardEventManager
{
public:
    struct Collaborators {
        platform::KeySynth &keySynth;
        platform::ActiveApplication &activeApplication;
        platform::ScreenLock &screenLock;
        const ServiceSettings &settings;
        // Whether synthesised keystrokes can reach other applications; empty: the key
        // synthesiser is available.
        std::function<bool()> accessibilityGranted {};
        // Shows the page that explains the missing permission.
        std::function<void()> openAuthWebView {};
    };

    static RVKeyboardEventManager &sharedRVKeyboardEventManager();

    explicit RVKeyboardEventManager(Collaborators collaborators);
    RVKeyboardEventManager(const RVKeyboardEventManager &) = delete;
    RVKeyboardEventManager &operator=(const RVKeyboardEventManager &) = delete;

    // Types the key. A release alone types nothing: the press already released the key.
    void postKeyboardEvent(unsigned short key, bool keyDown);
    // Types the key with the modifiers of the flags. Control+Command+Q locks the session
    // and Command+Tab switches applications, as they do on a Mac.
    void postKeyboardEvent(unsigned short key, quint64 combination, bool keyDown);

    // The AI key of some models: the chord its assistant listens for.
    void simulateCombinationKeyEvent();
    // Shows the desktop.
    void backHome();
    // "Back" in the front application: the enclosing folder in a file manager, the
    // previous page in a browser; nothing elsewhere.
    void performActionBasedOnActiveApp();
    void lockScreeen();
    // Switches to the previous application (Alt+Tab).
    void switchWindow();

private:
    void checkAccessibility();
    void post(const KeyChord &chord, int holdMs = 0);
    void postSettingsChord(const QString &settingsKey, int holdMs = 0);

    Collaborators m_collaborators;
};
