/*
 * Speaks nothing and appends each request to a list in call order, for a test to compare with what
 * it expects.
 */
#pragma once

#include "platform/SpeechSynthesizer.h"

#include <QList>

namespace platform
{

class FakeSpeechSynthesizer : public SpeechSynthesizer
{
public:
    struct Utterance {
        QString text;
        QString language;
        double rate = 0;
        double pitchMultiplier = 0;
        double volume = 0;
        // Compares the doubles exactly, so expected values must be computed the same way.
        bool operator==(const Utterance &) const = default;
    };

    void speak(
        const QString &text, const QString &language, double rate, double pitchMultiplier, double volume) override
    {
        utterances.append({ text, language, rate, pitchMultiplier, volume });
    }

    QList<Utterance> utterances;
};

} // namespace platform
