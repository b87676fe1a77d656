#pragma once

#include "platform/AudioInput.h"

#include <QList>

#include <memory>
#include <mutex>

namespace platform
{

// A capture that the test feeds: each read reaches the handler on a thread of its own,
// as the real input's do.
class FakeAudioCapture : public AudioCapture
{
public:
    struct State {
        std::mutex mutex;
        ReadHandler handler;
        bool failToOpen = false;
        QString failure;
        bool started = false;
        bool stopped = false;
        // Reads still under way when stop is asked: delivered from within stop.
        QList<QByteArray> inFlightAtStop;
    };

    explicit FakeAudioCapture(std::shared_ptr<State> state);
    ~FakeAudioCapture() override;

    bool start(ReadHandler handler, QString &error) override;
    void stop() override;

private:
    std::shared_ptr<State> m_state;
};

// Hands out fake captures and keeps hold of their state for the test.
class FakeAudioInput : public AudioInput
{
public:
    // The next captures fail to open with this reason (no input device).
    void failWith(const QString &reason);
    // Reads in flight when the captures made and to be made are stopped.
    void setInFlightAtStop(const QList<QByteArray> &reads);
    // Whether the computer lists an audio input device (it does unless told otherwise).
    void setHasInput(bool present) { m_hasInput = present; }

    bool hasInput() const override { return m_hasInput; }
    std::unique_ptr<AudioCapture> createCapture() override;

    int capturesMade() const { return static_cast<int>(m_captures.size()); }
    bool lastStarted() const;
    bool lastStopped() const;
    // One read of the last capture, delivered on another thread; false when the capture is
    // not reading (not started, or stopped).
    bool deliver(const QByteArray &pcm);

private:
    bool m_hasInput = true;
    QString m_failure;
    QList<QByteArray> m_inFlightAtStop;
    QList<std::shared_ptr<FakeAudioCapture::State>> m_captures;
};

} // namespace platform
