#include "audio_player_helper.h"

#include "common/clock.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>

namespace {
Q_LOGGING_CATEGORY(lcAudio, "pos.app.audio")

constexpr qint64 firstPlaybackDelayMsecs = 50;

class MultimediaSoundPlayer final : public SoundPlayer {
public:
    MultimediaSoundPlayer()
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error, const QString &text) {
                             qCInfo(lcAudio).noquote() << "播放异常：" << text;
                         });
    }

    void setVolume(float volume) override { m_output.setVolume(volume); }
    void setSource(const QUrl &source) override
    {
        // Setting the same source again would not reload it.
        m_player.setSource(QUrl());
        m_player.setSource(source);
    }
    void play() override { m_player.play(); }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};
} // namespace

AudioPlayerHelper &AudioPlayerHelper::instance()
{
    // Never destroyed: the media back end may be gone before static teardown.
    static auto *helper = new AudioPlayerHelper(std::make_unique<MultimediaSoundPlayer>());
    return *helper;
}

AudioPlayerHelper::AudioPlayerHelper(std::unique_ptr<SoundPlayer> player)
    : m_player(std::move(player))
{
}

void AudioPlayerHelper::setWarningSoundsEnabled(std::function<bool()> enabled)
{
    m_enabled = std::move(enabled);
}

QUrl AudioPlayerHelper::warningSoundUrl()
{
    return QUrl(QStringLiteral("qrc:/assets/sounds/warning_sound.mp3"));
}

QCoro::Task<> AudioPlayerHelper::playWarningSound()
{
    if (m_enabled && !m_enabled())
        co_return;
    try {
        co_await playSound();
    } catch (const std::exception &error) {
        qCInfo(lcAudio).noquote() << "播放异常：" << error.what();
    }
}

QCoro::Task<> AudioPlayerHelper::playSound()
{
    m_player->setVolume(1.0F);
    m_player->setSource(warningSoundUrl());
    if (m_firstPlayback) {
        co_await clockDelay(firstPlaybackDelayMsecs);
        m_firstPlayback = false;
    }
    m_player->play();
}
