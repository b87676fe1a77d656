#pragma once

#include "base/util/Scheduler.h"
#include "voice/engines/AudioAsrSuperService.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>

class QWebSocket;
class RVAudioObjectManager;
class ServiceSettings;
struct IflyDictationResult;

// The iFlytek streaming dictation engine: the session's PCM goes to the service over a
// signed WebSocket in 1280-byte frames, and the service's answers come back as partial,
// appended and final text. Every 55 seconds the engine ends the utterance itself and, while
// the key is held, goes on over a new connection. The service's address and account are
// settings ("iflytek/..."); TLS is verified. All state lives on the main thread: audio from
// other threads is handed over there.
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

    void beginAsrRecognition() override;
    // Sends the last frame; audio that comes later is only recorded. Speech buffered while
    // the connection was still opening goes out once it opens.
    void endAsrRecognition() override;
    // Any thread: records and meters the chunk, then buffers and sends it on the main thread.
    void pcmDataWorkWithPcm(const QByteArray &pcm) override;

    bool isEnd() const { return m_isEnd; }
    qint64 timeIndex() const { return m_timeIndex; }
    qsizetype bufferedBytes() const { return m_buffer.size(); }

private:
    void requestWebSocket();
    void dropWebSocket();
    bool isOpen() const;
    void takeAudio(const QByteArray &pcm);
    void sendBufferedFrames();
    void sendFirstAudio(const QByteArray &audio);
    void sendCenterAudio(const QByteArray &audio);
    void sendLastAudio();
    void sendFrame(const QByteArray &frame);
    void createTimer();
    void stopTimer();
    void timeSource();
    void resultDictionary(const IflyDictationResult &result);
    void reConnectWebSocket();
    void failRecognition(const char *reason);

    void webSocketDidOpen(QWebSocket *socket);
    void webSocketDidFail(QWebSocket *socket, QAbstractSocket::SocketError error);
    void webSocketDidClose(QWebSocket *socket);
    void webSocketDidReceiveMessage(QWebSocket *socket, const QByteArray &message);

    RVAudioObjectManager &m_recorder;
    const ServiceSettings &m_settings;
    Scheduler &m_scheduler;
    QPointer<QWebSocket> m_webSocket;
    // The current connection failed: it is not replaced when it closes.
    bool m_webSocketFailed = false;
    bool m_webSocketOpened = false;
    // The current connection carried its last frame: new audio waits for the next one.
    bool m_utteranceClosing = false;
    // An answer could not be used: nothing more is sent in this session.
    bool m_recognitionFailed = false;
    bool m_isEnd = true;
    qint64 m_timeIndex = 0;
    QByteArray m_buffer;
    Scheduler::Token m_timerStart = 0;
    Scheduler::Token m_timer = 0;
};
