#pragma once

#include <QJsonObject>

#include <functional>

// The one-key diagnosis: network, audio input, microphone access and accessibility in this
// order; each failing check logs its text and sets its code, so the last failure gives the
// answer {"desc":"","deviceCode":0,"deviceError":code}, 0 when nothing failed.
namespace OneKeyDetect
{
struct Checks {
    // RVUserInfoData's network status: -1 unknown, 0 not reachable, above reachable.
    std::function<qint64()> netStatus;
    std::function<bool()> hasAudioInput;
    std::function<bool()> microphoneAuthorised;
    // Asked without bringing up any prompt.
    std::function<bool()> accessibilityTrusted;
};

QJsonObject getOneKeyDetect(const Checks &checks);
} // namespace OneKeyDetect
