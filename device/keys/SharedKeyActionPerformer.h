#pragma once

#include "device/keys/KeyActionPerformer.h"

// The running application's key actions and keystroke synthesis.
class SharedKeyActionPerformer : public KeyActionPerformer
{
public:
    void sendEnterWithKeyBoard() override;
    void sendWindowTabWithKeyBoard() override;
    void performActionBasedOnActiveApp() override;
    void backHome() override;
    void lockScreeen() override;
    void simulateCombinationKeyEvent() override;
};
