/*
 * Hands text to the command manager for matching; no result comes back through this call.
 */
#include "app/bindings/VoiceCommandBinding.h"

#include "voice/commands/SearchCmdManager.h"

VoiceCommandBinding::VoiceCommandBinding(SearchCmdManager &commands)
    : m_commands(commands)
{
}

void VoiceCommandBinding::requestMatchingCmd(const QString &text)
{
    m_commands.requestMatchingCmd(text);
}
