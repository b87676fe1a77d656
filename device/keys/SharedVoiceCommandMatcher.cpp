/*
 * Hands the text unchanged to the application's shared SearchCmdManager.
 */
#include "device/keys/SharedVoiceCommandMatcher.h"

#include "voice/commands/SearchCmdManager.h"

void SharedVoiceCommandMatcher::requestMatchingCmd(const QString &text)
{
    SearchCmdManager::sharedSearchCmdManager().requestMatchingCmd(text);
}
