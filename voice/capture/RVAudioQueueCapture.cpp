/*
 * Cuts capture reads of any size into chunks of ChunkBytes and hands them to the block. takeRead
 * collects bytes in m_partial under the mutex, and stopRecord sends what is left, padded. The
 * block is called after the mutex is released.
 */
#include "voice/capture/RVAudioQueueCapture.h"

#include "base/util/AppLog.h"
#include "platform/AudioInput.h"

#include <QList>

RVAudioQueueCapture::RVAudioQueueCapture(platform::AudioInput &input)
    : m_capture(input.createCapture())
{
    AppLog("缓存区大小%d", static_cast<int>(ChunkBytes));
}

RVAudioQueueCapture::~RVAudioQueueCapture()
{
    stopRecord();
    // Before the members its reads use.
    m_capture.reset();
}

bool RVAudioQueueCapture::startRecordWithBlock(Block block, QString &error)
{
    if (m_isRecording)
        return true;
    m_block = std::move(block);
    {
        const std::lock_guard lock(m_mutex);
        m_afterStopCount = 0;
        // Bytes left from an earlier run would otherwise open the new one.
        m_partial.clear();
    }
    // Set first: the first read may come before start returns.
    m_isRecording = true;
    if (!m_capture->start([this](const QByteArray &pcm) { takeRead(pcm); }, error)) {
        m_isRecording = false;
        return false;
    }
    return true;
}

void RVAudioQueueCapture::stopRecord()
{
    // The exchange lets one caller through, so a repeated stop, or the destructor's, sends no
    // second last chunk.
    if (!m_isRecording.exchange(false))
        return;
    m_capture->stop();
    // No read comes any more: the partial chunk, filled with silence, is the last one.
    QByteArray last;
    {
        const std::lock_guard lock(m_mutex);
        if (m_partial.isEmpty() || !passesLocked())
            return;
        last = m_partial.leftJustified(ChunkBytes, '\0');
        m_partial.clear();
    }
    if (m_block)
        m_block(last);
}

void RVAudioQueueCapture::takeRead(const QByteArray &pcm)
{
    if (pcm.isEmpty()) {
        AppLog("No packets received");
        return;
    }
    QList<QByteArray> chunks;
    {
        const std::lock_guard lock(m_mutex);
        m_partial.append(pcm);
        qsizetype offset = 0;
        // With half a chunk waiting, a read of two chunks yields two and leaves half. Chunks that
        // do not pass are removed too.
        for (; m_partial.size() - offset >= ChunkBytes; offset += ChunkBytes) {
            if (passesLocked())
                chunks << m_partial.mid(offset, ChunkBytes);
        }
        m_partial.remove(0, offset);
    }
    if (!m_block)
        return;
    for (const QByteArray &chunk : chunks)
        m_block(chunk);
}

bool RVAudioQueueCapture::passesLocked()
{
    // While recording, the counter stays untouched; after the stop just the first chunk passes. If
    // a late read in takeRead used that pass, stopRecord drops the partial chunk.
    return m_isRecording || ++m_afterStopCount == 1;
}
