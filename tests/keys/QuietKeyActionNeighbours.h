#pragma once

#include "base/session/RVUserInfoData.h"
#include "device/input/RVKeyboardEventManager.h"
#include "device/protocol/SendDataManage.h"
#include "keys/RVActionManager.h"
#include "keys/TranslationRelay.h"
#include "keys/VoiceCommandMatcher.h"
#include "platform/fake/FakeWorkspace.h"

namespace testsupport
{

// The key actions' neighbours that a keystroke test does not look at: no mouse to send
// frames to, no translation, no voice commands.
struct QuietKeyActionNeighbours {
    struct NoVoiceCommands : VoiceCommandMatcher {
        void requestMatchingCmd(const QString &) override { }
    };

    // outMode 1: the application types Control+V.
    RVActionManager::Collaborators collaborators(
        platform::Pasteboard &pasteboard, RVKeyboardEventManager &keyboard, qint32 outMode = 1)
    {
        return { .pasteboard = pasteboard,
            .workspace = workspace,
            .keyboard = keyboard,
            .frames = frames,
            .session = session,
            .translationRelay = noRelay,
            .voiceCommands = noCommands,
            .outMode = [outMode] { return outMode; } };
    }

    platform::FakeWorkspace workspace;
    RVUserInfoData session;
    NullUsbFrameWriter noUsb;
    NullBleFrameWriter noBle;
    SendDataManage frames { SendDataManage::Collaborators { .usb = noUsb, .ble = noBle, .session = session } };
    NullTranslationRelay noRelay;
    NoVoiceCommands noCommands;
};

} // namespace testsupport
