/*
 * Declares the adapter that lets the key actions request command matching without the command
 * manager's header.
 */
#pragma once

#include "keys/VoiceCommandMatcher.h"

class SearchCmdManager;

// The key actions' voice commands.
class VoiceCommandBinding : public VoiceCommandMatcher
{
public:
    explicit VoiceCommandBinding(SearchCmdManager &commands);

    void requestMatchingCmd(const QString &text) override;

private:
    SearchCmdManager &m_commands;
};
