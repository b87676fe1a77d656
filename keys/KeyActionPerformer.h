#pragma once

// The synthesised keystrokes that key functions send: Return and the application switch
// of the key actions, and the chords of keystroke synthesis.
class KeyActionPerformer
{
public:
    virtual ~KeyActionPerformer() = default;

    // Return (function 11).
    virtual void sendEnterWithKeyBoard() = 0;
    // The application switcher (function 18).
    virtual void sendWindowTabWithKeyBoard() = 0;
    // Back in the front application: up a folder in the file manager, back in a browser
    // (function 12).
    virtual void performActionBasedOnActiveApp() = 0;
    // Show the desktop (function 14).
    virtual void backHome() = 0;
    // Lock the screen (function 24).
    virtual void lockScreeen() = 0;
    // Shift+Alt+Z+X, the AI-key click of a few models.
    virtual void simulateCombinationKeyEvent() = 0;
};
