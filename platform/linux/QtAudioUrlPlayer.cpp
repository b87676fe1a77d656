/*
 * Plays a URL through a media player that the first play() creates; a later one replaces the
 * source.
 */
#include "platform/linux/QtAudioUrlPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace platform
{

QtAudioUrlPlayer::QtAudioUrlPlayer() = default;

QtAudioUrlPlayer::~QtAudioUrlPlayer() = default;

void QtAudioUrlPlayer::ensurePlayer()
{
    if (m_player)
        return;
    // The player only borrows the output, which is declared first and so destroyed last.
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
}

void QtAudioUrlPlayer::play(const QUrl &url)
{
    ensurePlayer();
    m_player->setSource(url);
    m_player->play();
}

void QtAudioUrlPlayer::pause()
{
    if (m_player)
        m_player->pause();
}

} // namespace platform
