#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform
{

// One recording from the computer's default audio input, asked for 16 kHz mono signed
// 16-bit little-endian PCM. Reads arrive in whatever sizes the input gives, on a thread of
// the capture's own.
class AudioCapture
{
public:
    using ReadHandler = std::function<void(const QByteArray &pcm)>;

    virtual ~AudioCapture() = default;

    // Opens the input and starts reading into the handler. False, with the reason in
    // error, when there is no input or it cannot be opened; nothing is read then.
    virtual bool start(ReadHandler handler, QString &error) = 0;
    // Stops reading. Once it returns the handler is not called again. Safe to repeat.
    virtual void stop() = 0;
};

// The computer's audio input.
class AudioInput
{
public:
    virtual ~AudioInput() = default;

    // Whether the system lists any audio input device at all.
    virtual bool hasInput() const = 0;
    // A new capture, not started.
    virtual std::unique_ptr<AudioCapture> createCapture() = 0;
};

} // namespace platform
