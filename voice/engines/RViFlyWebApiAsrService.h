#pragma once

#include "base/util/Scheduler.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/engines/IflyDictationPress.h"
#include "voice/engines/PcmInbox.h"

#include <QObject>
#include <QPointer>

class RVAudioObjectManager;
class ServiceSettings;

// The iFlytek streaming dictation engine: the session's PCM goes to the service over a
// signed WebSocket in 1280-byte frames, and the service's answers come back as partial,
// appended and final text. Every 55 seconds the engine ends the utterance itself and, while
// the key is held, goes on over a new connection. The service's address, account and socket
// limits are settings ("iflytek/..."); TLS is verified. A peer that misbehaves costs a press
// little: large messages close the connection, text past the press's cap is dropped, early
// closes are retried a few times after growing delays, and the final result is awaited only
// for a while after the release. When recognition ends without the final result, a final
// result with no text of its own is reported for the text already recognised, so it still
// goes where the session sends it.
// Each press has a connection of its own (IflyDictationPress) and keeps the receiver it began
// with: a press begun before the last one's final result leaves that one to finish, and the
// final result still goes where its own press sends it.
// All state lives on the main thread: audio from other threads is handed over there.
class RViFlyWebApiAsrService : public QObject, public AudioAsrSuperService
{
    Q_OBJECT
public:
    static constexpr qsizetype FrameBytes = IflyDictationPress::FrameBytes;
    static constexpr int UtteranceTicks = IflyDictationPress::UtteranceTicks;

    static RViFlyWebApiAsrService &sharedRViFlyWebApiAsrService();

    RViFlyWebApiAsrService(const Collaborators &collaborators, RVAudioObjectManager &recorder,
        const ServiceSettings &settings, Scheduler &scheduler);
    ~RViFlyWebApiAsrService() override;

    // Without an account in the settings the overlay says that this language has no
    // recognition service; no connection is opened and the audio is only recorded.
    void beginAsrRecognition() override;
    // Sends every chunk captured so far, in order, then the last frame; audio that comes
    // later is only recorded. Speech buffered while the connection was still opening goes
    // out once it opens.
    void endAsrRecognition() override;
    // Any thread: records and meters the chunk, then buffers and sends it on the main thread.
    void pcmDataWorkWithPcm(const QByteArray &pcm) override;

    // Of the current or last press.
    bool isEnd() const { return !m_current || m_current->isEnd(); }
    qint64 timeIndex() const { return m_current ? m_current->timeIndex() : 0; }
    qsizetype bufferedBytes() const { return m_current ? m_current->bufferedBytes() : 0; }

private:
    void reportNoAccount();
    void drainInbox();
    void pressEnded(IflyDictationPress &press);

    RVAudioObjectManager &m_recorder;
    const ServiceSettings &m_settings;
    Scheduler &m_scheduler;
    bool m_noAccountLogged = false;
    // Earlier presses that still await their final results are children of the engine too.
    QPointer<IflyDictationPress> m_current;
    PcmInbox m_inbox; // chunks on their way to the current press
};
