#pragma once

#include "platform/SpeechSynthesizer.h"

#include <memory>

class QTextToSpeech;

namespace platform
{

// Qt's text to speech with its default engine (flite on Debian); the engine is loaded on
// the first text, so a run that speaks nothing never loads it.
class QtSpeechSynthesizer : public SpeechSynthesizer
{
public:
    QtSpeechSynthesizer();
    ~QtSpeechSynthesizer() override;

    void speak(
        const QString &text, const QString &language, double rate, double pitchMultiplier, double volume) override;

private:
    std::unique_ptr<QTextToSpeech> m_speech;
};

} // namespace platform
