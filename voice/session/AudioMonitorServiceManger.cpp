#include "voice/session/AudioMonitorServiceManger.h"
#include "base/util/SharedInstance.h"

#include "base/util/AppLog.h"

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
