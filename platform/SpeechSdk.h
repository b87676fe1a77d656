#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform
{

// A speech service's continuous recogniser, in the shape of the vendor SDK whose objects
// the Microsoft engine uses: a configuration from a subscription key and a region, a push
// stream the engine writes PCM into, and a recogniser reading that stream that reports
// partial text, recognised phrases, cancellations and the end of its session, each on a
// thread of its own.

// Why a phrase event ended; only RecognizedSpeech carries a phrase.
enum class SPXResultReason : int {
    NoMatch = 0,
    RecognizedSpeech = 3,
};

class SPXSpeechConfiguration
{
public:
    virtual ~SPXSpeechConfiguration() = default;

    virtual void setSpeechRecognitionLanguage(const QString &language) = 0;
};

// The caller never writes after close, and never writes and closes at the same time.
class SPXPushAudioInputStream
{
public:
    virtual ~SPXPushAudioInputStream() = default;

    virtual void write(const QByteArray &pcm) = 0;
    virtual void close() = 0;
};

// The audio a recogniser reads: a push stream.
struct SPXAudioConfiguration {
    SPXPushAudioInputStream &stream;
};

// Its handlers run on the recogniser's threads, never after it is destroyed. It goes
// before its stream.
class SPXSpeechRecognizer
{
public:
    virtual ~SPXSpeechRecognizer() = default;

    virtual void addRecognizingEventHandler(std::function<void(const QString &text)> handler) = 0;
    virtual void addRecognizedEventHandler(std::function<void(SPXResultReason reason, const QString &text)> handler)
        = 0;
    virtual void addCanceledEventHandler(std::function<void(const QString &errorDetails)> handler) = 0;
    virtual void addSessionStoppedEventHandler(std::function<void()> handler) = 0;
    virtual void startContinuousRecognition() = 0;
    virtual void stopContinuousRecognition() = 0;
};

// Makes the SDK's objects; each answers null when it cannot be made.
class SpeechSdk
{
public:
    virtual ~SpeechSdk() = default;

    virtual std::unique_ptr<SPXSpeechConfiguration> speechConfiguration(
        const QString &subscriptionKey, const QString &region)
        = 0;
    virtual std::unique_ptr<SPXPushAudioInputStream> pushAudioInputStream() = 0;
    virtual std::unique_ptr<SPXSpeechRecognizer> speechRecognizer(
        SPXSpeechConfiguration &configuration, const SPXAudioConfiguration &audio)
        = 0;
};

} // namespace platform
