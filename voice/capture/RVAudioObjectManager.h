#pragma once

#include "voice/capture/WavHeader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <mutex>

class RVSanboxFileManager;
class RVSpeechViewShow;

// Told the level of each metered chunk and the end of metering.
class RVAudioObjectManagerDelegate
{
public:
    virtual ~RVAudioObjectManagerDelegate() = default;

    virtual void getAudioDecibelValue(int /*level*/) { }
    virtual void hideMicrophoneLevel() { }
};

// The recording of a voice session: every chunk the engine streams, in a WAV file named by
// the session's start time in the documents folder's "Audio" folder; and the level meter
// that drives the overlay's volume image. The header goes in as a placeholder when the
// recording begins and gets its lengths once, when it ends, from the file's size: the PCM
// is never read back or held in memory. Begin and end on the main thread; chunks and the
// meter on any thread.
class RVAudioObjectManager
{
public:
    static RVAudioObjectManager &sharedManager();

    RVAudioObjectManager(RVSanboxFileManager &files, RVSpeechViewShow &overlay);
    ~RVAudioObjectManager();
    RVAudioObjectManager(const RVAudioObjectManager &) = delete;
    RVAudioObjectManager &operator=(const RVAudioObjectManager &) = delete;

    // Starts a new recording; one still open is completed first.
    void beginRecord();
    // Appends a chunk to the open recording; ignored when none is open.
    void writePcmData(const QByteArray &pcm);
    // Completes the header and closes the recording; later chunks and ends are ignored.
    void endRecord();
    // Writes the header of the file at path for the PCM that follows its placeholder.
    bool addWavHeadFromPcmData(const QString &path, int channels);
    static RecorderSettings GetAudioRecorderSettingDictWithChannelNum(int channels);

    // The chunk's level, also handed to the delegate and the overlay; 0 and nothing else
    // for no data.
    int isQuite(const QByteArray &pcm);
    void endAudioLevelCheck();

    QString filePath() const;
    void setDelegate(RVAudioObjectManagerDelegate *delegate) { m_delegate = delegate; }

private:
    void completeLocked();
    // Says once per recording that the file takes no more.
    void writeFailedLocked();

    RVSanboxFileManager &m_files;
    RVSpeechViewShow &m_overlay;
    RVAudioObjectManagerDelegate *m_delegate = nullptr;
    mutable std::mutex m_mutex; // the handle, its path, appends and the header
    QString m_filePath;
    std::unique_ptr<QFile> m_fileHandler;
    bool m_writeFailed = false;
};
