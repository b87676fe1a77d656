#pragma once

#include "platform/SpeechSdk.h"

namespace platform
{

// The vendor's speech SDK exists for neither Debian nor Linux desktops at large: nothing
// can be made, so a recognition that needs it gets no configuration.
class NoSpeechSdk : public SpeechSdk
{
public:
    std::unique_ptr<SPXSpeechConfiguration> speechConfiguration(const QString &, const QString &) override;
    std::unique_ptr<SPXPushAudioInputStream> pushAudioInputStream() override;
    std::unique_ptr<SPXSpeechRecognizer> speechRecognizer(
        SPXSpeechConfiguration &, const SPXAudioConfiguration &) override;
};

} // namespace platform
