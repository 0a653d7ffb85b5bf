#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The one audio output the helper plays through; tests put a recorder here.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void setVolume(float volume) = 0;
    virtual void setSource(const QUrl &source) = 0;
    virtual void play() = 0;
};

// Plays the warning sound (a failed scan, a refused action).
class AudioPlayerHelper {
public:
    using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;

    // The process's instance over Qt Multimedia. Its player is made at the
    // first playback, so start-up never touches the media back end.
    static AudioPlayerHelper &instance();

    explicit AudioPlayerHelper(std::unique_ptr<SoundPlayer> player);
    // The player is made at the first playback; a factory that answers null
    // switches sounds off for good.
    explicit AudioPlayerHelper(PlayerFactory makePlayer, QUrl source = warningSoundUrl());

    // The configuration's sound switch; unset, sounds are on.
    void setWarningSoundsEnabled(std::function<bool()> enabled);

    // Plays only while sounds are on; a failure is logged, never thrown.
    QCoro::Task<> playWarningSound();
    QCoro::Task<> playSound();

    static QUrl warningSoundUrl();

    // Qt Multimedia's player where its back end can play, else null after one
    // log line. A player whose playback fails logs once and stays silent.
    static std::unique_ptr<SoundPlayer> multimediaPlayer();
    // Why the media back end cannot play here; empty when it can.
    static std::optional<QString> playbackUnavailableReason();

private:
    SoundPlayer *player();

    std::unique_ptr<SoundPlayer> m_player;
    PlayerFactory m_makePlayer;
    QUrl m_source;
    std::function<bool()> m_enabled;
    // The first playback of the process gives the output a moment to open.
    bool m_firstPlayback = true;
};
