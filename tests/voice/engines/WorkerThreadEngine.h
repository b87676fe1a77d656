#pragma once

#include "voice/engines/AudioAsrSuperService.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <thread>

namespace voicetest
{

// An engine that hears nothing and reports what the test gives it, from a thread of its
// own, as the real engines report from their sockets and decoders.
class WorkerThreadEngine : public AudioAsrSuperService
{
public:
    using AudioAsrSuperService::AudioAsrSuperService;

    void beginAsrRecognition() override { ++begun; }
    void endAsrRecognition() override { ++ended; }

    void report(const QString &text, AsrResultType type)
    {
        std::shared_ptr<AudioAsrSuperServiceDelegate> receiver = delagate();
        std::thread([receiver, text, type] { receiver->backAudioIdentificationText(text, type); }).join();
    }

    int begun = 0;
    int ended = 0;
};

} // namespace voicetest
