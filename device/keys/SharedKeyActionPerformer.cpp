/*
 * Passes each key action on to a shared manager and keeps no state of its own. Enter and window
 * switching take the way through RVActionManager, whose shared instance uses the same keyboard
 * manager that the other actions call directly.
 */
#include "device/keys/SharedKeyActionPerformer.h"

#include "device/input/RVKeyboardEventManager.h"
#include "device/keys/RVActionManager.h"

void SharedKeyActionPerformer::sendEnterWithKeyBoard()
{
    RVActionManager::sharedRVActionManager().sendEnterWithKeyBoard();
}

void SharedKeyActionPerformer::sendWindowTabWithKeyBoard()
{
    RVActionManager::sharedRVActionManager().sendWindowTabWithKeyBoard();
}

void SharedKeyActionPerformer::performActionBasedOnActiveApp()
{
    RVKeyboardEventManager::sharedRVKeyboardEventManager().performActionBasedOnActiveApp();
}

void SharedKeyActionPerformer::backHome()
{
    RVKeyboardEventManager::sharedRVKeyboardEventManager().backHome();
}

void SharedKeyActionPerformer::lockScreeen()
{
    RVKeyboardEventManager::sharedRVKeyboardEventManager().lockScreeen();
}

void SharedKeyActionPerformer::simulateCombinationKeyEvent()
{
    // Types the chord from the settings, or nothing when that setting holds no valid one.
    RVKeyboardEventManager::sharedRVKeyboardEventManager().simulateCombinationKeyEvent();
}
