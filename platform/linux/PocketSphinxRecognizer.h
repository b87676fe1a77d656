#pragma once

#include "platform/SpeechRecognizer.h"

#include <memory>

namespace platform
{

// Offline US English recognition on pocketsphinx. One decoder, loaded at the first task
// and kept, decodes on a thread of its own, one task after the other, so that no caller
// waits for the model or the decoding. English only, without punctuation.
class PocketSphinxRecognizer : public SpeechRecognizer
{
public:
    explicit PocketSphinxRecognizer(const QString &modelFolder);
    ~PocketSphinxRecognizer() override;

    // "en" and "en_us" in any case, with "_" or "-".
    bool supportsLocale(const QString &locale) const override;
    std::unique_ptr<SpeechRecognitionTask> recognitionTask(const QString &locale, ResultHandler handler) override;

    class DecodingThread;

private:
    std::shared_ptr<DecodingThread> m_thread;
};

} // namespace platform
