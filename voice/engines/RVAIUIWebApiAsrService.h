#pragma once

#include "base/util/Scheduler.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/engines/PcmInbox.h"
#include "voice/engines/ServiceSocketPress.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

class QWebSocket;
class RVAudioObjectManager;
class ServiceSettings;

// The engine on the iFlytek AIUI web socket: the session's PCM goes, as raw binary frames
// of 1280 bytes, through the configured HTTP proxy (a CONNECT tunnel carrying TLS end to
// end) to the service, whose JSON answers become partial, appended and final text. The
// URL is signed with a SHA-256 checksum of the API key, the time and the parameters. An
// utterance clock closes the connection after 55 ticks; while the key is held every close
// is followed by a new connection, at once when the engine closed it, after a growing delay
// and a few times only when the peer did. Messages over the limit close the connection for
// the press, text past the press's cap is dropped, and the final result is awaited only for
// a while after the release; without it, a final result with no text of its own is reported
// for the text already recognised.
// The limits are settings ("aiui/..."). No voice session selects this engine.
//
// The buffer, the clock, the end flag and the socket belong to the thread that made the
// engine (the main thread); chunks from other threads are handed over to it.
class RVAIUIWebApiAsrService : public AudioAsrSuperService
{
public:
    static RVAIUIWebApiAsrService &sharedRVAIUIWebApiAsrService();

    RVAIUIWebApiAsrService(const Collaborators &collaborators, RVAudioObjectManager &recorder,
        const ServiceSettings &settings, Scheduler &scheduler);
    ~RVAIUIWebApiAsrService() override;

    static constexpr qsizetype FrameBytes = 1280;
    static constexpr int CloseAfterTicks = 55;

    void beginAsrRecognition() override;
    // Sends the rest of the audio and the end marker, and stops the clock. Once per session.
    void endAsrRecognition() override;
    // Records and meters the chunk, then streams it. Any thread.
    void pcmDataWorkWithPcm(const QByteArray &pcm) override;

    void requestWebSocket();
    // The connected mouse's serial number as the service's device identity.
    QString getAuthId() const;
    static QString authIdFromSerialNumber(const QString &sn);
    void createTimer();
    void stopTimer();
    void timeSource();
    void getCompleteResultFromDic(const QJsonObject &message);
    // Opens a new connection unless the session's audio has ended.
    void reConnectWebSocket();

    // The current connection, if any.
    const QWebSocket *webSocket() const { return m_webSocket; }
    bool isEnd() const { return m_isEnd; }
    qint64 timeIndex() const { return m_timeIndex; }

private:
    QUrl signedUrl() const;
    QByteArray connectionParameter() const;
    void retireWebSocket();
    // Nothing more of this press is sent.
    void dropAudio();
    bool isOpen() const;
    bool send(const QByteArray &message);
    void drainInbox();
    void sendFrames();
    void webSocketClosed(bool tooLarge);
    void logResult(qint64 type, const QString &text);

    // Lives on the engine's thread: the context of its sockets' events and queued work.
    QObject m_context;
    RVAudioObjectManager &m_recorder;
    const ServiceSettings &m_settings;
    Scheduler &m_scheduler;

    QWebSocket *m_webSocket = nullptr; // a child of m_context
    quint64 m_connectionNumber = 0; // tells the current socket's events from older ones
    bool m_connectionFailed = false; // a failure is final for its socket
    bool m_connectionOpened = false;
    bool m_closedByEngine = false; // the current socket was closed here, not by the peer
    bool m_isEnd = true;
    qint64 m_timeIndex = 0;
    Scheduler::Token m_timer = 0;
    QByteArray m_buffer;
    ServiceSocketPress m_press;
    PcmInbox m_inbox; // chunks from other threads on their way to m_buffer
};
