#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform
{
class AudioCapture;
class AudioInput;
} // namespace platform

// One recording of the computer's audio input, for one session: 16 kHz mono signed 16-bit
// PCM handed on in chunks of exactly 1280 bytes (40 ms) on the capture's thread. At the
// stop, the last partial chunk is filled up with silence; of the chunks that come after
// the stop only the first is handed on. Configured, recording, stopped: a stopped capture
// is not started again. Start and stop on the main thread.
class RVAudioQueueCapture
{
public:
    using Block = std::function<void(const QByteArray &pcm)>;

    static constexpr qsizetype ChunkBytes = 1280;

    explicit RVAudioQueueCapture(platform::AudioInput &input);
    ~RVAudioQueueCapture();
    RVAudioQueueCapture(const RVAudioQueueCapture &) = delete;
    RVAudioQueueCapture &operator=(const RVAudioQueueCapture &) = delete;

    // Starts recording into the block. False, with the reason in error, when the input
    // cannot be opened: nothing records then.
    bool startRecordWithBlock(Block block, QString &error);
    // Stops recording; nothing when not recording.
    void stopRecord();

    bool isRecording() const { return m_isRecording.load(); }

private:
    void takeRead(const QByteArray &pcm);
    // Under m_mutex: whether a finished chunk goes on, counting those after the stop.
    bool passesLocked();

    std::unique_ptr<platform::AudioCapture> m_capture;
    Block m_block;
    std::atomic<bool> m_isRecording = false;
    std::mutex m_mutex; // the partial chunk and the after-stop count
    QByteArray m_partial;
    int m_afterStopCount = 0;
};
