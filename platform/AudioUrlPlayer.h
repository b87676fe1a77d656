#pragma once

#include <QUrl>

namespace platform
{

// Plays one sound at a time from an address; a new one replaces the one before.
class AudioUrlPlayer
{
public:
    virtual ~AudioUrlPlayer() = default;
    virtual void play(const QUrl &url) = 0;
    virtual void pause() = 0;
};

} // namespace platform
