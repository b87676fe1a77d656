#pragma once

#include "platform/AudioInput.h"

namespace platform
{

// The default audio input through Qt Multimedia (PulseAudio on Debian), which converts to
// the asked-for format itself.
class QtAudioInput : public AudioInput
{
public:
    bool hasInput() const override;
    std::unique_ptr<AudioCapture> createCapture() override;
};

} // namespace platform
