#pragma once

#include <QString>

// Runs a recognised voice command: an installed application, a user-defined command or
// a web search.
class VoiceCommandMatcher
{
public:
    virtual ~VoiceCommandMatcher() = default;
    virtual void requestMatchingCmd(const QString &text) = 0;
};
