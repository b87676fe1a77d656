#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform
{

// One answer of a recognition task. A partial result carries the whole transcription so
// far; the final one ends the task. An error ends it too, with what was recognised.
struct SpeechRecognitionResult {
    QString text;
    bool isFinal = false;
    QString error;
};

// The recognition of one utterance. Dropping the task ends its audio as endAudio does: the
// final result still comes.
class SpeechRecognitionTask
{
public:
    virtual ~SpeechRecognitionTask() = default;

    // 16 kHz mono signed 16-bit little-endian PCM; ignored after endAudio. Any thread.
    virtual void appendAudio(const QByteArray &pcm) = 0;
    // No more audio: the final result follows. Safe to repeat.
    virtual void endAudio() = 0;
};

// The desktop's offline speech recogniser.
class SpeechRecognizer
{
public:
    using ResultHandler = std::function<void(const SpeechRecognitionResult &result)>;

    virtual ~SpeechRecognizer() = default;

    // Whether there is a recogniser for the locale identifier ("en", "en_us", ...).
    virtual bool supportsLocale(const QString &locale) const = 0;
    // A task that reports to the handler on the recogniser's own thread: partial results as
    // the transcription changes, then one final result after the end of its audio. A new
    // task's results follow the final result of the task before it. Null when the locale
    // has no recogniser.
    virtual std::unique_ptr<SpeechRecognitionTask> recognitionTask(const QString &locale, ResultHandler handler) = 0;
};

} // namespace platform
