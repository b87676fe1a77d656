#pragma once

#include "device/keys/VoiceCommandMatcher.h"

// The running application's voice commands.
class SharedVoiceCommandMatcher : public VoiceCommandMatcher
{
public:
    void requestMatchingCmd(const QString &text) override;
};
