/*
 * Applies the voice settings to a speech engine made for the first text, then has it say the text.
 * A language the engine lacks leaves the current locale in place.
 */
#include "platform/linux/QtSpeechSynthesizer.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>
#include <cmath>

namespace platform
{

namespace
{

// Qt counts rate and pitch from -1 to 1 with 0 the voice's own.
double qtRate(double rate)
{
    // 0 gives -1, 0.5 gives 0 and 1 gives 1; anything beyond is clamped.
    return std::clamp(rate * 2 - 1, -1.0, 1.0);
}

double qtPitch(double pitchMultiplier)
{
    // Octaves: 1 gives 0, 2 gives 1 and 0.5 gives -1. Zero and below have no logarithm and take
    // the lowest pitch.
    return pitchMultiplier > 0 ? std::clamp(std::log2(pitchMultiplier), -1.0, 1.0) : -1.0;
}

} // namespace

QtSpeechSynthesizer::QtSpeechSynthesizer() = default;

QtSpeechSynthesizer::~QtSpeechSynthesizer() = default;

void QtSpeechSynthesizer::speak(
    const QString &text, const QString &language, double rate, double pitchMultiplier, double volume)
{
    if (!m_speech)
        m_speech = std::make_unique<QTextToSpeech>();
    const QLocale locale(language);
    if (m_speech->availableLocales().contains(locale))
        m_speech->setLocale(locale);
    m_speech->setRate(qtRate(rate));
    m_speech->setPitch(qtPitch(pitchMultiplier));
    m_speech->setVolume(std::clamp(volume, 0.0, 1.0));
    m_speech->say(text);
}

} // namespace platform
