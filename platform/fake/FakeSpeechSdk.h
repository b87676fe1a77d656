#pragma once

#include "platform/SpeechSdk.h"

#include <QStringList>

#include <condition_variable>
#include <mutex>

namespace platform
{

// A push stream that keeps what was written and notes every misuse: a write after the
// close, and a write and a close at the same time. A test may hold writes inside write()
// to give a faulty caller the chance to close meanwhile.
class FakePushAudioInputStream : public SPXPushAudioInputStream
{
public:
    void write(const QByteArray &pcm) override;
    void close() override;

    QByteArray written() const;
    bool isClosed() const;
    int writesAfterClose() const;
    int overlaps() const;

    // Writes wait inside write() until released; waitForHeldWrite() returns once one does.
    void holdWrites();
    bool waitForHeldWrite();
    void releaseWrites();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_written;
    bool m_closed = false;
    int m_writesAfterClose = 0;
    int m_overlaps = 0;
    int m_writing = 0;
    bool m_holding = false;
};

// A recogniser whose events the test fires, from whatever thread it likes.
class FakeSPXSpeechRecognizer : public SPXSpeechRecognizer
{
public:
    void addRecognizingEventHandler(std::function<void(const QString &)> handler) override;
    void addRecognizedEventHandler(std::function<void(SPXResultReason, const QString &)> handler) override;
    void addCanceledEventHandler(std::function<void(const QString &)> handler) override;
    void addSessionStoppedEventHandler(std::function<void()> handler) override;
    void startContinuousRecognition() override;
    void stopContinuousRecognition() override;

    void recognizing(const QString &text);
    void recognized(SPXResultReason reason, const QString &text);
    void canceled(const QString &errorDetails);
    void sessionStopped();

    bool isRunning() const;
    int handlerCount() const;

private:
    mutable std::mutex m_mutex; // also held while a handler runs, so none outlives this
    std::function<void(const QString &)> m_recognizing;
    std::function<void(SPXResultReason, const QString &)> m_recognized;
    std::function<void(const QString &)> m_canceled;
    std::function<void()> m_sessionStopped;
    bool m_running = false;
};

// Makes a configuration for any non-empty key and region; remembers the last objects made.
class FakeSpeechSdk : public SpeechSdk
{
public:
    class Configuration : public SPXSpeechConfiguration
    {
    public:
        void setSpeechRecognitionLanguage(const QString &language) override { recognitionLanguage = language; }

        QString recognitionLanguage;
    };

    std::unique_ptr<SPXSpeechConfiguration> speechConfiguration(const QString &key, const QString &region) override;
    std::unique_ptr<SPXPushAudioInputStream> pushAudioInputStream() override;
    std::unique_ptr<SPXSpeechRecognizer> speechRecognizer(
        SPXSpeechConfiguration &configuration, const SPXAudioConfiguration &audio) override;

    // Owned by the engine; valid while it keeps them.
    Configuration *lastConfiguration = nullptr;
    FakePushAudioInputStream *lastStream = nullptr;
    FakeSPXSpeechRecognizer *lastRecognizer = nullptr;
    SPXPushAudioInputStream *streamOfLastRecognizer = nullptr;
    QStringList subscriptions; // "key@region" of every configuration asked for
};

} // namespace platform
