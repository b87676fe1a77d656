#include "voice/session/AudioMonitorServiceManger.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/engines/AudioAsrSuperService.h"

AudioMonitorServiceManger &AudioMonitorServiceManger::sharedAudioMonitorServiceManger()
{
    return SharedInstance<AudioMonitorServiceManger>::get();
}

AudioMonitorServiceManger::AudioMonitorServiceManger(AudioAsrSuperService &engine, RVAudioObjectManager &recorder)
    : m_engine(engine)
    , m_recorder(recorder)
{
}

void AudioMonitorServiceManger::startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType)
{
    m_keyType = keyType;
    m_pressType = pressType;
    AppLog("Voice session of function %d from key %lld", keyType, static_cast<long long>(pressType));
    // A session still running ends first: never two recordings or captures at once.
    if (m_isRunning)
        endSpeechRecognition(pressType);
    m_isRunning = true;
    m_recorder.beginRecord();
    m_engine.setDelagate(this);
    m_engine.beginAsrRecognition();
}

void AudioMonitorServiceManger::endSpeechRecognition(qint64 releaseCode)
{
    m_pressType = releaseCode;
    AppLog("Voice session ends with key %lld", static_cast<long long>(releaseCode));
    if (!m_isRunning)
        return;
    m_isRunning = false;
    m_engine.endAsrRecognition();
    m_recorder.endRecord();
}

void AudioMonitorServiceManger::backAudioIdentificationText(const QString &text, AsrResultType type)
{
    // The length only: recognised speech stays out of the log.
    AppLog("Recognition result of type %lld with %lld characters; routing is not built yet",
        static_cast<long long>(type), static_cast<long long>(text.size()));
}
