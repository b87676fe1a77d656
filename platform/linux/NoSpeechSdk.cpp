/*
 * Each factory ignores its arguments and returns null, so callers have to test the pointer before
 * they use it.
 */
#include "platform/linux/NoSpeechSdk.h"

namespace platform
{

std::unique_ptr<SPXSpeechConfiguration> NoSpeechSdk::speechConfiguration(const QString &, const QString &)
{
    return nullptr;
}

std::unique_ptr<SPXPushAudioInputStream> NoSpeechSdk::pushAudioInputStream()
{
    return nullptr;
}

std::unique_ptr<SPXSpeechRecognizer> NoSpeechSdk::speechRecognizer(
    SPXSpeechConfiguration &, const SPXAudioConfiguration &)
{
    return nullptr;
}

} // namespace platform
