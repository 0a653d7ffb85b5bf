#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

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
    // The process's instance over Qt Multimedia, made at the first use.
    static AudioPlayerHelper &instance();

    explicit AudioPlayerHelper(std::unique_ptr<SoundPlayer> player);

    // The configuration's sound switch; unset, sounds are on.
    void setWarningSoundsEnabled(std::function<bool()> enabled);

    // Plays only while sounds are on; a failure is logged, never thrown.
    QCoro::Task<> playWarningSound();
    QCoro::Task<> playSound();

    static QUrl warningSoundUrl();

private:
    std::unique_ptr<SoundPlayer> m_player;
    std::function<bool()> m_enabled;
    // The first playback of the process gives the output a moment to open.
    bool m_firstPlayback = true;
};
