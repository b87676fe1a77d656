#include "voice/session/AudioMonitorServiceManger.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"

AudioMonitorServiceManger &AudioMonitorServiceManger::sharedAudioMonitorServiceManger()
{
    return SharedInstance<AudioMonitorServiceManger>::get();
}

void AudioMonitorServiceManger::startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType)
{
    m_keyType = keyType;
    m_pressType = pressType;
    AppLog("Voice session of function %d from key %lld; speech recognition is not built yet", keyType,
        static_cast<long long>(pressType));
}

void AudioMonitorServiceManger::endSpeechRecognition(qint64 releaseCode)
{
    m_pressType = releaseCode;
    AppLog("Voice session ends with key %lld", static_cast<long long>(releaseCode));
}

void AudioMonitorServiceManger::backAudioIdentificationText(const QString &text, AsrResultType type)
{
    // The length only: recognised speech stays out of the log.
    AppLog("Recognition result of type %lld with %lld characters; routing is not built yet",
        static_cast<long long>(type), static_cast<long long>(text.size()));
}
