#pragma once

#include "platform/AudioUrlPlayer.h"

#include <QList>

namespace platform
{

// Plays nothing; records what it was asked.
class FakeAudioUrlPlayer : public AudioUrlPlayer
{
public:
    void play(const QUrl &url) override { played << url; }
    void pause() override { ++pauses; }

    QList<QUrl> played;
    int pauses = 0;
};

} // namespace platform
