#pragma once

#include "platform/AudioUrlPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace platform
{

// Qt Multimedia's player on the default audio output, made on first use.
class QtAudioUrlPlayer : public AudioUrlPlayer
{
public:
    QtAudioUrlPlayer();
    ~QtAudioUrlPlayer() override;

    void play(const QUrl &url) override;
    void pause() override;

private:
    void ensurePlayer();

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace platform
