#include "audio_player_helper.h"

#include "common/clock.h"
#include "common/logging/log_util.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <gst/gst.h>

namespace {

constexpr qint64 firstPlaybackDelayMsecs = 50;

// What Qt Multimedia's GStreamer player builds: it uses these elements without
// checking that they were made, so a machine without them crashes inside the
// player's constructor.
constexpr const char *s_playerElements[] = {
    "playbin",      "uridecodebin",  "decodebin", "input-selector", "tee",
    "queue",        "identity",      "fakesink",  "audioconvert",   "audioresample",
    "volume",       "autoaudiosink", "videoconvert", "videoscale",
};

class MultimediaSoundPlayer final : public SoundPlayer {
public:
    MultimediaSoundPlayer()
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error, const QString &text) {
                             if (m_failed)
                                 return;
                             // One line, then silence: a sound that cannot play
                             // would otherwise log at every refused scan.
                             m_failed = true;
                             logI(QStringLiteral("播放异常：") + text +
                                  QStringLiteral(" (warning sounds are off)"));
                         });
    }

    void setVolume(float volume) override { m_output.setVolume(volume); }
    void setSource(const QUrl &source) override
    {
        if (m_failed)
            return;
        // Setting the same source again would not reload it.
        m_player.setSource(QUrl());
        m_player.setSource(source);
    }
    void play() override
    {
        if (!m_failed)
            m_player.play();
    }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
    bool m_failed = false;
};

} // namespace

AudioPlayerHelper &AudioPlayerHelper::instance()
{
    // Never destroyed: the media back end may be gone before static teardown.
    static auto *helper = new AudioPlayerHelper(PlayerFactory(&AudioPlayerHelper::multimediaPlayer));
    return *helper;
}

AudioPlayerHelper::AudioPlayerHelper(std::unique_ptr<SoundPlayer> player)
    : m_player(std::move(player))
    , m_source(warningSoundUrl())
{
}

AudioPlayerHelper::AudioPlayerHelper(PlayerFactory makePlayer, QUrl source)
    : m_makePlayer(std::move(makePlayer))
    , m_source(std::move(source))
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

std::optional<QString> AudioPlayerHelper::playbackUnavailableReason()
{
    // Another back end chosen by name checks its own needs.
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if (!backend.isEmpty() && backend != "gstreamer")
        return std::nullopt;
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        const QString text = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        return QStringLiteral("GStreamer did not start: ") + text;
    }
    QStringList missing;
    for (const char *name : s_playerElements) {
        GstElementFactory *factory = gst_element_factory_find(name);
        if (!factory)
            missing.append(QString::fromLatin1(name));
        else
            gst_object_unref(factory);
    }
    if (!missing.isEmpty())
        return QStringLiteral("GStreamer elements missing: ") + missing.join(QStringLiteral(", "));
    return std::nullopt;
}

std::unique_ptr<SoundPlayer> AudioPlayerHelper::multimediaPlayer()
{
    if (const std::optional<QString> reason = playbackUnavailableReason()) {
        logI(QStringLiteral("Warning sounds are off: ") + *reason);
        return nullptr;
    }
    return std::make_unique<MultimediaSoundPlayer>();
}

SoundPlayer *AudioPlayerHelper::player()
{
    if (!m_player && m_makePlayer) {
        // Asked once: a back end that cannot play now will not later.
        m_player = m_makePlayer();
        m_makePlayer = nullptr;
    }
    return m_player.get();
}

QCoro::Task<> AudioPlayerHelper::playWarningSound()
{
    if (m_enabled && !m_enabled())
        co_return;
    try {
        co_await playSound();
    } catch (const std::exception &error) {
        logI(QStringLiteral("播放异常："), error);
    }
}

QCoro::Task<> AudioPlayerHelper::playSound()
{
    SoundPlayer *output = player();
    if (!output)
        co_return;
    output->setVolume(1.0F);
    output->setSource(m_source);
    if (m_firstPlayback) {
        co_await clockDelay(firstPlaybackDelayMsecs);
        m_firstPlayback = false;
    }
    // The player may have been replaced meanwhile only by this object.
    output->play();
}
