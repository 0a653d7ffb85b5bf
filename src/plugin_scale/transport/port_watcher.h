#pragma once

#include "common/clock.h"

#include <QObject>
#include <QString>

#include <functional>

// Looks for the configured device once a second on the clock: containers
// often run without udev, so there are no device events to listen to.
// identify answers what names the device now (its resolved tty), or empty
// when it is gone; a change reports a detach and an attach.
class PortWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIntervalMs = 1000;

    explicit PortWatcher(QObject *parent = nullptr) : QObject(parent) {}

    void start(std::function<QString()> identify);
    void stop();
    bool isWatching() const { return bool(m_identify); }
    // The port was lost: the device's next sighting counts as an attach,
    // even under the same name.
    void forget() { m_current.clear(); }

signals:
    void attached();
    void detached();

private:
    void check();

    std::function<QString()> m_identify;
    QString m_current;
    ClockTimer m_timer;
};
