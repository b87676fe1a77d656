/*
 * Discards the text it is given and only logs a line.
 */
#include "device/keys/VoiceCommandMatcher.h"

#include "app/util/AppLog.h"

void NullVoiceCommandMatcher::requestMatchingCmd(const QString &)
{
    AppLog("Voice commands are not built yet");
}
