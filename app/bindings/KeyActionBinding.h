/*
 * Declares the adapter that lets key dispatch reach two managers through one interface, without
 * needing the header of either.
 */
#pragma once

#include "keys/KeyActionPerformer.h"

class RVActionManager;
class RVKeyboardEventManager;

// Key dispatch's keystrokes: the key actions and keystroke synthesis.
class KeyActionBinding : public KeyActionPerformer
{
public:
    KeyActionBinding(RVActionManager &actions, RVKeyboardEventManager &keyboard);

    void sendEnterWithKeyBoard() override;
    void sendWindowTabWithKeyBoard() override;
    void performActionBasedOnActiveApp() override;
    void backHome() override;
    void lockScreeen() override;
    void simulateCombinationKeyEvent() override;

private:
    // Both managers are borrowed, not owned, and must outlive this object.
    RVActionManager &m_actions;
    RVKeyboardEventManager &m_keyboard;
};
