/*
 * Simulates audio capture for tests. createCapture gives a capture to the caller while the input
 * keeps a shared pointer to the same state, so a test can still query a capture after its owner
 * has destroyed it. Reads start in deliver or stop, which take the handler out under the state's
 * mutex and then run it on another thread.
 */
#include "platform/fake/FakeAudioInput.h"

#include <thread>

namespace platform
{

namespace
{

void deliverOnOwnThread(const AudioCapture::ReadHandler &handler, const QByteArray &pcm)
{
    // The join keeps the captured references valid and makes delivery synchronous; a handler that
    // waits for the calling thread would deadlock.
    std::thread([&handler, &pcm] { handler(pcm); }).join();
}

} // namespace

FakeAudioCapture::FakeAudioCapture(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

FakeAudioCapture::~FakeAudioCapture()
{
    stop();
}

bool FakeAudioCapture::start(ReadHandler handler, QString &error)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->failToOpen) {
        error = m_state->failure;
        return false;
    }
    m_state->handler = std::move(handler);
    m_state->started = true;
    return true;
}

void FakeAudioCapture::stop()
{
    ReadHandler handler;
    QList<QByteArray> inFlight;
    {
        const std::lock_guard lock(m_state->mutex);
        // The destructor's stop after an explicit one ends here, so the in-flight reads are
        // delivered only once.
        if (!m_state->started || m_state->stopped)
            return;
        m_state->stopped = true;
        handler = std::move(m_state->handler);
        m_state->handler = nullptr;
        inFlight = m_state->inFlightAtStop;
    }
    // The mutex is released by now, so a handler can call lastStopped, and gets true, without
    // deadlocking.
    for (const QByteArray &pcm : inFlight)
        deliverOnOwnThread(handler, pcm);
}

void FakeAudioInput::failWith(const QString &reason)
{
    m_failure = reason;
}

void FakeAudioInput::setInFlightAtStop(const QList<QByteArray> &reads)
{
    m_inFlightAtStop = reads;
    // Each capture holds its own copy of the reads, so those already made must be updated too.
    for (const auto &state : m_captures) {
        const std::lock_guard lock(state->mutex);
        state->inFlightAtStop = reads;
    }
}

std::unique_ptr<AudioCapture> FakeAudioInput::createCapture()
{
    auto state = std::make_shared<FakeAudioCapture::State>();
    state->failToOpen = !m_failure.isEmpty();
    state->failure = m_failure;
    state->inFlightAtStop = m_inFlightAtStop;
    m_captures << state;
    return std::make_unique<FakeAudioCapture>(state);
}

bool FakeAudioInput::lastStarted() const
{
    if (m_captures.isEmpty())
        return false;
    const std::lock_guard lock(m_captures.last()->mutex);
    return m_captures.last()->started;
}

bool FakeAudioInput::lastStopped() const
{
    if (m_captures.isEmpty())
        return false;
    const std::lock_guard lock(m_captures.last()->mutex);
    return m_captures.last()->stopped;
}

bool FakeAudioInput::deliver(const QByteArray &pcm)
{
    if (m_captures.isEmpty())
        return false;
    FakeAudioCapture::ReadHandler handler;
    {
        const std::lock_guard lock(m_captures.last()->mutex);
        if (!m_captures.last()->started || m_captures.last()->stopped)
            return false;
        handler = m_captures.last()->handler;
    }
    deliverOnOwnThread(handler, pcm);
    return true;
}

} // namespace platform
