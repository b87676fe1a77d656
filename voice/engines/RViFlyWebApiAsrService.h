#pragma once

#include "base/util/Scheduler.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/engines/PcmInbox.h"
#include "voice/engines/ServiceSocketPress.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>

class QWebSocket;
class RVAudioObjectManager;
class ServiceSettings;
struct IflyDictationAccount;
struct IflyDictationResult;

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
// All state lives on the main thread: audio from other threads is handed over there.
class RViFlyWebApiAsrService : public QObject, public AudioAsrSuperService
{
    Q_OBJECT
public:
    static constexpr qsizetype FrameBytes = 1280;
    static constexpr int UtteranceTicks = 55;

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

    bool isEnd() const { return m_isEnd; }
    qint64 timeIndex() const { return m_timeIndex; }
    qsizetype bufferedBytes() const { return m_buffer.size(); }

private:
    IflyDictationAccount account() const;
    void reportNoAccount();
    void requestWebSocket();
    void dropWebSocket();
    bool isOpen() const;
    void drainInbox();
    void sendBufferedFrames();
    void sendFirstAudio(const QByteArray &audio);
    void sendCenterAudio(const QByteArray &audio);
    void sendLastAudio();
    void sendFrame(const QByteArray &frame);
    void createTimer();
    void stopTimer();
    // Nothing more of this press is sent.
    void dropAudio();
    void timeSource();
    void resultDictionary(const IflyDictationResult &result);
    void reConnectWebSocket();

    void webSocketDidOpen(QWebSocket *socket);
    void webSocketDidFail(QWebSocket *socket, QAbstractSocket::SocketError error);
    void webSocketDidClose(QWebSocket *socket);
    void webSocketDidReceiveMessage(QWebSocket *socket, const QByteArray &message);

    RVAudioObjectManager &m_recorder;
    const ServiceSettings &m_settings;
    Scheduler &m_scheduler;
    QPointer<QWebSocket> m_webSocket;
    bool m_webSocketOpened = false;
    // The current connection carried its last frame: new audio waits for the next one.
    bool m_utteranceClosing = false;
    // The current connection delivered its utterance's final result.
    bool m_finalReceived = false;
    bool m_noAccountLogged = false;
    bool m_isEnd = true;
    qint64 m_timeIndex = 0;
    QByteArray m_buffer;
    Scheduler::Token m_timerStart = 0;
    Scheduler::Token m_timer = 0;
    ServiceSocketPress m_press;
    PcmInbox m_inbox; // chunks on their way to m_buffer
};
