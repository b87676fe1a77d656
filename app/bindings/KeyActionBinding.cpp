/*
 * Splits key dispatch's keystroke requests between two managers: Enter and window Tab go to the
 * action manager, while the active-app action, home, lock and combination keys go to the keyboard
 * event manager. No state is kept here.
 */
#include "app/bindings/KeyActionBinding.h"

#include "device/input/RVKeyboardEventManager.h"
#include "keys/RVActionManager.h"

KeyActionBinding::KeyActionBinding(RVActionManager &actions, RVKeyboardEventManager &keyboard)
    : m_actions(actions)
    , m_keyboard(keyboard)
{
}

void KeyActionBinding::sendEnterWithKeyBoard()
{
    m_actions.sendEnterWithKeyBoard();
}

void KeyActionBinding::sendWindowTabWithKeyBoard()
{
    m_actions.sendWindowTabWithKeyBoard();
}

void KeyActionBinding::performActionBasedOnActiveApp()
{
    m_keyboard.performActionBasedOnActiveApp();
}

void KeyActionBinding::backHome()
{
    m_keyboard.backHome();
}

void KeyActionBinding::lockScreeen()
{
    m_keyboard.lockScreeen();
}

void KeyActionBinding::simulateCombinationKeyEvent()
{
    m_keyboard.simulateCombinationKeyEvent();
}
