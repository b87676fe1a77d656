#pragma once

#include "base/util/Scheduler.h"
#include "voice/engines/ServiceSocketPress.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AudioAsrSuperServiceDelegate;
class LanguageManger;
class QWebSocket;
class ServiceSettings;
struct IflyDictationResult;

// One key press on the dictation service: its connection, the audio not yet sent, the
// utterance clock, and what the press may cost whatever the peer does. Every answer goes to
// the receiver the press began with, also when the next press has begun in the meantime.
// After the release the press runs until its final result, or until its deadline, and then
// tells its owner that it has ended. Main thread.
class IflyDictationPress : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype FrameBytes = 1280;
    static constexpr int UtteranceTicks = 55;

    struct Context {
        const ServiceSettings &settings;
        const LanguageManger &language;
        Scheduler &scheduler;
    };

    // Opens the first connection and starts the utterance clock.
    IflyDictationPress(Context context, std::shared_ptr<AudioAsrSuperServiceDelegate> receiver,
        std::function<void(IflyDictationPress &)> ended, QObject *parent);
    ~IflyDictationPress() override;

    // Audio of this press, in order; it is sent in frames while the press is held.
    void takeAudio(const QByteArray &pcm);
    // The key was released: the last frame goes out, and the final result is awaited.
    void release();

    bool isEnd() const { return m_isEnd; }
    bool hasEnded() const { return m_hasEnded; }
    qint64 timeIndex() const { return m_timeIndex; }
    qsizetype bufferedBytes() const { return m_buffer.size(); }

private:
    void requestWebSocket();
    void dropWebSocket();
    bool isOpen() const;
    void sendBufferedFrames();
    void sendFirstAudio(const QByteArray &audio);
    void sendLastAudio();
    void sendFrame(const QByteArray &frame);
    void createTimer();
    void stopTimer();
    // Nothing more of this press is sent.
    void dropAudio();
    void timeSource();
    void resultDictionary(const IflyDictationResult &result);
    void reConnectWebSocket();
    void end();

    void webSocketDidOpen(QWebSocket *socket);
    void webSocketDidFail(QWebSocket *socket);
    void webSocketDidClose(QWebSocket *socket);
    void webSocketDidReceiveMessage(QWebSocket *socket, const QByteArray &message);

    Context m_context;
    std::function<void(IflyDictationPress &)> m_ended;
    QPointer<QWebSocket> m_webSocket;
    bool m_webSocketOpened = false;
    // The current connection's first frame went out.
    bool m_firstFrameSent = false;
    // The current connection carried its last frame: new audio waits for the next one.
    bool m_utteranceClosing = false;
    // The current connection delivered its utterance's final result.
    bool m_finalReceived = false;
    bool m_isEnd = false;
    bool m_hasEnded = false;
    qint64 m_timeIndex = 0;
    QByteArray m_buffer;
    Scheduler::Token m_timerStart = 0;
    Scheduler::Token m_timer = 0;
    ServiceSocketPress m_press;
};
