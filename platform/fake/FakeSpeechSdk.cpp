/*
 * These fakes replace a speech SDK in tests: the code under test writes audio and registers
 * handlers, while the test inspects the records and fires events by hand. FakeSpeechSdk makes the
 * objects and keeps raw pointers to the latest ones, so the test can reach what the caller now
 * owns. The stream and the recognizer each guard their state with their own mutex, because test
 * and caller may run on different threads.
 */
#include "platform/fake/FakeSpeechSdk.h"

#include <chrono>

namespace platform
{

void FakePushAudioInputStream::write(const QByteArray &pcm)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        ++m_writesAfterClose;
    // Outside the mutex this count is above zero only while a write waits in the line after next,
    // since the wait gives up the lock. That is what lets close() see an overlap.
    ++m_writing;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_holding; });
    m_written += pcm;
    --m_writing;
}

void FakePushAudioInputStream::close()
{
    const std::lock_guard lock(m_mutex);
    // A held write has released the mutex, so close() gets in and counts the overlap instead of
    // blocking.
    if (m_writing > 0)
        ++m_overlaps;
    m_closed = true;
}

QByteArray FakePushAudioInputStream::written() const
{
    const std::lock_guard lock(m_mutex);
    return m_written;
}

bool FakePushAudioInputStream::isClosed() const
{
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

int FakePushAudioInputStream::writesAfterClose() const
{
    const std::lock_guard lock(m_mutex);
    return m_writesAfterClose;
}

int FakePushAudioInputStream::overlaps() const
{
    const std::lock_guard lock(m_mutex);
    return m_overlaps;
}

void FakePushAudioInputStream::holdWrites()
{
    const std::lock_guard lock(m_mutex);
    m_holding = true;
}

// Returns false if no write has arrived within five seconds, so a failing test ends instead of
// hanging.
bool FakePushAudioInputStream::waitForHeldWrite()
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_writing > 0; });
}

void FakePushAudioInputStream::releaseWrites()
{
    const std::lock_guard lock(m_mutex);
    m_holding = false;
    m_changed.notify_all();
}

void FakeSPXSpeechRecognizer::addRecognizingEventHandler(std::function<void(const QString &)> handler)
{
    const std::lock_guard lock(m_mutex);
    m_recognizing = std::move(handler);
}

void FakeSPXSpeechRecognizer::addRecognizedEventHandler(std::function<void(SPXResultReason, const QString &)> handler)
{
    const std::lock_guard lock(m_mutex);
    m_recognized = std::move(handler);
}

void FakeSPXSpeechRecognizer::addCanceledEventHandler(std::function<void(const QString &)> handler)
{
    const std::lock_guard lock(m_mutex);
    m_canceled = std::move(handler);
}

void FakeSPXSpeechRecognizer::addSessionStoppedEventHandler(std::function<void()> handler)
{
    const std::lock_guard lock(m_mutex);
    m_sessionStopped = std::move(handler);
}

void FakeSPXSpeechRecognizer::startContinuousRecognition()
{
    const std::lock_guard lock(m_mutex);
    m_running = true;
}

void FakeSPXSpeechRecognizer::stopContinuousRecognition()
{
    const std::lock_guard lock(m_mutex);
    m_running = false;
}

// The handler runs on the calling thread under the mutex, which is not recursive: a handler must
// not call back into this recognizer. Without a handler the event is dropped.
void FakeSPXSpeechRecognizer::recognizing(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    if (m_recognizing)
        m_recognizing(text);
}

void FakeSPXSpeechRecognizer::recognized(SPXResultReason reason, const QString &text)
{
    const std::lock_guard lock(m_mutex);
    if (m_recognized)
        m_recognized(reason, text);
}

void FakeSPXSpeechRecognizer::canceled(const QString &errorDetails)
{
    const std::lock_guard lock(m_mutex);
    if (m_canceled)
        m_canceled(errorDetails);
}

void FakeSPXSpeechRecognizer::sessionStopped()
{
    const std::lock_guard lock(m_mutex);
    if (m_sessionStopped)
        m_sessionStopped();
}

bool FakeSPXSpeechRecognizer::isRunning() const
{
    const std::lock_guard lock(m_mutex);
    return m_running;
}

// An empty function counts as absent, so replacing a handler with an empty one lowers the result.
int FakeSPXSpeechRecognizer::handlerCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(bool(m_recognizing)) + int(bool(m_recognized)) + int(bool(m_canceled)) + int(bool(m_sessionStopped));
}

std::unique_ptr<SPXSpeechConfiguration> FakeSpeechSdk::speechConfiguration(const QString &key, const QString &region)
{
    // Recorded before the check, so refused requests show too: key "k" with an empty region adds
    // "k@" and returns null.
    subscriptions << key + QLatin1Char('@') + region;
    if (key.isEmpty() || region.isEmpty())
        return nullptr;
    auto configuration = std::make_unique<Configuration>();
    lastConfiguration = configuration.get();
    return configuration;
}

std::unique_ptr<SPXPushAudioInputStream> FakeSpeechSdk::pushAudioInputStream()
{
    auto stream = std::make_unique<FakePushAudioInputStream>();
    lastStream = stream.get();
    return stream;
}

std::unique_ptr<SPXSpeechRecognizer> FakeSpeechSdk::speechRecognizer(
    SPXSpeechConfiguration &, const SPXAudioConfiguration &audio)
{
    auto recognizer = std::make_unique<FakeSPXSpeechRecognizer>();
    lastRecognizer = recognizer.get();
    // Kept so that a test can compare it with lastStream.
    streamOfLastRecognizer = &audio.stream;
    return recognizer;
}

} // namespace platform
