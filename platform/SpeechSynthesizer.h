#pragma once

#include <QString>

namespace platform
{

// Reads a text aloud. The values are those of the panel's voice: rate 0 to 1 with 0.5 the
// normal speed, pitch a multiplier from 0.5 to 2 with 1 the voice's own, volume 0 to 1.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer() = default;
    virtual void speak(const QString &text, const QString &language, double rate, double pitchMultiplier, double volume)
        = 0;
};

} // namespace platform
