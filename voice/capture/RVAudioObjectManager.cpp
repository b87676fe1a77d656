/*
 * Records streamed PCM to a WAV file and meters its level, as two independent paths. beginRecord
 * opens the file with a placeholder header, writePcmData appends, and endRecord closes it and has
 * the header rewritten from the file size. The mutex guards the handle, path and failure flag
 * across threads; methods ending in Locked expect the caller to hold it. Metering touches none of
 * that state.
 */
#include "voice/capture/RVAudioObjectManager.h"

#include "base/storage/RVSanboxFileManager.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/SharedInstance.h"
#include "voice/capture/AudioLevel.h"
#include "voice/panels/RVSpeechViewShow.h"

#include <limits>

RVAudioObjectManager &RVAudioObjectManager::sharedManager()
{
    return SharedInstance<RVAudioObjectManager>::get();
}

RVAudioObjectManager::RVAudioObjectManager(RVSanboxFileManager &files, RVSpeechViewShow &overlay)
    : m_files(files)
    , m_overlay(overlay)
{
}

RVAudioObjectManager::~RVAudioObjectManager()
{
    // A recording still open gets its lengths here; otherwise its header would keep the
    // placeholder's zero.
    const std::lock_guard lock(m_mutex);
    if (m_fileHandler)
        completeLocked();
}

void RVAudioObjectManager::beginRecord()
{
    AppLog("****** 音频文件写入开始 ******");
    const QString path = m_files.getAFilePathBasedOnAFileName(rv_getCurrentDateString() + QStringLiteral(".wav"));
    const std::lock_guard lock(m_mutex);
    // Must precede the new path: completeLocked rewrites the header of the file that m_filePath
    // names.
    if (m_fileHandler)
        completeLocked();
    m_filePath = path;
    m_fileHandler = m_files.createFileHandleWithPath(path, false);
    m_writeFailed = false;
    // The lengths are filled in at the end. Flushed at once: a full disk shows only there.
    if (m_fileHandler
        && (m_fileHandler->write(wavHeader(0, GetAudioRecorderSettingDictWithChannelNum(1))) != WavHeaderLength
            || !m_fileHandler->flush())) {
        AppLog("Cannot start the recording %s: %s", qUtf8Printable(path), qUtf8Printable(m_fileHandler->errorString()));
        // Without a handle, later chunks are ignored and endRecord leaves the header alone.
        m_fileHandler.reset();
    }
    AppLog("====文件路径%s", qUtf8Printable(path));
}

void RVAudioObjectManager::writePcmData(const QByteArray &pcm)
{
    const std::lock_guard lock(m_mutex);
    // Best effort: a failed write never stops recognition. The recording ends with what
    // reached the file.
    if (m_fileHandler && !m_writeFailed && m_fileHandler->write(pcm) != pcm.size())
        writeFailedLocked();
}

void RVAudioObjectManager::writeFailedLocked()
{
    m_writeFailed = true;
    // A block the file system took only in part gives no reason; trying the rest gives it.
    m_fileHandler->flush();
    AppLog(
        "Cannot write the recording %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(m_fileHandler->errorString()));
}

void RVAudioObjectManager::endRecord()
{
    AppLog("****** 音频文件写入完成 ******");
    const std::lock_guard lock(m_mutex);
    AppLog("%s", qUtf8Printable(m_filePath));
    if (m_fileHandler) {
        completeLocked();
        return;
    }
    // Already completed by an earlier end: its header stays as it is.
    if (m_filePath.isEmpty() || !QFile::exists(m_filePath))
        AppLog("录音存储文件不存在");
}

void RVAudioObjectManager::completeLocked()
{
    // Buffered data may fail only now; a failure already logged is not tried again.
    if (!m_writeFailed && !m_fileHandler->flush())
        writeFailedLocked();
    m_fileHandler->close();
    // Closed before addWavHeadFromPcmData opens the file by path, so the size it reads includes
    // the last chunk.
    m_fileHandler.reset();
    if (!QFile::exists(m_filePath)) {
        AppLog("录音存储文件不存在");
        return;
    }
    addWavHeadFromPcmData(m_filePath, 1);
}

bool RVAudioObjectManager::addWavHeadFromPcmData(const QString &path, int channels)
{
    // ReadWrite keeps the content, where WriteOnly alone would truncate it; writing from position
    // 0 replaces the placeholder and leaves the PCM.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        AppLog("Cannot complete the recording %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    const qint64 dataLength = file.size() - WavHeaderLength;
    // Negative means a file shorter than the header. The upper bound, 4294967295 - 36 =
    // 4294967259, keeps the length plus 36 within 32 bits.
    if (dataLength < 0 || dataLength > std::numeric_limits<quint32>::max() - 36) {
        AppLog("Cannot complete the recording %s: %lld bytes are no WAV file", qUtf8Printable(path),
            static_cast<long long>(file.size()));
        return false;
    }
    const QByteArray header
        = wavHeader(static_cast<quint32>(dataLength), GetAudioRecorderSettingDictWithChannelNum(channels));
    if (file.write(header) != WavHeaderLength || !file.flush()) {
        AppLog("Cannot complete the recording %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    AppLog("--- 为pcm文件写入wav头 ---");
    return true;
}

RecorderSettings RVAudioObjectManager::GetAudioRecorderSettingDictWithChannelNum(int channels)
{
    // Fields other than the channel count keep the defaults of RecorderSettings.
    RecorderSettings settings;
    settings.channels = channels;
    return settings;
}

// The result is the level itself, not a yes or no.
int RVAudioObjectManager::isQuite(const QByteArray &pcm)
{
    if (pcm.isEmpty())
        return 0;
    const int level = audioLevel(pcm);
    if (m_delegate)
        m_delegate->getAudioDecibelValue(level);
    m_overlay.changeVolumeLevel(level);
    return level;
}

void RVAudioObjectManager::endAudioLevelCheck()
{
    if (m_delegate)
        m_delegate->hideMicrophoneLevel();
}

QString RVAudioObjectManager::filePath() const
{
    // Copies under the lock, as beginRecord may be replacing the path; it stays readable after the
    // recording ends.
    const std::lock_guard lock(m_mutex);
    return m_filePath;
}
